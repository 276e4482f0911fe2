#pragma once

#include "platform/packet/ServerEndpoint.h"
#include "platform/remote/ClassId.h"

#include <QString>
#include <optional>

// The machine's register of server classes, standing in for the system's COM class registry: each
// class identifier has one ProgID and the endpoint its server runs at. The file is an INI file
// under the suite root, one section per class identifier:
//   [{97AD903A-B267-45D8-9883-0659BE9B134C}]
//   ProgID=VZelvant.VZelvantDmr
//   Endpoint=inproc:/var/lib/vorlix/demo.sqlite     (or tcp://host:port)
//   CAFile=/etc/vorlix/ca.pem                       (optional: TLS, trusting this CA only)
//   FrameLimit=67108864                             (optional, bytes)
//   Timeout=60000                                   (optional, milliseconds)
// Every lookup reads the file afresh, so a registration made by a setup script counts at once.
class ClassRegistry {
public:
    // <root>/registry/classes.ini.
    static QString defaultFileName();
    explicit ClassRegistry(QString fileName = defaultFileName());

    const QString& fileName() const { return fileName_; }

    // Empty when the class is not registered.
    QString progIdFromClsid(const ClassId& clsid) const;
    // ProgIDs are case-blind, as on the original platform; null when none is registered.
    ClassId clsidFromProgId(const QString& progId) const;
    // Nothing when the class is not registered or has no endpoint; a registered endpoint that does
    // not parse raises EConvertError.
    std::optional<ServerEndpoint> endpointOf(const ClassId& clsid) const;

    // Registers or replaces the class; a ProgID belongs to one class only, so an earlier class of
    // the same ProgID is removed.
    void registerClass(const QString& progId, const ClassId& clsid, const ServerEndpoint& endpoint);

private:
    QString fileName_;
};
