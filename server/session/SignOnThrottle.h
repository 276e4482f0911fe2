#pragma once

#include <QHash>
#include <QString>
#include <chrono>

class Engine;

// Growing waits after failed sign-ons, per user and per client address, kept in the server's table
// SV_FALLO so that they hold for every session and survive a restart. The first failures in a row
// cost nothing (FALLOS_SIN_ESPERA); after them each failure makes the next attempt wait twice as
// long as the one before (ESPERA_FALLO_MS, at most ESPERA_MAXIMA_MS). An attempt made while a wait
// is due is refused before its secret is looked at, and counts for nothing.
class SignOnThrottle {
public:
    // settings: the server's settings by name (SV_CONFI).
    SignOnThrottle(Engine& engine, const QHash<QString, QString>& settings);

    // What is still to wait before the user may try again from the address; zero when he may.
    std::chrono::milliseconds waitFor(const QString& user, const QString& address) const;
    void recordFailure(const QString& user, const QString& address);
    void recordSuccess(const QString& user, const QString& address);

    static QString waitMessage(std::chrono::milliseconds wait);

private:
    std::chrono::milliseconds waitAfter(int failures) const;
    std::chrono::milliseconds waitForKey(const char* kind, const QString& value) const;
    void count(const char* kind, const QString& value, qint64 now);

    Engine& engine_;
    int freeFailures_;
    qint64 firstWaitMs_;
    qint64 longestWaitMs_;
};
