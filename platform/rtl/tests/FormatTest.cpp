/*
 * Tests the printf-like Format routine through a table of patterns, arguments and expected texts,
 * then its failures, the regional separators, and the float text conversions and checked math
 * routines beside it. Fixed rounding is decided on the shortest decimal form of a double and ties
 * go away from zero, so a value like 2.675, stored a little below, still rounds up. Round itself
 * breaks ties toward the even neighbour instead. The settings test swaps the shared format
 * settings and restores them before it returns.
 */
#include "Exceptions.h"
#include "FloatMath.h"
#include "Format.h"
#include "FormatSettings.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One table row: a name for the test label, the pattern, its arguments and the text it must give.
struct FormatCase {
    const char* name;
    QString pattern;
    QList<FormatArg> args;
    QString expected;
};

// Lets gtest label each row by its name instead of by its bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class FormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, GivesTheText)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(Format(c.pattern, c.args), c.expected);
}

// Without a precision "%f" shows two decimals; 1/6 is 0.1666..., so 0.17; a value that rounds to
// zero loses its minus sign; in "%sNew: %0:s%s" the index picks argument 0 again and the next
// plain "%s" goes on to argument 1; "%n" adds thousand separators.
INSTANTIATE_TEST_SUITE_P(Rows, FormatTable, ::testing::Values(
    FormatCase{"TwoDecimalsByDefault", "%f", {1.5}, "1.50"},
    FormatCase{"TieRoundsAwayFromZero", "%f", {0.125}, "0.13"},
    FormatCase{"NegativeTieRoundsAwayFromZero", "%f", {-0.125}, "-0.13"},
    FormatCase{"DecidedOnTheShortestDecimal", "%.2f", {2.675}, "2.68"},
    FormatCase{"OneDecimalTie", "%.1f", {24.25}, "24.3"},
    FormatCase{"SixthIsPointSeventeen", "%f", {1.0 / 6}, "0.17"},
    FormatCase{"NegativeQuarter", "%f", {-0.25}, "-0.25"},
    FormatCase{"CarryIntoANewDigit", "%.2f", {9.995}, "10.00"},
    FormatCase{"TinyNegativeHasNoSign", "%.2f", {-0.001}, "0.00"},
    FormatCase{"NoDecimals", "%.0f", {2.5}, "3"},
    FormatCase{"WholeNumberToFixed", "%f", {7}, "7.00"},
    FormatCase{"WidthPadsLeft", "%15.5f", {12.3456789}, "       12.34568"},
    FormatCase{"MinusPadsRight", "[%-6d]", {42}, "[42    ]"},
    FormatCase{"Integer", "%d items", {-17}, "-17 items"},
    FormatCase{"SizesAndLongs", "%d %d %d", {size_t(3), qint64(-4), 5L}, "3 -4 5"},
    FormatCase{"IntegerPrecisionPadsZeros", "%.3d", {7}, "007"},
    FormatCase{"Hex", "%x", {255}, "FF"},
    FormatCase{"Text", "R%d.00 %s", {12, QStringLiteral("due")}, "R12.00 due"},
    FormatCase{"IndexRepeatsThenGoesOn", "%sNew: %0:s%s", {"<", ">"}, "<New: <>"},
    FormatCase{"Percent", "%d%%", {5}, "5%"},
    FormatCase{"Thousands", "%n", {1234567.891}, "1,234,567.89"},
    FormatCase{"General", "%g", {0.1 + 0.2}, "0.3"},
    FormatCase{"VariantArguments", "%d %f %s",
               {QVariant(3), QVariant(0.5), QVariant(QStringLiteral("x"))}, "3 0.50 x"},
    FormatCase{"Infinity", "%f", {std::numeric_limits<double>::infinity()}, "INF"}));

// A wrong argument type, too few arguments, an unknown letter, a lone "%" and a precision dot with
// no number all raise the same conversion error, quoting the pattern.
TEST(Format, RaisesOnAMismatchOrAMissingArgument)
{
    for (const auto& [pattern, args] : std::initializer_list<std::pair<QString, QList<FormatArg>>>{
             {"%d", {1.5}}, {"%s", {3}}, {"%f", {"x"}}, {"%d %d", {1}}, {"%q", {1}}, {"%", {1}},
             {"%.f", {1.0}}}) {
        try {
            Format(pattern, args);
            ADD_FAILURE() << "formatted " << pattern.toStdString();
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Format '%1' invalid or incompatible with argument").arg(pattern));
        }
    }
}

TEST(Format, UsesTheRegionalDecimalSeparator)
{
    // The settings are shared by the process, so they are saved and set back afterwards.
    const FormatSettings saved = formatSettings();
    FormatSettings comma = saved;
    comma.decimalSeparator = u',';
    comma.thousandSeparator = u' ';
    setFormatSettings(comma);
    // 0.25 to one decimal is a tie, rounded away from zero and shown with the comma: 0,3.
    EXPECT_EQ(Format("%.1f", {0.25}), "0,3");
    EXPECT_EQ(formatFixed(1234.5, 2), "1234,50");
    EXPECT_EQ(FloatToStr(2.5), "2,5");
    EXPECT_EQ(StrToFloat("2,5"), 2.5);
    // With a comma as the decimal separator, a dot is no longer read as one.
    EXPECT_THROW(StrToFloat("2.5"), EConvertError);
    setFormatSettings(saved);
}

struct FloatTextCase {
    double value;
    const char* expected;
};

TEST(FloatToStr, ShortestWithFifteenSignificantDigits)
{
    // At most 15 significant digits are shown: 1/3 is cut there and 2/3 × 1e-7 rounds its last
    // digit up. Whole numbers switch to exponent form from 1E15, small ones below 0.00001.
    const FloatTextCase cases[] = {
        {0, "0"}, {100, "100"}, {2.5, "2.5"}, {-0.75, "-0.75"}, {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"}, {123456789012345.0, "123456789012345"},
        {1e15, "1E15"}, {1e20, "1E20"}, {0.0001, "0.0001"}, {0.00001, "0.00001"}, {0.000001, "1E-6"},
        {1.5e-7, "1.5E-7"}, {2.0 / 3 * 1e-7, "6.66666666666667E-8"}};
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value), c.expected) << c.value;
}

TEST(FloatToStrF, FixedRoundsToPrecisionThenDecimals)
{
    EXPECT_EQ(FloatToStrF(2.675, ffFixed, 15, 2), "2.68");
    EXPECT_EQ(FloatToStrF(1.005, ffFixed, 15, 2), "1.01");
    // With a precision of 4, 123.456 is first rounded to 123.5 and only then shown with two
    // decimals.
    EXPECT_EQ(FloatToStrF(123.456, ffFixed, 4, 2), "123.50");
    EXPECT_EQ(FloatToStrF(1234567.5, ffNumber, 15, 1), "1,234,567.5");
    // A value too large for fixed notation falls back to exponent form.
    EXPECT_EQ(FloatToStrF(1e20, ffFixed, 15, 2), "1E20");
    EXPECT_EQ(formatFixed(-2.5, 0), "-3");
}

struct ParseCase {
    const char* text;
    bool ok;
    double value;
};

TEST(StrToFloat, AcceptsNumbersAndNamesTheBadText)
{
    // Blanks around the number, a leading sign, a bare trailing dot and an exponent are accepted.
    // Underflow reads as zero, even with an exponent too long for any integer, while overflow,
    // such as -0.01e312, fails. Blanks inside, hex, commas and a second dot fail too.
    const ParseCase cases[] = {
        {"10.5", true, 10.5}, {" 8.6 ", true, 8.6}, {"-3", true, -3}, {"+.5", true, 0.5},
        {"5.", true, 5}, {"1e3", true, 1000}, {"1.5E-2", true, 0.015}, {"1e-400", true, 0}, {"0.0001e-330", true, 0},
        {"", false, 0}, {"  ", false, 0}, {".", false, 0}, {"1,5", false, 0},
        {"1.2.3", false, 0}, {"1e", false, 0}, {"abc", false, 0}, {"1e400", false, 0}, {"-0.01e312", false, 0},
        {"1e99999999999999999999", false, 0}, {"1e-99999999999999999999", true, 0},
        {"- 1", false, 0}, {"0x10", false, 0}, {"1 000", false, 0}};
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(StrToFloat(text), c.value) << c.text;
            continue;
        }
        try {
            StrToFloat(text);
            ADD_FAILURE() << "converted " << c.text;
        } catch (const EConvertError& e) {
            // Every failure names the text it could not read.
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid floating point value").arg(text));
        }
    }
}

TEST(FloatMath, FailsWithThePlatformErrors)
{
    // Errors raise the platform's exception types: a nonzero value over zero is a zero division,
    // while 0/0, the root of a negative and truncating a value too large for an integer are
    // invalid operations.
    EXPECT_EQ(Sqrt(225), 15);
    EXPECT_THROW(Sqrt(-1), EInvalidOp);
    EXPECT_THROW(Divide(1, 0), EZeroDivide);
    EXPECT_THROW(Divide(0, 0), EInvalidOp);
    EXPECT_EQ(Trunc(-15.9), -15);
    EXPECT_THROW(Trunc(1e300), EInvalidOp);
    // Round breaks ties toward the even neighbour: 364.5 gives 364, 365.5 gives 366, -2.5 gives
    // -2.
    EXPECT_EQ(Round(364.5), 364);
    EXPECT_EQ(Round(365.5), 366);
    EXPECT_EQ(Round(-2.5), -2);
    // Checks the message text of the zero-division error as well as its type.
    try {
        Divide(1, 0);
    } catch (const EZeroDivide& e) {
        EXPECT_EQ(e.message(), "Floating point division by zero");
    }
}

} // namespace
