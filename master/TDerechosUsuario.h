#pragma once

#include <QString>
#include <array>
#include <optional>

// The rights string of the suite: company code, user type letter ("C", "D" or "A"), nine "S"/"N"
// flags, then the launch number. This class only reads it; the master form applies the result.
class TDerechosUsuario {
public:
    static constexpr int CantidadPermisos = 9;

    // Where the host's string puts the user type, and what stands before it.
    struct Tipo {
        qint16 Posicion = 0;   // 1-based; 0 for an empty string
        QString Empresa;
        QString Letra;
    };

    // An empty string gives an empty Tipo; one without C, D or A raises "Tipo de Usuario Invalido".
    static Tipo LeerTipo(const QString& derechos);
    // The nine rights that the string in force grants, read at the host's type position. Nothing
    // when the string is unusable (flags missing for a "C" user, or no type letter at all).
    static std::optional<TDerechosUsuario> Derivar(const QString& derechos, int posicionTipo);
    // The launch number of the hand-off: up to 20 characters after the flags, "0" when empty.
    static QString NumeroLanzamiento(const QString& derechos, int posicionTipo);

    // Flag i+1 of the table of rights: "S" or "N".
    const QString& Permiso(int numero) const { return permisos_[size_t(numero - 1)]; }
    bool SoloConsulta() const { return soloConsulta_; }

private:
    TDerechosUsuario();

    std::array<QString, CantidadPermisos> permisos_;
    bool soloConsulta_ = false;
};
