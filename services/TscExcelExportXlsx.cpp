/*
 * Writes the export to a workbook file directly, for when the application did not start.
 * ExportToXlsx relies on FColumnas as ExportDataSet left it, settles the file name, then writes
 * the titles and goes through the records once, asking TextoCelda for the text of each cell.
 * TextoCelda formats by field type and hands dates and times to TextoFecha.
 */
#include "services/TscExcelExport.h"

#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/office/WorkbookWriter.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/SaveDialog.h"
#include "services/TRecorridoDataset.h"

#include <QDir>
#include <QFile>
#include <cmath>

// The workbook file written without the spreadsheet application: one sheet named after the
// dataset, the titles in row 1, then one row per record, every cell a text.
void TscExcelExport::ExportToXlsx()
{
    FMensajes.Procesar();
    // Called only for its check: too many columns raise EMaxColumnsReached before a file is chosen
    // or removed.
    ColumnLetters(int(FColumnas.size()));
    SaveDialog dialogo;
    const TRecorridoDataset recorrido(*FDataSet, false);
    if (Text::trim(FFileName).isEmpty()) {
        dialogo.setFilter(QStringLiteral("Libro de Excel (*.xlsx)|*.xlsx"));
        dialogo.setDefaultExt(QStringLiteral("xlsx"));
        dialogo.setTitle(QStringLiteral("Guardar Como"));
        if (dialogo.execute()) {
            if (QFile::exists(dialogo.fileName()) && !QFile::remove(dialogo.fileName()))
                throw EInOutError(
                    QStringLiteral("No se pudo reemplazar el archivo %1.").arg(QDir::toNativeSeparators(dialogo.fileName())));
            // The choice stays in the object, so a later export writes to the same file without
            // asking.
            FFileName = dialogo.fileName();
        }
    }
    // A cancelled dialog ends the export here, with no file and no message.
    if (Text::trim(FFileName).isEmpty())
        return;

    FMensajes.Procesar();
    WorkbookWriter libro(Text::trim(FFileName));
    libro.addSheet(FDataSet->objectName());
    const int columnas = int(FColumnas.size());
    for (int k = 0; k < columnas; ++k)
        libro.writeText(0, k, FColumnas[size_t(k)]->displayName());
    FMensajes.Procesar();
    // The writer counts rows from 0, so the titles are in its row 0 and the first record in row 1.
    int fila = 1;
    for (FDataSet->first(); !FDataSet->eof(); ++fila) {
        FMensajes.Procesar();
        for (int k = 0; k < columnas; ++k) {
            const QString texto = TextoCelda(*FColumnas[size_t(k)]);
            if (!texto.isEmpty())
                libro.writeText(fila, k, texto);
            FMensajes.Procesar();
        }
        FDataSet->next();
        FMensajes.Procesar();
    }
    libro.close();
    Dialogs::messageBox(QStringLiteral("Se ha generado el archivo Excel correctamente.\rValide por favor."), QString(),
                        MB_ICONINFORMATION);
    FMensajes.Procesar();
}

QString TscExcelExport::TextoCelda(const Field& f)
{
    if (f.isNull())
        return {};
    switch (f.dataType()) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::WideString:
        return Text::trim(f.asString());
    case FieldType::Memo:
        // Trimmed before the cut so that leading blanks do not use up the limit, and again after
        // it, as the cut may end on a blank.
        return Text::trim(Text::trim(f.asString()).left(MaxMemoLength));
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return TextoFecha(f);
    default:
        break;
    }
    if (!IsNumericField(f))
        return {};
    const QString formato = Text::trim(f.displayFormat());
    if (!EsImporte(f))
        return formato.isEmpty() ? f.text() : formatFloat(LocalizeNumberFormat(formato), f.asFloat());
    if (f.currency())
        return formatFloat(LocalizeNumberFormat(FormatoMoneda()), f.asFloat());
    // The default pattern has no thousand separator, unlike the one used through automation: two
    // decimals give ###0.00 before localizing.
    return formatFloat(LocalizeNumberFormat(formato.isEmpty() ? QStringLiteral("###0.") + Ceros() : formato), f.asFloat());
}

// A pure time, a pure date or both, each in its own format; zero and dates before the base date
// give no text.
QString TscExcelExport::TextoFecha(const Field& f)
{
    const FormatSettings& fs = FormatSettings::instance();
    const double valor = f.asDateTime().toDouble();
    // Whole days before the point, time of day after it: 45000.75 is a day and 18:00, 0.25 is 6:00
    // alone, and -1.5 gives day -1, which ends in the empty text.
    const double dia = std::trunc(valor);
    const double hora = valor - dia;
    QString formato = Text::trim(f.displayFormat());
    if (dia == 0 && hora > 0) {
        if (formato.isEmpty())
            formato = fs.shortTimeFormat;
    } else if (dia > 0 && hora == 0) {
        if (formato.isEmpty())
            formato = fs.shortDateFormat;
    } else if (dia > 0 && hora > 0) {
        if (formato.isEmpty())
            formato = fs.shortDateFormat + u' ' + fs.shortTimeFormat;
    } else {
        return {};
    }
    return formatDateTime(formato, f.asDateTime());
}
