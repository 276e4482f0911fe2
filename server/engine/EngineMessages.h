#pragma once

#include <QString>

// The Spanish texts clients see for what a database engine reports. The engines speak English; the
// suite's users read Spanish, so the common refusals are said again in Spanish with the names they
// mention, and anything else is introduced as a database error with the engine's own words after it.
// Texts the server raised itself inside the engine (its triggers and functions) pass unchanged.
class EngineMessages {
public:
    // code: SQLite's result code (primary or extended).
    static QString fromSqlite(int code, const QString& text);
    // sqlState: PostgreSQL's five-character SQLSTATE.
    static QString fromPostgres(const QString& sqlState, const QString& text);
    // SQLSTATE of the refusals the server raises from its own PostgreSQL functions.
    static constexpr const char* ServerRefusalState = "VX001";
};
