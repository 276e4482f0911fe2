/*
 * Fills a fixed-size dialog's list with one row per file. The form loads nothing itself, so its
 * caller hands over the rows through CargarDatos.
 */
#include "services/TFrmWfArchivos.h"

#include "platform/ui/Component.h"

TFrmWfArchivos::TFrmWfArchivos(QWidget* owner) : Form(owner)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setupUi(this);
    setObjectName(QStringLiteral("FrmWfArchivos"));
    Component::setClassName(this, QStringLiteral("TFrmWfArchivos"));
    Component::setOwner(this, owner);
    setFixedSize(375, 208);
    for (QPushButton* boton : {BtnVer, BtnCargar, BtnEliminar})
        boton->setEnabled(false);
    setOnShow([this](QObject*) { centerOnScreen(); });
}

void TFrmWfArchivos::CargarDatos(const QList<TArchivoFlujo>& pData)
{
    // Clearing first makes a repeated call replace the rows; an empty list leaves the view empty.
    LVFile->clear();
    for (const TArchivoFlujo& archivo : pData)
        new QTreeWidgetItem(LVFile, {archivo.NOM_PRAR, archivo.NOM_ARCH, archivo.RMT_ARCH});
}
