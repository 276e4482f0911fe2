#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

// The chain of one node of the organisation tree, from the top level down to the node: for each
// level k (at index k - 1) the parent identifier, the code and the name of the chain's node on that
// level. A new chain has every number 0 and every name empty; the levels below the node's own stay so.
struct TNiveles {
    static constexpr int MaxNiveles = 7;

    qint32 RMT_ANIV = 0;
    qint16 NUM_NIVE = 0;
    std::array<qint32, MaxNiveles> RMT_ANTE{};
    std::array<qint32, MaxNiveles> COD_NIVE{};
    std::array<QString, MaxNiveles> NOM_NIVE{};
};
