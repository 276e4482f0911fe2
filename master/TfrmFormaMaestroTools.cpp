#include "master/TfrmFormaMaestro.h"

#include "master/TEstadoModulo.h"
#include "platform/core/IniFile.h"
#include "platform/core/SuitePaths.h"
#include "platform/core/Text.h"
#include "platform/db/DataSet.h"
#include "platform/db/ScopeExit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Application.h"

#include <QSet>

namespace {

QString letraTipo(FieldType tipo)
{
    switch (tipo) {
    case FieldType::String:
        return QStringLiteral("S");
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Float:
        return QStringLiteral("N");
    case FieldType::DateTime:
        return QStringLiteral("D");
    default:
        return {};
    }
}

} // namespace

// The menu pictures, the tool and export menus, the grid-columns list and the audit-date filter
// are the items the form's definition declares; start-up keeps them as they are.
void TfrmFormaMaestro::CargarBitmapsMenu() {}
void TfrmFormaMaestro::CrearMenuHerramientas() {}
void TfrmFormaMaestro::CrearMenuColumnas() {}
void TfrmFormaMaestro::CrearFiltroFecha() {}

// The columns the group update may change: every data field but the company, the audit columns
// and the workflow keys, in field order.
void TfrmFormaMaestro::GenerarEstructuraActualizacion()
{
    Application* application = Application::of(this);
    if (application)
        application->setCursor(crDefault);
    static const QSet<QString> excluidos = {QStringLiteral("COD_EMPR"), QStringLiteral("ACT_USUA"),
                                            QStringLiteral("ACT_HORA"), QStringLiteral("ACT_ESTA"),
                                            QStringLiteral("ADJ_GUID"), QStringLiteral("CAS_CONT")};
    Lista.clear();
    if (const ::DataSet* maestro = DatasetMaestro()) {
        for (int i = 0; i < maestro->fieldCount(); ++i) {
            const Field& campo = maestro->fields().at(i);
            if (campo.calculated() || excluidos.contains(Text::upperCase(campo.fieldName())))
                continue;
            Lista.push_back(std::make_unique<TArregloCampos>(
                TArregloCampos{campo.fieldName(), campo.displayLabel(), letraTipo(campo.dataType()), QString()}));
        }
    }
    if (application)
        application->setCursor(crDefault);
}

void TfrmFormaMaestro::GuardarColoresGrilla()
{
    IniFile colores(SuitePaths::suiteFile(QStringLiteral("c:\\Vorlix\\Version\\textos.ini")));
    colores.writeString(QStringLiteral("GRILLA"), QStringLiteral("ColorFilaA"), Color::toString(DBGFrm->ColorFilaA()));
    colores.writeString(QStringLiteral("GRILLA"), QStringLiteral("ColorFilaB"), Color::toString(DBGFrm->ColorFilaB()));
    colores.writeString(QStringLiteral("GRILLA"), QStringLiteral("ColorFoco"), Color::toString(DBGFrm->ColorFoco()));
}

void TfrmFormaMaestro::DBGFrmKeyDown(DBGrid& Sender, int& Key, Qt::KeyboardModifiers /*Shift*/)
{
    const bool agrega = Key == Qt::Key_Down || (Key == Qt::Key_Tab && Sender.selectedIndex() == Sender.columnCount() - 1);
    ::DataSet* dataSet = Sender.dataSet();
    if (Modulo().gStPermInsertar != u"N" || !agrega || !dataSet)
        return;
    dataSet->disableControls();
    ScopeExit habilitar([dataSet] { dataSet->enableControls(); });
    dataSet->next();
    if (dataSet->eof())
        Key = 0;
    else
        dataSet->prior();
}
