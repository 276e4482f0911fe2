/*
 * Lists the files attached to a designation, lets the user pick a new one and opens the current
 * one. FormShow loads the rights first, and the navigator, the view button and the report flag are
 * derived from them. Picking a file only fills the row's fields and hands its path to the data
 * module. Viewing takes the file from the shared folder or fetches a copy by FTP; copies opened
 * outside the image viewer are noted and deleted on closing.
 */
#include "module/TFrmGnArchi.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDataSource.h"
#include "module/IFrmZelvant.h"
#include "module/TDtmZelvant.h"
#include "module/TFrmPuImage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SuitePaths.h"
#include "platform/system/Launcher.h"
#include "platform/ui/CloseAction.h"
#include "platform/ui/Component.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventGuard.h"
#include "services/TAlmacenArchivos.h"

#include <QFile>
#include <QFileInfo>

QPointer<TFrmGnArchi> FrmGnArchi;

namespace {

const QString CarpetaTrabajoSuite = QStringLiteral("C:\\Vorlix\\Wemb\\nm\\wrk");
const QString Filtro = QStringLiteral("Imagenes|*.JPEG;*.JPG|Portable|*.PDF|Documento|*.DOC;*DOCX");
// The kinds of document the window opens; ".JPG" goes to the image viewer.
const QStringList Documentos = {QStringLiteral(".JPG"), QStringLiteral(".JPEG"), QStringLiteral(".PDF"),
                                QStringLiteral(".DOC"), QStringLiteral(".DOCX")};

Field& campo(const DataSet& dataSet, const char* nombre)
{
    return dataSet.fieldByName(QString::fromLatin1(nombre));
}

// Gives the attachments dataset, with a readable exception in place of a null dereference when the
// data module is gone.
SClientDataSet& Archivos()
{
    if (!DtmZelvant)
        throw Exception(QStringLiteral("El módulo de datos de designaciones no existe"));
    return *DtmZelvant->QryGnArchi;
}

} // namespace

TFrmGnArchi::TFrmGnArchi(QWidget* parent) : Form(parent)
{
    setupUi(this);
    setObjectName(QStringLiteral("FrmGnArchi"));
    Component::setClassName(this, QStringLiteral("TFrmGnArchi"));
    setWindowFlags(Qt::Dialog);
    setFixedSize(632, 217);
    DtsGnArchi = new SDataSource(this);
    DtsGnArchi->setObjectName(QStringLiteral("DtsGnArchi"));
    // The dataset is linked only here, so the data module has to exist before this window is
    // created for the grid and the navigator to show rows.
    if (DtmZelvant)
        DtsGnArchi->setDataSet(DtmZelvant->QryGnArchi);
    DBGrdFiles->setDataSource(DtsGnArchi);
    DBGrdFiles->addColumn(QStringLiteral("NOM_PRAR"));
    DBGrdFiles->setFieldWidth(QStringLiteral("NOM_PRAR"), 443);
    DBGrdFiles->setEllipsisField(QStringLiteral("NOM_PRAR"), true);
    DBGrdFiles->setOnEditButtonClick([this](DBGrid&) { DBGrdFilesEditButtonClick(); });
    DBNavigator1->setDataSource(DtsGnArchi);
    connectGuarded(BtnVisualizar, &QPushButton::clicked, this, [this] { BtnVisualizarClick(BtnVisualizar); });
    setOnShow([this](QObject* sender) { FormShow(sender); });
    setOnClose([this](QObject* sender, CloseAction& action) { FormClose(sender, action); });
}

QString TFrmGnArchi::CambiarEspacios(const QString& Texto)
{
    // Works on a copy because replace changes the text in place: "mi acta 1" becomes "mi_acta_1".
    QString resultado = Texto;
    return resultado.replace(u' ', u'_');
}

// A missing rights row reads as empty flags, which refuse nothing.
QString TFrmGnArchi::Permiso(const char* Columna) const
{
    const SClientDataSet& permisos = *DtmZelvant->QryGnPermi;
    return permisos.active() && !permisos.isEmpty() ? campo(permisos, Columna).asString() : QString();
}

void TFrmGnArchi::AjustarNavegador()
{
    // Starts from the full set and only takes buttons away, so the rights combine in any order.
    // Example: per_modi "N" alone removes insert and edit, even if per_adic allows adding, and
    // leaves delete, post and cancel.
    NavButtonSet botones = nbFirst | nbPrior | nbNext | nbLast | nbInsert | nbDelete | nbEdit | nbPost | nbCancel;
    const bool sinConsulta = Permiso("per_cons") == u"N";
    const bool sinModificar = Permiso("per_modi") == u"N";
    const bool sinAdicionar = Permiso("per_adic") == u"N";
    const bool sinBorrar = Permiso("per_borr") == u"N";
    if (sinConsulta)
        botones &= ~NavButtonSet(nbFirst | nbPrior | nbNext | nbLast | nbEdit);
    if (sinModificar)
        botones &= ~NavButtonSet(nbInsert | nbEdit);
    if (sinAdicionar)
        botones &= ~NavButtonSet(nbInsert);
    if (sinBorrar)
        botones &= ~NavButtonSet(nbDelete);
    // Post and cancel are needed by each kind of change, so they go only when all three are
    // denied.
    if (sinModificar && sinAdicionar && sinBorrar)
        botones &= ~NavButtonSet(nbPost | nbCancel);
    DBNavigator1->setVisibleButtons(botones);
}

void TFrmGnArchi::FormShow(QObject* /*Sender*/)
{
    SClientDataSet& permisos = *DtmZelvant->QryGnPermi;
    // Closed first so that opening it again runs the query with the parameters of the current
    // user.
    permisos.close();
    permisos.params().paramByName(QStringLiteral("pCodprog")).setAsString(QStringLiteral("VBIEDFOR"));
    permisos.params().paramByName(QStringLiteral("pCodUsua")).setAsString(DtmZelvant->Forma() ? DtmZelvant->Forma()->CodUsuario() : QString());
    permisos.open();
    AjustarNavegador();
    // Reporting needs an explicit "S", unlike the other rights, which only "N" takes away; a
    // missing rights row therefore gives "N" here.
    FReporte = Permiso("per_repo") == u"S" ? QStringLiteral("S") : QStringLiteral("N");
    DtmZelvant->AbrirArchivos();
    // Must follow both openings, since it looks at the attachment rows and at per_cons.
    HabilitarVisualizar();
    // The folder has to exist before BtnVisualizarClick downloads into it.
    SuitePaths::ensureFolder(CarpetaTrabajo());
    FArchivosAbiertos.clear();
}

void TFrmGnArchi::HabilitarVisualizar()
{
    const SClientDataSet& archivos = Archivos();
    BtnVisualizar->setEnabled(archivos.active() && !archivos.isEmpty() && Permiso("per_cons") != u"N");
}

QString TFrmGnArchi::CarpetaTrabajo() const
{
    // Without a data module or a form the user part is empty.
    const QString usuario = DtmZelvant && DtmZelvant->Forma() ? DtmZelvant->Forma()->CodUsuario().trimmed() : QString();
    return SuitePaths::userFile(CarpetaTrabajoSuite, usuario);
}

void TFrmGnArchi::DBGrdFilesEditButtonClick()
{
    QString ruta;
    if (!Dialogs::openFile(QString(), ruta, Filtro))
        return;
    SClientDataSet& archivos = Archivos();
    // The choice is taken only while the row is being edited or inserted; in another state it is
    // dropped without a message.
    if (archivos.state() != DataSetState::Edit && archivos.state() != DataSetState::Insert)
        return;
    const QFileInfo elegido(ruta);
    if (!elegido.isFile())
        throw Exception(QStringLiteral("El archivo seleccionado no existe o no es un archivo: ") + ruta);
    const Field& peso = campo(*DtmZelvant->QryGnPakac, "PES_ARCH");
    // The limit is in Kb and the size in bytes: a limit of 500 admits up to 512000 bytes
    // inclusive. Widening to 64 bits comes before the multiplication, as a limit of 2097152 would
    // already overflow 32 bits.
    if (qint64(peso.asInteger()) * 1024 < elegido.size())
        throw Exception(QStringLiteral("El peso del archivo seleccionado excede al maximo parametrizado(") + peso.asString()
                        + QStringLiteral("Kb.). Cambie de archivo para continuar!!"));
    const QString nombre = elegido.fileName();
    // The name ends at the first dot and the extension starts at the last: "acta.v2.pdf" gives
    // "acta" and ".pdf". With no dot both are empty.
    const qsizetype ultimoPunto = nombre.lastIndexOf(u'.');
    const qsizetype primerPunto = nombre.indexOf(u'.');
    DtmZelvant->RecordarArchivo(elegido.absoluteFilePath());
    campo(archivos, "NOM_PRAR").setAsString(primerPunto < 0 ? QString() : nombre.left(primerPunto));
    // A number is assigned only to a new row; choosing another file for an existing row requests
    // none.
    if (archivos.state() == DataSetState::Insert)
        DtmZelvant->NumerarArchivo(DtmZelvant->NumeroArchivo());
    campo(archivos, "EXT_ARCH").setAsString(ultimoPunto < 0 ? QString() : nombre.mid(ultimoPunto));
}

void TFrmGnArchi::BtnVisualizarClick(QObject* /*Sender*/)
{
    const SClientDataSet& archivos = Archivos();
    // Trimmed and upper-cased for the comparisons only; the file name below is built from the
    // fields as stored.
    const QString extension = campo(archivos, "EXT_ARCH").asString().trimmed().toUpper();
    if (!Documentos.contains(extension))
        throw Exception(QStringLiteral("Solo se visualizan imágenes y documentos PDF o Word"));
    const QString nombre = campo(archivos, "NOM_ARCH").asString() + campo(archivos, "EXT_ARCH").asString();
    const TAlmacenArchivos almacen = DtmZelvant->AlmacenArchivos();
    QString archivo;
    // An FTP store needs a local copy in the user's work folder, while a shared folder is opened
    // in place. That difference decides later what may be deleted.
    if (almacen.UsaFtp()) {
        archivo = TAlmacenArchivos::ArchivoEn(CarpetaTrabajo(), nombre);
        almacen.Descargar(nombre, archivo, false, true);
    } else {
        archivo = almacen.ArchivoCompartido(nombre);
    }
    if (extension == u".JPG") {
        VerImagen(archivo, almacen.UsaFtp());
        return;
    }
    // Noted before the launch, so the copy is still deleted on closing if opening it fails. A file
    // of the shared folder never enters the list, as it is the stored document itself.
    if (almacen.UsaFtp())
        FArchivosAbiertos << archivo;
    Launcher::shellOpen(archivo);
}

void TFrmGnArchi::VerImagen(const QString& Archivo, bool CopiaLocal)
{
    if (!FrmPuImage)
        return;
    // The viewer is a single shared window, so an open one is closed before it is loaded and shown
    // again.
    if (FrmPuImage->isVisible())
        FrmPuImage->close();
    FrmPuImage->CargarImagen(Archivo);
    FrmPuImage->showModal();
    // Removed only after the modal call returns. CopiaLocal is false for a shared folder, whose
    // file must stay.
    if (CopiaLocal)
        QFile::remove(Archivo);
}

// Tidying up: nothing of it may keep the window open. Only the copies this window fetched into
// the work folder are deleted.
void TFrmGnArchi::FormClose(QObject* /*Sender*/, CloseAction& /*Action*/)
{
    try {
        const QString carpeta = QFileInfo(CarpetaTrabajo()).absoluteFilePath();
        for (const QString& archivo : std::as_const(FArchivosAbiertos))
            if (QFileInfo(archivo).absolutePath() == carpeta)
                QFile::remove(archivo);
    } catch (const Exception&) {
    }
    // Cleared even after an exception; copies left behind are not tried again.
    FArchivosAbiertos.clear();
}
