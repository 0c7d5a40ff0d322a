/*
 * Tests the accessvalue helpers. dateTimeToIso turns stored day counts into ISO text and refuses
 * values outside years 100 to 9999. fixedValue reads fixed-size little-endian field bytes into a
 * QVariant of the right type and explains any failure. currencyText prints a currency amount in
 * ten-thousandths exactly.
 */
#include "AccessValue.h"

#include "QtPrinters.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using accessvalue::ColumnType;

namespace {

// A test name, a stored day count, and the ISO text it should become.
struct DateCase {
    const char* name;
    double days;
    const char* iso;   // nullptr: refused
};

// The day counts of the Access files' own test dates, and the edges of the day.
const DateCase dateCases[] = {
    {"OrdinaryDate", 44532, "2021-12-02"},
    {"Year9999", 2958101, "9999-01-01"},
    {"LastDayAccessKnows", 2958465, "9999-12-31"},
    {"Before1900", -728, "1898-01-01"},
    {"YearBeforeTheEpoch", -363, "1899-01-01"},
    {"Before1000", -463126, "0632-01-01"},
    {"FirstDayAccessKnows", -657434, "0100-01-01"},
    {"TheEpoch", 0, "1899-12-30"},
    {"Noon", 44532.5, "2021-12-02 12:00:00"},
    // Before 1899 the time still counts forward from midnight: -1.25 is 29 December, 06:00.
    {"TimeBeforeTheEpoch", -1.25, "1899-12-29 06:00:00"},
    {"TimeOnTheEpochDayFromBelow", -0.75, "1899-12-30 18:00:00"},
    {"SecondsRounded", 44532 + 3661.4 / 86400, "2021-12-02 01:01:01"},
    {"LastSecondRoundsToMidnight", 44532 + 86399.6 / 86400, "2021-12-03"},
    {"LastSecondOfTheLastDayStays", 2958465 + 86399.6 / 86400, "9999-12-31 23:59:59"},
    {"Year10000", 2958466, nullptr},
    {"Year99", -657435, nullptr},
    {"NotANumber", std::numeric_limits<double>::quiet_NaN(), nullptr},
};

class DateToIso : public ::testing::TestWithParam<DateCase> {};

// Noon at 44532.5 adds 12:00:00. At 3661.4 seconds into the day the time rounds to 01:01:01. At
// 86399.6 seconds it rounds up to the next midnight and the time is dropped, except on 9999-12-31,
// where the result stays 23:59:59 instead of reaching a year that is refused.
TEST_P(DateToIso, ConvertsTheStoredDayCount)
{
    const DateCase& c = GetParam();
    QString iso;
    const bool ok = accessvalue::dateTimeToIso(c.days, iso);
    // On a refusal, whatever was written to iso is printed to help explain the failure.
    if (!c.iso) {
        EXPECT_FALSE(ok) << iso.toStdString();
        return;
    }
    ASSERT_TRUE(ok);
    EXPECT_EQ(iso, QString::fromLatin1(c.iso));
}

INSTANTIATE_TEST_SUITE_P(Cases, DateToIso, ::testing::ValuesIn(dateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each int is cut down to one char, so values from 0 to 255 give the matching byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result.append(char(v));
    return result;
}

// The column type, the bytes as the file stores them, and the QVariant expected from them.
struct FixedCase {
    const char* name;
    ColumnType type;
    QByteArray stored;
    QVariant expected;
};

// Little-endian bytes as the file stores them; the signed types read their top bit as sign.
const FixedCase fixedCases[] = {
    {"ByteIsUnsigned", ColumnType::Byte, bytes({0xff}), qlonglong(255)},
    {"IntegerNegative", ColumnType::Integer, bytes({0xfe, 0xff}), qlonglong(-2)},
    {"IntegerLargest", ColumnType::Integer, bytes({0xff, 0x7f}), qlonglong(32767)},
    {"LongSmallest", ColumnType::Long, bytes({0x00, 0x00, 0x00, 0x80}), qlonglong(-2147483648LL)},
    {"LongOrdinary", ColumnType::Long, bytes({0x39, 0x30, 0x00, 0x00}), qlonglong(12345)},
    // 19955000 ten-thousandths
    {"Currency", ColumnType::Currency, bytes({0x38, 0x7d, 0x30, 0x01, 0, 0, 0, 0}), 1995.5},
    {"CurrencyNegativeCent", ColumnType::Currency, bytes({0x9c, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}), -0.01},
    {"CurrencyTenthOfACent", ColumnType::Currency, bytes({0x03, 0, 0, 0, 0, 0, 0, 0}), 0.0003},
    // 1.1f: the single shows as the decimal a user typed
    {"Single", ColumnType::Single, bytes({0xcd, 0xcc, 0x8c, 0x3f}), 1.1},
    {"Double", ColumnType::Double, bytes({0x9a, 0x99, 0x99, 0x99, 0x99, 0x99, 0xf1, 0x3f}), 1.1},
    {"DateTime", ColumnType::DateTime, bytes({0, 0, 0, 0, 0x80, 0xbe, 0xe5, 0x40}), QStringLiteral("2021-12-02")},
    {"ReplicationId", ColumnType::ReplicationId,
     bytes({0x78, 0x56, 0x34, 0x12, 0xbc, 0x9a, 0xf0, 0xde, 1, 2, 3, 4, 5, 6, 7, 8}),
     QStringLiteral("{12345678-9ABC-DEF0-0102-030405060708}")},
    {"Binary", ColumnType::Binary, bytes({0, 0xff, 0x10}), bytes({0, 0xff, 0x10})},
};

class FixedValue : public ::testing::TestWithParam<FixedCase> {};

// The type is compared as well as the value: Byte through Long give qlonglong, Currency, Single
// and Double give double, DateTime and ReplicationId give text, and Binary gives the bytes
// themselves.
TEST_P(FixedValue, ReadsTheStoredBytes)
{
    const FixedCase& c = GetParam();
    QVariant value;
    QString why;
    ASSERT_TRUE(accessvalue::fixedValue(c.type, reinterpret_cast<const unsigned char*>(c.stored.constData()),
                                        int(c.stored.size()), value, why))
        << why.toStdString();
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(value.typeId(), c.expected.typeId());
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedValue, ::testing::ValuesIn(fixedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two bytes are too few for a Long, so it fails as damaged; a day count of 1e9 lies far beyond
// year 9999, so the reason names the allowed range.
TEST(FixedValueFailure, TooFewBytesOrAnImpossibleDateSayWhy)
{
    QVariant value;
    QString why;
    const unsigned char shortLong[] = {1, 2};
    EXPECT_FALSE(accessvalue::fixedValue(ColumnType::Long, shortLong, 2, value, why));
    EXPECT_TRUE(why.contains(QLatin1String("damaged")));
    const double farFuture = 1e9;
    EXPECT_FALSE(accessvalue::fixedValue(ColumnType::DateTime, reinterpret_cast<const unsigned char*>(&farFuture), 8,
                                         value, why));
    EXPECT_TRUE(why.contains(QLatin1String("100 to 9999")));
}

// The argument counts ten-thousandths, and trailing zeros are dropped: 2999000 gives 299.9 and -1
// gives -0.0001. The qint64 minimum must print exactly, although its negation does not fit in the
// type.
TEST(CurrencyText, IsExactToTheFourthDecimal)
{
    EXPECT_EQ(accessvalue::currencyText(0), QStringLiteral("0"));
    EXPECT_EQ(accessvalue::currencyText(-1), QStringLiteral("-0.0001"));
    EXPECT_EQ(accessvalue::currencyText(2999000), QStringLiteral("299.9"));
    EXPECT_EQ(accessvalue::currencyText(std::numeric_limits<qint64>::min()),
              QStringLiteral("-922337203685477.5808"));
}

} // namespace
