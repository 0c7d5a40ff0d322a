/*
 * Converts between TDateTime, a count of days from 30 December 1899 whose fraction is the time of
 * day, and Qt's date and time types, and builds formatting and parsing on those conversions. Every
 * conversion to Qt goes through split, which checks the range and separates the day from the
 * milliseconds, so each of these functions can raise EConvertError. Parsing reads the numbers in
 * the order given by the short date format of formatSettings().
 */
#include "DateUtils.h"

#include "Exceptions.h"
#include "FormatSettings.h"

#include <cmath>

namespace {

const QDate epoch(1899, 12, 30);
constexpr double msPerDay = 86400000.0;

// The day and the time of day in milliseconds, rounded to the millisecond.
struct Split {
    qint64 day;
    qint64 ms;
};

// NaN fails both comparisons and is refused as well. The fraction's size, rounded to the
// millisecond, is the time; rounding up to a whole day moves one day away from zero, so
// 1.9999999999 gives day 2 at 00:00, while -1.25 gives day -1 at 06:00.
Split split(TDateTime value)
{
    // From 1 January 0001 to the end of 31 December 9999.
    if (!(value > -693594.0 && value < 2958466.0))
        throw EConvertError(QStringLiteral("Invalid date-time value %1").arg(value));
    double whole = std::trunc(value);
    qint64 ms = qint64(std::llround(std::fabs(value - whole) * msPerDay));
    if (ms >= qint64(msPerDay)) {
        ms -= qint64(msPerDay);
        whole += value < 0 ? -1 : 1;
    }
    return {qint64(whole), ms};
}

[[noreturn]] void invalidDate(const QString& text)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(quotedValue(text)));
}

// The order of year, month and day in the short date format: 'y', 'M', 'd'.
QString elementOrder(const QString& format)
{
    // Only the first y, M and d count, with case mattering: "dd/MM/yyyy" gives "dMy", and a format
    // that lacks any of the three falls back to "yMd".
    QString order;
    for (QChar c : format) {
        if ((c == u'y' || c == u'M' || c == u'd') && !order.contains(c))
            order += c;
    }
    return order.size() == 3 ? order : QStringLiteral("yMd");
}

int expandYear(int year, int digits)
{
    if (digits > 2)
        return year;
    // A short year falls in the hundred years around this one.
    const int current = QDate::currentDate().year();
    // With a current year of 2030, 85 gives 2085, which is past 2079 and so becomes 1985, while 30
    // stays 2030.
    int full = current / 100 * 100 + year;
    if (full > current + 49)
        full -= 100;
    else if (full <= current - 50)
        full += 100;
    return full;
}

} // namespace

TDateTime EncodeDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    // QDate accepts years outside 1 to 9999, so the range is checked on its own.
    if (!date.isValid() || year < 1 || year > 9999)
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return fromQDate(date);
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59
        || millisecond < 0 || millisecond > 999)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    // A fraction of a day: 12:00:00.000 gives 0.5.
    return ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 / msPerDay + millisecond / msPerDay;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    toQDate(value).getDate(&year, &month, &day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond)
{
    const QTime t = toQTime(value);
    hour = t.hour();
    minute = t.minute();
    second = t.second();
    millisecond = t.msec();
}

int YearOf(TDateTime value) { return toQDate(value).year(); }
int MonthOf(TDateTime value) { return toQDate(value).month(); }
int DayOf(TDateTime value) { return toQDate(value).day(); }

TDateTime Now() { return fromQDateTime(QDateTime::currentDateTime()); }
TDateTime Date() { return fromQDate(QDate::currentDate()); }
TDateTime Time() { return Now() - Date(); }

QDate toQDate(TDateTime value)
{
    return epoch.addDays(split(value).day);
}

QTime toQTime(TDateTime value)
{
    return QTime::fromMSecsSinceStartOfDay(int(split(value).ms));
}

QDateTime toQDateTime(TDateTime value)
{
    return QDateTime(toQDate(value), toQTime(value));
}

TDateTime fromQDate(const QDate& date)
{
    return double(epoch.daysTo(date));
}

TDateTime fromQDateTime(const QDateTime& dateTime)
{
    const double day = fromQDate(dateTime.date());
    const double time = dateTime.time().msecsSinceStartOfDay() / msPerDay;
    // A day before the epoch takes away its time, the reverse of split: day -1 at 06:00 gives
    // -1.25.
    return day < 0 ? day - time : day + time;
}

QString DateToStr(TDateTime value)
{
    const FormatSettings& s = formatSettings();
    return s.timeLocale.toString(toQDate(value), s.shortDateFormat);
}

QString TimeToStr(TDateTime value)
{
    const FormatSettings& s = formatSettings();
    return s.timeLocale.toString(toQTime(value), s.longTimeFormat);
}

QString DateTimeToStr(TDateTime value)
{
    // A time that rounds to exactly midnight shows the date alone.
    if (split(value).ms == 0)
        return DateToStr(value);
    return DateToStr(value) + u' ' + TimeToStr(value);
}

bool TryStrToDate(const QString& text, TDateTime& value)
{
    const FormatSettings& s = formatSettings();
    QList<int> numbers;
    QList<int> digitCounts;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text[i] == u' ')
            ++i;
    };
    // Reads at most three numbers of up to five digits each, split by the date separator, with
    // blanks allowed around them; a sixth digit, a fourth number, a separator at the end or any
    // other character makes the text invalid.
    while (true) {
        skipBlanks();
        int number = 0;
        int digits = 0;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9' && digits < 5; ++i, ++digits)
            number = number * 10 + (text[i].unicode() - '0');
        if (digits == 0 || (i < n && text[i] >= u'0' && text[i] <= u'9'))
            return false;
        numbers << number;
        digitCounts << digits;
        skipBlanks();
        if (i == n)
            break;
        if (text[i] != s.dateSeparator || numbers.size() == 3)
            return false;
        ++i;
    }
    if (numbers.size() < 2)
        return false;

    const QString order = elementOrder(s.shortDateFormat);
    int year = QDate::currentDate().year();
    int month = 0;
    int day = 0;
    int k = 0;
    for (QChar element : order) {
        // With only two numbers the year is passed over, so day and month take them in format
        // order: "23/3" under "dd/MM/yyyy" is 23 March of the current year.
        if (element == u'y' && numbers.size() == 2)
            continue;
        if (element == u'y')
            year = expandYear(numbers[k], digitCounts[k]);
        else if (element == u'M')
            month = numbers[k];
        else
            day = numbers[k];
        ++k;
    }
    // QDate refuses a month or day out of range, such as month 13 or 30 February.
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1 || year > 9999)
        return false;
    value = fromQDate(date);
    return true;
}

TDateTime StrToDate(const QString& text)
{
    TDateTime value = 0;
    if (!TryStrToDate(text, value))
        invalidDate(text);
    return value;
}
