/*
 * Describes the plain SOAP storage interface to the registry while static objects are initialised,
 * with no call needed from elsewhere. Of its operations only LoadInIntegrationServer takes a
 * parameter.
 */
#include "services/SHTTPRIOServiceManager.h"

#include "platform/net/SoapRegistry.h"
#include "services/RegistroAlmacenamiento.h"

namespace {

using R = RegistroAlmacenamiento;

// Made once when the library is loaded: the interface, then its result types.
[[maybe_unused]] const bool Registrado = [] {
    // The strings come from functions of RegistroAlmacenamiento, so this does not depend on
    // another unit's static objects being ready.
    SoapRegistry::registerInterface(R::Interfaz(
        QStringLiteral("IHTTPRIOServiceManager"), QStringLiteral("{63664007-0552-36F4-6FF1-E7323B5501B5}"),
        QStringLiteral("Corvane.HTTPRIO.Documentation"),
        {R::Operacion(QStringLiteral("DeleteFileByKey"), {}, R::Salida()),
         R::Operacion(QStringLiteral("GetFileNameByKey"), {}, R::Salida()),
         R::Operacion(QStringLiteral("GetFileUploadByKey"), {}, R::Bytes()),
         R::Operacion(QStringLiteral("LoadInIntegrationServer"), {{QStringLiteral("P_ObjectFileSOAP"), R::Bytes()}},
                      R::Salida()),
         R::Operacion(QStringLiteral("GetInterfaceInstalledOnServer"), {}, QStringLiteral("Integer")),
         R::Operacion(QStringLiteral("GetURLDocumentViewerOnServer"), {}, R::Salida())}));
    R::RegistrarSalida();
    // The value only gives the constant something to be initialised with; the work is the lambda's
    // side effect.
    return true;
}();

} // namespace
