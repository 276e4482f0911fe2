/*
 * Finds operations by exact name and fills an operation's name into the SOAP action pattern.
 */
#include "platform/net/SoapInterfaceInfo.h"

// The pointer refers into operations and is null for an unknown name.
const SoapInterfaceInfo::Operation* SoapInterfaceInfo::operation(const QString& operationName) const
{
    for (const Operation& candidate : operations)
        if (candidate.name == operationName)
            return &candidate;
    return nullptr;
}

QString SoapInterfaceInfo::soapAction(const QString& operationName) const
{
    return QString(soapActionPattern).replace(QStringLiteral("%operationName%"), operationName);
}
