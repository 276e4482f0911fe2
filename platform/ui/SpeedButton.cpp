/*
 * Gives a QToolButton a glyph strip and bindable events. Changing the glyph or its cell count
 * rebuilds the icon through updateIcon(). Clicks come in through a guarded signal connection,
 * while entering and leaving are virtual events that Qt calls directly, so notify() puts the guard
 * around their handlers.
 */
#include "platform/ui/SpeedButton.h"

#include "platform/ui/Component.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/Glyphs.h"

#include <QIcon>

namespace {

constexpr int maxGlyphCells = 4;

} // namespace

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent)
{
    Component::setClassName(this, QStringLiteral("TSpeedButton"));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    connectGuarded(this, &QAbstractButton::clicked, this, [this] { handleClick(); });
}

void SpeedButton::setGlyph(const QPixmap& glyph)
{
    glyph_ = glyph;
    updateIcon();
}

void SpeedButton::setNumGlyphs(int count)
{
    // Held between 1 and 4: 0 becomes 1 and 9 becomes 4.
    numGlyphs_ = qBound(1, count, maxGlyphCells);
    updateIcon();
}

void SpeedButton::handleClick()
{
    if (onClick_)
        onClick_(this);
}

void SpeedButton::enterEvent(QEnterEvent* event)
{
    // The base class goes first, so the button's hover state is up to date when the handler runs.
    QToolButton::enterEvent(event);
    notify(onMouseEnter_);
}

void SpeedButton::leaveEvent(QEvent* event)
{
    QToolButton::leaveEvent(event);
    notify(onMouseLeave_);
}

void SpeedButton::notify(const NotifyEvent& handler)
{
    if (handler)
        EventGuard::run(this, [&] { handler(this); });
}

// Without a disabled cell Qt greys the normal image itself, as the original did.
void SpeedButton::updateIcon()
{
    if (glyph_.isNull()) {
        setIcon(QIcon());
        return;
    }
    const QList<QPixmap> cells = Glyphs::cells(glyph_, numGlyphs_);
    QIcon icon;
    icon.addPixmap(cells.at(0), QIcon::Normal);
    if (cells.size() > 1)
        icon.addPixmap(cells.at(1), QIcon::Disabled);
    setIcon(icon);
    // The icon size follows one cell, not the whole strip.
    setIconSize(cells.at(0).size());
}
