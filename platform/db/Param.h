#pragma once

#include "platform/packet/RemoteParam.h"

// One parameter of a statement. A parameter never assigned is Null, which binds SQL NULL. The typed
// setters also set the data type, as the original platform does; assigning a variant sets it only
// while the type is still Unknown.
class Param {
public:
    explicit Param(QString name = {}, FieldType dataType = FieldType::Unknown, ParamType paramType = ParamType::Input);

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    FieldType dataType() const { return dataType_; }
    void setDataType(FieldType type) { dataType_ = type; }
    ParamType paramType() const { return paramType_; }
    void setParamType(ParamType type) { paramType_ = type; }

    const Variant& value() const { return value_; }
    void setValue(const Variant& value);
    bool isNull() const { return value_.isEmptyOrNull(); }
    void clear() { value_ = Variant::null(); }

    QString asString() const;
    void setAsString(const QString& value);
    qint16 asSmallInt() const;
    void setAsSmallInt(qint16 value);
    int asInteger() const;
    void setAsInteger(int value);
    double asFloat() const;
    void setAsFloat(double value);
    ::Currency asCurrency() const;
    void setAsCurrency(::Currency value);
    bool asBoolean() const;
    void setAsBoolean(bool value);
    DateTime asDate() const;
    void setAsDate(DateTime value);
    DateTime asDateTime() const;
    void setAsDateTime(DateTime value);

    RemoteParam toRemote() const { return {name_, dataType_, paramType_, value_}; }

private:
    void setTyped(FieldType type, const Variant& value);

    QString name_;
    FieldType dataType_;
    ParamType paramType_;
    Variant value_ = Variant::null();
};
