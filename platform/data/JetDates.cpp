#include "JetValues.h"

#include "DateUtils.h"
#include "FormatSettings.h"

#include <QDate>

#include <cmath>

using namespace jetfn;

// The engine's date functions. A date is a day number with the time as its fraction; the
// intervals are yyyy (years), q (quarters), m (months), y (days of the year), d (days),
// w (weekdays), ww (weeks), h (hours), n (minutes) and s (seconds). A result past the
// engine's dates (1 January 100 to 31 December 9999) fails, never wraps.
namespace {

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

bool intervalOf(sqlite3_value* v, Interval& interval)
{
    const QString name = textArg(v).trimmed().toLower();
    static const struct {
        const char* name;
        Interval interval;
    } names[] = {{"yyyy", Interval::Year}, {"q", Interval::Quarter}, {"m", Interval::Month},
                 {"y", Interval::DayOfYear}, {"d", Interval::Day}, {"w", Interval::Weekday},
                 {"ww", Interval::Week}, {"h", Interval::Hour}, {"n", Interval::Minute},
                 {"s", Interval::Second}};
    for (const auto& n : names)
        if (name == QLatin1String(n.name)) {
            interval = n.interval;
            return true;
        }
    return false;
}

// A date-time split into its day and its second of the day.
struct Moment {
    QDate date;
    int second;
};

Moment momentOf(double dateTime)
{
    const QDateTime value = toQDateTime(dateTime);
    return {value.date(), value.time().msecsSinceStartOfDay() / 1000};
}

double serialOf(const QDate& date, qint64 seconds)
{
    return fromQDate(date) + (fromQDate(date) < 0 ? -1.0 : 1.0) * double(seconds) / 86400.0;
}

// The first day of the week as the engine numbers it: 1 Sunday to 7 Saturday; 0 is Sunday.
bool firstDayOf(int argc, sqlite3_value** argv, int at, int& first)
{
    first = 1;
    if (argc <= at || sqlite3_value_type(argv[at]) == SQLITE_NULL)
        return true;
    sqlite3_int64 day = 0;
    const char* error = nullptr;
    if (!roundedWhole(argv[at], 0, 7, day, error))
        return false;
    first = day == 0 ? 1 : int(day);
    return true;
}

// The weekday, 1 for the first day of the week.
int weekdayOf(const QDate& date, int first)
{
    const int sundayBased = date.dayOfWeek() % 7;   // Sunday 0
    return (sundayBased - (first - 1) + 7) % 7 + 1;
}

bool readDate(sqlite3_context* ctx, sqlite3_value* v, double& dateTime)
{
    if (!dateTimeOf(v, dateTime)) {
        sqlite3_result_error(ctx, typeMismatch, -1);
        return false;
    }
    return true;
}

void resultInRange(sqlite3_context* ctx, double dateTime)
{
    if (!inDateRange(dateTime))
        return sqlite3_result_error(ctx, badArgument, -1);
    resultDate(ctx, dateTime);
}

// DateAdd(interval, number, date): months keep the day where the month has it, else take
// the month's last day (2020/01/31 plus a month is 2020/02/29).
void jetDateAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    Interval interval;
    if (!intervalOf(argv[0], interval))
        return sqlite3_result_error(ctx, badArgument, -1);
    sqlite3_int64 number = 0;
    const char* error = nullptr;
    if (!roundedWhole(argv[1], -1e7, 1e7, number, error))
        return sqlite3_result_error(ctx, error == overflow ? badArgument : error, -1);
    double dateTime = 0;
    if (!readDate(ctx, argv[2], dateTime))
        return;
    const Moment m = momentOf(dateTime);
    qint64 months = 0, days = 0, seconds = 0;
    switch (interval) {
    case Interval::Year: months = number * 12; break;
    case Interval::Quarter: months = number * 3; break;
    case Interval::Month: months = number; break;
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday: days = number; break;
    case Interval::Week: days = number * 7; break;
    case Interval::Hour: seconds = number * 3600; break;
    case Interval::Minute: seconds = number * 60; break;
    case Interval::Second: seconds = number; break;
    }
    QDate date = m.date.addMonths(int(months)).addDays(days);
    qint64 second = m.second + seconds;
    date = date.addDays(second >= 0 ? second / 86400 : -((-second + 86399) / 86400));
    second = ((second % 86400) + 86400) % 86400;
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        return sqlite3_result_error(ctx, badArgument, -1);
    resultInRange(ctx, serialOf(date, second));
}

// The place of a moment on the count of an interval; DateDiff is the difference of two places,
// so it counts the boundaries crossed between them.
qint64 placeOf(const Moment& m, Interval interval, int first)
{
    const qint64 day = m.date.toJulianDay();
    switch (interval) {
    case Interval::Year: return m.date.year();
    case Interval::Quarter: return m.date.year() * 4LL + (m.date.month() - 1) / 3;
    case Interval::Month: return m.date.year() * 12LL + m.date.month() - 1;
    case Interval::DayOfYear:
    case Interval::Day: return day;
    case Interval::Week: return (day - (weekdayOf(m.date, first) - 1)) / 7;   // the weeks' first days
    case Interval::Hour: return day * 24 + m.second / 3600;
    case Interval::Minute: return day * 1440 + m.second / 60;
    case Interval::Second: return day * 86400 + m.second;
    case Interval::Weekday: return day;
    }
    return 0;
}

// DateDiff(interval, date1, date2 [, firstdayofweek]): the boundaries crossed from date1 to
// date2; "w" the whole weeks between them, "ww" the first days of weeks (Sundays) crossed.
void jetDateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(std::min(argc, 3), argv))
        return sqlite3_result_null(ctx);
    Interval interval;
    int first = 1;
    if (!intervalOf(argv[0], interval) || !firstDayOf(argc, argv, 3, first))
        return sqlite3_result_error(ctx, badArgument, -1);
    double a = 0, b = 0;
    if (!readDate(ctx, argv[1], a) || !readDate(ctx, argv[2], b))
        return;
    const Moment ma = momentOf(a), mb = momentOf(b);
    if (interval == Interval::Weekday) {
        const qint64 days = ma.date.daysTo(mb.date);
        return sqlite3_result_int64(ctx, days / 7);
    }
    sqlite3_result_int64(ctx, placeOf(mb, interval, first) - placeOf(ma, interval, first));
}

// DatePart(interval, date [, firstdayofweek]): "w" the weekday (Sunday 1), "ww" the week of
// the year, the week of 1 January being the first.
void jetDatePart(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(std::min(argc, 2), argv))
        return sqlite3_result_null(ctx);
    Interval interval;
    int first = 1;
    if (!intervalOf(argv[0], interval) || !firstDayOf(argc, argv, 2, first))
        return sqlite3_result_error(ctx, badArgument, -1);
    double dateTime = 0;
    if (!readDate(ctx, argv[1], dateTime))
        return;
    const Moment m = momentOf(dateTime);
    int part = 0;
    switch (interval) {
    case Interval::Year: part = m.date.year(); break;
    case Interval::Quarter: part = (m.date.month() - 1) / 3 + 1; break;
    case Interval::Month: part = m.date.month(); break;
    case Interval::DayOfYear: part = m.date.dayOfYear(); break;
    case Interval::Day: part = m.date.day(); break;
    case Interval::Weekday: part = weekdayOf(m.date, first); break;
    case Interval::Week: {
        const int offset = weekdayOf(QDate(m.date.year(), 1, 1), first) - 1;
        part = (m.date.dayOfYear() - 1 + offset) / 7 + 1;
        break;
    }
    case Interval::Hour: part = m.second / 3600; break;
    case Interval::Minute: part = m.second / 60 % 60; break;
    case Interval::Second: part = m.second % 60; break;
    }
    sqlite3_result_int(ctx, part);
}

// The three parts of DateSerial or TimeSerial as whole numbers, rounded as the engine rounds
// them; false, with the statement failed, for a part that is no number or out of range.
bool threeParts(sqlite3_context* ctx, sqlite3_value** argv, sqlite3_int64 (&parts)[3])
{
    const char* error = nullptr;
    for (int i = 0; i < 3; ++i) {
        if (!roundedWhole(argv[i], -32768, 32767, parts[i], error)) {
            sqlite3_result_error(ctx, error, -1);
            return false;
        }
    }
    return true;
}

// DateSerial(year, month, day): parts out of range roll over into the next or the previous
// month or year (month 14 is February of the next year, day 0 the last of the month before).
// A year from 0 to 29 is 2000 to 2029, from 30 to 99 1930 to 1999.
void jetDateSerial(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    sqlite3_int64 parts[3];
    if (!threeParts(ctx, argv, parts))
        return;
    qint64 year = parts[0];
    if (year >= 0 && year <= 29)
        year += 2000;
    else if (year >= 30 && year <= 99)
        year += 1900;
    const qint64 months = year * 12 + parts[1] - 1;
    const qint64 monthYear = months >= 0 ? months / 12 : -((-months + 11) / 12);
    if (monthYear < 99 || monthYear > 10000)
        return sqlite3_result_error(ctx, badArgument, -1);
    const QDate date = QDate(int(monthYear), int(months - monthYear * 12) + 1, 1).addDays(parts[2] - 1);
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        return sqlite3_result_error(ctx, badArgument, -1);
    resultDate(ctx, fromQDate(date));
}

// TimeSerial(hour, minute, second): the time of day 0 (30 December 1899); parts roll over.
void jetTimeSerial(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    sqlite3_int64 parts[3];
    if (!threeParts(ctx, argv, parts))
        return;
    const qint64 seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
    resultInRange(ctx, double(seconds) / 86400.0);
}

// DateValue keeps the date of a date or a text, TimeValue its time of day.
template <bool Date>
void jetDateOrTimeValue(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    double dateTime = 0;
    if (!readDate(ctx, argv[0], dateTime))
        return;
    const Moment m = momentOf(dateTime);
    resultDate(ctx, Date ? fromQDate(m.date) : m.second / 86400.0);
}

// Hour, Minute, Second and Weekday (Sunday 1) of a date or a text.
template <int Which>
void jetTimePart(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    double dateTime = 0;
    if (!readDate(ctx, argv[0], dateTime))
        return;
    const Moment m = momentOf(dateTime);
    int first = 1;
    if (Which == 3 && !firstDayOf(argc, argv, 1, first))
        return sqlite3_result_error(ctx, badArgument, -1);
    const int part = Which == 0 ? m.second / 3600 : Which == 1 ? m.second / 60 % 60
                   : Which == 2 ? m.second % 60 : weekdayOf(m.date, first);
    sqlite3_result_int(ctx, part);
}

// WeekdayName(day [, abbreviate [, firstdayofweek]]) and MonthName(month [, abbreviate]),
// in the language of the regional settings.
void jetWeekdayName(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    sqlite3_int64 day = 0;
    const char* error = nullptr;
    int first = 1;
    if (!roundedWhole(argv[0], 1, 7, day, error) || !firstDayOf(argc, argv, 2, first))
        return sqlite3_result_error(ctx, badArgument, -1);
    const bool shortName = argc > 1 && sqlite3_value_double(argv[1]) != 0;
    const int qtDay = (int(day) - 1 + first - 1 + 6) % 7 + 1;   // Qt: Monday 1 ... Sunday 7
    resultText(ctx, formatSettings().timeLocale.dayName(qtDay, shortName ? QLocale::ShortFormat : QLocale::LongFormat));
}

void jetMonthName(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    sqlite3_int64 month = 0;
    const char* error = nullptr;
    if (!roundedWhole(argv[0], 1, 12, month, error))
        return sqlite3_result_error(ctx, badArgument, -1);
    const bool shortName = argc > 1 && sqlite3_value_double(argv[1]) != 0;
    resultText(ctx, formatSettings().timeLocale.monthName(int(month), shortName ? QLocale::ShortFormat : QLocale::LongFormat));
}

} // namespace

void jetfn::registerDateFunctions(sqlite3* db)
{
    static const Function functions[] = {
        {"jet_dateadd", 3, guarded<jetDateAdd>, true},
        {"jet_datediff", 3, guarded<jetDateDiff>, true},
        {"jet_datediff", 4, guarded<jetDateDiff>, true},
        {"jet_datepart", 2, guarded<jetDatePart>, true},
        {"jet_datepart", 3, guarded<jetDatePart>, true},
        {"jet_dateserial", 3, guarded<jetDateSerial>, true},
        {"jet_timeserial", 3, guarded<jetTimeSerial>, true},
        {"jet_datevalue", 1, guarded<jetDateOrTimeValue<true>>, true},
        {"jet_timevalue", 1, guarded<jetDateOrTimeValue<false>>, true},
        {"jet_hour", 1, guarded<jetTimePart<0>>, true},
        {"jet_minute", 1, guarded<jetTimePart<1>>, true},
        {"jet_second", 1, guarded<jetTimePart<2>>, true},
        {"jet_weekday", 1, guarded<jetTimePart<3>>, true},
        {"jet_weekday", 2, guarded<jetTimePart<3>>, true},
        {"jet_weekdayname", 1, guarded<jetWeekdayName>, true},
        {"jet_weekdayname", 2, guarded<jetWeekdayName>, true},
        {"jet_weekdayname", 3, guarded<jetWeekdayName>, true},
        {"jet_monthname", 1, guarded<jetMonthName>, true},
        {"jet_monthname", 2, guarded<jetMonthName>, true},
    };
    registerFunctions(db, functions);
}
