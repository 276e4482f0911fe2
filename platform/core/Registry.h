#pragma once

#include "platform/core/StringList.h"

#include <QString>
#include <QStringList>

// The current user's registry of the original platform: a tree of keys with integer and text
// values. Key paths are written as there ("\Software\Vorlix\1234": a leading backslash starts at
// the root, otherwise the path is relative to the open key); key and value names are case-blind
// and keep the case they were created with. The tree lives in one JSON file, by default
// <root>/registry/hkcu.json under the suite root. Every call reads the file and every change
// replaces it at once, so several Registry objects in one process see each other's changes.
class Registry {
public:
    static QString defaultFileName();
    explicit Registry(QString fileName = defaultFileName());

    const QString& fileName() const { return fileName_; }
    // The open key's path from the root, without a leading backslash; empty at the root.
    QString currentPath() const { return currentPath_.join(u'\\'); }

    // False when the key is missing and may not be created; the open key then stays as it was.
    bool openKey(const QString& key, bool canCreate);
    void closeKey() { currentPath_.clear(); }
    // Creates the key (and its missing parents) without opening it; true once it exists.
    bool createKey(const QString& key);
    // Removes the key with its subkeys; false when it does not exist.
    bool deleteKey(const QString& key);
    bool keyExists(const QString& key) const;

    bool valueExists(const QString& name) const;
    bool deleteValue(const QString& name);
    StringList valueNames() const;
    StringList keyNames() const;

    // A value of the other type, or a missing integer, raises ERegistryException "Valor de tipo
    // incorrecto para 'name'"; a missing text reads as an empty text.
    QString readString(const QString& name) const;
    int readInteger(const QString& name) const;
    bool readBool(const QString& name) const;
    // Writes raise ERegistryException when the open key has gone or the file cannot be replaced.
    void writeString(const QString& name, const QString& value);
    void writeInteger(const QString& name, int value);
    void writeBool(const QString& name, bool value);

private:
    QStringList resolve(const QString& key) const;

    QString fileName_;
    QStringList currentPath_;
};
