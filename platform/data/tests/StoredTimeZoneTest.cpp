#include "DataConvert.h"
#include "DateUtils.h"
#include "LocalTimeZone.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace dataconvert;

// A stored date-time is a time on no clock. On a machine whose time zone moves to summer time,
// the hour the clocks skip is still an ordinary stored time, read and written unchanged.
TEST(StoredTimeZoneTest, ATimeTheClocksSkipIsReadAndWrittenUnchanged)
{
    const LocalTimeZone berlin("Europe/Berlin");
    struct Case {
        const char* stored;
    } cases[] = {{"2021-03-28 02:30:00"}, {"2021-10-31 02:30:00"}, {"2021-03-28 12:00:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        double value = 0;
        ASSERT_TRUE(isoToDateTime(QString::fromLatin1(c.stored), value));
        int hour = 0, minute = 0, second = 0, ms = 0;
        DecodeTime(value, hour, minute, second, ms);
        EXPECT_EQ(QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0')),
                  QString::fromLatin1(c.stored).mid(11, 5));
        EXPECT_EQ(dateTimeToIso(value), QString::fromLatin1(c.stored));
    }
}
