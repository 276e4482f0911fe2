#pragma once

#include "master/TfrmFormaMaestro.h"
#include "module/IFrmZelvant.h"
#include "ui_TFrmZelvant.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;
class TVInfoAyuda;

// The designations screen: the master form bound to the designations register of the data module,
// with the designation's detail in the master's scroll box (the record's fields on two tabs, the
// value lists, the tree button, the act fields of the states, the observations, the documents and
// the salary update). It is the data module's form while it exists.
class TFrmZelvant : public TfrmFormaMaestro, public Ui::TFrmZelvant, public IFrmZelvant {
    Q_OBJECT

public:
    explicit TFrmZelvant(QWidget* parent = nullptr);
    ~TFrmZelvant() override;

    static const QString Titulo;

    // The information-link component of the field labels.
    TVInfoAyuda* VInfoAyuda1;

    void FormCreate(QObject* Sender) override;
    void cmbEmpresaChange(QObject* Sender) override;
    void dtsFrmStateChange(QObject* Sender);
    void DBRGEST_DESIChange(QObject* Sender);
    void VPFieldEmpleClick(QObject* Sender);
    void VPFieldEMP_AUTOClick(QObject* Sender);
    void VPFieldGnInfscClick(QObject* Sender);
    void VPFieldNmJedesClick(QObject* Sender);
    void VPFNum_roleClick(QObject* Sender);
    void VpfMovDejaClick(QObject* Sender);
    void VNivel1Click(QObject* Sender);
    void SpdBtnSpdBttnDocumentosClick(QObject* Sender);
    void BitBtnAceptaClick(QObject* Sender);
    // The report by its sender: page setup, preview or print.
    void BtnReporteClick(QObject* Sender);

    // The level filter of the designation lookup, from the company's setting "V0000017".
    bool FiltroNivel() const { return gBoFiltroNivel; }

    // What the data module reads from and sets on the form.
    void HabilitarGrupoActo(GrupoActo grupo, bool habilitado, TColor color) override;
    void HabilitarItemEstado(int item, bool habilitado) override;
    QString TextoMemo(Memo memo) const override;
    void LimpiarMemo(Memo memo) override;
    void AgregarLineaMemo(Memo memo, const QString& linea) override;
    // FCodUsuario: the signed-on user, who stamps the rows the data module writes.
    QString CodUsuario() const override { return FCodUsuario; }
    void CargarPanelFlujo(const Variant& casCont) override;
    // SpdBttnDocumentos without attachments, SpdBtnDocumentos with them.
    void MostrarDocumentos(bool ConArchivos) override;

private:
    void AsignarDatasetMaestro();
    void PrepararGrilla();
    void PrepararControles();
    void PrepararLupas();
    void EnlazarEventos();
    void EnlazarReporte();
    // The ten sibling programs of the information links, in the order of their labels.
    Variant BuscarRutasProgramas();
    void CrearVinculosInformacion();
    // The lookups and the tree button act only on a record being edited or inserted.
    bool Editando() const;
    // The button's statement becomes these lines and its lookup runs; true when a row was accepted.
    bool EjecutarLupa(TVPField& Boton, const QStringList& Lineas);
    // The chosen company as the literal the lookups' statements take.
    QString Empresa() const;
    QPlainTextEdit* ControlMemo(Memo memo) const;
    QList<QWidget*> ControlesGrupo(GrupoActo grupo) const;

    QString FCodUsuario;
    bool gBoFiltroNivel = false;
};

// The module's designations form, created by the load export and freed by the unload export.
extern QPointer<TFrmZelvant> FrmZelvant;
