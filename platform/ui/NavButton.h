#pragma once

#include "platform/ui/NavigateBtn.h"
#include "platform/ui/SpeedButton.h"

// One button of a dataset navigator. Forms find these by their class name ("TNavButton") among the
// navigator's children to bind their status-bar hints.
class NavButton : public SpeedButton {
    Q_OBJECT

public:
    NavButton(NavigateBtn index, QWidget* navigator);

    NavigateBtn index() const { return index_; }

private:
    NavigateBtn index_;
};
