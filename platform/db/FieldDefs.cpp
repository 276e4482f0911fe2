/*
 * Appends column definitions and finds them by a linear, case-blind scan; add does not check
 * names, so a repeated name resolves to its first column.
 */
#include "platform/db/FieldDefs.h"

void FieldDefs::add(const QString& name, FieldType type, int size, bool required)
{
    PacketField def;
    def.name = name;
    def.dataType = type;
    def.size = size;
    def.required = required;
    defs_.push_back(def);
}

int FieldDefs::indexOf(const QString& name) const
{
    for (size_t i = 0; i < defs_.size(); ++i)
        if (defs_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}
