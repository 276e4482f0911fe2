/*
 * Drives query by example for a dataset: it keeps the dataset's SQL command as a base, lets the
 * user write criteria in a dialog, and reopens the dataset with a statement rebuilt from that
 * base. A click captures the base if needed, lists the offered fields with their remembered
 * criteria, and runs the dialog. An accepted condition goes to a plain rebuild, or to one that
 * brings in NM_CONTR and BI_EMPLE when extra filters or contract states are set. Both end in the
 * same opening step, which turns database errors into one message holding the SQL. The table name,
 * join and alias flags found by parsing the FROM part decide how columns are qualified, so they
 * must be current before predicates are built.
 */
#include "lookup/TVXDBQbe.h"

#include "lookup/QbeCondition.h"
#include "lookup/QbeFragment.h"
#include "lookup/QbeLiteral.h"
#include "lookup/QbeStatement.h"
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SqlLiteral.h"
#include "platform/core/Text.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Fields.h"
#include "platform/ui/Component.h"
#include "platform/ui/Glyphs.h"

#include <QMap>
#include <algorithm>
#include <array>

namespace {

constexpr int kButtonSize = 28;
constexpr int kShortText = 255;
const QString kContrato = QStringLiteral("NRO_CONT");

// How a filter of the dialog's page "&Consultas" compares its column.
enum class Comparacion { Texto, Valor, Fecha };

// The titles hold accented letters and are read as UTF-8, while the table and column names are
// plain ASCII. An entry's position is also its index in filtros_, so reordering the table would
// pair texts with the wrong columns.
struct FiltroAdicional {
    const char* columna;
    const char* tabla;
    const char* titulo;
    Comparacion comparacion;
};

// In the order the dialog exchanges the 28 texts. The birth date compares as a date, like the
// contract date: written as a bare value it would be read as arithmetic on numbers.
const std::array<FiltroAdicional, 28> kFiltros{{
    {"COD_CARG", "NM_CONTR", "Cargo", Comparacion::Texto},
    {"COD_CCOS", "NM_CONTR", "Centro de Costo", Comparacion::Valor},
    {"COD_CENP", "NM_CONTR", "Centro de Trabajo", Comparacion::Valor},
    {"COD_AREA", "NM_CONTR", "Area de Riesgo", Comparacion::Valor},
    {"COD_GPRO", "NM_CONTR", "Grupo de Prototipos", Comparacion::Valor},
    {"COD_TNOM", "NM_CONTR", "Clase de Nómina", Comparacion::Valor},
    {"TIP_CONT", "NM_CONTR", "Tipo de Contrato", Comparacion::Texto},
    {"TIP_SALA", "NM_CONTR", "Tipo de Salario", Comparacion::Texto},
    {"FOR_PAGO", "NM_CONTR", "Forma de Pago", Comparacion::Texto},
    {"COD_ARBO", "NM_CONTR", "Arbol", Comparacion::Valor},
    {"IDE_ARBO", "NM_CONTR", "Identificador de Arbol", Comparacion::Texto},
    {"COD_NIV1", "NM_CONTR", "Código Nivel 1", Comparacion::Valor},
    {"COD_NIV2", "NM_CONTR", "Código Nivel 2", Comparacion::Valor},
    {"COD_NIV3", "NM_CONTR", "Código Nivel 3", Comparacion::Valor},
    {"COD_NIV4", "NM_CONTR", "Código Nivel 4", Comparacion::Valor},
    {"COD_NIV5", "NM_CONTR", "Código Nivel 5", Comparacion::Valor},
    {"COD_NIV6", "NM_CONTR", "Código Nivel 6", Comparacion::Valor},
    {"COD_NIV7", "NM_CONTR", "Código Nivel 7", Comparacion::Valor},
    {"RMT_NIVE", "NM_CONTR", "Dependencia", Comparacion::Valor},
    {"FEC_INGR", "NM_CONTR", "Fecha de Contrato", Comparacion::Fecha},
    {"NOM_EMPL", "BI_EMPLE", "Nombres", Comparacion::Texto},
    {"APE_EMPL", "BI_EMPLE", "Apellidos", Comparacion::Texto},
    {"TIP_DOCU", "BI_EMPLE", "Tipo de Documento", Comparacion::Texto},
    {"COD_INTE", "BI_EMPLE", "Código Interno", Comparacion::Texto},
    {"SEX_EMPL", "BI_EMPLE", "Sexo", Comparacion::Texto},
    {"NAC_IONA", "BI_EMPLE", "Nacionalidad", Comparacion::Texto},
    {"FEC_NACI", "BI_EMPLE", "Fecha de Nacimiento", Comparacion::Fecha},
    {"EST_CIVI", "BI_EMPLE", "Estado Civil", Comparacion::Texto},
}};

// The letter selects how QbeCondition treats a criterion. Types not listed, numbers among them,
// fall to "I"; ArmarFiltroAdicional passes the same "D" and "I" for its own filters.
QString tipoCampo(FieldType type)
{
    switch (type) {
    case FieldType::String:
    case FieldType::FixedChar:
        return QStringLiteral("S");
    case FieldType::Date:
    case FieldType::DateTime:
        return QStringLiteral("D");
    case FieldType::Memo:
        return QStringLiteral("M");
    default:
        return QStringLiteral("I");
    }
}

bool separador(QChar c)
{
    return c == u' ' || c == u'\r' || c == u'\n' || c == QChar(0);
}

// The words of each comma-separated item, read the way the base statement's parts are read: a
// tab belongs to its word.
QList<QStringList> itemsDe(const QString& texto)
{
    // The list starts with one empty item, so first() is valid even for an empty text. "FROM
    // NM_CONTR C, BI_EMPLE" gives the items [FROM, NM_CONTR, C] and [BI_EMPLE].
    QList<QStringList> items{{}};
    QString palabra;
    const auto cerrar = [&] {
        // Runs of separators, or a space next to a comma, close an empty word here, and it is
        // dropped.
        if (!palabra.isEmpty())
            items.last().append(palabra);
        palabra.clear();
    };
    for (const QChar c : texto) {
        if (c == u',') {
            cerrar();
            items.append(QStringList());
        } else if (separador(c)) {
            cerrar();
        } else {
            palabra += c;
        }
    }
    cerrar();
    return items;
}

bool campoAuditoria(const QString& upperName)
{
    return upperName == u"ACT_USUA" || upperName == u"ACT_HORA" || upperName == u"ACT_ESTA";
}

// The key a criterion is remembered by: the field name, without the qualification of the column.
QString claveRecordada(const QString& nombre)
{
    // "c.nro_cont" gives "NRO_CONT": at most eight characters are kept after the dot, while a name
    // without a dot keeps its full length. CargarCampos looks the key up by the upper-cased field
    // name.
    const qsizetype punto = nombre.indexOf(u'.');
    return Text::upperCase(Text::trim(punto < 0 ? nombre : nombre.mid(punto + 1, 8)));
}

} // namespace

TVXDBQbe::TVXDBQbe(QWidget* parent) : SpeedButton(parent)
{
    Component::setClassName(this, QStringLiteral("TVXDBQbe"));
    resize(kButtonSize, kButtonSize);
    setFlat(true);
    setGlyph(Glyphs::bitmap(QStringLiteral("QBE")));
    setNumGlyphs(2);
    setToolTip(QStringLiteral("Query By Example"));
}

TVXDBQbe::~TVXDBQbe() = default;

void TVXDBQbe::setDataset(::DataSet* value)
{
    if (dataset_ != value)
        dataset_ = value;
}

int TVXDBQbe::Tag() const
{
    return Component::tag(this);
}

void TVXDBQbe::setTag(int value)
{
    Component::setTag(this, value);
}

// Starts over on a new base statement. Clearing gArCampos drops the remembered criteria, and
// FExAlias has to be reset here because AnalizarSQLOrig only ever turns it on.
void TVXDBQbe::Inicializar(bool auditor)
{
    gArCampos.clear();
    FAuditor = auditor;
    FExJoin = false;
    FExAlias = false;
    capturar();
}

void TVXDBQbe::capturar()
{
    // With refrescar_ set, the analysis is left to Vquery and VqueryJoin, which repeat it on the
    // dataset's current command before each rebuild.
    if (!refrescar_)
        AnalizarSQLOrig();
    // Later queries are built on this copy and not on the dataset's command, which abrir
    // overwrites; otherwise the conditions of successive searches would pile up.
    FSQLOrig = comandoActual();
    FInicializo = true;
}

// Empty when there is no dataset or it is not a ClientDataSet, the one kind whose command text is
// read and written here.
QString TVXDBQbe::comandoActual() const
{
    const auto* clientDataSet = qobject_cast<const ClientDataSet*>(dataset_.data());
    return clientDataSet ? clientDataSet->commandText() : QString();
}

void TVXDBQbe::AnalizarSQLOrig()
{
    GStTabEmpr.clear();
    FCampos.clear();
    const QString sql = comandoActual();
    const QString from = QbeStatement::parteFrom(sql);
    const QString upper = Text::upperCase(from);
    FBoBiEmple = upper.contains(u"BI_EMPLE");
    FBoNmContr = upper.contains(u"NM_CONTR");
    FExJoin = from.contains(u',');
    // The first word is FROM itself. What remains of the first item is the table and perhaps its
    // alias, so the last word is the name that columns must be qualified with: "FROM NM_CONTR C"
    // leaves "C" in GStTabEmpr, and the two words set FExAlias.
    const QStringList tablas = itemsDe(from).first().mid(1);
    if (!tablas.isEmpty())
        GStTabEmpr = tablas.last();
    FExAlias = FExAlias || tablas.size() > 1;
    if (!FExJoin)
        return;
    // Only a join needs the select list, to learn which table each field comes from. The first
    // word, SELECT, is removed, and the last word of each item is kept: "C.COD_EMPL" stays whole,
    // while "B.NOM_EMPL NOMBRE" gives "NOMBRE". CargarCampos matches these to the dataset's fields
    // by position.
    QList<QStringList> columnas = itemsDe(sql.left(QbeStatement::find(sql, QStringLiteral("FROM"))));
    columnas.first().removeFirst();
    for (const QStringList& columna : columnas)
        if (!columna.isEmpty() && !Text::upperCase(columna.last()).contains(u"DISTINCT"))
            FCampos.append(columna.last());
}

void TVXDBQbe::CargarCampos()
{
    ::DataSet* dataSet = dataset_;
    // CAS_CONT is offered only while the dataset has it as a visible field. The exclusion list is
    // adjusted on each call because visibility can change between clicks.
    const QString casCont = QStringLiteral("CAS_CONT");
    const Field* campoCaso = dataSet ? dataSet->findField(casCont) : nullptr;
    if (campoCaso && campoCaso->visible())
        excluirCampos_.removeAll(casCont);
    else if (!excluirCampos_.contains(casCont))
        excluirCampos_.append(casCont);

    // The list is rebuilt for each click, so the written criteria are saved by field name first
    // and put back below. When two entries share a key, the later one wins.
    QMap<QString, QString> recordados;
    for (const TArCampos& campo : std::as_const(gArCampos))
        if (!Text::trim(campo.lStValoCampo).isEmpty())
            recordados.insert(claveRecordada(campo.lStNombCampo), Text::trim(campo.lStValoCampo));
    gArCampos.clear();
    if (!dataSet)
        return;
    const Fields& campos = dataSet->fields();
    for (int i = 0; i < campos.count(); ++i) {
        const Field& campo = campos.at(i);
        const QString nombre = Text::upperCase(campo.fieldName());
        // COD_EMPR is offered only with refrescar_, and the audit columns only to an auditor.
        // Calculated, hidden, blob and excluded fields are left out.
        const bool ofrecido = (nombre != u"COD_EMPR" || refrescar_) && !campo.calculated() &&
                              Text::upperCase(Text::trim(campo.className())) != u"TBLOBFIELD" && campo.visible() &&
                              nombre != u"ADJ_GUID" && !excluirCampos_.contains(Text::trim(campo.fieldName())) &&
                              (FAuditor || !campoAuditoria(nombre));
        if (!ofrecido)
            continue;
        // A select list shorter than the fields (a star among the tables) leaves the later fields
        // without a name of their own: they are read on the first table.
        const QString calificado = GStTabEmpr + u'.' + campo.fieldName();
        QString referencia = campo.fieldName();
        // The index is the field's position in the dataset, not in gArCampos, so skipped fields do
        // not shift the pairing. A select item that is no column reference falls back to the name
        // qualified with the first table.
        if (FExJoin)
            referencia = QbeLiteral::isColumnReference(FCampos.value(i)) ? FCampos.value(i) : calificado;
        else if (FExAlias)
            referencia = calificado;
        gArCampos.append({referencia, campo.displayName(), tipoCampo(campo.dataType()), recordados.value(nombre)});
    }
}

void TVXDBQbe::handleClick()
{
    SpeedButton::handleClick();
    // Has to come before CargarCampos, which qualifies names with what the capture may have
    // parsed. A host that called Inicializar has already done this.
    if (!FInicializo)
        capturar();
    const qint16 w = !empresaAsignada() && Tag() == 0 ? 1 : 0;
    auto* owner = qobject_cast<QWidget*>(Component::owner(this));
    TVQBE dialogo(owner ? owner : window());
    CargarCampos();
    QString condicion;
    const bool aceptado = dialogo.FboGn_LlamarQBE(
        FBoBiEmple, FBoNmContr, permiteFiltro_, GStTabEmpr.left(kShortText), FBoFiltroAdicionalContr,
        FBoFiltroAdicionalEmple, filtros_, FStValorIndicador, gArCampos, qint16(gArCampos.size()), w, condicion,
        restingir_, pregTodo_, formatoFecha_);
    // A cancel returns before the dataset is closed, so its rows and command stay as they were.
    if (!aceptado)
        return;
    if (!FBoFiltroAdicionalContr && !FBoFiltroAdicionalEmple && FStValorIndicador.isEmpty())
        Vquery(condicion);
    else
        VqueryJoin(condicion);
}

// A blank code and "0" both mean that no company is set, and then no company predicate is written.
bool TVXDBQbe::empresaAsignada() const
{
    const QString codigo = Text::trim(codEmpr_);
    return !codigo.isEmpty() && codigo != u"0";
}

// The company code is written back as the number it reads as, so nothing but digits joins.
QString TVXDBQbe::predicadoEmpresa(const QString& tabla) const
{
    const QString codigo = QString::number(strToInt(Text::trim(codEmpr_)));
    return Text::upperCase((tabla.isEmpty() ? QString() : tabla + u'.') + QStringLiteral("COD_EMPR = ") + codigo);
}

void TVXDBQbe::Vquery(const QString& condicion)
{
    const QbeStatement::Bloque bloque = QbeStatement::separar(condicion);
    if (dataset_)
        dataset_->close();
    if (refrescar_)
        AnalizarSQLOrig();
    QStringList predicados;
    // The qualification is needed once there is a join or an alias: COD_EMPR could be ambiguous
    // between joined tables, and an aliased table is reached by its alias.
    if (empresaAsignada())
        predicados.append(predicadoEmpresa(FExJoin || FExAlias ? GStTabEmpr : QString()));
    const QbeStatement base(FSQLOrig);
    abrir(base.componer(predicados, {}), base.componer(predicados, bloque));
}

// Looks at the offered fields, so CargarCampos must have run. VqueryJoin uses the answer to choose
// between a direct join and a subquery on employees.
bool TVXDBQbe::tieneCampoContrato() const
{
    return std::any_of(gArCampos.begin(), gArCampos.end(), [](const TArCampos& campo) {
        return Text::upperCase(campo.lStNombCampo).contains(kContrato);
    });
}

void TVXDBQbe::VqueryJoin(const QString& condicion)
{
    const QbeStatement::Bloque bloque = QbeStatement::separar(condicion);
    // The filter texts are built while the dataset is still open: a refused filter raises here and
    // leaves the rows and the command untouched.
    const QString contratos = filtrosAdicionales(0, TVQBE::kFiltrosContr);
    const QString empleados = filtrosAdicionales(TVQBE::kFiltrosContr, int(kFiltros.size()));
    // A dataset without persistent fields has none once closed.
    const bool conEmpresa = dataset_ && dataset_->findField(QStringLiteral("COD_EMPR"));
    if (dataset_)
        dataset_->close();
    if (refrescar_)
        AnalizarSQLOrig();
    const QbeStatement base(FSQLOrig);
    QString from = Text::trim(QbeStatement::parteFrom(FSQLOrig));
    const QString primeraTabla = itemsDe(from).first().value(1);
    const QString tabla = Text::trim(GStTabEmpr).isEmpty() ? primeraTabla : GStTabEmpr;
    const bool propioWhere = !base.condicion().isEmpty();
    const bool porContrato = tieneCampoContrato();

    // alcance holds what limits the base rows, its own WHERE and the company. uniones starts as a
    // copy and adds the joins and filters, so that the subquery form can use the two separately.
    QStringList alcance;
    if (propioWhere)
        alcance.append(QbeStatement::encerrar(base.condicion()));
    if (empresaAsignada())
        alcance.append(predicadoEmpresa(tabla));
    QStringList uniones = alcance;
    if ((FBoFiltroAdicionalContr && !contratos.isEmpty()) || !FStValorIndicador.isEmpty()) {
        // A table already named in the FROM part is not added a second time.
        if (!Text::upperCase(from).contains(u"NM_CONTR"))
            from += QStringLiteral(", NM_CONTR");
        uniones << tabla + QStringLiteral(".COD_EMPR = NM_CONTR.COD_EMPR")
                << tabla + QStringLiteral(".COD_EMPL = NM_CONTR.COD_EMPL");
        // Without this term a row that carries a contract number would match every contract of its
        // employee.
        if (porContrato)
            uniones << tabla + QStringLiteral(".NRO_CONT = NM_CONTR.NRO_CONT");
        if (!contratos.isEmpty())
            uniones << contratos;
        // indicadores() is empty when none of the stored letters is a known one, and an IN without
        // a list would not be valid SQL.
        if (!indicadores().isEmpty())
            uniones << QStringLiteral("NM_CONTR.IND_ACTI in ") + indicadores();
    }
    if (FBoFiltroAdicionalEmple && !empleados.isEmpty()) {
        if (!Text::upperCase(from).contains(u"BI_EMPLE"))
            from += QStringLiteral(", BI_EMPLE");
        if (conEmpresa && empresaAsignada())
            uniones << tabla + QStringLiteral(".COD_EMPR = BI_EMPLE.COD_EMPR");
        uniones << tabla + QStringLiteral(".COD_EMPL = BI_EMPLE.COD_EMPL") << empleados;
    }
    // With a contract field the filters join directly. Otherwise the join has only the employee to
    // go by, and an employee with two contracts would show each row twice, so the filters move
    // into a subquery on COD_EMPL.
    QStringList condiciones = porContrato ? uniones : alcance;
    QString cuerpo;
    QString sinCondicion;
    if (porContrato) {
        const QString select = propioWhere ? base.cuerpo().left(QbeStatement::find(base.cuerpo(), QStringLiteral("FROM")))
                                           : QStringLiteral("SELECT ") + tabla + QStringLiteral(".*");
        cuerpo = Text::trim(select) + u' ' + from;
        sinCondicion = QbeStatement::componer(cuerpo, condiciones, QString());
    } else {
        // This text serves twice: as the statement the parameters are set up on, and as the IN
        // list of the final one. For "FROM BI_EMPLE E", company 3 and state "A", it selects the
        // distinct E.COD_EMPL joined to NM_CONTR with IND_ACTI in ('A'), and the outer statement
        // reads E.* from BI_EMPLE E where E.COD_EMPR = 3 and E.COD_EMPL is in that list.
        sinCondicion =
            QbeStatement::componer(QStringLiteral("SELECT DISTINCT ") + tabla + QStringLiteral(".COD_EMPL ") + from,
                                   uniones, QString());
        cuerpo = QStringLiteral("SELECT ") + tabla + QStringLiteral(".* FROM ") + primeraTabla + u' ' + tabla;
        condiciones << tabla + QStringLiteral(".COD_EMPL IN (") + sinCondicion + u')';
    }
    if (!bloque.condicion.isEmpty())
        condiciones << QbeStatement::encerrar(bloque.condicion);
    // An ordering chosen in the dialog replaces the one of the base statement; without one, the
    // base ordering stays.
    abrir(sinCondicion, QbeStatement::componer(cuerpo, condiciones, bloque.orden.isEmpty() ? base.orden() : bloque.orden));
}

// The terms of the filters from..to of the dialog, joined by AND; empty when none is written.
QString TVXDBQbe::filtrosAdicionales(int desde, int hasta) const
{
    QStringList terminos;
    // hasta is excluded: 0 to 20 covers the contract filters and 20 to 28 the biodata ones.
    for (int i = desde; i < hasta; ++i)
        if (const QString termino = ArmarFiltroAdicional(i); !termino.isEmpty())
            terminos.append(termino);
    return terminos.join(QStringLiteral(" AND "));
}

// A text filter is a case-insensitive LIKE on the quoted value; a value or date filter takes the
// same checked forms as a number or date criterion of the dialog.
QString TVXDBQbe::ArmarFiltroAdicional(int indice) const
{
    const FiltroAdicional& filtro = kFiltros[size_t(indice)];
    const QString& valor = filtros_[size_t(indice)];
    if (Text::trim(valor).isEmpty())
        return {};
    const QString columna = QLatin1String(filtro.tabla) + u'.' + QLatin1String(filtro.columna);
    const QString titulo = QString::fromUtf8(filtro.titulo);
    if (filtro.comparacion == Comparacion::Texto) {
        // Both values go in with a single arg call, which replaces them in one pass. Chained calls
        // would read a "%1" or "%2" typed as a LIKE pattern as a placeholder. "GER%" for Cargo
        // gives (UPPER (NM_CONTR.COD_CARG) LIKE UPPER ('GER%')).
        const QString termino = QStringLiteral("(UPPER (%1) LIKE UPPER (%2))").arg(columna, SqlLiteral::text(valor));
        try {
            QbeFragment::check(termino);
        } catch (const Exception& error) {
            // Raised again with the filter's title, so that the user can tell which of the 28
            // texts was refused.
            throw Exception(QStringLiteral("El filtro \"%1\" no es válido: %2.").arg(titulo, error.message()));
        }
        return termino;
    }
    const QString tipo = filtro.comparacion == Comparacion::Fecha ? QStringLiteral("D") : QStringLiteral("I");
    // The filter is built as a grid of one row with no ordering, and separar then takes the bare
    // condition out of the text so that it can be joined by AND.
    const QString termino =
        QbeCondition(QString(), QString(), formatoFecha_).build({{titulo, valor, tipo, columna}}, 0, {});
    return Text::trim(QbeStatement::separar(termino).condicion);
}

// The chosen contract states as a list of quoted letters, in the dialog's order of its boxes.
QString TVXDBQbe::indicadores() const
{
    QStringList letras;
    // Walking the fixed letters makes the result independent of the stored order: "JA" gives
    // ('A','J'). Letters outside the five are ignored.
    for (const QChar letra : QStringLiteral("AIPJB"))
        if (FStValorIndicador.contains(letra))
            letras.append(SqlLiteral::text(letra));
    return letras.isEmpty() ? QString() : u'(' + letras.join(u',') + u')';
}

// The parameters are set up on the statement before the condition joins it, so that a host sees
// the base statement and its company there, as it wrote them.
void TVXDBQbe::abrir(const QString& sinCondicion, const QString& texto)
{
    auto* clientDataSet = qobject_cast<ClientDataSet*>(dataset_.data());
    // The callback runs inside the try, so a database error it raises is reported like one from
    // the opening. Exceptions of other types pass through unchanged.
    try {
        if (clientDataSet)
            clientDataSet->setCommandText(sinCondicion);
        if (onSetupParametros_)
            onSetupParametros_();
        if (clientDataSet)
            clientDataSet->setCommandText(texto);
        if (dataset_)
            dataset_->open();
    } catch (const EDatabaseError& error) {
        fallo(error.message());
    } catch (const EOleError& error) {
        fallo(error.message());
    }
}

void TVXDBQbe::fallo(const QString& mensaje)
{
    // Does not return. The command is read at this moment, so the message shows the statement that
    // was set when the error came, and FMensajeError keeps the text after the throw.
    FMensajeError = mensaje + QStringLiteral("\rCriterio de Busqueda :\r") + comandoActual();
    throw Exception(FMensajeError);
}
