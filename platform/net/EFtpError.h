#pragma once

#include "platform/core/Exceptions.h"

// A file server that could not be reached or a transfer it refused; the message says why, in
// Spanish. connectFailed() tells a server that could not be reached (or would not take the login)
// from one that refused a single operation.
class EFtpError : public Exception {
public:
    EFtpError(const QString& message, bool connectFailed) : Exception(message), connectFailed_(connectFailed) {}
    bool connectFailed() const { return connectFailed_; }

private:
    bool connectFailed_;
};
