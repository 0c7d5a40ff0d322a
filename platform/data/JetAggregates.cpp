#include "JetValues.h"

#include <cmath>
#include <cstdint>

using namespace jetfn;

// The engine's aggregates beyond SQLite's: StDev and Var of a sample, StDevP and VarP of the
// whole population, and First and Last, the values of the first and last rows of a group.
// Nulls are left out of StDev and Var; fewer values than they need give null.
namespace {

// The count, sum and sum of squares in extended precision, so that the spread of whole
// numbers comes out exact (the variance of 7, 8, 8, 9 is 0.5, not 0.5000000000000002).
struct Spread {
    sqlite3_int64 count;
    long double sum;
    long double squares;
    bool failed;
};

// SQLite's aggregate memory is aligned for 8 bytes only, and long double needs 16: the
// Spread sits at the first well-aligned place in a block a little larger than itself. The
// block comes zeroed and at the same address each time, so the place is found again.
Spread* spreadOf(sqlite3_context* ctx, bool make)
{
    void* raw = sqlite3_aggregate_context(ctx, make ? int(sizeof(Spread) + alignof(Spread)) : 0);
    if (!raw)
        return nullptr;
    const auto align = std::uintptr_t(alignof(Spread));
    return reinterpret_cast<Spread*>((reinterpret_cast<std::uintptr_t>(raw) + align - 1) & ~(align - 1));
}

void spreadStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* s = spreadOf(ctx, true);
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    if (s->failed || sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    double x = 0;
    if (!convertedNumber(argv[0], x)) {
        s->failed = true;
        return;
    }
    ++s->count;
    s->sum += x;
    s->squares += (long double)x * x;
}

template <bool Sample, bool Root>
void spreadFinal(sqlite3_context* ctx)
{
    auto* s = spreadOf(ctx, false);
    if (s && s->failed)
        return sqlite3_result_error(ctx, typeMismatch, -1);
    const sqlite3_int64 needed = Sample ? 2 : 1;
    if (!s || s->count < needed)
        return sqlite3_result_null(ctx);
    const long double n = s->count;
    const long double spread = s->squares - s->sum * s->sum / n;
    const double variance = std::max(0.0, double(spread / (Sample ? n - 1 : n)));
    sqlite3_result_double(ctx, Root ? std::sqrt(variance) : variance);
}

struct Kept {
    sqlite3_value* value;
    bool seen;
};

template <bool Last>
void keptStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* k = static_cast<Kept*>(sqlite3_aggregate_context(ctx, sizeof(Kept)));
    if (!k)
        return sqlite3_result_error_nomem(ctx);
    if (k->seen && !Last)
        return;
    sqlite3_value_free(k->value);
    k->value = sqlite3_value_dup(argv[0]);
    k->seen = true;
    if (!k->value)
        sqlite3_result_error_nomem(ctx);
}

void keptFinal(sqlite3_context* ctx)
{
    auto* k = static_cast<Kept*>(sqlite3_aggregate_context(ctx, 0));
    if (!k || !k->value)
        return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, k->value);
    sqlite3_value_free(k->value);
    k->value = nullptr;
}

} // namespace

void jetfn::registerAggregateFunctions(sqlite3* db)
{
    struct Aggregate {
        const char* name;
        void (*step)(sqlite3_context*, int, sqlite3_value**);
        void (*final)(sqlite3_context*);
    };
    static const Aggregate aggregates[] = {
        {"jet_stdev", spreadStep, spreadFinal<true, true>},
        {"jet_stdevp", spreadStep, spreadFinal<false, true>},
        {"jet_var", spreadStep, spreadFinal<true, false>},
        {"jet_varp", spreadStep, spreadFinal<false, false>},
        {"jet_first", keptStep<false>, keptFinal},
        {"jet_last", keptStep<true>, keptFinal},
    };
    for (const Aggregate& a : aggregates)
        sqlite3_create_function_v2(db, a.name, 1, SQLITE_UTF8, nullptr, nullptr, a.step, a.final, nullptr);
}
