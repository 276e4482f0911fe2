#pragma once

#include "platform/packet/UpdateKind.h"

#include <QString>

// What the engine needs to know of the session a request comes from. The session layer fills it at
// sign-on; the engine never trusts anything the client says about the user.
class SessionContext {
public:
    virtual ~SessionContext() = default;

    virtual bool isSignedOn() const = 0;
    virtual QString userCode() const = 0;
    // The company the session chose last (0 = none).
    virtual int company() const = 0;
    // The short date format of the session: dates written as quoted texts in statements use it.
    virtual QString shortDateFormat() const = 0;
    // Raises EOleError with a Spanish text when the user may not make this change to this table.
    virtual void checkWrite(const QString& table, UpdateKind operation) const = 0;
};
