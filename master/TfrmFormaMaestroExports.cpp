/*
 * Exports the records of the main dataset to Access, Excel, text or XML. The handlers first go
 * through DatasetExportable, which throws unless the user may export and there are records, so
 * later steps can rely on an open, non-empty dataset. Excel takes either the main dataset itself
 * or, when gStSqlExcel holds a query, a temporary copy that PrepararExportacion fills through
 * CdsTmpExpExcel. Text and XML share the path from PedirArchivo, which asks for the file name, to
 * ExportarArchivo, which picks the writer.
 */
#include "master/TfrmFormaMaestro.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "framework/data/TDtmGnArbol.h"
#include "lookup/TVXDBQbe.h"
#include "master/TCursorAlTerminar.h"
#include "master/TEstadoModulo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "platform/db/DataPacketXml.h"
#include "platform/db/Field.h"
#include "platform/db/ScopeExit.h"
#include "platform/ui/Application.h"
#include "platform/ui/SaveDialog.h"
#include "services/TFrmExcelex.h"

#include <QFile>
#include <QStringList>
#include <memory>

namespace {

// Levels are numbered from 1 to this value, and the last one also brings the column with the
// packed codes. The two widths below serve both as the field's size in characters and as its
// display width.
constexpr int NivelesArbol = 7;
constexpr int AnchoNombreNivel = 90;
constexpr int AnchoCodigosNivel = 20;

// Level 3 gives "COD_NIV3". The result is in upper case, as PrepararExportacion compares it with
// upper-cased field names.
QString codigoNivel(int Nivel)
{
    return QStringLiteral("COD_NIV") + QString::number(Nivel);
}

void esperar(const QObject* Componente, CursorNumber Cursor)
{
    if (Application* application = Application::of(Componente)) {
        application->setCursor(Cursor);
        // Pending events are handled here so that the new cursor shows before the long work
        // starts. Other handlers of the form may therefore run before this call returns.
        application->processMessages();
    }
}

// A value of the text export: a tab, CR or LF inside it would break the record's line or shift
// its columns, so each becomes one blank.
QString textoPlano(const QString& Valor)
{
    // Characters are replaced one for one, so the length stays the same and a CR LF pair becomes
    // two blanks.
    QString texto = Valor;
    for (QChar& c : texto)
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    return texto;
}

} // namespace

::DataSet& TfrmFormaMaestro::DatasetExportable() const
{
    // Anything other than "S" refuses the export, an empty permission included.
    if (Modulo().gStPermImprimir != u"S")
        throw Exception(QStringLiteral("Usuario No Tiene Permiso De Exportar"));
    ::DataSet* maestro = DatasetMaestro();
    if (!maestro || !maestro->active() || maestro->isEmpty())
        throw Exception(QStringLiteral("No ha seleccionado registros para Exportar."));
    return *maestro;
}

void TfrmFormaMaestro::spAccessExportClick(QObject* /*Sender*/)
{
    ::DataSet& maestro = DatasetExportable();
    TFrmExcelex forma(this);
    forma.AccessExport(&maestro, Modulo().gStTipoUsuario);
}

void TfrmFormaMaestro::SpBExcelClick(QObject* /*Sender*/)
{
    ::DataSet& maestro = DatasetExportable();
    // Without a query of its own the form exports the main dataset directly, and none of the
    // preparation below is needed.
    if (Text::trim(gStSqlExcel).isEmpty()) {
        TFrmExcelex forma(this);
        forma.PStGn_CamposExp(&maestro, Modulo().gStTipoUsuario);
        return;
    }
    try {
        // The unique_ptr deletes the copy at the end of this block, also after an exception,
        // instead of leaving it to the form that is its parent. The export form is declared later
        // and so is destroyed first, while its data still exists.
        const std::unique_ptr<ClientDataSet> CdsExpExcel = std::make_unique<ClientDataSet>(this);
        CdsExpExcel->setObjectName(Modulo().gStPrograma);
        esperar(this, crHourGlass);
        {
            // The inner block ends the hourglass before the export form is created, and does so
            // too when the preparation throws.
            const ScopeExit listo([this] { esperar(this, crDefault); });
            PrepararExportacion(*CdsExpExcel);
        }
        TFrmExcelex forma(this);
        forma.PStGn_CamposExp(CdsExpExcel.get(), Modulo().gStTipoUsuario);
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("Error al Exportar a Excel: ") + e.message());
    }
}

void TfrmFormaMaestro::PrepararExportacion(ClientDataSet& CdsExpExcel)
{
    ::DataSet& maestro = *DatasetMaestro();
    CdsTmpExpExcel->close();
    const QString comando = ComandoMaestro();
    // Everything from the first WHERE of the main command, in any letter case, is appended to
    // gStSqlExcel. With "SELECT A FROM T" and a main command "select * from M where X = 1 order by
    // X" the result is "SELECT A FROM T where X = 1 order by X". So gStSqlExcel must not bring a
    // WHERE of its own, and its tables must offer the columns that the condition names.
    const int donde = comando.indexOf(QLatin1String("WHERE"), 0, Qt::CaseInsensitive);
    CdsTmpExpExcel->setCommandText(gStSqlExcel + u' ' + (donde < 0 ? QString() : Text::trim(comando.mid(donde))));
    if (const auto* origen = qobject_cast<const ClientDataSet*>(&maestro)) {
        // Parameters are matched by position, not by name, up to the shorter of the two lists.
        // This has to follow setCommandText and precede open(), which runs the query with these
        // values.
        for (int i = 0; i < origen->params().count() && i < CdsTmpExpExcel->params().count(); ++i) {
            const Variant& valor = origen->params().at(i).value();
            if (valor.type() == Variant::Type::Date)
                CdsTmpExpExcel->params().at(i).setAsDateTime(valor.toDateTime());
            else
                CdsTmpExpExcel->params().at(i).setValue(valor);
        }
    }
    CdsTmpExpExcel->open();
    if (CdsTmpExpExcel->isEmpty())
        throw Exception(QStringLiteral("No se han encontrado registros para exportar."));

    // Memo and other blob fields are tracked apart only to word the message; either kind stops the
    // export before any field is copied.
    bool memos = false;
    bool binarios = false;
    for (int i = 0; i < CdsTmpExpExcel->fieldCount(); ++i) {
        const Field& f = CdsTmpExpExcel->fields().at(i);
        memos = memos || f.dataType() == FieldType::Memo;
        binarios = binarios || (f.isBlob() && f.dataType() != FieldType::Memo);
    }
    const QString tipos = memos && binarios ? QStringLiteral("Memo y campos Binarios")
                          : binarios        ? QStringLiteral("Binarios")
                                            : QStringLiteral("Memo");
    if (memos || binarios)
        throw Exception(QStringLiteral("La consulta tiene campos %1 los cuales no pueden ser exportados a MS Excel.\r"
                                       "Valide por favor.")
                            .arg(tipos));

    // CdsExpExcel is new for each export, so it has no fields of an earlier one to clear.
    bool niveles = true;
    // The fields must exist before setData brings the records. Only strings carry a size. A
    // level's calculated columns are added right after its code, so they stand beside it in the
    // export. The field name is a first label, replaced by the main dataset's further down.
    for (int i = 0; i < CdsTmpExpExcel->fieldCount(); ++i) {
        const Field& f = CdsTmpExpExcel->fields().at(i);
        Field& copia = CdsExpExcel.addField(f.fieldName(), f.dataType(), f.isString() ? f.size() : 0);
        copia.setDisplayLabel(f.fieldName());
        copia.setDisplayWidth(f.displayWidth());
        const QString nombre = Text::upperCase(f.fieldName());
        for (int n = 1; n <= NivelesArbol; ++n)
            if (nombre == codigoNivel(n))
                AgregarCamposNivel(CdsExpExcel, n);
    }
    // The calculation is attached only when the query returns the codes of all seven levels, and
    // before the data is loaded.
    for (int n = 1; n <= NivelesArbol; ++n)
        niveles = niveles && CdsTmpExpExcel->findField(codigoNivel(n));
    if (niveles)
        CdsExpExcel.setOnCalcFields([this](::DataSet& d) { ExpExcelOnCalcFields(d); });
    CdsExpExcel.setData(CdsTmpExpExcel->data());

    for (int i = 0; i < CdsExpExcel.fieldCount(); ++i) {
        Field& f = CdsExpExcel.fields().at(i);
        // Calculated columns have no counterpart in the main dataset and keep the labels
        // AgregarCamposNivel gave them. Any other field must exist there, and one missing name
        // ends the export.
        if (f.calculated())
            continue;
        const Field* principal = maestro.findField(f.fieldName());
        if (!principal)
            throw Exception(QStringLiteral("La estructura de Dataset de exportación no es igual al Dataset principal. "
                                           "Valide por favor."));
        f.setDisplayLabel(principal->displayLabel());
        f.setVisible(principal->visible());
    }
}

// The level's name and, with the seventh level, the packed codes of all levels.
void TfrmFormaMaestro::AgregarCamposNivel(ClientDataSet& CdsExpExcel, int Nivel)
{
    // A name that is already there is left alone, so a column the query itself returned is not
    // added twice.
    const auto agregar = [&](const QString& Nombre, const QString& Etiqueta, int Ancho) {
        if (CdsExpExcel.findField(Nombre))
            return;
        Field& f = CdsExpExcel.addField(Nombre, FieldType::String, Ancho, FieldKind::Calculated);
        f.setDisplayLabel(Etiqueta);
        f.setDisplayWidth(Ancho);
    };
    agregar(QStringLiteral("DtfNmbNiv") + QString::number(Nivel), QStringLiteral("Nombre Nivel ") + QString::number(Nivel),
            AnchoNombreNivel);
    if (Nivel == NivelesArbol)
        agregar(QStringLiteral("DtfCodNiveles"), QStringLiteral("Códigos de Nivel"), AnchoCodigosNivel);
}

void TfrmFormaMaestro::ExpExcelOnCalcFields(::DataSet& DataSet)
{
    // Runs for a record whenever its calculated fields are needed. The record must have RMT_NIVE,
    // whose value is passed on with the current company.
    TDtmGnArbol* arbol = Modulo().DtmGnArbol;
    if (!arbol)
        throw Exception(QStringLiteral("El DataModule del Árbol de Nómina no ha sido asignado. Valide por favor."));
    arbol->LlenarCamposNivel(DCOMCnction, DataSet, DataSet.fieldByName(QStringLiteral("RMT_NIVE")).asInteger(),
                             EmpresaActual());
}

void TfrmFormaMaestro::Texto1Click(QObject* /*Sender*/)
{
    PedirArchivo(1, QStringLiteral("txt"), QStringLiteral("Texto|*.txt"));
}

void TfrmFormaMaestro::MnuIExportXMLClick(QObject* /*Sender*/)
{
    PedirArchivo(2, QStringLiteral("xml"), QStringLiteral("Archivos XML|*.xml"));
}

void TfrmFormaMaestro::PedirArchivo(int Kind, const QString& Extension, const QString& Filtro)
{
    // Called only for its checks, so that a refused export fails before the dialog opens.
    // ExportarArchivo repeats them when it fetches the dataset. Cancelling the dialog exports
    // nothing.
    DatasetExportable();
    Exportar->setDefaultExt(Extension);
    Exportar->setFilter(Filtro);
    if (Exportar->execute())
        ExportarArchivo(Kind, Exportar->fileName());
}

void TfrmFormaMaestro::ExportarArchivo(int Kind, const QString& FileName)
{
    ::DataSet& maestro = DatasetExportable();
    const TCursorAlTerminar cursor(this);
    esperar(this, crSQLWait);
    // Kind 1 is text and any other value is XML, so a further format needs its own branch before
    // the cast below.
    if (Kind == 1) {
        ExportarArchivoTexto(maestro, FileName);
        return;
    }
    auto* cliente = qobject_cast<ClientDataSet*>(&maestro);
    if (!cliente)
        throw Exception(QStringLiteral("Los datos de la forma no se pueden guardar como XML."));
    // The whole data packet is saved, without the column selection that EsCampoExportable makes
    // for the text export.
    DataPacketXml::save(cliente->data(), FileName);
}

// The lines gathered before a failure are still written, and the dataset is left as it was found.
void TfrmFormaMaestro::ExportarArchivoTexto(::DataSet& Maestro, const QString& FileName)
{
    QStringList lineas;
    // The file is opened and truncated only when this runs, so an existing file keeps its content
    // during the walk. Lines are UTF-8 ending in LF, with no heading line.
    const auto escribir = [&] {
        QFile archivo(FileName);
        if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EInOutError(QStringLiteral("No se pudo crear el archivo %1: %2").arg(FileName, archivo.errorString()));
        for (const QString& linea : lineas)
            archivo.write(linea.toUtf8() + '\n');
    };
    Maestro.disableControls();
    const ::DataSet::Bookmark actual = Maestro.bookmark();
    // The position is restored before the controls are enabled again, so they show the original
    // record rather than the end of the walk. This also happens when the walk or the writing
    // throws.
    const ScopeExit restaurar([&] {
        if (Maestro.bookmarkValid(actual))
            Maestro.gotoBookmark(actual);
        Maestro.enableControls();
    });
    try {
        for (Maestro.first(); !Maestro.eof(); Maestro.next()) {
            QStringList valores;
            for (int i = 0; i < Maestro.fieldCount(); ++i) {
                const Field& f = Maestro.fields().at(i);
                if (EsCampoExportable(f))
                    valores.append(textoPlano(f.asString()));
            }
            // An empty value still takes its place: 7, "Ana" and an empty field give "7", tab,
            // "Ana", tab.
            lineas.append(valores.join(u'\t'));
        }
    } catch (...) {
        try {
            escribir();
        } catch (const Exception&) {
            // The failure of the walk is the one the user must see.
        }
        // The inner handler has finished by now, so this rethrows the error of the walk and not
        // that of the writing.
        throw;
    }
    escribir();
}

bool TfrmFormaMaestro::EsCampoExportable(const ::Field& Field) const
{
    if (Field.calculated())
        return false;
    // In query-only mode the three audit columns are exported too; AbrirGrillaAuditor adds the
    // same ones to the grid in that mode.
    if (Modulo().gBoSoloConsulta)
        return true;
    // With SQLUpperCase on, both sides are upper-cased, so "Act_Usua" is recognised as an audit
    // column. With it off the comparison is exact and only the lower-case "act_usua" matches.
    const bool mayusculas = DBQbe1->SQLUpperCase();
    const QString nombre = mayusculas ? Text::upperCase(Field.fieldName()) : Field.fieldName();
    for (const char* auditoria : {"act_usua", "act_hora", "act_esta"}) {
        const QString columna = QLatin1String(auditoria);
        if (nombre == (mayusculas ? Text::upperCase(columna) : columna))
            return false;
    }
    return true;
}
