#pragma once

#include "platform/ui/Form.h"
#include "ui_TFrmWfObserva.h"

// The observations of a workflow task: typed for a move or a new task, or shown read-only.
class TFrmWfObserva : public Form, public Ui::TFrmWfObserva {
    Q_OBJECT

public:
    explicit TFrmWfObserva(QWidget* owner);
};
