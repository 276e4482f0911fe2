/*
 * Splits the rights string by position: the type letter is located first, and the flags and launch
 * number are then read at fixed offsets from it. With the letter at 3, the company is characters 1
 * to 2, the flags are 4 to 12 and the launch number starts at 13. Rights begin denied, and the
 * type letter decides which are granted outright and which come from flags.
 */
#include "master/TDerechosUsuario.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

TDerechosUsuario::TDerechosUsuario()
{
    permisos_.fill(QStringLiteral("N"));
}

TDerechosUsuario::Tipo TDerechosUsuario::LeerTipo(const QString& derechos)
{
    Tipo tipo;
    if (derechos.isEmpty())
        return tipo;
    // The order of the letters decides, not their place in the string: D is looked for only when
    // there is no C, and A only when there is neither.
    for (const QString letra : {QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("A")}) {
        tipo.Posicion = qint16(Text::pos(letra, derechos));
        if (tipo.Posicion > 0)
            break;
    }
    if (tipo.Posicion == 0)
        throw Exception(QStringLiteral("Tipo de Usuario Invalido"));
    tipo.Empresa = Text::copy(derechos, 1, tipo.Posicion - 1);
    tipo.Letra = Text::copy(derechos, tipo.Posicion, 1);
    return tipo;
}

std::optional<TDerechosUsuario> TDerechosUsuario::Derivar(const QString& derechos, int posicionTipo)
{
    const QString tipo = posicionTipo > 0 ? Text::copy(derechos, posicionTipo, 1) : QString();
    const QString banderas = Text::copy(derechos, posicionTipo + 1, CantidadPermisos);
    const bool completas = banderas.size() == CantidadPermisos;
    // Short flags stop a "C" user, whose rights all come from them; "A" and "D" go on, with a
    // missing flag read as "N".
    if (!completas && (tipo.isEmpty() || tipo == u"C"))
        return std::nullopt;
    TDerechosUsuario resultado;
    // Only "S" grants: a missing or unknown flag denies.
    const auto bandera = [&](int numero) {
        return Text::copy(banderas, numero, 1) == u"S" ? QStringLiteral("S") : QStringLiteral("N");
    };
    if (tipo == u"C") {
        for (int numero = 1; numero <= CantidadPermisos; ++numero)
            resultado.permisos_[size_t(numero - 1)] = bandera(numero);
    } else if (tipo == u"A") {
        // Rights 4 and 5 are the only ones granted here, whatever the flags say.
        resultado.permisos_[3] = QStringLiteral("S");
        resultado.permisos_[4] = QStringLiteral("S");
        resultado.soloConsulta_ = true;
    } else if (tipo == u"D") {
        for (int numero = 1; numero <= 5; ++numero)
            resultado.permisos_[size_t(numero - 1)] = QStringLiteral("S");
        for (int numero = 6; numero <= CantidadPermisos; ++numero)
            resultado.permisos_[size_t(numero - 1)] = bandera(numero);
    }
    return resultado;
}

QString TDerechosUsuario::NumeroLanzamiento(const QString& derechos, int posicionTipo)
{
    const QString numero = Text::copy(derechos, posicionTipo + 10, 20);
    return numero.isEmpty() ? QStringLiteral("0") : numero;
}
