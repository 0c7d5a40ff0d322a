/*
 * Shared helpers for the engine's SQLite functions: they read arguments as text, numbers or
 * date-times and hand back results. Values go from sqlite3_value through convertedNumber or
 * dateTimeOf into a double, where a date-time is a day number with the time of day as its
 * fraction. Results go back through resultText, resultNumber or resultDate. roundedWhole builds on
 * convertedNumber and decimalRounded and names its failure with one of the header's messages,
 * which the caller passes to sqlite3_result_error.
 */
#include "JetValues.h"

#include "DataConvert.h"
#include "DateUtils.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace jetfn {

QString textArg(sqlite3_value* v)
{
    // The length comes from sqlite3_value_bytes, so the whole value is read rather than only up to
    // a first zero byte.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                             sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is freed when this returns.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

bool anyNull(int argc, sqlite3_value** argv)
{
    // Only the first argc arguments are checked; an argc of 0 gives false.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

// A number from a numeric value or a text that reads as one.
bool numberOf(sqlite3_value* v, double& number, bool* whole, sqlite3_int64* integer)
{
    // Numeric affinity is applied here, so a text such as "12" comes back as an integer.
    const int type = sqlite3_value_numeric_type(v);
    if (type == SQLITE_INTEGER) {
        if (whole)
            *whole = true;
        // The integer is set only for an integer value and is left untouched for a float.
        if (integer)
            *integer = sqlite3_value_int64(v);
        number = double(sqlite3_value_int64(v));
        return true;
    }
    if (type == SQLITE_FLOAT) {
        if (whole)
            *whole = false;
        number = sqlite3_value_double(v);
        return true;
    }
    return false;
}

// A date-time value from ISO-8601 text or a day number.
bool dateOf(sqlite3_value* v, double& dateTime)
{
    const int type = sqlite3_value_type(v);
    // Text must be ISO-8601, and numbers are taken as day numbers; null and blob give false.
    if (type == SQLITE_TEXT)
        return dataconvert::isoToDateTime(textArg(v), dateTime);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        dateTime = sqlite3_value_double(v);
        return true;
    }
    return false;
}

bool isText(sqlite3_value* v)
{
    const int type = sqlite3_value_type(v);
    return type == SQLITE_TEXT || type == SQLITE_BLOB;
}

// A date is stored as ISO-8601 text; a number of days is a number or a text that reads as one.
bool isDate(sqlite3_value* v, double& dateTime)
{
    return sqlite3_value_type(v) == SQLITE_TEXT && dataconvert::isoToDateTime(textArg(v), dateTime);
}

void resultDate(sqlite3_context* ctx, double dateTime)
{
    resultText(ctx, dataconvert::dateTimeToIso(dateTime));
}

bool convertedNumber(sqlite3_value* v, double& number)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        number = sqlite3_value_double(v);
        return true;
    }
    if (type != SQLITE_TEXT)
        return false;
    // The date is tried before the plain number, so a text such as "2020-01-31" gives its day
    // number.
    const QString text = textArg(v).trimmed();
    if (dataconvert::isoToDateTime(text, number))
        return true;
    bool ok = false;
    number = QLocale::c().toDouble(text, &ok);
    // Infinite and NaN results are refused.
    return ok && std::isfinite(number);
}

double decimalRounded(double number)
{
    if (!std::isfinite(number))
        return number;
    // A round trip through fifteen significant digits drops the binary noise: 0.1 * 3, which is
    // 0.30000000000000004, comes back as 0.3.
    return QString::number(number, 'g', 15).toDouble();
}

bool roundedWhole(sqlite3_value* v, double low, double high, sqlite3_int64& whole, const char*& error)
{
    double number = 0;
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        error = invalidNull;
        return false;
    }
    if (!convertedNumber(v, number)) {
        error = typeMismatch;
        return false;
    }
    // In the default rounding mode nearbyint sends halves to the even neighbour, so 2.5 gives 2
    // and 3.5 gives 4.
    const double rounded = std::nearbyint(decimalRounded(number));
    // Both bounds are inclusive.
    if (!(rounded >= low && rounded <= high)) {
        error = overflow;
        return false;
    }
    whole = sqlite3_int64(rounded);
    return true;
}

namespace {

bool timeFromText(const QString& text, double& time)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*([AaPp][Mm])?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    int hour = m.captured(1).toInt();
    const QString half = m.captured(4).toUpper();
    // With AM or PM the hour must lie from 1 to 12; 12 AM becomes 0, 12 PM stays 12, and 6 PM
    // becomes 18.
    if (!half.isEmpty() && (hour < 1 || hour > 12))
        return false;
    if (half == QLatin1String("PM") && hour < 12)
        hour += 12;
    if (half == QLatin1String("AM") && hour == 12)
        hour = 0;
    // A missing seconds group captures an empty text, which reads as 0.
    const int minute = m.captured(2).toInt(), second = m.captured(3).toInt();
    if (hour > 23 || minute > 59 || second > 59)
        return false;
    // The time is a fraction of a day: 18:30 gives 66600 / 86400, about 0.7708.
    time = (hour * 3600 + minute * 60 + second) / 86400.0;
    return true;
}

} // namespace

bool dateTimeFromText(const QString& raw, double& dateTime)
{
    // simplified collapses runs of blanks into single ones, so the search below splits only at
    // single blanks.
    const QString text = raw.simplified();
    if (text.isEmpty())
        return false;
    if (dataconvert::isoToDateTime(text, dateTime))
        return true;
    // A bare time leaves the date part at 0.
    if (timeFromText(text, dateTime))
        return true;
    // The date, then an optional time after the first blank that is followed by a time.
    for (qsizetype at = text.indexOf(u' '); at > 0; at = text.indexOf(u' ', at + 1)) {
        double date = 0, time = 0;
        // Each blank is tried in turn, so a date that contains blanks itself can still be split
        // from its time.
        if (timeFromText(text.mid(at + 1), time) && TryStrToDate(text.left(at), date)) {
            dateTime = date + time;
            return true;
        }
    }
    return TryStrToDate(text, dateTime);
}

bool dateTimeOf(sqlite3_value* v, double& dateTime)
{
    if (sqlite3_value_type(v) == SQLITE_TEXT)
        return dateTimeFromText(textArg(v), dateTime);
    return dateOf(v, dateTime);
}

bool inDateRange(double dateTime)
{
    // The upper bound is exclusive, so every time of day on the last day stays in range.
    return dateTime >= -657434.0 && dateTime < 2958466.0;
}

void resultNumber(sqlite3_context* ctx, double number)
{
    // Below 9e15 the double is an exact whole number that fits an int64: 3.0 gives the integer 3,
    // while 2.5 and 1e16 stay doubles.
    if (number == std::trunc(number) && std::fabs(number) < 9.0e15)
        return sqlite3_result_int64(ctx, sqlite3_int64(number));
    sqlite3_result_double(ctx, number);
}

} // namespace jetfn
