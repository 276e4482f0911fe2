#pragma once

#include <QIcon>
#include <QString>

// The pictures of the master form's menu items, resources of the module under the names the form
// asks for ("excel", "correo", "printer"...), each with its disabled look. A name the menus share
// with a button ("qbe") takes the button's glyph.
class TBitmapsMenu {
public:
    TBitmapsMenu() = delete;

    // Names are matched without regard to case; raises EResNotFound for one the module lacks.
    static QIcon Icono(const QString& Nombre);
};
