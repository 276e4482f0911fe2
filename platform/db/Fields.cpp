/*
 * Owns a dataset's fields in order and keeps a hash of raw pointers beside the list for lookups by
 * case-folded name. Adding and removing update both and then renumber, so that a field's index
 * matches its position.
 */
#include "platform/db/Fields.h"

#include "platform/core/Exceptions.h"

#include <algorithm>

Field& Fields::at(int index) const
{
    if (index < 0 || index >= count())
        throw EListError(QStringLiteral("Índice de lista fuera de los límites (%1)").arg(index));
    return *items_[size_t(index)];
}

Field* Fields::findField(const QString& name) const
{
    return byName_.value(name.toCaseFolded());
}

Field& Fields::fieldByName(const QString& name) const
{
    if (Field* field = findField(name))
        return *field;
    throw EDatabaseError(QStringLiteral("Campo '%1' no encontrado").arg(name));
}

std::vector<Field*> Fields::fieldList(const QString& names) const
{
    std::vector<Field*> list;
    // "A; B;" gives A and B: the empty last part is skipped and blanks are trimmed. A part of
    // blanks alone is not skipped but looked up as an empty name.
    for (const QString& name : names.split(u';', Qt::SkipEmptyParts))
        list.push_back(&fieldByName(name.trimmed()));
    return list;
}

Field& Fields::add(std::unique_ptr<Field> field, bool persistent)
{
    // Tested before anything changes, so a duplicate leaves the list and the hash as they were.
    if (findField(field->fieldName()))
        throw EDatabaseError(QStringLiteral("Nombre de campo duplicado: %1").arg(field->fieldName()));
    field->dataSet_ = owner_;
    field->persistent_ = persistent;
    // The raw pointer has to be taken before the move below, which leaves field null.
    byName_.insert(field->fieldName().toCaseFolded(), field.get());
    items_.push_back(std::move(field));
    renumber();
    return *items_.back();
}

void Fields::removeNonPersistent()
{
    std::erase_if(items_, [](const auto& field) { return !field->persistent(); });
    // The erased fields are already destroyed, so the hash is rebuilt from the survivors rather
    // than left with dangling pointers.
    byName_.clear();
    for (const auto& field : items_) {
        field->column_ = -1;
        byName_.insert(field->fieldName().toCaseFolded(), field.get());
    }
    renumber();
}

bool Fields::hasPersistent() const
{
    return std::any_of(items_.begin(), items_.end(), [](const auto& field) { return field->persistent(); });
}

bool Fields::hasCalculated() const
{
    return std::any_of(items_.begin(), items_.end(), [](const auto& field) { return field->calculated(); });
}

void Fields::renumber()
{
    for (size_t i = 0; i < items_.size(); ++i)
        items_[i]->index_ = int(i);
}
