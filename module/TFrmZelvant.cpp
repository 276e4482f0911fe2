#include "module/TFrmZelvant.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDataSource.h"
#include "lookup/TVXDBQbe.h"
#include "master/TEstadoModulo.h"
#include "module/TDtmZelvant.h"
#include "platform/ui/Component.h"
#include "services/TVNotas.h"

QPointer<TFrmZelvant> FrmZelvant;

const QString TFrmZelvant::Titulo =
    QStringLiteral("GESTIÓN ADMON. REC. HUMANOS - Nómina - Maestro de Proceso de Designación de Jefatura");

TFrmZelvant::TFrmZelvant(QWidget* parent) : TfrmFormaMaestro(parent)
{
    Ui::TFrmZelvant::setupUi(ScBFrmContenido);
    setObjectName(QStringLiteral("FrmZelvant"));
    Component::setClassName(this, QStringLiteral("TFrmZelvant"));
    setWindowTitle(Titulo);
    resize(916, 731);
    if (DtmZelvant)
        DtmZelvant->QryZelvant->fieldByName(QStringLiteral("DtfNmbEmpresa")).setLookupDataSet(CdsGnEmpre);
}

void TFrmZelvant::FormCreate(QObject* Sender)
{
    TEstadoModulo& modulo = Modulo();
    const QString derechosAnfitrion = modulo.gStDerechos;
    AsignarDatasetMaestro();
    modulo.gStPrograma = QStringLiteral("VZelvant");
    NotasVorlix->setForma(objectName());
    TfrmFormaMaestro::FormCreate(Sender);
    NotasVorlix->setTituloForma(windowTitle());
    FCodUsuario = modulo.gStUsuario;
    VNotas1->setUsuario(FCodUsuario);
    BitBtnAcepta->setEnabled(PuedeActualizarSueldos(derechosAnfitrion, modulo.gInPosTipo));
}

void TFrmZelvant::AsignarDatasetMaestro()
{
    if (!DtmZelvant)
        return;
    dtsFrm->setDataSet(DtmZelvant->QryZelvant);
    DBQbe1->setDataset(DtmZelvant->QryZelvant);
}

bool TFrmZelvant::PuedeActualizarSueldos(const QString& DerechosAnfitrion, int PosTipo)
{
    // PosTipo is 1-based, so it indexes the character right after the type letter.
    return PosTipo > 0 && PosTipo < DerechosAnfitrion.size() && DerechosAnfitrion.at(PosTipo) == u'S';
}
