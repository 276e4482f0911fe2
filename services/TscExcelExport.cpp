/*
 * Runs a whole export from one call, ExportDataSet, which checks its input, sets the sheet limits,
 * tries to start the application and fixes the column list. With the application running,
 * ExportViaOle writes titles, formats and widths, and only then CheckRowLimit fills in the
 * records; otherwise ExportToXlsx does all the writing. gBoExcelInstalled records which way was
 * taken and tells the closing step whether there is an application to finish with. FColumnas,
 * FExcelApplication and FExcelWorksheet carry the result of one step to the next, so the private
 * methods depend on being called in this order.
 */
#include "services/TscExcelExport.h"

#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Registry.h"
#include "platform/core/Text.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/ScopeExit.h"
#include "platform/office/OleAutomation.h"
#include "platform/system/SystemInfo.h"
#include "services/EMaxColumnsReached.h"
#include "services/TFrmEspera.h"
#include "services/TRecorridoDataset.h"

#include <QWidget>
#include <array>
#include <utility>

namespace {

// Has to stay a multiple of RowsPerBatch, because the test against it is made only when a block is
// full: 40000 records are 2000 blocks of 20.
constexpr int RecordsBetweenTrims = 40000;
// Wider text columns get a column as wide as their size.
constexpr int WidthFromSize = 30;

// The Office versions whose keys are looked for, newest first.
const std::array<std::pair<const char*, int>, 8> OfficeKeys{{
    {"\\Software\\Microsoft\\Office\\16.0\\Excel", 16},
    {"\\Software\\Microsoft\\Office\\15.0\\Excel", 15},
    {"\\Software\\Microsoft\\Office\\14.0\\Excel", 14},
    {"\\Software\\Microsoft\\Office\\12.0\\Excel", 12},
    {"\\Software\\Microsoft\\Office\\11.0\\Excel", 11},
    {"\\Software\\Microsoft\\Office\\10.0\\Excel", 10},
    {"\\Software\\Microsoft\\Office\\9.0\\Excel", 9},
    {"\\Software\\Microsoft\\Office\\8.0\\Excel", 8},
}};

// The international codes of the letters and separators of a date-time format, in the order of
// their replacement.
constexpr int xlHourCode = 22;
constexpr int xlMinuteCode = 23;
constexpr int xlSecondCode = 24;
constexpr int xlDateSeparator = 17;
constexpr int xlTimeSeparator = 18;
constexpr int xlYearCode = 19;
constexpr int xlMonthCode = 20;
constexpr int xlDayCode = 21;

// A block of rows for one range assignment: rows 1 to 20, each with cells 1 to columns.
Variant nuevoBloque(int columnas)
{
    Variant bloque = Variant::createArray(1, TscExcelExport::RowsPerBatch);
    for (int fila = 1; fila <= TscExcelExport::RowsPerBatch; ++fila)
        bloque[fila] = Variant::createArray(1, columnas);
    return bloque;
}

} // namespace

// Until an export looks for the installed version, the limits are those of no version found.
TscExcelExport::TscExcelExport(QObject* owner) : QObject(owner)
{
    SetExcelLimits();
}

TscExcelExport::~TscExcelExport() = default;

void TscExcelExport::ExportDataSet()
{
    if (!FDataSet)
        throw Exception(QStringLiteral("Propiedad Dataset no ha sido asignada."));
    if (FCampos.count() == 0)
        throw Exception(QStringLiteral("Los campos a Exportar no han sido asignados."));
    if (!FDataSet->active() || FDataSet->isEmpty())
        throw Exception(QStringLiteral("La consulta no contiene registros para exportar."));
    bool binarios = false;
    for (const QString& nombre : FCampos.strings())
        if (const Field* f = FDataSet->findField(nombre))
            binarios = binarios || Text::upperCase(Text::trim(f->className())) == QLatin1String("TBLOBFIELD");
    if (binarios)
        throw Exception(QStringLiteral("La consulta tiene campos Binarios los cuales no pueden ser exportados a MS "
                                       "Excel.\rValide por favor."));

    std::unique_ptr<TFrmEspera> espera =
        TFrmEspera::Mostrar(qobject_cast<QWidget*>(parent()), QStringLiteral("Exportando a Excel, espere por favor."));
    // Cleared before the steps that can fail: if ValidarRegistros refuses the export, StartExcel
    // has not run, and terminar must find false here or it would call FinishExcel without an
    // application.
    gBoExcelInstalled = false;
    // A partly filled worksheet is still shown or saved after a failure; the failure is what the
    // user is told, so a failure of that last step then goes unsaid.
    const auto terminar = [&](bool fallido) {
        espera.reset();
        if (!gBoExcelInstalled)
            return;
        if (!fallido) {
            FinishExcel();
            return;
        }
        try {
            FinishExcel();
        } catch (const Exception&) {
        }
    };
    try {
        FIntExcelVersion = GetExcelVersion();
        SetExcelLimits();
        try {
            ValidarRegistros(FDataSet->recordCount());
            StartExcel();
            // StartExcel has just settled the flag, which is why the columns are chosen after it:
            // true drops the fields automation does not take, false keeps every chosen one.
            FColumnas = ColumnasExportadas(gBoExcelInstalled);
            if (gBoExcelInstalled) {
                ExportViaOle();
                CheckRowLimit();
            } else {
                ExportToXlsx();
            }
        } catch (const Exception& e) {
            throw Exception(QStringLiteral("Se produjo un error durante la exportación: ") + e.message());
        }
    } catch (...) {
        terminar(true);
        throw;
    }
    // Outside the try block, so an error in saving or closing reaches the caller as it is, without
    // the prefix, and terminar does not run twice.
    terminar(false);
}

int TscExcelExport::GetExcelVersion() const
{
    const Registry registro;
    for (const auto& [clave, version] : OfficeKeys)
        if (registro.keyExists(QLatin1String(clave)))
            return version;
    // No key found: 99 passes the test for version 12 or later in SetExcelLimits, so the larger
    // sheet size applies.
    return 99;
}

void TscExcelExport::SetExcelLimits()
{
    FRecExcelRestrictions = FIntExcelVersion >= 12 ? RecRestriccionesExcel{1048576, 16384} : RecRestriccionesExcel{65536, 256};
}

void TscExcelExport::StartExcel()
{
    // Set ahead of the attempt and taken back on any failure, including one after the application
    // was created, such as in adding the workbook. The failure is not raised; the caller reads the
    // flag to choose the other way.
    gBoExcelInstalled = true;
    try {
        FExcelApplication = OleAutomation::createSpreadsheet(QStringLiteral("Excel.Application"));
        FExcelApplication->setVisible(FMostrarExcel);
        FExcelApplication->addWorkbook();
    } catch (...) {
        FExcelApplication.reset();
        gBoExcelInstalled = false;
    }
}

// The order is that of FCampos, and a name listed twice gives two columns. The pointers are
// borrowed from the dataset, so its fields must stay in place until the export ends.
std::vector<Field*> TscExcelExport::ColumnasExportadas(bool SoloTiposAdmitidos) const
{
    std::vector<Field*> columnas;
    for (const QString& nombre : FCampos.strings()) {
        Field& f = FDataSet->fieldByName(nombre);
        if (!SoloTiposAdmitidos || (IsSupportedFieldType(f) && IsSelectedField(f)))
            columnas.push_back(&f);
    }
    return columnas;
}

// The title row may take a row of the sheet; the records have the rest.
void TscExcelExport::ValidarRegistros(int Registros)
{
    // FirstDataRow is 2, so one row goes to the titles: a sheet of 65536 rows takes 65535 records
    // and refuses 65536.
    if (Registros > FRecExcelRestrictions.MaxNumRows - (FirstDataRow - 1)) {
        FMensajes.Procesar();
        throw Exception(QStringLiteral("Se ha sobrepasado la cantidad de registros permitidos para la versión de Excel."));
    }
}

void TscExcelExport::ExportViaOle()
{
    const QString titulo = Text::trim(FWorkSheetTitle).isEmpty() ? QStringLiteral("VorliX - ") + FDataSet->objectName()
                                                                 : Text::trim(FWorkSheetTitle);
    const std::shared_ptr<SpreadsheetWorkbook> libro = FExcelApplication->workbook(1);
    libro->worksheet(1)->setName(titulo);
    FExcelWorksheet = libro->worksheet(titulo);
    const int registros = FDataSet->recordCount();
    int c = FirstColumn;
    for (const Field* f : FColumnas) {
        FMensajes.Procesar();
        const QString letras = ColumnLetters(c);
        FExcelWorksheet->range(letras + u'1', letras + u'1')->setValue2(f->displayName());
        // Formats go on before any data arrives: with the text format already set, Excel keeps a
        // code such as 00123 as it came instead of turning it into the number 123.
        AsignarFormato(*f, letras, registros);
        FMensajes.Procesar();
        // The test looks at the size alone, not at the type. A size of 40 gives a column 40 wide;
        // one of 300 is beyond the 255 Excel accepts, so the assignment fails and the width
        // becomes 30.
        if (f->size() > WidthFromSize) {
            const std::unique_ptr<SpreadsheetRange> columna =
                FExcelWorksheet->range(letras + u'2', letras + QString::number(registros));
            try {
                columna->setColumnWidth(f->size());
            } catch (const Exception&) {
                columna->setColumnWidth(WidthFromSize);
            }
        }
        ++c;
    }
}

void TscExcelExport::AsignarFormato(const Field& f, const QString& Letras, int Registros)
{
    const std::optional<QString> formato = FormatoNumerico(f, false);
    if (!formato)
        return;
    const std::unique_ptr<SpreadsheetRange> rango =
        FExcelWorksheet->range(Letras + u'2', Letras + QString::number(Registros + 1));
    if (!IsNumericField(f)) {
        rango->setNumberFormat(*formato);
        return;
    }
    try {
        rango->setNumberFormat(*formato);
    } catch (const Exception&) {
        // The second format differs from the first only for an amount without currency or display
        // format, where it drops the thousand separator. In the other cases the same text is set
        // again, and a second refusal reaches the caller.
        rango->setNumberFormat(*FormatoNumerico(f, true));
    }
}

std::optional<QString> TscExcelExport::FormatoNumerico(const Field& f, bool SegundoIntento) const
{
    const FormatSettings& fs = FormatSettings::instance();
    const QString formato = Text::trim(f.displayFormat());
    switch (f.dataType()) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::WideString:
    case FieldType::Memo:
        return QStringLiteral("@");
    case FieldType::Date:
        return ConvertDateTimeFormat(formato.isEmpty() ? fs.shortDateFormat : formato);
    case FieldType::Time:
        return ConvertDateTimeFormat(formato.isEmpty() ? fs.shortTimeFormat : formato);
    case FieldType::DateTime:
        if (!formato.isEmpty())
            return ConvertDateTimeFormat(formato);
        // One format serves the whole column, and the record the dataset stands on at this moment
        // picks it: a value at midnight gives the date alone, one at 14:30 gives date and time.
        if (f.asDateTime().timePart().toDouble() == 0)
            return ConvertDateTimeFormat(fs.shortDateFormat);
        return ConvertDateTimeFormat(fs.shortDateFormat + u' ' + fs.shortTimeFormat);
    default:
        break;
    }
    if (!IsNumericField(f))
        return std::nullopt;
    if (!EsImporte(f))
        return formato.isEmpty() ? QStringLiteral("0") : LocalizeNumberFormat(formato);
    // Tested before the display format, so a currency field uses the currency pattern even when it
    // has a format of its own.
    if (f.currency())
        return LocalizeNumberFormat(FormatoMoneda());
    if (!formato.isEmpty())
        return LocalizeNumberFormat(formato);
    // With two currency decimals, a decimal comma and a thousand point, the first attempt gives
    // #.##0,00 and the second 0,00.
    return SegundoIntento ? QStringLiteral("0") + fs.decimalSeparator + Ceros()
                          : LocalizeNumberFormat(QStringLiteral("#,##0.") + Ceros());
}

QString TscExcelExport::ConvertDateTimeFormat(const QString& f) const
{
    const FormatSettings& fs = FormatSettings::instance();
    QString s = f;
    const QString mayusculas = Text::upperCase(s);
    const bool ampm = mayusculas.contains(QLatin1String("AMPM")) || mayusculas.contains(QLatin1String("AM/PM"));
    // The marker comes off before the letters are replaced, as its M would be taken for a month.
    // It goes back at the end as AM/PM, whichever spelling came in; text that stood after it is
    // not kept.
    if (ampm) {
        qsizetype marca = mayusculas.indexOf(QLatin1String("AMPM"));
        if (marca < 0)
            marca = mayusculas.indexOf(QLatin1String("AM/PM"));
        s = Text::trim(s.left(marca));
    }
    const auto codigo = [this](int indice) { return FExcelApplication->international(indice).toString(); };
    // Each single letter is swapped for its code, in either case, so the number of letters carries
    // over: yyyy becomes aaaa where the application's year code is a.
    const auto letra = [&](QChar c, int indice) { s.replace(c, codigo(indice), Qt::CaseInsensitive); };
    letra(u'h', xlHourCode);
    letra(u'n', xlMinuteCode);
    letra(u's', xlSecondCode);
    s.replace(fs.dateSeparator, codigo(xlDateSeparator));
    s.replace(fs.timeSeparator, codigo(xlTimeSeparator));
    letra(u'y', xlYearCode);
    letra(u'm', xlMonthCode);
    letra(u'd', xlDayCode);
    return ampm ? s + QStringLiteral(" AM/PM") : s;
}

QString TscExcelExport::LocalizeNumberFormat(const QString& f)
{
    const FormatSettings& fs = FormatSettings::instance();
    QString localizado;
    localizado.reserve(f.size());
    // One pass over the characters lets the two separators trade places: #,##0.00 becomes
    // #.##0,00. Two replacements in a row would change the result of the first one again.
    for (QChar c : f)
        localizado += c == u'.' ? fs.decimalSeparator : c == u',' ? fs.thousandSeparator : c;
    return localizado;
}

QString TscExcelExport::ColumnLetters(int c) const
{
    if (c > FRecExcelRestrictions.MaxNumCols)
        throw EMaxColumnsReached(
            QStringLiteral("El número máximo de columnas (%1) ha sido alcanzado.").arg(FRecExcelRestrictions.MaxNumCols));
    QString letras;
    // Letters come out last first, in a base 26 without a zero, hence the c - 1. For 28, 27 % 26 =
    // 1 gives B and 27 / 26 = 1 then gives A, so the result is AB. Zero or less gives an empty
    // text.
    while (c > 0) {
        letras.prepend(QChar(u'A' + (c - 1) % 26));
        c = (c - 1) / 26;
    }
    return letras;
}

// Copies the records to the sheet with one range assignment per block instead of one per cell; the
// row limit itself was tested before, in ValidarRegistros. With 45 records the blocks go to rows 2
// to 21 and 22 to 41, and the last five records to rows 42 to 46.
void TscExcelExport::CheckRowLimit()
{
    const QString primera = ColumnLetters(FirstColumn);
    const int columnas = int(FColumnas.size());
    const QString ultima = ColumnLetters(columnas);
    const auto escribir = [&](int desde, int hasta) {
        FExcelWorksheet->range(primera + QString::number(desde), ultima + QString::number(hasta))->setValue2(lVrDatos);
    };
    lVrDatos = nuevoBloque(columnas);
    const ScopeExit liberar([this] { lVrDatos = Variant(); });
    const TRecorridoDataset recorrido(*FDataSet, false);
    int inicio = FirstDataRow;
    int fin = FirstDataRow + RowsPerBatch - 1;
    int registros = 0;
    int enBloque = 0;
    for (FDataSet->first(); !FDataSet->eof();) {
        FMensajes.Procesar();
        ++registros;
        ++enBloque;
        Variant& fila = lVrDatos[enBloque];
        for (int j = 0; j < columnas; ++j) {
            fila[j + 1] = CeldaOle(*FColumnas[size_t(j)]);
            FMensajes.Procesar();
        }
        if (registros % RowsPerBatch == 0) {
            escribir(inicio, fin);
            lVrDatos = nuevoBloque(columnas);
            if (FDataSet->recNo() % RecordsBetweenTrims == 0)
                TrimWorkingSet();
            inicio += RowsPerBatch;
            fin = inicio + RowsPerBatch - 1;
            enBloque = 0;
        }
        FDataSet->next();
        FMensajes.Procesar();
    }
    // The range is shorter than the array here, and Excel takes only the rows that fit it.
    if (enBloque > 0) {
        escribir(inicio, inicio + enBloque - 1);
        TrimWorkingSet();
    }
}

Variant TscExcelExport::CeldaOle(const Field& f) const
{
    if (f.isNull())
        return Variant::null();
    switch (f.dataType()) {
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return f.asDateTime();
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::WideString:
        return Text::trim(f.asString());
    case FieldType::Memo:
        // Cut first and trimmed after, so leading blanks count towards the limit: ten of them
        // leave at most 29990 characters of a longer memo.
        return Text::trim(f.asString().left(MaxMemoLength));
    default:
        return f.value();
    }
}

void TscExcelExport::FinishExcel()
{
    const QString nombre = Text::trim(FFileName);
    // After a failure there may be no worksheet yet; then nothing is saved.
    if (!nombre.isEmpty() && FExcelWorksheet)
        FExcelWorksheet->saveAs(nombre);
    if (nombre.isEmpty() || FShowExcelAfterExport) {
        FExcelApplication->setVisible(true);
        FExcelApplication->setDisplayAlerts(false);
    }
    FExcelWorksheet.reset();
    if (!FShowExcelAfterExport)
        FExcelApplication->quit();
    FExcelApplication.reset();
}

void TscExcelExport::TrimWorkingSet()
{
    SystemInfo::trimWorkingSet();
    FMensajes.Procesar();
}

bool TscExcelExport::IsSupportedFieldType(const Field& f)
{
    switch (f.dataType()) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Boolean:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
    case FieldType::Memo:
        return true;
    default:
        return false;
    }
}

bool TscExcelExport::IsSelectedField(const Field& f) const
{
    return FCampos.count() == 0 || FCampos.indexOf(f.fieldName()) >= 0;
}

bool TscExcelExport::IsNumericField(const Field& f)
{
    switch (f.dataType()) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        return true;
    default:
        return false;
    }
}

// A decimal column that holds an amount.
bool TscExcelExport::EsImporte(const Field& f)
{
    const FieldType tipo = f.dataType();
    const bool decimal = tipo == FieldType::Float || tipo == FieldType::Currency || tipo == FieldType::BCD;
    return decimal && !EsColumnaCodigo(f);
}

// Employee and person codes are decimal columns that hold identifiers, not amounts.
bool TscExcelExport::EsColumnaCodigo(const Field& f)
{
    // Names have to match in full, while the label only has to contain the word, with or without
    // the accent. Without a display format, a code 1234567 then shows as plain digits instead of
    // as an amount with separators and decimals.
    const QString nombre = Text::upperCase(f.fieldName());
    const QString etiqueta = Text::upperCase(f.displayLabel());
    return nombre == QLatin1String("COD_EMPL") || nombre == QLatin1String("COD_RESP") || nombre == QLatin1String("COD_FREP")
           || etiqueta.contains(QStringLiteral("IDENTIFICACIÓN")) || etiqueta.contains(QLatin1String("IDENTIFICACION"));
}

QString TscExcelExport::Ceros()
{
    return QString(FormatSettings::instance().currencyDecimals, u'0');
}

QString TscExcelExport::FormatoMoneda()
{
    return FormatSettings::instance().currencyString + QStringLiteral(" #,##0.") + Ceros();
}
