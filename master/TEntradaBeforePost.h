#pragma once

#include "platform/db/DataSet.h"

#include <QPointer>

// A dataset whose posts the master form stamps with the server time, with the BeforePost handler
// it had before, which runs afterwards.
struct TEntradaBeforePost {
    QPointer<::DataSet> DataSet;
    ::DataSet::DataSetEvent BeforePostAnterior;
};
