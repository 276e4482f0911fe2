#pragma once

#include "platform/core/Variant.h"

#include <QString>
#include <vector>

class Params;

// The main query of a master form read for one statement over its whole selection, the group
// delete and the group update: the table it reads, the alias it gives it and its condition. The
// keywords count only outside quoted texts and parentheses, so a sub-select or a literal never
// decides where the FROM or the WHERE of the main query stands.
class TSentenciaGrupo {
public:
    static const QString MensajeTablaUnica;

    // Consulta: the command text of the main dataset, any number of lines.
    explicit TSentenciaGrupo(const QString& Consulta);

    // True when the FROM of the query names one table and the query joins none.
    static bool EsTablaUnica(const QString& Consulta);
    // Raises MensajeTablaUnica when EsTablaUnica is false.
    static void ExigirTablaUnica(const QString& Consulta);

    // The table, upper-cased: the first word of the FROM, before the alias.
    const QString& Tabla() const { return tabla_; }
    const QString& Alias() const { return alias_; }
    // From WHERE to the end, without the ordering, in the letter case of the query; empty without
    // WHERE. The alias is taken off the columns it qualifies, unless the condition holds a
    // sub-select, where a bare column could name the sub-select's own table instead.
    const QString& Condicion() const { return condicion_; }

    // The values of the parameters of a statement, in order of first appearance, as the server's
    // EjecutarSQL takes them after the statement. Raises Exception naming the first parameter for
    // which Valores holds nothing.
    static std::vector<Variant> ValoresEnOrden(const QString& Sentencia, const Params& Valores);

private:
    QString tabla_;
    QString alias_;
    QString condicion_;
};
