#pragma once

#include "server/engine/SqlToken.h"

#include <QString>
#include <vector>

// Splits a statement into tokens. An unterminated quote or comment raises EDatabaseError: such a
// statement would otherwise be cut where the engine reads it differently from us.
class SqlTokenizer {
public:
    static std::vector<SqlToken> tokenize(const QString& statement);
    static QString join(const std::vector<SqlToken>& tokens);
};
