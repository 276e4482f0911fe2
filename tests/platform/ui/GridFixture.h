#pragma once

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "tests/platform/ui/StrictScripts.h"

#include <exception>

// Employees numbered 1..n in an in-memory client dataset, with a calculated field that counts how
// often it is computed and a scroll counter, so a test sees what reading or painting a row costs.
// Errors that reach the application are kept instead of shown.
class GridFixture : public StrictScripts {
protected:
    GridFixture()
    {
        employees.fieldDefs().add(QStringLiteral("COD_EMPL"), FieldType::Integer);
        employees.fieldDefs().add(QStringLiteral("NOM_EMPL"), FieldType::String, 20);
        employees.fieldDefs().add(QStringLiteral("COD_EMPR"), FieldType::Smallint);
        employees.addField(QStringLiteral("COD_EMPL"), FieldType::Integer);
        employees.addField(QStringLiteral("NOM_EMPL"), FieldType::String, 20);
        employees.addField(QStringLiteral("COD_EMPR"), FieldType::Smallint).setVisible(false);
        employees.addField(QStringLiteral("NOM_CALC"), FieldType::String, 30, FieldKind::Calculated);
        employees.setOnCalcFields([this](DataSet& set) {
            ++calculations;
            set.fieldByName(QStringLiteral("NOM_CALC")).setAsString(QStringLiteral("E") + set.fieldByName(QStringLiteral("COD_EMPL")).asString());
        });
        employees.setAfterScroll([this](DataSet&) { ++scrolls; });
        application.setOnException([this](std::exception_ptr error) { errors << Application::messageOf(error); });
    }

    void fill(int count)
    {
        employees.close();
        employees.createDataSet();
        employees.disableControls();
        for (int code = 1; code <= count; ++code) {
            employees.append();
            field("COD_EMPL").setAsInteger(code);
            field("NOM_EMPL").setAsString(QStringLiteral("Empleado %1").arg(code));
            field("COD_EMPR").setAsInteger(7);
            employees.post();
        }
        employees.mergeChangeLog();
        employees.first();
        employees.enableControls();
        source.setDataSet(&employees);
        calculations = 0;
        scrolls = 0;
    }

    // Close drops in-memory rows, so a reopening takes them back from a packet.
    void reopen()
    {
        const DataPacket rows = employees.data();
        employees.close();
        employees.setData(rows);
    }

    Field& field(const char* name) { return employees.fieldByName(QLatin1String(name)); }

    ClientDataSet employees;
    DataSource source;
    int calculations = 0;
    int scrolls = 0;
    QStringList errors;
};
