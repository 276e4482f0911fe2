#pragma once

#include <QString>
#include <memory>

struct pcre2_real_code_8;

// A compiled PCRE2 pattern matched without regard to case, over Unicode text: the criteria the
// users type are Spanish, so letters with accents must count as letters for \b and for case.
class Pcre2Pattern {
public:
    // Raises Exception when the pattern does not compile; the patterns are the suite's own.
    explicit Pcre2Pattern(const QString& pattern);
    ~Pcre2Pattern();
    Pcre2Pattern(const Pcre2Pattern&) = delete;
    Pcre2Pattern& operator=(const Pcre2Pattern&) = delete;

    bool matches(const QString& subject) const;
    // Every match replaced by the given text, taken literally.
    QString replaceAll(const QString& subject, const QString& replacement) const;

private:
    struct CodeDeleter {
        void operator()(pcre2_real_code_8* code) const;
    };

    std::unique_ptr<pcre2_real_code_8, CodeDeleter> code_;
};
