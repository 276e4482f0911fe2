#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// What a stand-in of the suite's libraries took in its last call: the export and each argument
// as text (handles and lent objects by address, texts as they came, flags "S" or "N", numbers
// in decimal). The stand-ins do nothing else and say nothing; the suite's tests read this through
// the library's VQuUltimaLlamada (every library keeps its own) to see what the module handed over.
struct LlamadaHermana {
    int Llamadas = 0;
    QString Exportacion;
    QStringList Argumentos;
};

namespace VQu {

inline QString TextoArgumento(const void* objeto)
{
    return QStringLiteral("@%1").arg(quintptr(objeto), 0, 16);
}
inline QString TextoArgumento(quintptr ventana)
{
    return QStringLiteral("ventana %1").arg(ventana);
}
inline QString TextoArgumento(const char16_t* texto)
{
    return texto ? QString(reinterpret_cast<const QChar*>(texto), -1) : QString();
}
inline QString TextoArgumento(bool bandera)
{
    return bandera ? QStringLiteral("S") : QStringLiteral("N");
}
inline QString TextoArgumento(qint32 numero)
{
    return QString::number(numero);
}
inline QString TextoArgumento(qint16 numero)
{
    return QString::number(numero);
}

} // namespace VQu

#pragma GCC visibility push(default)
extern "C" const LlamadaHermana* VQuUltimaLlamada();
#pragma GCC visibility pop
