/*
 * Lets the user type new values for the columns of a dataset and turns the filled rows into a list
 * of changes or into an UPDATE statement. PLsGn_GenerarEstructura makes the list of columns, and
 * either entry method loads it into the grid and shows the form. Accepting stores the filled rows
 * in FCambios, which FboGn_EstructurarCambios hands out. FboGn_EstructurarUpdate reads the grid
 * again after the dialog closes, so the rows must stay there until the statement is built. The
 * table and the condition come from the dataset's own query, through TSentenciaGrupo.
 */
#include "services/TFrmGnUpdate.h"

#include "platform/core/Conversions.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/SqlLiteral.h"
#include "platform/core/Text.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Component.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/Glyphs.h"
#include "services/TSentenciaGrupo.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QSet>

namespace {

// The letter decides how ValorSet writes the value: "S" as a text literal, "N" as typed, "D" as a
// parameter. Any other type gets an empty letter; its row appears in the grid, but ArmarSet leaves
// it out of the statement.
QString letraTipo(FieldType tipo)
{
    switch (tipo) {
    case FieldType::String:
        return QStringLiteral("S");
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Float:
        return QStringLiteral("N");
    case FieldType::DateTime:
        return QStringLiteral("D");
    default:
        return {};
    }
}

bool esExcluido(const Field& campo)
{
    static const QSet<QString> excluidos = {QStringLiteral("COD_EMPR"), QStringLiteral("ACT_USUA"),
                                            QStringLiteral("ACT_HORA"), QStringLiteral("ACT_ESTA"),
                                            QStringLiteral("ADJ_GUID"), QStringLiteral("CAS_CONT")};
    // A calculated field has no column to update. Three of the names, ACT_USUA, ACT_HORA and
    // ACT_ESTA, are set by PrepararActualizacion itself, so offering them could assign a column
    // twice. The comparison is in upper case, so a field called act_usua is left out too.
    return campo.calculated() || excluidos.contains(Text::upperCase(campo.fieldName()));
}

QTableWidgetItem* nuevaCelda(const QString& texto, int columna, int fila)
{
    auto* celda = new QTableWidgetItem(texto);
    Qt::ItemFlags permitido = Qt::ItemIsEnabled;
    // Column 0 needs its own test because StrngGrdUpdateSelectCell refuses just CAMPO and TIPO.
    // Together the two conditions leave VALOR as the one column that can be edited.
    if (columna != 0 && TFrmGnUpdate::StrngGrdUpdateSelectCell(columna, fila))
        permitido |= Qt::ItemIsSelectable | Qt::ItemIsEditable;
    celda->setFlags(permitido);
    return celda;
}

void exigirNumero(const QString& campo, const QString& valor)
{
    // The number goes into the statement without quotes, so its form is checked first. "-12.5",
    // ".5" and "7." pass; "1,5", "1e3" and an empty text raise the exception.
    static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!numero.match(valor).hasMatch())
        throw Exception(QStringLiteral("El valor \"%1\" del campo %2 no es un número: escriba solo dígitos, con signo "
                                       "y un punto decimal si hacen falta.")
                            .arg(valor, campo));
}

Variant fecha(const QString& campo, const QString& valor)
{
    // ArmarSet skips an empty cell but trims afterwards, so a date cell holding just blanks
    // arrives here empty and sets the column to null.
    if (valor.isEmpty())
        return Variant::null();
    DateTime leida;
    if (!tryStrToDateTime(valor, leida))
        throw Exception(QStringLiteral("El valor \"%1\" del campo %2 no es una fecha válida (%3).")
                            .arg(valor, campo, FormatSettings::instance().shortDateFormat));
    return leida;
}

} // namespace

TFrmGnUpdate::TFrmGnUpdate(QWidget* owner) : Form(owner)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setupUi(this);
    setObjectName(QStringLiteral("FrmGnUpdate"));
    Component::setClassName(this, QStringLiteral("TFrmGnUpdate"));
    Component::setOwner(this, owner);
    setFixedSize(size());
    for (auto [columna, ancho] : {std::pair{0, 226}, {1, 127}, {2, 42}, {3, 178}})
        StrngGrdUpdate->setColumnWidth(columna, ancho);
    StrngGrdUpdate->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                    QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // The bitmap holds two pictures side by side; the image shows the first.
    Image1->setPixmap(Glyphs::cells(Glyphs::bitmap(QStringLiteral("DBN_EDITAR")), 2).at(0));
    for (auto [boton, glifo] : {std::pair{SpeedButton1, "DBN_APLICAR"}, {SpeedButton2, "DBN_CANCELAR"}}) {
        boton->setGlyph(Glyphs::bitmap(QLatin1String(glifo)));
        boton->setNumGlyphs(2);
    }
    setOnShow([this](QObject*) { FormShow(); });
    SpeedButton1->setOnClick([this](QObject*) { SpeedButton1Click(); });
    SpeedButton2->setOnClick([this](QObject*) { SpeedButton2Click(); });
    connectGuarded(EdtCampos, &QLineEdit::textChanged, this, [this](const QString& texto) { EdtCamposChange(texto); });
}

void TFrmGnUpdate::PLsGn_GenerarEstructura(const ::DataSet& DataSet, TListaCampos& Lista, bool /*SQLUpperCase*/) const
{
    for (int i = 0; i < DataSet.fieldCount(); ++i) {
        const Field& campo = DataSet.fields().at(i);
        if (esExcluido(campo))
            continue;
        // The value starts empty, which is how an untouched row is later told from a changed one.
        // The records are added to what Lista already holds, so filling the same list twice
        // repeats the columns.
        Lista.push_back(std::make_unique<TArregloCampos>(
            TArregloCampos{campo.fieldName(), campo.displayLabel(), letraTipo(campo.dataType()), QString()}));
    }
}

void TFrmGnUpdate::PLsGn_LiberarEstructura(TListaCampos& Lista)
{
    // The list owns its records through unique pointers, so clearing it destroys them; no pointer
    // to a record may be used afterwards.
    Lista.clear();
}

QString TFrmGnUpdate::ParametroFecha(const QString& Campo)
{
    // For fec_ingr the name is PDT_NUEVO_FEC_INGR. The prefix keeps it apart from the audit
    // parameters, such as PDT_ACT_HORA, in the same statement.
    return QStringLiteral("PDT_NUEVO_") + Text::upperCase(Campo);
}

bool TFrmGnUpdate::StrngGrdUpdateSelectCell(int ACol, int /*ARow*/)
{
    return ACol != colCampo && ACol != colTipo;
}

bool TFrmGnUpdate::FboGn_EstructurarCambios(const TListaCampos& Lista, TCambiosGrupo& Cambios)
{
    const bool aceptado = LlenarGrillaCambios(Lista);
    // The copy is made on a cancel too, with whatever FCambios holds from before, so the caller
    // has to look at the result before using Cambios.
    Cambios = FCambios;
    return aceptado;
}

bool TFrmGnUpdate::FboGn_EstructurarUpdate(const TListaCampos& Lista, const ::DataSet& DataSet, QString& Sentencia,
                                           Params& Valores)
{
    return PrepararActualizacion(Lista, DataSet, Sentencia, Valores);
}

bool TFrmGnUpdate::LlenarGrillaCambios(const TListaCampos& Lista)
{
    // Dropping the rows first removes the cells of an earlier showing, along with any values typed
    // in them.
    StrngGrdUpdate->setRowCount(0);
    StrngGrdUpdate->setHorizontalHeaderLabels(
        {QStringLiteral("DESCRIPCION"), QStringLiteral("CAMPO"), QStringLiteral("TIPO"), QStringLiteral("VALOR")});
    StrngGrdUpdate->setRowCount(int(Lista.size()));
    for (int fila = 0; fila < int(Lista.size()); ++fila) {
        const TArregloCampos& campo = *Lista[size_t(fila)];
        // The loop below uses the column as the index, so these texts must keep the order of the
        // enum Columna.
        const QString textos[] = {campo.lStDescCampo, campo.lStNombCampo, campo.lStTipoCampo, campo.lStValoCampo};
        for (int columna = colDescripcion; columna <= colValor; ++columna)
            StrngGrdUpdate->setItem(fila, columna, nuevaCelda(textos[columna], columna, fila));
    }
    return showModal() == mrYes;
}

bool TFrmGnUpdate::PrepararActualizacion(const TListaCampos& Lista, const ::DataSet& DataSet, QString& Sentencia,
                                         Params& Valores)
{
    // Cleared before anything can fail, so a cancel, an empty SET or an exception leaves no
    // earlier statement behind.
    Sentencia.clear();
    if (!LlenarGrillaCambios(Lista))
        return false;
    QString head;
    QString condition;
    // A value that is not a number or a date throws from here, when the dialog is already closed.
    // Valores may by then hold the dates of earlier rows.
    const QString set = ArmarSet(DataSet, head, condition, Valores);
    // Accepting needs one filled row of whatever type, so the SET can still be empty when the
    // filled rows are all of types without a letter.
    if (set.isEmpty())
        return false;
    // With one text column the result reads like "Update T set  NOM = 'X', ACT_USUA =
    // :PST_COD_USUA, ACT_HORA = :PDT_ACT_HORA, ACT_ESTA = :PST_ACT_ESTA" followed by the
    // condition. The caller must give those three parameters their values before running it.
    Sentencia = head + u' ' + set + QStringLiteral(", ") + QStringLiteral("ACT_USUA") + QStringLiteral(" = :PST_COD_USUA") +
                QStringLiteral(", ") + QStringLiteral("ACT_HORA") + QStringLiteral(" = :PDT_ACT_HORA") + QStringLiteral(", ") +
                QStringLiteral("ACT_ESTA") + QStringLiteral(" = :PST_ACT_ESTA") + u' ' + condition;
    return true;
}

QString TFrmGnUpdate::ArmarSet(const ::DataSet& DataSet, QString& Head, QString& Condition, Params& Valores) const
{
    QString set;
    for (int fila = 0; fila < StrngGrdUpdate->rowCount(); ++fila) {
        const QString tipo = Celda(colTipo, fila);
        if (Celda(colValor, fila).isEmpty() || (tipo != u"S" && tipo != u"N" && tipo != u"D"))
            continue;
        const QString campo = Text::trim(Celda(colCampo, fila));
        set += set.isEmpty() ? QStringLiteral("set ") : QStringLiteral(", ");
        set += u' ' + campo + QStringLiteral(" = ") + ValorSet(campo, tipo, Text::trim(Celda(colValor, fila)), Valores);
    }
    // A dataset of another class has no command text to offer, and the sentence is then analysed
    // from an empty string.
    const auto* consulta = qobject_cast<const ClientDataSet*>(&DataSet);
    ArmarSentenciaUpdate(consulta ? consulta->commandText() : QString(), Head, Condition);
    return set;
}

QString TFrmGnUpdate::ValorSet(const QString& Campo, const QString& Tipo, const QString& Valor, Params& Valores) const
{
    if (Tipo == u"N") {
        exigirNumero(Campo, Valor);
        return Valor;
    }
    if (Tipo == u"S")
        return SqlLiteral::text(Valor);
    const QString nombre = ParametroFecha(Campo);
    // The parameter is typed when it is created, so it is still a date when its value is null.
    Valores.createParam(nombre, FieldType::DateTime).setValue(fecha(Campo, Valor));
    return u':' + nombre;
}

void TFrmGnUpdate::ArmarSentenciaUpdate(const QString& Consulta, QString& Head, QString& Condition)
{
    const TSentenciaGrupo consulta(Consulta);
    Head = QStringLiteral("Update ") + consulta.Tabla();
    Condition = consulta.Condicion();
}

QString TFrmGnUpdate::Celda(int Columna, int Fila) const
{
    // A position without an item counts as an empty cell.
    const QTableWidgetItem* celda = StrngGrdUpdate->item(Fila, Columna);
    return celda ? celda->text() : QString();
}

void TFrmGnUpdate::FormShow()
{
    setWindowTitle(QStringLiteral("Vorlix ") + formatDateTime(QStringLiteral("yyyy"), DateTime::now()) +
                   QStringLiteral(" - Actualización en Grupo."));
    centerOnScreen();
}

void TFrmGnUpdate::EdtCamposChange(const QString& Texto)
{
    const QString buscado = Text::lowerCase(Texto);
    // An empty text is contained in every description, so without this test clearing the box would
    // jump to the first row.
    if (buscado.isEmpty())
        return;
    for (int fila = 0; fila < StrngGrdUpdate->rowCount(); ++fila) {
        if (!Text::lowerCase(Celda(colDescripcion, fila)).contains(buscado))
            continue;
        StrngGrdUpdate->scrollToItem(StrngGrdUpdate->item(fila, colDescripcion), QAbstractItemView::PositionAtTop);
        StrngGrdUpdate->setCurrentCell(fila, colCampo);
        return;
    }
}

void TFrmGnUpdate::SpeedButton1Click()
{
    // The cell editor hands what is being typed to its cell when the grid loses the current cell.
    EdtCampos->setFocus();
    StrngGrdUpdate->setCurrentItem(nullptr);
    TCambiosGrupo cambios;
    for (int fila = 0; fila < StrngGrdUpdate->rowCount(); ++fila)
        if (!Celda(colValor, fila).isEmpty())
            cambios.append({Text::trim(Celda(colCampo, fila)), Text::trim(Celda(colValor, fila))});
    // The exception leaves before the modal result is set, so the dialog stays open and FCambios
    // keeps its previous content.
    if (cambios.isEmpty())
        throw Exception(QStringLiteral("No Existen Modificaciones Para Actualizar!!!"));
    FCambios = cambios;
    setModalResult(mrYes);
}

void TFrmGnUpdate::SpeedButton2Click()
{
    setModalResult(mrCancel);
}
