/*
 * Hands the owner to the platform query; settings keep their defaults.
 */
#include "framework/data/SQuery.h"

SQuery::SQuery(QObject* owner) : SqlQuery(owner) {}
