/*
 * Exercises a registry-like tree of keys and typed values that Registry keeps in one JSON file. In
 * most cases one object changes the tree and another bound to the same file looks at the result,
 * so what is checked has to pass through shared state and not through the memory of a single
 * object. Paths with a leading backslash start at the root, others at the key opened last, and
 * names compare without regard to case. Failures come in two kinds: a false or empty result for
 * what is merely absent, and ERegistryException for a wrong type, a deleted open key or an
 * unreadable file.
 */
#include "platform/core/Registry.h"

#include "platform/core/Exceptions.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The members depend on their order: the file path is built from the folder, and both registries
// from the path.
class RegistryFixture : public ::testing::Test {
protected:
    TempDir dir;
    QString file = dir.file("registry/hkcu.json");
    Registry first{file};
    Registry second{file};
};

// Turns a raised ERegistryException into its text so that a case can compare the exact message.
// Any other exception type passes through and fails the test.
QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ERegistryException& e) {
        return e.message();
    }
    return "no error";
}

TEST(RegistryLocation, LivesUnderTheSuiteRoot)
{
    TempDir dir;
    // Must be set before the Registry below is built, because that one gets no file name and has
    // to find its place under this root.
    const ScopedEnvironment root("VORLIX_ROOT", dir.path().toUtf8());
    Registry registry;
    EXPECT_EQ(registry.fileName(), dir.path() + "/registry/hkcu.json");
    ASSERT_TRUE(registry.openKey("\\SOFTWARE\\VORLIX", true));
    registry.writeString("VINCULOS", "Designaciones");
    EXPECT_TRUE(QFile::exists(dir.path() + "/registry/hkcu.json"));
    // A write leaves just the one file in the folder. QDir::Files lists no hidden entries, so a
    // dot file would go unnoticed here.
    EXPECT_EQ(QDir(dir.path() + "/registry").entryList(QDir::Files), QStringList({"hkcu.json"}));
}

TEST_F(RegistryFixture, ValuesWrittenByOneObjectAreReadByAnother)
{
    ASSERT_TRUE(first.openKey("\\SOFTWARE\\VORLIX\\1234\\", true));
    first.writeInteger("HANDLE", 4711);
    first.writeInteger("ADMON", -3);
    first.writeString("Titulo", "Designación");
    first.writeBool("Activo", true);

    // Same key with other letter case and no trailing backslash: neither makes a different key.
    ASSERT_TRUE(second.openKey("\\Software\\Vorlix\\1234", false));
    EXPECT_EQ(second.readInteger("handle"), 4711);
    EXPECT_EQ(second.readInteger("ADMON"), -3);
    EXPECT_EQ(second.readString("TITULO"), "Designación");
    EXPECT_TRUE(second.readBool("activo"));
    // A true boolean reads back as the integer 1, so the two kinds are interchangeable for the
    // reader.
    EXPECT_EQ(second.readInteger("Activo"), 1);
    EXPECT_EQ(Registry(file).keyExists("\\software\\vorlix\\1234"), true);
}

TEST_F(RegistryFixture, WrongTypeOrMissingIntegerRaisesAndMissingTextIsEmpty)
{
    ASSERT_TRUE(first.openKey("\\Software\\Vorlix\\1", true));
    first.writeString("HANDLE", "12");
    first.writeInteger("ADMON", 5);
    EXPECT_EQ(errorOf([&] { first.readInteger("HANDLE"); }), "Valor de tipo incorrecto para 'HANDLE'");
    EXPECT_EQ(errorOf([&] { first.readString("ADMON"); }), "Valor de tipo incorrecto para 'ADMON'");
    // An absent integer raises the same message as one of the wrong type, whereas an absent text
    // is simply empty.
    EXPECT_EQ(errorOf([&] { first.readInteger("FALTA"); }), "Valor de tipo incorrecto para 'FALTA'");
    EXPECT_EQ(first.readString("FALTA"), "");
}

TEST_F(RegistryFixture, OpenKeyWithoutCreateFailsAndKeepsTheOpenKey)
{
    ASSERT_TRUE(first.openKey("\\Software", true));
    ASSERT_TRUE(first.openKey("Vorlix", true));
    EXPECT_EQ(first.currentPath(), "Software\\Vorlix");
    EXPECT_FALSE(first.openKey("\\Software\\Otro", false));
    // Relative to the open key, so this looks for Software\Vorlix\Otro. Neither failed call may
    // move the current path.
    EXPECT_FALSE(first.openKey("Otro", false));
    EXPECT_EQ(first.currentPath(), "Software\\Vorlix");
    EXPECT_FALSE(first.keyExists("Otro"));
    // Creates the missing parent as well, but unlike openKey does not move to the new key.
    EXPECT_TRUE(first.createKey("Otro\\Mas"));
    EXPECT_TRUE(first.keyExists("\\SOFTWARE\\VORLIX\\OTRO\\MAS"));
    EXPECT_EQ(first.currentPath(), "Software\\Vorlix");
    first.closeKey();
    EXPECT_EQ(first.currentPath(), "");
    EXPECT_TRUE(first.keyExists("Software"));
}

TEST_F(RegistryFixture, NamesKeepTheirFirstSpellingAndCreationOrder)
{
    ASSERT_TRUE(first.openKey("\\Software\\Vorlix", true));
    first.createKey("Zeta");
    first.createKey("alfa");
    // Matches the existing Zeta, so no third key appears. The value written as ZETA below likewise
    // replaces the 1 with 3 and keeps its first spelling and place.
    first.createKey("ZETA");
    first.writeInteger("Zeta", 1);
    first.writeInteger("alfa", 2);
    first.writeInteger("ZETA", 3);
    ASSERT_TRUE(second.openKey("\\software\\vorlix", false));
    EXPECT_EQ(second.keyNames().strings(), QStringList({"Zeta", "alfa"}));
    EXPECT_EQ(second.valueNames().strings(), QStringList({"Zeta", "alfa"}));
    EXPECT_EQ(second.readInteger("zeta"), 3);

    EXPECT_TRUE(second.valueExists("ALFA"));
    EXPECT_TRUE(second.deleteValue("Alfa"));
    EXPECT_FALSE(second.deleteValue("Alfa"));
    EXPECT_FALSE(first.valueExists("alfa"));
}

TEST_F(RegistryFixture, DeleteKeyTakesItsSubkeysAndLeavesTheOpenKeyUnusable)
{
    ASSERT_TRUE(first.openKey("\\Software\\Vorlix\\1234\\Detalle", true));
    first.writeInteger("N", 1);
    ASSERT_TRUE(second.openKey("\\Software\\Vorlix", false));
    EXPECT_TRUE(second.deleteKey("1234"));
    EXPECT_FALSE(second.deleteKey("1234"));
    // The root itself cannot be deleted.
    EXPECT_FALSE(second.deleteKey("\\"));
    EXPECT_FALSE(first.keyExists("\\Software\\Vorlix\\1234"));
    EXPECT_TRUE(first.keyExists("\\Software\\Vorlix"));

    // The first object still has the deleted key open: lookups find nothing, and a write raises
    // instead of quietly bringing the key back.
    EXPECT_FALSE(first.valueExists("N"));
    EXPECT_EQ(first.valueNames().count(), 0);
    EXPECT_THROW(first.writeInteger("N", 2), ERegistryException);
    EXPECT_FALSE(first.keyExists("\\Software\\Vorlix\\1234"));
}

TEST_F(RegistryFixture, ACorruptFileIsAnErrorAndIsNotOverwritten)
{
    // JSON cut off in the middle. Treating it as an empty tree would let the next write replace
    // whatever the file still holds.
    const QByteArray corrupt = "{\"keys\": [";
    dir.write("registry/hkcu.json", corrupt);
    EXPECT_THROW(first.keyExists("\\Software"), ERegistryException);
    EXPECT_THROW(first.openKey("\\Software", true), ERegistryException);
    EXPECT_THROW(first.writeInteger("N", 1), ERegistryException);
    EXPECT_EQ(dir.read("registry/hkcu.json"), corrupt);
}

TEST_F(RegistryFixture, ConcurrentWritersInOneProcessLoseNothing)
{
    constexpr int writes = 40;
    const auto writer = [&](const QString& key) {
        // Each thread has its own object, so only the shared file ties them together. If one
        // writer saved a stale copy over the other's work, a key would end with fewer than 40
        // values.
        Registry registry(file);
        registry.openKey("\\Software\\" + key, true);
        for (int i = 0; i < writes; ++i)
            registry.writeInteger(QString("V%1").arg(i), i);
    };
    std::thread a(writer, QString("A"));
    std::thread b(writer, QString("B"));
    a.join();
    b.join();
    for (const QString key : {"A", "B"}) {
        ASSERT_TRUE(first.openKey("\\Software\\" + key, false));
        EXPECT_EQ(first.valueNames().count(), writes) << key.toStdString();
    }
}

} // namespace
