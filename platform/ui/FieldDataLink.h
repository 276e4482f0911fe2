#pragma once

#include "platform/db/DataLink.h"

#include <QString>
#include <functional>

// The data link of a control that shows one field, found by name when the dataset opens or its
// layout changes. It keeps its own read-only flag and editing state: a control edits only while the
// dataset is editing and the field can take a value, and "modified" means the control holds text
// the record has not taken yet.
//
// readOnly, editing and edit hide the plain link's on purpose; controls only ever reach them
// through this class.
class FieldDataLink : public DataLink {
public:
    using Notify = std::function<void()>;

    const QString& fieldName() const { return fieldName_; }
    void setFieldName(const QString& name);
    // Null while inactive, without a name, or when the dataset has no such field; also once the
    // dataset or the data source is gone, which tells no link.
    Field* field() const { return dataSet() ? field_ : nullptr; }

    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);
    bool canModify() const;
    bool editing() const { return editing_; }
    // Puts the dataset into Edit when the field can be modified and the data source allows it;
    // true when the control may edit afterwards.
    bool edit();
    bool modified() const { return modified_; }
    void setModified() { modified_ = true; }
    // Drops what the control holds: it shows the field again.
    void reset();

    void setOnDataChange(Notify handler) { onDataChange_ = std::move(handler); }
    void setOnEditingChange(Notify handler) { onEditingChange_ = std::move(handler); }
    // Runs only when the control holds a change; the control writes its contents into the field.
    void setOnUpdateData(Notify handler) { onUpdateData_ = std::move(handler); }
    void setOnActiveChange(Notify handler) { onActiveChange_ = std::move(handler); }

protected:
    void activeChanged() override;
    void editingChanged() override;
    void layoutChanged() override;
    void recordChanged(Field* changed) override;
    void updateData() override;

private:
    void bindField();
    void updateEditing();
    static void call(const Notify& handler);

    QString fieldName_;
    Field* field_ = nullptr;
    bool readOnly_ = false;
    bool editing_ = false;
    bool modified_ = false;
    Notify onDataChange_;
    Notify onEditingChange_;
    Notify onUpdateData_;
    Notify onActiveChange_;
};
