/*
 * Checks how TAlmacenArchivos stores, replaces, fetches and deletes files in a shared folder on
 * disk. The fixture writes a one-row in-memory dataset with the folder under test in ARC_PHAT and
 * builds the store from it. VORLIX_ROOT points at the temporary directory raiz, so results can be
 * checked as real paths and files below it. Source files and fetched copies live in the separate
 * directory local, which also plays the outside world for the link test.
 */
#include "platform/core/Exceptions.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"
#include "services/TAlmacenArchivos.h"
#include "tests/server/support/QStringPrinter.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A company's GN_PAKAC row for a shared folder.
class AlmacenCompartidoTest : public ::testing::Test {
protected:
    TAlmacenArchivos almacen(const QString& carpeta)
    {
        // The dataset is kept on the heap in filas until the test ends, so it outlives the store
        // built from it and keeps its address when later calls grow the vector.
        ClientDataSet& pakac = *filas.emplace_back(std::make_unique<ClientDataSet>());
        for (const char* nombre : {"USA_RFTP", "FTP_HOST", "FTP_USUA", "FTP_RUTA", "ARC_PHAT"})
            pakac.addField(QString::fromLatin1(nombre), FieldType::String, 255);
        for (const char* nombre : {"FTP_PUER", "PES_ARCH"})
            pakac.addField(QString::fromLatin1(nombre), FieldType::Integer);
        pakac.createDataSet();
        pakac.append();
        pakac.fieldByName(QStringLiteral("USA_RFTP")).setAsString(QStringLiteral("N"));
        pakac.fieldByName(QStringLiteral("ARC_PHAT")).setAsString(carpeta);
        pakac.post();
        return TAlmacenArchivos(pakac, QString());
    }

    TempDir raiz;
    // Must stay declared after raiz, because its initializer reads raiz.path() and members are
    // built in declaration order.
    ScopedEnvironment suite{"VORLIX_ROOT", raiz.path().toUtf8()};
    std::vector<std::unique_ptr<ClientDataSet>> filas;
    TempDir local;
};

TEST_F(AlmacenCompartidoTest, TheSharedFolderLiesUnderTheSuitesRoot)
{
    EXPECT_EQ(almacen(QStringLiteral("adjuntos")).ArchivoCompartido(QStringLiteral("1_VBIEDFOR_1_a.PDF")),
              raiz.path() + QStringLiteral("/adjuntos/1_VBIEDFOR_1_a.PDF"));
    // The drive and the suite's folder are replaced by the root and the rest is lowered:
    // C:\Vorlix\Adjuntos\NM becomes /adjuntos/nm. The file name keeps its case, as the .PDF above
    // shows.
    EXPECT_EQ(almacen(QStringLiteral("C:\\Vorlix\\Adjuntos\\NM")).ArchivoCompartido(QStringLiteral("b.pdf")),
              raiz.path() + QStringLiteral("/adjuntos/nm/b.pdf"));
    // A step to the parent, another drive, and a folder of C: outside the suite's own.
    for (const QString& fuera : {QStringLiteral("..\\fuera"), QStringLiteral("d:\\otros"), QStringLiteral("C:\\Windows")}) {
        SCOPED_TRACE(fuera.toStdString());
        EXPECT_THROW(almacen(fuera).ArchivoCompartido(QStringLiteral("b.pdf")), ESecurityError);
    }
}

TEST_F(AlmacenCompartidoTest, RefusesNamesThatLeaveTheFolder)
{
    const TAlmacenArchivos compartido = almacen(QStringLiteral("adjuntos"));
    const QString origen = local.write(QStringLiteral("a.pdf"), "a");
    for (const QString& nombre : {QStringLiteral("../a.pdf"), QStringLiteral("..\\a.pdf"), QStringLiteral("sub/a.pdf"),
                                  QStringLiteral("c:a.pdf"), QStringLiteral(".."), QStringLiteral("a\r\n.pdf"), QString()}) {
        SCOPED_TRACE(nombre.toStdString());
        // The source exists and replacing is allowed, so the refusal can come only from the name.
        EXPECT_THROW(compartido.Subir(origen, nombre, true), ESecurityError);
        EXPECT_THROW(compartido.Borrar(nombre), ESecurityError);
    }
    // raiz itself is listed because "../a.pdf" seen from adjuntos would land there.
    EXPECT_EQ(QDir(raiz.path()).entryList(QDir::Files), QStringList());
}

// A link in the store that leads out of it is not followed.
TEST_F(AlmacenCompartidoTest, DoesNotFollowALinkOutOfTheStore)
{
    const TAlmacenArchivos compartido = almacen(QStringLiteral("adjuntos"));
    // The folder has to exist before a link can be made in it.
    QDir().mkpath(raiz.path() + QStringLiteral("/adjuntos"));
    const QString ajeno = local.write(QStringLiteral("ajeno.pdf"), "ajeno");
    ASSERT_TRUE(QFile::link(ajeno, raiz.path() + QStringLiteral("/adjuntos/enlace.pdf")));
    EXPECT_THROW(compartido.Borrar(QStringLiteral("enlace.pdf")), ESecurityError);
    EXPECT_THROW(compartido.Subir(local.write(QStringLiteral("b.pdf"), "b"), QStringLiteral("enlace.pdf"), true), ESecurityError);
    EXPECT_EQ(local.read(QStringLiteral("ajeno.pdf")), QByteArray("ajeno"));
    // Nor one whose target is not there yet: storing through it would create the file outside.
    const QString nuevo = local.file(QStringLiteral("nuevo.pdf"));
    // A plain existence test follows the link and reports the name as free, so this case needs its
    // own check.
    ASSERT_TRUE(QFile::link(nuevo, raiz.path() + QStringLiteral("/adjuntos/colgante.pdf")));
    EXPECT_THROW(compartido.Subir(local.write(QStringLiteral("c.pdf"), "c"), QStringLiteral("colgante.pdf"), false),
                 ESecurityError);
    EXPECT_FALSE(QFile::exists(nuevo));
}

TEST_F(AlmacenCompartidoTest, StoresReplacesOnlyWhenAskedAndFetchesCopies)
{
    const TAlmacenArchivos compartido = almacen(QStringLiteral("adjuntos"));
    // Nothing has made adjuntos yet; the first store has to create it.
    EXPECT_TRUE(compartido.Subir(local.write(QStringLiteral("a.pdf"), "uno"), QStringLiteral("x.pdf"), false));
    // X.PDF counts as the stored x.pdf, so without permission to replace the call returns false
    // and "uno" stays.
    EXPECT_FALSE(compartido.Subir(local.write(QStringLiteral("b.pdf"), "dos"), QStringLiteral("X.PDF"), false));
    QFile guardado(raiz.path() + QStringLiteral("/adjuntos/x.pdf"));
    ASSERT_TRUE(guardado.open(QIODevice::ReadOnly));
    EXPECT_EQ(guardado.readAll(), QByteArray("uno"));
    const QString copia = local.file(QStringLiteral("copia.pdf"));
    compartido.Descargar(QStringLiteral("x.pdf"), copia, false, true);
    EXPECT_EQ(local.read(QStringLiteral("copia.pdf")), QByteArray("uno"));
    compartido.Borrar(QStringLiteral("x.pdf"));
    EXPECT_FALSE(guardado.exists());
}

} // namespace
