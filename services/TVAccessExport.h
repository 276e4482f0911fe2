#pragma once

#include "platform/core/StringList.h"
#include "services/TProcesarMensajes.h"

#include <QObject>
#include <QPointer>
#include <QString>

class DataSet;
class DesktopQuery;
class Field;
class SaveDialog;

// Copies chosen fields of a dataset into a new desktop database: it asks for the file, creates the
// database, one table named after the dataset with a column per field of a type it can hold, and
// one row per record. The desktop database is the SQLite stand-in of platform/office, so its
// dialog offers that file type. After an export the dataset stands on its first record.
class TVAccessExport : public QObject {
    Q_OBJECT

public:
    explicit TVAccessExport(QObject* owner = nullptr);
    ~TVAccessExport() override;

    ::DataSet* Dataset() const { return FDataSet; }
    void setDataset(::DataSet* Value) { FDataSet = Value; }
    StringList& Campos() { return FCampos; }
    void setCampos(const StringList& Value) { FCampos.assign(Value); }
    SaveDialog& Dialogo() const { return *FSaveDialog; }

    // Returns quietly when the user cancels the dialog; failures are raised.
    void ExportarDataSet();

    // The column definition that follows the field's name; empty for a type without a column.
    static QString DefinicionColumna(const Field& f);
    // CREATE TABLE <dataset name> (<definitions>) for the chosen data fields.
    QString SentenciaTabla() const;

private:
    void CopiarRegistros(DesktopQuery& Consulta);

    SaveDialog* FSaveDialog;
    QPointer<::DataSet> FDataSet;
    StringList FCampos;
    TProcesarMensajes FMensajes;
};
