#pragma once

#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "services/RecRestriccionesExcel.h"
#include "services/TProcesarMensajes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class DataSet;
class Field;
class SpreadsheetApplication;
class SpreadsheetWorksheet;

// Copies chosen fields of a dataset into a spreadsheet. When the spreadsheet application starts
// through its automation interface, a worksheet of a new workbook gets a title row, number formats
// and widths per column and the rows in blocks of 20; the application is then left open for the
// user or the workbook saved under FileName. When it does not start (no such application exists
// on this system), a new workbook file is written instead (ExportToXlsx).
//
// Both ways write one list of columns for titles, formats and data, so no column ever shifts
// under another's title: the automation path leaves out the chosen fields of a type it does not
// take, the file path writes every chosen field (those of other types stay empty).
class TscExcelExport : public QObject {
    Q_OBJECT

public:
    static constexpr qint16 RowsPerBatch = 20;
    static constexpr qint16 FirstDataRow = 2;
    static constexpr qint16 FirstColumn = 1;
    // Memo texts are cut to this many characters per cell.
    static constexpr int MaxMemoLength = 30000;

    explicit TscExcelExport(QObject* owner = nullptr);
    ~TscExcelExport() override;

    ::DataSet* Dataset() const { return FDataSet; }
    void setDataset(::DataSet* Value) { FDataSet = Value; }
    StringList& Campos() { return FCampos; }
    void setCampos(const StringList& Value) { FCampos.assign(Value); }
    bool ExcelVisible() const { return FMostrarExcel; }
    void setExcelVisible(bool Value) { FMostrarExcel = Value; }
    const QString& FileName() const { return FFileName; }
    void setFileName(const QString& Value) { FFileName = Value; }
    const QString& WorkSheetTitle() const { return FWorkSheetTitle; }
    void setWorkSheetTitle(const QString& Value) { FWorkSheetTitle = Value; }
    bool ShowExcelAfterExport() const { return FShowExcelAfterExport; }
    void setShowExcelAfterExport(bool Value) { FShowExcelAfterExport = Value; }

    void ExportDataSet();

    // The letters of column c (1 "A", 27 "AA"); raises EMaxColumnsReached past MaxNumCols.
    QString ColumnLetters(int c) const;
    const RecRestriccionesExcel& Restricciones() const { return FRecExcelRestrictions; }
    int ExcelVersion() const { return FIntExcelVersion; }

    // Every "." becomes the locale's decimal separator and every "," its thousand separator.
    static QString LocalizeNumberFormat(const QString& f);
    static bool IsSupportedFieldType(const Field& f);
    static bool IsNumericField(const Field& f);
    // The text a cell of the workbook file gets for the field's current value; empty for Null.
    static QString TextoCelda(const Field& f);

private:
    int GetExcelVersion() const;
    void SetExcelLimits();
    void StartExcel();
    void ExportViaOle();
    void CheckRowLimit();
    void ExportToXlsx();
    void FinishExcel();
    void TrimWorkingSet();
    bool IsSelectedField(const Field& f) const;
    // The display format in the application's notation, through its International codes.
    QString ConvertDateTimeFormat(const QString& f) const;
    // The number format of a column; none for a Boolean column.
    std::optional<QString> FormatoNumerico(const Field& f, bool SegundoIntento) const;
    void AsignarFormato(const Field& f, const QString& Letras, int Registros);
    // The fields of the columns, in order, for one way of exporting.
    std::vector<Field*> ColumnasExportadas(bool SoloTiposAdmitidos) const;
    // Refuses more records than fit below the title row.
    void ValidarRegistros(int Registros);
    Variant CeldaOle(const Field& f) const;
    // Decimal columns of amounts get the amount formats; the code columns among them do not.
    static bool EsImporte(const Field& f);
    static bool EsColumnaCodigo(const Field& f);
    // As many zeros as the locale's currency decimals, and the currency format.
    static QString Ceros();
    static QString FormatoMoneda();
    static QString TextoFecha(const Field& f);

    QPointer<::DataSet> FDataSet;
    StringList FCampos;
    bool FMostrarExcel = false;
    QString FFileName;
    QString FWorkSheetTitle;
    bool FShowExcelAfterExport = true;

    std::shared_ptr<SpreadsheetApplication> FExcelApplication;
    std::shared_ptr<SpreadsheetWorksheet> FExcelWorksheet;
    Variant lVrDatos;
    int FIntExcelVersion = 99;
    RecRestriccionesExcel FRecExcelRestrictions;
    bool gBoExcelInstalled = false;
    std::vector<Field*> FColumnas;
    TProcesarMensajes FMensajes;
};
