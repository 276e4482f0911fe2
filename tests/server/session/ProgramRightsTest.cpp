/*
 * Checks how a user type and a flag string turn into write rights. A table of cases feeds one
 * parameterized test, which asks for each kind of write and then for any write at all. A separate
 * test covers the text form of the rights and a default-constructed object.
 */
#include "server/session/ProgramRights.h"

#include <gtest/gtest.h>

namespace {

struct RightsCase {
    char type;
    const char* flags;
    bool modify;
    bool insert;
    bool remove;
};

class ProgramRightsTest : public ::testing::TestWithParam<RightsCase> {};

} // namespace

TEST_P(ProgramRightsTest, WritesFollowTheClientsReadingOfTheFlags)
{
    const RightsCase& c = GetParam();
    const ProgramRights rights(QChar::fromLatin1(c.type), QString::fromLatin1(c.flags));
    EXPECT_EQ(rights.allows(UpdateKind::Modify), c.modify);
    EXPECT_EQ(rights.allows(UpdateKind::Insert), c.insert);
    EXPECT_EQ(rights.allows(UpdateKind::Delete), c.remove);
    // This follows from the three columns, so the table needs no fourth one.
    EXPECT_EQ(rights.allowsAnyWrite(), c.modify || c.insert || c.remove);
}

// Type C goes by its flags, and only when there are nine of them. Type D may write whatever its
// flags say, even with none, while A and X may not write even with nine S.
INSTANTIATE_TEST_SUITE_P(Cases, ProgramRightsTest,
                         ::testing::Values(RightsCase{'C', "SSSSSSSSS", true, true, true},
                                           RightsCase{'C', "SNNSSNNNN", true, false, false},
                                           // without the browse right there is no editing
                                           RightsCase{'C', "SSSNSNNNN", false, true, true},
                                           // eight flags: the string is not usable
                                           RightsCase{'C', "SSSSSSSS", false, false, false},
                                           RightsCase{'D', "NNNNNNNSN", true, true, true},
                                           RightsCase{'D', "", true, true, true},
                                           RightsCase{'A', "SSSSSSSSS", false, false, false},
                                           RightsCase{'X', "SSSSSSSSS", false, false, false}));

TEST(ProgramRightsStringTest, IsCompanyTypeAndFlagsWithoutLaunchNumber)
{
    // Company 12, type D and the nine flags are joined without separators.
    EXPECT_EQ(ProgramRights(u'D', QStringLiteral("NNNNNNNSN")).rightsString(12), QStringLiteral("12DNNNNNNNSN"));
    EXPECT_FALSE(ProgramRights().allowsAnyWrite());
}
