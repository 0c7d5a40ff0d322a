#include "SqlColumns.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <cmath>
#include <cstdint>

// Money as the engine keeps it: a whole number of ten-thousandths. A currency column holds a
// floating-point number, so its sums, averages and differences are taken in those whole
// numbers and given back as the nearest floating-point number, which is the one the same
// amount written in a statement reads as; comparisons of such values are made at four decimals.
namespace jetsql {

namespace {

constexpr double scale = 10000.0;

bool scaled(sqlite3_value* v, std::int64_t& amount)
{
    const int type = sqlite3_value_numeric_type(v);
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
        return false;
    const double value = sqlite3_value_double(v) * scale;
    if (!(std::fabs(value) < 9.2e18))
        return false;
    amount = std::llround(value);
    return true;
}

struct Total {
    std::int64_t sum;
    std::int64_t count;
    bool overflow;
};

void totalStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto* total = static_cast<Total*>(sqlite3_aggregate_context(ctx, sizeof(Total)));
    if (!total)
        return sqlite3_result_error_nomem(ctx);
    std::int64_t amount = 0;
    if (!scaled(argv[0], amount) || __builtin_add_overflow(total->sum, amount, &total->sum))
        total->overflow = true;
    ++total->count;
}

template <bool average>
void totalFinal(sqlite3_context* ctx)
{
    auto* total = static_cast<Total*>(sqlite3_aggregate_context(ctx, 0));
    if (!total || total->count == 0)
        return sqlite3_result_null(ctx);
    if (total->overflow)
        return sqlite3_result_error(ctx, "Overflow", -1);
    const double amount = average ? std::nearbyint(double(total->sum) / double(total->count)) : double(total->sum);
    sqlite3_result_double(ctx, amount / scale);
}

// jet_currency_round(x): a sum or difference of money, to its four decimals.
void currencyRound(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::int64_t amount = 0;
    if (!scaled(argv[0], amount))
        return sqlite3_result_value(ctx, argv[0]);   // null, a date, a text: as it is
    sqlite3_result_double(ctx, double(amount) / scale);
}

// jet_currency_key(x): an amount as whole ten-thousandths, for comparing at four decimals.
void currencyKey(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::int64_t amount = 0;
    if (!scaled(argv[0], amount))
        return sqlite3_result_value(ctx, argv[0]);
    sqlite3_result_int64(ctx, amount);
}

const QString namePattern = QStringLiteral("(?:\"(?:[^\"]|\"\")*\"|[\\p{L}_][\\p{L}\\p{N}_$]*)");

} // namespace

bool isCurrencyValued(const QString& operand)
{
    return operand.startsWith(QLatin1String("jet_currency_"));
}

QString currencyAggregates(const QString& value, const StatementColumns& columns)
{
    if (!value.contains(QLatin1String("SUM"), Qt::CaseInsensitive) && !value.contains(QLatin1String("AVG"), Qt::CaseInsensitive))
        return value;
    static const QRegularExpression aggregate(
        QStringLiteral("\\b(SUM|AVG)\\s*\\(\\s*(%1(?:\\.%1)?)\\s*\\)").arg(namePattern),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QString result;
    qsizetype done = 0;
    for (auto it = aggregate.globalMatch(value); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (columns.classOf(m.captured(2)) != ColumnClass::Currency)
            continue;
        result += value.mid(done, m.capturedStart() - done);
        result += QStringLiteral("jet_currency_%1(%2)").arg(m.captured(1).toLower(), m.captured(2));
        done = m.capturedEnd();
    }
    return done == 0 ? value : result + value.mid(done);
}

QString currencyArithmetic(const QString& call, const QString& left, const QString& right, const StatementColumns* columns)
{
    auto money = [&](const QString& operand) {
        return isCurrencyValued(operand) || (columns && columns->classOf(operand) == ColumnClass::Currency);
    };
    return money(left) || money(right) ? QStringLiteral("jet_currency_round(%1)").arg(call) : call;
}

QString currencyKey(const QString& operand)
{
    return QStringLiteral("jet_currency_key(%1)").arg(operand);
}

void registerCurrencyFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "jet_currency_sum", 1, flags, nullptr, nullptr, totalStep, totalFinal<false>, nullptr);
    sqlite3_create_function_v2(db, "jet_currency_avg", 1, flags, nullptr, nullptr, totalStep, totalFinal<true>, nullptr);
    sqlite3_create_function_v2(db, "jet_currency_round", 1, flags, nullptr, currencyRound, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "jet_currency_key", 1, flags, nullptr, currencyKey, nullptr, nullptr, nullptr);
}

} // namespace jetsql
