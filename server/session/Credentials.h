#pragma once

#include <QString>

class Engine;

// The sign-on secrets of the users (table SV_CLAVE), kept only as salted PBKDF2 hashes. User codes
// are case-blind: they are kept and looked up in upper case.
class Credentials {
public:
    explicit Credentials(Engine& engine);

    // Creates or replaces the user's secret. The seeder and the administration tools call it with
    // the iteration count of their settings; an empty secret or a count below 1 raises.
    void setPassword(const QString& user, const QString& secret, int iterations);
    // An unknown user costs as much as a known one, so the answer's timing tells nothing either.
    bool verify(const QString& user, const QString& secret) const;

    static QString normalizedUser(const QString& user);

private:
    int strongestIterations() const;

    Engine& engine_;
};
