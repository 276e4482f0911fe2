#pragma once

#include <QByteArray>

// What an HTTP server answered: its status and its body.
struct HttpReply {
    long status = 0;
    QByteArray body;
};
