#pragma once

#include <QString>
#include <QVariantList>

// A statement in the engine's own SQL with "?" placeholders and the values bound to them, in order.
struct PreparedSql {
    QString text;
    QVariantList values;
};
