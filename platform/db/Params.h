#pragma once

#include "platform/db/Param.h"

#include <QStringList>
#include <memory>
#include <vector>

// The parameters of a statement, in order of first appearance. Names are matched without regard to
// case, so ":P_EMPR" and ":p_empr" are one parameter.
class Params {
public:
    Params() = default;
    Params(const Params& other) { assign(other); }
    Params& operator=(const Params& other);

    // The ":NAME" tokens of a statement: not inside quotes, "::" is a literal colon, and a name
    // repeated is listed once.
    static QStringList parse(const QString& statement);
    // Makes the list the parameters of statement, keeping type and value of those already present.
    void parseStatement(const QString& statement);

    int count() const { return int(items_.size()); }
    // Raises EListError for an index outside the list.
    Param& at(int index) const;
    Param& operator[](int index) const { return at(index); }
    Param* findParam(const QString& name) const;
    // Raises EDatabaseError "Parámetro 'NAME' no encontrado".
    Param& paramByName(const QString& name) const;
    Param& createParam(const QString& name, FieldType type = FieldType::Unknown, ParamType paramType = ParamType::Input);
    void clear() { items_.clear(); }
    void assign(const Params& other);

    std::vector<RemoteParam> toRemote() const;

private:
    std::vector<std::unique_ptr<Param>> items_;
};
