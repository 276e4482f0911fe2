#pragma once

#include "services/T_SALIDA2.h"

#include <QByteArray>

// The client side of the document-storage service reached over plain SOAP: the interface as the
// suite's service declares it. It is registered when the library is loaded and never called by
// this module.
class IHTTPRIOServiceManager {
public:
    virtual ~IHTTPRIOServiceManager() = default;

    virtual T_SALIDA2 DeleteFileByKey() = 0;
    virtual T_SALIDA2 GetFileNameByKey() = 0;
    virtual QByteArray GetFileUploadByKey() = 0;
    virtual T_SALIDA2 LoadInIntegrationServer(const QByteArray& P_ObjectFileSOAP) = 0;
    virtual int GetInterfaceInstalledOnServer() = 0;
    virtual T_SALIDA2 GetURLDocumentViewerOnServer() = 0;
};
