#pragma once

#include "SqlTokens.h"

#include <vector>

// Statements that define tables and indexes, in the engine's words, made SQLite's:
//  - CREATE TABLE with the engine's type names: TEXT(n), MEMO, BYTE, SHORT, INTEGER, LONG,
//    SINGLE, DOUBLE, CURRENCY, DATETIME, YESNO or BIT (a new row's yes/no column is No
//    unless told), COUNTER or AUTOINCREMENT (the table's counting key, which goes on after
//    its highest value), and the constraints PRIMARY KEY, NOT NULL, UNIQUE, CONSTRAINT name;
//  - ALTER TABLE ... ADD [COLUMN] and DROP [COLUMN]; DROP TABLE;
//  - CREATE [UNIQUE] INDEX name ON table (columns) and DROP INDEX name [ON table].
// What SQLite cannot do with the engine's meaning (ALTER COLUMN, ADD CONSTRAINT, an index
// WITH PRIMARY, DISALLOW NULL or IGNORE NULL, a counter that starts or steps elsewhere than
// at 1) fails, naming the construct.
namespace jetsql {

// The mapped tokens of a definition (blanks left out); other statements come back as they are.
std::vector<Token> mapDefinition(std::vector<Token> tokens, const QString& statement);

} // namespace jetsql
