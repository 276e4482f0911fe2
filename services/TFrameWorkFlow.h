#pragma once

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "framework/data/SDataSource.h"
#include "platform/core/Variant.h"
#include "services/TArchivoFlujo.h"
#include "ui_TFrameWorkFlow.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class DataSet;
class Field;
class ServiceSoap;

// The workflow panel of a master form opened from a task of the suite's workflow: the flow and
// current process of the record's task, its possible destinations, and "Aplicar", which gives the
// record a task (a new CAS_CONT from the server) or moves its task through the workflow service,
// with the service's validations before and after. The master form fills it for every record.
//
// A task the service refuses is an error, never reported as registered; when "Aplicar" had just
// written a new task key into the record, the record gets its former key back.
class TFrameWorkFlow : public QFrame, public Ui::TFrameWorkFlow {
    Q_OBJECT

public:
    explicit TFrameWorkFlow(QWidget* Owner);

    // What the master form hands over.
    void setDataSource(SDataSource* DataSource, bool EsDetalle);
    void setConnection(SDCOMConnection* Connection) { FConnection = Connection; }
    void setTemporal(SClientDataSet* Temporal) { FTemporal = Temporal; }
    void setCodiUsua(const QString& CodiUsua) { FCodiUsua = CodiUsua; }
    void setCodFluj(const Variant& CodFluj) { FCodFluj = CodFluj; }
    void setCodProc(const Variant& CodProc) { FCodProc = CodProc; }
    void setCasCont(const Variant& CasCont) { FCasCont = CasCont; }
    void setWFRegExis(bool WFRegExis) { FWFRegExis = WFRegExis; }
    void setWFCodEmpl(const Variant& WFCodEmpl) { FWFCodEmpl = WFCodEmpl; }
    void setWFObserva(const QString& WFObserva) { FWFObserva = WFObserva; }
    // The flow and the current process shown.
    void MostrarFlujo(const QString& CodFluj, const QString& NomFluj, const QString& CodProc, const QString& NomProc);

    const Variant& CasCont() const { return FCasCont; }
    // Process code "_" state code of each destination, at the combo's positions.
    const QStringList& WFProcEsta() const { return FWFProcEsta; }

    // One or more characters, all digits: a code of a process or a flow as the panel shows it.
    static bool EsNumero(const QString& Texto);

    // The destinations of the current task.
    void WFCargarProcesos(qint16 pCodFluj);
    QString WFObtenerUrlServicio();
    double WFObtenerCodEmpl();

    void WBtnAplicaClick(QObject* Sender);
    void WBtnVerObsClick(QObject* Sender);
    void WBtnAdjuntosClick(QObject* Sender);
    void WBtnVerDocuClick(QObject* Sender);

private:
    // The files attached to the task, in the order the server returns them.
    QList<TArchivoFlujo> WFLeerAdjuntos();
    // A validation parameter's value from its definition, and a field's SQL literal.
    QString WFValorParametro(const QString& Especificacion) const;
    static QString WFLiteralCampo(const Field& Campo);
    std::shared_ptr<ServiceSoap> Servicio();
    DataSet* Registro() const;
    Variant ValorRegistro(const QString& Campo) const;
    // The record's employee; 0 when it has none.
    double EmpleadoRegistro() const;
    int Empresa() const;
    // The selected destination's process and state codes; raises when there is none.
    void Destino(QString& Proceso, QString& Estado) const;
    void WFRegistrarSecuencial();
    void WFAsignarCasCont();
    void WFActualizarDependencias(const Variant& Anterior, const Variant& Nueva);
    void WFEjecutarTransicion();
    void WFNuevaTarea(const QString& Proceso, const QString& Estado);
    bool WFCambiarProceso(const QString& Proceso, const QString& Estado);
    void WFDevolverCasCont();
    void WFValidarEvento(const QString& Evento);
    void WFGenerarDocumento();
    void WFVerDocumento();
    void WFCargarAdjuntos();
    void EjecutarSQL(const std::vector<Variant>& Valores);

    Variant FCodFluj;
    Variant FCodProc;
    Variant FCasCont;
    Variant FWFNewCasCont;
    Variant FWFCodEmpl;
    // The record's CAS_CONT before "Aplicar", given back when the new task is refused.
    Variant FCasContAnterior;
    bool FWFRegExis = false;
    QStringList FWFProcEsta;
    QPointer<SDataSource> FDataSource;
    QPointer<SDCOMConnection> FConnection;
    QPointer<SClientDataSet> FTemporal;
    QString FUrlWebService;
    QString FCodiUsua;
    QString FWFObserva;
    bool gBoEsDeta = false;
};
