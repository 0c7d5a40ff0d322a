#pragma once

#include "AccessReader.h"

#include <QStringList>

namespace accessdb {

// How an Access table is laid out in SQLite: declared types the data layer reads as the
// Access types (YESNO, CURRENCY, DATETIME, ...), the AutoNumber as a counting key, primary
// keys and indexes kept.
class TableSchema {
public:
    explicit TableSchema(const AccessTable& table);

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

    const AccessTable& m_table;
    std::vector<int> m_kept;
    const AccessIndex* m_primaryKey = nullptr;
};

// A name in double quotes, for any spelling: blanks, quotes and non-ASCII letters stay as they are.
QString quoted(const QString& name);

} // namespace accessdb
