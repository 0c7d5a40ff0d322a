#pragma once

#include <QHash>
#include <QString>

struct sqlite3;

// What the column names of one statement stand for, so that its translation compares each
// value as its column's kind needs: text by the connection's collation, numbers and dates as
// they are stored (so that an index on them serves the statement), and a yes/no column as the
// engine reads it, -1 or 0, whatever number the file holds for yes.
namespace jetsql {

enum class ColumnClass {
    Unknown,   // not a column of the statement's tables, or an expression
    Text,      // text, or a column whose values may be of any kind
    Plain,     // numbers, money: compared as stored, without the collation
    Date,      // dates: compared as stored; joined with & in the short date format
    Currency,  // money: compared as stored, summed, averaged and subtracted exactly
    YesNo,     // yes/no: 0 is no, any other number yes
};

// The class of a column from its declared type.
ColumnClass columnClassOfType(const QString& declared);

class StatementColumns {
public:
    // A column of that name is read by the statement; a name read with two classes is Text.
    void add(const QString& column, ColumnClass kind);
    bool isEmpty() const { return m_names.isEmpty(); }
    // The class of an operand in SQLite's text: a column name, quoted or not, qualified or
    // not; Unknown for anything else.
    ColumnClass classOf(const QString& operand) const;
    // The number of columns of a table the statement reads (a name as in SQLite's text); 0
    // when unknown.
    int tableColumnCount(const QString& table) const;
    void addTable(const QString& table, int columns) { m_tables.insert(table.toLower(), columns); }

private:
    QHash<QString, ColumnClass> m_names;   // by the name in lower case
    QHash<QString, int> m_tables;
};

// The columns a translated statement reads, found by preparing it once with an authorizer that
// records every column read. False when it cannot be prepared (the statement then fails as
// usual when it runs).
bool statementColumns(sqlite3* db, const QString& sqliteText, StatementColumns& columns);

// The statement translated with what its names stand for (SqlDialect.h for the rest).
QString translateWithColumns(const QString& statement, const StatementColumns& columns);

// A yes/no value as the engine reads it: -1, 0 or null.
QString yesNoValue(const QString& operand);
// A date as "&" joins it: in the short date format (jet_date_text).
QString dateText(const QString& operand);
// Whether a translated operand gives a date: a date column, a call of a function that makes
// one (Date(), Now(), DateAdd(...), ...), or days added to or taken from such a value.
bool isDateValued(const QString& operand, const StatementColumns* columns);
// Numbers and dates compare as stored.
inline bool comparesAsStored(ColumnClass kind)
{
    return kind == ColumnClass::Plain || kind == ColumnClass::Date || kind == ColumnClass::Currency;
}

// Money (CurrencyValues.cpp). SUM and AVG of a currency column taken in whole ten-thousandths;
// a sum or difference with a currency column rounded to four decimals; such values compared
// at four decimals, by currencyKey on both sides.
QString currencyAggregates(const QString& value, const StatementColumns& columns);
QString currencyArithmetic(const QString& call, const QString& left, const QString& right, const StatementColumns* columns);
bool isCurrencyValued(const QString& operand);
QString currencyKey(const QString& operand);
void registerCurrencyFunctions(sqlite3* db);

// A translated CREATE INDEX with each text column of the index kept in the connection's
// collation, so that the index serves the dialect's text comparisons, lookups and ranges;
// any other statement as it is. Numbers and dates stay plain.
QString indexInTextOrder(sqlite3* db, const QString& sqliteText);

// Registers jet_date_text on one connection.
void registerColumnFunctions(sqlite3* db);

} // namespace jetsql
