/*
 * Checks TFriend: a table of day offsets pins the rounding and truncation of findAgeAt, and
 * further tests cover findAge on the clock, the ToString layout and the accessors.
 */
#include "FriendClass.h"

#include <gtest/gtest.h>

namespace {

// One row of the age table: a test name, the days after the birth date, which may be fractional or
// negative, and the expected age.
struct AgeCase {
    const char* name;
    double daysSinceBirth;
    std::int32_t age;
};

class FindAgeTest : public ::testing::TestWithParam<AgeCase> {};

TEST_P(FindAgeTest, WholeYearsOfRoundedDays)
{
    const TDateTime birth = EncodeDate(2009, 3, 23);
    const TFriend aFriend(QStringLiteral("Ingram"), {}, birth, 0, {});
    EXPECT_EQ(aFriend.findAgeAt(birth + GetParam().daysSinceBirth), GetParam().age);
}

// Example rows: 364.6 rounds to 365, giving 1; 364.5 rounds to the even 364, giving 0; -365
// divides to -1.
INSTANTIATE_TEST_SUITE_P(Table, FindAgeTest, ::testing::Values(
    AgeCase{"Day364", 364, 0},
    AgeCase{"Day365", 365, 1},
    AgeCase{"Day729", 729, 1},
    AgeCase{"Day730", 730, 2},
    AgeCase{"HalfDayToEvenBelow", 364.5, 0},
    AgeCase{"HalfDayToEvenAbove", 365.5, 1},
    AgeCase{"JustUnderAYear", 364.6, 1},
    AgeCase{"FutureUpTo364", -364, 0},
    AgeCase{"FutureHalfRoundsToEven", -364.5, 0},
    AgeCase{"Future365", -365, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FriendClassTest, FindAgeUsesTheClock)
{
    // Ten days past three 365-day periods keeps the result at 3, away from a boundary, whatever
    // day the test runs.
    const TFriend aFriend(QStringLiteral("Ingram"), {}, Now() - 3 * 365 - 10, 0, {});
    EXPECT_EQ(aFriend.findAge(), 3);
}

TEST(FriendClassTest, ToStringFiveLinesFourthWithoutLeadingBlank)
{
    const TFriend aFriend(QStringLiteral("Thandi Mokoena"), QStringLiteral("0825550199"),
                          EncodeDate(2008, 11, 2), EncodeDate(2019, 5, 1), QStringLiteral("BFF"));
    // Only the fourth line, lastseen, lacks the leading blank.
    EXPECT_EQ(aFriend.ToString(),
              QStringLiteral(" Name: Thandi Mokoena\r\n cellNumber: 0825550199\r\n"
                             " birthDate: 2008/11/02\r\nlastseen: 2019/05/01\r\n category: BFF\r\n"));
}

TEST(FriendClassTest, ConstructorsAndAccessors)
{
    TFriend empty;
    EXPECT_EQ(empty.getFullName(), QString());
    EXPECT_EQ(empty.getCellNumber(), QString());
    EXPECT_EQ(empty.getBirthdate(), 0.0);
    EXPECT_EQ(empty.getLastseen(), 0.0);
    EXPECT_EQ(empty.getCategory(), QString());
    // Zero dates render as 1899/12/30.
    EXPECT_EQ(empty.ToString(),
              QStringLiteral(" Name: \r\n cellNumber: \r\n birthDate: 1899/12/30\r\n"
                             "lastseen: 1899/12/30\r\n category: \r\n"));

    TFriend full(QStringLiteral("Sipho"), QStringLiteral("083"), 1.0, 2.0, QStringLiteral("friend"));
    EXPECT_EQ(full.getFullName(), QStringLiteral("Sipho"));
    EXPECT_EQ(full.getCellNumber(), QStringLiteral("083"));
    EXPECT_EQ(full.getBirthdate(), 1.0);
    EXPECT_EQ(full.getLastseen(), 2.0);
    EXPECT_EQ(full.getCategory(), QStringLiteral("friend"));
    // Changing last seen leaves the birth date alone.
    full.setLastseen(3.0);
    EXPECT_EQ(full.getLastseen(), 3.0);
    EXPECT_EQ(full.getBirthdate(), 1.0);
}

} // namespace
