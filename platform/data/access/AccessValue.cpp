/*
 * Decodes the stored little-endian bytes of fixed-size Access values into the forms the data layer
 * keeps, and turns date and currency numbers into text. fixedValue first checks the byte count
 * against storedSize, then reads the bytes through littleEndian. From there it sends currency
 * through currencyText, single floats through singleToDouble and date-times through dateTimeToIso.
 * The functions keep no state beyond the epoch date.
 */
#include "AccessValue.h"

#include <QByteArray>
#include <QDate>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace accessvalue {

namespace {

// Day zero of stored date-times: 1.5 is 1899-12-31 at 12:00.
const QDate epoch(1899, 12, 30);
constexpr qint64 secondsPerDay = 86400;

// Bytes are read from the highest address down, so data[0] ends up lowest: 34 12 gives 0x1234. Up
// to 8 bytes fit.
quint64 littleEndian(const unsigned char* data, int bytes)
{
    quint64 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | data[i];
    return value;
}

// The fewest bytes each type needs; types with no fixed size return 0, so any size passes the
// check.
int storedSize(ColumnType type)
{
    switch (type) {
    case ColumnType::Byte: return 1;
    case ColumnType::Integer: return 2;
    case ColumnType::Long:
    case ColumnType::Complex:
    case ColumnType::Single: return 4;
    case ColumnType::Currency:
    case ColumnType::Double:
    case ColumnType::DateTime: return 8;
    case ColumnType::ReplicationId: return 16;
    default: return 0;
    }
}

} // namespace

bool dateTimeToIso(double days, QString& iso)
{
    // 100-01-01 and 9999-12-31 lie at -657434 and 2958465 days.
    if (!std::isfinite(days) || days <= -657435.0 || days >= 2958466.0)
        return false;
    // The whole part is cut toward zero and the fraction taken as positive, so -1.25 gives
    // 1899-12-29 06:00:00.
    const double whole = std::trunc(days);
    qint64 seconds = std::llround(std::fabs(days - whole) * secondsPerDay);
    QDate date = epoch.addDays(qint64(whole));
    if (seconds >= secondsPerDay) {   // 23:59:59.6 rounds to the next midnight
        if (date.year() == 9999 && date.month() == 12 && date.day() == 31) {
            seconds = secondsPerDay - 1;   // ...except on the last day there is
        } else {
            seconds -= secondsPerDay;
            date = date.addDays(1);
        }
    }
    if (date.year() < 100 || date.year() > 9999)
        return false;
    iso = QStringLiteral("%1-%2-%3")
              .arg(date.year(), 4, 10, QLatin1Char('0'))
              .arg(date.month(), 2, 10, QLatin1Char('0'))
              .arg(date.day(), 2, 10, QLatin1Char('0'));
    // A midnight value gives the date alone: 2.0 gives 1900-01-01.
    if (seconds != 0)
        iso += QStringLiteral(" %1:%2:%3")
                   .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                   .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                   .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return true;
}

QString currencyText(qint64 tenThousandths)
{
    const bool negative = tenThousandths < 0;
    // The magnitude as unsigned, so that the most negative value does not overflow.
    const quint64 magnitude = negative ? 0 - quint64(tenThousandths) : quint64(tenThousandths);
    // Whole units and four fraction digits with trailing zeros dropped: 12345 gives 1.2345, 15000
    // gives 1.5 and -50000 gives -5.
    QString text = QString::number(magnitude / 10000);
    QString fraction = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    return negative ? u'-' + text : text;
}

double singleToDouble(float value)
{
    if (!std::isfinite(value))
        return double(value);
    char buffer[64];
    // to_chars without a precision writes the shortest text that reads back as the same float;
    // strtod then reads that text as a double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

bool fixedValue(ColumnType type, const unsigned char* data, int size, QVariant& value, QString& why)
{
    // A size above the minimum is accepted, and the leading bytes are used.
    if (size < storedSize(type)) {
        why = QStringLiteral("a value is shorter than its type; the file is damaged");
        return false;
    }
    switch (type) {
    case ColumnType::Byte:
        value = qlonglong(data[0]);
        return true;
    case ColumnType::Integer:
        // Casting to qint16 sign-extends, so the bytes FF FF give -1; a byte value stays unsigned,
        // from 0 to 255.
        value = qlonglong(qint16(littleEndian(data, 2)));
        return true;
    case ColumnType::Long:
    case ColumnType::Complex:
        value = qlonglong(qint32(littleEndian(data, 4)));
        return true;
    case ColumnType::Currency:
        // Currency goes through its exact decimal text, so the double is the one nearest that
        // text.
        value = currencyText(qint64(littleEndian(data, 8))).toDouble();
        return true;
    case ColumnType::Single: {
        const quint32 bits = quint32(littleEndian(data, 4));
        float single;
        memcpy(&single, &bits, sizeof single);
        value = singleToDouble(single);
        return true;
    }
    case ColumnType::Double:
    case ColumnType::DateTime: {
        const quint64 bits = littleEndian(data, 8);
        double number;
        memcpy(&number, &bits, sizeof number);
        if (type == ColumnType::Double) {
            value = number;
            return true;
        }
        QString iso;
        if (!dateTimeToIso(number, iso)) {
            why = QStringLiteral("a date lies outside the years 100 to 9999");
            return false;
        }
        value = iso;
        return true;
    }
    case ColumnType::ReplicationId: {
        // The first three groups are stored little-endian, the last two byte by byte.
        auto hex = [&](quint64 number, int digits) {
            return QStringLiteral("%1").arg(number, digits, 16, QLatin1Char('0')).toUpper();
        };
        QString tail;
        for (int i = 10; i < 16; ++i)
            tail += hex(data[i], 2);
        value = QStringLiteral("{%1-%2-%3-%4-%5}")
                    .arg(hex(littleEndian(data, 4), 8), hex(littleEndian(data + 4, 2), 4),
                         hex(littleEndian(data + 6, 2), 4), hex(quint64(data[8]) << 8 | data[9], 4), tail);
        return true;
    }
    default:
        // Binary and other variable types come out as their bytes, size bytes long.
        value = QByteArray(reinterpret_cast<const char*>(data), size);
        return true;
    }
}

} // namespace accessvalue
