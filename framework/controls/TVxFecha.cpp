/*
 * Runs the calendar on a click and stores the answer in fecha_ and, with a data source, in the
 * linked field. handleClick takes the starting text from startingDate, shows the dialog, and lets
 * writeDate decide whether the record may change. A cancelled dialog leaves "Unknown" in fecha_,
 * which startingDate later treats like an empty text.
 */
#include "framework/controls/TVxFecha.h"

#include "framework/controls/TVorlixDate.h"
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/ui/Component.h"
#include "platform/ui/Glyphs.h"

namespace {

constexpr int buttonSize = 28;
constexpr int maxDateLength = 255;

} // namespace

TVxFecha::TVxFecha(QWidget* parent) : SpeedButton(parent)
{
    setGlyph(Glyphs::bitmap(QStringLiteral("Fecha")));
    setNumGlyphs(2);
    setFlat(true);
    resize(buttonSize, buttonSize);
}

void TVxFecha::handleClick()
{
    QString& shortDateFormat = FormatSettings::instance().shortDateFormat;
    // The reference changes the shared settings, so a blank format is replaced for later users as
    // well as for this calendar.
    if (shortDateFormat.trimmed().isEmpty())
        shortDateFormat = QStringLiteral("dd/MM/yyyy");
    // Reading the field before the dialog opens makes a missing field raise its error before the
    // user picks a date.
    const QString start = startingDate();
    {
        TVorlixDate calendar(Component::owner(this));
        fecha_ = calendar.GetDate(start);
    }
    if (DataSource() && fecha_ != TVorlixDate::unknownDate)
        writeDate(fecha_);
    // The base click runs last, so a host's handler already sees the new fecha_.
    SpeedButton::handleClick();
}

QString TVxFecha::startingDate()
{
    const QString text = (DataSource() ? dateField().text() : fecha_).left(maxDateLength);
    if (text.isEmpty() || text == TVorlixDate::unknownDate)
        return formatDateTime(FormatSettings::instance().shortDateFormat, DateTime::today());
    return text;
}

// Without automatic edit only a record being inserted takes the date; a record in any other
// state is left as it is.
void TVxFecha::writeDate(const QString& date)
{
    DataSet* dataSet = DataSource()->dataSet();
    if (DataSource()->autoEdit())
        dataSet->edit();
    else if (dataSet->state() != DataSetState::Insert)
        return;
    dateField().setText(date);
}

::Field& TVxFecha::dateField() const
{
    ::Field* field = dataLink_.field();
    if (!field)
        throw EDatabaseError(QStringLiteral("Campo '%1' no encontrado").arg(DatField()));
    return *field;
}
