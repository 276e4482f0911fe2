#include "services/TSentenciaGrupo.h"

#include "platform/core/Exceptions.h"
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

// The text with its quoted parts blanked out at the same positions, and with them, when asked,
// everything inside parentheses: what is left is the statement's own words at that level.
QString enmascarar(const QString& texto, bool parentesis)
{
    QString visible(texto.size(), u' ');
    QChar comilla;
    int nivel = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (!comilla.isNull()) {
            if (c == comilla)
                comilla = QChar();
        } else if (c == u'\'' || c == u'"') {
            comilla = c;
        } else if (parentesis && c == u'(') {
            ++nivel;
        } else if (parentesis && c == u')') {
            nivel = std::max(0, nivel - 1);
        } else if (nivel == 0) {
            visible[i] = c;
        }
    }
    return visible;
}

QRegularExpression palabra(const QString& clave)
{
    return QRegularExpression(QStringLiteral("\\b") + clave.split(u' ').join(QStringLiteral("\\s+")) + QStringLiteral("\\b"),
                              QRegularExpression::CaseInsensitiveOption);
}

// Position of the keyword at the statement's own level, from the given index; -1 when absent.
qsizetype buscar(const QString& texto, const QString& clave, qsizetype desde = 0)
{
    const QRegularExpressionMatch hallado = palabra(clave).match(enmascarar(texto, true), desde);
    return hallado.hasMatch() ? hallado.capturedStart() : -1;
}

// The keyword anywhere outside quoted texts, sub-selects included.
bool contiene(const QString& texto, const QString& clave)
{
    return palabra(clave).match(enmascarar(texto, false)).hasMatch();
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
    QString resultado;
    QChar comilla;
    for (qsizetype i = 0; i < condicion.size();) {
        const QChar c = condicion[i];
        if (comilla.isNull() && (i == 0 || !esDeNombre(condicion[i - 1]))
            && condicion.mid(i, prefijo.size()).compare(prefijo, Qt::CaseInsensitive) == 0) {
            i += prefijo.size();
            continue;
        }
        if (!comilla.isNull() && c == comilla)
            comilla = QChar();
        else if (comilla.isNull() && (c == u'\'' || c == u'"'))
            comilla = c;
        resultado += c;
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
