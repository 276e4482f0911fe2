#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

// One node of the level picker's tree, as its row of GN_ANIVE and GN_NIVEL gives it.
struct TNodoArbol {
    qint32 RMT_ANIV = 0;
    // 0 for the top level.
    qint32 RMT_ANTE = 0;
    qint32 COD_NIVE = 0;
    qint16 NUM_NIVE = 0;
    QString NOM_NIVE;
};

// A node and its chain: position 0 the node, positions 1 to 7 the chain's node on that level.
using TArregloNiveles = std::array<qint32, 8>;
