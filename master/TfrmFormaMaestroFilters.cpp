/*
 * Narrows the main dataset in two ways: by a saved query picked from a menu, or by a range of
 * audit dates. Both paths find the main table's alias, build a company condition, close the
 * dataset, splice the condition into the company's base statement and reopen. Saved fields, values
 * and ordering are checked before the close, so a refusal throws while the old records are still
 * shown. The base statement in the module state is read as the starting point and not changed
 * here.
 */
#include "master/TfrmFormaMaestro.h"

#include "framework/data/SClientDataSet.h"
#include "lookup/QbeCondition.h"
#include "lookup/QbeFragment.h"
#include "lookup/QbeLiteral.h"
#include "lookup/QbeStatement.h"
#include "lookup/TConsultasGuardadas.h"
#include "lookup/TVXDBQbe.h"
#include "master/TEstadoModulo.h"
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/SqlLiteral.h"
#include "platform/core/SqlQuoting.h"
#include "platform/core/Text.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/ui/Component.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/Glyphs.h"

#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>

// Finds the alias of the main table in the FROM list and leaves it empty when there is none. With
// CLIENTES as main table, "FROM CLIENTES C, CIUDADES D" is split at the comma and "CLIENTES C"
// gives "C", in capitals.
void TfrmFormaMaestro::SepararFromWhere(QString& Alias) const
{
    Alias.clear();
    const auto* maestro = qobject_cast<const SClientDataSet*>(DatasetMaestro());
    if (!maestro)
        return;
    // The FROM part ends at the statement's own WHERE or ORDER BY, not at one of a sub-select.
    const QString from = Text::upperCase(QbeStatement::parteFrom(maestro->commandText()).mid(4));
    const QString tabla = Text::upperCase(maestro->SMainTable());
    for (const QString& item : Text::trim(from).split(u',')) {
        const QString parte = Text::trim(item);
        if (parte.contains(tabla) && parte.contains(u' ')) {
            Alias = Text::trim(parte.mid(parte.indexOf(u' ')));
            return;
        }
    }
}

// Takes the first condition off a chain of ANDs and splits it at its equals sign. "AND
// UPPER(C.NOM) = 'X' AND COD = 3" gives Variable "C.NOM" and Value "X", and Text becomes "AND COD
// = 3" for the next call. More is only ever set to false, at the last condition, so the caller
// must start it as true.
void TfrmFormaMaestro::HallarVariyValor(QString& Text, bool& More, QString& Value, QString& Variable)
{
    const QString resto = Text::copy(Text, Text::pos(QStringLiteral("AND"), Text::upperCase(Text)) + 3, Text.size());
    const int siguiente = Text::pos(QStringLiteral("AND"), Text::upperCase(resto));
    QString condicion = resto;
    if (siguiente == 0) {
        More = false;
    } else {
        condicion = Text::copy(resto, 1, siguiente - 1);
        Text = Text::copy(resto, siguiente, resto.size());
    }
    condicion.remove(u' ');
    const qsizetype igual = condicion.indexOf(u'=');
    Variable = igual < 0 ? QString() : condicion.left(igual);
    Value = condicion.mid(igual + 1);
    for (const QString& marca : {QStringLiteral("UPPER"), QStringLiteral("("), QStringLiteral(")")}) {
        Variable.remove(marca, Qt::CaseInsensitive);
        Value.remove(marca, Qt::CaseInsensitive);
    }
    Value.remove(u'\'');
}

// ---- the saved filters menu

void TfrmFormaMaestro::EnlazarFiltros()
{
    SpFiltroFecha->setOnClick([this](QObject* sender) { SpFiltroFechaClick(sender); });
    // The entries are connected when the menu is about to open, because TBtnFiltroClick rebuilds
    // them without a handler.
    connectGuarded(PpFiltro, &QMenu::aboutToShow, this, [this] { PpFiltroPopup(PpFiltro); });
}

// The toolbar with the saved filters' button beside the audit-date button, and the controls of
// the date filter, which live hidden in the form until the filter is first shown.
void TfrmFormaMaestro::CrearFiltroFecha()
{
    ToolBar1 = new QToolBar(PnlMenu);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(16, 16));
    TBtnFiltro = new QToolButton(ToolBar1);
    TBtnFiltro->setObjectName(QStringLiteral("TBtnFiltro"));
    TBtnFiltro->setToolTip(QStringLiteral("Ejecutar Filtros"));
    TBtnFiltro->setIcon(Glyphs::icon(QStringLiteral("EJECFILTRO")));
    TBtnFiltro->setAutoRaise(true);
    TBtnFiltro->setMenu(PpFiltro);
    TBtnFiltro->setPopupMode(QToolButton::MenuButtonPopup);
    ToolBar1->addWidget(TBtnFiltro);
    LayoutMenu->insertWidget(LayoutMenu->indexOf(SpFiltroFecha) + 1, ToolBar1);
    connectGuarded(TBtnFiltro.data(), &QToolButton::clicked, this, [this] { TBtnFiltroClick(TBtnFiltro); });

    const auto caja = [this](const QString& nombre, int izquierda) {
        auto* edicion = new QLineEdit(this);
        edicion->setObjectName(nombre);
        edicion->setGeometry(izquierda, 2, 87, 22);
        edicion->setMaxLength(10);
        edicion->hide();
        edicion->installEventFilter(this);
        return edicion;
    };
    EdtFecIfil = caja(QStringLiteral("EdtFecIfil"), 2);
    EdtFecFfil = caja(QStringLiteral("EdtFecFfil"), 92);
    SpFecFiltr = new SpeedButton(this);
    SpFecFiltr->setObjectName(QStringLiteral("SpFecFiltr"));
    SpFecFiltr->setGeometry(182, 2, 23, 22);
    SpFecFiltr->hide();
    SpFecFiltr->setOnMouseEnter([this](QObject* sender) { ObjectMouseEnter(sender); });
    SpFecFiltr->setOnMouseLeave([this](QObject* sender) { ObjectMouseLeave(sender); });
}

// Refills the menu with the queries stored for this class of form. The old entries go first, or a
// second press would list each name twice.
void TfrmFormaMaestro::TBtnFiltroClick(QObject* /*Sender*/)
{
    Modulo().CarpetaConsultas = TConsultasGuardadas::Carpeta(Component::className(this));
    PpFiltro->clear();
    for (const QString& nombre : TConsultasGuardadas(Component::className(this)).Nombres())
        PpFiltro->addAction(TextoLiteral(nombre));
}

void TfrmFormaMaestro::PpFiltroPopup(QObject* /*Sender*/)
{
    for (QAction* item : PpFiltro->actions()) {
        // The same actions can be shown many times, and without this each opening would add a
        // connection and run the query once more per click.
        QObject::disconnect(item, &QAction::triggered, this, nullptr);
        connectGuarded(item, &QAction::triggered, this, [this, item] { MyPopupHandler(item); });
    }
}

// The saved query runs in the menu's own term forms, but each of its values is checked as the
// dialog checks a fragment and written as a literal of its field's type, so that no saved text
// can become SQL of its own; the terms stay in parentheses after the company condition. The
// fields are read before the dataset closes (fields that come from the server go with it), so a
// refused query leaves the grid as it was.
void TfrmFormaMaestro::MyPopupHandler(QObject* Sender)
{
    const auto* item = qobject_cast<const QAction*>(Sender);
    ::DataSet* maestro = DatasetMaestro();
    if (!item || !maestro)
        return;
    QString alias;
    SepararFromWhere(alias);
    const QString nombre = SinAtajo(item->text());
    const TConsultasGuardadas::TConsulta consulta = TConsultasGuardadas(Component::className(this)).Leer(nombre);
    QStringList terminos;
    for (const auto& [campo, valor] : consulta.Criterios)
        if (const QString termino = TerminoGuardado(campo, valor); !termino.isEmpty())
            terminos.append(termino);
    const QString orden = OrdenGuardado(consulta.Orden);
    maestro->close();
    const QString empresa = QString::number(EmpresaActual());
    // SQLUpperCase affects only the case of the column name. For company 1 and two terms the text
    // reads "Where cod_empr = 1 and (CIUDAD='X' and SALDO>100)"; without terms the company
    // condition stands alone.
    QString condicion = (DBQbe1->SQLUpperCase() ? QStringLiteral("Where COD_EMPR = ") : QStringLiteral("Where cod_empr = ")) + empresa;
    if (!terminos.isEmpty())
        condicion += QStringLiteral(" and (") + terminos.join(QStringLiteral(" and ")) + u')';
    RecombinarConsultaEmpresa(condicion, orden, alias);
    AbrirMaestroFiltrado();
}

namespace {

// A value that still holds a piece of a date mask, as "dd/mm/yy" does with "/yy", counts as not
// filled in and gives no term.
bool esMarcadorGuardado(const QString& valor)
{
    return valor == u"yyyy/mm/dd" || valor.contains(u"yyyy") || valor.contains(u"/yy") || valor.contains(u"yy/");
}

// A saved value written as quoted text: its own quotes, if the whole is quoted, come off first.
QString sinComillas(const QString& valor)
{
    const QString limpio = Text::trim(valor);
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    return limpio.size() >= 2 && limpio.startsWith(u'\'') && limpio.endsWith(u'\'') ? limpio.mid(1, limpio.size() - 2) : limpio;
}

} // namespace

// Turns a saved field and value into one SQL condition, or into an empty text for a date mask. The
// order of the cases matters: a leading comparison sign wins over the field's type, and date
// fields are settled before the value is searched for EXPR or a percent sign.
QString TfrmFormaMaestro::TerminoGuardado(const QString& Campo, const QString& Valor) const
{
    if (esMarcadorGuardado(Valor))
        return {};
    const Field& campo = CampoGuardado(Campo);
    // It always throws; the return type only lets the call stand in a conditional expression
    // beside a text.
    const auto rechazar = [&](const QString& motivo) -> QString {
        throw Exception(QStringLiteral("La consulta guardada no es válida: %1=%2 (%3).").arg(Campo, Valor, motivo));
    };
    const auto literal = [&](const QString& texto) {
        const std::optional<QString> escrito = LiteralDeCampo(campo, sinComillas(texto));
        return escrito ? *escrito : rechazar(QStringLiteral("el valor no corresponde al campo"));
    };
    try {
        QbeFragment::check(Valor);
    } catch (const Exception& error) {
        rechazar(error.message());
    }
    const QString upper = Text::upperCase(Valor);
    // The two-character signs come first: with "<" tried before "<=", the value "<=100" would
    // split into "<" and "=100".
    static const QRegularExpression comparacion(QStringLiteral("^\\s*(<=|>=|<>|<|>)(.*)$"));
    static const QRegularExpression entre(QStringLiteral("^\\s*BETWEEN\\s+(.+?)\\s+AND\\s+(.+?)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto rango = [&] {
        const QRegularExpressionMatch partes = entre.match(Valor);
        if (!partes.hasMatch())
            rechazar(QStringLiteral("se esperaba BETWEEN valor AND valor"));
        return Campo + QStringLiteral(" BETWEEN ") + literal(partes.captured(1)) + QStringLiteral(" AND ") +
               literal(partes.captured(2));
    };
    if (const QRegularExpressionMatch partes = comparacion.match(Valor); partes.hasMatch())
        return Campo + partes.captured(1) + literal(partes.captured(2));
    const FieldType tipo = campo.dataType();
    if (tipo == FieldType::Date || tipo == FieldType::DateTime)
        return upper.contains(u"BETWEEN") ? rango() : Campo + u'=' + literal(Valor);
    if (upper.contains(u"EXPR")) {
        try {
            return QbeCondition::terminoExpresion(Valor);
        } catch (const Exception& error) {
            rechazar(error.message());
        }
    }
    if (upper.contains(u"BETWEEN"))
        return rango();
    // A percent sign makes a text value a pattern: "AN%" on NOMBRE becomes NOMBRE like 'AN%'.
    if (campo.isString() && Valor.contains(u'%'))
        return Campo + QStringLiteral(" like ") + SqlLiteral::text(Valor);
    return Campo + u'=' + (campo.isString() ? SqlLiteral::text(Valor) : literal(Valor));
}

// A column reference of a saved query: a field of the main dataset, with or without its alias.
const Field& TfrmFormaMaestro::CampoGuardado(const QString& Referencia) const
{
    if (!QbeLiteral::isColumnReference(Referencia))
        throw Exception(QStringLiteral("La consulta guardada no es válida: \"%1\" no es un campo.").arg(Referencia));
    // "C.SALDO" looks up SALDO. Without a dot indexOf gives -1, so mid starts at 0 and keeps the
    // whole name.
    return DatasetMaestro()->fieldByName(Referencia.mid(Referencia.indexOf(u'.') + 1));
}

// Each entry "FIELD - ASC" or "FIELD - DESC" of a known field.
QString TfrmFormaMaestro::OrdenGuardado(const QStringList& Orden) const
{
    QStringList partes;
    for (const QString& entrada : Orden) {
        // In "SALDO - DESC" the separator sits at 5, so the field is the left 5 characters and the
        // direction starts at 8. An entry without a separator is refused below.
        const qsizetype guion = entrada.lastIndexOf(QStringLiteral(" - "));
        const QString campo = Text::trim(entrada.left(guion));
        const QString direccion = Text::upperCase(Text::trim(entrada.mid(guion + 3)));
        if (guion < 0 || (direccion != u"ASC" && direccion != u"DESC"))
            throw Exception(QStringLiteral("La consulta guardada no es válida: el ordenamiento \"%1\".").arg(entrada));
        // Called only for the exceptions it throws.
        CampoGuardado(campo);
        partes.append(campo + u' ' + direccion);
    }
    return partes.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + partes.join(u',');
}

// The company's base statement is cut where its company condition begins; the earlier conditions
// of a base whose company condition comes later stay, and the new condition continues them. The
// condition is looked for at the statement's own level, with or without blanks around its "=", so
// that neither a term in parentheses or quotes nor the code of another company ("= 12" for 1) can
// be taken for it.
void TfrmFormaMaestro::RecombinarConsultaEmpresa(const QString& Condicion, const QString& Orden, const QString& Alias)
{
    // Starting from the base statement, not the dataset's current one, makes a new filter replace
    // the last instead of adding to it.
    const QString& base = Modulo().gStSqlEmpresa;
    QString cabeza = base;
    QString condicion = Condicion;
    if (const qsizetype where = QbeStatement::find(base, QStringLiteral("WHERE")); where >= 0) {
        const QRegularExpression prefijo(
            QStringLiteral("(?<![\\w.])%1COD_EMPR\\s*=\\s*%2\\b")
                .arg(Alias.isEmpty() ? QString() : QRegularExpression::escape(Alias) + QStringLiteral("\\s*\\.\\s*"),
                     QString::number(EmpresaActual())),
            QRegularExpression::CaseInsensitiveOption);
        // The offsets found in this text are used to cut base, so both must have the same length.
        // The search starts 5 characters on, past the word WHERE.
        const QRegularExpressionMatch empresa = prefijo.match(SqlQuoting(base).outside(true), where + 5);
        if (!empresa.hasMatch() || Text::trim(base.mid(where + 5, empresa.capturedStart() - where - 5)).isEmpty()) {
            // The company condition comes first or was not found, so the cut falls on WHERE and
            // the new condition brings its own.
            cabeza = base.left(where);
        } else {
            // From "WHERE ACTIVA = 1 AND COD_EMPR = 3" the head keeps "WHERE ACTIVA = 1 AND", so
            // the new condition must lose its own WHERE to continue it.
            cabeza = base.left(empresa.capturedStart());
            static const QRegularExpression palabra(QStringLiteral("^\\s*WHERE\\b"), QRegularExpression::CaseInsensitiveOption);
            condicion.remove(palabra);
        }
    }
    if (auto* cliente = qobject_cast<ClientDataSet*>(DatasetMaestro()))
        cliente->setCommandText(Text::trim(cabeza) + u' ' + Text::trim(condicion) + u' ' + Orden);
}

// Expects the new statement to be in place. After opening, the AfterScroll handler, if one is set,
// is called directly with the dataset.
void TfrmFormaMaestro::AbrirMaestroFiltrado()
{
    ::DataSet* maestro = DatasetMaestro();
    maestro->open();
    if (maestro->afterScroll())
        maestro->afterScroll()(*maestro);
    DBGFrm->setFocus();
}

// ---- the audit-date filter

void TfrmFormaMaestro::SpFiltroFechaClick(QObject* /*Sender*/)
{
    const QString hoy = dateToStr(DateTime::today());
    for (QLineEdit* caja : {EdtFecIfil.data(), EdtFecFfil.data()}) {
        caja->setParent(PnlFecFilt);
        caja->setEnabled(true);
        caja->setText(hoy);
        // Qt hides a widget when its parent changes, so it has to be shown again after the move.
        caja->show();
    }
    SpFecFiltr->setParent(PnlFecFilt);
    SpFecFiltr->setGlyph(Glyphs::bitmap(QStringLiteral("FECHA1")));
    SpFecFiltr->setOnClick([this](QObject* sender) { SpFecFiltrClick(sender); });
    SpFecFiltr->show();
    // The panel leaves the layout first, since a layout would override the fixed position and size
    // given below.
    LayoutMenu->removeWidget(PnlFecFilt);
    PnlFecFilt->setParent(Panel2);
    PnlFecFilt->move(456, 0);
    PnlFecFilt->resize(PnlFecFilt->minimumSize());
    PnlFecFilt->show();
    PnlFecFilt->raise();
    SpFecFiltr->setEnabled(true);
}

// Reads one box of the range. A text that is not a date puts the focus back on that box and
// throws, so callers receive only a parsed date.
DateTime TfrmFormaMaestro::FechaFiltro(QLineEdit* Edicion) const
{
    DateTime fecha;
    if (!tryStrToDate(Edicion->text(), fecha)) {
        Edicion->setFocus();
        throw Exception(QStringLiteral("Formato de Fecha no válido"));
    }
    return fecha;
}

// The end date takes one day more, once, so that the records changed on it fall before it.
void TfrmFormaMaestro::SpFecFiltrClick(QObject* /*Sender*/)
{
    QString alias;
    SepararFromWhere(alias);
    // Both dates are read and compared before the dataset closes, so a bad entry leaves the
    // records shown and the panel open for correction.
    const DateTime inicio = FechaFiltro(EdtFecIfil);
    DateTime fin = FechaFiltro(EdtFecFfil);
    if (inicio > fin)
        throw Exception(QStringLiteral("Fechas de Auditoria inconsistentes: La fecha inicial no puede ser mayor a la final"));
    // As a number a DateTime counts days. With the same day d in both boxes the range runs from d
    // up to, but not including, d + 1, which is that whole day.
    fin = DateTime(fin.toDouble() + 1);
    const QString prefijo = alias.isEmpty() ? QString() : alias + u'.';
    const QString condicion = QStringLiteral("WHERE %1COD_EMPR = :P_COD_EMPR AND %1ACT_HORA >= :P_FEC_INIC AND %1ACT_HORA < :P_FEC_FINA").arg(prefijo);
    const QString orden = QStringLiteral("ORDER BY %1ACT_HORA").arg(prefijo);
    if (auto* maestro = qobject_cast<ClientDataSet*>(DatasetMaestro())) {
        maestro->close();
        RecombinarConsultaEmpresa(condicion, orden, alias);
        // The parameters are filled after the new statement is set, because that statement is what
        // names them.
        maestro->params().paramByName(QStringLiteral("P_FEC_INIC")).setAsDateTime(inicio);
        maestro->params().paramByName(QStringLiteral("P_FEC_FINA")).setAsDateTime(fin);
        maestro->params().paramByName(QStringLiteral("P_COD_EMPR")).setAsInteger(EmpresaActual());
        AbrirMaestroFiltrado();
    }
    DevolverPanelFecha();
}

// Undoes the move made by SpFiltroFechaClick: the panel returns to the menu layout in front of
// EspacioMenu, hidden until its next use.
void TfrmFormaMaestro::DevolverPanelFecha()
{
    PnlFecFilt->setParent(PnlMenu);
    LayoutMenu->insertWidget(LayoutMenu->indexOf(EspacioMenu), PnlFecFilt);
    PnlFecFilt->hide();
}

// Lets through digits, the date separator of the current settings and a few control characters.
// Any other key is refused by replacing it with a null character.
void TfrmFormaMaestro::EdtFecFiltKeyPress(QObject* /*Sender*/, QChar& Key)
{
    const bool aceptada = (Key >= u'0' && Key <= u'9') || Key == FormatSettings::instance().dateSeparator || Key == u'\b' ||
                          Key == u'\t' || Key == u'\r' || Key == QChar(7);
    if (!aceptada)
        Key = QChar();
}

void TfrmFormaMaestro::EdtFecFiltExit(QObject* Sender)
{
    auto* caja = qobject_cast<QLineEdit*>(Sender);
    DateTime fecha;
    if (caja && !tryStrToDate(caja->text(), fecha)) {
        caja->setFocus();
        throw Exception(QStringLiteral("Formato de Fecha no Válido"));
    }
}
