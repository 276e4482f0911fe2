#pragma once

#include <QString>
#include <QtGlobal>

class Connection;

// What the note printer's stand-in took in its last call. The stand-in prints nothing and says
// nothing; the suite's tests read this through VQuNotaUltimaLlamada, keeping the library loaded
// across the module's own load and free, to see what the module hands over.
struct VQuNotaLlamada {
    int Llamadas = 0;
    quintptr Ventana = 0;
    Connection* Conexion = nullptr;
    QString Usuario;
    QString NombreForma;
    QString NombreCampo;
    QString ValorClave;
    QString Alias;
    QString Comando;
};

#pragma GCC visibility push(default)
extern "C" const VQuNotaLlamada* VQuNotaUltimaLlamada();
#pragma GCC visibility pop
