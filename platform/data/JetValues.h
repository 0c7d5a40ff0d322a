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

} // namespace jetfn
