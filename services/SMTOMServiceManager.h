#pragma once

#include "services/T_SALIDA2.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The remotable types and the client side of the document-storage service reached with MTOM, as
// the suite's service declares them: each class named with a final 2 is the XML complex type
// named without it, and the class without the 2 is its element. They are registered when the
// library is loaded and never called by this module. A property without a value is not
// specified and is not sent.
struct T_KEY_HEADER_ATACHMENT2 {
    std::optional<int> EMPRESA;
    std::optional<QString> GUID;
};
struct T_KEY_HEADER_ATACHMENT : T_KEY_HEADER_ATACHMENT2 {};

struct T_KEY_FILE2 {
    std::optional<int> CODIGO_EMPLEADO;
    std::optional<int> CODIGO_EMPRESA;
    std::optional<QString> CODIGO_PROGRAMA;
    std::optional<int> IDFLUJO;
    std::optional<int> REGISTRO;
};
struct T_KEY_FILE : T_KEY_FILE2 {};

struct T_KEY_DETAIL_ATACHMENT2 {
    std::optional<int> DETAIL;
    std::optional<int> EMPRESA;
    std::optional<int> HEADER;
};
struct T_KEY_DETAIL_ATACHMENT : T_KEY_DETAIL_ATACHMENT2 {};

struct T_FILE_DATABASE2 {
    std::optional<int> EMPRESA;
    // Element "FILE".
    std::optional<QString> FILE_;
    std::optional<QString> GUID;
    std::optional<QString> LLAVE;
    std::optional<QString> PROGRAMA;
    std::optional<QString> TABLA;
    std::optional<int> Tipo;
};
struct T_FILE_DATABASE : T_FILE_DATABASE2 {};

struct T_INFO_FILE2 {
    std::optional<int> CODIGO_EMPRESA;
    std::optional<QString> CODIGO_MODULO;
    std::optional<QString> CODIGO_PROGRAMA;
    std::optional<QString> EXTENSION;
    std::optional<QString> FECHA_DIGITALIZACION;
    std::optional<QString> FECHA_PRODUCCION;
    std::optional<qint64> IDENTIFICACION_EMPLEADO;
    std::optional<QString> IP;
    std::optional<QString> MAQUINA;
    std::optional<QString> NOMBRE_ARCHIVO;
    std::optional<QString> NOMBRE_PRESENTACION;
    std::optional<int> NUMERO_FOLIOS;
    std::optional<int> REGISTRO;
    std::optional<int> TIPO_DOCUMENTO;
    std::optional<QString> USUARIO;
};
struct T_INFO_FILE : T_INFO_FILE2 {};

enum class T_OPTIONS { SaveAll, SaveToData, SaveToDataFile, SaveToDataService, SaveToFile, SaveToFileService, SaveToService };

// Each owns its info and message, and frees them with itself.
struct ObjectFileMTOM {
    std::optional<T_FILE_DATABASE2> InfoFile;
    std::optional<T_SALIDA2> InfoMessage;
    std::optional<QByteArray> ObjectFile;
};

struct ObjectFileSOAP {
    std::optional<T_INFO_FILE2> InfoFile;
    std::optional<T_SALIDA2> InfoMessage;
    std::optional<QByteArray> ObjectFile;
    std::optional<T_OPTIONS> OptionsFile;
};

class IMTOMServiceManager {
public:
    virtual ~IMTOMServiceManager() = default;

    virtual void LoadFileOnNativeStorage(ObjectFileMTOM& parameters) = 0;
    virtual T_SALIDA2 LoadFileOnNativeStorageQuivera(const QByteArray& P_ObjectFileSOAP) = 0;
    virtual T_SALIDA2 MigrateFileOnNativeStorage(const QByteArray& P_ObjectFileSOAP) = 0;
    virtual T_SALIDA2 ViewListOfAttachments() = 0;
    virtual QByteArray GetFileFromNativeStorage() = 0;
    virtual T_SALIDA2 DropFileOnNativeStorage() = 0;
    virtual T_SALIDA2 DropAllFilesOnNativeStorage() = 0;
    virtual T_SALIDA2 CreateItemsAppSettings() = 0;
    virtual T_SALIDA2 SetDBConnectionAppSettings(const QString& CONN, const QString& PROVIDER) = 0;
    virtual T_SALIDA2 SetImpersonationAppSettings(const QString& USER, const QString& PASSWORD, const QString& DOMAIN) = 0;
    virtual T_SALIDA2 IsServiceOnline() = 0;
    virtual void LoadFileInServer(ObjectFileSOAP& parameters) = 0;
    virtual QByteArray GetFileUploadFromDataBase() = 0;
    virtual T_SALIDA2 DeleteFileOnDataBase() = 0;
    virtual T_SALIDA2 DeleteAllFileOnDataBase() = 0;
    virtual T_SALIDA2 GetFileNameFromDataBase() = 0;
    virtual T_SALIDA2 GetFileNameFromGuidW(const T_KEY_HEADER_ATACHMENT2& P_KEY_FILE) = 0;
    virtual T_SALIDA2 GetFileNameFromDataBaseW(const T_KEY_FILE2& P_KEY_FILE) = 0;
    virtual QByteArray GetFileUploadFromDataBaseW(const T_KEY_FILE2& P_KEY_FILE) = 0;
    virtual T_SALIDA2 DeleteFileOnDataBaseW(const T_KEY_FILE2& P_KEY_FILE) = 0;
    virtual T_SALIDA2 DropFileOnNativeStorageW(const T_KEY_DETAIL_ATACHMENT2& P_KEY_FILE) = 0;
    virtual QByteArray GetFileFromNativeStorageW(const T_KEY_DETAIL_ATACHMENT2& P_KEY_FILE) = 0;
    virtual QByteArray GetFileFromStorageGUID(const T_KEY_HEADER_ATACHMENT2& P_KEY_FILE) = 0;
    virtual T_SALIDA2 ViewListOfAttachmentsW(const T_KEY_HEADER_ATACHMENT2& P_KEY_FILE) = 0;
};
