#pragma once

#include <QString>
#include <QtGlobal>

// Where a registered server class runs: "inproc:<database url>" loads the server library into this
// process on that database (the embedded default); "tcp://host:port" reaches a vorlix-appserver.
// A TCP endpoint with a CA file speaks TLS and trusts only that CA; without one it is plain, which
// the client allows on loopback only.
class ServerEndpoint {
public:
    enum class Kind { InProcess, Tcp };

    static constexpr qsizetype DefaultFrameLimit = qsizetype(64) * 1024 * 1024;
    static constexpr int DefaultTimeoutMs = 60000;

    // Raises EConvertError for any other form, a TCP endpoint without a port, an empty database.
    static ServerEndpoint parse(const QString& text);
    // "localhost" and the loopback addresses of IPv4 and IPv6; host names are not resolved, so a
    // name cannot lead plain traffic off the machine.
    static bool isLoopback(const QString& host);

    Kind kind() const { return kind_; }
    const QString& databaseUrl() const { return databaseUrl_; }
    const QString& host() const { return host_; }
    quint16 port() const { return port_; }
    QString toString() const;
    // The same TCP endpoint on another host, with its settings.
    ServerEndpoint onHost(const QString& host) const;

    const QString& caFile() const { return caFile_; }
    void setCaFile(const QString& fileName) { caFile_ = fileName; }
    bool usesTls() const { return !caFile_.isEmpty(); }
    // The largest frame either side accepts.
    qsizetype frameLimit() const { return frameLimit_; }
    void setFrameLimit(qsizetype bytes) { frameLimit_ = bytes; }
    // How long a call may wait for the server to say anything.
    int timeoutMs() const { return timeoutMs_; }
    void setTimeoutMs(int milliseconds) { timeoutMs_ = milliseconds; }

private:
    Kind kind_ = Kind::InProcess;
    QString databaseUrl_;
    QString host_;
    quint16 port_ = 0;
    QString caFile_;
    qsizetype frameLimit_ = DefaultFrameLimit;
    int timeoutMs_ = DefaultTimeoutMs;
};
