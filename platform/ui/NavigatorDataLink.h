#pragma once

#include "platform/db/DataLink.h"

class DBNavigator;

// Tells a navigator whenever the state, the position or the editing of its dataset changes, so
// that its buttons follow.
class NavigatorDataLink : public DataLink {
public:
    explicit NavigatorDataLink(DBNavigator& navigator) : navigator_(navigator) {}

protected:
    void activeChanged() override;
    void editingChanged() override;
    void dataSetChanged() override;

private:
    DBNavigator& navigator_;
};
