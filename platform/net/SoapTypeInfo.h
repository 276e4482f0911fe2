#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the remotable-type registry knows of a class or enumeration exchanged with a service: the
// class, the XML type or element it stands for and its namespace, and its properties in order
// (an enumeration has values instead).
struct SoapTypeInfo {
    struct Property {
        QString name;
        QString type;
        bool optional = true;
        bool nillable = false;
        // The element's name when it differs from the property's.
        QString elementName;
    };

    QString className;
    QString xmlName;
    QString nameSpace;
    QString baseClass;
    QList<Property> properties;
    QStringList enumValues;
};
