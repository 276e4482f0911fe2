#pragma once

#include "platform/ui/Form.h"
#include "ui_TFrmPuImage.h"

#include <QPointer>
#include <QString>

// The image viewer of an attached picture: the picture stretched to its box and, for a user who may
// report, the save of the attachment into a folder of his own computer under the name it had when
// it was attached.
class TFrmPuImage : public Form, public Ui::TFrmPuImage {
    Q_OBJECT

public:
    explicit TFrmPuImage(QWidget* parent = nullptr);

    void FormShow(QObject* Sender);
    void BtBtnGuardarClick(QObject* Sender);
    // Loads the picture into ImgArchi.
    void CargarImagen(const QString& Archivo);
};

// Created by the load export and freed by the unload export.
extern QPointer<TFrmPuImage> FrmPuImage;
