#pragma once

#include <QString>
#include <QStringList>

// The SQL dialect the programs speak (the Jet provider's), turned into SQLite's. A small
// tokenizer reads the statement, so text inside literals is never touched:
//  - "text" literals become 'text'; [bracketed] names become "quoted" names;
//  - DELETE * FROM becomes DELETE FROM; True is -1 and False 0; #date# literals become
//    ISO-8601 text;
//  - a + b becomes jet_plus(a, b), which joins texts and adds numbers at run time;
//  - a / b divides with the fraction kept, also for two whole numbers;
//  - comparisons of text (also IN and BETWEEN) and ORDER BY / GROUP BY terms ignore case
//    (COLLATE NOCASE);
//  - LEFT, RIGHT, MID, LEN, UCASE, LCASE, YEAR, MONTH, DAY, ROUND (halves to even),
//    FORMAT (named formats such as "Currency"), NOW and DATE call the connection's
//    functions (registerJetFunctions).
// Parameter markers (":name") pass through. A statement the tokenizer cannot read (an
// unterminated literal) fails with EOleException.
QString translateJetSql(const QString& statement);

// The names of the parameters (":name") of a statement, in order of first appearance,
// outside literals and quoted names.
QStringList jetParameterNames(const QString& statement);

// A listing from one table ("SELECT ... FROM t [alias] [WHERE ...] [ORDER BY ...]", no
// grouping, joins or DISTINCT): its table's name as written and the translated statement
// with the row id put last among the columns. False for any other statement.
bool jetSingleTableSelect(const QString& statement, QString& table, QString& withRowId);

struct sqlite3;
// Registers the dialect's functions on one connection (never in a database's schema).
void registerJetFunctions(sqlite3* db);
