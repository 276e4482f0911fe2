#pragma once

#include "platform/ui/ModalRunner.h"

// The user's modal loop: events are processed until the form has a result or is gone.
class ScreenModalRunner : public ModalRunner {
protected:
    bool awaitResult(Form& form) override;
};
