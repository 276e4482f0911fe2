#pragma once

#include <QString>
#include <QTemporaryDir>

// A scratch folder for one test, removed when the test ends.
class TempDir {
public:
    TempDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    // Writes the bytes as they are: tests of file formats need exact line endings and encodings.
    QString write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;

private:
    QTemporaryDir dir_;
};
