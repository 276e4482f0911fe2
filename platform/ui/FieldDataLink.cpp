#include "platform/ui/FieldDataLink.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

void FieldDataLink::setFieldName(const QString& name)
{
    if (name == fieldName_)
        return;
    fieldName_ = name;
    bindField();
}

void FieldDataLink::setReadOnly(bool readOnly)
{
    if (readOnly == readOnly_)
        return;
    readOnly_ = readOnly;
    updateEditing();
}

bool FieldDataLink::canModify() const
{
    const Field* bound = field();
    return !readOnly_ && bound && !bound->readOnly() && !bound->calculated() && !bound->dataSet()->readOnly();
}

bool FieldDataLink::edit()
{
    if (canModify())
        DataLink::edit();
    return editing_;
}

void FieldDataLink::reset()
{
    recordChanged(nullptr);
}

void FieldDataLink::activeChanged()
{
    bindField();
    call(onActiveChange_);
}

void FieldDataLink::editingChanged()
{
    updateEditing();
}

void FieldDataLink::layoutChanged()
{
    bindField();
}

// A calculated or lookup field may change with any field it is computed from, so its control
// shows every change of the record.
void FieldDataLink::recordChanged(Field* changed)
{
    if (changed && changed != field_ && !(field_ && field_->calculated()))
        return;
    call(onDataChange_);
    modified_ = false;
}

void FieldDataLink::updateData()
{
    if (!modified_)
        return;
    if (field())
        call(onUpdateData_);
    modified_ = false;
}

// A missing field leaves the control empty and read-only rather than failing the dataset's open
// half-way through its notifications.
void FieldDataLink::bindField()
{
    field_ = active() && !fieldName_.isEmpty() ? dataSet()->findField(fieldName_) : nullptr;
    updateEditing();
    recordChanged(nullptr);
}

void FieldDataLink::updateEditing()
{
    const bool editing = DataLink::editing() && canModify();
    if (editing == editing_)
        return;
    editing_ = editing;
    modified_ = false;
    call(onEditingChange_);
}

void FieldDataLink::call(const Notify& handler)
{
    if (handler)
        handler();
}
