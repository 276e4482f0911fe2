#pragma once

#include "platform/ui/FieldDataLink.h"

#include <QString>
#include <functional>

class DataSource;
class QFocusEvent;
class QKeyEvent;
class QWidget;

// What every data-aware control shares: the data source, the name of its field and its own
// read-only flag, all held by its field data link. A control derives from its Qt widget first and
// from this second.
class FieldControl {
public:
    FieldControl() = default;
    FieldControl(const FieldControl&) = delete;
    FieldControl& operator=(const FieldControl&) = delete;
    virtual ~FieldControl() = default;

    DataSource* dataSource() const { return link_.dataSource(); }
    void setDataSource(DataSource* source) { link_.setDataSource(source); }
    const QString& dataField() const { return link_.fieldName(); }
    void setDataField(const QString& name) { link_.setFieldName(name); }
    bool readOnly() const { return link_.readOnly(); }
    void setReadOnly(bool readOnly) { link_.setReadOnly(readOnly); }
    Field* field() const { return link_.field(); }

protected:
    FieldDataLink& dataLink() { return link_; }
    const FieldDataLink& dataLink() const { return link_; }
    // Asks for Edit through the guard: a refusal of the dataset (BeforeEdit, a read-only set) goes
    // to the application and counts as no.
    bool editThroughGuard(const QWidget& control);
    // Writes a pending change into the record as the focus leaves. When the field refuses it
    // (OnSetText, OnValidate, a conversion) the error goes to the application and the focus comes
    // back to the control with what the user typed still in it, so the user can mend it.
    bool updateRecordOnExit(QWidget& control);
    // Whether a key changes a text control's contents, so the dataset must go into Edit before the
    // control sees it. Return and Tab count only for a multi-line control.
    static bool changesText(const QKeyEvent& event, bool multiLine);
    // What a text control does with a key: Esc gives the field back and selects it all; a key
    // that changes the contents asks for Edit first and is then handed on (a refused Edit leaves
    // the control read-only, so the key changes nothing).
    void textKeyPress(QWidget& control, QKeyEvent& event, bool multiLine, const std::function<void()>& selectAll,
                      const std::function<void()>& handOn);
    // What a text control does as the focus leaves; false when the field refused the text and the
    // focus went back to the control, which then must not take the focus-out as done.
    bool textFocusOut(QWidget& control, const QFocusEvent& event, const std::function<void()>& selectAll);
    // Esc gives back the field's value when the control holds a change, and is used up; without a
    // change it goes on to the form, whose Cancel button it may press.
    bool resetOnEscape(const QKeyEvent& event);
    // On entry the control shows the field as it is edited, unless it still holds a change the
    // field refused on the last exit.
    void showOnEntry(const QWidget& control);
    // Losing the focus to another window or to a popup menu is no exit from the control.
    static bool writesOnFocusOut(const QFocusEvent& event);

private:
    FieldDataLink link_;
};
