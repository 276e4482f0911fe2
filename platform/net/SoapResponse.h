#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The answer of a SOAP 1.1 document/literal call: the elements inside the operation's response
// element, by local name. A Fault raises ESoapFault with its fault string; a body that is no SOAP
// envelope raises ESoapError.
class SoapResponse {
public:
    static SoapResponse read(const QByteArray& body);

    // False for an element the answer leaves out or sends as nil.
    bool has(const QString& element) const;
    // The element's text; empty when absent.
    QString text(const QString& element) const;
    // The element's content as XML, unparsed (a schema and its data, say); empty when absent.
    QString xml(const QString& element) const;

private:
    struct Element {
        QString text;
        QString xml;
    };

    QHash<QString, Element> elements_;
};
