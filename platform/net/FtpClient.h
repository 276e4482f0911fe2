#pragma once

#include "platform/net/FtpSettings.h"

#include <QString>
#include <QStringList>
#include <memory>

// An FTP client over libcurl, in the shape file stores expect of one: connect (log in), choose the
// folder, put, get, delete, look up and list files by name, disconnect. The connection opened by connect() is kept
// for the operations that follow. Every failure raises EFtpError with the reason in Spanish; the
// password is never part of a message. Names and folders are checked before anything is sent: a
// name is one path segment, and neither may hold a control character or a ".." segment.
class FtpClient {
public:
    explicit FtpClient(FtpSettings settings);
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    const FtpSettings& settings() const { return settings_; }

    void connect();
    bool connected() const;
    // The folder the following names are in; one starting with "/" is taken from the server's root,
    // any other from the folder the login starts in.
    void changeDir(const QString& folder);
    // Stores the local file under the name, replacing a file of that name.
    void put(const QString& localFile, const QString& remoteName);
    // Fetches the file into localFile. An existing local file is replaced when overwrite is set,
    // continued from its size when resume is set (a complete copy is kept as it is), and refused
    // otherwise. A failed fetch with overwrite leaves the earlier local file as it was.
    void get(const QString& remoteName, const QString& localFile, bool overwrite, bool resume);
    void remove(const QString& remoteName);
    bool exists(const QString& remoteName);
    // The names in the folder, as the server lists them (NLST).
    QStringList list();
    void disconnect();

private:
    struct Connection;

    QByteArray url(const QString& remoteName) const;
    Connection& open();

    std::unique_ptr<Connection> connection_;
    FtpSettings settings_;
    QStringList folder_;
    bool absolute_ = false;
};
