/*
 * Turns a dataset into one table of a new database file. SentenciaTabla builds the table from the
 * chosen fields; a query over the still empty table then gives CopiarRegistros its columns, so the
 * table, not FCampos, decides what is copied. The wait form, the database and the handler guard
 * are locals of ExportarDataSet, so they are released in reverse order whether the export succeeds
 * or throws. FMensajes is called between steps to keep the interface responding.
 */
#include "services/TVAccessExport.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/ScopeExit.h"
#include "platform/office/DesktopDatabase.h"
#include "platform/office/DesktopQuery.h"
#include "platform/ui/SaveDialog.h"
#include "services/TFrmEspera.h"
#include "services/TRecorridoDataset.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QWidget>

TVAccessExport::TVAccessExport(QObject* owner) : QObject(owner), FSaveDialog(new SaveDialog(this))
{
    FSaveDialog->setFilter(QStringLiteral("Base de Datos de Escritorio SQLite (*.sqlite)|*.sqlite"));
    FSaveDialog->setDefaultExt(QStringLiteral("sqlite"));
}

TVAccessExport::~TVAccessExport() = default;

void TVAccessExport::ExportarDataSet()
{
    if (!FDataSet)
        throw Exception(QStringLiteral("Propiedad Dataset no ha sido asignada."));
    if (!FSaveDialog->execute())
        return;
    FMensajes.Procesar();
    const QString archivo = FSaveDialog->fileName();
    // The dialog asked before an existing file is replaced; the database itself takes only a new one.
    if (QFile::exists(archivo) && !QFile::remove(archivo))
        throw EInOutError(QStringLiteral("No se pudo reemplazar el archivo %1.").arg(QDir::toNativeSeparators(archivo)));
    FMensajes.Procesar();

    // Declared before the wait form, the database and the guard, so it runs after they are
    // destroyed. By then the scroll handlers are back and the controls enabled, so both follow
    // this move to the first record.
    const ScopeExit primero([this] {
        if (FDataSet && FDataSet->active())
            FDataSet->first();
    });
    std::unique_ptr<TFrmEspera> espera = TFrmEspera::Mostrar(qobject_cast<QWidget*>(parent()),
                                                             QStringLiteral("Exportando MS Access, espere por favor."));
    FMensajes.Procesar();
    DesktopDatabase base(archivo);
    DesktopQuery consulta(base);
    const TRecorridoDataset recorrido(*FDataSet, true);
    FMensajes.Procesar();
    base.execSQL(SentenciaTabla());
    FMensajes.Procesar();
    consulta.setSQL(QStringLiteral(" SELECT * FROM ") + FDataSet->objectName());
    consulta.open();
    FMensajes.Procesar();
    CopiarRegistros(consulta);
}

QString TVAccessExport::SentenciaTabla() const
{
    QStringList definiciones;
    for (const QString& nombre : FCampos.strings()) {
        const Field* f = FDataSet->findField(nombre);
        // A name the dataset doesn't have is skipped without an error. Calculated fields get no
        // column, so the export can do without their handler.
        if (!f || f->calculated())
            continue;
        const QString definicion = DefinicionColumna(*f);
        if (!definicion.isEmpty())
            definiciones.append(f->fieldName() + definicion);
    }
    // commaText quotes the items that hold blanks and joins them with commas; the quotes are then
    // removed. A String field NOMBRE of size 30 and a Date field FECHA give NOMBRE VARCHAR
    // (30),FECHA DATETIME between the parentheses.
    StringList lista(definiciones);
    return QStringLiteral("CREATE TABLE ") + FDataSet->objectName() + QStringLiteral(" (")
           + Text::trim(lista.commaText()).remove(u'"') + u')';
}

QString TVAccessExport::DefinicionColumna(const Field& f)
{
    switch (f.dataType()) {
    case FieldType::String:
    case FieldType::FixedChar:
        return QStringLiteral(" VARCHAR (%1)").arg(f.size());
    case FieldType::Integer:
        return QStringLiteral(" INTEGER");
    case FieldType::Smallint:
        return QStringLiteral(" SMALLINT");
    case FieldType::Float:
        return QStringLiteral(" DOUBLE");
    case FieldType::Memo:
        return QStringLiteral(" MEMO");
    case FieldType::Date:
    case FieldType::DateTime:
        return QStringLiteral(" DATETIME");
    case FieldType::Blob:
        return QStringLiteral(" LONGBINARY");
    default:
        return {};
    }
}

// A date is copied only when it is after the base date; a missing number is 0.
void TVAccessExport::CopiarRegistros(DesktopQuery& Consulta)
{
    // Copying starts at the first record wherever the dataset stood. An empty dataset is at eof at
    // once and leaves the table without rows.
    FDataSet->first();
    FMensajes.Procesar();
    while (!FDataSet->eof()) {
        FMensajes.Procesar();
        Consulta.append();
        const std::vector<DesktopColumn>& columnas = Consulta.fields();
        for (int i = 0; i < int(columnas.size()); ++i) {
            FMensajes.Procesar();
            const Field& origen = FDataSet->fieldByName(columnas[size_t(i)].name);
            // The case is chosen by the type of the table's column, not by that of the source
            // field.
            switch (columnas[size_t(i)].dataType) {
            case FieldType::Date:
            case FieldType::DateTime:
                // The base date is day number 0, so zero and negative values are passed over like
                // nulls and the column is not set.
                if (!origen.isNull() && origen.asDateTime().toDouble() > 0)
                    Consulta.setValue(i, origen.asDateTime());
                break;
            case FieldType::Float:
                Consulta.setValue(i, origen.asFloat());
                break;
            default:
                Consulta.setValue(i, origen.value());
                break;
            }
            FMensajes.Procesar();
        }
        Consulta.post();
        FMensajes.Procesar();
        FDataSet->next();
        FMensajes.Procesar();
    }
}
