#pragma once

#include "lookup/TArCampos.h"
#include "platform/ui/Form.h"

#include <QList>
#include <QString>
#include <array>
#include <memory>

class QbeCellDelegate;
class QCheckBox;
class QListWidgetItem;
class TConsultasGuardadas;
class QMenu;
class QTableWidget;

namespace Ui {
class TVQBE;
}

// The 28 contract and biodata filter texts the button and the dialog exchange: the 20 contract
// filters (Cargo ... Fecha de Contrato), then the 8 biodata filters (Nombres ... Estado Civil).
using TFiltrosQBE = std::array<QString, 28>;

// The query-by-example dialog: one row per offered field, where the user writes a criterion, an
// ordering list and, when the button allows it, the contract, biodata and status filters. On
// acceptance it hands the button the text of the condition and ordering to append to its
// statement. The button creates one for every use and frees it afterwards.
class TVQBE : public Form {
    Q_OBJECT

public:
    static constexpr int kFiltrosContr = 20;
    static constexpr int kFiltrosEmple = 8;

    explicit TVQBE(QWidget* owner);
    ~TVQBE() override;

    // True when the user accepted: the built condition is then appended to condicion and the
    // flags, texts, letters and each row's criterion hold what the user left in the dialog. On
    // cancel the in-out values stay as they came.
    bool FboGn_LlamarQBE(bool boBiEmple, bool boNmContr, bool permiteFiltro, const QString& stTabla,
                         bool& boFiltroAdicionalContr, bool& boFiltroAdicionalEmple, TFiltrosQBE& filtros,
                         QString& stValorIndicador, QList<TArCampos>& arCampos, qint16 siCantCampos, qint16 w,
                         QString& condicion, bool restingir, bool pregTodo, const QString& formatoFecha);

    // The date format of the dialog's dates: the button's, or the one chosen in the popup.
    const QString& FormatoFechaQBE() const { return FStFormatoFecha; }

    // The condition and ordering of the grid as it stands; raises Exception for a refused criterion.
    QString AsignarSQL(qint16 w) const;

    // The history of saved queries of the owner's class (TConsultasGuardadas): the list, a query's
    // criteria and ordering written from the dialog and loaded back into it, a file deleted.
    void SetupConsultas();
    void GuardarExpresion(const QString& nombre);
    void GuardarOrdenamiento(const QString& nombre);
    void VisualizaConsulta(const QString& nombre);
    bool BorraConsulta(const QString& nombre);
    qint16 Consultas() const { return FConsultas; }

private:
    bool LlenarGrillaCampos(QList<TArCampos>& arCampos, qint16 siCantCampos, qint16 w);
    void llenarFilas(const QList<TArCampos>& arCampos, int count);
    void prepararFiltros();
    void leerFiltros();
    bool ofreceEmpleado() const;
    void prepararGrillas();
    void crearPopup();
    void conectar();

    void FormShow();
    void FormCloseQuery(bool& canClose);
    bool consultaPermitida();
    void SpdBttnAceptarClick();
    void SpdBttnLimpiarClick();
    void VxCmbCodigo1Change(int index);
    void PppMnExpresionesClick(int index);
    void FormatoFechaClick(const QString& caption);
    void StringGrid1DblClick(int row, int column);
    void VxFchQBEClick();
    void Edit1Change(const QString& text);
    void mostrarHint(QTableWidget* grid, int row, int column);
    void SpdBtnCriterioClick();
    void RdGrpOrdenClick();
    void moverOrden(int step);
    void SpdBttnBorradoClick();
    void CBAdicClick(QTableWidget* grid, bool checked);
    void SpdBttnNuevaClick();
    void SpdBttnAnteriorClick(QObject* Sender);
    void SpdBttnBorraConsultaClick();
    void LstVwConsultaClick();
    void LstVwConsultaEdited(QListWidgetItem* item);
    TConsultasGuardadas consultasGuardadas() const;
    void agregarConsulta(const QString& nombre);
    void marcarCargada(QListWidgetItem* cargada);

    QTableWidget* grillaConFoco() const;
    QList<QCheckBox*> casillasIndicador() const;
    QbeCellDelegate* editorDe(QTableWidget* grid) const;
    void confirmarEdicion() const;
    QString criterio(int row) const;
    void setCriterio(int row, const QString& text);
    QString direccion() const;
    void vaciarColumna(QTableWidget* grid) const;

    std::unique_ptr<Ui::TVQBE> ui;
    QMenu* PppMnExpresiones = nullptr;

    QString FStFormatoFecha;
    QString FStFormatoSesion;
    QString FNameOwner;
    // The saved queries listed at the opening, plus each new one, less each one deleted.
    qint16 FConsultas = 0;
    bool FBoNmContr = false;
    bool FBoBiEmple = false;
    bool gBoPermiteFiltros = false;
    bool gBoFiltroAdicionalContr = false;
    bool gBoFiltroAdicionalEmple = false;
    QString gStValorIndicador;
    QString gStTabla;
    TFiltrosQBE gStFiltros;
    // Whether an empty grid is refused, and whether an unfiltered query is confirmed first.
    bool restringir_ = false;
    bool preguntarTodo_ = true;
    qint16 w_ = 0;
    QString condicion_;
};
