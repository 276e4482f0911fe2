/*
 * Keeps server classes in an INI file, with one section per class identifier. Lookups by
 * identifier go straight to the section that ClassId::toString names, while a lookup by ProgID
 * goes through the sections with sectionsOf. Only the file name is held between calls; each
 * operation opens its own IniFile.
 */
#include "platform/remote/ClassRegistry.h"

#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"
#include "platform/core/SuitePaths.h"

#include <QFileInfo>
#include <limits>

namespace {

const QString progIdKey = QStringLiteral("ProgID");
const QString endpointKey = QStringLiteral("Endpoint");
const QString caFileKey = QStringLiteral("CAFile");
const QString frameLimitKey = QStringLiteral("FrameLimit");
const QString timeoutKey = QStringLiteral("Timeout");

// A missing key gives the default, while a stored zero or negative number raises an error that
// names the key, the class and the file.
int positiveSetting(const IniFile& file, const QString& section, const QString& key, int defaultValue)
{
    const int value = file.readInteger(section, key, defaultValue);
    if (value <= 0)
        throw EConvertError(QStringLiteral("Valor no válido de %1 para la clase %2 en %3").arg(key, section, file.fileName()));
    return value;
}

// The sections whose ProgID is progId, in file order.
QStringList sectionsOf(const IniFile& file, const QString& progId)
{
    QStringList found;
    for (const QString& section : file.readSections().strings()) {
        if (file.readString(section, progIdKey, QString()).compare(progId, Qt::CaseInsensitive) == 0)
            found.append(section);
    }
    return found;
}

} // namespace

QString ClassRegistry::defaultFileName()
{
    return SuitePaths::root() + QStringLiteral("/registry/classes.ini");
}

ClassRegistry::ClassRegistry(QString fileName) : fileName_(std::move(fileName)) {}

QString ClassRegistry::progIdFromClsid(const ClassId& clsid) const
{
    if (clsid.isNull())
        return {};
    return IniFile(fileName_).readString(clsid.toString(), progIdKey, QString());
}

ClassId ClassRegistry::clsidFromProgId(const QString& progId) const
{
    if (progId.isEmpty())
        return {};
    // The first matching section that parses as an identifier wins, so file order decides if
    // several carry the same ProgID.
    for (const QString& section : sectionsOf(IniFile(fileName_), progId)) {
        try {
            return ClassId::fromString(section);
        } catch (const EConvertError&) {
            // A hand-edited section that is no class identifier names no class.
        }
    }
    return {};
}

std::optional<ServerEndpoint> ClassRegistry::endpointOf(const ClassId& clsid) const
{
    if (clsid.isNull())
        return std::nullopt;
    const IniFile file(fileName_);
    const QString section = clsid.toString();
    const QString text = file.readString(section, endpointKey, QString());
    if (text.isEmpty())
        return std::nullopt;
    ServerEndpoint endpoint = ServerEndpoint::parse(text);
    // Without a CAFile key the endpoint gets an empty file name.
    endpoint.setCaFile(file.readString(section, caFileKey, QString()));
    endpoint.setFrameLimit(positiveSetting(file, section, frameLimitKey, int(ServerEndpoint::DefaultFrameLimit)));
    endpoint.setTimeoutMs(positiveSetting(file, section, timeoutKey, ServerEndpoint::DefaultTimeoutMs));
    return endpoint;
}

void ClassRegistry::registerClass(const QString& progId, const ClassId& clsid, const ServerEndpoint& endpoint)
{
    if (progId.trimmed().isEmpty() || clsid.isNull())
        throw EConvertError(QStringLiteral("Para registrar una clase hacen falta su ProgID y su identificador"));
    // The limit is stored as an int, so 3000000000 is refused here, before the file is changed.
    if (endpoint.frameLimit() > std::numeric_limits<int>::max())
        throw EConvertError(QStringLiteral("El límite de trama de la clase %1 es demasiado grande").arg(progId));
    SuitePaths::ensureFolder(QFileInfo(fileName_).absolutePath());
    IniFile file(fileName_);
    const QString section = clsid.toString();
    // Matching ignores letter case, so a class registered under another spelling of the ProgID
    // goes too.
    for (const QString& previous : sectionsOf(file, progId))
        file.eraseSection(previous);
    // The identifier's own section may hold another ProgID and is not caught by the loop. Erasing
    // it also drops old optional keys: a class registered again without TLS keeps no CAFile from
    // before.
    file.eraseSection(section);
    file.writeString(section, progIdKey, progId);
    file.writeString(section, endpointKey, endpoint.toString());
    if (endpoint.usesTls())
        file.writeString(section, caFileKey, endpoint.caFile());
    // Default values are left out, and endpointOf fills them in again when it finds no key.
    if (endpoint.frameLimit() != ServerEndpoint::DefaultFrameLimit)
        file.writeInteger(section, frameLimitKey, int(endpoint.frameLimit()));
    if (endpoint.timeoutMs() != ServerEndpoint::DefaultTimeoutMs)
        file.writeInteger(section, timeoutKey, endpoint.timeoutMs());
}
