#include "SqlDialect.h"

#include "DataConvert.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "Format.h"
#include "FormatSettings.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

// The engine's functions, registered on each connection. Each takes null to null.
namespace {

constexpr const char* typeMismatch = "Data type mismatch in criteria expression.";
constexpr const char* badArgument = "Invalid procedure call or argument.";

QString textArg(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                             sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

bool anyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

// A number from a numeric value or a text that reads as one.
bool numberOf(sqlite3_value* v, double& number, bool* whole = nullptr, sqlite3_int64* integer = nullptr)
{
    const int type = sqlite3_value_numeric_type(v);
    if (type == SQLITE_INTEGER) {
        if (whole)
            *whole = true;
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
    if (type == SQLITE_TEXT)
        return dataconvert::isoToDateTime(textArg(v), dateTime);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        dateTime = sqlite3_value_double(v);
        return true;
    }
    return false;
}

// a + b: texts are joined, numbers added; a text that reads as a number is added.
void jetPlus(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const int ta = sqlite3_value_type(argv[0]), tb = sqlite3_value_type(argv[1]);
    const bool textA = ta == SQLITE_TEXT || ta == SQLITE_BLOB;
    const bool textB = tb == SQLITE_TEXT || tb == SQLITE_BLOB;
    if (textA && textB) {
        QByteArray joined(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
        joined.append(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])), sqlite3_value_bytes(argv[1]));
        return sqlite3_result_text(ctx, joined.constData(), int(joined.size()), SQLITE_TRANSIENT);
    }
    double a = 0, b = 0;
    bool wholeA = false, wholeB = false;
    sqlite3_int64 ia = 0, ib = 0;
    if (!numberOf(argv[0], a, &wholeA, &ia) || !numberOf(argv[1], b, &wholeB, &ib))
        return sqlite3_result_error(ctx, typeMismatch, -1);
    sqlite3_int64 sum = 0;
    if (wholeA && wholeB && !__builtin_add_overflow(ia, ib, &sum))
        return sqlite3_result_int64(ctx, sum);
    sqlite3_result_double(ctx, a + b);
}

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
    if (start < 1)
        return sqlite3_result_error(ctx, badArgument, -1);
    int length = -1;
    if (argc > 2 && !(length = countArg(ctx, argv[2], ok), ok))
        return;
    resultText(ctx, textArg(argv[0]).mid(start - 1, length));
}

void jetLen(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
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
    int places = 0;
    if (argc > 1) {
        bool ok;
        places = countArg(ctx, argv[1], ok);
        if (!ok)
            return;
    }
    if (whole)
        return sqlite3_result_int64(ctx, integer);
    const double scale = std::pow(10.0, std::min(places, 15));
    sqlite3_result_double(ctx, std::nearbyint(value * scale) / scale);
}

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
    if (argc < 2 || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_value* v = argv[0];
        double number = 0;
        if (sqlite3_value_type(v) == SQLITE_FLOAT && numberOf(v, number))
            return resultText(ctx, FloatToStr(number));
        return resultText(ctx, textArg(v));
    }
    const QString format = textArg(argv[1]);
    try {
        bool done = false;
        const QString named = namedFormat(argv[0], format, done);
        if (done)
            return resultText(ctx, named);
        double number = 0, dateTime = 0;
        static const QString numberChars = QStringLiteral("#0,.");
        const bool numberPattern = std::all_of(format.cbegin(), format.cend(),
                                               [](QChar c) { return numberChars.contains(c); });
        const int type = sqlite3_value_type(argv[0]);
        if (numberPattern && (type == SQLITE_INTEGER || type == SQLITE_FLOAT || numberOf(argv[0], number))) {
            numberOf(argv[0], number);
            return resultText(ctx, dataconvert::formatFloat(format, number));
        }
        if (!numberPattern && type == SQLITE_TEXT && dateOf(argv[0], dateTime))
            return resultText(ctx, FormatDateTime(format, dateTime));
        resultText(ctx, textArg(argv[0]));
    } catch (const Exception& e) {
        sqlite3_result_error(ctx, e.message().toUtf8().constData(), -1);
    }
}

void jetNow(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, dataconvert::dateTimeToIso(Now()));
}

void jetDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, dataconvert::dateTimeToIso(Date()));
}

} // namespace

void registerJetFunctions(sqlite3* db)
{
    struct Function {
        const char* name;
        int arguments;
        void (*call)(sqlite3_context*, int, sqlite3_value**);
        bool deterministic;
    };
    static const Function functions[] = {
        {"jet_plus", 2, jetPlus, true},     {"jet_left", 2, jetLeft, true},
        {"jet_right", 2, jetRight, true},   {"jet_mid", 2, jetMid, true},
        {"jet_mid", 3, jetMid, true},       {"jet_len", 1, jetLen, true},
        {"jet_ucase", 1, jetUcase, true},   {"jet_lcase", 1, jetLcase, true},
        {"jet_year", 1, jetDatePart<0>, true}, {"jet_month", 1, jetDatePart<1>, true},
        {"jet_day", 1, jetDatePart<2>, true},  {"jet_round", 1, jetRound, true},
        {"jet_round", 2, jetRound, true},   {"jet_format", 1, jetFormat, true},
        {"jet_format", 2, jetFormat, true}, {"jet_now", 0, jetNow, false},
        {"jet_date", 0, jetDate, false},
    };
    for (const Function& f : functions)
        sqlite3_create_function_v2(db, f.name, f.arguments,
                                   SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0),
                                   nullptr, f.call, nullptr, nullptr, nullptr);
}
