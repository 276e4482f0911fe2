/*
 * Checks how the document storage interfaces and their types are described in SoapRegistry. No
 * call is sent: the tests look up entries by name and compare the metadata from which messages are
 * built, such as operation order, SOAP actions, element flags and namespaces. The declarations
 * must have registered themselves before the tests run.
 */
#include "platform/net/SoapRegistry.h"

#include <gtest/gtest.h>

namespace {

// Keeps the order of registration, so comparing the result checks order as well as names.
QStringList nombres(const SoapInterfaceInfo& info)
{
    QStringList result;
    for (const SoapInterfaceInfo::Operation& operation : info.operations)
        result << operation.name;
    return result;
}

// Where each of the given classes stands in the type registry.
QList<qsizetype> posiciones(const QStringList& clases)
{
    // The class names are listed in registry order first, so that an index in this list is the
    // place in the registry. A class that is not registered gets -1.
    QStringList registradas;
    for (const SoapTypeInfo& type : SoapRegistry::types())
        registradas << type.className;
    QList<qsizetype> result;
    for (const QString& clase : clases)
        result << registradas.indexOf(clase);
    return result;
}

TEST(DocumentStorageDeclarationsTest, BothInterfacesAreRegisteredWithTheirOperationsInOrder)
{
    const auto http = SoapRegistry::interfaceNamed(QStringLiteral("IHTTPRIOServiceManager"));
    const auto mtom = SoapRegistry::interfaceNamed(QStringLiteral("IMTOMServiceManager"));
    // Both results are dereferenced from here on, so the test must stop if either is missing.
    ASSERT_TRUE(http && mtom);
    EXPECT_EQ(http->guid, QStringLiteral("{63664007-0552-36F4-6FF1-E7323B5501B5}"));
    EXPECT_EQ(mtom->guid, QStringLiteral("{2E7578E5-D34D-D431-3269-6611298C3921}"));
    EXPECT_EQ(nombres(*http), QStringList({"DeleteFileByKey", "GetFileNameByKey", "GetFileUploadByKey",
                                           "LoadInIntegrationServer", "GetInterfaceInstalledOnServer",
                                           "GetURLDocumentViewerOnServer"}));
    // With the size fixed at 24, the slice from 21 below is exactly the last three operations, at
    // 21, 22 and 23.
    ASSERT_EQ(mtom->operations.size(), 24);
    EXPECT_EQ(nombres(*mtom).mid(0, 3),
              QStringList({"LoadFileOnNativeStorage", "LoadFileOnNativeStorageQuivera", "MigrateFileOnNativeStorage"}));
    EXPECT_EQ(nombres(*mtom).mid(21), QStringList({"GetFileFromNativeStorageW", "GetFileFromStorageGUID",
                                                    "ViewListOfAttachmentsW"}));
    for (const auto& info : {*http, *mtom}) {
        EXPECT_TRUE(info.document);
        EXPECT_EQ(info.encoding, QStringLiteral("utf-8"));
    }
    // The action is made of the service namespace, the interface name and the operation name,
    // joined by slashes. The two interfaces differ in their namespace.
    EXPECT_EQ(http->soapAction(QStringLiteral("DeleteFileByKey")),
              QStringLiteral("Corvane.HTTPRIO.Documentation/IHTTPRIOServiceManager/DeleteFileByKey"));
    EXPECT_EQ(mtom->soapAction(QStringLiteral("IsServiceOnline")),
              QStringLiteral("Corvane.MTOM.Documentation/IMTOMServiceManager/IsServiceOnline"));
}

// Return elements "<operation>Result", optional; byte arrays nillable; results qualified by the
// data-contract namespace; the key parameter nillable and qualified; the whole messages in-out.
TEST(DocumentStorageDeclarationsTest, ReturnElementsAndParametersCarryTheirFlags)
{
    const auto mtom = SoapRegistry::interfaceNamed(QStringLiteral("IMTOMServiceManager"));
    ASSERT_TRUE(mtom);
    const auto* quivera = mtom->operation(QStringLiteral("LoadFileOnNativeStorageQuivera"));
    EXPECT_EQ(quivera->returnName, QStringLiteral("LoadFileOnNativeStorageQuiveraResult"));
    // A structured result and a byte array carry opposite flags: this one is qualified and not
    // nillable, the one below nillable and not qualified.
    EXPECT_TRUE(quivera->returnOptional && quivera->returnQualified && !quivera->returnNillable);
    const auto* bytes = mtom->operation(QStringLiteral("GetFileFromStorageGUID"));
    EXPECT_TRUE(bytes->returnOptional && bytes->returnNillable && !bytes->returnQualified);
    const SoapInterfaceInfo::Parameter& clave = bytes->parameters.at(0);
    EXPECT_EQ(clave.name, QStringLiteral("P_KEY_FILE"));
    EXPECT_TRUE(clave.nillable && clave.qualified);
    const auto* impersonacion = mtom->operation(QStringLiteral("SetImpersonationAppSettings"));
    ASSERT_EQ(impersonacion->parameters.size(), 3);
    // Nillable does not imply qualified: this parameter has only the first flag, while the key
    // above has both.
    EXPECT_TRUE(impersonacion->parameters.at(1).nillable && !impersonacion->parameters.at(1).qualified);
    const auto* carga = mtom->operation(QStringLiteral("LoadFileOnNativeStorage"));
    // The operation has no return element; its answer comes back in the first parameter, which is
    // therefore in-out.
    EXPECT_TRUE(carga->returnName.isEmpty());
    EXPECT_TRUE(carga->parameters.at(0).inOut);
    const auto http = SoapRegistry::interfaceNamed(QStringLiteral("IHTTPRIOServiceManager"));
    const auto* instalada = http->operation(QStringLiteral("GetInterfaceInstalledOnServer"));
    // On the HTTP interface this result is merely optional, with neither of the other two flags.
    EXPECT_TRUE(instalada->returnOptional && !instalada->returnQualified && !instalada->returnNillable);
}

TEST(DocumentStorageDeclarationsTest, TheTypesAreRegisteredInTheServicesOrderWithTheirElements)
{
    const QStringList orden{"ObjectFileMTOM",         "T_KEY_HEADER_ATACHMENT2", "T_KEY_FILE2",
                            "T_FILE_DATABASE2",       "T_KEY_DETAIL_ATACHMENT2", "T_OPTIONS",
                            "ObjectFileSOAP",         "T_INFO_FILE2"};
    // Comparing neighbours is enough to prove the whole order, and other types may stand in
    // between. A class after the first that is missing has place -1, which can never be greater
    // than its predecessor's, so it fails too.
    const QList<qsizetype> lugares = posiciones(orden);
    for (qsizetype i = 1; i < lugares.size(); ++i)
        EXPECT_LT(lugares[i - 1], lugares[i]) << orden[i].toStdString();
    const auto archivo = SoapRegistry::typeNamed(QStringLiteral("T_FILE_DATABASE2"));
    ASSERT_TRUE(archivo);
    // The class name has a 2 at the end that must not appear in the XML name.
    EXPECT_EQ(archivo->xmlName, QStringLiteral("T_FILE_DATABASE"));
    // Splitting at slashes, the sections before index 3 are the scheme, an empty part and the
    // host; just the path after them is compared.
    EXPECT_EQ(archivo->nameSpace.section(u'/', 3), QStringLiteral("2004/07/MTOMServiceManager"));
    EXPECT_EQ(archivo->properties.at(1).name, QStringLiteral("FILE_"));
    // The underscore belongs to the property name alone; the element in the message is FILE.
    EXPECT_EQ(archivo->properties.at(1).elementName, QStringLiteral("FILE"));
    EXPECT_TRUE(archivo->properties.at(1).nillable);
    const auto salida = SoapRegistry::typeNamed(QStringLiteral("T_SALIDA"));
    ASSERT_TRUE(salida);
    // The type without the 2 derives from the one with it, not the other way round.
    EXPECT_EQ(salida->baseClass, QStringLiteral("T_SALIDA2"));
    const auto mensaje = SoapRegistry::typeNamed(QStringLiteral("ObjectFileSOAP"));
    EXPECT_EQ(mensaje->nameSpace, QStringLiteral("Corvane.MTOM.Documentation"));
    // OptionsFile must stay last, since the properties are held in a fixed order.
    EXPECT_EQ(mensaje->properties.last().name, QStringLiteral("OptionsFile"));
    EXPECT_EQ(SoapRegistry::typeNamed(QStringLiteral("T_OPTIONS"))->enumValues.size(), 7);
    // Index 6 is the seventh property; its type must remain the 64-bit one.
    EXPECT_EQ(SoapRegistry::typeNamed(QStringLiteral("T_INFO_FILE2"))->properties.at(6).type, QStringLiteral("Int64"));
}

} // namespace
