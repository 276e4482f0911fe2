#pragma once

#include "platform/net/SoapInterfaceInfo.h"
#include "platform/net/SoapTypeInfo.h"

#include <QList>
#include <QString>
#include <optional>

// The process's invocation and remotable-type registries: what a SOAP client may be bound to and
// which types travel, in the order they were registered. A unit registers its declarations once,
// when its library is loaded; registering a name again replaces the entry in its place.
class SoapRegistry {
public:
    static void registerInterface(const SoapInterfaceInfo& info);
    static void registerType(const SoapTypeInfo& info);

    static std::optional<SoapInterfaceInfo> interfaceNamed(const QString& name);
    static std::optional<SoapTypeInfo> typeNamed(const QString& className);
    static QList<SoapInterfaceInfo> interfaces();
    static QList<SoapTypeInfo> types();
};
