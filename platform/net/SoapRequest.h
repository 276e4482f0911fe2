#pragma once

#include "platform/core/Variant.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// One SOAP 1.1 document/literal request: the operation's element under the service's namespace,
// holding one element per parameter in the order they were added. Scalars are written in their
// XML Schema form (true/false, plain digits, the shortest exact decimal of a double); a list
// writes one element per item, typed items (the "anyType" kind) with their xsi:type.
class SoapRequest {
public:
    SoapRequest(QString nameSpace, QString operation);

    const QString& nameSpace() const { return nameSpace_; }
    const QString& operation() const { return operation_; }
    // The default action of the operation: the namespace followed directly by its name.
    QByteArray soapAction() const;

    SoapRequest& add(const QString& name, const Variant& value);
    SoapRequest& addList(const QString& name, const QString& itemName, const QStringList& items);
    SoapRequest& addTypedList(const QString& name, const QString& itemName, const QList<Variant>& items);

    QByteArray envelope() const;

    // The XML Schema text of a scalar.
    static QString schemaText(const Variant& value);

private:
    struct Parameter {
        QString name;
        Variant value;
        QString itemName;
        QList<Variant> items;
        bool isList = false;
        bool typed = false;
    };

    QString nameSpace_;
    QString operation_;
    std::vector<Parameter> parameters_;
};
