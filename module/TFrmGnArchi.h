#pragma once

#include "platform/ui/CloseAction.h"
#include "platform/ui/Form.h"
#include "ui_TFrmGnArchi.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class SDataSource;

// The attachments window of a designation: the documents of the current designation (QryGnArchi
// of the data module) in the grid, the navigator under the rights of "VBIEDFOR", the choice of a
// new file in the grid's cell and the view of the current one.
class TFrmGnArchi : public Form, public Ui::TFrmGnArchi {
    Q_OBJECT

public:
    explicit TFrmGnArchi(QWidget* parent = nullptr);

    SDataSource* DtsGnArchi;

    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender, CloseAction& Action);
    void DBGrdFilesEditButtonClick();
    void BtnVisualizarClick(QObject* Sender);
    static QString CambiarEspacios(const QString& Texto);

    // "S" when the user may report (per_repo "S"), else "N"; the image viewer reads it.
    const QString& Reporte() const { return FReporte; }
    // The view button acts when there are rows and the user may consult them.
    void HabilitarVisualizar();
    // The folder the FTP store's copies are fetched into: "C:\Vorlix\Wemb\nm\wrk\" + the user.
    QString CarpetaTrabajo() const;

    // The local copies of viewed documents, deleted when the window closes.
    const QStringList& ArchivosAbiertos() const { return FArchivosAbiertos; }

private:
    QString Permiso(const char* Columna) const;
    void AjustarNavegador();
    void VerImagen(const QString& Archivo, bool CopiaLocal);

    QString FReporte = QStringLiteral("N");
    QStringList FArchivosAbiertos;
};

// Created by the load export and freed by the unload export.
extern QPointer<TFrmGnArchi> FrmGnArchi;
