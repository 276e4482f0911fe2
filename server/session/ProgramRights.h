#pragma once

#include "platform/packet/UpdateKind.h"

#include <QChar>
#include <QString>

// A user's rights in one program and company as the server keeps them: the user type letter and
// the nine "S"/"N" flags of the rights string. The client derives what to show from the same text;
// the server derives from it what the user may write, by the same rules.
class ProgramRights {
public:
    // No rights at all: nothing may be written.
    ProgramRights() = default;
    ProgramRights(QChar userType, const QString& flags);

    QChar userType() const { return userType_; }
    // Company code + type letter + the nine flags as stored; the launch number stays empty.
    QString rightsString(int company) const;
    bool allows(UpdateKind operation) const;
    bool allowsAnyWrite() const;

private:
    bool flag(int number) const;

    QChar userType_;
    QString flags_;
};
