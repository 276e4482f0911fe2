/*
 * Builds the in-memory dataset that the export tests read. Both crear overloads end in llenar,
 * which declares the fields first and then hands over the rows as one packet. A failure reported
 * by the responder becomes a test failure.
 */
#include "tests/services/ExportFixture.h"

#include "platform/core/Registry.h"
#include "platform/db/Field.h"
#include "platform/packet/DataPacket.h"

ExportTest::ExportTest()
{
    responder.setOnFailure([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    datos.setObjectName(QStringLiteral("QryDemo"));
}

void ExportTest::crear(std::initializer_list<Columna> columnas, const Filas& filas)
{
    // The explicit vector selects the other overload; handing the list on as it is would call this
    // one again without end.
    crear(std::vector<Columna>(columnas), filas);
}

void ExportTest::llenar(ClientDataSet& conjunto, const std::vector<Columna>& columnas, const Filas& filas)
{
    std::vector<PacketField> campos;
    for (const Columna& c : columnas) {
        Field& f = conjunto.addField(QString::fromUtf8(c.nombre), c.tipo, c.tamano, c.clase);
        if (c.etiqueta)
            f.setDisplayLabel(QString::fromUtf8(c.etiqueta));
        // Calculated or other non-Data fields get no packet column, so each row lists values for
        // the Data columns alone: with two Data columns out of three, a row holds two values.
        if (c.clase == FieldKind::Data)
            campos.push_back({QString::fromUtf8(c.nombre), c.tipo, c.tamano});
    }
    DataPacket paquete(campos);
    paquete.reserve(int(filas.size()));
    for (const auto& fila : filas)
        paquete.appendRow(fila);
    conjunto.setData(std::move(paquete));
}

void ExportTest::instalarVersion(const QString& version)
{
    Registry().createKey(QStringLiteral("\\Software\\Microsoft\\Office\\") + version + QStringLiteral("\\Excel"));
}
