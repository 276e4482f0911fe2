#pragma once

#include "platform/packet/UpdateKind.h"

#include <QList>
#include <QString>
#include <array>
#include <chrono>
#include <functional>
#include <optional>

// The Spanish refusal of each operation on one table, indexed by UpdateKind; empty where the
// session may make the change.
using WriteRefusals = std::array<std::optional<QString>, 3>;

// What the engine needs to know of the session a request comes from. The session layer fills it at
// sign-on; the engine never trusts anything the client says about the user.
class SessionContext {
public:
    static constexpr std::chrono::milliseconds DefaultStatementTimeLimit{30000};
    static constexpr qint64 DefaultResultLimit = qint64(512) * 1024 * 1024;

    virtual ~SessionContext() = default;

    virtual bool isSignedOn() const = 0;
    virtual QString userCode() const = 0;
    // The company the session chose last (0 = none).
    virtual int company() const = 0;
    // The companies whose rows the session may read and write.
    virtual QList<int> companies() const = 0;
    // The short date format of the session: dates written as quoted texts in statements use it.
    virtual QString shortDateFormat() const = 0;
    // How long one statement of the session may run before the engine ends it.
    virtual std::chrono::milliseconds statementTimeLimit() const { return DefaultStatementTimeLimit; }
    // The most the rows of one query of the session may take, packed as the client keeps them.
    virtual qint64 resultLimit() const { return DefaultResultLimit; }
    // Raises EOleError with a Spanish text when the user may not make this change to this table.
    virtual void checkWrite(const QString& table, UpdateKind operation) const = 0;
    // The refusals of every operation on this table at once, so that what they share (a right read
    // from the database) is read once. By default checkWrite is asked for each.
    virtual WriteRefusals writeRefusals(const QString& table) const;

protected:
    // The refusal check raises for each operation.
    static WriteRefusals refusalsOf(const std::function<void(UpdateKind)>& check);
};
