#pragma once

#include "server/engine/SessionContext.h"

#include <QHash>
#include <QList>
#include <QString>
#include <chrono>
#include <optional>

// One request of a client as the engines run it: whose it is, whether its statements may write,
// which companies' rows they see and change, and until when they may run. The backends consult it
// from inside the engine (SQLite's authorizer, triggers and progress handler; PostgreSQL's session
// scope), so what a statement may do never depends on how its text reads.
class ClientCall {
public:
    enum class Access { Read, Write };

    // The largest text or blob a client statement may make: beyond it the engine refuses the
    // statement.
    static constexpr qint64 ValueLimit = qint64(16) * 1024 * 1024;

    ClientCall(const SessionContext& session, Access access);

    Access access() const { return access_; }
    const QString& user() const { return user_; }
    const QList<int>& companies() const { return companies_; }
    // Rows of company 0 belong to no company and are there for every session to read.
    bool mayRead(int company) const { return company == 0 || companies_.contains(company); }
    bool mayWrite(int company) const { return companies_.contains(company); }
    std::chrono::milliseconds timeLimit() const { return timeLimit_; }
    std::chrono::steady_clock::time_point deadline() const { return deadline_; }
    // The most a query's rows may take together, packed: beyond it the query is ended.
    qint64 resultLimit() const { return resultLimit_; }

    // The Spanish refusal of this change to this table, or nothing when the session may make it. The
    // session is asked once per table of the call, for every operation at once.
    std::optional<QString> refusal(const QString& table, UpdateKind operation) const;

    static QString readOnlyRefusal();
    static QString companyRefusal(int company);
    static QString timeLimitRefusal(std::chrono::milliseconds limit);
    QString resultLimitRefusal() const;

private:
    const SessionContext& session_;
    Access access_;
    QString user_;
    QList<int> companies_;
    std::chrono::milliseconds timeLimit_;
    std::chrono::steady_clock::time_point deadline_;
    qint64 resultLimit_;
    mutable QHash<QString, WriteRefusals> refusals_;
};
