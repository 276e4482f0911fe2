#pragma once

#include "platform/core/Exceptions.h"
#include "platform/packet/RemoteServer.h"

#include <QThread>

// A server that answers from a script, for the transport tests: it records what reached it, so a
// test sees exactly what travelled, and fails or stalls on request.
class FakeRemoteServer : public RemoteServer {
public:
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

    DataPacket getRecords(const QString& provider, const QString& commandText,
                          const std::vector<RemoteParam>& params) override
    {
        lastProvider = provider;
        lastCommandText = commandText;
        lastParams = params;
        if (provider == QLatin1String("Falla"))
            throw EOleError(QStringLiteral("Proveedor desconocido: Falla"));
        return samplePacket();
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
