#pragma once

#include "platform/net/HttpReply.h"
#include "platform/net/HttpSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>

// HTTP and HTTPS over libcurl, one request per call, no redirects followed. Before anything is
// sent the address must be http or https and, for http, a host the settings allow in the clear.
// Every failure raises ESoapError with the reason in Spanish; an answer of any HTTP status is a
// reply, not a failure.
class HttpClient {
public:
    static HttpReply get(const QString& url, const HttpSettings& settings);
    static HttpReply post(const QString& url, const QList<QByteArray>& headers, const QByteArray& body,
                          const HttpSettings& settings);
    // Raises unless the settings allow the address.
    static void checkAddress(const QString& url, const HttpSettings& settings);
};
