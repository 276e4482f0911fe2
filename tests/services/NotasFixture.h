#pragma once

#include "framework/data/SDCOMConnection.h"
#include "server/engine/Engine.h"
#include "tests/server/support/DemoServer.h"
#include "services/TFrmNotas.h"
#include "tests/platform/ui/StrictScripts.h"
#include "tests/server/support/EngineFixture.h"
#include "tests/server/support/QStringPrinter.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <memory>
#include <vector>

// A note as another client would have saved it, written straight into the database: by ADMIN, of
// the user's own kind, of the whole designations form, unless the test says otherwise.
struct NotaPrueba {
    explicit NotaPrueba(int numero) : Numero(numero) {}
    NotaPrueba& de(const QString& autor) { Autor = autor; return *this; }
    NotaPrueba& generica() { Tipo = QStringLiteral("G"); return *this; }
    NotaPrueba& registro(const QString& campo, const QString& valor) { Campo = campo; Valor = valor; return *this; }
    NotaPrueba& alertaA(const QString& alterno) { Alterno = alterno; return *this; }
    NotaPrueba& enForma(const QString& forma) { Forma = forma; return *this; }

    int Numero;
    QString Autor = QStringLiteral("ADMIN");
    QString Tipo = QStringLiteral("U");
    QString Campo;
    QString Valor;
    QString Alterno;
    QString Forma = QStringLiteral("FrmZelvant");
};

// The notes of the designations form on the real in-process server with the demo data (without its
// notes), in a suite root of the test's own. Each user signs on through a connection of his own; the
// users' dialogs and modal forms follow the test's script.
class NotasTest : public StrictScripts {
protected:
    static const QString Forma;

    void SetUp() override;
    void TearDown() override;

    // A signed-on connection of the user, kept until the test ends.
    SDCOMConnection& conexion(const QString& usuario = QStringLiteral("ADMIN"));
    std::unique_ptr<TFrmNotas> nuevaForma();

    void nota(const NotaPrueba& nota);
    void archivo(int numero, const QString& ruta, const QString& descripcion, const QString& forma = Forma);
    // Straight on the database, as the server's own statements run.
    void exec(const QString& sentencia, const std::vector<Variant>& valores = {});
    std::vector<std::vector<Variant>> filas(const QString& sentencia, const std::vector<Variant>& valores = {});
    int contar(const QString& sentencia, const std::vector<Variant>& valores = {});
    // The text of the error the operation raises; "(sin error)" when it raises none.
    static QString errorDe(const std::function<void()>& operacion);
    // The numbers of the notes the form shows, in their order.
    static QList<int> numeros(const TFrmNotas& forma);

    // Shows the notes of the form (or of the record) as the notes button does, running the action
    // on the open form; the form closes with OK afterwards.
    void generarNotas(TFrmNotas& forma, const QString& usuario, const QString& campo, const QString& valor,
                      const std::function<void(TFrmNotas&)>& accion);

    TempDir raiz;
    ScopedEnvironment suiteRoot{"VORLIX_ROOT", raiz.path().toUtf8()};

private:
    std::unique_ptr<DemoServer> servidor_;
};
