/*
 * Sets up a fixed-size dialog whose two buttons set mrOk or mrCancel, so the caller learns the
 * answer from the modal result.
 */
#include "services/TFrmWfObserva.h"

#include "platform/ui/Component.h"

TFrmWfObserva::TFrmWfObserva(QWidget* owner) : Form(owner)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setupUi(this);
    setObjectName(QStringLiteral("FrmWfObserva"));
    Component::setClassName(this, QStringLiteral("TFrmWfObserva"));
    Component::setOwner(this, owner);
    setFixedSize(391, 199);
    bindModalResult(BtnAceptar, mrOk);
    bindModalResult(BtnCancelar, mrCancel);
    // Lets the keyboard give the same two answers.
    setDefaultButton(BtnAceptar);
    setCancelButton(BtnCancelar);
    setOnShow([this](QObject*) { centerOnScreen(); });
}
