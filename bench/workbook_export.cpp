// Exports 100 000 x 20 and 1 000 000 x 10 rows of an in-memory dataset to a workbook file through
// the export component (with its wait window), and writes the same cell texts with a bare
// libxlsxwriter loop in constant-memory mode in the same run. Prints the time and the peak memory
// each takes on top of the dataset, and their ratios.

#include "platform/core/Conversions.h"
#include "platform/core/DateTime.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/DialogResponder.h"
#include "platform/ui/Dialogs.h"
#include "services/TscExcelExport.h"

#include "MemoryProbe.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <xlsxwriter.h>

namespace {

// The success message is answered at once.
class Accept : public DialogResponder {
public:
    // The prompt is not inspected, so an error message would be accepted with mrOk just like the
    // success message, and the run goes on.
    DialogAnswer respond(const DialogPrompt&) override { return {mrOk, {}}; }
};

// Types repeat every five columns: 0 and 3 are text, 1 integer, 2 float, 4 date. The field
// definitions, valueOf and textOf must all agree on this, so they all ask here.
FieldType typeOf(int column)
{
    static const FieldType types[] = {FieldType::String, FieldType::Integer, FieldType::Float, FieldType::String,
                                      FieldType::Date};
    return types[column % 5];
}

// Values depend only on row and column, so runs are repeatable. Row 7, column 3 gives "Peña
// 0000007-3"; dates start over after 3650 rows.
Variant valueOf(int row, int column)
{
    switch (typeOf(column)) {
    case FieldType::Integer:
        return row + column;
    case FieldType::Float:
        return row * 1.25 + column;
    case FieldType::Date:
        return DateTime(40000.0 + row % 3650);
    default:
        return QStringLiteral("Peña %1-%2").arg(row, 7, 10, QLatin1Char('0')).arg(column);
    }
}

// The texts the export writes for the values, formatted as a program would: what the bare loop
// writes too.
QString textOf(const Variant& value, int column)
{
    switch (typeOf(column)) {
    case FieldType::Integer:
        return QString::number(value.toInt());
    case FieldType::Float:
        // valueOf yields steps of a quarter, which two decimals hold without rounding: row 3,
        // column 2 is 3 * 1.25 + 2 = 5.75.
        return formatFloat(QStringLiteral("###0.00"), value.toDouble());
    case FieldType::Date:
        return formatDateTime(QStringLiteral("dd/mm/yyyy"), value.toDateTime());
    default:
        return value.toString();
    }
}

struct Measure {
    double ms = 0;
    double bytes = 0;
};

template <typename Work>
Measure measure(Work&& work)
{
    // The probe starts before the clock, which keeps its start-up out of the measured time.
    MemoryProbe probe;
    probe.start();
    QElapsedTimer timer;
    timer.start();
    work();
    probe.stop();
    return {double(timer.nsecsElapsed()) / 1e6, double(probe.peakGrowth())};
}

void bareLoop(const DataPacket& packet, const QString& fileName, const QByteArray& workDir)
{
    lxw_workbook_options options{};
    // In this mode libxlsxwriter holds only the current row in memory, so cells must be written in
    // row order; the loops below go row by row for that reason.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(workDir.constData());
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Bench");
    const int columns = int(packet.fields().size());
    for (int c = 0; c < columns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), packet.fields()[size_t(c)].name.toUtf8().constData(), nullptr);
    // Sheet row 0 holds the headings, so data row 0 lands on sheet row 1. A million rows still fit
    // the 1,048,576 that a sheet allows.
    for (int row = 0; row < packet.rowCount(); ++row)
        for (int c = 0; c < columns; ++c)
            worksheet_write_string(sheet, lxw_row_t(row + 1), lxw_col_t(c),
                                   textOf(packet.value(row, c), c).toUtf8().constData(), nullptr);
    // Closing assembles the file and frees the workbook, so book and sheet are invalid afterwards.
    // It runs inside the measured work.
    workbook_close(book);
}

void run(int rows, int columns, const QTemporaryDir& dir)
{
    ClientDataSet data;
    data.setObjectName(QStringLiteral("Bench"));
    std::vector<PacketField> fields;
    StringList names;
    for (int c = 0; c < columns; ++c) {
        const QString name = QStringLiteral("COL_%1").arg(c);
        // Size 20 holds the longest text, such as "Peña 0099999-18" with 15 characters. The
        // packet's field list below must match these definitions.
        data.addField(name, typeOf(c), typeOf(c) == FieldType::String ? 20 : 0);
        fields.push_back({name, typeOf(c), typeOf(c) == FieldType::String ? 20 : 0});
        names.add(name);
    }
    // The bare loop reads its own packet of the same rows, built beforehand as the dataset is.
    DataPacket packet(fields);
    DataPacket bareRows(fields);
    packet.reserve(rows);
    bareRows.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        std::vector<Variant> values;
        for (int c = 0; c < columns; ++c)
            values.push_back(valueOf(row, c));
        packet.appendRow(values);
        bareRows.appendRow(values);
    }
    // The packet is moved from here and must not be read again; bareRows stays behind for the bare
    // loop.
    data.setData(std::move(packet));

    const QString bareFile = dir.filePath(QStringLiteral("bare.xlsx"));
    const Measure bare = measure([&] { bareLoop(bareRows, bareFile, QFile::encodeName(dir.path())); });

    const QString exportFile = dir.filePath(QStringLiteral("export.xlsx"));
    TscExcelExport exporter;
    exporter.setDataset(&data);
    exporter.setCampos(names);
    exporter.setFileName(exportFile);
    // Only the export itself is measured; creating and setting up the component happens before.
    const Measure exported = measure([&] { exporter.ExportDataSet(); });

    std::printf("%d rows x %d columns (%lld cells)\n", rows, columns, qint64(rows) * columns);
    std::printf("  bare libxlsxwriter loop: %.0f ms, peak memory +%.1f MB, file %.1f MB\n", bare.ms, bare.bytes / 1e6,
                double(QFile(bareFile).size()) / 1e6);
    std::printf("  export component:        %.0f ms, peak memory +%.1f MB, file %.1f MB\n", exported.ms,
                exported.bytes / 1e6, double(QFile(exportFile).size()) / 1e6);
    // An export of 3000 ms against a bare 2000 ms prints 1.50x. The target is only printed and
    // does not affect the exit code. The floor of one byte avoids dividing by zero when the bare
    // loop shows no memory growth.
    std::printf("  time ratio %.2fx (target <= 1.5x), memory ratio %.2fx\n", exported.ms / bare.ms,
                exported.bytes / std::max(bare.bytes, 1.0));
    // Both sizes have been printed by now, and the next run uses the same file names.
    QFile::remove(bareFile);
    QFile::remove(exportFile);
}

} // namespace

int main(int argc, char** argv)
{
    // QApplication picks its platform plugin while it is constructed, so the variable must be set
    // before that.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Accept accept;
    DialogResponder* previous = Dialogs::install(&accept);
    QTemporaryDir dir;
    run(100000, 20, dir);
    run(1000000, 10, dir);
    // The responder lives on this stack frame, so the earlier one is put back before it goes away.
    Dialogs::install(previous);
    return 0;
}
