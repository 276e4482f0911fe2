#include "module/TDtmZelvant.h"

#include "framework/data/SClientDataSet.h"
#include "module/IFrmZelvant.h"
#include "platform/db/ReconcileError.h"

namespace {

// How many times a new designation is renumbered when other sessions keep taking its number.
constexpr int MaxRenumeraciones = 10;

Field& campo(const DataSet& dataSet, const char* nombre)
{
    return dataSet.fieldByName(QString::fromLatin1(nombre));
}

struct Observacion {
    const char* tipo;
    IFrmZelvant::Memo memo;
};
const Observacion Observaciones[] = {{"A", IFrmZelvant::Memo::MmObs_erva}, {"R", IFrmZelvant::Memo::MmRec_hazo}};

} // namespace

void TDtmZelvant::EnlazarEventos()
{
    // The designation is applied by AfterPost and AfterDelete themselves, so that a refused row
    // stops there and a number taken meanwhile by another session can be replaced.
    QryZelvant->setAutoApply(false);
    const auto cargar = [this](DataSet&) { CargarObservaciones(); };
    const auto cargarTodo = [this](DataSet&) {
        CargarFlujoTrabajo();
        CargarObservaciones();
    };
    // The names kept by the calculation pass are asked again for a record the user moves to.
    // Every dataset of the module reads through the connection the master form gave the main one.
    QryZelvant->setBeforeOpen([this](DataSet&) {
        AsignarServidor(QryZelvant->remoteServer());
        OlvidarCalculos();
    });
    QryZelvant->setBeforeScroll([this](DataSet&) { OlvidarCalculos(); });
    QryZelvant->setAfterOpen(cargarTodo);
    QryZelvant->setAfterScroll(cargarTodo);
    QryZelvant->setAfterClose([this](DataSet& dataSet) {
        OlvidarCalculos();
        CargarObservaciones();
    });
    QryZelvant->setAfterCancel(cargar);
    QryZelvant->setAfterInsert(cargar);
    QryZelvant->setOnNewRecord([this](DataSet&) { QryZelvantNewRecord(); });
    QryZelvant->setBeforeEdit([this](DataSet& dataSet) { FEstadoAnterior = campo(dataSet, "EST_DESI").asString(); });
    QryZelvant->setAfterEdit([this](DataSet& dataSet) {
        campo(dataSet, "ACT_USUA").setAsString(CodUsuario());
        campo(dataSet, "ACT_HORA").setAsDateTime(BuscarFechaServidor());
        campo(dataSet, "ACT_ESTA").setAsString(QStringLiteral("M"));
    });
    QryZelvant->setBeforePost([this](DataSet&) { QryZelvantBeforePost(); });
    QryZelvant->setAfterPost([this](DataSet&) { QryZelvantAfterPost(); });
    QryZelvant->setBeforeDelete([this](DataSet& dataSet) { FRmtRegiBorrado = campo(dataSet, "RMT_REGI").asInteger(); });
    QryZelvant->setAfterDelete([this](DataSet&) { QryZelvantAfterDelete(); });
    QryZelvant->setOnCalcFields([this](DataSet&) { QryZelvantCalcFields(); });
    campo(*QryZelvant, "COD_EMPL").setOnValidate([this](Field& sender) { ValidarEmpleado(sender); });
    campo(*QryZelvant, "COD_SECC").setOnValidate([this](Field& sender) { ValidarSeccional(sender); });
    campo(*QryZelvant, "COD_JEDE").setOnValidate([this](Field& sender) { ValidarJefatura(sender); });
}

void TDtmZelvant::QryZelvantBeforePost()
{
    FInsertando = QryZelvant->state() == DataSetState::Insert;
    if (FInsertando)
        Numerar();
    ValidarDesignacion();
    const DataSet& z = *QryZelvant;
    if (campo(z, "EST_DESI").asString() == u"C" && campo(z, "FEC_TERM").asDateTime().toDouble() > 0)
        CerrarHistoricoDesignacion();
}

void TDtmZelvant::QryZelvantAfterPost()
{
    AplicarZelvant();
    if (campo(*QryZelvant, "EST_DESI").asString() == u"C")
        LimpiarRolPlanta();
    GuardarObservaciones();
    // GuardarObservaciones has just read the record's rows and written its changes through them.
    MostrarObservaciones(false);
    ActualizarUbicacionLaboral();
    ActualizarJerarquia();
}

void TDtmZelvant::QryZelvantAfterDelete()
{
    AplicarZelvant();
    EjecutarSQLOError({QStringLiteral("DELETE FROM NM_PDDJE WHERE COD_EMPR = ") + QString::number(Empresa())
                       + QStringLiteral(" AND RMT_REGI = ") + QString::number(FRmtRegiBorrado)});
    CargarObservaciones();
}

void TDtmZelvant::AplicarZelvant()
{
    QryZelvant->applyRenumbering([this](ReconcileError& Error) { return RenumerarInsercion(Error); }, MaxRenumeraciones);
}

// A refused insert whose number another session has stored in the meantime gets the next free one.
bool TDtmZelvant::RenumerarInsercion(ReconcileError& Error)
{
    const int numero = Error.fieldIndex(QStringLiteral("RMT_REGI"));
    const int empresa = Error.fieldIndex(QStringLiteral("COD_EMPR"));
    if (numero < 0 || empresa < 0)
        return false;
    const QString compania = varToStr(Error.newValue(empresa));
    Consultar(*QryTemporal, QStringLiteral("SELECT COUNT(*) AS CONTEO FROM NM_ZLVNT WHERE COD_EMPR = ") + compania
                                + QStringLiteral(" AND RMT_REGI = ") + varToStr(Error.newValue(numero)));
    if (campo(*QryTemporal, "CONTEO").asInteger() == 0)
        return false;
    Consultar(*QryTemporal, QStringLiteral("SELECT MAX(RMT_REGI) AS MAXIMO FROM NM_ZLVNT WHERE COD_EMPR = ") + compania);
    Error.setNewValue(numero, campo(*QryTemporal, "MAXIMO").asInteger() + 1);
    return true;
}

void TDtmZelvant::CargarFlujoTrabajo()
{
    if (!FForma)
        return;
    const Field& caso = campo(*QryZelvant, "CAS_CONT");
    FForma->CargarPanelFlujo(caso.isNull() ? Variant::null() : caso.value());
}

void TDtmZelvant::CargarObservaciones()
{
    MostrarObservaciones(true);
}

void TDtmZelvant::MostrarObservaciones(bool Releer)
{
    if (!FForma)
        return;
    FForma->LimpiarMemo(IFrmZelvant::Memo::MmRec_hazo);
    FForma->LimpiarMemo(IFrmZelvant::Memo::MmObs_erva);
    if (!QryZelvant->active() || campo(*QryZelvant, "RMT_REGI").isNull())
        return;
    if (Releer)
        Consultar(*QryNmPddje, QStringLiteral("SELECT * FROM NM_PDDJE WHERE COD_EMPR = ") + QString::number(Empresa())
                                   + QStringLiteral(" AND RMT_REGI = ") + campo(*QryZelvant, "RMT_REGI").asString());
    for (QryNmPddje->first(); !QryNmPddje->eof(); QryNmPddje->next()) {
        const bool general = campo(*QryNmPddje, "TIP_OBSE").asString() == u"A";
        FForma->AgregarLineaMemo(general ? IFrmZelvant::Memo::MmObs_erva : IFrmZelvant::Memo::MmRec_hazo,
                                 campo(*QryNmPddje, "OBS_ERVA").asString());
    }
    ValidarEstado(campo(*QryZelvant, "EST_DESI").asString());
}

// Each type's row is rewritten in place, and only a memo that became empty or non-empty deletes or
// inserts one: a failure half-way never leaves the designation without the observations it had.
// Without the form there are no memos to read, so the rows stay as they are.
void TDtmZelvant::GuardarObservaciones()
{
    const Variant registro = campo(*QryZelvant, "RMT_REGI").value();
    if (!FForma || registro.isEmptyOrNull())
        return;
    Consultar(*QryNmPddje, QStringLiteral("SELECT * FROM NM_PDDJE WHERE COD_EMPR = ") + QString::number(Empresa())
                               + QStringLiteral(" AND RMT_REGI = ") + varToStr(registro));
    for (const Observacion& observacion : Observaciones) {
        GuardarObservacion(QString::fromLatin1(observacion.tipo), FForma->TextoMemo(observacion.memo).trimmed(), registro);
    }
}

void TDtmZelvant::GuardarObservacion(const QString& Tipo, const QString& Texto, const Variant& Registro)
{
    DataSet& pddje = *QryNmPddje;
    const bool existe = pddje.locate(QStringLiteral("TIP_OBSE"), Tipo);
    if (existe && Texto.isEmpty()) {
        pddje.deleteRecord();
        return;
    }
    if (Texto.isEmpty())
        return;
    if (existe && campo(pddje, "OBS_ERVA").asString() == Texto)
        return;
    if (existe) {
        pddje.edit();
    } else {
        pddje.append();
        campo(pddje, "COD_EMPR").setAsInteger(Empresa());
        campo(pddje, "RMT_REGI").setValue(Registro);
        campo(pddje, "TIP_OBSE").setAsString(Tipo);
    }
    campo(pddje, "ACT_USUA").setAsString(CodUsuario());
    campo(pddje, "ACT_HORA").setAsDateTime(BuscarFechaServidor());
    campo(pddje, "ACT_ESTA").setAsString(QStringLiteral("A"));
    campo(pddje, "OBS_ERVA").setAsString(Texto);
    pddje.post();
}
