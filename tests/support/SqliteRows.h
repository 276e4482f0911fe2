#pragma once

#include <QString>
#include <QStringList>

// The rows a statement reads from a SQLite file, each as its values joined by "|" (NULL for a
// null); fails the running test when the statement cannot run.
QStringList sqliteRows(const QString& fileName, const char* statement);
