#pragma once

#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

// A control of a form by its component name; the test fails when the form has none.
template <typename T>
T* hijo(QWidget& forma, const char* nombre)
{
    T* control = forma.findChild<T*>(QString::fromLatin1(nombre));
    EXPECT_NE(control, nullptr) << nombre;
    return control;
}
