/*
 * Builds a frameless modal calendar and turns the day picked into date text. GetDate stores the
 * starting text and runs the dialog; FormShow reads that text to set the calendar, and the modal
 * result decides what is returned. The close button ends the dialog with mrCancel, while
 * activating a day clicks the accept button and so ends it with mrOk. The answer is written in the
 * shared short date format.
 */
#include "framework/controls/TVorlixDate.h"

#include "platform/core/Conversions.h"
#include "platform/core/FormatSettings.h"
#include "platform/ui/Component.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/SpeedButton.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>

namespace {

const QSize clientSize(220, 228);
constexpr int closeSize = 17;
constexpr int shownCornerEllipse = 17;
// In hexadecimal this is BB7C2F, with blue in the high byte, so it equals the top colour of the
// background gradient, 2F 7C BB in red, green, blue order.
constexpr TColor titleBlue = 12287023;

QPixmap background()
{
    QPixmap picture(clientSize);
    QPainter painter(&picture);
    QLinearGradient shade(0, 0, 0, clientSize.height());
    shade.setColorAt(0, QColor(0x2F, 0x7C, 0xBB));
    shade.setColorAt(1, QColor(0xDD, 0xE8, 0xF4));
    painter.fillRect(picture.rect(), shade);
    return picture;
}

} // namespace

TVorlixDate::TVorlixDate(QObject* owner)
    : ImgFondo(new QLabel(this)),
      SpdBttnCerrar(new SpeedButton(this)),
      MnthClndrVorlix(new MonthCalendar(this)),
      BtnAceptar(new QPushButton(QStringLiteral("&Aceptar"), this))
{
    setObjectName(QStringLiteral("VorlixDate"));
    if (owner)
        Component::setOwner(this, owner);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Vorlix Calendario"));
    setFixedSize(clientSize);
    centerOnScreen();

    // The background is the first child created, so it lies beneath the other controls although it
    // covers the whole form.
    ImgFondo->setObjectName(QStringLiteral("ImgFondo"));
    ImgFondo->setGeometry(rect());
    ImgFondo->setScaledContents(true);
    ImgFondo->setPixmap(background());

    SpdBttnCerrar->setObjectName(QStringLiteral("SpdBttnCerrar"));
    SpdBttnCerrar->setText(QStringLiteral("X"));
    SpdBttnCerrar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpdBttnCerrar->setFlat(true);
    // 220 - 17 - 6 puts the left edge at 197, which leaves 6 pixels free on the right.
    SpdBttnCerrar->setGeometry(clientSize.width() - closeSize - 6, 5, closeSize, closeSize);
    SpdBttnCerrar->setOnClick([this](QObject*) { setModalResult(mrCancel); });

    MnthClndrVorlix->setObjectName(QStringLiteral("MnthClndrVorlix"));
    MnthClndrVorlix->setGeometry(8, 26, clientSize.width() - 16, 162);
    // Qt emits activated for the Enter key as well as for a double click, so both accept the date.
    connectGuarded(MnthClndrVorlix, &QCalendarWidget::activated, this, [this] { MnthClndrVorlixDblClick(); });

    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnAceptar->setGeometry((clientSize.width() - 80) / 2, 196, 80, 25);
    bindModalResult(BtnAceptar, mrOk);
    setDefaultButton(BtnAceptar);

    setOnCreate([this](QObject*) { FormCreate(); });
    setOnShow([this](QObject*) { FormShow(); });
}

QString TVorlixDate::GetDate(const QString& date)
{
    // FormShow reads date_ while showModal runs, so it has to be set first.
    date_ = date;
    if (showModal() != mrOk)
        return unknownDate;
    return formatDateTime(FormatSettings::instance().shortDateFormat, MnthClndrVorlix->date());
}

void TVorlixDate::FormCreate()
{
    roundCorners(width() / 10, height() / 10);
    styleCalendar();
}

void TVorlixDate::FormShow()
{
    // This mask replaces the one set in FormCreate, where 220 / 10 and 228 / 10 both give 22.
    roundCorners(shownCornerEllipse, shownCornerEllipse);
    DateTime shown;
    MnthClndrVorlix->setDate(tryStrToDate(date_, shown) ? shown : DateTime::today());
}

void TVorlixDate::MnthClndrVorlixDblClick()
{
    BtnAceptar->click();
}

void TVorlixDate::roundCorners(int ellipseWidth, int ellipseHeight)
{
    QPainterPath outline;
    // The parameters are full ellipse diameters and Qt takes radii, so 17 becomes 8.5.
    outline.addRoundedRect(QRectF(rect()), ellipseWidth / 2.0, ellipseHeight / 2.0);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void TVorlixDate::styleCalendar()
{
    MonthCalColors colors;
    colors.backColor = clWindow;
    colors.monthBackColor = clWhite;
    colors.textColor = clWindowText;
    colors.titleBackColor = titleBlue;
    colors.titleTextColor = clWhite;
    colors.trailingTextColor = clSilver;
    MnthClndrVorlix->setCalColors(colors);
    QFont bold = MnthClndrVorlix->font();
    bold.setBold(true);
    MnthClndrVorlix->setFont(bold);
}
