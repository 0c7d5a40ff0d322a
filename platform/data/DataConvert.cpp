/*
 * Converts between stored date-time text, double date-time values and display text. isoToDateTime
 * reads a date written with '-' or '/' at fixed positions, optionally followed by a time down to
 * milliseconds, and dateTimeToIso writes the reverse form. formatFloat renders a number from a
 * "#,##0.00"-style pattern with the separators of formatSettings(), and formatCurrency builds its
 * pattern and adds the currency string on top of formatFloat.
 */
#include "DataConvert.h"

#include "DateUtils.h"
#include "Format.h"
#include "FormatSettings.h"

#include <QDate>
#include <QTime>

#include <cmath>

namespace dataconvert {

namespace {

// Reads `count` digits at `pos`; false when one is missing.
bool digits(const QString& text, int pos, int count, int& value)
{
    // The length check comes before any indexing, so a short text fails here instead of being read
    // past its end.
    if (pos + count > text.size())
        return false;
    value = 0;
    for (int i = pos; i < pos + count; ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    return true;
}

} // namespace

bool isoToDateTime(const QString& text, double& dateTime)
{
    int year, month, day;
    // The year, month and day are read at fixed positions 0, 5 and 8, and succeed only when the
    // text has at least ten characters, so the reads of text[4] and text[7] below stay in range.
    if (!digits(text, 0, 4, year) || !digits(text, 5, 2, month) || !digits(text, 8, 2, day))
        return false;
    const QChar sep = text.size() > 4 ? text[4] : QChar();
    if ((sep != u'-' && sep != u'/') || text[7] != sep)
        return false;
    // QDate rejects impossible dates such as month 13, or day 31 in a 30-day month.
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    int hour = 0, minute = 0, second = 0, ms = 0;
    // The time part needs a space or 'T' at position 10, the hour at 11, ':' at 13 and the minute
    // at 14. The size check of 16 comes before text[13] is read.
    if (text.size() > 10) {
        if ((text[10] != u' ' && text[10] != u'T') || !digits(text, 11, 2, hour)
            || text.size() < 16 || text[13] != u':' || !digits(text, 14, 2, minute))
            return false;
        int pos = 16;
        if (text.size() > pos) {
            if (text[pos] != u':' || !digits(text, pos + 1, 2, second))
                return false;
            pos += 3;
            if (text.size() > pos) {
                if (text[pos] != u'.')
                    return false;
                int fraction = 0, count = 0;
                // At most three fraction digits are read, and any digits beyond them are skipped.
                // For example ".5" gives 5, padded to 500 ms, and ".123456" gives 123 ms.
                for (++pos; pos < text.size() && count < 3; ++pos, ++count) {
                    if (!text[pos].isDigit())
                        return false;
                    fraction = fraction * 10 + text[pos].digitValue();
                }
                while (count++ < 3)
                    fraction *= 10;
                ms = fraction;
            }
        }
    }
    // QTime rejects out-of-range parts such as hour 24 or minute 60.
    const QTime time(hour, minute, second, ms);
    if (!time.isValid())
        return false;
    // The stored text is a time on no clock: read as it is, never through the local time
    // zone, which would move a time that a change to summer time skips, and looks the zone
    // up again for every value.
    dateTime = fromQDateTime(QDateTime(date, time, Qt::UTC));
    return true;
}

QString dateTimeToIso(double dateTime)
{
    int hour = 0, minute = 0, second = 0, ms = 0;
    DecodeTime(dateTime, hour, minute, second, ms);
    const QDate date = toQDate(dateTime);
    const QTime time(hour, minute, second, ms);
    // A value at exact midnight is written as the date alone. Any other value gets a time to whole
    // seconds, so its milliseconds are dropped.
    if (time.msecsSinceStartOfDay() == 0)
        return date.toString(Qt::ISODate);
    return date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + time.toString(QStringLiteral("HH:mm:ss"));
}

QString formatFloat(const QString& pattern, double value)
{
    // Digits before and after the point: "0" always written, "#" only when not zero.
    const int point = pattern.indexOf(u'.');
    const QString whole = point < 0 ? pattern : pattern.left(point);
    const QString fraction = point < 0 ? QString() : pattern.mid(point + 1);
    const int minDecimals = int(fraction.count(u'0'));
    const int maxDecimals = minDecimals + int(fraction.count(u'#'));
    const int minWhole = int(whole.count(u'0'));
    const bool thousands = whole.contains(u',');

    const FormatSettings& fs = formatSettings();
    // If formatFixed gives "1234.50" for the pattern "#,##0.0#", the steps below chop one trailing
    // zero to "5", keep "1234", insert a separator to get "1,234", and return "1,234.5".
    QString text = formatFixed(std::fabs(value), maxDecimals);
    QString intPart = text, decPart;
    if (const int sep = text.indexOf(fs.decimalSeparator); sep >= 0) {
        intPart = text.left(sep);
        decPart = text.mid(sep + 1);
    }
    while (decPart.size() > minDecimals && decPart.endsWith(u'0'))
        decPart.chop(1);
    while (intPart.size() > minWhole && intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    while (intPart.size() < minWhole)
        intPart.prepend(u'0');
    if (thousands)
        for (int i = int(intPart.size()) - 3; i > 0; i -= 3)
            intPart.insert(i, fs.thousandSeparator);
    QString result = intPart;
    if (!decPart.isEmpty())
        result += fs.decimalSeparator + decPart;
    // A negative value that rounds to all zeros, such as -0.001 with "0.00", gets no minus sign.
    const bool zero = !std::any_of(result.cbegin(), result.cend(),
                                   [](QChar c) { return c.isDigit() && c != u'0'; });
    if (value < 0 && !zero)
        result.prepend(u'-');
    return result;
}

QString formatCurrency(double value)
{
    const FormatSettings& fs = formatSettings();
    QString pattern = QStringLiteral("#,##0");
    if (fs.currencyDecimals > 0)
        pattern += u'.' + QString(fs.currencyDecimals, u'0');
    QString number = formatFloat(pattern, value);
    // The minus sign is moved in front of the currency string, giving "-" + symbol + digits.
    const bool negative = number.startsWith(u'-');
    if (negative)
        number.remove(0, 1);
    return (negative ? QStringLiteral("-") : QString()) + fs.currencyString + number;
}

QString formatDateTime(double dateTime)
{
    return DateTimeToStr(dateTime);
}

} // namespace dataconvert
