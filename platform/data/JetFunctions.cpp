/*
 * Implements SQLite scalar functions that follow the engine's rules for +, -, &, the text
 * functions, Year/Month/Day, Round, Format, Now and Date. Each function takes the SQLite context
 * and argument values. Most return null when any argument is null. Failures go out through
 * sqlite3_result_error with the shared messages typeMismatch and badArgument.
 * registerBasicFunctions lists each function under a jet_ name with its argument count, wraps it
 * in guarded and hands the table to registerFunctions.
 */
#include "JetValues.h"

#include "DataConvert.h"
#include "DateUtils.h"
#include "Format.h"
#include "FormatSettings.h"

#include <cmath>
#include <limits>

using namespace jetfn;

// The engine's first functions: arithmetic and joining, text, the parts of a date, rounding,
// Format, Now and Date.
namespace {

// Adds or subtracts two numbers; whole numbers stay whole unless the result overflows.
void resultArithmetic(sqlite3_context* ctx, sqlite3_value* left, sqlite3_value* right, bool add)
{
    // numberOf fills the double in every case, and through the pointers it also reports whether
    // the value is whole and what its integer is; the double sum is the fallback.
    double a = 0, b = 0;
    bool wholeA = false, wholeB = false;
    sqlite3_int64 ia = 0, ib = 0;
    if (!numberOf(left, a, &wholeA, &ia) || !numberOf(right, b, &wholeB, &ib))
        return sqlite3_result_error(ctx, typeMismatch, -1);
    sqlite3_int64 whole = 0;
    // The overflow test runs even when an operand is not whole, but its result is used only when
    // both are whole: 9223372036854775807 + 1 overflows, so the result goes out as the double sum
    // instead.
    const bool overflow = add ? __builtin_add_overflow(ia, ib, &whole) : __builtin_sub_overflow(ia, ib, &whole);
    if (wholeA && wholeB && !overflow)
        return sqlite3_result_int64(ctx, whole);
    sqlite3_result_double(ctx, add ? a + b : a - b);
}

// a + b: texts are joined, numbers added; a text that reads as a number is added. A date plus
// a number of days is a date.
void jetPlus(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    double date = 0, days = 0;
    // The date cases are tried before the text join, so a date paired with anything numberOf
    // accepts is shifted by that many days rather than joined.
    if (isDate(argv[0], date) && numberOf(argv[1], days))
        return resultDate(ctx, date + days);
    // The mirrored test lets number + date give a date too.
    if (isDate(argv[1], date) && numberOf(argv[0], days))
        return resultDate(ctx, days + date);
    if (isText(argv[0]) && isText(argv[1])) {
        // Joins the raw UTF-8 bytes of both texts; SQLITE_TRANSIENT makes SQLite copy the buffer,
        // which is needed because joined is freed when the function returns.
        QByteArray joined(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
        joined.append(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])), sqlite3_value_bytes(argv[1]));
        return sqlite3_result_text(ctx, joined.constData(), int(joined.size()), SQLITE_TRANSIENT);
    }
    // Everything else, including a number held as text, goes to arithmetic, which fails with a
    // type mismatch when either side is no number.
    resultArithmetic(ctx, argv[0], argv[1], true);
}

// a - b: a date minus a date is the number of days between them; a date minus a number of
// days, or a number minus a date, is a date.
void jetMinus(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    double dateA = 0, dateB = 0, days = 0;
    const bool isDateA = isDate(argv[0], dateA), isDateB = isDate(argv[1], dateB);
    // Two dates give a plain double count of days, not a date, so this case must come before the
    // date-minus-number case.
    if (isDateA && isDateB)
        return sqlite3_result_double(ctx, dateA - dateB);
    if (isDateA && numberOf(argv[1], days))
        return resultDate(ctx, dateA - days);
    // A number minus a date also gives a date.
    if (isDateB && numberOf(argv[0], days))
        return resultDate(ctx, days - dateB);
    resultArithmetic(ctx, argv[0], argv[1], false);
}

// The text a value joins as: a number in the regional format, null as nothing.
QString joinedText(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        // Null joins as empty text, so & passes over a single null.
        return {};
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return FloatToStr(sqlite3_value_double(v));
    default:
        return textArg(v);
    }
}

// a & b joins the texts of its operands; only two nulls give null.
void jetConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // One null operand still joins as empty text through joinedText; only two nulls give null.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL && sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    QString joined;
    for (int i = 0; i < argc; ++i)
        joined += joinedText(argv[i]);
    resultText(ctx, joined);
}

// Accepts numbers from 0 to the int maximum and truncates the fraction, so 2.9 gives 2. On failure
// it sets the badArgument error itself and returns 0, so a caller must only return and set no
// other result.
int countArg(sqlite3_context* ctx, sqlite3_value* v, bool& ok)
{
    double n = 0;
    ok = numberOf(v, n) && n >= 0 && n <= std::numeric_limits<int>::max();
    if (!ok)
        sqlite3_result_error(ctx, badArgument, -1);
    return ok ? int(n) : 0;
}

void jetLeft(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    bool ok;
    // A count past the text's length gives the whole text, as QString::left and right do.
    const int count = countArg(ctx, argv[1], ok);
    if (ok)
        resultText(ctx, textArg(argv[0]).left(count));
}

void jetRight(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    bool ok;
    const int count = countArg(ctx, argv[1], ok);
    if (ok)
        resultText(ctx, textArg(argv[0]).right(count));
}

void jetMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    bool ok;
    const int start = countArg(ctx, argv[1], ok);
    if (!ok)
        return;
    // Start is 1-based, and countArg lets 0 through, so 0 is rejected here. Mid("abcdef", 2, 3)
    // takes mid(1, 3), which is "bcd".
    if (start < 1)
        return sqlite3_result_error(ctx, badArgument, -1);
    // A length of -1 makes QString::mid take the rest of the text when no third argument is given.
    int length = -1;
    // The comma operator stores the count first and then tests the ok flag that countArg set.
    if (argc > 2 && !(length = countArg(ctx, argv[2], ok), ok))
        return;
    resultText(ctx, textArg(argv[0]).mid(start - 1, length));
}

void jetLen(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    // Counts the UTF-16 units of the QString, so a character outside the Basic Multilingual Plane
    // counts as 2.
    sqlite3_result_int64(ctx, textArg(argv[0]).size());
}

void jetUcase(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    resultText(ctx, textArg(argv[0]).toUpper());
}

void jetLcase(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    resultText(ctx, textArg(argv[0]).toLower());
}

// Part 0 gives the year, 1 the month and 2 the day of a value that dateOf accepts.
template <int Part>
void jetDatePart(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    double dateTime = 0;
    if (!dateOf(argv[0], dateTime))
        return sqlite3_result_error(ctx, typeMismatch, -1);
    const QDate date = toQDate(dateTime);
    sqlite3_result_int(ctx, Part == 0 ? date.year() : Part == 1 ? date.month() : date.day());
}

// Rounds halves to the even neighbour, as the engine does: 2.5 gives 2, 3.5 gives 4.
void jetRound(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    double value = 0;
    bool whole = false;
    sqlite3_int64 integer = 0;
    if (!numberOf(argv[0], value, &whole, &integer))
        return sqlite3_result_error(ctx, typeMismatch, -1);
    // places passes through countArg, so negative places fail with badArgument.
    int places = 0;
    if (argc > 1) {
        bool ok;
        places = countArg(ctx, argv[1], ok);
        if (!ok)
            return;
    }
    // A whole input comes back unchanged whatever the places.
    if (whole)
        return sqlite3_result_int64(ctx, integer);
    // Places are capped at 15. Under the default rounding mode, nearbyint rounds halves to even,
    // so 0.125 with 2 places scales to 12.5, rounds to 12 and gives 0.12.
    const double scale = std::pow(10.0, std::min(places, 15));
    sqlite3_result_double(ctx, std::nearbyint(value * scale) / scale);
}

// Matches the format name ignoring case and extra blanks. done stays false when no name matches or
// the value does not read as the number or date that name needs, and the caller then treats the
// format as a pattern.
QString namedFormat(sqlite3_value* v, const QString& format, bool& done)
{
    done = true;
    const QString name = format.simplified().toLower();
    double number = 0;
    double dateTime = 0;
    const FormatSettings& fs = formatSettings();
    if (name == QLatin1String("currency") && numberOf(v, number))
        return dataconvert::formatCurrency(number);
    if (name == QLatin1String("fixed") && numberOf(v, number))
        return dataconvert::formatFloat(QStringLiteral("0.00"), number);
    if (name == QLatin1String("standard") && numberOf(v, number))
        return dataconvert::formatFloat(QStringLiteral("#,##0.00"), number);
    if (name == QLatin1String("percent") && numberOf(v, number))
        return dataconvert::formatFloat(QStringLiteral("0.00"), number * 100) + u'%';
    if (name == QLatin1String("general number") && numberOf(v, number))
        return FloatToStr(number);
    if ((name == QLatin1String("yes/no") || name == QLatin1String("true/false")
         || name == QLatin1String("on/off")) && numberOf(v, number)) {
        // The words come from the format as written, so "Yes/No" gives "Yes" or "No" and "yes/no"
        // gives lowercase words. The name test has already ensured there are exactly two parts.
        const QStringList words = format.simplified().split(u'/');
        return number != 0 ? words[0] : words[1];
    }
    if (name == QLatin1String("short date") && dateOf(v, dateTime))
        return DateToStr(dateTime);
    if (name == QLatin1String("general date") && dateOf(v, dateTime))
        return DateTimeToStr(dateTime);
    if (name == QLatin1String("long date") && dateOf(v, dateTime))
        return fs.timeLocale.toString(toQDate(dateTime), fs.longDateFormat);
    if (name == QLatin1String("long time") && dateOf(v, dateTime))
        return TimeToStr(dateTime);
    if (name == QLatin1String("short time") && dateOf(v, dateTime))
        return fs.timeLocale.toString(toQDateTime(dateTime).time(), fs.shortTimeFormat);
    done = false;
    return {};
}

// FORMAT(value, format): a named format ("Currency" follows the regional settings), or a
// pattern of digits for a number or of date parts for a date. A value the format does not
// fit comes back as text.
void jetFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // Without a format, only floats take the regional FloatToStr form; integers and texts come
    // back as their text.
    if (argc < 2 || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_value* v = argv[0];
        double number = 0;
        if (sqlite3_value_type(v) == SQLITE_FLOAT && numberOf(v, number))
            return resultText(ctx, FloatToStr(number));
        return resultText(ctx, textArg(v));
    }
    const QString format = textArg(argv[1]);
    bool done = false;
    const QString named = namedFormat(argv[0], format, done);
    if (done)
        return resultText(ctx, named);
    double number = 0, dateTime = 0;
    // A format made only of #, 0, comma and point is a number pattern. Anything else, such as
    // "yyyy-mm-dd", is tried as a date pattern. An empty format counts as a number pattern,
    // because all_of is true on an empty range.
    static const QString numberChars = QStringLiteral("#0,.");
    const bool numberPattern = std::all_of(format.cbegin(), format.cend(),
                                           [](QChar c) { return numberChars.contains(c); });
    const int type = sqlite3_value_type(argv[0]);
    if (numberPattern && (type == SQLITE_INTEGER || type == SQLITE_FLOAT || numberOf(argv[0], number))) {
        // The type test short-circuits numberOf for integers and floats, so it is called again
        // here to fill number.
        numberOf(argv[0], number);
        return resultText(ctx, dataconvert::formatFloat(format, number));
    }
    // Date patterns apply only to texts that dateOf reads; a number given a date pattern comes
    // back as its text.
    if (!numberPattern && type == SQLITE_TEXT && dateOf(argv[0], dateTime))
        return resultText(ctx, FormatDateTime(format, dateTime));
    resultText(ctx, textArg(argv[0]));
}

void jetNow(sqlite3_context* ctx, int, sqlite3_value**)
{
    // Now and Date return ISO text from dateTimeToIso rather than a serial day number.
    resultText(ctx, dataconvert::dateTimeToIso(Now()));
}

void jetDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, dataconvert::dateTimeToIso(Date()));
}

} // namespace

void jetfn::registerBasicFunctions(sqlite3* db)
{
    // Each entry holds a name, an argument count, the wrapped function and a flag. SQLite chooses
    // between entries with the same name by argument count, as for jet_mid, jet_round and
    // jet_format. Only jet_now and jet_date take no arguments, and only they carry false in the
    // last field.
    static const Function functions[] = {
        {"jet_plus", 2, guarded<jetPlus>, true},
        {"jet_minus", 2, guarded<jetMinus>, true},
        {"jet_concat", 2, guarded<jetConcat>, true},
        {"jet_left", 2, guarded<jetLeft>, true},
        {"jet_right", 2, guarded<jetRight>, true},
        {"jet_mid", 2, guarded<jetMid>, true},
        {"jet_mid", 3, guarded<jetMid>, true},
        {"jet_len", 1, guarded<jetLen>, true},
        {"jet_ucase", 1, guarded<jetUcase>, true},
        {"jet_lcase", 1, guarded<jetLcase>, true},
        {"jet_year", 1, guarded<jetDatePart<0>>, true},
        {"jet_month", 1, guarded<jetDatePart<1>>, true},
        {"jet_day", 1, guarded<jetDatePart<2>>, true},
        {"jet_round", 1, guarded<jetRound>, true},
        {"jet_round", 2, guarded<jetRound>, true},
        {"jet_format", 1, guarded<jetFormat>, true},
        {"jet_format", 2, guarded<jetFormat>, true},
        {"jet_now", 0, guarded<jetNow>, false},
        {"jet_date", 0, guarded<jetDate>, false},
    };
    registerFunctions(db, functions);
}
