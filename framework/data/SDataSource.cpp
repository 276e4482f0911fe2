/*
 * Hands the owner to the platform source; the navigator starts null.
 */
#include "framework/data/SDataSource.h"

SDataSource::SDataSource(QObject* owner) : DataSource(owner) {}
