/*
 * Finds the parameters named in a statement and keeps a list of Param objects to match. parse only
 * scans text; parseStatement rebuilds the list from its result and carries earlier settings over
 * by name. Each Param has its own allocation, so a reference from createParam survives later
 * additions, but not clear, assign or parseStatement.
 */
#include "platform/db/Params.h"

#include "platform/core/Exceptions.h"

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Index just past the closing quote; doubled quotes stay inside the literal.
qsizetype skipQuoted(const QString& text, qsizetype at)
{
    const QChar quote = text[at];
    // Only the quote character that opened the literal can close it; an unclosed literal runs to
    // the end of the text.
    for (++at; at < text.size(); ++at) {
        if (text[at] != quote)
            continue;
        // Steps over the second quote of a pair: for 'a''b' starting at 0 the result is 6.
        if (at + 1 < text.size() && text[at + 1] == quote)
            ++at;
        else
            return at + 1;
    }
    return at;
}

} // namespace

Params& Params::operator=(const Params& other)
{
    // assign empties the list before copying, so assigning an object to itself would lose every
    // parameter.
    if (this != &other)
        assign(other);
    return *this;
}

QStringList Params::parse(const QString& statement)
{
    QStringList names;
    qsizetype at = 0;
    while (at < statement.size()) {
        const QChar c = statement[at];
        if (c == u'\'' || c == u'"') {
            at = skipQuoted(statement, at);
            continue;
        }
        if (c != u':') {
            ++at;
            continue;
        }
        if (at + 1 < statement.size() && statement[at + 1] == u':') {
            at += 2;
            continue;
        }
        // The name can be empty, as in ":=", and is then dropped while the scan goes on at the
        // "=".
        const qsizetype start = ++at;
        while (at < statement.size() && isNameChar(statement[at]))
            ++at;
        const QString name = statement.mid(start, at - start);
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    return names;
}

void Params::parseStatement(const QString& statement)
{
    // A deep copy, which must be taken before clear destroys the old parameters.
    Params previous(*this);
    clear();
    for (const QString& name : parse(statement)) {
        Param& param = createParam(name);
        if (const Param* old = previous.findParam(name)) {
            // Copies the parameter type as well as the data type and value, and also the old
            // spelling of the name, so the statement's spelling is put back next.
            param = *old;
            param.setName(name);
        }
    }
}

Param& Params::at(int index) const
{
    if (index < 0 || index >= count())
        throw EListError(QStringLiteral("Índice de lista fuera de los límites (%1)").arg(index));
    return *items_[size_t(index)];
}

Param* Params::findParam(const QString& name) const
{
    for (const auto& param : items_)
        if (param->name().compare(name, Qt::CaseInsensitive) == 0)
            return param.get();
    return nullptr;
}

Param& Params::paramByName(const QString& name) const
{
    if (Param* param = findParam(name))
        return *param;
    throw EDatabaseError(QStringLiteral("Parámetro '%1' no encontrado").arg(name));
}

// Does not look for an existing name; of two alike, findParam returns the first.
Param& Params::createParam(const QString& name, FieldType type, ParamType paramType)
{
    items_.push_back(std::make_unique<Param>(name, type, paramType));
    return *items_.back();
}

void Params::assign(const Params& other)
{
    items_.clear();
    for (const auto& param : other.items_)
        items_.push_back(std::make_unique<Param>(*param));
}

std::vector<RemoteParam> Params::toRemote() const
{
    std::vector<RemoteParam> remote;
    for (const auto& param : items_)
        remote.push_back(param->toRemote());
    return remote;
}
