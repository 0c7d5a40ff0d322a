#pragma once

#include "AccessReader.h"

#include <QStringList>

namespace accessdb {

// How an Access table is laid out in SQLite: declared types the data layer reads as the
// Access types (YESNO, CURRENCY, DATETIME, ...), the AutoNumber as a counting key, primary
// keys and indexes kept, required columns NOT NULL and default values kept where SQLite can
// say them. A required column that some rows leave empty (the rule came after the rows) is
// named in `nullable` and kept without the rule.
class TableSchema {
public:
    explicit TableSchema(const AccessTable& table, const std::vector<int>& nullable = {});

    // The first required column whose value is missing in `values`, or -1.
    int missingRequired(const std::vector<QVariant>& values) const;
    // What was not kept of the table's rules, in words for the user.
    QStringList notes() const;

    // The positions of the columns that are converted; attachment and multi-value columns
    // point into hidden tables of the Access file and are left out.
    const std::vector<int>& keptColumns() const { return m_kept; }
    QStringList skippedColumns() const;

    QString createTable() const;
    QString insertRow() const;
    // Indexes and the numbering trigger, made once the rows are in.
    QStringList afterRows() const;

private:
    QString columnDefinition(int column) const;
    bool isCountingKey(int column) const;
    bool isNotNull(int column) const;

    const AccessTable& m_table;
    std::vector<int> m_nullable;
    std::vector<int> m_kept;
    const AccessIndex* m_primaryKey = nullptr;
};

// An Access default value as an SQLite DEFAULT expression for a column of `type`: numbers,
// texts in quotes, yes and no, Date() and Now(). Empty for what SQLite cannot say the same way.
QString defaultExpression(const QString& accessDefault, ColumnType type);

// A name in double quotes, for any spelling: blanks, quotes and non-ASCII letters stay as they are.
QString quoted(const QString& name);

} // namespace accessdb
