#pragma once

#include "platform/core/Variant.h"
#include "server/session/SignedOnUser.h"

#include <QHash>
#include <optional>
#include <vector>

class Engine;
class MethodArguments;

// The server's side of ProgramLogin. The client's login values name the user, his secret, the
// program and the company he asks for; everything the answer grants (user type, companies, rights,
// date format) is read from the server's own tables.
class SignOn {
public:
    static constexpr int resultCount = 14;
    static const QString refusedMessage;

    explicit SignOn(Engine& engine);

    // Reads the login values of argument 0, writes the result array into argument 1 and the message
    // into argument 2 (always a 14-element array, also on refusal); nothing when refused.
    std::optional<SignedOnUser> login(MethodArguments& args);
    // The user's rights in the program and company: the company's own row, else the row of company
    // 0; nothing when neither exists.
    std::optional<ProgramRights> rightsFor(const QString& user, const QString& program, int company) const;
    // Closes the session's entry of SV_INGRE.
    void recordExit(const SignedOnUser& user);

private:
    struct Company {
        int code = 0;
        QString name;
    };

    std::vector<Company> companiesOf(const QString& user) const;
    QHash<QString, QString> settings() const;
    void describeDatabase(Variant& result) const;
    QString recordEntry(const QString& user, const QString& program, const QString& address,
                         const QString& connection, DateTime now);
    std::optional<SignedOnUser> refuse(MethodArguments& args, const QString& message) const;

    Engine& engine_;
};
