#pragma once

#include "platform/db/Field.h"

#include <QHash>

#include <memory>
#include <vector>

// The fields of one dataset, in order. Persistent fields are the ones the code created; the others
// are made from the field definitions at each opening and go at each closing.
class Fields {
public:
    explicit Fields(DataSet* owner) : owner_(owner) {}

    int count() const { return int(items_.size()); }
    Field& at(int index) const;
    Field& operator[](int index) const { return at(index); }
    // Case-blind; nullptr when absent.
    Field* findField(const QString& name) const;
    // Raises EDatabaseError "Campo 'NAME' no encontrado".
    Field& fieldByName(const QString& name) const;
    // Every field of a ";"-separated list, each raising as fieldByName does.
    std::vector<Field*> fieldList(const QString& names) const;

    Field& add(std::unique_ptr<Field> field, bool persistent);
    void removeNonPersistent();
    bool hasPersistent() const;
    bool hasCalculated() const;

private:
    void renumber();

    DataSet* owner_;
    std::vector<std::unique_ptr<Field>> items_;
    // By case-folded name: a post looks its fields up by name many times over.
    QHash<QString, Field*> byName_;
};
