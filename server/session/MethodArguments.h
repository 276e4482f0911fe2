#pragma once

#include "platform/core/Variant.h"

#include <QString>
#include <vector>

// The arguments of one late-bound call, read with the shape the method expects. A value of the
// wrong shape raises EOleError naming the method, so a confused client learns what went wrong and
// the session goes on serving.
class MethodArguments {
public:
    MethodArguments(QString method, std::vector<Variant>& args);

    void requireCount(int count) const;
    // The argument at index, which must be an array of at least minCount elements.
    const Variant& array(int index, int minCount) const;
    // Element i counted from the array's low bound.
    static const Variant& element(const Variant& array, int i) { return array.at(array.lowBound() + i); }
    // Text of a value; Null and Empty read as "".
    QString text(const Variant& value) const;
    int integer(const Variant& value) const;
    double number(const Variant& value) const;
    DateTime dateTime(const Variant& value) const;
    const Variant& operator[](int index) const { return args_[size_t(index)]; }
    // Writes a by-reference argument back.
    void set(int index, Variant value);

    [[noreturn]] void fail(const QString& detail) const;

private:
    QString method_;
    std::vector<Variant>& args_;
};
