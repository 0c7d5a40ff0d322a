#pragma once

#include "Exceptions.h"

#include <QString>

#include <sqlite3.h>

#include <exception>
#include <new>

// What the engine's functions share: reading their arguments, giving their results, and
// registering them on a connection. Each function takes null to null unless it says otherwise.
namespace jetfn {

inline constexpr const char* typeMismatch = "Data type mismatch in criteria expression.";
inline constexpr const char* badArgument = "Invalid procedure call or argument.";
inline constexpr const char* overflow = "Overflow.";
inline constexpr const char* divisionByZero = "Division by zero.";
inline constexpr const char* invalidNull = "Invalid use of Null.";

QString textArg(sqlite3_value* v);
void resultText(sqlite3_context* ctx, const QString& text);
bool anyNull(int argc, sqlite3_value** argv);

// A number from a numeric value or a text that reads as one.
bool numberOf(sqlite3_value* v, double& number, bool* whole = nullptr, sqlite3_int64* integer = nullptr);

// A date-time value from ISO-8601 text or a day number.
bool dateOf(sqlite3_value* v, double& dateTime);

bool isText(sqlite3_value* v);

// A date is stored as ISO-8601 text; a number of days is a number or a text that reads as one.
bool isDate(sqlite3_value* v, double& dateTime);

void resultDate(sqlite3_context* ctx, double dateTime);

// A number as the conversions read one: a number, a text that reads as one (blanks around it
// allowed), or a date as its day number.
bool convertedNumber(sqlite3_value* v, double& number);

// The number as its fifteen significant digits read it, so that a half written in decimals
// (1.00005) is a half when it is rounded, as in the engine's decimal arithmetic.
double decimalRounded(double number);

// A whole number rounded as the engine rounds, halves to the even neighbour; false when the
// value is no number or the rounded value lies outside [low, high].
bool roundedWhole(sqlite3_value* v, double low, double high, sqlite3_int64& whole, const char*& error);

// A date-time from a date (ISO-8601 text or a day number) or a text in the regional short
// date format, with or without a time ("2020/01/31 10:30", "6:30 PM").
bool dateTimeOf(sqlite3_value* v, double& dateTime);
bool dateTimeFromText(const QString& text, double& dateTime);

// The day numbers of the engine's dates: 1 January 100 to 31 December 9999.
bool inDateRange(double dateTime);

// A number that is whole and fits stays a whole number.
void resultNumber(sqlite3_context* ctx, double number);

using Callback = void (*)(sqlite3_context*, int, sqlite3_value**);

// A failure must never leave a callback as an exception: SQLite is C and would be left
// half-way through the statement. Reported as the function's error, it fails the statement,
// and SQLite undoes whatever the statement had already changed.
template <Callback call>
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    try {
        call(ctx, argc, argv);
    } catch (const Exception& e) {
        sqlite3_result_error(ctx, e.message().toUtf8().constData(), -1);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "Unexpected failure in a function of the statement.", -1);
    }
}

struct Function {
    const char* name;
    int arguments;   // -1: any number
    Callback call;
    bool deterministic;
};

template <size_t N>
void registerFunctions(sqlite3* db, const Function (&functions)[N])
{
    for (const Function& f : functions)
        sqlite3_create_function_v2(db, f.name, f.arguments,
                                   SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0),
                                   nullptr, f.call, nullptr, nullptr, nullptr);
}

// The families of functions, each in a file of its own.
void registerBasicFunctions(sqlite3* db);
void registerNumberFunctions(sqlite3* db);
void registerConversionFunctions(sqlite3* db);
void registerDateFunctions(sqlite3* db);
void registerTextFunctions(sqlite3* db);
void registerAggregateFunctions(sqlite3* db);

} // namespace jetfn
