#include "services/TSentenciaGrupo.h"

#include "platform/core/Exceptions.h"
#include "platform/core/SqlQuoting.h"
#include "platform/core/Text.h"
#include "platform/db/Params.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// The lines of the query as one: each line trimmed and followed by one blank.
QString unaLinea(const QString& consulta)
{
    static const QRegularExpression finDeLinea(QStringLiteral("\r\n|\r|\n"));
    QString texto;
    for (const QString& linea : consulta.split(finDeLinea))
        texto += Text::trim(linea) + u' ';
    return texto;
}

bool esDeNombre(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Position of the keyword at the statement's own level, from the given index; -1 when absent.
qsizetype buscar(const QString& texto, const QString& clave, qsizetype desde = 0)
{
    return SqlQuoting(texto).find(clave, true, desde);
}

// The keyword anywhere outside quoted texts, sub-selects included.
bool contiene(const QString& texto, const QString& clave)
{
    return SqlQuoting(texto).find(clave, false) >= 0;
}

// The end of the part that starts at desde: the first of the keywords after it, or the end.
qsizetype finDeParte(const QString& texto, qsizetype desde, const QStringList& claves)
{
    qsizetype fin = texto.size();
    for (const QString& clave : claves)
        if (const qsizetype en = buscar(texto, clave, desde); en >= 0)
            fin = std::min(fin, en);
    return fin;
}

// The FROM item: from the first FROM to the condition, the grouping or the ordering.
QString parteFrom(const QString& texto)
{
    const qsizetype from = buscar(texto, QStringLiteral("FROM"));
    if (from < 0)
        return {};
    const qsizetype inicio = from + 4;
    const qsizetype fin = finDeParte(texto, inicio, {QStringLiteral("WHERE"), QStringLiteral("GROUP BY"), QStringLiteral("ORDER BY")});
    return Text::trim(texto.mid(inicio, fin - inicio));
}

// Every alias + "." that qualifies a column outside quoted texts, dropped.
QString quitarAlias(const QString& condicion, const QString& alias)
{
    const QString prefijo = alias + u'.';
    const SqlQuoting comillas(condicion);
    QString resultado;
    for (qsizetype i = 0; i < condicion.size();) {
        if (comillas.at(i) == SqlQuoting::Form::None && (i == 0 || !esDeNombre(condicion[i - 1]))
            && condicion.mid(i, prefijo.size()).compare(prefijo, Qt::CaseInsensitive) == 0) {
            i += prefijo.size();
            continue;
        }
        resultado += condicion[i];
        ++i;
    }
    return resultado;
}

} // namespace

const QString TSentenciaGrupo::MensajeTablaUnica = QStringLiteral("La consulta principal debe ser de una única tabla.");

TSentenciaGrupo::TSentenciaGrupo(const QString& Consulta)
{
    const QString texto = unaLinea(Consulta);
    const QString from = parteFrom(texto);
    const qsizetype blanco = from.indexOf(u' ');
    tabla_ = Text::upperCase(blanco < 0 ? from : from.left(blanco));
    alias_ = blanco < 0 ? QString() : Text::trim(from.mid(blanco + 1));
    const qsizetype where = buscar(texto, QStringLiteral("WHERE"));
    if (where < 0)
        return;
    condicion_ = Text::trim(texto.mid(where, finDeParte(texto, where, {QStringLiteral("ORDER BY")}) - where));
    if (!alias_.isEmpty() && !contiene(condicion_, QStringLiteral("SELECT")))
        condicion_ = quitarAlias(condicion_, alias_);
}

bool TSentenciaGrupo::EsTablaUnica(const QString& Consulta)
{
    const QString texto = unaLinea(Consulta);
    return !parteFrom(texto).contains(u',') && !contiene(texto, QStringLiteral("JOIN"));
}

void TSentenciaGrupo::ExigirTablaUnica(const QString& Consulta)
{
    if (!EsTablaUnica(Consulta))
        throw Exception(MensajeTablaUnica);
}

std::vector<Variant> TSentenciaGrupo::ValoresEnOrden(const QString& Sentencia, const Params& Valores)
{
    std::vector<Variant> valores;
    for (const QString& nombre : Params::parse(Sentencia)) {
        const Param* parametro = Valores.findParam(nombre);
        if (!parametro)
            throw Exception(QStringLiteral("El parámetro :%1 de la consulta principal no tiene valor; la sentencia no se envía.")
                                .arg(nombre));
        valores.push_back(parametro->value());
    }
    return valores;
}
