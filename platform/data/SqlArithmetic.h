#pragma once

#include <QString>
#include <QStringList>

// The arithmetic of one additive term, in the engine's order: "^" first, then a sign, then
// "*" and "/", then "\" and last MOD. SQLite has no "^", "\" or MOD, and would give a sign
// and "*" another order against them, so a term that holds one of them is parsed here and
// written as calls: jet_power(a, b), jet_intdiv(a, b), jet_mod(a, b).
namespace jetsql {

// The pieces of a term as the rewriter keeps them: operands (already SQLite's text) and the
// operators "*", "* 1.0 /" (division), "\", "^", "MOD" and the signs "-" and "+". A term
// without "^", "\" or MOD is joined as it is. What follows a complete expression (an alias
// written without AS) is kept after it.
QString arithmeticTerm(const QStringList& pieces, const QString& statement);

bool isArithmeticOperator(const QString& piece);

} // namespace jetsql
