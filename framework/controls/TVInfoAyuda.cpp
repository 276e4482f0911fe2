#include "framework/controls/TVInfoAyuda.h"

#include "framework/controls/UVinculos.h"
#include "framework/data/TVSiblingLibraries.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SqlLiteral.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/system/Launcher.h"
#include "platform/ui/Color.h"
#include "platform/ui/Component.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/FieldControl.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

namespace {

void colorearTexto(QLabel& label, TColor color)
{
    QPalette paleta = label.palette();
    paleta.setColor(QPalette::WindowText, Color::toQColor(color, paleta));
    label.setPalette(paleta);
}

// The caption as the user reads it.
QString titulo(const QLabel& label)
{
    return QString(label.text()).remove(u'&');
}

// The program-update library brings a program up to date before it starts; whatever goes wrong
// there never stops the program.
void actualizarPrograma(const QString& primero, const QString& segundo, const QString& programa)
{
    try {
        if (const auto actprogserv = TVSiblingLibraries::Suite().Exportacion(VQu::actprogserv))
            actprogserv(VQu::TextoAncho(primero), VQu::TextoAncho(segundo), VQu::TextoAncho(programa));
    } catch (...) {
    }
}

} // namespace

TVInfoAyuda::TVInfoAyuda(QObject* owner) : QObject(owner)
{
    Component::setClassName(this, QStringLiteral("TVInfoAyuda"));
}

TVInfoAyuda::~TVInfoAyuda()
{
    LimpiarControles();
}

std::unique_ptr<TInfoAyudaControls> TVInfoAyuda::GenerarInfoLabels(QLabel* pLabel, const QString& pPath,
                                                                   const QString& pParametros, quintptr pHandleTareas)
{
    return std::make_unique<TInfoAyudaControls>(TInfoAyudaControls{pLabel, pPath, pParametros, pHandleTareas});
}

bool TVInfoAyuda::EsLabel(const QObject* Objeto)
{
    return Objeto && Objeto->metaObject() == &QLabel::staticMetaObject;
}

void TVInfoAyuda::AgregarVinculo(QLabel* Label, const QString& Path, const QString& Parametros, quintptr HandleTareas)
{
    FListaObjetosControls.push_back(GenerarInfoLabels(Label, Path, Parametros, HandleTareas));
}

// The suite compared the last indexes as bytes, which let arrays of different lengths through:
// the whole counts are compared.
void TVInfoAyuda::AsignarEventosMouseDown(const QList<QLabel*>& Labels, const Variant& Paths)
{
    LimpiarControles();
    if (Paths.isArray() && Labels.size() - 1 == Paths.highBound()) {
        for (int i = 0; i < Labels.size(); ++i)
            if (EsLabel(Labels[i]))
                AgregarVinculo(Labels[i], Paths.at(i).toString(), QString(), 0);
    }
    AsignarEventosMouseControls();
}

void TVInfoAyuda::AsignarEventosMouseDownDLL(const QList<QLabel*>& Labels, const Variant& Paths, quintptr HandleTareas)
{
    if (Paths.isArray() && Labels.size() - 1 == Paths.highBound()) {
        for (int i = 0; i < Labels.size(); ++i) {
            const Variant& vinculo = Paths.at(i);
            if (EsLabel(Labels[i]) && !vinculo.at(0).isNull())
                AgregarVinculo(Labels[i], vinculo.at(0).toString(), vinculo.at(1).toString(), HandleTareas);
        }
    }
    AsignarEventosMouseControls();
}

void TVInfoAyuda::AsignarEventosMouseControls()
{
    for (const auto& vinculo : FListaObjetosControls) {
        if (QLabel* label = vinculo->ObjetoLabel) {
            label->setCursor(Qt::PointingHandCursor);
            label->installEventFilter(this);
        }
    }
}

// The cursor stays as the links left it.
void TVInfoAyuda::LimpiarControles()
{
    for (const auto& vinculo : FListaObjetosControls)
        if (QLabel* label = vinculo->ObjetoLabel)
            label->removeEventFilter(this);
    FListaObjetosControls.clear();
}

bool TVInfoAyuda::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        colorearTexto(*label, clBlue);
        break;
    case QEvent::Leave:
        colorearTexto(*label, clWindowText);
        break;
    case QEvent::MouseButtonRelease: {
        const auto* raton = static_cast<QMouseEvent*>(event);
        if (raton->button() == Qt::LeftButton && label->rect().contains(raton->position().toPoint()))
            EventGuard::run(this, [this, label] { AbrirVinculoInfo(label); });
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TVInfoAyuda::CrearLlavesInformacion(const QString& pStringCampos, const QString& pStringLlaves, QLabel* PLblInfo)
{
    if (!EsLabel(PLblInfo) || pStringCampos.isEmpty() || pStringLlaves.isEmpty())
        return;
    QString campos = pStringCampos;
    QString llaves = pStringLlaves;
    QString texto;
    // A column whose key list has no ";" left is passed over, as the suite walked the two lists.
    for (qsizetype fin = campos.indexOf(u';'); fin >= 0; fin = campos.indexOf(u';')) {
        if (const qsizetype finLlave = llaves.indexOf(u';'); finLlave >= 0) {
            texto += campos.left(fin) + u',' + llaves.left(finLlave) + u';';
            llaves.remove(0, finLlave + 1);
        }
        campos.remove(0, fin + 1);
    }
    if (!campos.isEmpty() && !llaves.isEmpty())
        texto += campos + u',' + llaves + u';';
    if (!texto.isEmpty())
        ListaObjetosLLaves.emplace_back(texto, PLblInfo);
}

const FieldControl& TVInfoAyuda::ControlDe(const QLabel& Label)
{
    const auto* control = dynamic_cast<const FieldControl*>(Label.buddy());
    if (!control || !control->dataSource() || !control->dataSource()->dataSet())
        throw Exception(QStringLiteral("El vínculo de \"%1\" no tiene un campo de datos del que tomar el registro").arg(titulo(Label)));
    return *control;
}

DataSet& TVInfoAyuda::DatosDe(const QLabel& Label)
{
    return *ControlDe(Label).dataSource()->dataSet();
}

QString TVInfoAyuda::LlavesInformacion(const QLabel* Label) const
{
    const auto llave = std::find_if(ListaObjetosLLaves.begin(), ListaObjetosLLaves.end(),
                                    [Label](const Llave& entrada) { return entrada.second == Label; });
    return llave == ListaObjetosLLaves.end() ? QString() : llave->first;
}

// The suite emptied the whole filter for a null key of a 16-bit integer field, so a link opened on
// every record; that key compares with 0 as the keys of the other types do.
QString TVInfoAyuda::CondicionLlaves(QLabel* Label) const
{
    const DataSet& datos = DatosDe(*Label);
    const QString llaves = LlavesInformacion(Label);
    QString filtro;
    if (!llaves.isEmpty()) {
        for (const QString& par : llaves.split(u';', Qt::SkipEmptyParts)) {
            const QString columna = par.section(u',', 0, 0);
            const Field& campo = datos.fieldByName(par.section(u',', 1));
            filtro += QStringLiteral(" AND ");
            if (campo.isNull())
                filtro += columna + QStringLiteral(" = ") + (campo.isString() ? SqlLiteral::text(QStringLiteral("0")) : QStringLiteral("0"));
            else if (campo.isString())
                filtro += QStringLiteral(" UPPER(") + columna + QStringLiteral(") = ") + QStringLiteral("UPPER (")
                    + SqlLiteral::text(campo.asString().trimmed()) + u')';
            else
                filtro += columna + QStringLiteral(" = ") + u' ' + SqlLiteral::of(campo.value());
        }
        return filtro;
    }
    const Field& campo = datos.fieldByName(ControlDe(*Label).dataField());
    if (campo.isNull())
        return filtro;
    if (campo.isString())
        return QStringLiteral("AND UPPER(") + campo.fieldName() + QStringLiteral(") = ") + QStringLiteral("UPPER(")
            + SqlLiteral::text(campo.asString().trimmed()) + u')';
    return QStringLiteral("AND ") + campo.fieldName() + QStringLiteral(" = ") + SqlLiteral::of(campo.value());
}

// Library links are not opened: the suite composed a call for them and made none, and loading a
// library only to call nothing would still run its code.
void TVInfoAyuda::AbrirVinculoInfo(QLabel* Label)
{
    for (const auto& vinculo : FListaObjetosControls) {
        if (vinculo->ObjetoLabel != Label || !vinculo->Parametros.isEmpty())
            continue;
        const QString filtro = CondicionLlaves(Label);
        if (vinculo->Path.toUpper().contains(QStringLiteral("HTTP")))
            AbrirVinculoWeb(vinculo->Path, filtro, &DatosDe(*Label), this);
        else
            AbrirPrograma(*vinculo, filtro);
    }
}

// The program is the link text up to its first blank; the words after it are its arguments, the
// first two of them (taken from the file part of the text) also those of the program update. The
// filter follows as one more argument, as the suite put it between double quotes.
void TVInfoAyuda::AbrirPrograma(const TInfoAyudaControls& Vinculo, const QString& Filtro) const
{
    const QString& Path = Vinculo.Path;
    const qsizetype blanco = Path.indexOf(u' ');
    const QString programa = Path.left(blanco < 0 ? Path.size() : blanco);
    if (programa.isEmpty())
        throw Exception(QStringLiteral("El vínculo de \"%1\" no tiene un programa asignado").arg(titulo(*Vinculo.ObjetoLabel)));
    const QString ruta = ProgramaDelVinculo(programa);
    const QString archivo = Path.mid(std::max(Path.lastIndexOf(u'\\'), Path.lastIndexOf(u':')) + 1);
    const qsizetype blancoArchivo = archivo.indexOf(u' ');
    const QStringList palabras =
        blancoArchivo < 0 ? QStringList() : archivo.mid(blancoArchivo + 1).split(u' ', Qt::SkipEmptyParts);
    actualizarPrograma(palabras.value(0), palabras.value(1), programa);
    if (!QFileInfo(ruta).isFile())
        throw Exception(QStringLiteral("No se encontró el programa del vínculo de \"%1\": %2").arg(titulo(*Vinculo.ObjetoLabel), programa));
    QStringList argumentos = blanco < 0 ? QStringList() : Path.mid(blanco + 1).split(u' ', Qt::SkipEmptyParts);
    argumentos.append(Filtro);
    Launcher::startProgram(ruta, argumentos);
}
