/*
 * Builds the notes form in code and opens it for a user, a form and, when given, one field value.
 * The constructor creates the datasets, their fields and sources, then binds the controls to them.
 * Each entry method first assigns the server, which the datasets need before they can open, and
 * then runs its statement through Consultar. Those that show the form store the caller's
 * identifiers and go through MostrarModal, which closes the notes afterwards; PExistenNotas just
 * counts. Values pass through comparable so that they match the trimmed, upper-cased columns of
 * the SQL.
 */
#include "services/TFrmNotas.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "framework/data/SDataSource.h"
#include "framework/data/TVSiblingLibraries.h"
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "platform/db/ScopeExit.h"
#include "platform/packet/PacketField.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Component.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/Glyphs.h"

#include <QLabel>
#include <QPainter>
#include <QStatusBar>

const QString TFrmNotas::TituloArchivos = QStringLiteral("Notas Vorlix HCM");

namespace {

// One persistent field: column name, type, size and label. The size is 0 for the types that take
// no length, such as dates, integers and memos.
struct Campo {
    const char* nombre;
    FieldType tipo;
    int tamano;
    const char* etiqueta;
};

// The same 24 columns, in the same order, as ColumnasNotas. A column added to or removed from one
// has to change in the other, or the fields stop matching what the query returns.
const Campo CamposNotas[] = {
    {"FOR_NOTA", FieldType::FixedChar, 20, "Forma"},
    {"RMT_NOTA", FieldType::Integer, 0, "Consecutivo"},
    {"CAM_NOTA", FieldType::FixedChar, 8, "Campo"},
    {"CON_CAMP", FieldType::FixedChar, 255, "Valor Campo"},
    {"ALE_NOTA", FieldType::FixedChar, 1, "Alerta"},
    {"TIP_ALER", FieldType::FixedChar, 1, "Tipo"},
    {"FEC_ALER", FieldType::DateTime, 0, "Fecha Alerta"},
    {"CUM_ALER", FieldType::FixedChar, 1, "Cumplio Alerta"},
    {"TEM_NOTA", FieldType::FixedChar, 50, "Tema Nota"},
    {"PRI_ALER", FieldType::FixedChar, 1, "Prioridad Alerta"},
    {"COR_ALER", FieldType::FixedChar, 1, "Correo Alerta"},
    {"USU_NOTA", FieldType::FixedChar, 8, "Usuario"},
    {"USU_ALTE", FieldType::FixedChar, 8, "Usuario Alterno"},
    {"FEC_NOTA", FieldType::DateTime, 0, "Fecha Nota"},
    {"DES_NOT1", FieldType::FixedChar, 50, "Nota Uno"},
    {"DES_NOT2", FieldType::FixedChar, 50, "Nota Dos"},
    {"DES_NOT3", FieldType::FixedChar, 50, "Nota Tres"},
    {"DES_NOT4", FieldType::FixedChar, 50, "Nota Cuatro"},
    {"DES_NOT5", FieldType::FixedChar, 50, "Nota Cinco"},
    {"MOS_NOTA", FieldType::FixedChar, 1, "Mostrar"},
    {"LIT_NOTA", FieldType::Memo, 0, "Texto"},
    {"ACT_USUA", FieldType::FixedChar, 8, "Usuario"},
    {"ACT_HORA", FieldType::DateTime, 0, "Fecha"},
    {"ACT_ESTA", FieldType::FixedChar, 1, "Estado"},
};

const Campo CamposArchivos[] = {
    {"ACT_USUA", FieldType::FixedChar, 8, "Usuario"},
    {"ACT_HORA", FieldType::DateTime, 0, "Fecha"},
    {"ACT_ESTA", FieldType::FixedChar, 1, "Estado"},
    {"FOR_NOTA", FieldType::FixedChar, 20, "Forma"},
    {"RMT_NOTA", FieldType::Integer, 0, "Consecutivo"},
    {"RUT_FILE", FieldType::FixedChar, 250, "Archivos"},
    {"DES_FILE", FieldType::FixedChar, 255, "Descripción"},
};

const Campo CamposCorreo[] = {
    {"ACT_USUA", FieldType::FixedChar, 8, "Usuario"},
    {"ACT_HORA", FieldType::DateTime, 0, "Fecha"},
    {"ACT_ESTA", FieldType::FixedChar, 1, "Estado"},
    {"FOR_NOTA", FieldType::FixedChar, 20, "Forma"},
    {"RMT_NOTA", FieldType::Integer, 0, "Consecutivo"},
    {"COD_EMPR", FieldType::Smallint, 0, "Empresa"},
    {"COD_EMPL", FieldType::Float, 0, "Identificación"},
};

// The priorities, in the order of their codes "0", "1", "2".
const char* const Prioridades[] = {"Alta", "Media", "Baja"};

// The 24 columns of every notes query, in the lines the statements write them.
const QString ColumnasNotas = QStringLiteral(
    " SELECT FOR_NOTA, RMT_NOTA, CAM_NOTA, CON_CAMP, \r\n ALE_NOTA, TIP_ALER, FEC_ALER, CUM_ALER, \r\n"
    " TEM_NOTA, PRI_ALER, COR_ALER, USU_NOTA, \r\n USU_ALTE, FEC_NOTA, DES_NOT1, DES_NOT2, \r\n"
    " DES_NOT3, DES_NOT4, DES_NOT5, MOS_NOTA, \r\n LIT_NOTA, ACT_USUA, ACT_HORA, ACT_ESTA ");

// Names, keys and users are compared whole, without their fixed-width padding and without regard
// to case; a value never acts as a LIKE pattern.
const QString NotasDeForma = ColumnasNotas
    + QStringLiteral(" \r\n FROM GN_NOTAS \r\n WHERE (UPPER(RTRIM(FOR_NOTA)) = :PST_FOR_NOTA \r\n"
                     "   AND  UPPER(RTRIM(USU_NOTA)) = :PST_USU_NOTA ");

// Closes the parenthesis that NotasDeForma opens and adds the second branch. The result is the
// user's own notes on the form plus the notes of type :PST_TIP_ALER that other users wrote on it,
// in both cases those tied to no field.
const QStringList SinCampo = {QStringLiteral(" AND CAM_NOTA IS NULL) "), QStringLiteral(" OR (UPPER(TIP_ALER) = :PST_TIP_ALER "),
                              QStringLiteral("     AND UPPER(RTRIM(FOR_NOTA)) = :PST_FOR_NOTA "),
                              QStringLiteral("     AND CAM_NOTA IS NULL) ")};

// The same two branches narrowed to one field and one value of it. Both branches repeat the field
// conditions, since an OR that left them out would bring the generic notes of other records.
// PST_CAM_NOTA and PST_CON_CAMP exist in this variant alone.
const QStringList ConCampo = {QStringLiteral("  AND  UPPER(RTRIM(CAM_NOTA)) = :PST_CAM_NOTA "),
                              QStringLiteral("  AND  UPPER(RTRIM(CON_CAMP)) = :PST_CON_CAMP) "),
                              QStringLiteral("  OR (UPPER(TIP_ALER) = :PST_TIP_ALER "),
                              QStringLiteral("      AND UPPER(RTRIM(FOR_NOTA)) = :PST_FOR_NOTA "),
                              QStringLiteral("      AND UPPER(RTRIM(CAM_NOTA)) = :PST_CAM_NOTA "),
                              QStringLiteral("      AND UPPER(RTRIM(CON_CAMP)) = :PST_CON_CAMP) ")};

// The counting counterpart of NotasDeForma, with its own parameter names and the generic type
// written as a literal. A change to which notes are listed has to be made here too, or
// PExistenNotas could announce notes that PGenerarNotas does not show.
const QString ConteoNotas = QStringLiteral(" SELECT COUNT(FOR_NOTA) AS EXISTE \r\n FROM GN_NOTAS \r\n"
                                           " WHERE (UPPER(RTRIM(FOR_NOTA)) = :P_FOR_NOTA \r\n"
                                           "   AND  UPPER(RTRIM(USU_NOTA)) = :P_USU_NOTA \r\n");

const QStringList ConteoSinCampo = {QStringLiteral("  AND CAM_NOTA IS NULL) "), QStringLiteral("  OR (TIP_ALER = 'G' "),
                                    QStringLiteral("      AND UPPER(RTRIM(FOR_NOTA)) = :P_FOR_NOTA "),
                                    QStringLiteral("      AND CAM_NOTA IS NULL) ")};

const QStringList ConteoConCampo = {QStringLiteral(" AND UPPER(RTRIM(CAM_NOTA)) = :P_CAM_NOTA  "),
                                    QStringLiteral(" AND UPPER(RTRIM(CON_CAMP)) = :P_CON_CAMP) "),
                                    QStringLiteral(" OR (TIP_ALER = 'G'        "),
                                    QStringLiteral("     AND UPPER(RTRIM(FOR_NOTA)) = :P_FOR_NOTA "),
                                    QStringLiteral("     AND UPPER(RTRIM(CAM_NOTA)) = :P_CAM_NOTA "),
                                    QStringLiteral("     AND UPPER(RTRIM(CON_CAMP)) = :P_CON_CAMP) ")};

// Matches by author as well as by form and number, so another user's note gives no row even when
// it is generic. NotaPorNumero is the wider query, used for reading.
const QString NotaUnica = ColumnasNotas
    + QStringLiteral(" \r\n FROM GN_NOTAS \r\n WHERE UPPER(RTRIM(FOR_NOTA)) = :P_FOR_NOTA  \r\n"
                     "   AND UPPER(RTRIM(USU_NOTA)) = :P_USU_NOTA \r\n   AND RMT_NOTA = :P_RMT_NOTA ");

// Any note the user may read: his own, the generic ones and those that alert him.
const QString NotaPorNumero = ColumnasNotas
    + QStringLiteral(" \r\n FROM GN_NOTAS \r\n WHERE UPPER(RTRIM(FOR_NOTA)) = :FOR_NOTA \r\n   AND RMT_NOTA = :RMT_NOTA \r\n"
                     "   AND (TIP_ALER = 'G' OR UPPER(RTRIM(USU_NOTA)) = :P_COD_USUA OR UPPER(RTRIM(USU_ALTE)) = :P_COD_USUA) ");

QString conLineas(const QString& base, const QStringList& lineas)
{
    // The breaks go between the lines and not before the first one, so the base or that first line
    // must bring the blank that separates them; otherwise a parameter name would run into the
    // following AND.
    return base + lineas.join(QStringLiteral("\r\n"));
}

// A value compared with a trimmed, upper-cased column.
QString comparable(const QString& valor)
{
    // "frmNotas  " becomes "FRMNOTAS". Blanks on the left stay, as RTRIM leaves them in the column
    // too.
    return Text::upperCase(Text::trimRight(valor));
}

QIcon iconoPrioridad(const QColor& color)
{
    QPixmap icono(16, 16);
    // A new pixmap has undefined content, so it is cleared before the circle is drawn; the corners
    // would otherwise show garbage.
    icono.fill(Qt::transparent);
    QPainter painter(&icono);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color.darker(150), 1));
    painter.setBrush(color);
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return QIcon(icono);
}

void crearCampos(SClientDataSet& consulta, const Campo* desde, const Campo* hasta, std::initializer_list<const char*> llave)
{
    // The names are plain ASCII, but labels such as "Descripción" are not and have to be read as
    // UTF-8.
    for (const Campo* campo = desde; campo != hasta; ++campo)
        consulta.addField(QString::fromLatin1(campo->nombre), campo->tipo, campo->tamano)
            .setDisplayLabel(QString::fromUtf8(campo->etiqueta));
    // The key flags come second because the fields are looked up by name and must already exist.
    // These columns identify the row when a change is applied, so the list given has to be unique
    // for each row of the table.
    for (const char* nombre : llave)
        consulta.fieldByName(QString::fromLatin1(nombre)).setProviderFlags(InUpdate | InWhere | InKey);
}

} // namespace

TFrmNotas::TFrmNotas(QWidget* owner) : Form(owner)
{
    setWindowFlag(Qt::Dialog);
    setupUi(this);
    setObjectName(QStringLiteral("FrmNotas"));
    Component::setClassName(this, QStringLiteral("TFrmNotas"));
    Component::setOwner(this, owner);
    setFixedSize(375, 466);
    // The order matters: EnlazarControles needs the sources made here, and the status panels that
    // GuardarParametros writes to are made in PrepararControles.
    CrearConsultas();
    PrepararControles();
    EnlazarControles();
    EnlazarEventos();
    EnlazarEventosArchivos();
    EnlazarEventosCorreo();
    setOnCreate([this](QObject*) { FormCreate(); });
    setOnShow([this](QObject*) { FormShow(); });
    setOnClose([this](QObject*, CloseAction& Action) { FormClose(Action); });
}

TFrmNotas::~TFrmNotas() = default;

SClientDataSet* TFrmNotas::CrearConsulta(const char* Nombre, const char* Proveedor)
{
    // The form is the parent, so it destroys the dataset. Being a direct child is also how the
    // dataset is found by the loop in CrearConsultas and by AsignarServidor; one with another
    // parent would get no server.
    auto* consulta = new SClientDataSet(this);
    consulta->setObjectName(QString::fromLatin1(Nombre));
    consulta->setProviderName(QString::fromLatin1(Proveedor));
    return consulta;
}

void TFrmNotas::CrearConsultas()
{
    QryGnNotas = CrearConsulta("QryGnNotas", "DtsPGnNotas");
    QryGnNotas->setSMainTable(QStringLiteral("GN_NOTAS"));
    // The note is applied by its own after-post and after-delete handlers, before the mail.
    QryGnNotas->setAutoApply(false);
    CrearCamposNotas();
    // The mail details and the files go to the server as each row is posted or deleted.
    QryGnConot = CrearConsulta("QryGnConot", "DtsPGnConot");
    // The column is trimmed and upper-cased but the parameter is not, so the value given to
    // FOR_NOTA must already be in the form comparable returns.
    QryGnConot->setCommandText(
        QStringLiteral(" SELECT  * FROM GN_CONOT  WHERE  UPPER(RTRIM(FOR_NOTA))  = :FOR_NOTA  AND      RMT_NOTA = :RMT_NOTA "));
    // The parameters are looked up by name, so the command text that names them has to be set
    // first. The types are stated because the text alone does not tell them.
    QryGnConot->params().paramByName(QStringLiteral("FOR_NOTA")).setDataType(FieldType::String);
    QryGnConot->params().paramByName(QStringLiteral("RMT_NOTA")).setDataType(FieldType::Integer);
    CrearCamposCorreo();
    QryGnNfile = CrearConsulta("QryGnNfile", "DtsPGnNfile");
    QryGnNfile->setSMainTable(QStringLiteral("GN_NFILE"));
    CrearCamposArchivos();
    QryExiste = CrearConsulta("QryExiste", "DtsPExiste");
    QryTemporal = CrearConsulta("QryTemporal", "DtsPTemporal");
    QryUsuarios = CrearConsulta("QryUsuarios", "DtsPGnUsuar");
    QryUsuarios->setCommandText(QStringLiteral("select cod_usua,nom_usua from gn_usuar"));
    // QryTemporal, QryValidar and QryBiEmple share one provider name, and what each one asks is
    // decided by its own command text.
    QryValidar = CrearConsulta("QryValidar", "DtsPTemporal");
    // The join gives one row for each matching contract, so an employee with two contracts comes
    // back twice and one with none does not come back at all.
    QryValidar->setCommandText(QStringLiteral(
        " select   a.cod_empr,a.cod_empl,a.nom_empl,a.ape_empl,ind_acti  from      bi_emple a , nm_contr b  where   "
        "a.cod_empr =  b.cod_empr  and       a.cod_empl =  b.cod_empl  and       a.cod_empl = :P_COD_EMPL "));
    QryValidar->params().paramByName(QStringLiteral("P_COD_EMPL")).setDataType(FieldType::Float);
    QryBiEmple = CrearConsulta("QryBiEmple", "DtsPTemporal");
    // Runs after the last dataset has been created and configured; one created below this loop
    // would miss its loaded call.
    for (SClientDataSet* consulta : findChildren<SClientDataSet*>(QString(), Qt::FindDirectChildrenOnly))
        consulta->loaded();

    DtsGnNotas = CrearFuente("DtsGnNotas", QryGnNotas);
    DtsGnConot = CrearFuente("DtsGnConot", QryGnConot);
    DtsGnNfile = CrearFuente("DtsGnNfile", QryGnNfile);
    DtsUsuarios = CrearFuente("DtsUsuarios", QryUsuarios);
}

SDataSource* TFrmNotas::CrearFuente(const char* Nombre, SClientDataSet* Consulta)
{
    auto* fuente = new SDataSource(this);
    fuente->setObjectName(QString::fromLatin1(Nombre));
    fuente->setDataSet(Consulta);
    return fuente;
}

void TFrmNotas::CrearCamposNotas()
{
    crearCampos(*QryGnNotas, std::begin(CamposNotas), std::end(CamposNotas), {"FOR_NOTA", "RMT_NOTA"});
}

void TFrmNotas::CrearCamposArchivos()
{
    // The file path is part of the key because one note can carry several files, which share its
    // form and number.
    crearCampos(*QryGnNfile, std::begin(CamposArchivos), std::end(CamposArchivos), {"FOR_NOTA", "RMT_NOTA", "RUT_FILE"});
}

void TFrmNotas::CrearCamposCorreo()
{
    // The employee is part of the key because a note can have several mail recipients.
    crearCampos(*QryGnConot, std::begin(CamposCorreo), std::end(CamposCorreo), {"FOR_NOTA", "RMT_NOTA", "COD_EMPL"});
    // Added apart from the table, whose entries describe stored columns: this one is calculated
    // and GN_CONOT does not supply it.
    QryGnConot->addField(QStringLiteral("DtfNmbEmpleado"), FieldType::String, 50, FieldKind::Calculated)
        .setDisplayLabel(QStringLiteral("Nombre Empleado"));
}

void TFrmNotas::PrepararControles()
{
    // PGenerarNotaUnica replaces this set later and applies it again, since by then the
    // constructor has already run.
    DBNvgNotas->setVisibleButtons(FBotonesNotas);
    DBNvgNotas->setConfirmDelete(false);
    VNavegador2->setVisibleButtons(nbInsert | nbDelete | nbEdit | nbPost | nbCancel);
    for (SpeedButton* boton : {SpdBttnGrilla, SpeedButton1})
        boton->setNumGlyphs(2);
    SpdBttnGrilla->setGlyph(Glyphs::bitmap(QStringLiteral("GRILLA")));
    SpeedButton1->setGlyph(Glyphs::bitmap(QStringLiteral("IMPRIMIR")));
    VxFchCumplir->setGlyph(Glyphs::bitmap(QStringLiteral("Fecha")));
    VxFchCumplir->setNumGlyphs(2);
    DBRdGrpTipo->setItems({QStringLiteral("Genérica"), QStringLiteral("Usuario")});
    // Items and values are paired by position: "Genérica" stores "G", the letter that the queries
    // compare with TIP_ALER to show a note to other users.
    DBRdGrpTipo->setValues({QStringLiteral("G"), QStringLiteral("U")});
    for (DBCheckBox* casilla : {DBChckBxAlerta, DBChckBxCorreo, DBChckBxCumplida, DBChckBxMOS_NOTA}) {
        casilla->setValueChecked(QStringLiteral("S"));
        casilla->setValueUnchecked(QStringLiteral("N"));
    }
    // Three lists run in parallel here: the icon, the text and the stored code. Position 0 is the
    // red icon, "Alta" and code "0"; position 2 is the green one, "Baja" and "2". Reordering one
    // alone would show a priority under the wrong name or colour.
    ImgLstPrio = {iconoPrioridad(QColor(200, 40, 40)), iconoPrioridad(QColor(230, 170, 30)),
                  iconoPrioridad(QColor(60, 150, 70))};
    QStringList textos;
    for (const char* prioridad : Prioridades)
        textos << QString::fromLatin1(prioridad);
    DBCCBPrio->setItems(textos);
    DBCCBPrio->setCodigos(StringList(QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
    for (int i = 0; i < ImgLstPrio.size(); ++i)
        DBCCBPrio->setItemIcon(i, ImgLstPrio.at(i));
    DBLookupComboBox1->setKeyField(QStringLiteral("cod_usua"));
    // The list shows the name before the code, while the key field, the code, is what the note
    // stores in USU_ALTE.
    DBLookupComboBox1->setListField(QStringLiteral("nom_usua;cod_usua"));
    DBLookupComboBox1->setDropDownWidth(350);
    // Starts from the grid's current palette and changes just the background, so the other colours
    // stay as they were.
    DBGrid1->setPalette([this] {
        QPalette colores = DBGrid1->palette();
        colores.setColor(QPalette::Base, Color::toQColor(clInfoBk, colores));
        return colores;
    }());
    // The button in this column leads to DBGrid2EditButtonClick, which EnlazarControles connects.
    DBGrid2->setEllipsisField(QStringLiteral("RUT_FILE"), true);
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The tabs are drawn in the suite's pale blue, their captions a little in from the corner.
    PageControl1->setStyleSheet(QStringLiteral("QTabBar::tab { background: rgb(203, 219, 234); padding: 4px 6px; }"));
    // The panels are 80, 170 and 90 wide, but the company's panel gives way to the date and time,
    // which a longer date format or a wider font would cut otherwise.
    for (const auto& [minimo, parte] : {std::pair{80, 0}, {110, 0}, {90, 1}}) {
        auto* panel = new QLabel(SttsBrNotas);
        panel->setAlignment(Qt::AlignCenter);
        panel->setMinimumWidth(minimo);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        SttsBrNotas->addWidget(panel, parte);
        FPaneles << panel;
    }
    // The other two panels wait for GuardarParametros, which writes the user in the first and the
    // time in the third.
    Panel(1)->setText(QStringLiteral("Corvane S.A."));
}

void TFrmNotas::EnlazarControles()
{
    DBNvgNotas->setDataSource(DtsGnNotas);
    VNavegador2->setDataSource(DtsGnNfile);
    // The grid and the single-note controls share this source, so moving through the grid changes
    // the note that the tabs show, and an edit in either is an edit of the same record.
    DBGrid1->setDataSource(DtsGnNotas);
    for (const char* columna : {"TEM_NOTA", "ALE_NOTA", "FEC_ALER", "CUM_ALER", "PRI_ALER", "COR_ALER", "FEC_NOTA",
                                "DES_NOT1", "DES_NOT2", "DES_NOT3", "DES_NOT4", "DES_NOT5"})
        DBGrid1->addColumn(QString::fromLatin1(columna));
    DBGrid2->setDataSource(DtsGnNfile);
    DBGrid2->addColumn(QStringLiteral("DES_FILE"));
    DBGrid2->addColumn(QStringLiteral("RUT_FILE"));
    DBGrid2->setFieldWidth(QStringLiteral("DES_FILE"), 262);
    DBGrid2->setFieldWidth(QStringLiteral("RUT_FILE"), 331);
    // Binding a control to a column of the notes takes one more pair here, provided the column is
    // in CamposNotas.
    const std::pair<FieldControl*, const char*> controles[] = {
        {DBETEM_NOTA, "TEM_NOTA"}, {DBRdGrpTipo, "TIP_ALER"}, {DBEdit1, "DES_NOT1"},         {DBEdit2, "DES_NOT2"},
        {DBEdit3, "DES_NOT3"},     {DBEdit4, "DES_NOT4"},     {DBEdit5, "DES_NOT5"},         {DBLookupComboBox1, "USU_ALTE"},
        {DBChckBxAlerta, "ALE_NOTA"}, {DBChckBxCorreo, "COR_ALER"}, {DBChckBxCumplida, "CUM_ALER"},
        {DBChckBxMOS_NOTA, "MOS_NOTA"}, {DBEFEC_ALER, "FEC_ALER"}, {DBCCBPrio, "PRI_ALER"}, {DBMemo1, "LIT_NOTA"},
    };
    for (const auto& [control, campo] : controles) {
        control->setDataSource(DtsGnNotas);
        control->setDataField(QString::fromLatin1(campo));
    }
    // The combo works with two sources: the notes, where the chosen code is written, and the
    // users, from which the list is filled.
    DBLookupComboBox1->setListSource(DtsUsuarios);
    VxFchCumplir->setDataSource(DtsGnNotas);
    // The calendar button and the edit box DBEFEC_ALER write the same field, so the date picked
    // appears in the box through the dataset.
    VxFchCumplir->setDatField(QStringLiteral("FEC_ALER"));
    SpdBttnGrilla->setOnClick([this](QObject*) { SpdBttnGrillaClick(); });
    SpeedButton1->setOnClick([this](QObject*) { SpeedButton1Click(); });
    connectGuarded(DBChckBxAlerta, &QCheckBox::clicked, this, [this] { DBChckBxAlertaClick(); });
    connectGuarded(BitBtnAbrir, &QPushButton::clicked, this, [this] { AbrirArchivo(); });
    connectGuarded(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { AbrirArchivo(); });
    DBGrid2->setOnEditButtonClick([this](DBGrid&) { DBGrid2EditButtonClick(); });
}

QLabel* TFrmNotas::Panel(int Indice) const
{
    // The index goes from 0 to 2, in the order in which PrepararControles adds the panels; no
    // other value is valid.
    return FPaneles.at(Indice);
}

// Within the class this name hides the struct Campo of the field tables, which is why the tables
// are handled by the free function crearCampos.
Field& TFrmNotas::Campo(const DataSet& Consulta, const char* Nombre) const
{
    return Consulta.fieldByName(QString::fromLatin1(Nombre));
}

void TFrmNotas::FormCreate()
{
    PageControl1->setCurrentIndex(0);
}

void TFrmNotas::FormShow()
{
    // Every showing starts on the tabs with the grid hidden, whichever of the two was left visible
    // before.
    DBGrid1->setVisible(false);
    PageControl1->setVisible(true);
    // Closing first makes the open read the users again, so a second showing does not keep the
    // earlier list.
    QryUsuarios->close();
    QryUsuarios->open();
    // Cleared on each show, so the answer of PVerNota speaks of the current showing and not of an
    // earlier one.
    gBoModificado = false;
}

void TFrmNotas::FormClose(CloseAction&)
{
    QryGnNotas->close();
}

void TFrmNotas::SpdBttnGrillaClick()
{
    DBGrid1->setVisible(!DBGrid1->isVisible());
    // Reads the grid's state after the line above has changed it, so exactly one of the two views
    // remains visible.
    PageControl1->setVisible(!DBGrid1->isVisible());
}

void TFrmNotas::AsignarServidor(SDCOMConnection* Servidor)
{
    FServidor = Servidor;
    // A null server is accepted and detaches the datasets. Because it reaches all of them at once,
    // the entry methods call it first, before the first open.
    for (SClientDataSet* consulta : findChildren<SClientDataSet*>(QString(), Qt::FindDirectChildrenOnly))
        consulta->setRemoteServer(Servidor ? &Servidor->appServer() : nullptr);
}

DateTime TFrmNotas::BuscarFechaServidor()
{
    std::vector<Variant> ninguno;
    // QryBiEmple serves just as the way to the connection and is not opened. AsignarServidor must
    // have run with a server, and the date returned is the server's, not the workstation's.
    return QryBiEmple->server().invoke(QStringLiteral("BuscarFechaServidor"), ninguno).toDateTime();
}

void TFrmNotas::GuardarParametros(const QString& Usuario, const QString& NombreForma, const QString& NombreCampo,
                                  const QString& TemaCampo, const QString& TituloForma)
{
    Panel(0)->setText(Usuario);
    // This is the workstation's clock at the moment of the call; the text is written once here and
    // does not advance by itself.
    Panel(2)->setText(dateTimeToStr(DateTime::now()));
    // The five values outlive the call because ImprimirNotas reads four of them later, when the
    // user asks for the print.
    FUsuario = Usuario;
    FNombreForma = NombreForma;
    FNombreCampo = NombreCampo;
    FTemaCampo = TemaCampo;
    FTituloForma = TituloForma;
}

// The statement may be the dataset's own, which emptying the command text would take with it.
void TFrmNotas::Consultar(SClientDataSet& Consulta, QString Sentencia, const Parametros& Valores)
{
    Consulta.close();
    // Passing through an empty text makes the next assignment a real change even when the same
    // statement runs twice in a row.
    Consulta.setCommandText(QString());
    Consulta.setCommandText(Sentencia);
    // The values go in after the text, which brings the parameters, and before the open, which
    // uses them. Each name must occur in the statement, so callers build both from the same
    // condition.
    for (const auto& [nombre, valor] : Valores)
        Consulta.params().paramByName(nombre).setValue(valor);
    Consulta.open();
}

void TFrmNotas::MostrarModal(const QString& Titulo)
{
    setWindowTitle(Titulo);
    // The guard closes the notes on every way out, an exception from the dialog included. The
    // caller has to open QryGnNotas beforehand, as nothing is queried here.
    const ScopeExit cerrar([this] { QryGnNotas->close(); });
    showModal();
}

void TFrmNotas::PGenerarNotas(QObject*, SDCOMConnection* pDCServidor, const QString& pCodigoUsuario,
                              const QString& pNombreForma, const QString& pTituloForma, const QString& pNombreCampo,
                              const QString& pTituloCampo, const QString& pTemaCampo)
{
    AsignarServidor(pDCServidor);
    GuardarParametros(pCodigoUsuario, pNombreForma, pNombreCampo, pTemaCampo, pTituloForma);
    // One flag chooses the statement, the parameters and the title, and the three must agree: the
    // two values added below have no place in SinCampo, and ConCampo would lack them without this
    // branch.
    const bool conCampo = !pNombreCampo.isEmpty();
    Parametros valores{{QStringLiteral("PST_TIP_ALER"), QStringLiteral("G")},
                       {QStringLiteral("PST_FOR_NOTA"), comparable(pNombreForma)},
                       {QStringLiteral("PST_USU_NOTA"), comparable(pCodigoUsuario)}};
    if (conCampo) {
        valores.push_back({QStringLiteral("PST_CAM_NOTA"), comparable(pNombreCampo)});
        valores.push_back({QStringLiteral("PST_CON_CAMP"), comparable(pTemaCampo)});
    }
    Consultar(*QryGnNotas, conLineas(NotasDeForma, conCampo ? ConCampo : SinCampo), valores);
    // With a field the caption joins three parts, for example "Empleados-Cédula-123"; without one
    // it is the form's title alone.
    MostrarModal(conCampo ? pTituloForma + u'-' + pTituloCampo + u'-' + pTemaCampo : pTituloForma);
}

void TFrmNotas::PGenerarNotaUnica(QObject*, SDCOMConnection* pDCServidor, const QString& pCodigoUsuario,
                                  const QString& pNombreForma, const QString& pTituloForma,
                                  const QString& pNombreCampo, const QString& pTituloCampo,
                                  const QString& pTemaCampo, int pRmtNota)
{
    AsignarServidor(pDCServidor);
    GuardarParametros(pCodigoUsuario, pNombreForma, pNombreCampo, pTemaCampo, pTituloForma);
    // Leaves out the insert button, since this entry opens one existing note. The member keeps the
    // reduced set for the rest of the form's life.
    FBotonesNotas = nbDelete | nbEdit | nbPost | nbCancel;
    DBNvgNotas->setVisibleButtons(FBotonesNotas);
    Consultar(*QryGnNotas, NotaUnica,
              {{QStringLiteral("P_FOR_NOTA"), comparable(pNombreForma)},
               {QStringLiteral("P_USU_NOTA"), comparable(pCodigoUsuario)},
               {QStringLiteral("P_RMT_NOTA"), pRmtNota}});
    MostrarModal(!pNombreCampo.isEmpty() ? pNombreForma + u'-' + pTituloCampo + u'-' + pTemaCampo : pNombreForma);
}

bool TFrmNotas::PExistenNotas(QObject*, SDCOMConnection* pDCServidor, const QString& pCodigoUsuario,
                              const QString& pNombreForma, const QString& pNombreCampo, const QString& pTemaCampo,
                              const QString& pAliasName)
{
    AsignarServidor(pDCServidor);
    // Kept for ImprimirNotas, which passes it to the printer library. The entry methods that show
    // the form take no alias, so printing uses the one given here.
    FAliasName = pAliasName;
    // A field name made of blanks counts as no field, and the notes tied to none are counted.
    const bool conCampo = !Text::trim(pNombreCampo).isEmpty();
    Parametros valores{{QStringLiteral("P_FOR_NOTA"), comparable(pNombreForma)},
                       {QStringLiteral("P_USU_NOTA"), comparable(pCodigoUsuario)}};
    if (conCampo) {
        valores.push_back({QStringLiteral("P_CAM_NOTA"), comparable(pNombreCampo)});
        valores.push_back({QStringLiteral("P_CON_CAMP"), comparable(pTemaCampo)});
    }
    Consultar(*QryExiste, conLineas(ConteoNotas, conCampo ? ConteoConCampo : ConteoSinCampo), valores);
    // A COUNT without grouping returns one row even when nothing matches, so the value is read
    // without testing for an empty result; it has to be read before the close below.
    const bool existen = Campo(*QryExiste, "EXISTE").asInteger() > 0;
    QryExiste->close();
    QryGnNotas->close();
    return existen;
}

// Another user's private note opens empty: the form asks only for the notes the user may read, and
// the server answers no others.
QString TFrmNotas::PVerNota(QObject*, SDCOMConnection* pDCServidor, const QString& pCodUsua, const QString& pStForNota,
                            int pInRmtNota)
{
    AsignarServidor(pDCServidor);
    // The note is found by its number, so no field or value is stored. The form's title stays as
    // an earlier call left it.
    GuardarParametros(pCodUsua, pStForNota, QString(), QString(), FTituloForma);
    // P_COD_USUA stands twice in the statement, for the author and for the alternate user, and is
    // given once.
    Consultar(*QryGnNotas, NotaPorNumero,
              {{QStringLiteral("FOR_NOTA"), comparable(pStForNota)},
               {QStringLiteral("RMT_NOTA"), pInRmtNota},
               {QStringLiteral("P_COD_USUA"), comparable(pCodUsua)}});
    MostrarModal(QStringLiteral("Nota"));
    // The flag is read after the dialog has closed; FormShow cleared it at the start, so "S" means
    // that it was set during this showing.
    return gBoModificado ? QStringLiteral("S") : QStringLiteral("N");
}

void TFrmNotas::SpeedButton1Click()
{
    ImprimirNotas(TVSiblingLibraries::Suite());
}

// A printer library that is missing, or lacks its export, prints nothing and says nothing.
void TFrmNotas::ImprimirNotas(const TVSiblingLibraries& Bibliotecas)
{
    // Declared outside the try block so that the library is still held when the function resolved
    // from it is called; inside, it would be released at the end of the block.
    Library libreria;
    try {
        libreria = Bibliotecas.CargarParaUnaLlamada(QString::fromLatin1(VQu::PImprimirNota.Libreria));
    } catch (const Exception&) {
        return;
    }
    const auto imprimir = TVSiblingLibraries::Resolver(libreria, VQu::PImprimirNota);
    // The library was found but does not export the function.
    if (!imprimir)
        return;
    const Application* aplicacion = Application::of(this);
    // The text still has its parameter names in place and not their values. It is held in a local
    // so that it lasts through the call.
    const QString comando = QryGnNotas->commandText();
    // Without an application object the handle passed is 0.
    imprimir(aplicacion ? aplicacion->handle() : 0, FServidor.data(), VQu::TextoAncho(FUsuario),
             VQu::TextoAncho(FNombreForma), VQu::TextoAncho(FNombreCampo), VQu::TextoAncho(FTemaCampo),
             VQu::TextoAncho(FAliasName), VQu::TextoAncho(comando));
}
