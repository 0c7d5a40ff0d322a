/*
 * Tests whole-number parsing, the bounded random generator, locale-derived format settings and
 * exception message chaining. StrToInt is run over a table of accepted and rejected texts, and
 * every rejection must raise EConvertError quoting the text. The format settings test temporarily
 * rewrites locale environment variables and restores them before checking the fixed course
 * settings.
 */
#include "Exceptions.h"
#include "FormatSettings.h"
#include "Random.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct IntCase {
    const char* text;
    bool ok;
    std::int32_t value;
};

// Prints a case as its quoted text so failing rows are easy to spot in gtest output.
void PrintTo(const IntCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class WholeNumberConversion : public ::testing::TestWithParam<IntCase> {};

TEST_P(WholeNumberConversion, FollowsTheRules)
{
    const IntCase c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    if (c.ok) {
        EXPECT_EQ(StrToInt(text), c.value) << c.text;
    } else {
        try {
            StrToInt(text);
            ADD_FAILURE() << "converted: " << c.text;
        } catch (const EConvertError& e) {
            // The error message quotes the text exactly as it was given, blanks included.
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    }
}

// Leading spaces and one sign are accepted, but a leading tab, trailing blanks and "+-" are not.
// Hex needs "$", "0x" or "x" and at least one digit. Hex wraps to 32 bits: "$FFFFFFFF" gives -1
// and "$80000000" gives INT32_MIN. Decimal past the int32 range fails, as does a hex value wider
// than 32 bits.
INSTANTIATE_TEST_SUITE_P(Table, WholeNumberConversion, ::testing::Values(
    IntCase{"7", true, 7}, IntCase{" 7", true, 7}, IntCase{"   +12", true, 12},
    IntCase{"-3", true, -3}, IntCase{"0", true, 0}, IntCase{"007", true, 7},
    IntCase{"2147483647", true, 2147483647}, IntCase{"-2147483648", true, INT32_MIN},
    IntCase{"$A", true, 10}, IntCase{"0x1F", true, 31}, IntCase{"0X1f", true, 31},
    IntCase{"x10", true, 16}, IntCase{"X10", true, 16}, IntCase{"-$10", true, -16},
    IntCase{"$FFFFFFFF", true, -1}, IntCase{"$80000000", true, INT32_MIN},
    IntCase{"7 ", false, 0}, IntCase{"", false, 0}, IntCase{"   ", false, 0},
    IntCase{"2147483648", false, 0}, IntCase{"-2147483649", false, 0},
    IntCase{"0x1FFFFFFFF", false, 0}, IntCase{"$", false, 0}, IntCase{"0x", false, 0},
    IntCase{"1.5", false, 0}, IntCase{"abc", false, 0}, IntCase{"+-1", false, 0},
    IntCase{"\t7", false, 0}, IntCase{"$G", false, 0}, IntCase{"99999999999999999999", false, 0},
    IntCase{"- 1", false, 0}, IntCase{"\xd9\xa3", false, 0}));

TEST(RandomGenerator, BoundedDrawsAreUniformAndInRange)
{
    // A fixed seed keeps the counts, and so the test's outcome, reproducible.
    RandomGenerator g(12345);
    std::array<int, 52> counts{};
    const int draws = 520000;
    for (int i = 0; i < draws; ++i) {
        const int v = g.below(52);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 52);
        ++counts[std::size_t(v)];
    }
    for (int c : counts)
        EXPECT_NEAR(c, draws / 52, 500);
    // Bounds of 0 and 1 both give 0 rather than failing.
    EXPECT_EQ(g.below(0), 0);
    EXPECT_EQ(g.below(1), 0);
}

TEST(RandomGenerator, RandomizeGivesAFreshSequence)
{
    Randomize();
    const auto first = randomGenerator().state();
    Randomize();
    EXPECT_NE(randomGenerator().state(), first);
}

// Numbers follow the numeric category and dates the time category, as the programs are
// started with South African dates and a decimal point.
TEST(FormatSettingsTest, CategoriesComeFromTheirOwnVariables)
{
    // The four variables are saved so the test can restore the caller's environment afterwards.
    const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LANG"), qgetenv("LC_NUMERIC"), qgetenv("LC_TIME")};
    // LC_ALL overrides every category and LC_TIME would override LANG for dates, so both are
    // cleared. That leaves dates to LANG and numbers to LC_NUMERIC.
    qunsetenv("LC_ALL");
    qunsetenv("LC_TIME");
    qputenv("LANG", "en_ZA.UTF-8");
    qputenv("LC_NUMERIC", "en_US.UTF-8");
    // Expected: a decimal point from en_US, and the yyyy/MM/dd date format, the '/' separator and
    // the "R" currency from en_ZA.
    const FormatSettings s = FormatSettings::fromSystem();
    EXPECT_EQ(s.decimalSeparator, QChar(u'.'));
    EXPECT_EQ(s.shortDateFormat, QStringLiteral("yyyy/MM/dd"));
    EXPECT_EQ(s.dateSeparator, QChar(u'/'));
    EXPECT_EQ(s.currencyString, QStringLiteral("R"));
    const char* names[] = {"LC_ALL", "LANG", "LC_NUMERIC", "LC_TIME"};
    for (int i = 0; i < 4; ++i) {
        // An empty saved value is treated as unset, so a variable that was set but empty comes
        // back unset.
        if (saved[i].isEmpty())
            qunsetenv(names[i]);
        else
            qputenv(names[i], saved[i]);
    }
    // Once the environment is restored, course() must still give the same decimal separator and
    // short date format as that en_ZA/en_US mix.
    const FormatSettings course = FormatSettings::course();
    EXPECT_EQ(course.decimalSeparator, s.decimalSeparator);
    EXPECT_EQ(course.shortDateFormat, s.shortDateFormat);
}

TEST(Exceptions, InnermostMessageWithTextWins)
{
    const EOleException inner(QStringLiteral("provider says no"));
    // The middle exception has an empty message, so innermostMessage skips it and takes the inner
    // text.
    const EDatabaseError middle(QString(), inner);
    const Exception outer(QStringLiteral("outer"), middle);
    EXPECT_EQ(outer.innermostMessage(), QStringLiteral("provider says no"));
    EXPECT_EQ(EConvertError(QStringLiteral("x")).className(), QStringLiteral("EConvertError"));
}

} // namespace
