#pragma once

#include <QString>
#include <QStringList>

class Engine;

// Fills an empty schema with the demo suite of server/seed/*.vxd: two companies with their
// organisation trees, positions, levels, employees with active and inactive contracts, seccionales,
// the designation catalogue with its staff-plan slots, designations in every state, and three users
// (a full "C" user, a "D" user and a view-only "A" user) with their rights.
//
// Data file format: "# comment" lines; "table NAME", then "columns A | B | ...", then one row per
// line with its values separated by "|", then "end". Values are trimmed; an empty value is NULL;
// dates are written yyyy-mm-dd [hh:mm:ss]. The values take the types of the schema's columns.
//
// No password is in the data: the caller stores each demo user's credentials from a setting.
class Seeder {
public:
    explicit Seeder(Engine& engine) : engine_(engine) {}

    // In one transaction; raises EDatabaseError naming the file and line of a bad value.
    void seed();

    // The users the demo data holds (GN_USUAR), upper-cased.
    static QStringList demoUsers();
    // The demo password: the argument when given, else the environment variable VX_DEMO_PASSWORD;
    // raises Exception when neither is set, as there is no built-in one.
    static QString demoPassword(const QString& argument = QString());

private:
    Engine& engine_;
};
