#include "JetValues.h"

#include <cmath>
#include <limits>

using namespace jetfn;

// The engine's arithmetic beyond SQLite's: the operators ^, \ and MOD, and the functions of
// numbers. Each takes null to null.
namespace {

bool numbers(sqlite3_context* ctx, int argc, sqlite3_value** argv, double* out)
{
    for (int i = 0; i < argc; ++i) {
        if (!convertedNumber(argv[i], out[i])) {
            sqlite3_result_error(ctx, typeMismatch, -1);
            return false;
        }
    }
    return true;
}

// a ^ b, always a floating-point number; a negative base takes only a whole exponent.
void jetPower(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    double n[2];
    if (!numbers(ctx, argc, argv, n))
        return;
    if (n[0] < 0 && n[1] != std::trunc(n[1]))
        return sqlite3_result_error(ctx, badArgument, -1);
    if (n[0] == 0 && n[1] < 0)
        return sqlite3_result_error(ctx, divisionByZero, -1);
    const double result = std::pow(n[0], n[1]);
    if (!std::isfinite(result))
        return sqlite3_result_error(ctx, overflow, -1);
    sqlite3_result_double(ctx, result);
}

// Both operands rounded to whole numbers, halves to even, as \ and MOD take them.
bool wholeOperands(sqlite3_context* ctx, sqlite3_value** argv, sqlite3_int64& a, sqlite3_int64& b)
{
    constexpr double limit = 9.2e18;
    const char* error = nullptr;
    if (!roundedWhole(argv[0], -limit, limit, a, error) || !roundedWhole(argv[1], -limit, limit, b, error)) {
        sqlite3_result_error(ctx, error, -1);
        return false;
    }
    if (b == 0) {
        sqlite3_result_error(ctx, divisionByZero, -1);
        return false;
    }
    return true;
}

// a \ b: the quotient truncated toward zero (-7 \ 2 is -3).
void jetIntDiv(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    sqlite3_int64 a = 0, b = 0;
    if (wholeOperands(ctx, argv, a, b))
        sqlite3_result_int64(ctx, b == -1 ? -a : a / b);
}

// a MOD b: the remainder takes the sign of a (-7 MOD 2 is -1, 7 MOD -2 is 1).
void jetMod(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    sqlite3_int64 a = 0, b = 0;
    if (wholeOperands(ctx, argv, a, b))
        sqlite3_result_int64(ctx, b == -1 ? 0 : a % b);
}

// The functions of one number: Int rounds down, Fix toward zero, Sgn gives -1, 0 or 1.
template <int Which>
void jetNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    double x = 0;
    if (!numbers(ctx, 1, argv, &x))
        return;
    switch (Which) {
    case 0: return resultNumber(ctx, std::floor(x));
    case 1: return resultNumber(ctx, std::trunc(x));
    case 2: return sqlite3_result_int(ctx, x > 0 ? 1 : x < 0 ? -1 : 0);
    case 3:
        if (x < 0)
            return sqlite3_result_error(ctx, badArgument, -1);
        return sqlite3_result_double(ctx, std::sqrt(x));
    case 4: {
        const double e = std::exp(x);
        if (!std::isfinite(e))
            return sqlite3_result_error(ctx, overflow, -1);
        return sqlite3_result_double(ctx, e);
    }
    case 5:
        if (x <= 0)
            return sqlite3_result_error(ctx, badArgument, -1);
        return sqlite3_result_double(ctx, std::log(x));
    case 6: return sqlite3_result_double(ctx, std::atan(x));
    case 7: return sqlite3_result_double(ctx, std::sin(x));
    case 8: return sqlite3_result_double(ctx, std::cos(x));
    default: return sqlite3_result_double(ctx, std::tan(x));
    }
}

// The rows of TOP n PERCENT: n per cent of the rows, rounded up.
void jetTopRows(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const double rows = sqlite3_value_double(argv[0]) * sqlite3_value_double(argv[1]) / 100.0;
    sqlite3_result_int64(ctx, sqlite3_int64(std::ceil(decimalRounded(rows))));
}

} // namespace

void jetfn::registerNumberFunctions(sqlite3* db)
{
    static const Function functions[] = {
        {"jet_power", 2, guarded<jetPower>, true},
        {"jet_intdiv", 2, guarded<jetIntDiv>, true},
        {"jet_mod", 2, guarded<jetMod>, true},
        {"jet_int", 1, guarded<jetNumber<0>>, true},
        {"jet_fix", 1, guarded<jetNumber<1>>, true},
        {"jet_sgn", 1, guarded<jetNumber<2>>, true},
        {"jet_sqr", 1, guarded<jetNumber<3>>, true},
        {"jet_exp", 1, guarded<jetNumber<4>>, true},
        {"jet_log", 1, guarded<jetNumber<5>>, true},
        {"jet_atn", 1, guarded<jetNumber<6>>, true},
        {"jet_sin", 1, guarded<jetNumber<7>>, true},
        {"jet_cos", 1, guarded<jetNumber<8>>, true},
        {"jet_tan", 1, guarded<jetNumber<9>>, true},
        {"jet_top_rows", 2, guarded<jetTopRows>, true},
    };
    registerFunctions(db, functions);
}
