#pragma once

#include "platform/net/MailMessage.h"
#include "platform/net/SmtpSettings.h"

#include <memory>

// An SMTP client over libcurl. Reaching the server and handing it a mail are two steps, so that a
// caller can tell a server it cannot reach from a mail the server will not take: connect() opens
// the connection (TCP, TLS as the settings ask, greeting, EHLO) and send() logs in when asked and
// hands the mail over on a connection of its own. Every failure raises ESmtpError with the reason
// in Spanish. A login is never attempted over a connection without TLS, and nothing of a mail is
// sent unless every recipient is a well-formed address and every attachment an existing regular
// file.
class SmtpClient {
public:
    explicit SmtpClient(SmtpSettings settings);
    ~SmtpClient();
    SmtpClient(const SmtpClient&) = delete;
    SmtpClient& operator=(const SmtpClient&) = delete;

    const SmtpSettings& settings() const { return settings_; }

    void connect();
    bool connected() const;
    void send(const MailMessage& message);
    void disconnect();

private:
    struct Connection;

    std::unique_ptr<Connection> connection_;
    SmtpSettings settings_;
};
