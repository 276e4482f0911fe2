/*
 * Holds the whole tree in one flat vector, where a node's position is its number, and keeps child
 * numbers in each node and in raices_ for the top. That number travels as the internal id of a
 * QModelIndex, so an index stays usable when the vector grows and moves its nodes. Nodes are only
 * ever appended; a reset drops them all and numbering starts again at 0.
 */
#include "lookup/TArbolNodos.h"

#include "platform/core/Text.h"

#include <QFont>

TArbolNodos::TArbolNodos(QObject* parent) : QAbstractItemModel(parent) {}

const std::vector<int>& TArbolNodos::hijosDe(int padre) const
{
    return padre == SinNodo ? raices_ : nodos_[size_t(padre)].hijos;
}

// A reference to a node's own list is lost once nodos_ grows, so fetch it again after adding.
std::vector<int>& TArbolNodos::hijosDe(int padre)
{
    return padre == SinNodo ? raices_ : nodos_[size_t(padre)].hijos;
}

int TArbolNodos::cantidadHijos(int nodo) const
{
    return int(hijosDe(nodo).size());
}

int TArbolNodos::nodo(const QModelIndex& indice) const
{
    return indice.isValid() ? int(indice.internalId()) : SinNodo;
}

QModelIndex TArbolNodos::indice(int nodo) const
{
    return nodo == SinNodo ? QModelIndex() : createIndex(nodos_[size_t(nodo)].fila, 0, quintptr(nodo));
}

QString TArbolNodos::texto(int nodo) const
{
    const TNodoArbol& d = datos(nodo);
    // The name goes in last, so a "%1" inside it is never taken for a placeholder.
    return QStringLiteral("[%1 - %2] %3").arg(d.COD_NIVE).arg(d.RMT_ANIV).arg(Text::trim(d.NOM_NIVE));
}

int TArbolNodos::primero() const
{
    return raices_.empty() ? SinNodo : raices_.front();
}

// The node must exist; SinNodo is not accepted. Children come first, then the next sibling, then
// the next sibling of the closest ancestor that has one: if A holds B and C and is followed by D,
// the node after C is D.
int TArbolNodos::siguiente(int nodo) const
{
    if (!nodos_[size_t(nodo)].hijos.empty())
        return nodos_[size_t(nodo)].hijos.front();
    for (int actual = nodo; actual != SinNodo; actual = padre(actual)) {
        const std::vector<int>& hermanos = hijosDe(padre(actual));
        const size_t despues = size_t(nodos_[size_t(actual)].fila) + 1;
        if (despues < hermanos.size())
            return hermanos[despues];
    }
    return SinNodo;
}

void TArbolNodos::limpiar()
{
    comenzarCarga();
    terminarCarga();
}

void TArbolNodos::agregar(int padre, const TNodoArbol& datos)
{
    const int nuevo = int(nodos_.size());
    // The child count is taken before the node is listed, which makes it the new node's row.
    nodos_.push_back({datos, padre, cantidadHijos(padre), {}});
    hijosDe(padre).push_back(nuevo);
    // When an identifier repeats, the first node keeps it and later children are linked there.
    if (!porIdentificador_.contains(datos.RMT_ANIV))
        porIdentificador_.insert(datos.RMT_ANIV, nuevo);
}

void TArbolNodos::agregarHijos(int padre, const std::vector<TNodoArbol>& hijos)
{
    // Qt needs a last row no smaller than the first, which an empty insertion cannot give.
    if (hijos.empty())
        return;
    const int primeraFila = cantidadHijos(padre);
    // With 2 children present and 3 to add, the new rows are 2 to 4.
    beginInsertRows(indice(padre), primeraFila, primeraFila + int(hijos.size()) - 1);
    for (const TNodoArbol& hijo : hijos)
        agregar(padre, hijo);
    endInsertRows();
}

void TArbolNodos::comenzarCarga()
{
    // Views must be told before the data goes. Node numbers kept from before the reset no longer
    // hold.
    beginResetModel();
    nodos_.clear();
    raices_.clear();
    porIdentificador_.clear();
}

void TArbolNodos::agregarEnlazado(const TNodoArbol& datos)
{
    // The parent is looked up once, at this moment; a node that arrives ahead of its parent stays
    // at the top.
    agregar(datos.RMT_ANTE == 0 ? SinNodo : porIdentificador_.value(datos.RMT_ANTE, SinNodo), datos);
}

void TArbolNodos::terminarCarga()
{
    endResetModel();
}

QModelIndex TArbolNodos::index(int row, int column, const QModelIndex& parent) const
{
    const std::vector<int>& hijos = hijosDe(nodo(parent));
    if (column != 0 || row < 0 || size_t(row) >= hijos.size())
        return {};
    return createIndex(row, 0, quintptr(hijos[size_t(row)]));
}

QModelIndex TArbolNodos::parent(const QModelIndex& child) const
{
    return child.isValid() ? indice(padre(nodo(child))) : QModelIndex();
}

int TArbolNodos::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only column 0 has children.
    return parent.column() > 0 ? 0 : cantidadHijos(nodo(parent));
}

int TArbolNodos::columnCount(const QModelIndex&) const
{
    return 1;
}

// The text is painted small, as the picker always showed it.
QVariant TArbolNodos::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int actual = nodo(index);
    switch (role) {
    case Qt::DisplayRole:
        return texto(actual);
    case Qt::DecorationRole: {
        // Levels count from 1 and images from 0; a level without an image shows no icon.
        const int imagen = datos(actual).NUM_NIVE - 1;
        return imagen >= 0 && imagen < imagenes_.size() ? QVariant(imagenes_.at(imagen)) : QVariant();
    }
    case Qt::FontRole: {
        QFont pequena;
        pequena.setPixelSize(8);
        return pequena;
    }
    default:
        return {};
    }
}
