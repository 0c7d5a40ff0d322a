#pragma once

#include <QString>
#include <QStringList>

// The SQL dialect the programs speak (the Jet provider's), turned into SQLite's. A small
// tokenizer reads the statement, so text inside literals is never touched:
//  - "text" literals become 'text'; [bracketed] names become "quoted" names;
//  - DELETE * FROM becomes DELETE FROM; True, Yes and On are -1, False, No and Off 0;
//    #date# literals become ISO-8601 text, the form dates are stored in;
//  - a + b and a - b become jet_plus(a, b) and jet_minus(a, b): numbers add, texts join, a
//    date plus or minus days is a date, a date minus a date is a number of days;
//  - a & b becomes jet_concat(a, b), which joins the operands as texts;
//  - a / b divides with the fraction kept, also for two whole numbers; a ^ b, a \ b and
//    a MOD b become jet_power, jet_intdiv and jet_mod in the engine's order of operators
//    (SqlArithmetic.h: -2^2 is -4, 7 \ 2 * 3 is 1);
//  - "--" is two minus signs, as in the engine, which has no comments ("/* */" is skipped);
//  - comparisons of text (also IN and BETWEEN) and ORDER BY / GROUP BY terms use the
//    connection's collation (Collation.h): case and accents as the engine's sort order
//    has them; rows that tie on it are ordered by their exact texts after every term.
//    Translated on a connection (TADOConnection::translate, SqlColumns.h), a statement's
//    number and date columns compare as stored, so their indexes serve it, and its yes/no
//    columns as -1 or 0; duplicate removal folds texts as "=" does (SqlDistinct.h);
//  - TOP n [PERCENT] becomes a LIMIT that keeps the rows tied with the last (SqlTop.h);
//  - SELECT ... INTO t becomes CREATE TABLE t AS SELECT ...; CREATE TABLE, ALTER TABLE and
//    the index statements take the engine's type names and forms (SqlDefinition.h);
//  - the engine's functions (LEFT, MID, FORMAT, DATEADD, VAL, CINT, INSTRREV, SWITCH,
//    STDEV, ...: SqlFunctionNames.cpp has the list) call the connection's functions
//    (registerJetFunctions); COUNT, SUM, AVG, MIN, MAX, ABS, TRIM, LTRIM, RTRIM, IIF,
//    INSTR and REPLACE are SQLite's own, which mean the same (INSTR with a start and
//    REPLACE with a start, a count or a compare are the connection's).
// Parameter markers (":name") pass through. What the dialect does not have, or what SQLite
// would read with another meaning, fails with EOleException naming it instead of running:
// an unterminated literal, an operator other than = < > <= >= <> + - * / \ ^ & MOD,
// XOR, EQV, IMP, and a call of any other function ("Undefined function 'X' in expression.").
// The translation is one, in parts: SqlTokens reads the text, SqlShape rewrites the
// statement's shape (with SqlArithmetic, SqlTop and SqlDefinition), SqlFunctionNames knows
// the functions; the functions themselves are registered by families (JetValues.h).
QString translateJetSql(const QString& statement);

// The functions a statement may call, spelt as the engine's documentation spells them
// ("DateDiff", "IIf"), in alphabetical order: for completion lists.
QStringList jetFunctionNames();

// The names of the parameters (":name") of a statement, in order of first appearance,
// outside literals and quoted names.
QStringList jetParameterNames(const QString& statement);

// A listing from one table ("SELECT ... FROM t [alias] [WHERE ...] [ORDER BY ...]", no
// grouping, joins or DISTINCT): its table's name as written and the translated statement
// with the row id put last among the columns. False for any other statement.
bool jetSingleTableSelect(const QString& statement, QString& table, QString& withRowId);
// The same, with the statement's translation given (TADOConnection::translate).
bool jetSingleTableSelect(const QString& statement, const QString& translated, QString& table, QString& withRowId);

struct sqlite3;
// Registers the dialect's functions on one connection (never in a database's schema). A
// failure inside a function fails its statement, which SQLite then undoes.
void registerJetFunctions(sqlite3* db);
