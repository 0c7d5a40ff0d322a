/*
 * Tests the date-time helpers, where a value is a double whose whole part counts days from
 * 1899-12-30 and whose fraction is the part of a day gone. Encoding, decoding, Qt conversion,
 * clock reading and text output must all agree on that scale. Reading and writing text go through
 * the process-wide format settings, so the test that changes them puts the saved copy back at its
 * end for the tests after it.
 */
#include "DateUtils.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "LocalTimeZone.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DateTime, CountsDaysFromTheEndOf1899)
{
    // Day zero is 1899-12-30, so 1900-01-01 is two days on and 2009-03-23 is day 39895.
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2009, 3, 23), 39895);
    // 2009 is not a leap year, so February 29 is refused with a conversion error instead of
    // rolling into March.
    EXPECT_THROW(EncodeDate(2009, 2, 29), EConvertError);
    // Six hours is a quarter of a day: 6 / 24 = 0.25.
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);

    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
    // For a negative value the whole part still gives the date and the size of the fraction gives
    // the time: -1.25 is one day back, 1899-12-29, at 0.25 of a day, 06:00, not 18:00 on the 28th.
    DecodeDate(-1.25, y, m, d);
    DecodeTime(-1.25, h, n, s, ms);
    EXPECT_EQ(QDate(y, m, d), QDate(1899, 12, 29));
    EXPECT_EQ(h, 6);
    // The same value built from Qt, so the rule for days before zero holds in both directions.
    EXPECT_EQ(fromQDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    EXPECT_EQ(toQDateTime(39895.75), QDateTime(QDate(2009, 3, 23), QTime(18, 0)));
    EXPECT_EQ(YearOf(39895.75), 2009);
    EXPECT_EQ(MonthOf(39895.75), 3);
    EXPECT_EQ(DayOf(39895.75), 23);
    // The last day of year 9999 must survive a round trip through the encoding.
    EXPECT_EQ(toQDate(EncodeDate(9999, 12, 31)), QDate(9999, 12, 31));
    // A value far outside the date range, and NaN, have no date, so formatting them raises instead
    // of giving text.
    EXPECT_THROW(DateToStr(1e300), EConvertError);
    EXPECT_THROW(DateToStr(std::nan("")), EConvertError);
}

TEST(DateTime, ClockGivesTodayAndANonNegativeTime)
{
    // Date() has no fraction, so Now() can only be at or after it and Time() stays below one whole
    // day.
    EXPECT_EQ(toQDate(Date()), QDate::currentDate());
    EXPECT_GE(Now(), Date());
    EXPECT_LT(Time(), 1.0);
}

TEST(DateTime, ShortAndLongTextFollowTheSettings)
{
    const TDateTime value = EncodeDate(2009, 3, 23) + EncodeTime(16, 55, 0, 0);
    // The default settings give year/month/day with slashes and a 24-hour clock with seconds.
    EXPECT_EQ(DateToStr(value), "2009/03/23");
    EXPECT_EQ(TimeToStr(value), "16:55:00");
    EXPECT_EQ(DateTimeToStr(value), "2009/03/23 16:55:00");
    // With a time part of zero the combined text leaves the time out.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2009, 3, 23)), "2009/03/23");
    EXPECT_EQ(DateToStr(0), "1899/12/30");
}

// One row of date text and the date it must parse to.
struct DateTextCase {
    const char* text;
    QDate expected; // invalid: the text must fail
};

TEST(StrToDate, ReadsTheShortDateFormat)
{
    // Texts without a year take the current one, so those expected dates are built at run time.
    const int year = QDate::currentDate().year();
    // Blanks around the numbers are allowed, the two-digit year 09 becomes 2009, and year 0 is the
    // start of the current century, so in 2024 it gives 2000. Dashes, trailing text, impossible
    // days or months, and empty or extra fields all fail.
    const DateTextCase cases[] = {
        {"2009/03/23", QDate(2009, 3, 23)}, {" 2009 / 3 / 23 ", QDate(2009, 3, 23)},
        {"2000/02/29", QDate(2000, 2, 29)}, {"03/23", QDate(year, 3, 23)},
        {"09/03/23", QDate(2009, 3, 23)}, {"2001/02/29", {}}, {"2009/13/01", {}},
        {"2009-03-23", {}}, {"2009/03/23x", {}}, {"", {}}, {"23", {}}, {"2009//23", {}},
        {"2009/03/23/1", {}}, {"0/01/01", QDate(year / 100 * 100, 1, 1)}};
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        // Rows with a valid date must convert; every other row must raise, with the message
        // quoting the whole text.
        if (c.expected.isValid()) {
            EXPECT_EQ(toQDate(StrToDate(text)), c.expected) << c.text;
            continue;
        }
        try {
            StrToDate(text);
            // Reached only when the text converted, which the row says it must not.
            ADD_FAILURE() << "converted " << c.text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid date").arg(text));
        }
    }
}

TEST(StrToDate, FollowsAnotherOrderAndSeparator)
{
    // The settings are shared by the whole process, so they are saved first and set back at the
    // end.
    const FormatSettings saved = formatSettings();
    FormatSettings british = saved;
    british.shortDateFormat = QStringLiteral("dd-MM-yyyy");
    british.dateSeparator = u'-';
    setFormatSettings(british);
    EXPECT_EQ(toQDate(StrToDate("23-03-2009")), QDate(2009, 3, 23));
    // Once the separator is a dash, a slash no longer counts as one.
    EXPECT_THROW(StrToDate("2009/03/23"), EConvertError);
    EXPECT_EQ(DateToStr(EncodeDate(2009, 3, 23)), "23-03-2009");
    setFormatSettings(saved);
}

TEST(FormatDateTime, KnowsTheCommonTokens)
{
    const TDateTime value = EncodeDate(2019, 5, 7) + EncodeTime(16, 5, 9, 42);
    // Rows that use names or the long format take their expected text from the same locale as the
    // formatter, so they hold in any language.
    const QLocale& locale = formatSettings().timeLocale;
    // "ddddd" is the short date and "c" the short date plus time; "mm" after "hh" means minutes,
    // elsewhere month; "am/pm" gives a 12-hour clock and "A/P" one capital letter; single letters
    // are not padded; quoted text is copied as it is. Day 2 in Qt's numbering is Tuesday, the
    // weekday of 2019-05-07.
    const struct {
        const char* format;
        QString expected;
    } cases[] = {
        {"dddddd", locale.toString(QDate(2019, 5, 7), formatSettings().longDateFormat)},
        {"ddddd", "2019/05/07"},
        {"d/m/yy", "7/5/19"},
        {"dd mmm yyyy", "07 " + locale.monthName(5, QLocale::ShortFormat) + " 2019"},
        {"dddd", locale.dayName(2)},
        {"hh:mm:ss.zzz", "16:05:09.042"},
        {"h:nn am/pm", "4:05 pm"},
        {"H:N A/P", "4:5 P"},
        {"'mm' \"dd\" mm", "mm dd 05"},
        {"c", "2019/05/07 16:05:09"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromLatin1(c.format), value), c.expected) << c.format;
}

// A date-time value is a time on no clock. On a machine whose time zone moves to summer time,
// the hour the clocks skip and the hour they repeat are still ordinary times of day.
TEST(FormatDateTime, ATimeTheClocksSkipOrRepeatIsShownAsItIs)
{
    // Held for the whole test, so every conversion below runs under a zone whose clocks change on
    // the two chosen dates.
    const LocalTimeZone berlin("Europe/Berlin");
    const struct {
        const char* name;
        TDateTime value;
        const char* expected;
    } cases[] = {
        {"skipped", EncodeDate(2021, 3, 28) + EncodeTime(2, 30, 0, 0), "2021/03/28 02:30:00"},
        {"repeated", EncodeDate(2021, 10, 31) + EncodeTime(2, 30, 0, 0), "2021/10/31 02:30:00"},
        {"ordinary", EncodeDate(2021, 3, 28) + EncodeTime(12, 0, 0, 0), "2021/03/28 12:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss"), c.value), QString::fromLatin1(c.expected));
        EXPECT_EQ(FormatDateTime(QStringLiteral("c"), c.value), QString::fromLatin1(c.expected));
        EXPECT_EQ(DateTimeToStr(c.value), QString::fromLatin1(c.expected));
        // The time of day from toQTime must match the text from index 11 on, past "yyyy/mm/dd ",
        // so no conversion shifts the skipped or repeated hour.
        EXPECT_EQ(toQTime(c.value), QTime::fromString(QString::fromLatin1(c.expected).mid(11), Qt::ISODate));
    }
}

} // namespace
