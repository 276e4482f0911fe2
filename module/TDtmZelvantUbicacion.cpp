/*
 * Records in AC_UBILA the move of an employee to the designated unit when the designation takes
 * effect, and the move back when it ends. ActualizarUbicacionLaboral decides from the state and
 * its date whether a move is due, UbicacionYaRegistrada rules out one already recorded, and
 * InsertarUbicacionLaboral writes the row with the new and the previous unit. CargarNivelesArbol
 * leaves the level codes of a node in FNiveles, which the next call overwrites, so they are copied
 * out after each call.
 */
#include "module/TDtmZelvant.h"

#include "framework/data/SClientDataSet.h"
#include "module/IFrmZelvant.h"
#include "platform/core/Exceptions.h"

#include <QSet>

namespace {

Field& campo(const DataSet& dataSet, const char* nombre)
{
    return dataSet.fieldByName(QString::fromLatin1(nombre));
}

// One node of an organisation tree with the codes of its 7 levels.
struct Ubicacion {
    Variant arbol;
    Variant ide;
    std::array<int, 7> niveles{};
    Variant nodo;
};

// The INSERT is built from this list, while InsertarUbicacionLaboral supplies the values without
// names. The 41 columns and the values pushed there must stay in the same order, and a column
// added here needs its value at the same place.
const char* const Columnas[] = {
    "ACT_USUA", "ACT_HORA", "ACT_ESTA", "COD_EMPR", "COD_EMPL", "NRO_CONT", "COD_ARBO", "IDE_ARBO", "COD_NIV1",
    "COD_NIV2", "COD_NIV3", "COD_NIV4", "COD_NIV5", "COD_NIV6", "COD_NIV7", "RMT_NIVE", "COD_PAIS", "COD_DPTO",
    "COD_MPIO", "FEC_RESO", "NRO_RESO", "COD_EMAU", "OBS_ERVA", "FEC_POSE", "NRO_POSE", "RMT_UBIL", "COD_CCOS",
    "COD_CENP", "CAS_CONT", "ANT_CARB", "ANT_IARB", "ANT_NIV1", "ANT_NIV2", "ANT_NIV3", "ANT_NIV4", "ANT_NIV5",
    "ANT_NIV6", "ANT_NIV7", "ANT_RMTN", "COD_ESTA", "COD_MDEJ"};

// Each column gets a parameter named after it with a P in front, so ACT_USUA is filled from
// :PACT_USUA.
QString sentenciaUbicacion()
{
    QStringList columnas, parametros;
    for (const char* columna : Columnas) {
        columnas << QString::fromLatin1(columna);
        parametros << QStringLiteral(":P") + QString::fromLatin1(columna);
    }
    return QStringLiteral("INSERT INTO AC_UBILA (") + columnas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
        + parametros.join(QStringLiteral(", ")) + u')';
}

// The act of the state that moves the employee: its date and number columns.
std::pair<const char*, const char*> actoDe(const QString& estado)
{
    if (estado == u"P")
        return {"FEC_PROC", "NRO_PROC"};
    if (estado == u"V")
        return {"FEC_REVO", "NRO_REVO"};
    // Reached by any state other than "P" and "V". ActualizarUbicacionLaboral lets only "C" come
    // this far.
    return {"FEC_TERM", "NRO_COMU"};
}

} // namespace

// Fills FNiveles with the codes from the given node up to the root. QryGnNivel holds a whole tree,
// so it is reopened only when company, tree or identifier differ from the ones it is open with.
void TDtmZelvant::CargarNivelesArbol(qint16 Empresa, qint16 Arbol, const QString& IdeArbol, int Nodo)
{
    Params& arbol = QryGnNivel->params();
    const bool abierto = QryGnNivel->active() && arbol.paramByName(QStringLiteral("P_COD_EMPR")).asInteger() == Empresa
        && arbol.paramByName(QStringLiteral("P_COD_ARBO")).asInteger() == Arbol
        && arbol.paramByName(QStringLiteral("P_IDE_ARBO")).asString() == IdeArbol;
    if (!abierto) {
        QryGnNivel->close();
        arbol.paramByName(QStringLiteral("P_COD_EMPR")).setValue(Empresa);
        arbol.paramByName(QStringLiteral("P_COD_ARBO")).setValue(Arbol);
        arbol.paramByName(QStringLiteral("P_IDE_ARBO")).setValue(IdeArbol);
        QryGnNivel->open();
    }
    // Levels that the walk does not reach must read 0 and not keep the code of the previous node.
    FNiveles.fill(0);
    RecorrerNivelesArbol(Nodo);
}

// A parent chain that loops, or a level outside 1 to 7, ends the walk instead of running on.
void TDtmZelvant::RecorrerNivelesArbol(int Nodo)
{
    QSet<int> visitados;
    while (!visitados.contains(Nodo)) {
        visitados.insert(Nodo);
        if (!QryGnNivel->locate(QStringLiteral("RMT_ANIV"), Nodo))
            return;
        const Field& nivel = campo(*QryGnNivel, "NUM_NIVE");
        if (nivel.isNull() || nivel.asInteger() < 1 || nivel.asInteger() > 7)
            return;
        // Levels count from 1 and the array from 0, so a node of level 3 stores its code at index
        // 2. The walk goes from the node to its parents, filling the lower levels first.
        FNiveles[size_t(nivel.asInteger() - 1)] = campo(*QryGnNivel, "COD_NIVE").asInteger();
        const Field& padre = campo(*QryGnNivel, "RMT_ANTE");
        // A null or zero parent marks the root, where the walk ends normally.
        if (padre.isNull() || padre.asInteger() == 0)
            return;
        Nodo = padre.asInteger();
    }
}

// For callers that have not asked for the server's time yet. ActualizarUbicacionLaboral passes the
// one it has already compared with.
void TDtmZelvant::InsertarUbicacionLaboral()
{
    InsertarUbicacionLaboral(BuscarFechaServidor());
}

void TDtmZelvant::InsertarUbicacionLaboral(DateTime Ahora)
{
    const DataSet& z = *QryZelvant;
    const QString estado = campo(z, "EST_DESI").asString();
    // A designation without an approval number is recorded with resolution "000".
    const QString resolucion = campo(z, "NRO_APRO").asString().isEmpty() ? QStringLiteral("000") : campo(z, "NRO_APRO").asString();
    const auto [fechaActo, numeroActo] = actoDe(estado);
    const qint16 empresa = qint16(campo(z, "COD_EMPR").asInteger());

    // Each location reads the levels afresh, and once: both units of a move sit on one tree as a rule.
    QryGnNivel->close();
    // The levels start empty because CargarNivelesArbol returns them through FNiveles. They are
    // copied in right after the call, before the other unit is loaded.
    Ubicacion designada{campo(z, "COD_ARBO").value(), campo(z, "IDE_ARBO").value(), {}, campo(z, "RMT_NIVE").value()};
    CargarNivelesArbol(empresa, qint16(campo(z, "COD_ARBO").asInteger()), campo(z, "IDE_ARBO").asString(),
                       campo(z, "RMT_NIVE").asInteger());
    designada.niveles = FNiveles;

    // Both cost centres stay 0 when the contract is not found, and the move is still recorded.
    int centro = 0, centro2 = 0;
    Consultar(*QryTemporal,
              QStringLiteral("SELECT A.COD_CCOS, A.COD_CENP FROM NM_CONTR A WHERE A.COD_EMPR = :PCOD_EMPR   AND A.COD_EMPL = "
                             ":PCOD_EMPL   AND A.NRO_CONT = :PNRO_CONT "),
              {{QStringLiteral("PCOD_EMPR"), empresa}, {QStringLiteral("PCOD_EMPL"), campo(z, "COD_EMPL").asFloat()},
               {QStringLiteral("PNRO_CONT"), campo(z, "NRO_CONT").asString()}});
    if (!QryTemporal->isEmpty()) {
        centro = campo(*QryTemporal, "COD_CCOS").asInteger();
        centro2 = campo(*QryTemporal, "COD_CENP").asInteger();
    }

    // The employee's other unit is taken from the ANT_ fields, or failing that from his row with
    // the highest RMT_UBIL. If neither is complete, it stays equal to the designated unit and the
    // row shows the same place before and after.
    Ubicacion otra = designada;
    // Tree, identifier and node are needed together, since a node cannot be looked up without its
    // tree. One null among them sends the search to the history.
    if (!campo(z, "ANT_CARB").isNull() && !campo(z, "ANT_IARB").isNull() && !campo(z, "ANT_RMTN").isNull()) {
        CargarNivelesArbol(empresa, qint16(campo(z, "ANT_CARB").asInteger()), campo(z, "ANT_IARB").asString(),
                           campo(z, "ANT_RMTN").asInteger());
        otra = {campo(z, "ANT_CARB").value(), campo(z, "ANT_IARB").value(), FNiveles, campo(z, "ANT_RMTN").value()};
    } else {
        Consultar(*QryTemporal,
                  QStringLiteral("SELECT COD_ARBO, IDE_ARBO, COD_NIV1, COD_NIV2, COD_NIV3,        COD_NIV4, COD_NIV5, "
                                 "COD_NIV6, COD_NIV7, RMT_NIVE FROM AC_UBILA WHERE COD_EMPR = :PCOD_EMPR   AND COD_EMPL = "
                                 ":PCOD_EMPL   AND RMT_UBIL = (SELECT MAX(RMT_UBIL) FROM AC_UBILA                   WHERE "
                                 "COD_EMPR = :PCOD_EMPR                     AND COD_EMPL = :PCOD_EMPL )"),
                  {{QStringLiteral("PCOD_EMPR"), empresa}, {QStringLiteral("PCOD_EMPL"), campo(z, "COD_EMPL").asFloat()}});
        const DataSet& actual = *QryTemporal;
        if (!actual.isEmpty() && !campo(actual, "COD_ARBO").isNull() && !campo(actual, "IDE_ARBO").isNull()
            && !campo(actual, "RMT_NIVE").isNull()) {
            // The history row already stores its seven level codes, so they are copied from
            // COD_NIV1 to COD_NIV7 without walking the tree.
            otra = {campo(actual, "COD_ARBO").value(), campo(actual, "IDE_ARBO").value(), {}, campo(actual, "RMT_NIVE").value()};
            for (int i = 0; i < 7; ++i)
                otra.niveles[size_t(i)] = actual.fieldByName(QStringLiteral("COD_NIV%1").arg(i + 1)).asInteger();
        }
    }
    // The state sets the direction. With "P" the employee goes from the other unit to the
    // designated one, and with any other state he goes back from the designated unit to the other.
    const bool posesion = estado == u"P";
    const Ubicacion& nueva = posesion ? designada : otra;
    const Ubicacion& anterior = posesion ? otra : designada;

    int pais = 0, departamento = 0, municipio = 0;
    // The place is looked up by the node of the new unit, so this has to come after the direction
    // is chosen. Without a match, country, department and municipality are written as 0.
    Consultar(*QryTemporal, QStringLiteral(" SELECT COD_PAIS, COD_DPTO, COD_MPIO  FROM NM_RARDP  WHERE COD_EMPR = ")
                                + QString::number(empresa) + QStringLiteral("   AND RMT_NIVE = ")
                                + QString::number(nueva.nodo.toInt()));
    if (!QryTemporal->isEmpty()) {
        pais = campo(*QryTemporal, "COD_PAIS").asInteger();
        departamento = campo(*QryTemporal, "COD_DPTO").asInteger();
        municipio = campo(*QryTemporal, "COD_MPIO").asInteger();
    }
    // UbicacionYaRegistrada finds earlier moves by these exact texts followed by " /". If they
    // change in one place only, a move already made is no longer recognised and is inserted again.
    const QString movimiento = posesion ? QStringLiteral("DESIGNACION - POSESION") : QStringLiteral("DESIGNACION - REVOCADO, COMUNICADO");
    const QString observaciones = FForma ? FForma->TextoMemo(IFrmZelvant::Memo::MmObs_erva) : QString();

    // The first element is the statement itself and its parameters follow in the order of
    // Columnas. These eight run from ACT_USUA to IDE_ARBO.
    std::vector<Variant> valores = {sentenciaUbicacion(), CodUsuario(), Ahora, QStringLiteral("A"),
                                    int(empresa), campo(z, "COD_EMPL").asFloat(), campo(z, "NRO_CONT").asString(),
                                    qint16(nueva.arbol.toInt()), varToStr(nueva.ide)};
    for (int nivel : nueva.niveles)
        valores.emplace_back(nivel);
    // From RMT_NIVE to ANT_IARB. The date and number of the act go into FEC_POSE and NRO_POSE,
    // whichever state caused the move, and the check for repeated moves searches by them.
    valores.insert(valores.end(), {nueva.nodo.toInt(), pais, departamento, municipio, campo(z, "FEC_APRO").asDateTime(),
                                   resolucion, campo(z, "EMP_AUTO").asFloat(), movimiento + QStringLiteral(" / ") + observaciones,
                                   campo(z, fechaActo).asDateTime(), campo(z, numeroActo).asString(), 0,
                                   qint16(centro), qint16(centro2), campo(z, "CAS_CONT").asInteger(),
                                   qint16(anterior.arbol.toInt()), varToStr(anterior.ide)});
    for (int nivel : anterior.niveles)
        valores.emplace_back(nivel);
    // Closes the list with ANT_RMTN, COD_ESTA and COD_MDEJ. The code "P0008" is also part of the
    // search in UbicacionYaRegistrada, so both must keep the same value.
    valores.insert(valores.end(), {anterior.nodo.toInt(), QStringLiteral("A"), QStringLiteral("P0008")});
    EjecutarSQLOError(valores, QStringLiteral("Error Insertando Ubicación Laboral: "));
}

// An act already in the employee's history is not moved again: saving an old revocation once more
// must not send him back a second time.
bool TDtmZelvant::UbicacionYaRegistrada(const QString& Estado)
{
    const DataSet& z = *QryZelvant;
    const auto [fechaActo, numeroActo] = actoDe(Estado);
    // The same act means the same employee, number, date and kind of movement. The pattern
    // "DESIGNACION - POSESION /%" leaves the observations open, so editing them later does not
    // make an old move look new.
    Consultar(*QryTemporal,
              QStringLiteral("SELECT COUNT(*) AS CONTEO FROM AC_UBILA WHERE COD_EMPR = :PCOD_EMPR   AND COD_EMPL = "
                             ":PCOD_EMPL   AND NRO_POSE = :PNRO_POSE   AND FEC_POSE = :PFEC_POSE   AND COD_MDEJ = :PCOD_MDEJ "
                             "  AND OBS_ERVA LIKE :POBS_ERVA"),
              {{QStringLiteral("PCOD_EMPR"), campo(z, "COD_EMPR").asInteger()},
               {QStringLiteral("PCOD_EMPL"), campo(z, "COD_EMPL").asFloat()},
               {QStringLiteral("PNRO_POSE"), campo(z, numeroActo).asString()},
               {QStringLiteral("PFEC_POSE"), campo(z, fechaActo).asDateTime()},
               {QStringLiteral("PCOD_MDEJ"), QStringLiteral("P0008")},
               {QStringLiteral("POBS_ERVA"), (Estado == u"P" ? QStringLiteral("DESIGNACION - POSESION")
                                                            : QStringLiteral("DESIGNACION - REVOCADO, COMUNICADO"))
                                                 + QStringLiteral(" /%")}});
    // COUNT returns one row even when nothing matches, so the result can be read without checking
    // for an empty dataset.
    return campo(*QryTemporal, "CONTEO").asInteger() > 0;
}

// Does nothing for states other than "P", "V" and "C", or while the date of the act is still
// ahead. Repeated calls are harmless for an act already recorded.
void TDtmZelvant::ActualizarUbicacionLaboral()
{
    const DataSet& z = *QryZelvant;
    const QString estado = campo(z, "EST_DESI").asString();
    // Asked once for the step: the rule compares with it, and the row it writes is stamped with it.
    const DateTime servidor = BuscarFechaServidor();
    const double ahora = servidor.toDouble();
    const auto fecha = [&z](const char* nombre) { return campo(z, nombre).asDateTime().toDouble(); };
    // Taking up the post counts from the very moment of FEC_PROC, while a revocation or
    // termination must lie strictly before the server's time: with both times equal, "P" moves the
    // employee and "V" or "C" does not yet.
    const bool mover = (estado == u"P" && fecha("FEC_PROC") <= ahora)
        || (estado == u"V" && fecha("FEC_REVO") < ahora) || (estado == u"C" && fecha("FEC_TERM") < ahora);
    // The history is queried only when a move is due, and the row gets the same server time that
    // the dates were compared with.
    if (mover && !UbicacionYaRegistrada(estado))
        InsertarUbicacionLaboral(servidor);
}
