#pragma once

#include "AccessValue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>


namespace accessdb {

using accessvalue::ColumnType;

struct AccessColumn {
    QString name;
    ColumnType type = ColumnType::Text;
    bool autoNumber = false;
    bool required = false;    // a value must be given ("Required")
    QString defaultValue;     // the expression the format keeps for new rows, as written
};

struct AccessIndex {
    QString name;
    std::vector<int> columns;   // positions in the table's columns, in key order
    bool primaryKey = false;
    bool unique = false;
};

struct AccessTable {
    QString name;
    std::vector<AccessColumn> columns;
    std::vector<AccessIndex> indexes;
    qint64 rowCount = 0;   // as the table's header gives it
};

// An Access file (Jet 3, Jet 4 or ACE) opened for reading through libmdb. Values come out
// in the forms the data layer stores: null, qlonglong, double, QString (dates as ISO-8601
// text) or QByteArray. Failures are EOleException naming the file and, where one is
// concerned, the table and column.
class AccessReader {
public:
    explicit AccessReader(const QString& path);
    ~AccessReader();
    AccessReader(const AccessReader&) = delete;
    AccessReader& operator=(const AccessReader&) = delete;

    QString path() const { return m_path; }
    // "Jet 3", "Jet 4", "ACE 12", ...
    QString formatName() const;
    // The user tables, in the file's order; system tables, linked tables and queries are left out.
    QStringList tableNames() const { return m_tableNames; }

    // Opens a table for reading its rows from the first.
    void openTable(int index);
    const AccessTable& table() const { return m_table; }
    // The next row's values, one per column; false after the last row.
    bool nextRow(std::vector<QVariant>& values);

private:
    [[noreturn]] void fail(const QString& what) const;
    [[noreturn]] void failColumn(int column, const QString& what) const;
    void checkCatalogue();
    void readLayout();
    QVariant fixedValue(int column, int start, int size) const;
    QVariant textValue(const unsigned char* data, int size) const;
    QVariant longValue(int column, int start, int size);

    struct Library;   // the reader library's handles

    QString m_path;
    std::unique_ptr<Library> d;
    QStringList m_tableNames;
    AccessTable m_table;
    std::vector<char> m_chunk;   // where the library copies each page of a long value
    mutable std::vector<char> m_text;
};

} // namespace accessdb
