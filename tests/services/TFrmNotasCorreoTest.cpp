/*
 * Checks the mail that posting a note sends, using a real SMTP peer on the local machine and the
 * settings read from the suite's ini file. A test starts the peer with servidor, passes its port
 * to configurar, and then posts a note through the form, so the settings are in place before the
 * post that reads them. What arrived is read back from the peer's mails and events, while failures
 * show up as prompts queued beforehand in responder. The tables belong to the fixture's database,
 * so notes add up across the cases of one test.
 */
#include "tests/services/NotasFixture.h"

#include "framework/data/SClientDataSet.h"
#include "platform/core/IniFile.h"
#include "platform/core/SuitePaths.h"
#include "tests/peers/SmtpPeer.h"
#include "tests/peers/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>

namespace {

const QString Remite = QStringLiteral("admin@vorlix.example");
const QString ClaveBuzon = QStringLiteral("clave del buzón");
// The reason is appended straight after the lone \r, so expected prompts are Conexion + reason
// with nothing between them. The quoted host is the one configurar writes under SERVIDOR.
const QString Conexion = QStringLiteral("Imposible conectar con el servidor \"127.0.0.1\"\r");
const QString Envio = QStringLiteral("Error enviando correo electrónico. \r\nESmtpError: ");

// The three switches go into the ini file exactly as given, which lets a case write a lower-case
// "s" and check that it does not count as "S".
struct Correo {
    QString ssl = QStringLiteral("N");
    QString exchange = QStringLiteral("N");
    QString tls = QStringLiteral("N");
};

// ADMIN writes notes that mail DIGITA, from his mailbox with its password, through the aiosmtpd
// peer the test starts; the suite's settings file says how to reach it.
class TFrmNotasCorreoTest : public NotasTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the update below needs its database. The skip
        // returns from SetUp before that update and covers the plain-text tests too, since
        // servidor hands the certificate to the peer whatever the TLS mode.
        NotasTest::SetUp();
        if (!certificados.available())
            GTEST_SKIP() << "the openssl tool is missing";
        exec(QStringLiteral("UPDATE GN_USUAR SET PAS_MBOX = :P WHERE COD_USUA = 'ADMIN'"), {ClaveBuzon});
    }

    // The caller must keep the returned pointer until it has read mails and events, because the
    // peer ends with it.
    std::unique_ptr<SmtpPeer> servidor(SmtpPeerOptions::Tls tls = SmtpPeerOptions::Tls::None, bool conClave = false,
                                       const QStringList& rechazados = {})
    {
        SmtpPeerOptions opciones;
        opciones.tls = tls;
        opciones.certificate = certificados.serverCertificate();
        opciones.key = certificados.serverKey();
        // The peer gets the same pair that SetUp stores for ADMIN, so a login succeeds only if the
        // form sends that user's own mailbox and password.
        if (conClave) {
            opciones.login = Remite;
            opciones.password = ClaveBuzon;
        }
        opciones.refusedRecipients = rechazados;
        return std::make_unique<SmtpPeer>(opciones);
    }

    // Needs the port of a peer already started, and may be called again within a test to replace
    // the settings of the previous case.
    void configurar(quint16 puerto, const Correo& correo, bool confiarEnPrueba = true)
    {
        QDir().mkpath(raiz.file(QStringLiteral("version")));
        IniFile ini(SuitePaths::suiteFile(QStringLiteral("C:\\VORLIX\\Version\\Textos.ini")));
        const QString seccion = QStringLiteral("CORREO");
        ini.writeString(seccion, QStringLiteral("SERVIDOR"), QStringLiteral("127.0.0.1"));
        ini.writeInteger(seccion, QStringLiteral("PORT"), puerto);
        ini.writeString(seccion, QStringLiteral("USEASSL"), correo.ssl);
        ini.writeString(seccion, QStringLiteral("USEAEXCHANGE"), correo.exchange);
        ini.writeString(seccion, QStringLiteral("USETLS"), correo.tls);
        const QString confianza = SuitePaths::suiteFile(QStringLiteral("C:\\VORLIX\\Version\\CorreoCA.pem"));
        // QFile::copy does not overwrite an existing file, so a leftover from an earlier call has
        // to go first. With confiarEnPrueba false the removal also leaves no trust file at all,
        // which is how the untrusted certificate case is made.
        QFile::remove(confianza);
        if (confiarEnPrueba)
            QFile::copy(certificados.caFile(), confianza);
    }

    // A new note of ADMIN that mails DIGITA, filled by the test and posted.
    void guardar(const std::function<void(TFrmNotas&)>& llenar = {})
    {
        auto forma = nuevaForma();
        generarNotas(*forma, QStringLiteral("ADMIN"), QString(), QString(), [&](TFrmNotas& f) {
            f.QryGnNotas->insert();
            campo(f, "TEM_NOTA").setAsString(QStringLiteral("Revisión de la designación"));
            campo(f, "USU_ALTE").setAsString(QStringLiteral("DIGITA"));
            campo(f, "COR_ALER").setAsString(QStringLiteral("S"));
            // Runs after the default fields are set and before the closing post, so the callback
            // may override them, or even post and reopen the note to cause an extra save.
            if (llenar)
                llenar(f);
            f.QryGnNotas->post();
        });
    }

    static Field& campo(TFrmNotas& f, const char* nombre) { return f.QryGnNotas->fieldByName(QString::fromLatin1(nombre)); }

    TestCertificates certificados;
};

// The whole note in the body, its files attached as they are on disk, over STARTTLS even though the
// SSL key is off, logged in with the sender's mailbox.
TEST_F(TFrmNotasCorreoTest, AFullNoteArrivesWithItsBodyAndFiles)
{
    const auto peer = servidor(SmtpPeerOptions::Tls::StartTls, true);
    configurar(peer->port(), {.ssl = QStringLiteral("N"), .exchange = QStringLiteral("N"), .tls = QStringLiteral("S")});
    // 7 and 256 share no factor, so the bytes step through all 256 values (0, 7, 14, ...) before
    // repeating. The attachment therefore holds NUL, lone CR and LF and bytes above 127, and any
    // text conversion on the way would change it.
    QByteArray binario;
    for (int i = 0; i < 70000; ++i)
        binario.append(char((i * 7) % 256));
    const QString acta = raiz.write(QStringLiteral("acta.pdf"), "%PDF-1.4 acta");
    const QString datos = raiz.write(QStringLiteral("datos.bin"), binario);
    // The note and its two file rows are in the database before the form opens, so the mail comes
    // from editing an existing note, not from an insert.
    nota(NotaPrueba(1));
    archivo(1, acta, QStringLiteral("Acta de posesión"));
    archivo(1, datos, QStringLiteral("Datos"));
    auto forma = nuevaForma();
    generarNotas(*forma, QStringLiteral("ADMIN"), QString(), QString(), [&](TFrmNotas& f) {
        f.QryGnNotas->edit();
        campo(f, "USU_ALTE").setAsString(QStringLiteral("DIGITA"));
        campo(f, "COR_ALER").setAsString(QStringLiteral("S"));
        campo(f, "ALE_NOTA").setAsString(QStringLiteral("S"));
        campo(f, "FEC_ALER").setAsDateTime(DateTime::encodeDate(2025, 3, 15));
        campo(f, "COR_ALER").setAsString(QStringLiteral("S"));
        // Priority is stored as a code: "0" must appear in the body as "Alta".
        campo(f, "PRI_ALER").setAsString(QStringLiteral("0"));
        campo(f, "DES_NOT1").setAsString(QStringLiteral("Primera línea"));
        // The second line is left unset to show that the body skips it and keeps the field's own
        // number: "1:" is followed by "3:", not "2:".
        campo(f, "DES_NOT3").setAsString(QStringLiteral("Tercera"));
        // The bare \n must arrive as \r\n, as the expected body below shows.
        campo(f, "LIT_NOTA").setAsString(QStringLiteral("Texto libre\nen dos líneas"));
        f.QryGnNotas->post();
        // After the post the file dataset stands on the second of its two rows, not back on the
        // first.
        EXPECT_EQ(f.QryGnNfile->recNo(), 2);
    });

    const QList<ReceivedMail> correos = peer->mails();
    // Stops here when nothing arrived, since front() on an empty list is undefined.
    ASSERT_EQ(correos.size(), 1);
    const ReceivedMail& correo = correos.front();
    EXPECT_TRUE(correo.overTls);
    EXPECT_EQ(correo.login, Remite);
    EXPECT_EQ(correo.mailFrom, Remite);
    EXPECT_EQ(correo.recipients, QStringList{QStringLiteral("digita@vorlix.example")});
    EXPECT_EQ(correo.from, QStringLiteral("\"Administrador del sistema\" <admin@vorlix.example>"));
    // This test does not set the subject, so "Tema" is the value the row created by nota already
    // had.
    EXPECT_EQ(correo.subject, QStringLiteral("Tema"));
    // One text part plus two attachments; the indexes used below depend on this count.
    ASSERT_EQ(correo.parts.size(), 3);
    EXPECT_EQ(QString::fromUtf8(correo.parts[0].payload),
              QStringLiteral("Fecha: 15/03/2025\r\nPrioridad: Alta\r\n\r\n1: Primera línea\r\n3: Tercera\r\nTexto: \r\n"
                             "Texto libre\r\nen dos líneas\r\n\r\nArchivo: acta.pdf\r\nActa de posesión\r\n"
                             "Archivo: datos.bin\r\nDatos\r\n"));
    EXPECT_EQ(correo.parts[1].fileName, QStringLiteral("acta.pdf"));
    EXPECT_EQ(correo.parts[1].payload, QByteArray("%PDF-1.4 acta"));
    EXPECT_EQ(correo.parts[2].fileName, QStringLiteral("datos.bin"));
    EXPECT_EQ(correo.parts[2].payload, binario);
}

// A note with nothing in it mails empty lines only; the exchange key sends without a login even
// for a user with a password, and a mailbox of several addresses gives several recipients.
TEST_F(TFrmNotasCorreoTest, AnEmptyNoteToSeveralRecipientsWithoutLogin)
{
    const auto peer = servidor();
    configurar(peer->port(), {.ssl = QStringLiteral("N"), .exchange = QStringLiteral("S"), .tls = QStringLiteral("N")});
    // One column holds both addresses separated by a comma and a space, and the recipients below
    // must come out split and without that space.
    exec(QStringLiteral("UPDATE GN_USUAR SET USU_MBOX = 'digita@vorlix.example, jefe@vorlix.example' WHERE COD_USUA = 'DIGITA'"));
    guardar();
    const QList<ReceivedMail> correos = peer->mails();
    ASSERT_EQ(correos.size(), 1);
    EXPECT_TRUE(correos[0].login.isEmpty());
    EXPECT_EQ(correos[0].recipients, (QStringList{QStringLiteral("digita@vorlix.example"), QStringLiteral("jefe@vorlix.example")}));
    EXPECT_EQ(correos[0].subject, QStringLiteral("Revisión de la designación"));
    ASSERT_EQ(correos[0].parts.size(), 1);
    EXPECT_EQ(correos[0].parts[0].payload, QByteArray("\r\n\r\n"));
    // An empty login only says that none was recorded; the absence of AUTH in the joined events
    // shows that none was attempted either.
    EXPECT_FALSE(peer->events().join(u'|').contains(QStringLiteral("AUTH")));
}

// The SSL key alone means TLS from the first byte; every save of a note that mails sends again.
TEST_F(TFrmNotasCorreoTest, ImplicitTlsAndOneMailPerSave)
{
    const auto peer = servidor(SmtpPeerOptions::Tls::Implicit, true);
    configurar(peer->port(), {.ssl = QStringLiteral("S"), .exchange = QStringLiteral("N"), .tls = QStringLiteral("N")});
    // The post in the callback sends the first mail, and the edit leaves the note open so that
    // guardar's own closing post sends the second, with the changed line in it.
    guardar([](TFrmNotas& f) {
        f.QryGnNotas->post();
        f.QryGnNotas->edit();
        f.QryGnNotas->fieldByName(QStringLiteral("DES_NOT1")).setAsString(QStringLiteral("Cambio"));
    });
    const QList<ReceivedMail> correos = peer->mails();
    ASSERT_EQ(correos.size(), 2);
    for (const ReceivedMail& correo : correos) {
        EXPECT_TRUE(correo.overTls);
        EXPECT_EQ(correo.login, Remite);
    }
    EXPECT_TRUE(QString::fromUtf8(correos[1].parts[0].payload).contains(QStringLiteral("1: Cambio")));
}

// Whatever stops the mail before it leaves is told in a plain box; the note is saved all the same.
TEST_F(TFrmNotasCorreoTest, AServerThatCannotBeReachedIsReportedAndTheNoteStays)
{
    struct Caso {
        const char* nombre;
        SmtpPeerOptions::Tls tls;
        Correo correo;
        bool confiar;
        QString motivo;
    };
    // The second and third cases expect the same reason by different routes: one peer has no TLS
    // to offer, while the other offers STARTTLS but the lower-case switches do not turn it on.
    const Caso casos[] = {
        {"certificate nobody vouches for", SmtpPeerOptions::Tls::StartTls,
         {.ssl = QStringLiteral("N"), .exchange = QStringLiteral("N"), .tls = QStringLiteral("S")}, false,
         QStringLiteral("El certificado del servidor de correo no es de confianza o no corresponde a su nombre")},
        {"credentials without TLS", SmtpPeerOptions::Tls::None,
         {.ssl = QStringLiteral("N"), .exchange = QStringLiteral("N"), .tls = QStringLiteral("N")}, true,
         QStringLiteral("El servidor de correo no usa TLS: el usuario y la clave del buzón no se envían sin cifrar")},
        {"\"s\" is not \"S\"", SmtpPeerOptions::Tls::StartTls,
         {.ssl = QStringLiteral("s"), .exchange = QStringLiteral("N"), .tls = QStringLiteral("s")}, true,
         QStringLiteral("El servidor de correo no usa TLS: el usuario y la clave del buzón no se envían sin cifrar")},
    };
    int numero = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const auto peer = servidor(caso.tls, true);
        configurar(peer->port(), caso.correo, caso.confiar);
        // The answer is queued before saving because the box opens during the post inside guardar.
        responder.expect(Conexion + caso.motivo, mrOk);
        guardar();
        EXPECT_EQ(responder.lastPrompt().kind, DialogKind::showMessage);
        EXPECT_TRUE(peer->mails().isEmpty());
        EXPECT_FALSE(peer->events().join(u'|').contains(QStringLiteral("AUTH")));
        // Each pass adds one note to the same table, so the expected count runs 1, 2, 3 even
        // though every mail failed.
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM GN_NOTAS")), ++numero);
    }
    // Listening and closing at once yields a port number that was free a moment ago, so the
    // connection to it is refused.
    QTcpServer cerrado;
    ASSERT_TRUE(cerrado.listen(QHostAddress::LocalHost));
    const quint16 puerto = cerrado.serverPort();
    cerrado.close();
    configurar(puerto, {.ssl = QStringLiteral("N"), .exchange = QStringLiteral("S"), .tls = QStringLiteral("N")});
    responder.expect(Conexion + QStringLiteral("El servidor de correo no acepta la conexión"), mrOk);
    guardar();
}

// A mail the server will not take, or that cannot be made, is told with the error's class in a box
// under the form's title; the note stays saved and nothing is tried again.
TEST_F(TFrmNotasCorreoTest, AMailThatCannotBeSentIsReportedWithItsClass)
{
    const auto peer = servidor(SmtpPeerOptions::Tls::None, false, {QStringLiteral("nadie@vorlix.example")});
    configurar(peer->port(), {.ssl = QStringLiteral("N"), .exchange = QStringLiteral("S"), .tls = QStringLiteral("N")});
    struct Caso {
        const char* nombre;
        QString buzonAlterno;
        bool archivoPerdido;
        QString motivo;
    };
    // Only the path is built and nothing is written there, so the attachment row points to a file
    // that does not exist.
    const QString perdido = raiz.file(QStringLiteral("perdido.pdf"));
    const Caso casos[] = {
        {"recipient refused", QStringLiteral("nadie@vorlix.example"), false,
         QStringLiteral("El servidor de correo rechazó el envío (respuesta 550)")},
        {"no mailbox", QString(), false, QStringLiteral("El correo no tiene destinatarios")},
        {"file gone", QStringLiteral("digita@vorlix.example"), true,
         QStringLiteral("El archivo adjunto \"%1\" no existe o no es un archivo").arg(perdido)},
    };
    int numero = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // An empty alternate mailbox is stored as NULL, which gives the case without recipients.
        exec(QStringLiteral("UPDATE GN_USUAR SET USU_MBOX = :M WHERE COD_USUA = 'DIGITA'"),
             {caso.buzonAlterno.isEmpty() ? Variant::null() : Variant(caso.buzonAlterno)});
        // Raised first so that it is both the number of this pass's note and the expected row
        // count: guardar numbers its notes 1 and 2, and the lost file case creates 3 itself.
        ++numero;
        if (caso.archivoPerdido)
            archivo(numero, perdido, QStringLiteral("Perdido"));
        responder.expect(Envio + caso.motivo, mrOk);
        // The file row has to be tied to a known note number before the form opens, so this case
        // inserts the note directly and triggers the mail by editing it.
        if (caso.archivoPerdido) {
            nota(NotaPrueba(numero).alertaA(QStringLiteral("DIGITA")));
            auto forma = nuevaForma();
            generarNotas(*forma, QStringLiteral("ADMIN"), QString(), QString(), [&](TFrmNotas& f) {
                // Notes 1 and 2 from the earlier passes are ADMIN's as well, so the form must be
                // moved to this one. A failed ASSERT leaves only the lambda, not the test.
                ASSERT_TRUE(f.QryGnNotas->locate(QStringLiteral("RMT_NOTA"), numero));
                f.QryGnNotas->edit();
                campo(f, "COR_ALER").setAsString(QStringLiteral("S"));
                f.QryGnNotas->post();
            });
        } else {
            guardar();
        }
        EXPECT_EQ(responder.lastPrompt().caption, QStringLiteral("Seccionales"));
        EXPECT_EQ(responder.lastPrompt().icon, DialogIcon::error);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM GN_NOTAS")), numero);
    }
    EXPECT_TRUE(peer->mails().isEmpty());
}

// A user with neither mailbox nor password sends nothing and is told nothing; a note the server
// refuses sends nothing either.
TEST_F(TFrmNotasCorreoTest, NothingIsSentWithoutMailboxOrForARefusedNote)
{
    const auto peer = servidor();
    configurar(peer->port(), {.ssl = QStringLiteral("N"), .exchange = QStringLiteral("S"), .tls = QStringLiteral("N")});
    exec(QStringLiteral("UPDATE GN_USUAR SET USU_MBOX = NULL, PAS_MBOX = NULL WHERE COD_USUA = 'ADMIN'"));
    guardar();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM GN_NOTAS")), 1);

    // With the mailbox back, its absence can no longer explain the silence; what stops the mail
    // now is the refused post.
    exec(QStringLiteral("UPDATE GN_USUAR SET USU_MBOX = :M WHERE COD_USUA = 'ADMIN'"), {Remite});
    auto forma = nuevaForma();
    generarNotas(*forma, QStringLiteral("ADMIN"), QString(), QString(), [&](TFrmNotas& f) {
        f.QryGnNotas->insert();
        campo(f, "TEM_NOTA").setAsString(QStringLiteral("A nombre de otro"));
        // The form is opened for ADMIN, so naming DIGITA as the author is what makes the post
        // fail.
        campo(f, "USU_NOTA").setAsString(QStringLiteral("DIGITA"));
        campo(f, "USU_ALTE").setAsString(QStringLiteral("DIGITA"));
        campo(f, "COR_ALER").setAsString(QStringLiteral("S"));
        EXPECT_EQ(errorDe([&] { f.QryGnNotas->post(); }), QStringLiteral("Una nota solo puede guardarse a nombre de su autor"));
        // The refused note is still pending in the dataset, so it is dropped before the form
        // closes.
        f.QryGnNotas->cancel();
    });
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM GN_NOTAS")), 1);
    // Stronger than an empty mail list: neither attempt left any event at the peer.
    EXPECT_TRUE(peer->events().isEmpty());
}

} // namespace
