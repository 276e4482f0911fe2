#pragma once

#include <QString>
#include <QStringList>

// One plain-text mail with its attached files. The body's lines are separated by CR LF; the files
// are read when the mail is sent.
struct MailMessage {
    QString fromAddress;
    QString fromName;
    QString subject;
    QString body;
    QStringList recipients;
    QStringList attachments;
};
