#pragma once

#include "platform/core/StringList.h"
#include "platform/ui/NotifyEvent.h"

#include <QListWidget>

// The suite's list box with a code behind each entry: entry i of Codigos is the code of item i.
// Keeping the two lists in step is the user's job.
class TVxListCodigo : public QListWidget {
    Q_OBJECT

public:
    explicit TVxListCodigo(QWidget* parent = nullptr);

    StringList& Codigos() { return FCodigos; }
    const StringList& Codigos() const { return FCodigos; }
    // Copies the given codes.
    void setCodigos(const StringList& Codigos);

    const NotifyEvent& OnDblClick() const { return FOnDblClick; }
    void setOnDblClick(NotifyEvent handler) { FOnDblClick = std::move(handler); }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    StringList FCodigos;
    NotifyEvent FOnDblClick;
};
