#include "master/TfrmFormaMaestro.h"

#include "framework/controls/TVNavegador.h"
#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "framework/data/SDataSource.h"
#include "lookup/QbeLiteral.h"
#include "lookup/TVXDBQbe.h"
#include "master/TEstadoModulo.h"
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/SqlLiteral.h"
#include "platform/core/Text.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/ui/Application.h"
#include "platform/ui/Component.h"

#include <algorithm>

namespace {

const QString kFlujo = QStringLiteral("COD_FLUJ=");

bool soloDigitos(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The digits after the first "=" of a part of the start-up filter; empty when they are not.
QString numeroTrasIgual(const QString& parte)
{
    const qsizetype igual = parte.indexOf(u'=');
    const QString numero = igual < 0 ? QString() : Text::trim(parte.mid(igual + 1));
    return soloDigitos(numero) ? numero : QString();
}

// The value of a start-up condition as a literal of its field's type.
QString literalDe(const Field& campo, const QString& valor)
{
    const std::optional<QString> literal = TfrmFormaMaestro::LiteralDeCampo(campo, valor);
    if (!literal)
        throw Exception(QStringLiteral("El filtro inicial no es válido: el valor \"%1\" no corresponde al campo \"%2\".")
                            .arg(valor, campo.fieldName()));
    return *literal;
}

} // namespace

std::optional<QString> TfrmFormaMaestro::LiteralDeCampo(const Field& Campo, const QString& Valor)
{
    const FieldType tipo = Campo.dataType();
    if (tipo == FieldType::Date || tipo == FieldType::DateTime)
        return QbeLiteral::isDate(Valor, FormatSettings::instance().shortDateFormat) ? std::optional(SqlLiteral::text(Valor))
                                                                                      : std::nullopt;
    if (!Campo.isString() && tipo != FieldType::Memo)
        return QbeLiteral::isNumber(Valor) ? std::optional(Valor) : std::nullopt;
    return SqlLiteral::text(Valor);
}

void TfrmFormaMaestro::LlenarComboEmpresas(const StringList& Codes, const StringList& Names)
{
    cmbEmpresa->Codigos().clear();
    cmbEmpresa->clear();
    for (int i = 0; i < Codes.count(); ++i) {
        cmbEmpresa->Codigos().add(Codes.at(i));
        cmbEmpresa->addItem(Names.at(i));
    }
}

void TfrmFormaMaestro::SeleccionarEmpresaActual()
{
    int indice = cmbEmpresa->Codigos().indexOf(Modulo().gStEmpresa);
    if (indice < 0)
        indice = 0;
    const QString codigo = cmbEmpresa->Codigos().at(indice);
    cmbEmpresa->setCurrentIndex(indice);
    if (Application* application = Application::of(this))
        application->setTag(strToInt(codigo));
}

// Until the user queries, the grid shows no record of the new company: the always-false block
// keeps the company predicate in the statement that the filters of the form start from.
void TfrmFormaMaestro::cmbEmpresaChange(QObject* /*Sender*/)
{
    TEstadoModulo& modulo = Modulo();
    const QString codigo = cmbEmpresa->Codigos().at(cmbEmpresa->currentIndex());
    DBQbe1->setFCodEmpr(codigo);
    CdsGnEmpre->close();
    CdsGnEmpre->params().paramByName(QStringLiteral("PSM_COD_EMPR")).setAsSmallInt(qint16(strToInt(codigo)));
    CdsGnEmpre->open();
    if (modulo.gBoFiltroInicial)
        return;
    Application* application = Application::of(this);
    if (codigo == u"0") {
        if (application)
            application->setTag(0);
        MostrarInsertar(false);
        DBQbe1->Vquery(DBQbe1->Tag() == 0 ? QStringLiteral(" WHERE 1=0") : QStringLiteral(" AND 1=0"));
    } else {
        modulo.gStEmpresa = codigo;
        if (application)
            application->setTag(qint16(strToInt(codigo)));
        MostrarInsertar(true);
        DBQbe1->Vquery(QStringLiteral(" AND 1=0"));
        ColorearPanelesEstado(modulo.gStEmpresaInicial != modulo.gStEmpresa ? clInfoBk : clBtnFace);
    }
    std::vector<Variant> empresa = {Variant::arrayOf({application ? application->tag() : 0})};
    DCOMCnction->appServer().invoke(QStringLiteral("AsignaEmpresa"), empresa);
    if (auto* maestro = qobject_cast<SClientDataSet*>(DatasetMaestro()))
        modulo.gStSqlEmpresa = maestro->commandText();
}

// The entry without company hides the insert button; the navigator's Tag remembers whether it was
// shown, so that only a button the rights showed comes back with a real company.
void TfrmFormaMaestro::MostrarInsertar(bool Mostrar)
{
    const bool visible = VNvgdrFrm->visibleButtons().testFlag(nbInsert);
    if (!Mostrar && Component::tag(VNvgdrFrm) == 0) {
        Component::setTag(VNvgdrFrm, visible ? 1 : 0);
        OcultarBotones(nbInsert);
    } else if (Mostrar && Component::tag(VNvgdrFrm) != 0) {
        VNvgdrFrm->setVisibleButtons(VNvgdrFrm->visibleButtons() | nbInsert);
        Component::setTag(VNvgdrFrm, 0);
    }
}

void TfrmFormaMaestro::AplicarFiltroInicial()
{
    TEstadoModulo& modulo = Modulo();
    DBQbe1->Inicializar(modulo.gBoSoloConsulta);
    if (cmbEmpresa->count() > 0)
        cmbEmpresaChange(cmbEmpresa);
    if (modulo.gBoFiltroInicial)
        AbrirConFiltroInicial();
    else
        AbrirGrillaAuditor();
    modulo.gBoFiltroInicial = false;
}

// The host's filter opens the records it names, of the company the selector shows (which is the
// first listed one when the rights named a company the user may not work with). Its conditions
// are read and written again as comparisons of the main dataset's fields with literals of their
// types, so the host's text itself never reaches the statement.
void TfrmFormaMaestro::AbrirConFiltroInicial()
{
    TEstadoModulo& modulo = Modulo();
    QString condicion = Text::trim(modulo.gStFiltroInicial);
    bool deReglas = false;
    if (!modulo.gStFiltroInicial.isEmpty()) {
        const QString original = modulo.gStFiltroInicial;
        QString filtro = modulo.gStFiltroInicial;
        if (filtro.contains(kFlujo))
            LeerFlujoDelFiltro(filtro);
        if (FWFRegExis && filtro.contains(QStringLiteral("CAS_CONT=0"))) {
            bool existen = false;
            AplicarReglasTransicion(original, existen, condicion);
            deReglas = true;
        } else {
            if (FWFRegExis) {
                const qsizetype igual = original.indexOf(u'=');
                const qsizetype barra = original.indexOf(u'|', original.indexOf(u'|') + 1);
                const int caso = strToInt(original.mid(igual + 1, barra - igual - 1));
                // The rest of the conditions comes from the filter without its workflow part, whose
                // parameters are no fields of the data.
                const qsizetype resto = filtro.indexOf(u'|', filtro.indexOf(u'|') + 1);
                filtro = QStringLiteral("AND|CAS_CONT=") + QString::number(BuscarTareaDependiente(caso)) +
                         (resto < 0 ? QString() : filtro.mid(resto));
            }
            condicion = Text::trim(filtro).replace(u'|', u' ');
        }
    }
    QList<std::pair<QString, QString>> valores;
    // The rules' condition starts with its own " AND ".
    const QString reglas = condicion.mid(QStringLiteral(" AND ").size());
    DBQbe1->Vquery(QStringLiteral(" AND ") + (deReglas ? reglas : CondicionVerificada(condicion, valores)));
    IniciarRegistroFiltrado(valores);
}

void TfrmFormaMaestro::LeerFlujoDelFiltro(QString& Filtro)
{
    const QStringList partes = Filtro.split(u'|');
    if (partes.size() >= 4) {
        if (const QString flujo = numeroTrasIgual(partes.at(3)); !flujo.isEmpty()) {
            FlujoDeRegistroExistente(strToInt(flujo));
            LeerPermisos();
        }
    }
    if (partes.size() == 6) {
        if (const QString empleado = numeroTrasIgual(partes.at(5)); !empleado.isEmpty())
            FWFCodEmpl = strToInt(empleado);
    }
    Filtro = Filtro.left(std::max<qsizetype>(0, Filtro.indexOf(kFlujo) - 5));
}

QString TfrmFormaMaestro::CondicionVerificada(const QString& Filtro, QList<std::pair<QString, QString>>& Valores) const
{
    ::DataSet* maestro = DatasetMaestro();
    QString alias;
    SepararFromWhere(alias);
    QStringList terminos;
    QString texto = Filtro;
    bool mas = true;
    while (mas) {
        QString valor;
        QString variable;
        HallarVariyValor(texto, mas, valor, variable);
        if (variable.isEmpty() && valor.isEmpty())
            continue;
        const Field* campo = maestro ? maestro->findField(variable) : nullptr;
        if (!campo)
            throw Exception(QStringLiteral("El filtro inicial no es válido: \"%1\" no es un campo de los datos.").arg(variable));
        terminos.append((alias.isEmpty() ? QString() : alias + u'.') + campo->fieldName() + QStringLiteral(" = ") +
                        literalDe(*campo, valor));
        Valores.append({variable, valor});
    }
    return terminos.join(QStringLiteral(" AND "));
}

// A filter that finds nothing, outside a flow on an existing record, starts the record it
// describes: each condition on a field of the suite's eight-letter names gives it its value.
void TfrmFormaMaestro::IniciarRegistroFiltrado(const QList<std::pair<QString, QString>>& Valores)
{
    ::DataSet* maestro = DatasetMaestro();
    const bool sinCaso = FCasCont.isEmptyOrNull() || FCasCont.toInt() == 0;
    if (!maestro || !(maestro->isEmpty() || FCodFluj.isEmptyOrNull()) || !sinCaso || FWFRegExis)
        return;
    maestro->insert();
    if (Field* usuario = maestro->findField(QStringLiteral("ACT_USUA")))
        usuario->setAsString(Modulo().gStUsuario);
    CargarValoresCaso();
    for (const auto& [variable, valor] : Valores) {
        const QString nombre = Text::trim(variable);
        if (nombre.size() != 8)
            continue;
        Field& campo = maestro->fieldByName(nombre);
        if (campo.isString())
            campo.setAsString(valor);
        else
            campo.setAsFloat(strToFloat(valor));
    }
}

void TfrmFormaMaestro::AbrirGrillaAuditor()
{
    // The grid knows its dataset only while it is open: a closed one is reached through its source.
    ::DataSet* dataSet = DBGFrm->dataSource() ? DBGFrm->dataSource()->dataSet() : nullptr;
    if (dataSet && !dataSet->active())
        dataSet->open();
    if (Modulo().gBoSoloConsulta)
        for (const QString& campo : {QStringLiteral("act_usua"), QStringLiteral("act_hora"), QStringLiteral("act_esta")})
            DBGFrm->addColumn(campo);
    if (Application* application = Application::of(this))
        application->setCursor(crDefault);
}

void TfrmFormaMaestro::ColorearPanelesEstado(TColor Color)
{
    for (QWidget* panel : QList<QWidget*>{Panel4, PD, pnlEmpresa, pnlUsuario, pnlPrograma})
        ::Color::setControlColor(*panel, Color);
}
