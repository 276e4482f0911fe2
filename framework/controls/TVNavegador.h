#pragma once

#include "platform/ui/DBNavigator.h"

// The suite's navigator: the platform's navigator with the suite's own button images and Spanish
// hints. Everything else it does is the platform navigator's.
class TVNavegador : public DBNavigator {
    Q_OBJECT

public:
    explicit TVNavegador(QWidget* owner = nullptr);

    static constexpr int buttonWidth = 24;
    static constexpr int buttonHeight = 18;
};
