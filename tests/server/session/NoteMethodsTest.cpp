#include "tests/server/session/SessionFixture.h"

#include "platform/core/Exceptions.h"

namespace {

class NoteMethodsTest : public SessionTest {};
VX_ENGINE_TEST_SUITE(NoteMethodsTest);

// The next number of a form counts every user's notes, blind to case and padding of the form's
// name; a form without notes starts at 1.
TEST_P(NoteMethodsTest, TheNextNumberCountsEveryUsersNotesOfTheForm)
{
    for (const auto& [form, number, author] :
         {std::tuple{"FrmZelvant", 4, "DIEGO"}, {"FRMZELVANT", 7, "VERA"}, {"FrmOtra", 20, "ANA"}})
        exec(QStringLiteral("INSERT INTO GN_NOTAS (FOR_NOTA, RMT_NOTA, TEM_NOTA, USU_NOTA) VALUES (:F, :N, 'T', :U)"),
             {QString::fromLatin1(form), number, QString::fromLatin1(author)});
    const auto ana = signedOn(QStringLiteral("ANA"));
    EXPECT_EQ(call(*ana, QStringLiteral("SiguienteNumeroNota"), {QStringLiteral("frmzelvant ")}).toInt(), 8);
    EXPECT_EQ(call(*ana, QStringLiteral("SiguienteNumeroNota"), {QStringLiteral("FrmNueva")}).toInt(), 1);
}

// The mailbox and its password are the signed-on user's own, whoever else the client names.
TEST_P(NoteMethodsTest, TheMailboxIsTheSignedOnUsersOwn)
{
    exec(QStringLiteral("INSERT INTO GN_USUAR (COD_USUA, NOM_USUA, USU_MBOX, PAS_MBOX) VALUES "
                        "('ANA', 'Ana Pérez', 'ana@vorlix.example', 'secreto de ana')"));
    exec(QStringLiteral("INSERT INTO GN_USUAR (COD_USUA, NOM_USUA, USU_MBOX, PAS_MBOX) VALUES "
                        "('DIEGO', 'Diego', 'diego@vorlix.example', 'secreto de diego')"));
    const auto ana = signedOn(QStringLiteral("ANA"));
    const Variant buzon = call(*ana, QStringLiteral("BuscarCorreoUsuario"), {});
    EXPECT_EQ(buzon.at(0).toString(), QStringLiteral("Ana Pérez"));
    EXPECT_EQ(buzon.at(1).toString(), QStringLiteral("ana@vorlix.example"));
    EXPECT_EQ(buzon.at(2).toString(), QStringLiteral("secreto de ana"));
    EXPECT_THROW(call(*ana, QStringLiteral("BuscarCorreoUsuario"), {QStringLiteral("DIEGO")}), EOleError);
    const Variant vera = call(*signedOn(QStringLiteral("VERA")), QStringLiteral("BuscarCorreoUsuario"), {});
    EXPECT_EQ(vera.at(1).toString(), QString());
    EXPECT_EQ(vera.at(2).toString(), QString());
}

} // namespace
