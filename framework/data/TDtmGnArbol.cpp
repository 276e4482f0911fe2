/*
 * Reads nodes of the organisation tree and turns them into the level names and packed code of an
 * export row. LlenarCamposNivel asks the cache for the node's chain, and on a miss
 * CargarNivelesNodo has LeerCadena climb from the node to the top, one query per level through
 * AbrirNodo. QryNiveles is the shared cursor of that climb, so each reopening replaces the row
 * read before. The constructor prepares the datasets without opening the queries; the server is
 * given to QryNiveles just before it is opened.
 */
#include "framework/data/TDtmGnArbol.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDataSource.h"
#include "platform/core/Text.h"
#include "platform/db/Field.h"
#include "platform/remote/Connection.h"

namespace {

const QString Proveedor = QStringLiteral("DtsPTemporal");

// The levels whose part of the packed level code takes three digits; the others take two.
int anchoCodigo(int nivel)
{
    // Levels 2 to 7 take 2 + 3 + 2 + 2 + 3 + 3 digits, so a full packed code has 15. Changing a
    // width here changes the layout of DtfCodNiveles.
    return nivel == 3 || nivel == 6 || nivel == 7 ? 3 : 2;
}

QString nombreNivel(int nivel)
{
    return QStringLiteral("DtfNmbNiv") + QString::number(nivel);
}

// A null never reads as a number: it is no value at all.
std::optional<qint32> entero(const Field& campo)
{
    return campo.isNull() ? std::nullopt : std::optional<qint32>(campo.asInteger());
}

} // namespace

TDtmGnArbol::TDtmGnArbol(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DtmGnArbol"));
    const auto consulta = [this](const char* nombre, const QString& sentencia) {
        auto* dataSet = new SClientDataSet(this);
        dataSet->setObjectName(QString::fromLatin1(nombre));
        dataSet->setProviderName(Proveedor);
        dataSet->setCommandText(sentencia);
        return dataSet;
    };
    QryGnArbol = consulta("QryGnArbol", QStringLiteral("SELECT COD_EMPR, COD_ARBO, IDE_ARBO, NOM_ARBO, CAN_NIVE, "
                                                       "CAP_FIJA FROM GN_ARBOL"));
    DtsGnArbol = new SDataSource(this);
    DtsGnArbol->setObjectName(QStringLiteral("DtsGnArbol"));
    DtsGnArbol->setDataSet(QryGnArbol);
    QryGnAnive = consulta("QryGnAnive",
                          SentenciaNodos({{"COD_EMPR", "PSM_COD_EMPR"}, {"COD_ARBO", "PSM_COD_ARBO"},
                                          {"IDE_ARBO", "PST_IDE_ARBO"}, {"RMT_ANTE", "PIN_RMT_ANTE"}},
                                         QStringLiteral("NUM_NIVE, COD_NIVE")));
    // The names must match the parameters written into the statement above.
    QryGnAnive->params().paramByName(QStringLiteral("PSM_COD_EMPR")).setDataType(FieldType::Smallint);
    QryGnAnive->params().paramByName(QStringLiteral("PSM_COD_ARBO")).setDataType(FieldType::Smallint);
    QryGnAnive->params().paramByName(QStringLiteral("PST_IDE_ARBO")).setDataType(FieldType::String);
    QryGnAnive->params().paramByName(QStringLiteral("PIN_RMT_ANTE")).setDataType(FieldType::Integer);
    // This filter names the company and the node but not the tree, so DISTINCT folds joined rows
    // that agree in every selected column.
    QryNiveles = consulta("QryNiveles", SentenciaNodos({{"COD_EMPR", "PSM_COD_EMPR"}, {"RMT_ANIV", "PIN_RMT_ANIV"}},
                                                       QStringLiteral("NUM_NIVE, COD_NIVE"), true));
    QryNiveles->params().paramByName(QStringLiteral("PSM_COD_EMPR")).setDataType(FieldType::Smallint);
    QryNiveles->params().paramByName(QStringLiteral("PIN_RMT_ANIV")).setDataType(FieldType::Integer);

    CdsGnAnive = new ClientDataSet(this);
    CdsGnAnive->setObjectName(QStringLiteral("CdsGnAnive"));
    CdsGnAnive->addField(QStringLiteral("RMT_ANIV"), FieldType::Integer);
    CdsGnAnive->addField(QStringLiteral("RMT_ANTE"), FieldType::Integer);
    CdsGnAnive->addField(QStringLiteral("NUM_NIVE"), FieldType::Smallint);
    CdsGnAnive->addField(QStringLiteral("COD_NIVE"), FieldType::Integer);
    CdsGnAnive->addField(QStringLiteral("IDE_NIVE"), FieldType::String, 2);
    // The structure comes from the fields added above, so a new column has to be added before this
    // call.
    CdsGnAnive->createDataSet();
}

QString TDtmGnArbol::SentenciaNodos(const std::vector<FiltroNodo>& filtros, const QString& orden, bool distintos)
{
    // Column and parameter names are written straight into the text, so they must be fixed names
    // from code, while values travel as parameters. The filter {"RMT_ANIV", "PIN_RMT_ANIV"}
    // becomes A.RMT_ANIV = :PIN_RMT_ANIV, and the order "NUM_NIVE, COD_NIVE" becomes A.NUM_NIVE,
    // A.COD_NIVE. At least one order column is needed, because ORDER BY is written in every case.
    QStringList condiciones;
    for (const char* columna : {"COD_EMPR", "COD_ARBO", "IDE_ARBO", "NUM_NIVE", "COD_NIVE", "IDE_NIVE"})
        condiciones << QStringLiteral("A.%1 = N.%1").arg(QLatin1String(columna));
    for (const auto& [columna, parametro] : filtros)
        condiciones << QStringLiteral("A.%1 = :%2").arg(QLatin1String(columna), QLatin1String(parametro));
    QStringList ordenA;
    for (const QString& columna : orden.split(u',', Qt::SkipEmptyParts))
        ordenA << QStringLiteral("A.") + Text::trim(columna);
    return QStringLiteral("SELECT %1A.RMT_ANIV, A.RMT_ANTE, A.NUM_NIVE, A.COD_NIVE, A.IDE_NIVE, N.NOM_NIVE "
                          "FROM GN_ANIVE A, GN_NIVEL N WHERE %2 ORDER BY %3")
        .arg(distintos ? QStringLiteral("DISTINCT ") : QString(), condiciones.join(QStringLiteral(" AND ")),
             ordenA.join(QStringLiteral(", ")));
}

QString TDtmGnArbol::AjustarCadena(int pAncho, const QString& pTexto, QChar pCorte, QChar pRelleno, QChar pLadoRelleno)
{
    // With width 3, "12" padded with '0' on side 'D' gives "012"; with width 2, "123" cut with 'D'
    // gives "12". A text that already fits is returned before the side letters are looked at, and
    // the letters are case-sensitive.
    const qsizetype largo = pTexto.size();
    if (largo == pAncho)
        return pTexto;
    if (largo < pAncho) {
        const QString relleno(pAncho - largo, pRelleno);
        if (pLadoRelleno == u'D')
            return relleno + pTexto;
        if (pLadoRelleno == u'I')
            return pTexto + relleno;
        return {};
    }
    if (pCorte == u'D')
        return pTexto.left(pAncho);
    if (pCorte == u'I')
        return pTexto.right(pAncho);
    return {};
}

QModelIndex TDtmGnArbol::BuscarNodoArbol(qint32) const
{
    return {};
}

void TDtmGnArbol::CargarNivelesNodo(Connection* pServidor, qint16 pCodEmpr, qint32 pRmtAniv)
{
    if (FCacheNiveles.contains(pRmtAniv))
        return;
    // A node that was not found is not remembered, so the next request for it queries again.
    if (const std::optional<TNiveles> cadena = LeerCadena(pServidor, pCodEmpr, pRmtAniv))
        FCacheNiveles.insert(pRmtAniv, *cadena);
}

void TDtmGnArbol::AbrirNodo(Connection* pServidor, qint16 pCodEmpr, qint32 pRmtAniv)
{
    // Closing first makes the following open run with the new parameter values. The old row is
    // gone after this, so a caller must copy what it still needs.
    QryNiveles->close();
    QryNiveles->setRemoteServer(&pServidor->appServer());
    QryNiveles->params().paramByName(QStringLiteral("PSM_COD_EMPR")).setAsSmallInt(pCodEmpr);
    QryNiveles->params().paramByName(QStringLiteral("PIN_RMT_ANIV")).setAsInteger(pRmtAniv);
    QryNiveles->open();
}

// One query per level, from the node up to the top. The chain ends where it breaks: a parent that
// is not there, a null parent, or a row that is not on the level the chain expects; the levels not
// reached keep their zeros and empty names. A level outside 1 to 7 gives no entries at all.
std::optional<TNiveles> TDtmGnArbol::LeerCadena(Connection* pServidor, qint16 pCodEmpr, qint32 pRmtAniv)
{
    AbrirNodo(pServidor, pCodEmpr, pRmtAniv);
    // No row for the node itself gives no chain, unlike a chain that breaks higher up, which is
    // returned with what was read.
    if (QryNiveles->isEmpty())
        return std::nullopt;
    const auto campo = [this](const char* nombre) -> Field& { return QryNiveles->fieldByName(QLatin1String(nombre)); };
    TNiveles cadena;
    cadena.RMT_ANIV = pRmtAniv;
    const std::optional<qint32> nivelNodo = entero(campo("NUM_NIVE"));
    // A null level reads as 0, so the loop below does not run and the chain keeps just the node's
    // identifier.
    cadena.NUM_NIVE = qint16(nivelNodo.value_or(0));
    for (int nivel = cadena.NUM_NIVE; nivel >= 1 && nivel <= TNiveles::MaxNiveles; --nivel) {
        // The first pass compares the node's row with its own level; from the second on this
        // checks that the parent lies exactly one level higher. A null level equals no number and
        // also ends the climb.
        if (QryNiveles->isEmpty() || entero(campo("NUM_NIVE")) != nivel)
            break;
        const std::optional<qint32> padre = entero(campo("RMT_ANTE"));
        const size_t k = size_t(nivel - 1);
        cadena.RMT_ANTE[k] = padre.value_or(0);
        cadena.COD_NIVE[k] = entero(campo("COD_NIVE")).value_or(0);
        cadena.NOM_NIVE[k] = Text::trim(campo("NOM_NIVE").asString());
        if (nivel == 1 || !padre)
            break;
        // For a level 3 node 40 with parent 12, whose parent is 5, index 2 stores parent 12, index
        // 1 stores parent 5, and index 0 is filled from node 5's row: three queries in all. The
        // parent was copied before this call replaces the row.
        AbrirNodo(pServidor, pCodEmpr, *padre);
    }
    return cadena;
}

void TDtmGnArbol::LlenarCamposNivel(Connection* pServidor, DataSet& pDataSet, qint32 pRmtAniv, qint16 pCodEmpr)
{
    // The first level's name doubles as the mark that the row is filled. When no chain is found
    // the names stay null, so a later call for the same row tries again.
    if (!pDataSet.fieldByName(nombreNivel(1)).isNull())
        return;
    for (int nivel = 1; nivel <= TNiveles::MaxNiveles; ++nivel)
        if (Field* nombre = pDataSet.findField(nombreNivel(nivel)))
            nombre->clear();
    if (!FCacheNiveles.contains(pRmtAniv))
        CargarNivelesNodo(pServidor, pCodEmpr, pRmtAniv);
    const auto encontrado = FCacheNiveles.constFind(pRmtAniv);
    if (encontrado == FCacheNiveles.constEnd())
        return;
    // This refers into the cache itself, so nothing may be inserted there while it is in use.
    const TNiveles& cadena = *encontrado;
    QString codigo;
    for (int nivel = 1; nivel <= TNiveles::MaxNiveles; ++nivel) {
        const size_t k = size_t(nivel - 1);
        const std::optional<qint32> codigoFila =
            entero(pDataSet.fieldByName(QStringLiteral("COD_NIV") + QString::number(nivel)));
        // A null row code matches no chain code. A level the chain did not reach has code 0 and an
        // empty name, so a row code of 0 there still gives an empty text.
        pDataSet.fieldByName(nombreNivel(nivel))
            .setAsString(codigoFila == cadena.COD_NIVE[k] ? Text::trim(cadena.NOM_NIVE[k]) : QString());
        // Level 1 is left out of the packed code, and the codes come from the chain even where the
        // row's own differ. Chain codes 1, 5, 12, 0, 0, 0, 0 give 05 012 00 00 000 000, stored
        // without the spaces.
        if (nivel >= 2)
            codigo += AjustarCadena(anchoCodigo(nivel), QString::number(cadena.COD_NIVE[k]), u'D', u'0', u'D');
    }
    if (Field* codigoNiveles = pDataSet.findField(QStringLiteral("DtfCodNiveles")))
        codigoNiveles->setAsString(codigo);
}

