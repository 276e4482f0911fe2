#pragma once

#include "platform/ui/ModalResult.h"

class Form;

// Runs a form modally. The steps are the same for the screen and for tests: show the form, obtain
// a result, ask the form to close (a refused close starts over), hide it. Only how the result is
// obtained differs: the screen waits for the user, a test script acts on the form.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;

    ModalResult run(Form& form);

    static ModalRunner& current();
    // Returns the runner it replaces; nullptr stands for the screen.
    static ModalRunner* install(ModalRunner* runner);

protected:
    // Brings the form to a modal result; false when none will come.
    virtual bool awaitResult(Form& form) = 0;

private:
    static ModalRunner*& installed();
};
