/*
 * Stands in for the spreadsheet application and writes down what is asked of it. The workbook,
 * worksheet and range objects share one RecordingSpreadsheet by reference and add their lines to
 * its single list, so the order is kept across objects; the recorder must outlive them. Rows
 * assigned as an array are also kept cell by cell in blocks. Installed puts the recorder behind
 * OleAutomation and takes it away again.
 */
#include "tests/services/RecordingSpreadsheet.h"

#include "platform/core/Exceptions.h"
#include "platform/office/SpreadsheetRange.h"
#include "platform/office/SpreadsheetWorkbook.h"
#include "platform/office/SpreadsheetWorksheet.h"

namespace {

// Null gets its own mark so that a test can tell it from an empty text. A date is shown by its
// number, to six significant digits: 45000.5 gives "fecha:45000.5", while 45000.125 gives
// "fecha:45000.1".
QString cellText(const Variant& value)
{
    if (value.type() == Variant::Type::Null)
        return QStringLiteral("<null>");
    if (value.type() == Variant::Type::Date)
        return QStringLiteral("fecha:") + QString::number(value.toDouble());
    return value.toString();
}

class Range : public SpreadsheetRange {
public:
    Range(RecordingSpreadsheet& application, QString reference)
        : application_(application), reference_(std::move(reference))
    {
    }

    void setValue2(const Variant& value) override
    {
        // A single value goes into the call line itself and adds no block.
        if (value.type() != Variant::Type::Array) {
            application_.record(QStringLiteral("Range(%1).Value2 = %2").arg(reference_, cellText(value)));
            return;
        }
        RecordingSpreadsheet::Block block{reference_, {}};
        // The bounds are taken from the array, so it may start at 0 or at 1. The outer array holds
        // rows and each row must be an array of cells.
        for (int row = value.lowBound(); row <= value.highBound(); ++row) {
            QStringList cells;
            const Variant& cellsOfRow = value[row];
            for (int cell = cellsOfRow.lowBound(); cell <= cellsOfRow.highBound(); ++cell)
                cells.append(cellText(cellsOfRow[cell]));
            block.rows.append(cells);
        }
        application_.blocks.append(block);
        application_.record(QStringLiteral("Range(%1).Value2 = %2 rows").arg(reference_).arg(block.rows.size()));
    }

    void setNumberFormat(const QString& format) override
    {
        // Recorded before the refusal, so a rejected attempt still shows in the calls, ahead of
        // whatever the export tries next.
        application_.record(QStringLiteral("Range(%1).NumberFormat = %2").arg(reference_, format));
        if (application_.refusedFormats.contains(format))
            throw EOleError(QStringLiteral("No se puede asignar la propiedad NumberFormat"));
    }

    void setColumnWidth(double width) override
    {
        application_.record(QStringLiteral("Range(%1).ColumnWidth = %2").arg(reference_).arg(width));
        // A width of exactly 30 is accepted even while widths are refused, so an export that falls
        // back to it can go on.
        if (application_.refuseWidths && width != 30)
            throw EOleError(QStringLiteral("No se puede asignar la propiedad ColumnWidth"));
    }

private:
    RecordingSpreadsheet& application_;
    QString reference_;
};

class Worksheet : public SpreadsheetWorksheet {
public:
    explicit Worksheet(RecordingSpreadsheet& application) : application_(application) {}

    void setName(const QString& name) override { application_.record(QStringLiteral("Worksheet.Name = ") + name); }
    std::unique_ptr<SpreadsheetRange> range(const QString& cell1, const QString& cell2) override
    {
        // Cells "A2" and "C21" give the reference "A2:C21".
        return std::make_unique<Range>(application_, cell1 + u':' + cell2);
    }
    void saveAs(const QString& fileName) override { application_.record(QStringLiteral("SaveAs ") + fileName); }

private:
    RecordingSpreadsheet& application_;
};

class Workbook : public SpreadsheetWorkbook {
public:
    explicit Workbook(RecordingSpreadsheet& application) : application_(application) {}

    std::shared_ptr<SpreadsheetWorksheet> worksheet(int index) override
    {
        application_.record(QStringLiteral("WorkSheets[%1]").arg(index));
        // Each request makes a new object without state of its own, so two sheets can be told
        // apart by the recorded lines, not by the objects.
        return std::make_shared<Worksheet>(application_);
    }
    std::shared_ptr<SpreadsheetWorksheet> worksheet(const QString& name) override
    {
        application_.record(QStringLiteral("WorkSheets[%1]").arg(name));
        return std::make_shared<Worksheet>(application_);
    }

private:
    RecordingSpreadsheet& application_;
};

} // namespace

// The application member is declared before previous_, so it already exists when the lambda copies
// it. The factory then shares its ownership and returns the same recorder for whatever ProgID is
// asked, keeping the last one. What install returns is the factory that was in force.
RecordingSpreadsheet::Installed::Installed()
    : previous_(OleAutomation::install([app = application](const QString& progId) -> std::shared_ptr<SpreadsheetApplication> {
          app->lastCreatedProgId = progId;
          return app;
      }))
{
}

RecordingSpreadsheet::Installed::~Installed()
{
    // Nested instances must end in reverse order, or an outer factory would be restored too late
    // and a finished one would stay in force.
    OleAutomation::install(std::move(previous_));
}

void RecordingSpreadsheet::setVisible(bool visible)
{
    // The flag is written as a number: true gives "Visible = 1".
    record(QStringLiteral("Visible = %1").arg(visible));
}

void RecordingSpreadsheet::setDisplayAlerts(bool displayAlerts)
{
    record(QStringLiteral("DisplayAlerts = %1").arg(displayAlerts));
}

void RecordingSpreadsheet::addWorkbook()
{
    record(QStringLiteral("Workbooks.Add"));
}

std::shared_ptr<SpreadsheetWorkbook> RecordingSpreadsheet::workbook(int index)
{
    record(QStringLiteral("Workbooks[%1]").arg(index));
    return std::make_shared<Workbook>(*this);
}

void RecordingSpreadsheet::quit()
{
    record(QStringLiteral("Quit"));
}

Variant RecordingSpreadsheet::international(int index)
{
    static const QMap<int, QString> codes = {{17, QStringLiteral("-")}, {18, QStringLiteral(".")},
                                             {19, QStringLiteral("a")}, {20, QStringLiteral("m")},
                                             {21, QStringLiteral("d")}, {22, QStringLiteral("h")},
                                             {23, QStringLiteral("m")}, {24, QStringLiteral("s")}};
    // An index outside the table gives an empty text, not a null.
    return codes.value(index);
}

QStringList RecordingSpreadsheet::callsStartingWith(const QString& prefix) const
{
    QStringList found;
    for (const QString& call : calls)
        if (call.startsWith(prefix))
            found.append(call);
    return found;
}
