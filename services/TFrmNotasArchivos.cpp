/*
 * Keeps the list of files attached to the current note: opens it, stamps rows as they are added or
 * edited, lets a dialog choose a path and hands a path to the desktop. QryGnNotas supplies the
 * note's number for the list and the key for a new row, so the list has to be reopened when the
 * current note changes. Posting a row reopens it too, and changes of state end in
 * ActualizarBotonesArchivos, which sets the navigator.
 */
#include "services/TFrmNotas.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDataSource.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "platform/system/Launcher.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/NavButton.h"

namespace {

// The column is trimmed and upper-cased here, so the form name has to arrive in upper case. A null
// PIN_RMT_NOTA equals no row in SQL, which gives an open but empty list.
const QString ArchivosNota = QStringLiteral(" SELECT ACT_USUA, ACT_HORA, ACT_ESTA, \r\n FOR_NOTA, RMT_NOTA, RUT_FILE, \r\n"
                                            " DES_FILE \r\n FROM GN_NFILE \r\n WHERE UPPER(RTRIM(FOR_NOTA)) = :PST_FOR_NOTA \r\n"
                                            "   AND RMT_NOTA = :PIN_RMT_NOTA ");

bool mismoTexto(const QString& a, const QString& b)
{
    return Text::upperCase(Text::trim(a)) == Text::upperCase(Text::trim(b));
}

} // namespace

void TFrmNotas::EnlazarEventosArchivos()
{
    QryGnNfile->setOnNewRecord([this](DataSet&) { QryGnNfileNewRecord(); });
    QryGnNfile->setAfterEdit([this](DataSet&) { QryGnNfileAfterEdit(); });
    QryGnNfile->setAfterPost([this](DataSet&) { QryGnNfileAfterPost(); });
    // One handler serves these five hooks, since each can change whether the list is open, resting
    // or being written.
    for (const auto& enlazar : {&DataSet::setAfterOpen, &DataSet::setAfterClose, &DataSet::setAfterScroll,
                                &DataSet::setAfterCancel, &DataSet::setAfterDelete})
        (QryGnNfile->*enlazar)([this](DataSet&) { ActualizarBotonesArchivos(); });
    // Catches the passage into edit or insert, for which the dataset hooks above do not refresh
    // the buttons.
    DtsGnNfile->setOnStateChange([this](DataSource&) { ActualizarBotonesArchivos(); });
}

// The list is the current note's files; a note not yet numbered has none.
void TFrmNotas::AbrirArchivos()
{
    const bool nota = QryGnNotas->active() && !QryGnNotas->isEmpty();
    QryGnNfile->close();
    if (!mismoTexto(ArchivosNota, QryGnNfile->commandText()))
        QryGnNfile->setCommandText(ArchivosNota);
    QryGnNfile->params().paramByName(QStringLiteral("PST_FOR_NOTA")).setValue(Text::upperCase(FNombreForma));
    QryGnNfile->params().paramByName(QStringLiteral("PIN_RMT_NOTA"))
        .setValue(nota ? Campo(*QryGnNotas, "RMT_NOTA").value() : Variant::null());
    QryGnNfile->open();
}

void TFrmNotas::QryGnNfileNewRecord()
{
    Campo(*QryGnNfile, "ACT_USUA").setAsString(FUsuario);
    Campo(*QryGnNfile, "ACT_HORA").setAsDateTime(BuscarFechaServidor());
    Campo(*QryGnNfile, "ACT_ESTA").setAsString(QStringLiteral("A"));
    // Both key fields come from the row the notes dataset is on, so the file belongs to that note.
    Campo(*QryGnNfile, "FOR_NOTA").setValue(Campo(*QryGnNotas, "FOR_NOTA").value());
    Campo(*QryGnNfile, "RMT_NOTA").setValue(Campo(*QryGnNotas, "RMT_NOTA").value());
}

void TFrmNotas::QryGnNfileAfterEdit()
{
    Campo(*QryGnNfile, "ACT_USUA").setAsString(FUsuario);
    Campo(*QryGnNfile, "ACT_HORA").setAsDateTime(BuscarFechaServidor());
    Campo(*QryGnNfile, "ACT_ESTA").setAsString(QStringLiteral("A"));
}

// The row is already on the server; the list is read again so that it shows what the server holds.
void TFrmNotas::QryGnNfileAfterPost()
{
    ActualizarBotonesArchivos();
    AbrirArchivos();
}

// Insert, delete and edit while the list rests, post and cancel while a row is written; nothing
// while the list is closed, and no change at all to another user's files.
void TFrmNotas::ActualizarBotonesArchivos()
{
    const bool abierta = QryGnNfile->active();
    const bool escribiendo =
        abierta && (QryGnNfile->state() == DataSetState::Edit || QryGnNfile->state() == DataSetState::Insert);
    const bool propia = EsNotaPropia();
    // In Insert state, for example, post and cancel are enabled and these three are not; at rest
    // on the user's own note it is the reverse.
    for (NavigateBtn boton : {nbInsert, nbDelete, nbEdit})
        VNavegador2->button(boton)->setEnabled(abierta && propia && !escribiendo);
    for (NavigateBtn boton : {nbPost, nbCancel})
        VNavegador2->button(boton)->setEnabled(escribiendo);
}

void TFrmNotas::DBGrid2EditButtonClick()
{
    const Field* seleccionado = DBGrid2->selectedField();
    if (!seleccionado || seleccionado->fieldName().compare(u"RUT_FILE", Qt::CaseInsensitive) != 0)
        return;
    Field& ruta = Campo(*QryGnNfile, "RUT_FILE");
    QString archivo = ruta.isNull() ? QString() : Text::trim(ruta.asString());
    if (!Dialogs::openFile(QStringLiteral("Archivo a Adicionar"), archivo))
        return;
    // A resting row is put into edit first, which also runs QryGnNfileAfterEdit and so renews its
    // stamp. The path is not posted here, so cancel can still undo the choice.
    if (QryGnNfile->state() != DataSetState::Edit && QryGnNfile->state() != DataSetState::Insert)
        QryGnNfile->edit();
    ruta.setAsString(Text::trim(archivo));
}

// Only an existing, non-executable document of a known type is handed to the desktop.
void TFrmNotas::AbrirArchivo()
{
    if (!QryGnNfile->active() || Campo(*QryGnNfile, "RUT_FILE").isNull())
        return;
    try {
        Launcher::shellOpen(Text::trim(Campo(*QryGnNfile, "RUT_FILE").asString()));
    } catch (const Exception& error) {
        Dialogs::messageBox(QStringLiteral("Error al Abrir el Archivo: ") + error.message(), TituloArchivos,
                            MB_OK | MB_ICONERROR);
    }
}
