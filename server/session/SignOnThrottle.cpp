/*
 * Keeps a failure count and the moment of the last failure per user and per address in SV_FALLO,
 * and derives the remaining wait from them on each question. Nothing is cached in the object
 * except the three settings, read once in the constructor. waitFor is asked before an attempt; its
 * outcome then goes to recordFailure, which lengthens the wait, or to recordSuccess, which clears
 * both rows.
 */
#include "server/session/SignOnThrottle.h"

#include "server/engine/Engine.h"

#include <QDateTime>
#include <algorithm>

namespace {

// A missing, unreadable or negative setting gives the fallback; zero is accepted as a value.
qint64 setting(const QHash<QString, QString>& settings, const char* name, qint64 fallback)
{
    bool ok = false;
    const qint64 value = settings.value(QLatin1String(name)).trimmed().toLongLong(&ok);
    return ok && value >= 0 ? value : fallback;
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

SignOnThrottle::SignOnThrottle(Engine& engine, const QHash<QString, QString>& settings)
    : engine_(engine),
      freeFailures_(int(setting(settings, "FALLOS_SIN_ESPERA", 3))),
      firstWaitMs_(setting(settings, "ESPERA_FALLO_MS", 1000)),
      longestWaitMs_(setting(settings, "ESPERA_MAXIMA_MS", 300000))
{
}

// With the defaults, failures 1 and 2 cost nothing, the third waits 1000 ms, the fourth 2000 and
// the fifth 4000; the twelfth would give 512000 and is cut to 300000.
std::chrono::milliseconds SignOnThrottle::waitAfter(int failures) const
{
    if (failures < freeFailures_)
        return std::chrono::milliseconds(0);
    // The count has no upper bound, and a shift as wide as qint64 would be undefined.
    const int doublings = std::min(failures - freeFailures_, 40);
    return std::chrono::milliseconds(std::min(firstWaitMs_ << doublings, longestWaitMs_));
}

std::chrono::milliseconds SignOnThrottle::waitForKey(const char* kind, const QString& value) const
{
    // The value is cut to 64 characters here, in count and in recordSuccess alike; a different cut
    // in one of them would miss the row.
    const auto rows = engine_.select(QStringLiteral("SELECT NUM_FALL, MOM_FALL FROM SV_FALLO WHERE TIP_CLAV = :P_TIP "
                                                    "AND VAL_CLAV = :P_VAL"),
                                     {QString::fromLatin1(kind), value.left(64)});
    if (rows.empty())
        return std::chrono::milliseconds(0);
    const qint64 due = rows.front()[1].toInt64() + waitAfter(rows.front()[0].toInt()).count();
    return std::chrono::milliseconds(std::max<qint64>(0, due - nowMs()));
}

std::chrono::milliseconds SignOnThrottle::waitFor(const QString& user, const QString& address) const
{
    return std::max(waitForKey("U", user), waitForKey("D", address));
}

void SignOnThrottle::count(const char* kind, const QString& value, qint64 now)
{
    // An empty user code names nobody whose sign-ons could be guessed at.
    if (value.isEmpty())
        return;
    // A repeated failure also moves MOM_FALL forward, so the longer wait runs from the latest
    // failure.
    engine_.execute(QStringLiteral("INSERT INTO SV_FALLO (TIP_CLAV, VAL_CLAV, NUM_FALL, MOM_FALL) VALUES (:P_TIP, :P_VAL, 1, :P_MOM) "
                                   "ON CONFLICT (TIP_CLAV, VAL_CLAV) DO UPDATE SET NUM_FALL = SV_FALLO.NUM_FALL + 1, "
                                   "MOM_FALL = excluded.MOM_FALL"),
                    {QString::fromLatin1(kind), value.left(64), now});
}

void SignOnThrottle::recordFailure(const QString& user, const QString& address)
{
    const qint64 now = nowMs();
    engine_.transaction([&] {
        count("U", user, now);
        count("D", address, now);
    });
}

void SignOnThrottle::recordSuccess(const QString& user, const QString& address)
{
    engine_.execute(QStringLiteral("DELETE FROM SV_FALLO WHERE (TIP_CLAV = 'U' AND VAL_CLAV = :P_USU) "
                                   "OR (TIP_CLAV = 'D' AND VAL_CLAV = :P_DIR)"),
                    {user.left(64), address.left(64)});
}

QString SignOnThrottle::waitMessage(std::chrono::milliseconds wait)
{
    // Rounds up: 1 ms reads as 1 second and 1001 ms as 2, so the user is not told to come back too
    // early.
    return QStringLiteral("Demasiados inicios de sesión fallidos: espere %1 segundos antes de volver a intentarlo")
        .arg((wait.count() + 999) / 1000);
}
