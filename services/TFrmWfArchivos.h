#pragma once

#include "platform/ui/Form.h"
#include "services/TArchivoFlujo.h"
#include "ui_TFrmWfArchivos.h"

#include <QList>

// The files attached to a workflow task. Opening, adding and deleting a workflow attachment are
// not defined for this list, so its three buttons stay disabled.
class TFrmWfArchivos : public Form, public Ui::TFrmWfArchivos {
    Q_OBJECT

public:
    explicit TFrmWfArchivos(QWidget* owner);

    // One item per file, captioned with its shown name, its stored name and number after it.
    void CargarDatos(const QList<TArchivoFlujo>& pData);
};
