/*
 * Checks the number display patterns and the reading and writing of stored date text, each as a
 * table of cases run through formatFloat, isoToDateTime and dateTimeToIso.
 */
#include "DataConvert.h"
#include "DateUtils.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace dataconvert;

TEST(DataConvert, DisplayFormats)
{
    struct Case {
        const char* pattern;
        double value;
        const char* shown;
    };
    // A leading '#' drops a zero integer part, so 0.25 shows as .25, and -0.001 rounds to .00 with
    // no minus sign; '0' forces a digit, so 7 under "000" gives 007 and 2.5 under "0" rounds to 3.
    for (const Case& c : {Case{"#.00", 0.25, ".25"}, Case{"#.00", 0, ".00"}, Case{"#.00", 1234.567, "1234.57"},
                          Case{"#.00", -0.5, "-.50"}, Case{"#.00", -0.001, ".00"}, Case{"0.00", 0, "0.00"},
                          Case{"#,##0.00", 1234567.5, "1,234,567.50"}, Case{"0", 2.5, "3"},
                          Case{"0.##", 1.5, "1.5"}, Case{"000", 7, "007"}}) {
        EXPECT_EQ(formatFloat(QString::fromLatin1(c.pattern), c.value), QString::fromLatin1(c.shown))
            << c.pattern << " " << c.value;
    }
}

TEST(DataConvert, StoredDatesReadBothWays)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // The day is a serial number and the time of day its fraction, so 12:00 adds 0.5 and 06:00
    // adds 0.25.
    const double day = EncodeDate(2018, 10, 30);
    // Dashes or slashes and a space or T before the time are accepted; day-first order, month 13,
    // hour 25, trailing text and empty text all fail.
    for (const Case& c : {Case{"2018-10-30", true, day}, Case{"2018/10/30", true, day},
                          Case{"2018-10-30 12:00:00", true, day + 0.5}, Case{"2018-10-30T06:00", true, day + 0.25},
                          Case{"2018-10-30 18:00:00.000", true, day + 0.75}, Case{"2018-13-01", false, 0},
                          Case{"30/10/2018", false, 0}, Case{"2018-10-30 25:00", false, 0},
                          Case{"2018-10-30x", false, 0}, Case{"", false, 0}}) {
        double value = 0;
        EXPECT_EQ(isoToDateTime(QString::fromLatin1(c.text), value), c.ok) << c.text;
        if (c.ok)
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
    // A whole day is written as the date alone, and a fraction adds the time with seconds after a
    // space.
    EXPECT_EQ(dateTimeToIso(day), QStringLiteral("2018-10-30"));
    EXPECT_EQ(dateTimeToIso(day + 0.5), QStringLiteral("2018-10-30 12:00:00"));
}
