/*
 * Runs the life of a note and of its mail details through dataset events. Before a post the note
 * is checked and numbered; after it, AplicarNota sends it to the server, the attachments are
 * reopened and the mail may go out. Moving to another note reopens both detail lists and sets what
 * the user may change. FRMT_NOTA carries the current note's number to new mail details, and the
 * employee checks share QryValidar. The fields must exist before the two binding methods run,
 * since both look one up by name.
 */
#include "services/TFrmNotas.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDataSource.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "platform/db/ReconcileError.h"
#include "platform/db/ScopeExit.h"
#include "platform/packet/RemoteServer.h"
#include "platform/ui/Color.h"
#include "platform/ui/Dialogs.h"

namespace {

// How many times a new note is renumbered when other sessions keep taking its number.
constexpr int MaxRenumeraciones = 10;

bool editando(const DataSet& dataSet)
{
    return dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert;
}

} // namespace

void TFrmNotas::EnlazarEventos()
{
    QryGnNotas->setOnNewRecord([this](DataSet&) { QryGnNotasNewRecord(); });
    QryGnNotas->setBeforeEdit([this](DataSet&) { QryGnNotasBeforeEdit(); });
    QryGnNotas->setAfterEdit([this](DataSet&) { QryGnNotasAfterEdit(); });
    QryGnNotas->setBeforePost([this](DataSet&) { QryGnNotasBeforePost(); });
    QryGnNotas->setAfterPost([this](DataSet&) { QryGnNotasAfterPost(); });
    QryGnNotas->setBeforeDelete([this](DataSet&) { QryGnNotasBeforeDelete(); });
    QryGnNotas->setAfterDelete([this](DataSet&) { QryGnNotasAfterDelete(); });
    QryGnNotas->setAfterOpen([this](DataSet&) { QryGnNotasAfterOpen(); });
    QryGnNotas->setAfterScroll([this](DataSet&) { QryGnNotasAfterScroll(); });
    Campo(*QryGnNotas, "ALE_NOTA").setOnChange([this](Field&) { QryGnNotasALE_NOTAChange(); });
    DtsGnNotas->setOnDataChange([this](DataSource&, Field* Cambiado) { DtsGnNotasDataChange(Cambiado); });
}

// A note being written, or none at all, is the user's own.
bool TFrmNotas::EsNotaPropia() const
{
    // Tested before the author is read: an empty set has no author, and a note being inserted may
    // not have USU_NOTA filled in yet.
    if (!QryGnNotas->active() || QryGnNotas->isEmpty() || QryGnNotas->state() == DataSetState::Insert)
        return true;
    return Text::sameText(Text::trim(Campo(*QryGnNotas, "USU_NOTA").asString()), Text::trim(FUsuario));
}

// Another user's note is shown, never offered for a change: the navigators lose the buttons that
// would change it or its files, and typing does not start an edit.
void TFrmNotas::AplicarPermisosNota()
{
    const bool propia = EsNotaPropia();
    DtsGnNotas->setAutoEdit(propia);
    DtsGnNfile->setAutoEdit(propia);
    DBNvgNotas->setVisibleButtons(propia ? FBotonesNotas : FBotonesNotas & ~NavButtonSet(nbDelete | nbEdit));
    VNavegador2->setVisibleButtons(propia ? nbInsert | nbDelete | nbEdit | nbPost | nbCancel : NavButtonSet(nbPost | nbCancel));
    ActualizarBotonesArchivos();
}

void TFrmNotas::QryGnNotasNewRecord()
{
    const DateTime ahora = BuscarFechaServidor();
    // ALE_NOTA has to be set before MOS_NOTA. Its change handler writes "N" to MOS_NOTA for a
    // plain note, and the next line puts "S" over it; in the reverse order a new note would start
    // with "N".
    Campo(*QryGnNotas, "ALE_NOTA").setAsString(QStringLiteral("N"));
    Campo(*QryGnNotas, "MOS_NOTA").setAsString(QStringLiteral("S"));
    Campo(*QryGnNotas, "USU_NOTA").setAsString(FUsuario);
    Campo(*QryGnNotas, "USU_ALTE").setAsString(FUsuario);
    Campo(*QryGnNotas, "FOR_NOTA").setAsString(FNombreForma);
    Campo(*QryGnNotas, "FEC_NOTA").setAsDateTime(ahora);
    Campo(*QryGnNotas, "TIP_ALER").setAsString(QStringLiteral("U"));
    Campo(*QryGnNotas, "ACT_USUA").setAsString(FUsuario);
    Campo(*QryGnNotas, "ACT_ESTA").setAsString(QStringLiteral("A"));
    Campo(*QryGnNotas, "ACT_HORA").setAsDateTime(ahora);
    if (!FNombreCampo.isEmpty())
        Campo(*QryGnNotas, "CAM_NOTA").setAsString(FNombreCampo);
    if (!FTemaCampo.isEmpty()) {
        Campo(*QryGnNotas, "TEM_NOTA").setAsString(FTemaCampo);
        Campo(*QryGnNotas, "CON_CAMP").setAsString(FTemaCampo);
    }
}

void TFrmNotas::QryGnNotasBeforeEdit()
{
    // Raising here stops the edit before the dataset changes state, however the edit was started.
    if (!EsNotaPropia())
        throw Exception(QStringLiteral("Solo el autor de la nota puede modificarla o eliminarla"));
}

void TFrmNotas::QryGnNotasAfterEdit()
{
    Campo(*QryGnNotas, "ACT_ESTA").setAsString(QStringLiteral("M"));
    Campo(*QryGnNotas, "ACT_HORA").setAsDateTime(BuscarFechaServidor());
}

void TFrmNotas::QryGnNotasBeforePost()
{
    // The checks come before the number is requested, so a note refused for a missing date,
    // priority or subject costs no call for a number.
    if (Campo(*QryGnNotas, "ALE_NOTA").asString() == u"S") {
        if (Campo(*QryGnNotas, "FEC_ALER").isNull())
            throw Exception(QStringLiteral("No Existe Fecha de Control Para Cumplimiento de Alerta!!"));
        if (Campo(*QryGnNotas, "PRI_ALER").isNull())
            throw Exception(QStringLiteral("No Existe Prioridad de Alerta!!"));
    }
    if (Campo(*QryGnNotas, "TEM_NOTA").isNull())
        throw Exception(QStringLiteral("No Existe Tema/Objeto de NOTA/ALERTA!!!"));
    // An edited note keeps its number. A new one is provisional until AplicarNota returns, since
    // another session may use it first.
    Field& numero = Campo(*QryGnNotas, "RMT_NOTA");
    if (numero.isNull())
        numero.setAsInteger(SiguienteNumeroNota(Campo(*QryGnNotas, "FOR_NOTA").asString()));
    FRMT_NOTA = numero.asInteger();
}

// The mail goes only once the server has taken the note: a refused note sends nothing.
void TFrmNotas::QryGnNotasAfterPost()
{
    // The order matters. AplicarNota may renumber the note, so FRMT_NOTA is read again after it: a
    // note posted as 8 may end as 9. AbrirArchivos then loads the files, which MensajeNota walks
    // through when it builds the mail. If AplicarNota raises, nothing below it runs and
    // gBoModificado stays as it was.
    AplicarNota();
    FRMT_NOTA = Campo(*QryGnNotas, "RMT_NOTA").asInteger();
    AbrirArchivos();
    {
        QryGnNotas->disableControls();
        const ScopeExit habilitar([this] { QryGnNotas->enableControls(); });
        if (Campo(*QryGnNotas, "COR_ALER").asString() == u"S")
            EnviarCorreoNota();
    }
    gBoModificado = true;
}

// The note is the highest number of its form plus one, over every user's notes; the server counts
// them, since a user may not read the others' notes.
int TFrmNotas::SiguienteNumeroNota(const QString& Forma)
{
    std::vector<Variant> argumentos{Forma};
    return QryTemporal->server().invoke(QStringLiteral("SiguienteNumeroNota"), argumentos).toInt();
}

void TFrmNotas::AplicarNota()
{
    QryGnNotas->applyRenumbering([this](ReconcileError& Error) { return RenumerarNota(Error); }, MaxRenumeraciones);
}

// A refused insert whose number another session took in the meantime gets the next free one.
bool TFrmNotas::RenumerarNota(ReconcileError& Error)
{
    const int numero = Error.fieldIndex(QStringLiteral("RMT_NOTA"));
    const int forma = Error.fieldIndex(QStringLiteral("FOR_NOTA"));
    if (numero < 0 || forma < 0)
        return false;
    const int siguiente = SiguienteNumeroNota(varToStr(Error.newValue(forma)));
    // Suppose the refused note had number 8. An answer of 9 shows that 8 is taken, so 9 is set for
    // another try. An answer of 8 shows that 8 is still free, so the refusal has another cause and
    // a new number would not cure it.
    if (siguiente <= Error.newValue(numero).toInt())
        return false;
    Error.setNewValue(numero, siguiente);
    return true;
}

void TFrmNotas::QryGnNotasBeforeDelete()
{
    if (!EsNotaPropia())
        throw Exception(QStringLiteral("Solo el autor de la nota puede modificarla o eliminarla"));
    if (Dialogs::messageBox(QStringLiteral("Desea Eliminar el Registro?"), FTituloForma, MB_YESNO | MB_ICONQUESTION) != IDYES)
        abortSilently();
    // Asked only when the open list holds files. Refusing either question aborts before the note
    // is touched.
    if (QryGnNfile->active() && !QryGnNfile->isEmpty()
        && Dialogs::messageBox(
               QStringLiteral("La nota seleccionada contiene archivos asociados que serán eliminados.\r\nDesea continuar?"),
               FTituloForma, MB_YESNO | MB_ICONQUESTION)
            != IDYES)
        abortSilently();
}

// The server deletes the note's files and mail details with it, in one transaction, or nothing.
void TFrmNotas::QryGnNotasAfterDelete()
{
    // The row has already left the local dataset; this sends the deletion. Both lists are then
    // reopened for the note that became current, or with a null number if none is left.
    AplicarNota();
    gBoModificado = true;
    AbrirArchivos();
    AbrirCorreos();
}

void TFrmNotas::QryGnNotasAfterOpen()
{
    AbrirCorreos();
}

void TFrmNotas::QryGnNotasAfterScroll()
{
    AbrirCorreos();
    AbrirArchivos();
    AplicarPermisosNota();
}

// Derives the alert fields from ALE_NOTA, and must not write ALE_NOTA itself or it would set
// itself off again. With "S", CUM_ALER and COR_ALER become "N", MOS_NOTA "S" and PRI_ALER "1"; the
// control date is left for the user, and QryGnNotasBeforePost insists on it. With "N", MOS_NOTA
// becomes "N" and date and priority are cleared.
void TFrmNotas::QryGnNotasALE_NOTAChange()
{
    const Field& alerta = Campo(*QryGnNotas, "ALE_NOTA");
    if (alerta.isNull())
        return;
    const bool esAlerta = alerta.asString() != u"N";
    Campo(*QryGnNotas, "CUM_ALER").setAsString(QStringLiteral("N"));
    Campo(*QryGnNotas, "COR_ALER").setAsString(QStringLiteral("N"));
    Campo(*QryGnNotas, "MOS_NOTA").setAsString(esAlerta ? QStringLiteral("S") : QStringLiteral("N"));
    if (esAlerta) {
        Campo(*QryGnNotas, "PRI_ALER").setAsString(QStringLiteral("1"));
        return;
    }
    Campo(*QryGnNotas, "FEC_ALER").clear();
    Campo(*QryGnNotas, "PRI_ALER").clear();
}

void TFrmNotas::DBChckBxAlertaClick()
{
    const bool alerta = DBChckBxAlerta->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{DBChckBxCumplida, DBEFEC_ALER, VxFchCumplir, DBChckBxCorreo,
                                                            DBCCBPrio, DBChckBxMOS_NOTA})
        control->setEnabled(alerta);
    QPalette colores = DBEFEC_ALER->palette();
    colores.setColor(QPalette::Base, Color::toQColor(alerta ? clWindow : clBtnFace, colores));
    DBEFEC_ALER->setPalette(colores);
    // Index -1 leaves no priority selected, and MensajeNota then omits the priority from the mail.
    DBCCBPrio->setCurrentIndex(alerta ? 1 : -1);
}

void TFrmNotas::DtsGnNotasDataChange(Field* Cambiado)
{
    // A field in Cambiado means a change to that field alone; the number is copied only when the
    // row as a whole changes. A row still without a number leaves FRMT_NOTA at its earlier value.
    if (Cambiado || !QryGnNotas->active())
        return;
    const Field& numero = Campo(*QryGnNotas, "RMT_NOTA");
    if (!numero.isNull())
        FRMT_NOTA = numero.asInteger();
}

void TFrmNotas::AbrirCorreos()
{
    const bool nota = QryGnNotas->active() && !QryGnNotas->isEmpty();
    Consultar(*QryGnConot, QryGnConot->commandText(),
              {{QStringLiteral("FOR_NOTA"), nota ? Text::upperCase(Text::trim(Campo(*QryGnNotas, "FOR_NOTA").asString()))
                                                 : QString()},
               {QStringLiteral("RMT_NOTA"), nota ? Campo(*QryGnNotas, "RMT_NOTA").value() : Variant::null()}});
}

void TFrmNotas::EnlazarEventosCorreo()
{
    QryGnConot->setBeforeInsert([this](DataSet&) { QryGnConotBeforeChange(); });
    QryGnConot->setBeforeEdit([this](DataSet&) { QryGnConotBeforeChange(); });
    QryGnConot->setOnNewRecord([this](DataSet&) { QryGnConotNewRecord(); });
    QryGnConot->setOnCalcFields([this](DataSet&) { QryGnConotCalcFields(); });
    QryGnConot->setAfterPost([this](DataSet&) { QryGnConotAfterPost(); });
    Campo(*QryGnConot, "COD_EMPL").setOnValidate([this](Field& Empleado) { QryGnConotCOD_EMPLValidate(Empleado); });
}

// The employees of a mail are named while the note itself is at rest.
void TFrmNotas::QryGnConotBeforeChange()
{
    // A new note has no number until its post, so a detail added earlier could take the number of
    // another note from FRMT_NOTA.
    if (editando(*QryGnNotas))
        abortSilently();
}

void TFrmNotas::QryGnConotNewRecord()
{
    Campo(*QryGnConot, "FOR_NOTA").setAsString(FNombreForma);
    Campo(*QryGnConot, "ACT_USUA").setAsString(FUsuario);
    Campo(*QryGnConot, "ACT_ESTA").setAsString(QStringLiteral("A"));
    Campo(*QryGnConot, "ACT_HORA").setAsDateTime(BuscarFechaServidor());
    Campo(*QryGnConot, "RMT_NOTA").setAsInteger(FRMT_NOTA);
}

// Leaves QryValidar on the row found, for the caller to read at once: the next call closes and
// reopens it.
bool TFrmNotas::LocalizarEmpleado(const Variant& Empleado, bool SoloActivo)
{
    Consultar(*QryValidar, QryValidar->commandText(), {{QStringLiteral("P_COD_EMPL"), Empleado}});
    return SoloActivo ? QryValidar->locate(QStringLiteral("cod_empl;ind_acti"), Variant::arrayOf({Empleado, QStringLiteral("A")}))
                      : QryValidar->locate(QStringLiteral("cod_empl"), Empleado);
}

// An identification without an active contract keeps its value and gets neither company nor name.
void TFrmNotas::QryGnConotCOD_EMPLValidate(Field& Empleado)
{
    if (!Empleado.isNull() && LocalizarEmpleado(Empleado.value(), true))
        Campo(*QryGnConot, "COD_EMPR").setValue(Campo(*QryValidar, "cod_empr").value());
}

void TFrmNotas::QryGnConotCalcFields()
{
    const Field& empleado = Campo(*QryGnConot, "COD_EMPL");
    // The search is by identification alone, so the name appears whatever the state of the
    // contract. It reopens QryValidar for each row calculated that has an employee.
    if (empleado.isNull() || !LocalizarEmpleado(empleado.value(), false))
        return;
    Campo(*QryGnConot, "DtfNmbEmpleado")
        .setAsString(Text::trim(Campo(*QryValidar, "ape_empl").asString()) + u' '
                     + Text::trim(Campo(*QryValidar, "nom_empl").asString()));
}

void TFrmNotas::QryGnConotAfterPost()
{
    QryGnConot->disableControls();
    // Set up before the reopening, so that the controls are enabled again even if open raises.
    const ScopeExit habilitar([this] { QryGnConot->enableControls(); });
    QryGnConot->close();
    QryGnConot->open();
}
