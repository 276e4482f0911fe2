#pragma once

// The database engines the server runs on.
enum class SqlEngine { Sqlite, Postgres };
