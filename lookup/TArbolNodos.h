#pragma once

#include "lookup/TNodoArbol.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <vector>

// The level picker's tree: nodes added under a parent as their level is asked for, or the whole
// tree at once, linked to their parents by identifier. Nodes are numbered in the order they were
// added; SinNodo stands for the top.
class TArbolNodos : public QAbstractItemModel {
    Q_OBJECT

public:
    static constexpr int SinNodo = -1;

    explicit TArbolNodos(QObject* parent = nullptr);

    // One image per level, the first for level 1.
    void setImagenes(const QList<QIcon>& imagenes) { imagenes_ = imagenes; }

    const TNodoArbol& datos(int nodo) const { return nodos_[size_t(nodo)].datos; }
    int padre(int nodo) const { return nodos_[size_t(nodo)].padre; }
    int cantidadHijos(int nodo) const;
    int nodo(const QModelIndex& indice) const;
    QModelIndex indice(int nodo) const;
    // "[code - identifier] name", the name without its surrounding blanks.
    QString texto(int nodo) const;

    // The nodes in the order the tree shows them, depth first: the first one, and the one after a
    // node; SinNodo past the end.
    int primero() const;
    int siguiente(int nodo) const;

    void limpiar();
    // Adds the nodes under a node, or at the top, in one change of the model.
    void agregarHijos(int padre, const std::vector<TNodoArbol>& hijos);

    // The whole tree in one change: begin with an empty tree, add every node after its parent
    // (under the node whose identifier is its RMT_ANTE, at the top when it is 0 or not there), end.
    void comenzarCarga();
    void agregarEnlazado(const TNodoArbol& datos);
    void terminarCarga();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Nodo {
        TNodoArbol datos;
        int padre;
        int fila;
        std::vector<int> hijos;
    };

    const std::vector<int>& hijosDe(int padre) const;
    std::vector<int>& hijosDe(int padre);
    void agregar(int padre, const TNodoArbol& datos);

    std::vector<Nodo> nodos_;
    std::vector<int> raices_;
    QHash<qint32, int> porIdentificador_;
    QList<QIcon> imagenes_;
};
