#pragma once

#include <QByteArray>
#include <QString>

// PBKDF2-HMAC-SHA256 of a sign-on secret: the only form in which the server keeps a password.
class PasswordHash {
public:
    static constexpr int saltSize = 16;
    static constexpr int hashSize = 32;

    // Fresh random salt from the system's generator; raises when none is available.
    static QByteArray newSalt();
    // Raises for an iteration count below 1.
    static QByteArray derive(const QString& secret, const QByteArray& salt, int iterations);
    // Constant time for equal lengths, so a near miss takes as long as a wild one.
    static bool matches(const QByteArray& expected, const QByteArray& actual);
};
