/*
 * Checks reading and editing of INI files against exact bytes. Most tests start from a fresh copy
 * of one awkward fixture file, act through IniFile and then either query it again or compare the
 * file on disk with the fixture after a small replacement. That comparison shows that an edit
 * leaves the other lines, their encoding and their line endings alone. The last tests use small
 * files of their own to cover other encodings, other line endings and a file that does not exist
 * yet.
 */
#include "platform/core/IniFile.h"

#include "platform/core/Exceptions.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A workstation file as the original programs leave it: Windows-1252, CR LF, mixed case, quotes,
// comments, a repeated key, a line without "=" and a broken header.
const QByteArray fixture = "; Configuraci\xF3"
                           "n de la estaci\xF3"
                           "n\r\n"
                           "[GRILLA]\r\n"
                           "ColorFilaA=clInfoBk\r\n"
                           "  colorfilab = \"$00FFEEDD\" \r\n"
                           "ColorFoco='clRed'\r\n"
                           "linea sin igual\r\n"
                           "COLORFILAA=segundo\r\n"
                           "\r\n"
                           "[broken\r\n"
                           "[ Correo ]\r\n"
                           "SERVIDOR=smtp.ejemplo.es\r\n"
                           "PORT = 25\r\n"
                           "NOMBRE=Pe\xF1"
                           "a\r\n"
                           "HEX=0x1F\r\n"
                           "MALO=12a\r\n"
                           "COMILLA=\"abierta\r\n"
                           "; fin\r\n";

// The members depend on their order of declaration: the directory must exist before the fixture is
// written into it, and the path must be known before ini is built from it.
class IniFileFixture : public ::testing::Test {
protected:
    QByteArray withLine(const QByteArray& from, const QByteArray& to) const
    {
        // The replacement works on a copy, so the shared fixture stays intact.
        // QByteArray::replace() changes every match, so the searched bytes should be specific
        // enough to occur once.
        QByteArray bytes = fixture;
        return bytes.replace(from, to);
    }

    TempDir dir;
    QString path = dir.write("textos.ini", fixture);
    IniFile ini{path};
};

struct ReadCase {
    const char* section;
    const char* key;
    QString expected;
};

class IniFileRead : public IniFileFixture, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(IniFileRead, ReadString)
{
    // The default "?" is not a value of any key in the fixture, so getting it back means the key
    // was not found.
    EXPECT_EQ(ini.readString(GetParam().section, GetParam().key, "?"), GetParam().expected);
}

// Names match without regard to case, and the first of two equal keys wins: COLORFILAA gives
// clInfoBk, not segundo. Quotes are removed as a pair, so the unclosed one in COMILLA stays. A
// line without "=", a comment and a header without "]" cannot be looked up.
INSTANTIATE_TEST_SUITE_P(Keys, IniFileRead,
    ::testing::Values(ReadCase{"grilla", "COLORFILAA", "clInfoBk"},
        ReadCase{"GRILLA", "ColorFilaB", "$00FFEEDD"},
        ReadCase{"Grilla", "colorfoco", "clRed"},
        ReadCase{"correo", "servidor", "smtp.ejemplo.es"},
        ReadCase{"CORREO", "NOMBRE", "Peña"},
        ReadCase{"correo", "COMILLA", "\"abierta"},
        ReadCase{"grilla", "linea sin igual", "?"},
        ReadCase{"broken", "SERVIDOR", "?"},
        ReadCase{"correo", "; fin", "?"},
        ReadCase{"falta", "PORT", "?"}));

TEST_F(IniFileFixture, IntegersAndBooleansFollowTheOriginalConversion)
{
    // An integer that does not parse as a whole falls back to the default, so "12a" gives 7 and
    // not 12. "0x1F" is read as hexadecimal 31, and a boolean is true for a number other than
    // zero, such as 25.
    EXPECT_EQ(ini.readInteger("correo", "port", 7), 25);
    EXPECT_EQ(ini.readInteger("correo", "hex", 7), 31);
    EXPECT_EQ(ini.readInteger("correo", "malo", 7), 7);
    EXPECT_EQ(ini.readInteger("correo", "servidor", 7), 7);
    EXPECT_EQ(ini.readInteger("correo", "falta", 7), 7);
    EXPECT_TRUE(ini.readBool("correo", "port", false));
    EXPECT_FALSE(ini.readBool("correo", "malo", false));
    EXPECT_TRUE(ini.readBool("correo", "falta", true));
}

TEST_F(IniFileFixture, SectionsAndKeysInFileOrder)
{
    // A repeated key is listed once, in the spelling of its first line, and the line without "="
    // is left out.
    EXPECT_EQ(ini.readSection("grilla").strings(), QStringList({"ColorFilaA", "colorfilab", "ColorFoco"}));
    EXPECT_EQ(ini.readSectionValues("GRILLA").strings(),
        QStringList({"ColorFilaA=clInfoBk", "colorfilab=$00FFEEDD", "ColorFoco=clRed"}));
    // The blanks in "[ Correo ]" are not part of the name, and the broken header starts no
    // section.
    EXPECT_EQ(ini.readSections().strings(), QStringList({"GRILLA", "Correo"}));
    EXPECT_TRUE(ini.sectionExists("correo"));
    EXPECT_FALSE(ini.sectionExists("broken"));
    EXPECT_TRUE(ini.valueExists("correo", "Port"));
    EXPECT_FALSE(ini.valueExists("grilla", "linea sin igual"));
}

struct WriteCase {
    // Becomes part of the generated test's name, so it must be a valid identifier fragment without
    // blanks.
    const char* name;
    std::function<void(IniFile&)> write;
    // The bytes of the fixture that the write should change; "to" holds what should stand there
    // afterwards.
    QByteArray from;
    QByteArray to;
};

class IniFileWrite : public IniFileFixture, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(IniFileWrite, ChangesOnlyItsLine)
{
    GetParam().write(ini);
    // Comparing the whole file also catches an unwanted change to a comment, a blank or a
    // duplicate elsewhere.
    EXPECT_EQ(dir.read("textos.ini"), withLine(GetParam().from, GetParam().to));
}

// A rewritten line keeps the key as the file spells it but loses blanks and quotes: "PORT = 25"
// becomes "PORT=587". A new key goes before the blank line that closes its section, and a new
// section is set off by a blank line. Erasing runs up to the next valid header, so the "[broken"
// line goes with GRILLA.
INSTANTIATE_TEST_SUITE_P(Writes, IniFileWrite,
    ::testing::Values(
        WriteCase{"ReplacesTheFirstLineOfTheKey", [](IniFile& f) { f.writeString("grilla", "COLORFOCO", "clBlue"); },
            "ColorFoco='clRed'\r\n", "ColorFoco=clBlue\r\n"},
        WriteCase{"RewritesABlankedLine", [](IniFile& f) { f.writeInteger("CORREO", "port", 587); }, "PORT = 25\r\n",
            "PORT=587\r\n"},
        WriteCase{"AddsAfterTheSectionsLastLine", [](IniFile& f) { f.writeBool("Grilla", "Nueva", true); },
            "COLORFILAA=segundo\r\n\r\n", "COLORFILAA=segundo\r\nNueva=1\r\n\r\n"},
        WriteCase{"AppendsANewSectionInTheFilesEncoding", [](IniFile& f) { f.writeString("Otra", "k", "Ñ"); },
            "; fin\r\n", "; fin\r\n\r\n[Otra]\r\nk=\xD1\r\n"},
        WriteCase{"ErasesTheWholeSection", [](IniFile& f) { f.eraseSection("GRILLA"); },
            "[GRILLA]\r\nColorFilaA=clInfoBk\r\n  colorfilab = \"$00FFEEDD\" \r\nColorFoco='clRed'\r\n"
            "linea sin igual\r\nCOLORFILAA=segundo\r\n\r\n[broken\r\n",
            ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileFixture, DeletedKeyLeavesNoLaterDuplicate)
{
    // Both lines of the key have to go. Removing just the first would bring "segundo" to light on
    // the next read.
    ini.deleteKey("grilla", "colorfilaa");
    EXPECT_EQ(dir.read("textos.ini"), withLine("ColorFilaA=clInfoBk\r\n", "").replace("COLORFILAA=segundo\r\n", ""));
    EXPECT_EQ(ini.readString("grilla", "ColorFilaA", "?"), "?");
}

TEST_F(IniFileFixture, ACharacterTheCodePageLacksTurnsTheFileIntoUtf8)
{
    // Windows-1252 has no Ω. The old lines must be converted along with the new one, since a file
    // in two encodings could not be read back: the ñ changes from F1 to C3 B1.
    ini.writeString("correo", "SIMBOLO", "Ω");
    EXPECT_TRUE(dir.read("textos.ini").contains("NOMBRE=Pe\xC3\xB1"
                                                "a\r\n"));
    EXPECT_EQ(ini.readString("correo", "simbolo", ""), "Ω");
    EXPECT_EQ(ini.readString("correo", "nombre", ""), "Peña");
}

TEST_F(IniFileFixture, RefusedWritesNameTheFileAndChangeNothing)
{
    // True only if the write threw an EIniFileException whose message contains the file name; a
    // write that goes through gives false.
    const auto refused = [](const IniFile& file, const std::function<void()>& write) {
        try {
            write();
        } catch (const EIniFileException& e) {
            return e.message().contains(file.fileName());
        }
        return false;
    };
    // Each of these would change the structure of the file. The line breaks would add a second
    // [Correo] section with its own PORT, "a=b" would read back as key "a", and "]" would end the
    // header early.
    EXPECT_TRUE(refused(ini, [&] { ini.writeString("grilla", "ColorFoco", "a\r\n[Correo]\r\nPORT=1"); }));
    EXPECT_TRUE(refused(ini, [&] { ini.writeString("grilla", "a=b", "1"); }));
    EXPECT_TRUE(refused(ini, [&] { ini.writeString("a]b", "k", "1"); }));
    EXPECT_TRUE(refused(ini, [&] { ini.writeString("grilla", " ", "1"); }));
    EXPECT_EQ(dir.read("textos.ini"), fixture);

    // The folder "falta" does not exist, so the file cannot be created.
    IniFile unwritable(dir.file("falta/textos.ini"));
    EXPECT_TRUE(refused(unwritable, [&] { unwritable.writeString("s", "k", "v"); }));
}

TEST_F(IniFileFixture, AFileThatCannotBeReadIsNotWipedByAWrite)
{
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    // Some users, such as root, can read the file despite its permissions. The probe finds that
    // out, because the refusal could not be provoked then.
    if (QFile probe(path); probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the file stays readable for this user";
    // Treating the unreadable file as empty would replace its whole content with the one new key.
    EXPECT_THROW(ini.writeString("grilla", "ColorFoco", "clBlue"), EIniFileException);
    // Read permission has to come back before the bytes can be compared.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(dir.read("textos.ini"), fixture);
}

TEST(IniFileForms, KeepsLineEndingsAndEncodingOfTheFile)
{
    TempDir dir;
    const struct {
        const char* name;
        // A byte such as F1 that is not valid UTF-8 marks the file as Windows-1252, so ñ is added
        // as F1; the plain ASCII files get it as C3 B1. The literals are split before "a" because
        // a hexadecimal escape would otherwise swallow that letter as another digit.
        QByteArray before;
        // The new line ends the way the existing ones do. An unterminated last line is closed
        // first, and a byte order mark stays at the front, once.
        QByteArray after;
    } cases[] = {
        {"lf.ini", "[a]\nk=1\n", "[a]\nk=1\nn=\xC3\xB1\n"},
        {"cr.ini", "[a]\rk=1\r", "[a]\rk=1\rn=\xC3\xB1\r"},
        {"unterminated.ini", "[a]\r\nk=1", "[a]\r\nk=1\r\nn=\xC3\xB1\r\n"},
        {"bom.ini", "\xEF\xBB\xBF[a]\r\nk=Pe\xC3\xB1" "a\r\n", "\xEF\xBB\xBF[a]\r\nk=Pe\xC3\xB1" "a\r\nn=\xC3\xB1\r\n"},
        {"cp1252.ini", "[a]\r\nk=Pe\xF1" "a\r\n", "[a]\r\nk=Pe\xF1" "a\r\nn=\xF1\r\n"},
    };
    for (const auto& c : cases) {
        IniFile ini(dir.write(c.name, c.before));
        ini.writeString("A", "n", "ñ");
        EXPECT_EQ(dir.read(c.name), c.after) << c.name;
        EXPECT_EQ(ini.readString("a", "n", ""), "ñ") << c.name;
    }
}

TEST(IniFileForms, MissingFileReadsEmptyAndIsCreatedInCrLfUtf8)
{
    TempDir dir;
    IniFile ini(dir.file("nuevo.ini"));
    EXPECT_EQ(ini.readString("s", "k", "def"), "def");
    EXPECT_EQ(ini.readSections().count(), 0);
    // Removing something from a missing file has nothing to do and must not create the file as a
    // side effect.
    ini.eraseSection("s");
    ini.deleteKey("s", "k");
    EXPECT_FALSE(QFile::exists(ini.fileName()));

    ini.writeString("SQL", "NOM_EMPL", "Peña");
    // The second section gets a blank line before it; the first one starts the file without one.
    ini.writeString("ORDER", "0", "NOM_EMPL - ASC");
    EXPECT_EQ(dir.read("nuevo.ini"), "[SQL]\r\nNOM_EMPL=Pe\xC3\xB1"
                                     "a\r\n\r\n[ORDER]\r\n0=NOM_EMPL - ASC\r\n");
}

} // namespace
