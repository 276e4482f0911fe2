/*
 * Keeps a tree of named keys and values in one JSON file and edits it relative to an open key.
 * Reads run inside inspect and edits inside change; both take the process-wide mutex, load the
 * whole tree afresh and pass its root to a callback. Between calls a Registry object holds just
 * the file name and currentPath_, so the open key is a path looked up again on each use and may
 * have gone in the meantime. The mutex is not recursive, so a callback must not call a Registry
 * method that takes it again.
 */
#include "platform/core/Registry.h"

#include "platform/core/Exceptions.h"
#include "platform/core/SuitePaths.h"
#include "platform/core/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

// The file holds the root key as a JSON object; every key is {"name", "keys": [...], "values": [...]}
// and every value is {"name", "integer": n} or {"name", "string": s}. Arrays keep the order in
// which keys and values were created, as the original enumerates them.

namespace {

// The alternative held is the value's type. readValue asks for exactly one of them, so an integer
// is not converted to text or back.
struct Value {
    QString name;
    std::variant<int, QString> data;
};

// makeKey and writeValue look a name up before they append it, which keeps siblings distinct
// without regard to case. If a file brings in duplicates, lookups take the first. The root is a
// Key as well, and nothing looks at its name.
struct Key {
    QString name;
    std::vector<Key> keys;
    std::vector<Value> values;
};

// These names are the file format. A missing "keys" or "values" loads as an empty list without an
// error, so renaming one would make existing files appear to have lost that part of the tree.
const QString keysField = QStringLiteral("keys");
const QString valuesField = QStringLiteral("values");
const QString nameField = QStringLiteral("name");
const QString integerField = QStringLiteral("integer");
const QString stringField = QStringLiteral("string");

// One read-change-replace at a time in the process, so two objects cannot lose each other's writes.
std::mutex& fileMutex()
{
    // The first call constructs the mutex, and the language makes that safe between threads and
    // independent of the order in which static objects are set up.
    static std::mutex mutex;
    return mutex;
}

// Gives an iterator, unlike findNamed, because its callers go on to erase or overwrite the item.
template <typename Item>
auto positionOf(std::vector<Item>& items, const QString& name)
{
    return std::find_if(items.begin(), items.end(), [&](const Item& item) { return Text::sameText(item.name, name); });
}

template <typename Item>
const Item* findNamed(const std::vector<Item>& items, const QString& name)
{
    const auto found = std::find_if(items.begin(), items.end(), [&](const Item& item) { return Text::sameText(item.name, name); });
    return found == items.end() ? nullptr : &*found;
}

// An empty path gives the root itself, so null means that some name on the path is missing.
const Key* findKey(const Key& root, const QStringList& path)
{
    const Key* key = &root;
    for (const QString& name : path) {
        key = findNamed(key->keys, name);
        if (!key)
            break;
    }
    return key;
}

// The cast is sound because root is not const here. The pointer it gives is good only until a key
// list above it grows or shrinks.
Key* findKey(Key& root, const QStringList& path)
{
    return const_cast<Key*>(findKey(std::as_const(root), path));
}

// True when some key on the path had to be created.
bool makeKey(Key& root, const QStringList& path)
{
    bool created = false;
    Key* key = &root;
    for (const QString& name : path) {
        auto found = positionOf(key->keys, name);
        if (found == key->keys.end()) {
            // Appending may move the list's storage and leaves found unusable, so it is fetched
            // again. key itself stays valid, because it points at the owner of the list and not
            // into it.
            key->keys.push_back(Key{name, {}, {}});
            found = std::prev(key->keys.end());
            created = true;
        }
        key = &*found;
    }
    return created;
}

[[noreturn]] void raiseCorrupt(const QString& fileName)
{
    throw ERegistryException(QStringLiteral("El registro %1 está dañado").arg(fileName));
}

// A text wins when both fields are present. Otherwise the value must be a whole number that fits
// an int.
Value valueFromJson(const QJsonObject& json, const QString& fileName)
{
    const QString name = json.value(nameField).toString();
    if (json.value(stringField).isString())
        return Value{name, json.value(stringField).toString()};
    const QJsonValue integer = json.value(integerField);
    const double number = integer.toDouble();
    if (!integer.isDouble() || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()
        || number != std::trunc(number))
        raiseCorrupt(fileName);
    return Value{name, int(number)};
}

Key keyFromJson(const QJsonObject& json, const QString& fileName)
{
    Key key{json.value(nameField).toString(), {}, {}};
    for (const QJsonValue& child : json.value(keysField).toArray())
        key.keys.push_back(keyFromJson(child.toObject(), fileName));
    for (const QJsonValue& value : json.value(valuesField).toArray())
        key.values.push_back(valueFromJson(value.toObject(), fileName));
    return key;
}

// The inverse of keyFromJson, going down the subkeys by recursion. Empty lists are written too.
QJsonObject toJson(const Key& key)
{
    QJsonArray keys;
    for (const Key& child : key.keys)
        keys.append(toJson(child));
    QJsonArray values;
    for (const Value& value : key.values) {
        if (const int* number = std::get_if<int>(&value.data))
            values.append(QJsonObject{{nameField, value.name}, {integerField, *number}});
        else
            values.append(QJsonObject{{nameField, value.name}, {stringField, std::get<QString>(value.data)}});
    }
    return QJsonObject{{nameField, key.name}, {keysField, keys}, {valuesField, values}};
}

// A file that cannot be read is an error rather than an empty tree: the next write would
// otherwise replace the user's keys with nothing.
Key load(const QString& fileName)
{
    QFile file(fileName);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw ERegistryException(QStringLiteral("No se puede leer el registro %1").arg(fileName));
    // An empty or cut-off file gives a null document, which is no object and so raises, unlike a
    // missing file.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        raiseCorrupt(fileName);
    return keyFromJson(document.object(), fileName);
}

// Written beside the file and renamed over it, so a reader never sees half a tree.
void save(const Key& root, const QString& fileName)
{
    const QByteArray bytes = QJsonDocument(toJson(root)).toJson(QJsonDocument::Indented);
    QSaveFile file(fileName);
    // The order matters: the directory must exist before the save file can be opened in it. When a
    // step fails, the later ones are skipped, the uncommitted data is dropped and the old file
    // stays as it was.
    if (!QDir().mkpath(QFileInfo(fileName).path()) || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
        || !file.commit())
        throw ERegistryException(QStringLiteral("No se puede guardar el registro en %1").arg(fileName));
}

// The tree dies when this returns, so the work must hand back copies and no pointer into root.
template <typename Work>
auto inspect(const QString& fileName, Work&& work)
{
    const std::lock_guard lock(fileMutex());
    const Key root = load(fileName);
    return work(root);
}

// The work answers whether it changed the tree; only then is the file replaced.
bool change(const QString& fileName, const std::function<bool(Key&)>& work)
{
    // The lock covers loading, working and saving together. If the work raises, save is not
    // reached and the file stays untouched.
    const std::lock_guard lock(fileMutex());
    Key root = load(fileName);
    const bool changed = work(root);
    if (changed)
        save(root, fileName);
    return changed;
}

[[noreturn]] void raiseWrongType(const QString& name)
{
    throw ERegistryException(QStringLiteral("Valor de tipo incorrecto para '%1'").arg(name));
}

// A missing value reads as missing (nullopt); a value of the other type raises.
template <typename Type>
std::optional<Type> readValue(const QString& fileName, const QStringList& path, const QString& name)
{
    return inspect(fileName, [&](const Key& root) -> std::optional<Type> {
        const Key* key = findKey(root, path);
        // A key that has gone counts as a missing value, not as an error.
        const Value* value = key ? findNamed(key->values, name) : nullptr;
        if (!value)
            return std::nullopt;
        const Type* data = std::get_if<Type>(&value->data);
        if (!data)
            raiseWrongType(name);
        return *data;
    });
}

// Does not create the key: it must exist already, through openKey or createKey. An empty path
// writes to the root.
void writeValue(const QString& fileName, const QStringList& path, const QString& name, std::variant<int, QString> data)
{
    change(fileName, [&](Key& root) {
        Key* key = findKey(root, path);
        if (!key)
            throw ERegistryException(QStringLiteral("No se puede escribir el valor '%1'").arg(name));
        // An existing value keeps its place and the spelling of its name; just the data is
        // replaced, and its type may change with it.
        const auto found = positionOf(key->values, name);
        if (found == key->values.end())
            key->values.push_back(Value{name, std::move(data)});
        else
            found->data = std::move(data);
        // Counts as a change even when the new data equals the old, so the file is rewritten.
        return true;
    });
}

template <typename Item>
StringList namesOf(const std::vector<Item>& items)
{
    StringList names;
    for (const Item& item : items)
        names.add(item.name);
    return names;
}

} // namespace

QString Registry::defaultFileName()
{
    return SuitePaths::root() + QStringLiteral("/registry/hkcu.json");
}

// Starts at the root without touching the file, which need not exist before the first change.
Registry::Registry(QString fileName) : fileName_(std::move(fileName)) {}

bool Registry::openKey(const QString& key, bool canCreate)
{
    const QStringList path = resolve(key);
    // createKey and keyExists resolve the same text again, so currentPath_ must not move before
    // them: with "Software" open, "App" would otherwise become Software\App\App. Moving it last
    // also leaves the open key alone when one of them raises.
    if (canCreate)
        createKey(key);
    else if (!keyExists(key))
        return false;
    currentPath_ = path;
    return true;
}

bool Registry::createKey(const QString& key)
{
    const QStringList path = resolve(key);
    // The answer of change is ignored: false merely means that the key was there already and
    // nothing was saved.
    change(fileName_, [&](Key& root) { return makeKey(root, path); });
    return true;
}

bool Registry::deleteKey(const QString& key)
{
    QStringList path = resolve(key);
    // The root has no parent to be removed from, and takeLast needs a list that is not empty.
    if (path.isEmpty())
        return false;
    const QString name = path.takeLast();
    // The open key is not moved when it is deleted itself. Reads then find nothing there and
    // writes raise until the key is created again or another is opened.
    return change(fileName_, [&](Key& root) {
        Key* parent = findKey(root, path);
        if (!parent)
            return false;
        const auto found = positionOf(parent->keys, name);
        if (found == parent->keys.end())
            return false;
        parent->keys.erase(found);
        return true;
    });
}

bool Registry::keyExists(const QString& key) const
{
    // An empty text resolves to the open key, so it asks whether that key still exists.
    const QStringList path = resolve(key);
    return inspect(fileName_, [&](const Key& root) { return findKey(root, path) != nullptr; });
}

bool Registry::valueExists(const QString& name) const
{
    return inspect(fileName_, [&](const Key& root) {
        const Key* key = findKey(root, currentPath_);
        return key && findNamed(key->values, name);
    });
}

bool Registry::deleteValue(const QString& name)
{
    return change(fileName_, [&](Key& root) {
        Key* key = findKey(root, currentPath_);
        if (!key)
            return false;
        const auto found = positionOf(key->values, name);
        if (found == key->values.end())
            return false;
        key->values.erase(found);
        return true;
    });
}

StringList Registry::valueNames() const
{
    // A missing open key lists as empty, the same as a key without values.
    return inspect(fileName_, [&](const Key& root) {
        const Key* key = findKey(root, currentPath_);
        return key ? namesOf(key->values) : StringList();
    });
}

StringList Registry::keyNames() const
{
    return inspect(fileName_, [&](const Key& root) {
        const Key* key = findKey(root, currentPath_);
        return key ? namesOf(key->keys) : StringList();
    });
}

QString Registry::readString(const QString& name) const
{
    // As on the original platform, a missing text value is an empty text.
    return readValue<QString>(fileName_, currentPath_, name).value_or(QString());
}

int Registry::readInteger(const QString& name) const
{
    // There is no default for a missing integer; it raises just as a text does, so callers that
    // are unsure ask valueExists first.
    const std::optional<int> value = readValue<int>(fileName_, currentPath_, name);
    if (!value)
        raiseWrongType(name);
    return *value;
}

// A nonzero integer such as 2 reads as true; a missing value or a text raises.
bool Registry::readBool(const QString& name) const
{
    return readInteger(name) != 0;
}

void Registry::writeString(const QString& name, const QString& value)
{
    writeValue(fileName_, currentPath_, name, value);
}

void Registry::writeInteger(const QString& name, int value)
{
    writeValue(fileName_, currentPath_, name, value);
}

void Registry::writeBool(const QString& name, bool value)
{
    writeInteger(name, value ? 1 : 0);
}

// Empty parts are dropped, so "\A\\B\" gives A, B and "\" alone gives the root. With "Software"
// open, "App" gives Software, App while "\App" gives App.
QStringList Registry::resolve(const QString& key) const
{
    const QStringList names = key.split(u'\\', Qt::SkipEmptyParts);
    return key.startsWith(u'\\') ? names : currentPath_ + names;
}
