/*
 * Fills a tree model from queries run through the application server and turns the accepted node
 * into identifiers, codes and a title. Showing the form lists the trees; choosing one sets FArbol,
 * which both loaders use as a parameter, and loads its top nodes. From there a double click adds
 * the children of one node, while the search box loads the whole tree once, so that Buscar can
 * reach nodes nobody has opened. Searching and accepting both work from the view's current index,
 * and FArbolCargado tells whether the whole of the chosen tree is already in FNodos.
 */
#include "lookup/TFrmGnArbol.h"

#include "ui_TFrmGnArbol.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDataSource.h"
#include "framework/data/TDtmGnArbol.h"
#include "lookup/TArbolNodos.h"
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "platform/db/Field.h"
#include "platform/db/ScopeExit.h"
#include "platform/remote/Connection.h"
#include "platform/ui/Application.h"
#include "platform/ui/Component.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/MessageBoxFlags.h"

#include <QKeyEvent>

namespace {

// Bounds both the levels CargarArbol asks for and the positions BitBtnAceptarClick fills. Position
// 0 is kept for the chosen node, so the result arrays need one place more than this.
constexpr int NivelesArbol = 7;
constexpr int ImagenesNivel = 9;
// Compared with the text of CmbCampo: this entry searches by identifier, and any other text
// searches by name. It has to stay equal to the entry in the form's design.
const QString Nivel = QStringLiteral("Nivel");

// The columns of a node row, found once for all the rows of an opening.
class CamposNodo {
public:
    // The members are references into the dataset, so the object must not outlive it. Both loaders
    // build it after open(), when the columns can be looked up.
    explicit CamposNodo(const DataSet& consulta)
        : aniv_(consulta.fieldByName(QStringLiteral("RMT_ANIV"))), ante_(consulta.fieldByName(QStringLiteral("RMT_ANTE"))),
          codigo_(consulta.fieldByName(QStringLiteral("COD_NIVE"))), nivel_(consulta.fieldByName(QStringLiteral("NUM_NIVE"))),
          nombre_(consulta.fieldByName(QStringLiteral("NOM_NIVE")))
    {
    }

    // Reads whichever row is current. The values stand in the order TNodoArbol takes them, and as
    // the first three are all integers, swapping two of them would still compile.
    TNodoArbol leer() const
    {
        return {aniv_.asInteger(), ante_.asInteger(), codigo_.asInteger(), qint16(nivel_.asInteger()), nombre_.asString()};
    }

private:
    const Field& aniv_;
    const Field& ante_;
    const Field& codigo_;
    const Field& nivel_;
    const Field& nombre_;
};

// The level images from the one strip, olive being the see-through colour.
QList<QIcon> imagenesNivel()
{
    QPixmap tira = Glyphs::bitmap(QStringLiteral("Hojas"));
    tira.setMask(tira.createMaskFromColor(QColor(128, 128, 0)));
    QList<QIcon> imagenes;
    for (const QPixmap& hoja : Glyphs::cells(tira, ImagenesNivel))
        imagenes.append(QIcon(hoja));
    return imagenes;
}

// The parameter P_COD_ARBO exists only in the fixed form of the statement, which is why FormShow
// looks for it with findParam.
QString sentenciaArbol(bool fijo)
{
    return QStringLiteral(" SELECT * FROM GN_ARBOL            WHERE (COD_EMPR = :P_COD_EMPR)     AND (IDE_ARBO = :P_IDE_ARBO)") +
           (fijo ? QStringLiteral("     AND (COD_ARBO = :P_COD_ARBO)") : QString()) +
           QStringLiteral("     AND (CAP_FIJA = 'S')");
}

} // namespace

TFrmGnArbol::TFrmGnArbol(QWidget* Owner, Connection* pServidor, qint16 pCodEmpr, const QString& pIdeArbo)
    : TFrmGnArbol(Owner, pServidor, pCodEmpr, pIdeArbo, std::nullopt)
{
}

// The explicit optional picks the private constructor. A plain qint16 would match this constructor
// again and make it delegate to itself.
TFrmGnArbol::TFrmGnArbol(QWidget* Owner, Connection* pServidor, qint16 pCodEmpr, const QString& pIdeArbo,
                         qint16 pCodArbo)
    : TFrmGnArbol(Owner, pServidor, pCodEmpr, pIdeArbo, std::optional<qint16>(pCodArbo))
{
}

// CrearConsulta can run in the initialiser list because it uses this only as the parent of the new
// dataset, and the Form base is already built by then. No query is opened here; the parameters are
// set just before each opening.
TFrmGnArbol::TFrmGnArbol(QWidget* Owner, Connection* pServidor, qint16 pCodEmpr, const QString& pIdeArbo,
                         std::optional<qint16> pCodArbo)
    : Form(Owner), QryGnArbol(CrearConsulta("QryGnArbol", pServidor)), DtsGnArbol(new SDataSource(this)),
      QryNodos(CrearConsulta("QryNodos", pServidor)), QryGnAnive(CrearConsulta("QryGnAnive", pServidor)),
      ui(std::make_unique<Ui::TFrmGnArbol>()), FNodos(new TArbolNodos(this)), FEmpresa(pCodEmpr), FIdeArbol(pIdeArbo),
      FArbolFijo(pCodArbo)
{
    // A widget with a parent would otherwise be shown embedded in it instead of as a window of its
    // own.
    setWindowFlag(Qt::Dialog);
    ui->setupUi(this);
    Component::setClassName(this, QStringLiteral("TFrmGnArbol"));
    Component::setOwner(this, Owner);
    setFixedSize(364, 479);

    FNodos->setImagenes(imagenesNivel());
    ui->vstGnArbol->setModel(FNodos);
    DtsGnArbol->setObjectName(QStringLiteral("DtsGnArbol"));
    DtsGnArbol->setDataSet(QryGnArbol);
    QryGnArbol->setCommandText(sentenciaArbol(FArbolFijo.has_value()));
    // QryNodos and QryGnAnive differ in their last condition, the parent node in one and the level
    // number in the other. The parameter names given here are the ones CargarHijos and CargarArbol
    // look up.
    QryNodos->setCommandText(TDtmGnArbol::SentenciaNodos({{"COD_EMPR", "P_COD_EMPR"}, {"COD_ARBO", "P_COD_ARBO"},
                                                          {"IDE_ARBO", "P_IDE_ARBO"}, {"RMT_ANTE", "P_RMT_ANTE"}},
                                                         QStringLiteral("RMT_ANTE, RMT_ANIV")));
    QryGnAnive->setCommandText(TDtmGnArbol::SentenciaNodos({{"COD_EMPR", "P_COD_EMPR"}, {"COD_ARBO", "P_COD_ARBO"},
                                                            {"IDE_ARBO", "P_IDE_ARBO"}, {"NUM_NIVE", "P_NUM_NIVE"}},
                                                           QStringLiteral("RMT_ANTE, NUM_NIVE, RMT_ANIV")));

    ui->DBCmbNomArbo->setEnabled(!FArbolFijo);
    ui->CmbCampo->setCurrentIndex(-1);
    // The signal activated comes only from a choice by the user, so filling the combo and setting
    // its index in FormShow load nothing by themselves. FormShow calls the handler itself for a
    // fixed tree.
    connectGuarded(ui->DBCmbNomArbo, &QComboBox::activated, this, [this] { DBCmbNomArboClick(); });
    connectGuarded(ui->vstGnArbol, &QAbstractItemView::doubleClicked, this, [this] { vstGnArbolDblClick(); });
    connectGuarded(ui->ChkBuscar, &QAbstractButton::clicked, this, [this] { ChkBuscarClick(); });
    connectGuarded(ui->EdtFiltro, &QLineEdit::textChanged, this, [this] { EdtFiltroChange(); });
    ui->EdtFiltro->installEventFilter(this);
    ui->SpdBtnBuscar->setOnClick([this](QObject*) { SpdBtnBuscarClick(); });
    connectGuarded(ui->BitBtnAceptar, &QAbstractButton::clicked, this, [this] { BitBtnAceptarClick(); });
    setOnShow([this](QObject*) { FormShow(); });
}

// Defined here because the unique_ptr needs the complete Ui::TFrmGnArbol to delete it, and the
// header only declares that type.
TFrmGnArbol::~TFrmGnArbol() = default;

SClientDataSet* TFrmGnArbol::CrearConsulta(const char* Nombre, Connection* pServidor)
{
    auto* consulta = new SClientDataSet(this);
    consulta->setObjectName(QString::fromLatin1(Nombre));
    consulta->setProviderName(QStringLiteral("DtsPTemporal"));
    // A null connection is accepted and leaves the dataset without a server. The dataset itself is
    // a child of the form and is freed with it.
    consulta->setRemoteServer(pServidor ? &pServidor->appServer() : nullptr);
    return consulta;
}

void TFrmGnArbol::FormShow()
{
    centerOnScreen();
    // Closing first makes each showing read the list again, with the company and kind of tree set
    // by then.
    QryGnArbol->close();
    QryGnArbol->params().paramByName(QStringLiteral("P_COD_EMPR")).setAsSmallInt(FEmpresa);
    QryGnArbol->params().paramByName(QStringLiteral("P_IDE_ARBO")).setAsString(FIdeArbol);
    if (Param* arbol = QryGnArbol->params().findParam(QStringLiteral("P_COD_ARBO")))
        arbol->setAsSmallInt(FArbolFijo.value_or(0));
    QryGnArbol->open();
    ui->DBCmbNomArbo->clear();
    // The entries must stay in row order, since DBCmbNomArboClick turns the index into a record
    // number. The tree code goes along as item data for findData.
    for (QryGnArbol->first(); !QryGnArbol->eof(); QryGnArbol->next())
        ui->DBCmbNomArbo->addItem(QryGnArbol->fieldByName(QStringLiteral("NOM_ARBO")).asString(),
                                  QryGnArbol->fieldByName(QStringLiteral("COD_ARBO")).asInteger());
    // QComboBox selects the first entry added to an empty list, so the choice is taken back until
    // the user makes one.
    ui->DBCmbNomArbo->setCurrentIndex(-1);
    if (FArbolFijo) {
        // The cast matches the int stored as item data. If the fixed tree is not among the rows,
        // findData gives -1 and the handler returns without loading.
        ui->DBCmbNomArbo->setCurrentIndex(ui->DBCmbNomArbo->findData(int(*FArbolFijo)));
        DBCmbNomArboClick();
    }
    FArbolCargado = false;
}

// The combo lists the rows of QryGnArbol in order: choosing one moves the dataset to it.
void TFrmGnArbol::DBCmbNomArboClick()
{
    const int elegido = ui->DBCmbNomArbo->currentIndex();
    if (elegido < 0)
        return;
    // Record numbers start at 1 and combo indexes at 0, so entry 0 is record 1.
    QryGnArbol->setRecNo(elegido + 1);
    FArbol = qint16(QryGnArbol->fieldByName(QStringLiteral("COD_ARBO")).asInteger());
    FNodos->limpiar();
    // FArbol has to be set by now, as it is one of the query's parameters. Parent 0 asks for the
    // top nodes, and SinNodo hangs them directly under the root.
    CargarHijos(TArbolNodos::SinNodo, 0);
    FArbolCargado = false;
    // setChecked does not emit clicked, so the handler is called by hand to disable the search
    // controls. With FArbolCargado false, the next tick loads the new tree in full.
    ui->ChkBuscar->setChecked(false);
    ChkBuscarClick();
}

void TFrmGnArbol::CargarHijos(int Nodo, qint32 Padre)
{
    QryNodos->close();
    QryNodos->params().paramByName(QStringLiteral("P_COD_EMPR")).setAsSmallInt(FEmpresa);
    QryNodos->params().paramByName(QStringLiteral("P_COD_ARBO")).setAsSmallInt(FArbol);
    QryNodos->params().paramByName(QStringLiteral("P_IDE_ARBO")).setAsString(FIdeArbol);
    QryNodos->params().paramByName(QStringLiteral("P_RMT_ANTE")).setAsInteger(Padre);
    QryNodos->open();
    const CamposNodo campos(*QryNodos);
    std::vector<TNodoArbol> hijos;
    for (QryNodos->first(); !QryNodos->eof(); QryNodos->next()) {
        TNodoArbol hijo = campos.leer();
        // The node keeps the parent that was asked for, whatever the row holds.
        hijo.RMT_ANTE = Padre;
        hijos.push_back(hijo);
    }
    FNodos->agregarHijos(Nodo, hijos);
}

// Each level is added the first time it is asked for.
void TFrmGnArbol::vstGnArbolDblClick()
{
    const int foco = FNodos->nodo(ui->vstGnArbol->currentIndex());
    // Children already present are not read again, which would add them twice. A node without any
    // stays at 0, so each double click on it runs the query once more.
    if (foco != TArbolNodos::SinNodo && FNodos->cantidadHijos(foco) == 0)
        CargarHijos(foco, FNodos->datos(foco).RMT_ANIV);
}

void TFrmGnArbol::ChkBuscarClick()
{
    if (ui->DBCmbNomArbo->currentIndex() < 0) {
        ui->DBCmbNomArbo->setFocus();
        throw Exception(QStringLiteral("Debe seleccionar un árbol..."));
    }
    const bool buscando = ui->ChkBuscar->isChecked();
    // The flag is set only after CargarArbol returns, so a load that fails is tried again at the
    // next tick.
    if (buscando && !FArbolCargado) {
        CargarArbol();
        FArbolCargado = true;
    }
    for (QWidget* control : QList<QWidget*>{ui->GrbBuscar, ui->CmbCampo, ui->EdtFiltro, ui->SpdBtnBuscar})
        control->setEnabled(buscando);
}

// The levels come in order, so every parent is in the tree before its children; a node whose
// parent is not there goes to the top.
void TFrmGnArbol::CargarArbol()
{
    Application* aplicacion = Application::of(this);
    FNodos->comenzarCarga();
    // Closes the load begun above even when one of the queries raises an exception.
    const ScopeExit terminar([this] { FNodos->terminarCarga(); });
    for (int nivel = 1; nivel <= NivelesArbol; ++nivel) {
        if (aplicacion)
            aplicacion->setCursor(crHourGlass);
        // Declared inside the loop, so the cursor is restored at the end of each level and also
        // when the query fails.
        const ScopeExit cursor([aplicacion] {
            if (aplicacion)
                aplicacion->setCursor(crDefault);
        });
        QryGnAnive->close();
        QryGnAnive->params().paramByName(QStringLiteral("P_COD_EMPR")).setAsSmallInt(FEmpresa);
        QryGnAnive->params().paramByName(QStringLiteral("P_COD_ARBO")).setAsSmallInt(FArbol);
        QryGnAnive->params().paramByName(QStringLiteral("P_IDE_ARBO")).setAsString(FIdeArbol);
        QryGnAnive->params().paramByName(QStringLiteral("P_NUM_NIVE")).setAsSmallInt(qint16(nivel));
        QryGnAnive->open();
        const CamposNodo campos(*QryGnAnive);
        for (QryGnAnive->first(); !QryGnAnive->eof(); QryGnAnive->next())
            FNodos->agregarEnlazado(campos.leer());
    }
}

// A new filter starts the search again from the top.
void TFrmGnArbol::EdtFiltroChange()
{
    // Clearing the selection model drops the current index as well as the highlight. Buscar looks
    // at that index first and at FUltimaParada second, so both have to go.
    ui->vstGnArbol->selectionModel()->clear();
    FUltimaParada = QPersistentModelIndex();
}

bool TFrmGnArbol::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->EdtFiltro && event->type() == QEvent::KeyPress)
        return EdtFiltroKeyPress(static_cast<const QKeyEvent&>(*event));
    return Form::eventFilter(watched, event);
}

// True when the key is used up here: Enter searches, and a level identifier takes only digits
// (and the control characters 7, 8, 9 and 13).
bool TFrmGnArbol::EdtFiltroKeyPress(const QKeyEvent& Tecla)
{
    if (Tecla.key() == Qt::Key_Return || Tecla.key() == Qt::Key_Enter) {
        // SpdBtnBuscarClick raises exceptions, and this call comes straight from the event filter
        // and not through connectGuarded, so it gets its own guard.
        EventGuard::run(this, [this] { SpdBtnBuscarClick(); });
        return true;
    }
    // Keys that carry no text, such as the arrows, are left to the edit.
    if (ui->CmbCampo->currentText() != Nivel || Tecla.text().isEmpty())
        return false;
    const QChar caracter = Tecla.text().front();
    const bool control = caracter == QChar(7) || caracter == QChar(8) || caracter == QChar(9) || caracter == QChar(13);
    // With Nivel chosen, "5" gives false and reaches the edit, while "a" gives true and is
    // dropped.
    return !(caracter.isDigit() || control);
}

void TFrmGnArbol::SpdBtnBuscarClick()
{
    if (ui->CmbCampo->currentIndex() < 0) {
        ui->CmbCampo->setFocus();
        throw Exception(QStringLiteral("Debe seleccionar un campo para realizar la búsqueda..."));
    }
    const QString filtro = Text::trim(ui->EdtFiltro->text());
    if (filtro.isEmpty()) {
        ui->EdtFiltro->setFocus();
        throw Exception(QStringLiteral("Debe ingresar un valor al filtro para realizar la búsqueda..."));
    }
    // An identifier must match whole: 12 finds node 12 and not 120. A name matches on any part
    // regardless of case, so "vent" finds "Ventas".
    if (ui->CmbCampo->currentText() == Nivel) {
        const qint32 identificador = strToInt(filtro);
        Buscar([identificador](const TNodoArbol& nodo) { return nodo.RMT_ANIV == identificador; });
        return;
    }
    const QString nombre = Text::upperCase(filtro);
    Buscar([nombre](const TNodoArbol& nodo) { return Text::upperCase(nodo.NOM_NIVE).contains(nombre); });
}

// From the node after the focused one, else after the last stop, else from the first node, in the
// order the tree shows them; past the last match the next search starts from the top.
void TFrmGnArbol::Buscar(const std::function<bool(const TNodoArbol&)>& Coincide)
{
    const int foco = FNodos->nodo(ui->vstGnArbol->currentIndex());
    const int parada = FNodos->nodo(FUltimaParada);
    int nodo = foco != TArbolNodos::SinNodo     ? FNodos->siguiente(foco)
               : parada != TArbolNodos::SinNodo ? FNodos->siguiente(parada)
                                                : FNodos->primero();
    // With matches at nodes A and C, the first search stops at A and the next starts after it and
    // stops at C. A third runs off the end, clears both starting points and shows the message, and
    // a fourth finds A again.
    for (; nodo != TArbolNodos::SinNodo; nodo = FNodos->siguiente(nodo)) {
        if (Coincide(FNodos->datos(nodo))) {
            Enfocar(nodo);
            return;
        }
    }
    ui->vstGnArbol->selectionModel()->clear();
    FUltimaParada = QPersistentModelIndex();
    Dialogs::messageBox(QStringLiteral("No se encontraron más coincidencias"), Application::currentTitle(),
                        MB_OK | MB_ICONINFORMATION);
}

void TFrmGnArbol::Enfocar(int Nodo)
{
    const QModelIndex indice = FNodos->indice(Nodo);
    // This moves the current index as well as the highlight, so the found node can be accepted at
    // once and the next search continues after it.
    ui->vstGnArbol->selectionModel()->setCurrentIndex(indice, QItemSelectionModel::ClearAndSelect);
    ui->vstGnArbol->scrollTo(indice);
    FUltimaParada = indice;
}

// The chain is read up from the node; a level outside 1 to 7 has no place in it.
void TFrmGnArbol::BitBtnAceptarClick()
{
    const int foco = FNodos->nodo(ui->vstGnArbol->currentIndex());
    if (foco == TArbolNodos::SinNodo)
        throw Exception(QStringLiteral("Debe seleccionar un nivel del árbol válido..."));
    const TNodoArbol& elegido = FNodos->datos(foco);
    FNivelArbol = elegido.RMT_ANIV;
    FCodNive = elegido.COD_NIVE;
    FNomNivel = elegido.NOM_NIVE;
    // Clears what an earlier acceptance left; a level missing from the chain stays 0.
    FNiveles.fill(0);
    FCodNiveles.fill(0);
    FNiveles[0] = elegido.RMT_ANIV;
    FCodNiveles[0] = elegido.COD_NIVE;
    QStringList nombres;
    // The walk starts at the chosen node itself, which so appears at position 0 and at its own
    // level. For node 40 on level 3, under 12 on level 2 and 5 on level 1, FNiveles becomes 40, 5,
    // 12, 40 and then zeros.
    for (int nodo = foco; nodo != TArbolNodos::SinNodo; nodo = FNodos->padre(nodo)) {
        const TNodoArbol& eslabon = FNodos->datos(nodo);
        if (eslabon.NUM_NIVE >= 1 && eslabon.NUM_NIVE <= NivelesArbol) {
            FNiveles[size_t(eslabon.NUM_NIVE)] = eslabon.RMT_ANIV;
            FCodNiveles[size_t(eslabon.NUM_NIVE)] = eslabon.COD_NIVE;
        }
        // Going upwards, each name is put in front, so the title reads from the top down. A node
        // whose level is out of range still adds its name.
        nombres.prepend(Text::trim(eslabon.NOM_NIVE));
    }
    FTitulo = nombres.join(QStringLiteral(" - "));
    // Set last, when all the results are in place. Without a chosen node the exception above
    // leaves the earlier results untouched.
    setModalResult(mrOk);
}
