/*
 * Wraps the 8-bit PCRE2 library: QString text is converted to UTF-8 on the way in and back on the
 * way out, and the compiled code lives as long as the object.
 */
#include "lookup/Pcre2Pattern.h"

#include "platform/core/Exceptions.h"

// pcre2.h needs this defined before it is included; it maps the generic names to the 8-bit
// functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <QByteArray>

namespace {

struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

PCRE2_SPTR bytes(const QByteArray& text)
{
    return reinterpret_cast<PCRE2_SPTR>(text.constData());
}

} // namespace

void Pcre2Pattern::CodeDeleter::operator()(pcre2_real_code_8* code) const
{
    pcre2_code_free(code);
}

Pcre2Pattern::Pcre2Pattern(const QString& pattern)
{
    const QByteArray utf8 = pattern.toUtf8();
    int error = 0;
    PCRE2_SIZE offset = 0;
    // PCRE2_UCP makes \b and \s go by Unicode properties; PCRE2_UTF alone would leave them to
    // ASCII rules.
    code_.reset(pcre2_compile(bytes(utf8), utf8.size(), PCRE2_CASELESS | PCRE2_UTF | PCRE2_UCP, &error, &offset,
                              nullptr));
    if (!code_) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        throw Exception(QStringLiteral("Patrón \"%1\" inválido: %2")
                            .arg(pattern, QString::fromUtf8(reinterpret_cast<const char*>(message))));
    }
}

Pcre2Pattern::~Pcre2Pattern() = default;

bool Pcre2Pattern::matches(const QString& subject) const
{
    const QByteArray utf8 = subject.toUtf8();
    // Allocated per call, so matching changes nothing in the pattern object.
    const MatchData data(pcre2_match_data_create_from_pattern(code_.get(), nullptr));
    // Negative results cover both no match and a matching error, and both answer false.
    return pcre2_match(code_.get(), bytes(utf8), utf8.size(), 0, 0, data.get(), nullptr) >= 0;
}

QString Pcre2Pattern::replaceAll(const QString& subject, const QString& replacement) const
{
    const QByteArray utf8 = subject.toUtf8();
    const QByteArray with = replacement.toUtf8();
    // With the literal option a "$1" in the replacement is inserted as it stands. The overflow
    // option makes a short buffer report the size it needs.
    constexpr uint32_t options = PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_LITERAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
    // The extra byte is for the terminating zero; the size suffices when the replacements do not
    // lengthen the text.
    QByteArray result(utf8.size() + 1, Qt::Uninitialized);
    for (;;) {
        PCRE2_SIZE length = result.size();
        const int rc = pcre2_substitute(code_.get(), bytes(utf8), utf8.size(), 0, options, nullptr, nullptr,
                                        bytes(with), with.size(), reinterpret_cast<PCRE2_UCHAR*>(result.data()),
                                        &length);
        if (rc == PCRE2_ERROR_NOMEMORY) {
            // Here length is the required size with the terminating zero, so the next pass fits.
            result.resize(qsizetype(length));
            continue;
        }
        if (rc < 0)
            throw Exception(QStringLiteral("No fue posible reemplazar en \"%1\"").arg(subject));
        // On success length leaves out the terminating zero.
        result.truncate(qsizetype(length));
        return QString::fromUtf8(result);
    }
}
