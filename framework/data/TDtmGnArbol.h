#pragma once

#include "framework/data/TNiveles.h"

#include <QHash>
#include <QModelIndex>
#include <QObject>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

class ClientDataSet;
class Connection;
class DataSet;
class SClientDataSet;
class SDataSource;

// The tree data module: for a node of the organisation tree it builds the chain of its ancestors on
// every level, keeps each chain for the module's life, and fills the level columns of an export
// row from it. It sits below the lookups, the services and the master form, which all read the
// tree: the level picker shares its node statement, the exports fill their rows through it.
// Nothing in the library creates one; the host that wants the level columns does.
class TDtmGnArbol : public QObject {
    Q_OBJECT

public:
    explicit TDtmGnArbol(QObject* owner = nullptr);

    SClientDataSet* QryGnArbol;
    SDataSource* DtsGnArbol;
    // The children of one node.
    SClientDataSet* QryGnAnive;
    ClientDataSet* CdsGnAnive;
    // One node with its name.
    SClientDataSet* QryNiveles;

    // Makes sure the cache holds the chain of the node; a node that the database does not hold
    // leaves the cache as it was.
    void CargarNivelesNodo(Connection* pServidor, qint16 pCodEmpr, qint32 pRmtAniv);
    // The module holds no tree view (the suite's tree-level form that would fill one is not part of
    // this library), so there is never a node to find: the chains always come from the database.
    QModelIndex BuscarNodoArbol(qint32 pRmtAniv) const;
    // Fills the level names DtfNmbNiv1..7 and the packed code DtfCodNiveles of the current row of
    // an export dataset, once per row (while DtfNmbNiv1 is still null). A level name is given only
    // where the row's own level code COD_NIVk is the chain's.
    void LlenarCamposNivel(Connection* pServidor, DataSet& pDataSet, qint32 pRmtAniv, qint16 pCodEmpr);
    // Fits a text to a width: a longer one is cut keeping its first ('D') or last ('I') characters,
    // a shorter one is filled before ('D') or after ('I'); any other side letter gives "".
    static QString AjustarCadena(int pAncho, const QString& pTexto, QChar pCorte, QChar pRelleno, QChar pLadoRelleno);

    // The nodes of GN_ANIVE with their names from GN_NIVEL, joined on all six columns, filtered by
    // column = :parameter pairs and ordered by the given columns of GN_ANIVE.
    using FiltroNodo = std::pair<const char*, const char*>;
    static QString SentenciaNodos(const std::vector<FiltroNodo>& filtros, const QString& orden, bool distintos = false);

private:
    std::optional<TNiveles> LeerCadena(Connection* pServidor, qint16 pCodEmpr, qint32 pRmtAniv);
    void AbrirNodo(Connection* pServidor, qint16 pCodEmpr, qint32 pRmtAniv);

    QHash<qint32, TNiveles> FCacheNiveles;
};
