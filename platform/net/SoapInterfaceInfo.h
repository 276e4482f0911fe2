#pragma once

#include <QList>
#include <QString>

// What the invocation registry knows of an invokable interface: its identity, the namespace and
// encoding of its messages, the pattern of its SOAP actions ("%operationName%" stands for the
// operation) and its operations with the details of their parameters and return elements.
struct SoapInterfaceInfo {
    struct Parameter {
        QString name;
        QString type;
        bool isConst = true;
        bool inOut = false;
        bool nillable = false;
        // Qualified by the data-contract namespace of the interface's types.
        bool qualified = false;
        // For a list: the name of its item elements.
        QString itemName;
    };

    struct Operation {
        QString name;
        QList<Parameter> parameters;
        // Empty for an operation without result.
        QString resultType;
        QString returnName;
        bool returnOptional = false;
        bool returnNillable = false;
        bool returnQualified = false;
    };

    QString name;
    QString guid;
    QString nameSpace;
    QString encoding = QStringLiteral("utf-8");
    QString soapActionPattern;
    bool document = true;
    QList<Operation> operations;

    const Operation* operation(const QString& operationName) const;
    QString soapAction(const QString& operationName) const;
};
