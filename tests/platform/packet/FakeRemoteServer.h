#pragma once

#include "platform/core/Exceptions.h"
#include "platform/packet/RemoteServer.h"
#include "platform/packet/RowWriter.h"

#include <QThread>

// A server that answers from a script, for the transport tests: it records what reached it, so a
// test sees exactly what travelled, and fails or stalls on request.
//
// Its providers: "Falla" raises at once; "Muchos" streams ManyRows rows of samplePacket's columns
// in blocks of a few rows; "Dañado" and "Cortado" stream a good block, then one whose second row
// is garbage or whose last row is cut short, then another good one; "Mitad" streams a block and
// then fails. Any other gives samplePacket.
class FakeRemoteServer : public RemoteServer {
public:
    static constexpr int ManyRows = 1000;
    static constexpr qsizetype SmallBlock = 200;

    static DataPacket samplePacket()
    {
        PacketField key{QStringLiteral("COD_EMPR"), FieldType::Smallint, 0, true, InUpdate | InWhere | InKey};
        PacketField name{QStringLiteral("NOM_EMPR"), FieldType::String, 40};
        DataPacket packet({key, name});
        packet.setTableName(QStringLiteral("GN_EMPRE"));
        packet.appendRow({Variant(qint16(1)), Variant(QStringLiteral("Vorlix Demo S.A."))});
        packet.appendRow({Variant(qint16(2)), Variant::null()});
        return packet;
    }

    void streamRecords(const QString& provider, const QString& commandText, const std::vector<RemoteParam>& params,
                       RecordReceiver& receiver) override
    {
        lastProvider = provider;
        lastCommandText = commandText;
        lastParams = params;
        if (provider == QLatin1String("Falla"))
            throw EOleError(QStringLiteral("Proveedor desconocido: Falla"));
        const DataPacket sample = samplePacket();
        if (provider == QLatin1String("Muchos") || provider == QLatin1String("Mitad")) {
            receiver.begin(sample.fields(), sample.tableName());
            RowWriter writer(sample.format(), SmallBlock);
            for (int row = 0; row < (provider == QLatin1String("Muchos") ? ManyRows : 10); ++row) {
                writer.setInteger(0, row);
                const QByteArray name = QStringLiteral("Empresa número %1").arg(row).toUtf8();
                writer.setText(1, name.constData(), name.size());
                writer.endRow();
                if (writer.blockFull())
                    receiver.receive(writer.takeBlock());
            }
            receiver.receive(writer.takeBlock());
            if (provider == QLatin1String("Mitad"))
                throw EOleError(QStringLiteral("La consulta se detuvo a mitad"));
            return;
        }
        if (provider == QStringLiteral("Dañado") || provider == QLatin1String("Cortado")) {
            receiver.begin(sample.fields(), sample.tableName());
            const RowBlock good(sampleRows(sample), 0, sample.rowCount());
            receiver.receive(good);
            QByteArray bad = good.bytes();
            if (provider == QStringLiteral("Dañado"))
                bad.replace(bad.size() - 4, 4, QByteArray(4, '\xff'));
            else
                bad.chop(3);
            receiver.receive(RowBlock(bad, 0, sample.rowCount()));
            receiver.receive(good);
            return;
        }
        sample.sendTo(receiver);
    }

    // The rows of a packet end to end, as one block holds them.
    static QByteArray sampleRows(const DataPacket& packet)
    {
        QByteArray rows;
        for (int row = 0; row < packet.rowCount(); ++row)
            rows.append(reinterpret_cast<const char*>(packet.row(row)), packet.format().rowSize(packet.row(row)));
        return rows;
    }

    ApplyResult applyUpdates(const QString& provider, const Delta& delta, int maxErrors) override
    {
        lastProvider = provider;
        lastDelta = delta;
        lastMaxErrors = maxErrors;
        ApplyResult result;
        result.errors.push_back({0, QStringLiteral("El registro cambió en el servidor"), {Variant(qint16(1))}});
        return result;
    }

    // "Eco" writes into its second argument and returns the count; "Falla" raises the server's
    // text; "Espera" takes as many milliseconds as its first argument says.
    Variant invoke(const QString& method, std::vector<Variant>& args) override
    {
        lastMethod = method;
        if (method == QLatin1String("Falla"))
            throw EOleError(QStringLiteral("Método no permitido: Falla"));
        if (method == QLatin1String("Espera")) {
            QThread::msleep(unsigned(args.at(0).toInt()));
            return Variant(0);
        }
        if (args.size() > 1)
            args[1] = Variant(QStringLiteral("escrito por el servidor"));
        return Variant(int(args.size()));
    }

    QString lastProvider;
    QString lastCommandText;
    std::vector<RemoteParam> lastParams;
    Delta lastDelta;
    int lastMaxErrors = 0;
    QString lastMethod;
};
