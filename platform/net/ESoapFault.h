#pragma once

#include "platform/net/ESoapError.h"

#include <QString>

// A SOAP Fault answered by the service: its fault string is the message, its fault code is kept.
class ESoapFault : public ESoapError {
public:
    ESoapFault(QString faultCode, QString faultString)
        : ESoapError(std::move(faultString)), faultCode_(std::move(faultCode))
    {
    }
    const QString& faultCode() const { return faultCode_; }

private:
    QString faultCode_;
};
