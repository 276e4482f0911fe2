/*
 * Checks how a user's rights are read from the host's string, which holds the company, a type
 * letter, nine flags and an optional launch number. LeerTipo finds the letter, and its position is
 * what Derivar and NumeroLanzamiento need to read the rest.
 */
#include "master/TDerechosUsuario.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Rights are numbered from 1; joining them gives one string to compare per case.
QString granted(const TDerechosUsuario& rights)
{
    QString flags;
    for (int i = 1; i <= TDerechosUsuario::CantidadPermisos; ++i)
        flags += rights.Permiso(i);
    return flags;
}

TEST(TDerechosUsuarioTest, TheTypeLetterAndTheCompanyComeFromTheHostsString)
{
    // Positions count from 1 and the company is whatever precedes the letter: "12C" gives 3 and
    // "12".
    const auto tipo = TDerechosUsuario::LeerTipo(QStringLiteral("12CSSSSSSSSS"));
    EXPECT_EQ(tipo.Posicion, 3);
    EXPECT_EQ(tipo.Empresa, QStringLiteral("12"));
    EXPECT_EQ(tipo.Letra, QStringLiteral("C"));
    EXPECT_EQ(TDerechosUsuario::LeerTipo(QStringLiteral("0CSSSSSSSSS")).Empresa, QStringLiteral("0"));
    // "C" is looked for first, wherever it stands.
    EXPECT_EQ(TDerechosUsuario::LeerTipo(QStringLiteral("7DNNNNNNNSC")).Posicion, 11);
    // An empty string gives position 0 without raising; only a text lacking a type letter raises.
    EXPECT_EQ(TDerechosUsuario::LeerTipo(QString()).Posicion, 0);
    try {
        TDerechosUsuario::LeerTipo(QStringLiteral("12XSSSSSSSSS"));
        FAIL() << "a string without a type letter was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Tipo de Usuario Invalido"));
    }
}

TEST(TDerechosUsuarioTest, TheRightsTable)
{
    struct Case {
        const char* derechos;
        int posicion;
        const char* esperado;   // nullptr: unusable, nothing granted
        bool soloConsulta;
    };
    // Type C takes its flags as they come, and type A has a fixed set whatever they say. In the
    // last row position 3 holds the digit 3 and no type letter, so a result exists but denies
    // everything.
    const Case cases[] = {
        {"12CSSSSSSSSS", 3, "SSSSSSSSS", false},
        {"5ASSSSSSSSS", 2, "NNNSSNNNN", true},
        {"7DNNNNNNNSN", 2, "SSSSSNNSN", false},
        {"7CSNSNSNSNS", 2, "SNSNSNSNS", false},
        {"12CSSSSSSSS", 3, nullptr, false},      // eight flags only
        {"5A", 2, "NNNSSNNNN", true},            // a type other than C needs no flags
        {"12CSXSSSSSSS", 3, "SNSSSSSSS", false}, // anything but S denies
        {"123CSSSSSSSSS", 3, "NNNNNNNNN", false}, // a longer company from the server: read at the host's place
    };
    for (const Case& c : cases) {
        const auto rights = TDerechosUsuario::Derivar(QString::fromLatin1(c.derechos), c.posicion);
        SCOPED_TRACE(c.derechos);
        if (!c.esperado) {
            EXPECT_FALSE(rights.has_value());
            continue;
        }
        ASSERT_TRUE(rights.has_value());
        EXPECT_EQ(granted(*rights), QString::fromLatin1(c.esperado));
        EXPECT_EQ(rights->SoloConsulta(), c.soloConsulta);
    }
}

TEST(TDerechosUsuarioTest, TheLaunchNumberFollowsTheFlags)
{
    // The number starts after the letter and nine flags, here at character 12. Without one the
    // answer is "0", and 21 digits are cut to 20.
    EXPECT_EQ(TDerechosUsuario::NumeroLanzamiento(QStringLiteral("1CSSSSSSSSS12345"), 2), QStringLiteral("12345"));
    EXPECT_EQ(TDerechosUsuario::NumeroLanzamiento(QStringLiteral("1CSSSSSSSSS"), 2), QStringLiteral("0"));
    EXPECT_EQ(TDerechosUsuario::NumeroLanzamiento(QStringLiteral("1CSSSSSSSSS123456789012345678901"), 2),
              QStringLiteral("12345678901234567890"));
}

} // namespace
