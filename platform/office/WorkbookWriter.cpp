/*
 * Drives a libxlsxwriter workbook from creation to saved file. The constructor starts it,
 * addSheet() sets the worksheet that writeText() fills, and close() writes the file and drops both
 * pointers. addSheet() must therefore come before the first writeText(), and nothing can be
 * written after close(). Library error codes end in fail(), which raises them with a readable
 * text.
 */
#include "platform/office/WorkbookWriter.h"

#include "platform/core/Exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <xlsxwriter.h>

namespace {

QString errorText(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("no hay memoria suficiente");
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("no se pudo crear el archivo");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("no se pudo usar un archivo de trabajo junto al archivo");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("un texto pasa de los 32767 caracteres que admite una celda");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("la celda está fuera de la hoja o antes de la fila en curso");
    default:
        return QString::fromUtf8(lxw_strerror(error));
    }
}

} // namespace

WorkbookWriter::WorkbookWriter(const QString& fileName)
    : fileName_(fileName), workDir_(QFile::encodeName(QFileInfo(fileName).absolutePath()))
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = workDir_.data();
    // Zip64 lets the contents of the file grow past 4 GB.
    options.use_zip64 = LXW_TRUE;
    workbook_ = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
    if (!workbook_)
        fail(LXW_ERROR_MEMORY_MALLOC_FAILED, QStringLiteral("iniciar el libro"));
}

WorkbookWriter::~WorkbookWriter()
{
    // Null after close(), so the workbook is not closed twice; workbook_close also frees it.
    if (workbook_)
        workbook_close(workbook_);
}

void WorkbookWriter::addSheet(const QString& name)
{
    worksheet_ = workbook_add_worksheet(workbook_, sheetName(name).toUtf8().constData());
    if (!worksheet_)
        fail(LXW_ERROR_MEMORY_MALLOC_FAILED, QStringLiteral("crear la hoja"));
}

void WorkbookWriter::writeText(int row, int column, const QString& text)
{
    const lxw_error error = worksheet_write_string(worksheet_, lxw_row_t(row), lxw_col_t(column),
                                                   text.toUtf8().constData(), nullptr);
    // Rows count from 0 here but from 1 in the message, as a spreadsheet shows them.
    if (error != LXW_NO_ERROR)
        fail(error, QStringLiteral("escribir la fila %1").arg(row + 1));
}

void WorkbookWriter::close()
{
    const lxw_error error = workbook_close(workbook_);
    // The library frees the workbook even when saving fails. The pointers are cleared before
    // fail() throws, or the destructor would close freed memory.
    workbook_ = nullptr;
    worksheet_ = nullptr;
    if (error != LXW_NO_ERROR)
        fail(error, QStringLiteral("guardar el libro"));
}

QString WorkbookWriter::sheetName(const QString& name)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    QString cleaned;
    for (QChar c : name)
        cleaned += forbidden.contains(c) ? u'_' : c;
    // Leading apostrophes go before the cut, so the length limit applies to what remains;
    // "'Ventas/2024'" ends as "Ventas_2024".
    while (cleaned.startsWith(u'\''))
        cleaned.remove(0, 1);
    cleaned.truncate(LXW_SHEETNAME_MAX);
    // Done after the cut, which can leave an apostrophe from the middle of the name at its end.
    while (cleaned.endsWith(u'\''))
        cleaned.chop(1);
    return cleaned.isEmpty() ? QStringLiteral("Hoja1") : cleaned;
}

void WorkbookWriter::fail(int error, const QString& doing) const
{
    // The code arrives as an int, which spares the header from including xlsxwriter.h, and is cast
    // back for errorText().
    throw EInOutError(QStringLiteral("No se pudo %1 de %2: %3")
                          .arg(doing, QDir::toNativeSeparators(fileName_), errorText(lxw_error(error))));
}
