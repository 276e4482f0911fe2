#pragma once

#include <QString>

// The results of the workflow service's three list operations: each keeps the returned XML (a
// schema and its data) unparsed in schema; the class names are those of the service's schema.
struct ServiceSoapSchemaResult {
    QString schema;
};
struct getMisTareasPendientesResult : ServiceSoapSchemaResult {};
struct getMisSolicitudesPendientesResult : ServiceSoapSchemaResult {};
struct getValidacionesProcesoResult : ServiceSoapSchemaResult {};
