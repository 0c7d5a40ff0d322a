#include "JetValues.h"

#include "DataConvert.h"

namespace jetfn {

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
bool numberOf(sqlite3_value* v, double& number, bool* whole, sqlite3_int64* integer)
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

} // namespace jetfn
