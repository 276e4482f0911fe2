#pragma once

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <QString>

// A scratch suite root holding a seeded demo database, with both server identities of the module
// registered on it in-process and the build's library folder as the suite's.
class DemoSuiteRoot {
public:
    static const QString Secret;

    DemoSuiteRoot();

    QString file(const QString& name) const { return root_.file(name); }
    QString database() const { return root_.file(QStringLiteral("demo.sqlite")); }

private:
    TempDir root_;
    ScopedEnvironment suiteRoot_{"VORLIX_ROOT", root_.path().toUtf8()};
    ScopedEnvironment libraryFolder_{"VORLIX_LIB_DIR", QByteArray(VX_BUILD_LIB_DIR)};
};
