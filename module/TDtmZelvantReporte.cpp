/*
 * Builds the printed list of designations: one master band for each displayed row, between a page
 * header and footer, with a record count at the end. ReporteDesignaciones gathers the
 * observations, turns each row of the main dataset into a hash of ready-to-print texts, and gives
 * BandReport a callback that lays out one band from one hash. Field values are keyed by field name
 * and computed ones by a name starting with "=", so the caption tables treat both alike. Header
 * and footer take their variable texts from frxZelvantGetValue. The main dataset must be open and
 * have no edit or insert pending.
 */
#include "module/TDtmZelvant.h"

#include "framework/data/SClientDataSet.h"
#include "module/IFrmZelvant.h"
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/report/BandReport.h"

#include <QHash>
#include <QImage>
#include <memory>

namespace {

// Serves both as the format of the date fields and as the text the footer prints for
// gStDateFormat, so the two cannot disagree.
const QString FormatoFecha = QStringLiteral("dd/mm/yyyy");
// Usable width in millimetres: the 260 page width set in ReporteDesignaciones less its two margins
// of 10. Changing the page or the margins means changing this too.
constexpr double AnchoPagina = 240;
constexpr double Linea = 5;
// Left edge of the value column. Captions are drawn 2 narrower than this, which keeps a gap, and
// values get the remaining 240 - 78 = 162.
constexpr double AnchoCaption = 78;
constexpr double PuntosTexto = 8;

Field& campo(const DataSet& dataSet, const char* nombre)
{
    return dataSet.fieldByName(QString::fromLatin1(nombre));
}

// One caption of the master band and the fields whose values follow it, one blank apart; an
// entry starting with "=" is a report variable.
struct LineaMaestra {
    const char* caption;
    std::vector<const char*> campos;
};

// A caption that is followed by named amounts on its own line, as the salary lines are.
struct LineaSueldos {
    const char* caption;
    const char* cargo;
    const char* nombreCargo;
    const char* sueldos[3];
};

// TextoCampo compares these with the upper-cased field name, so entries here and in Fechas must be
// written in capitals to match.
const char* const Salarios[] = {"SUE_EJEF", "SUE_RJEF", "SUE_VJEF", "SUE_EPRI", "SUE_RPRI", "SUE_VPRI"};
const char* const Fechas[] = {"FEC_SOLI", "FEC_APRO", "FEC_PROC", "FEC_REVO", "FEC_TERM"};

// The values of one designation as the report prints them, read once from the main dataset.
using FilaReporte = QHash<QString, QString>;

// A null field prints as nothing, whatever its kind. The salary fields get thousands separators
// and no decimals, so 1234567.8 is rounded to a whole amount, the date fields get FormatoFecha,
// and the rest keep their own text.
QString TextoCampo(const Field& Campo)
{
    if (Campo.isNull())
        return {};
    const QString nombre = Campo.fieldName().toUpper();
    for (const char* salario : Salarios)
        if (nombre == QLatin1String(salario))
            return formatFloat(QStringLiteral("#,##0"), Campo.asFloat());
    for (const char* fecha : Fechas)
        if (nombre == QLatin1String(fecha))
            return formatDateTime(FormatoFecha, Campo.asDateTime());
    return Campo.asString();
}

// Variable resolves a report variable by name. It is called only while the band is being built, so
// the finished band holds plain text and does not depend on it.
ReportBand BandaEncabezado(const DataSet& Empresa, const std::function<QString(const char*)>& Variable)
{
    ReportBand banda;
    banda.heightMm = 36;
    // A company without a logo yields an empty byte array, from which QImage makes a null image.
    // Data that QImage cannot decode ends the same way, and in both cases the header is printed
    // without a picture.
    const QImage logo = QImage::fromData(campo(Empresa, "BMP_REPO").value().isEmptyOrNull()
                                             ? QByteArray()
                                             : campo(Empresa, "BMP_REPO").value().toBytes());
    if (!logo.isNull())
        banda.addImage(QRectF(95, 0, 50, 14), logo);
    banda.addText(QRectF(0, 0, 90, 6), campo(Empresa, "NOM_EMPR").asString(), 10, true);
    banda.addText(QRectF(0, 6, 90, 5), QStringLiteral("NIT: ") + campo(Empresa, "NIT_EMPR").asString(), PuntosTexto);
    banda.addText(QRectF(0, 17, AnchoPagina, 6), Variable("gStTitulo"), 11, true).alignment = Qt::AlignHCenter | Qt::AlignTop;
    banda.addText(QRectF(0, 24, AnchoPagina, 6), Variable("gStSubTitulo"), 10, true).alignment = Qt::AlignHCenter | Qt::AlignTop;
    const DateTime ahora = DateTime::now();
    const QString derecha[] = {QStringLiteral("Página: [PAGE#]"), QStringLiteral("Fecha: ") + dateToStr(ahora),
                               QStringLiteral("Hora: ") + timeToStr(ahora)};
    // Three right-aligned lines, 4 apart, at heights 0, 4 and 8. The box runs from 190 to 240, the
    // right edge of the page area.
    for (int i = 0; i < 3; ++i)
        banda.addText(QRectF(190, i * 4.0, 50, 4), derecha[i], 6, true).alignment = Qt::AlignRight | Qt::AlignTop;
    return banda;
}

ReportBand BandaPie(const std::function<QString(const char*)>& Variable)
{
    ReportBand banda;
    banda.heightMm = 10;
    banda.addText(QRectF(0, 1, 80, 4), QStringLiteral("VorliX: ") + Variable("gStNomProg"), 7);
    banda.addText(QRectF(0, 5, 80, 4), QStringLiteral("Usuario: ") + Variable("gStCodUsua"), 7);
    banda.addText(QRectF(140, 1, 100, 4), QStringLiteral("Formato fecha: ") + Variable("gStDateFormat"), 7).alignment =
        Qt::AlignRight | Qt::AlignTop;
    ReportItem& marca = banda.addText(QRectF(140, 5, 100, 4), QStringLiteral("Corvane"), 7);
    marca.alignment = Qt::AlignRight | Qt::AlignTop;
    marca.italic = true;
    return banda;
}

// Lays out one designation from top to bottom. FArriba is the height already used: each method
// draws at it and then moves it down, so the order of the calls is the order on paper. The row is
// held by reference and must outlive this object.
class BandaMaestra {
public:
    explicit BandaMaestra(const FilaReporte& Fila) : FFila(Fila) {}

    void Linea(const QString& Caption, const QString& Valor)
    {
        // Inside the class the name Linea means this method, so the constant for the line height
        // has to be written ::Linea.
        FBanda.addText(QRectF(0, FArriba, AnchoCaption - 2, ::Linea), Caption, PuntosTexto, true);
        FBanda.addText(QRectF(AnchoCaption, FArriba, AnchoPagina - AnchoCaption, ::Linea), Valor, PuntosTexto);
        FArriba += ::Linea;
    }

    void Campos(const LineaMaestra& Linea)
    {
        QStringList valores;
        // A name that is not in the row gives an empty string instead of an error. With two fields
        // the separating blank stays, so code "12" without a name prints as "12 ".
        for (const char* nombre : Linea.campos)
            valores << FFila.value(QString::fromLatin1(nombre));
        this->Linea(QString::fromUtf8(Linea.caption), valores.join(u' '));
    }

    // Takes two lines: the position's code and name beside the caption, then the three amounts
    // below.
    void Sueldos(const LineaSueldos& Linea)
    {
        this->Linea(QString::fromUtf8(Linea.caption),
                    FFila.value(QString::fromLatin1(Linea.cargo)) + u' ' + FFila.value(QString::fromLatin1(Linea.nombreCargo)));
        const char* const captions[] = {"Sueldo", "Relacionado", "Valor"};
        for (int i = 0; i < 3; ++i) {
            // The three groups start at 78, 132 and 186. Each has a caption of 22 and an amount of
            // 30, so the last one ends at 238, within the width of 240.
            const double izquierda = AnchoCaption + i * 54.0;
            FBanda.addText(QRectF(izquierda, FArriba, 22, ::Linea), QString::fromLatin1(captions[i]), PuntosTexto, true);
            FBanda.addText(QRectF(izquierda + 22, FArriba, 30, ::Linea), FFila.value(QString::fromLatin1(Linea.sueldos[i])),
                           PuntosTexto)
                .alignment = Qt::AlignRight | Qt::AlignTop;
        }
        FArriba += ::Linea;
    }

    void Memo(const QString& Caption, const QString& Texto)
    {
        // The memo box has a fixed height and does not grow with its text. The next line starts 15
        // lower, the box plus a gap of 1.
        constexpr double alto = 14;
        FBanda.addText(QRectF(0, FArriba, AnchoCaption - 2, ::Linea), Caption, PuntosTexto, true);
        FBanda.addText(QRectF(AnchoCaption, FArriba, AnchoPagina - AnchoCaption, alto), Texto, PuntosTexto);
        FArriba += alto + 1;
    }

    void Titulo(const QString& Texto)
    {
        FBanda.addText(QRectF(0, FArriba + 1, AnchoPagina, ::Linea), Texto, 9, true);
        FArriba += ::Linea + 2;
    }

    // To be called last: the band's height is whatever FArriba has reached by now, and items added
    // later would lie outside it.
    ReportBand Banda()
    {
        FBanda.heightMm = FArriba;
        return FBanda;
    }

private:
    const FilaReporte& FFila;
    ReportBand FBanda;
    double FArriba = 0;
};

// The tables give captions and field names in printing order. The names are looked up exactly as
// written, upper and lower case included, so they must match the dataset's field names, as
// "dtfDesMovdej" with its small d does.
ReportBand BandaDesignacion(const FilaReporte& Fila)
{
    static const LineaMaestra antes[] = {
        {"Consecutivo", {"RMT_REGI"}},
        {"Nro. Contrato", {"NRO_CONT"}},
        {"Identificación", {"COD_EMPL"}},
        {"Nombres", {"DtfNmbEmple"}},
        {"Apellidos", {"DtfApeEmple"}},
        {"Cod. Interno", {"DtfCodInte"}},
        {"Cargo", {"COD_CARG", "DtfNmbCargo"}},
        {"Nivel", {"COD_NIVE", "DtfNmbNivel"}},
        {"Seccional", {"COD_SECC", "DtfNmbSeccional"}},
        {"Tipificación", {"TIP_SECC"}},
        {"Designación de jefatura", {"COD_JEDE", "DtfNmbDesig"}},
    };
    static const LineaSueldos sueldos[] = {
        {"Cargo relacionado designación de jefatura", "CAR_JEFA", "DtfNmbCarDesig", {"SUE_EJEF", "SUE_RJEF", "SUE_VJEF"}},
        {"Cargo relacionado prima de dirección", "CAR_PRIM", "DtfNmbCarPrima", {"SUE_EPRI", "SUE_RPRI", "SUE_VPRI"}},
    };
    static const LineaMaestra despues[] = {
        {"Nivel", {"CAR_NIVE", "DtfNmbNivDesg"}},
        {"Grado", {"CAR_GRAD"}},
    };
    static const LineaMaestra estado[] = {
        {"Estado", {"=gStNomEsta"}},
        {"Fecha de solicitud", {"FEC_SOLI"}},
        {"Nro. de aprobación", {"NRO_APRO"}},
        {"Fecha de aprobación", {"FEC_APRO"}},
        {"Número de procesado", {"NRO_PROC"}},
        {"Fecha de procesado", {"FEC_PROC"}},
    };
    static const LineaMaestra revocacion[] = {
        {"Nro. de revocatoria", {"NRO_REVO"}},
        {"Fecha de revocatoria", {"FEC_REVO"}},
        {"Fecha de terminación", {"FEC_TERM"}},
        {"Rol", {"NUM_ROLE", "DtfNmbRole"}},
        {"Motivo Dejación", {"COD_MDEJ", "dtfDesMovdej"}},
    };
    BandaMaestra banda(Fila);
    for (const LineaMaestra& linea : antes)
        banda.Campos(linea);
    for (const LineaSueldos& linea : sueldos)
        banda.Sueldos(linea);
    for (const LineaMaestra& linea : despues)
        banda.Campos(linea);
    // The three texts go through a single arg call, which replaces all markers at once. With
    // chained calls, a value containing "%2" would itself be taken for a marker.
    banda.Linea(QStringLiteral("Funcionario que autoriza la novedad"),
                QStringLiteral("Nro. Contrato %1   Identificación %2   Nombres y apellidos %3")
                    .arg(Fila.value(QStringLiteral("CON_AUTO")), Fila.value(QStringLiteral("EMP_AUTO")),
                         Fila.value(QStringLiteral("DtfNmbEmpleAuto"))));
    banda.Memo(QStringLiteral("Observaciones"), Fila.value(QStringLiteral("=gStObsErva")));
    banda.Titulo(QStringLiteral("Información de Estado"));
    for (const LineaMaestra& linea : estado)
        banda.Campos(linea);
    banda.Memo(QStringLiteral("Observaciones de rechazo"), Fila.value(QStringLiteral("=gStRecHazo")));
    for (const LineaMaestra& linea : revocacion)
        banda.Campos(linea);
    return banda.Banda();
}

} // namespace

// Blanks and letter case are ignored, so " p" gives "Procesado". An empty or unlisted code gives
// "Desconocido".
QString TDtmZelvant::NombreEstado(const QString& EstDesi)
{
    static const QHash<QString, QString> nombres = {
        {QStringLiteral("S"), QStringLiteral("Solicitado")}, {QStringLiteral("R"), QStringLiteral("Rechazado")},
        {QStringLiteral("A"), QStringLiteral("Aprobado")},   {QStringLiteral("P"), QStringLiteral("Procesado")},
        {QStringLiteral("V"), QStringLiteral("Revocado")},   {QStringLiteral("C"), QStringLiteral("Revocación procesada")},
    };
    return nombres.value(EstDesi.trimmed().toUpper(), QStringLiteral("Desconocido"));
}

// Names are matched without regard to case, which is why callers can pass "gStTitulo". An unknown
// name returns an invalid Variant, not an error.
Variant TDtmZelvant::frxZelvantGetValue(const QString& VarName) const
{
    const QString nombre = VarName.trimmed().toUpper();
    if (nombre == u"GSTNOMPROG")
        return QStringLiteral("VZelvant");
    if (nombre == u"GSTTITULO")
        return QStringLiteral("Definición de Designaciones de Jefatura");
    if (nombre == u"GSTSUBTITULO")
        return QStringLiteral("Maestro de Designaciones de Jefatura");
    if (nombre == u"GSTCODUSUA")
        return CodUsuario();
    if (nombre == u"GSTDATEFORMAT")
        return FormatoFecha;
    if (nombre == u"GSMCODEMPR")
        return Empresa();
    // Reads the memo on the form, which holds one text at a time, and gives an empty text when no
    // form is attached. The rows of the report use their own "=gStObsErva" and "=gStRecHazo" from
    // ObservacionesReporte instead.
    if (nombre == u"GSTOBSERVA")
        return FForma ? FForma->TextoMemo(IFrmZelvant::Memo::MmObs_erva).trimmed() : QString();
    if (nombre == u"GSTRECHAZO")
        return FForma ? FForma->TextoMemo(IFrmZelvant::Memo::MmRec_hazo).trimmed() : QString();
    return {};
}

// The observations of every designation of the company, as CargarObservaciones puts them into the
// two memos: one line per row of NM_PDDJE, "A" in the general one, the others in the rejection one.
QHash<int, std::pair<QString, QString>> TDtmZelvant::ObservacionesReporte()
{
    QHash<int, std::pair<QStringList, QStringList>> lineas;
    Consultar(*QryNmPddje, QStringLiteral("SELECT * FROM NM_PDDJE WHERE COD_EMPR = ") + QString::number(Empresa()));
    for (QryNmPddje->first(); !QryNmPddje->eof(); QryNmPddje->next()) {
        // The index operator creates the pair of empty lists on the first row of a designation.
        // Designations without observations therefore have no entry at all.
        auto& [general, rechazo] = lineas[campo(*QryNmPddje, "RMT_REGI").asInteger()];
        (campo(*QryNmPddje, "TIP_OBSE").asString() == u"A" ? general : rechazo) << campo(*QryNmPddje, "OBS_ERVA").asString();
    }
    QHash<int, std::pair<QString, QString>> textos;
    for (auto it = lineas.cbegin(); it != lineas.cend(); ++it)
        textos.insert(it.key(), {it->first.join(u'\n').trimmed(), it->second.join(u'\n').trimmed()});
    return textos;
}

std::unique_ptr<BandReport> TDtmZelvant::ReporteDesignaciones()
{
    SClientDataSet& z = *QryZelvant;
    // The rows are read straight from this dataset, so a record still being edited or inserted is
    // refused before anything is queried.
    if (z.state() == DataSetState::Edit || z.state() == DataSetState::Insert)
        throw Exception(QStringLiteral("Guarde o cancele los cambios de la designación antes de imprimir el reporte"));
    if (!z.active())
        throw Exception(QStringLiteral("No hay designaciones abiertas para el reporte"));

    // The rows as the grid shows them, read without moving the cursor, so that neither the form
    // nor the workflow panel follow the report.
    const auto observaciones = ObservacionesReporte();
    // Shared because the callback given to setMasterData keeps using the rows after this method
    // has returned.
    auto filas = std::make_shared<std::vector<FilaReporte>>();
    filas->reserve(size_t(z.displayRecordCount()));
    for (int fila = 0; fila < z.displayRecordCount(); ++fila) {
        z.setDisplayRecord(fila);
        FilaReporte valores;
        for (int i = 0; i < z.fields().count(); ++i) {
            const Field& campoFila = z.fields().at(i);
            // The key is the field name with its own letter case, the spelling the tables in
            // BandaDesignacion rely on.
            valores.insert(campoFila.fieldName(), TextoCampo(campoFila));
        }
        // A designation without observations gets a pair of empty strings here, so its memos print
        // blank.
        const auto textos = observaciones.value(campo(z, "RMT_REGI").asInteger());
        valores.insert(QStringLiteral("=gStObsErva"), textos.first);
        valores.insert(QStringLiteral("=gStRecHazo"), textos.second);
        valores.insert(QStringLiteral("=gStNomEsta"), NombreEstado(campo(z, "EST_DESI").asString()));
        filas->push_back(std::move(valores));
    }
    // Ends the reading by display position, so that fields refer to the cursor's record again.
    z.setDisplayRecord(-1);

    // Captures this, but is used only to build the header and footer below, so the returned report
    // does not keep a pointer to the module through it.
    const auto variable = [this](const char* nombre) { return varToStr(frxZelvantGetValue(QString::fromLatin1(nombre))); };
    auto reporte = std::make_unique<BandReport>();
    reporte->setPageSize(QSizeF(260, 279.4));
    reporte->setMargins(QMarginsF(10, 10, 10, 10));
    reporte->setFontFamily(QStringLiteral("Arial"));
    reporte->setPageHeader(BandaEncabezado(*QryGnEmpre, variable));
    reporte->setPageFooter(BandaPie(variable));
    ReportBand resumen;
    resumen.heightMm = 8;
    resumen.addText(QRectF(0, 2, AnchoPagina, 5),
                    QStringLiteral("Número de Registros de Detalle: ") + QString::number(filas->size()), 9, true);
    reporte->setSummary(resumen);
    // The callback copies the shared pointer, which keeps the rows alive as long as the report
    // holds it. Records are numbered from 0, and at() throws for a number outside the list.
    reporte->setMasterData(int(filas->size()), [filas](int registro) { return BandaDesignacion(filas->at(size_t(registro))); },
                           true);
    return reporte;
}
