#pragma once

#include "platform/ui/NotifyEvent.h"

#include <QPixmap>
#include <QToolButton>

class QEnterEvent;

// The flat tool button of the original platform: its glyph is one bitmap holding up to four cells
// side by side (normal, disabled, pressed, down), of which the first two are shown. Its click, its
// mouse entering and its mouse leaving are events the host binds; all of them run through the
// event guard.
class SpeedButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(bool flat READ flat WRITE setFlat)
    Q_PROPERTY(int numGlyphs READ numGlyphs WRITE setNumGlyphs)

public:
    explicit SpeedButton(QWidget* parent = nullptr);

    const QPixmap& glyph() const { return glyph_; }
    void setGlyph(const QPixmap& glyph);
    int numGlyphs() const { return numGlyphs_; }
    void setNumGlyphs(int count);
    bool flat() const { return autoRaise(); }
    void setFlat(bool flat) { setAutoRaise(flat); }

    const NotifyEvent& onClick() const { return onClick_; }
    void setOnClick(NotifyEvent handler) { onClick_ = std::move(handler); }
    const NotifyEvent& onMouseEnter() const { return onMouseEnter_; }
    void setOnMouseEnter(NotifyEvent handler) { onMouseEnter_ = std::move(handler); }
    const NotifyEvent& onMouseLeave() const { return onMouseLeave_; }
    void setOnMouseLeave(NotifyEvent handler) { onMouseLeave_ = std::move(handler); }

protected:
    // What a click does: runs OnClick. A descendant does its own work around it.
    virtual void handleClick();
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void updateIcon();
    void notify(const NotifyEvent& handler);

    QPixmap glyph_;
    int numGlyphs_ = 1;
    NotifyEvent onClick_;
    NotifyEvent onMouseEnter_;
    NotifyEvent onMouseLeave_;
};
