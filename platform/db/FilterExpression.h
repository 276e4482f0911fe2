#pragma once

#include "platform/core/Variant.h"

#include <QString>
#include <functional>
#include <vector>

// The filter texts the suite writes: "FIELD = value" terms joined by AND. A quoted value is a
// text (inner quotes doubled); an unquoted one is compared as the variant comparison does, so
// "COD_EMPL = 42" matches a numeric field holding 42.
class FilterExpression {
public:
    // Raises EDatabaseError for a text of another form.
    static FilterExpression parse(const QString& text);

    bool isEmpty() const { return terms_.empty(); }
    QStringList fieldNames() const;
    // valueOf gives the value of a field of the candidate record, by name.
    bool accepts(const std::function<Variant(const QString& fieldName)>& valueOf) const;

private:
    struct Term {
        QString fieldName;
        Variant literal;
    };
    std::vector<Term> terms_;
};
