#pragma once

#include "platform/core/Variant.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/ScriptedResponder.h"
#include "tests/server/support/QStringPrinter.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

// An in-memory dataset named QryDemo for the export tests, in a suite root of the test's own (the
// registry the workbook export reads lives there), with the test's user answering the dialogs.
class ExportTest : public ::testing::Test {
protected:
    struct Columna {
        const char* nombre;
        FieldType tipo;
        int tamano = 0;
        const char* etiqueta = nullptr;
        FieldKind clase = FieldKind::Data;
    };
    using Filas = std::vector<std::vector<Variant>>;

    ExportTest();

    // The dataset's fields and rows, opened on its first record.
    void crear(std::initializer_list<Columna> columnas, const Filas& filas);
    void crear(const std::vector<Columna>& columnas, const Filas& filas) { llenar(datos, columnas, filas); }
    static void llenar(ClientDataSet& conjunto, const std::vector<Columna>& columnas, const Filas& filas);
    // An Office key of the registry, as an installed version leaves it.
    void instalarVersion(const QString& version);

    TempDir root;
    ScopedEnvironment suiteRoot{"VORLIX_ROOT", root.path().toUtf8()};
    ScriptedResponder responder;
    ClientDataSet datos;
};
