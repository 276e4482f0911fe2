/*
 * Forwards data link notifications to the navigator, held by reference, which must therefore
 * outlive the link.
 */
#include "platform/ui/NavigatorDataLink.h"

#include "platform/ui/DBNavigator.h"

void NavigatorDataLink::activeChanged()
{
    navigator_.activeChanged();
}

void NavigatorDataLink::editingChanged()
{
    navigator_.editingChanged();
}

void NavigatorDataLink::dataSetChanged()
{
    navigator_.dataChanged();
}
