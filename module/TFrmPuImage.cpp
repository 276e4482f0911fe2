/*
 * Shows a picture from disk and can save the attachment to a folder the user picks. The caller
 * loads the picture with CargarImagen before showing the window. Saving does not use that picture:
 * it fetches the file again from the store, following the current row of QryGnArchi, which must
 * therefore still be the one on view.
 */
#include "module/TFrmPuImage.h"

#include "framework/data/SClientDataSet.h"
#include "module/TDtmZelvant.h"
#include "module/TFrmGnArchi.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Component.h"
#include "platform/ui/Dialogs.h"
#include "services/TAlmacenArchivos.h"

#include <QFileInfo>
#include <QPixmap>

QPointer<TFrmPuImage> FrmPuImage;

namespace {

const QString Sobrescribir = QStringLiteral(
    "El archivo seleccionado ya fue descargado. Desea sobreescribirlo en caso Afirmativo se sobreescribira el archivo "
    "del equipo de lo contrario no se realizara ninguna operación.");

} // namespace

TFrmPuImage::TFrmPuImage(QWidget* parent) : Form(parent)
{
    setupUi(this);
    setObjectName(QStringLiteral("FrmPuImage"));
    Component::setClassName(this, QStringLiteral("TFrmPuImage"));
    setWindowFlags(Qt::Dialog);
    setFixedSize(585, 624);
    setOnShow([this](QObject* sender) { FormShow(sender); });
    BtBtnGuardar->setOnClick([this](QObject* sender) { BtBtnGuardarClick(sender); });
}

void TFrmPuImage::CargarImagen(const QString& Archivo)
{
    // QPixmap raises nothing for a missing file and would just be empty, so the absence is
    // reported here.
    if (!QFileInfo(Archivo).isFile())
        throw EInOutError(QStringLiteral("No se encuentra la imagen %1").arg(Archivo));
    ImgArchi->setPixmap(QPixmap(Archivo));
}

void TFrmPuImage::FormShow(QObject* /*Sender*/)
{
    // Decided at each showing, from the right read by the attachments window; without that window
    // saving is off.
    BtBtnGuardar->setEnabled(FrmGnArchi && FrmGnArchi->Reporte() != u"N");
}

void TFrmPuImage::BtBtnGuardarClick(QObject* /*Sender*/)
{
    QString carpeta;
    if (!Dialogs::selectDirectory(QStringLiteral("Select a directory"), QStringLiteral("Equipo"), carpeta))
        return;
    const SClientDataSet& archivos = *DtmZelvant->QryGnArchi;
    const QString extension = archivos.fieldByName(QStringLiteral("EXT_ARCH")).asString();
    // The store knows the file by NOM_ARCH, while the user's copy is named after NOM_PRAR, both
    // with the same extension.
    const QString guardado = archivos.fieldByName(QStringLiteral("NOM_ARCH")).asString() + extension;
    const QString destino = TAlmacenArchivos::ArchivoEn(carpeta, archivos.fieldByName(QStringLiteral("NOM_PRAR")).asString() + extension);
    const TAlmacenArchivos almacen = DtmZelvant->AlmacenArchivos();
    // Read once, so the question and both flags of the download rest on the same answer.
    const bool existe = QFileInfo::exists(destino);
    if (existe && Dialogs::messageDlg(Sobrescribir, mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    try {
        almacen.Descargar(guardado, destino, existe, !existe);
    } catch (const EInOutError&) {
        // A failed copy from the shared folder is not reported.
        if (almacen.UsaFtp())
            throw;
    }
}
