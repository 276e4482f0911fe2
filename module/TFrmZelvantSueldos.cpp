#include "module/TFrmZelvant.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "master/TEstadoModulo.h"
#include "module/TDtmZelvant.h"
#include "module/TFrmFecha.h"
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QLineEdit>

// The server creates the salary-change records from the raise date on, for every pending
// designation or for the one on screen. A designation being inserted, or none at all, is no
// designation on screen: asking for it is refused, and the company is the one chosen.
void TFrmZelvant::BitBtnAceptaClick(QObject* /*Sender*/)
{
    if (!FrmFecha || !DtmZelvant || FrmFecha->showModal() != mrOk)
        return;
    const DataSet& z = *DtmZelvant->QryZelvant;
    const bool conRegistro = z.active() && !z.isEmpty() && !z.fieldByName(QStringLiteral("RMT_REGI")).isNull();
    const bool todos = Dialogs::messageDlg(QStringLiteral("Desea procesar todos los registros pendientes?"), mtConfirmation,
                                           MsgDlgButtons(mbYes | mbNo))
        == mrYes;
    if (!todos && !conRegistro)
        throw Exception(QStringLiteral("No hay una designación en pantalla: elija una, o procese todos los registros pendientes"));
    const Variant registro = todos ? Variant(-1) : Variant(z.fieldByName(QStringLiteral("RMT_REGI")).asInteger());
    const Variant empresa = conRegistro ? z.fieldByName(QStringLiteral("COD_EMPR")).value()
                                        : Variant(qint16(Application::of(this) ? Application::of(this)->tag() : 0));
    const DateTime fecha = strToDateTime(FrmFecha->EdtFecAum->text());
    const double porcentaje = DtmZelvant->VariableGlobal();
    std::vector<Variant> argumentos = {Variant::arrayOf({empresa, registro, Modulo().gStUsuario, porcentaje, fecha}),
                                       Variant()};
    DCOMCnction->appServer().invoke(QStringLiteral("CrearNovedades"), argumentos);
    const QString errores = argumentos[1].isArray() ? argumentos[1].at(0).toString() : QString();
    if (!errores.isEmpty())
        Dialogs::showMessage(QStringLiteral("Proceso Terminado Con Errores: ") + errores);
    else
        Dialogs::showMessage(QStringLiteral("Proceso Terminado Exitosamente"));
}
