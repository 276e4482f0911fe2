#pragma once

#include "platform/core/Variant.h"
#include "platform/db/FieldKind.h"
#include "platform/packet/FieldType.h"
#include "platform/packet/PacketField.h"

#include <QPointer>
#include <QString>
#include <functional>

class DataSet;

// A column of a dataset as the code sees it. Its value is the active record's: the one under the
// cursor, the one being computed or filtered, or the one a grid is painting. Writes go through the
// dataset, which checks the state, converts to the field's type and runs OnValidate with the
// proposed value before the record takes it.
class Field {
public:
    using FieldEvent = std::function<void(Field& sender)>;
    using GetTextEvent = std::function<void(Field& sender, QString& text, bool displayText)>;
    using SetTextEvent = std::function<void(Field& sender, const QString& text)>;

    Field(const QString& fieldName, FieldType dataType, int size = 0, FieldKind kind = FieldKind::Data);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    DataSet* dataSet() const { return dataSet_; }
    const QString& fieldName() const { return fieldName_; }
    FieldType dataType() const { return dataType_; }
    // The original platform's class name, for the class tests the suite makes.
    QString className() const;
    // True for this class and its ancestors ("TBlobField" for a memo field).
    bool inheritsFrom(const QString& className) const;
    bool isBlob() const;
    bool isString() const;
    int size() const { return size_; }
    void setSize(int size) { size_ = size; }
    // Position in the dataset's field list.
    int index() const { return index_; }
    // Column in the dataset's field definitions; -1 for calculated and lookup fields.
    int column() const { return column_; }
    bool persistent() const { return persistent_; }

    FieldKind fieldKind() const { return fieldKind_; }
    void setFieldKind(FieldKind kind) { fieldKind_ = kind; }
    bool calculated() const { return fieldKind_ != FieldKind::Data; }
    bool required() const { return required_; }
    void setRequired(bool required) { required_ = required; }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    const QString& displayLabel() const { return displayLabel_; }
    void setDisplayLabel(const QString& label) { displayLabel_ = label; }
    // The label, or the field name when there is none.
    QString displayName() const;
    int displayWidth() const;
    void setDisplayWidth(int width) { displayWidth_ = width; }
    const QString& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format) { displayFormat_ = format; }
    // The value is an amount of money; a currency field is one from the start.
    bool currency() const { return currency_; }
    void setCurrency(bool currency) { currency_ = currency; }
    const QString& editFormat() const { return editFormat_; }
    void setEditFormat(const QString& format) { editFormat_ = format; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    unsigned providerFlags() const { return providerFlags_; }
    void setProviderFlags(unsigned flags) { providerFlags_ = flags; }
    const QString& origin() const { return origin_; }
    void setOrigin(const QString& origin) { origin_ = origin; }

    // Lookup fields: the value of lookupResultField in the row of lookupDataSet whose
    // lookupKeyFields equal this dataset's keyFields ("A;B" lists on both sides).
    DataSet* lookupDataSet() const;
    void setLookupDataSet(DataSet* dataSet);
    const QString& lookupKeyFields() const { return lookupKeyFields_; }
    void setLookupKeyFields(const QString& names) { lookupKeyFields_ = names; }
    const QString& lookupResultField() const { return lookupResultField_; }
    void setLookupResultField(const QString& name) { lookupResultField_ = name; }
    const QString& keyFields() const { return keyFields_; }
    void setKeyFields(const QString& names) { keyFields_ = names; }

    Variant value() const;
    void setValue(const Variant& value);
    Variant asVariant() const { return value(); }
    void setAsVariant(const Variant& value) { setValue(value); }
    // The value the record had when it was read, before the pending change.
    Variant oldValue() const;
    bool isNull() const { return value().isEmptyOrNull(); }
    void clear() { setValue(Variant::null()); }

    // Null reads as "", 0, False and 30/12/1899.
    QString asString() const;
    void setAsString(const QString& text);
    int asInteger() const;
    void setAsInteger(int value) { setValue(value); }
    qint64 asLargeInt() const;
    void setAsLargeInt(qint64 value) { setValue(value); }
    double asFloat() const;
    void setAsFloat(double value) { setValue(value); }
    ::Currency asCurrency() const;
    void setAsCurrency(::Currency value) { setValue(value); }
    DateTime asDateTime() const;
    void setAsDateTime(DateTime value) { setValue(value); }
    bool asBoolean() const;
    void setAsBoolean(bool value) { setValue(value); }

    // What a grid shows (display format, OnGetText) and what an editor edits (edit format).
    QString displayText() const;
    QString text() const;
    // What a field of type shows or edits for value before any format or handler of its own.
    static QString unformattedText(FieldType type, const Variant& value, bool display);
    // Through OnSetText when assigned, otherwise as setAsString.
    void setText(const QString& text);
    // Whether a typed character can be part of the field's text: a number takes its sign and digits
    // (a decimal one also the decimal separator, a float the exponent), any other field anything.
    bool isValidChar(QChar character) const;

    const FieldEvent& onValidate() const { return onValidate_; }
    void setOnValidate(FieldEvent handler) { onValidate_ = std::move(handler); }
    const FieldEvent& onChange() const { return onChange_; }
    void setOnChange(FieldEvent handler) { onChange_ = std::move(handler); }
    const GetTextEvent& onGetText() const { return onGetText_; }
    void setOnGetText(GetTextEvent handler) { onGetText_ = std::move(handler); }
    const SetTextEvent& onSetText() const { return onSetText_; }
    void setOnSetText(SetTextEvent handler) { onSetText_ = std::move(handler); }

private:
    friend class DataSet;
    friend class Fields;

    // The value as this field stores it; raises for a value out of range or not convertible.
    Variant convert(const Variant& value) const;
    void validate(const Variant& proposed);
    QString formattedText(bool display) const;
    static QString plainText(FieldType type, const Variant& value);

    DataSet* dataSet_ = nullptr;
    QString fieldName_;
    FieldType dataType_;
    int size_;
    int index_ = -1;
    int column_ = -1;
    bool persistent_ = true;
    FieldKind fieldKind_;
    bool required_ = false;
    bool readOnly_ = false;
    bool visible_ = true;
    QString displayLabel_;
    int displayWidth_ = 0;
    QString displayFormat_;
    bool currency_;
    QString editFormat_;
    int tag_ = 0;
    unsigned providerFlags_ = InUpdate | InWhere;
    QString origin_;
    QPointer<DataSet> lookupDataSet_;
    QString lookupKeyFields_;
    QString lookupResultField_;
    QString keyFields_;
    bool validating_ = false;
    Variant proposed_;
    FieldEvent onValidate_;
    FieldEvent onChange_;
    GetTextEvent onGetText_;
    SetTextEvent onSetText_;
};
