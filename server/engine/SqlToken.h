#pragma once

#include <QString>

// One lexical part of a statement. Blanks and comments are kept as tokens too, so that a rewritten
// statement is the client's text with only the rewritten tokens changed.
struct SqlToken {
    enum class Kind {
        Blank,        // white space and comments
        Word,         // names and keywords
        QuotedName,   // "name"
        Text,         // 'text' with inner quotes doubled
        Number,
        Parameter,    // :NAME
        Placeholder,  // ?
        Operator,     // = <> != < > <= >= || :: and the arithmetic signs
        Open,
        Close,
        Comma,
        Dot,
        Semicolon,
        Other,
    };

    Kind kind = Kind::Other;
    QString text;

    bool isSignificant() const { return kind != Kind::Blank; }
    // Case-blind keyword test for words.
    bool is(const char* word) const
    {
        return kind == Kind::Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    // The parameter's name without its colon.
    QString parameterName() const { return text.mid(1); }
    // The value of a text literal.
    QString textValue() const { return text.mid(1, text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'")); }
    bool isComparison() const;
};
