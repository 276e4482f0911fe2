#pragma once

#include <QString>
#include <QUuid>

// A class identifier as the suite's registry and its server identities spell it: "{8-4-4-4-12}",
// braces included, hexadecimal digits in upper case. The null identifier (all zero bytes) means
// "none": a connection then finds its server by ProgID.
class ClassId {
public:
    ClassId() = default;
    explicit ClassId(const QUuid& uuid) : uuid_(uuid) {}

    // Accepts the registry format only (any letter case); anything else raises EConvertError.
    static ClassId fromString(const QString& text);

    bool isNull() const { return uuid_.isNull(); }
    // The 32-bit part and the two 16-bit parts, which the suite's .NET identity rules look at.
    bool leadingPartsAreZero() const { return uuid_.data1 == 0 && uuid_.data2 == 0 && uuid_.data3 == 0; }
    QString toString() const;
    const QUuid& uuid() const { return uuid_; }

    bool operator==(const ClassId&) const = default;

private:
    QUuid uuid_;
};
