#pragma once

#include "server/engine/SqlDialect.h"
#include "server/engine/SqlStatement.h"

#include <QHash>
#include <QString>
#include <memory>
#include <mutex>

// The statements the dialect has read, kept by their text, so that a statement the server receives
// again is not read again: what the dialect reads from a text depends on nothing else. Shared by the
// threads of one engine; once full it starts afresh.
class ParsedStatements {
public:
    static constexpr qsizetype Capacity = 2048;

    explicit ParsedStatements(const SqlDialect& dialect) : dialect_(dialect) {}

    // Raises what SqlDialect::parse raises, and keeps nothing then.
    std::shared_ptr<const SqlStatement> parse(const QString& text);

private:
    const SqlDialect& dialect_;
    std::mutex mutex_;
    QHash<QString, std::shared_ptr<const SqlStatement>> statements_;
};
