/*
 * Collects parameter names, skipping "?" and repeats; the first spelling of a name is kept.
 */
#include "server/engine/SqlStatement.h"

QStringList SqlStatement::distinctParameters() const
{
    QStringList names;
    for (const QString& name : parameters)
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names << name;
    return names;
}
