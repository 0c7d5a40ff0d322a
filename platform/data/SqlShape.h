#pragma once

#include "SqlTokens.h"

#include <QString>

#include <vector>

// The statement's shape: which words and operators the dialect has, and the rewriting of
// its expressions into SQLite's.
namespace jetsql {

// Words that end an operand: the additive chains and comparisons stop at them.
bool isBoundaryWord(const QString& word);

bool isComparison(const QString& op);

// Pass one: literals, names and words that map one to one. What the dialect does not have,
// or what SQLite would run with another meaning, is refused here.
std::vector<Token> mapTokens(std::vector<Token> tokens, const QString& statement);

class StatementColumns;

// Pass two: the mapped tokens as one SQLite statement. With the statement's columns known
// (SqlColumns.h), numbers and dates compare without the collation and yes/no columns as -1/0.
QString rewriteStatement(const std::vector<Token>& tokens, const QString& statement,
                         const StatementColumns* columns = nullptr);

} // namespace jetsql
