/*
 * Holds two process-wide lists, one of interfaces and one of types, behind a single mutex.
 * Registration and lookup both compare one key member, passed as a member pointer, and scan the
 * list from the front. What lookups and listings return is a copy made while the mutex is held, so
 * a later registration cannot change it.
 */
#include "platform/net/SoapRegistry.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

struct Registries {
    QMutex mutex;
    QList<SoapInterfaceInfo> interfaces;
    QList<SoapTypeInfo> types;
};

Registries& registries()
{
    // Built on first use, so a registration made during another unit's static initialisation
    // already finds the lists ready.
    static Registries instance;
    return instance;
}

template <typename Info, typename Key>
void replaceOrAppend(QList<Info>& list, const Info& info, Key key)
{
    // Entries are added only through here, so a key occurs at most once and the first match is the
    // only one.
    for (Info& entry : list)
        if (entry.*key == info.*key) {
            entry = info;
            return;
        }
    list.append(info);
}

template <typename Info, typename Key>
std::optional<Info> find(const QList<Info>& list, const QString& name, Key key)
{
    for (const Info& entry : list)
        if (entry.*key == name)
            return entry;
    return std::nullopt;
}

} // namespace

void SoapRegistry::registerInterface(const SoapInterfaceInfo& info)
{
    QMutexLocker lock(&registries().mutex);
    replaceOrAppend(registries().interfaces, info, &SoapInterfaceInfo::name);
}

void SoapRegistry::registerType(const SoapTypeInfo& info)
{
    QMutexLocker lock(&registries().mutex);
    replaceOrAppend(registries().types, info, &SoapTypeInfo::className);
}

std::optional<SoapInterfaceInfo> SoapRegistry::interfaceNamed(const QString& name)
{
    QMutexLocker lock(&registries().mutex);
    return find(registries().interfaces, name, &SoapInterfaceInfo::name);
}

std::optional<SoapTypeInfo> SoapRegistry::typeNamed(const QString& className)
{
    QMutexLocker lock(&registries().mutex);
    return find(registries().types, className, &SoapTypeInfo::className);
}

QList<SoapInterfaceInfo> SoapRegistry::interfaces()
{
    QMutexLocker lock(&registries().mutex);
    return registries().interfaces;
}

QList<SoapTypeInfo> SoapRegistry::types()
{
    QMutexLocker lock(&registries().mutex);
    return registries().types;
}
