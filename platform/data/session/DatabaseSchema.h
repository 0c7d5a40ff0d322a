#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct sqlite3;

namespace querysession {

// What a database holds, as a schema panel lists it: the tables, their columns with their
// declared types and the primary key, and their indexes.
struct SchemaColumn {
    QString name;
    QString type;
    bool primaryKey = false;
    bool notNull = false;
};

struct SchemaIndex {
    QString name;
    bool unique = false;
    QStringList columns;
};

struct SchemaTable {
    QString name;
    std::vector<SchemaColumn> columns;
    std::vector<SchemaIndex> indexes;
};

// The tables of the database, by name without regard to case; SQLite's own tables left out.
std::vector<SchemaTable> readSchema(sqlite3* db);

} // namespace querysession
