#pragma once

#include "platform/net/HttpSettings.h"
#include "platform/net/SoapResponse.h"

#include <QString>

class SoapRequest;

// The remote end of a SOAP interface: either a URL, or a service description (WSDL) whose service
// and port name the address. The description is read at the first call, not when it is set, so
// an address that does not answer fails at the first call.
class SoapBinding {
public:
    const QString& url() const { return url_; }
    void setUrl(const QString& url);
    const QString& wsdlLocation() const { return wsdlLocation_; }
    void setWsdlLocation(const QString& location);
    const QString& service() const { return service_; }
    void setService(const QString& service) { service_ = service; }
    const QString& port() const { return port_; }
    void setPort(const QString& port) { port_ = port; }
    const HttpSettings& settings() const { return settings_; }
    void setSettings(const HttpSettings& settings) { settings_ = settings; }

    // Posts the request with its SOAP action and reads the answer.
    SoapResponse call(const SoapRequest& request);
    // The address the calls go to.
    QString endpoint();

private:
    QString addressFromWsdl() const;

    QString url_;
    QString wsdlLocation_;
    QString service_;
    QString port_;
    QString resolved_;
    HttpSettings settings_;
};
