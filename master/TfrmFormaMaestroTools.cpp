#include "master/TfrmFormaMaestro.h"

#include "lookup/TVXDBQbe.h"
#include "master/TCursorAlTerminar.h"
#include "master/TEstadoModulo.h"
#include "platform/core/IniFile.h"
#include "platform/core/SuitePaths.h"
#include "platform/core/Text.h"
#include "platform/db/DataSet.h"
#include "platform/db/ScopeExit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Application.h"
#include "services/TFrmGnUpdate.h"

// The grid-columns list and the audit-date filter are the items the form's definition declares;
// start-up keeps them as they are.
void TfrmFormaMaestro::CrearMenuColumnas() {}
void TfrmFormaMaestro::CrearFiltroFecha() {}

void TfrmFormaMaestro::GenerarEstructuraActualizacion()
{
    const TCursorAlTerminar cursor(this);
    if (Application* application = Application::of(this))
        application->setCursor(crDefault);
    const TFrmGnUpdate estructura(this);
    if (const ::DataSet* maestro = DatasetMaestro())
        estructura.PLsGn_GenerarEstructura(*maestro, Lista, DBQbe1->SQLUpperCase());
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
