#include "DatabaseSchema.h"

#include <sqlite3.h>

#include <functional>

namespace querysession {

namespace {

// Calls each for every row; when preparing fails nothing is called, and a step error simply ends
// the loop.
void eachRow(sqlite3* db, const QString& sql, const std::function<void(sqlite3_stmt*)>& each)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            each(statement);
    }
    sqlite3_finalize(statement);
}

QString textOf(sqlite3_stmt* statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
}

QString quoted(QString name)
{
    return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

std::vector<SchemaTable> readSchema(sqlite3* db)
{
    std::vector<SchemaTable> tables;
    if (!db)
        return tables;
    // ESCAPE makes the underscore literal, so only names starting "sqlite_" are left out.
    eachRow(db, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
                               " ORDER BY name COLLATE NOCASE"),
            [&](sqlite3_stmt* st) { tables.push_back({textOf(st, 0), {}, {}}); });
    for (SchemaTable& table : tables) {
        eachRow(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table.name)), [&](sqlite3_stmt* st) {
            // table_info's sixth column is the column's place in the primary key, 0 when outside
            // it, so every column of a composite key is marked.
            table.columns.push_back({textOf(st, 1), textOf(st, 2), sqlite3_column_int(st, 5) > 0,
                                     sqlite3_column_int(st, 3) != 0});
        });
        eachRow(db, QStringLiteral("PRAGMA index_list(%1)").arg(quoted(table.name)), [&](sqlite3_stmt* st) {
            table.indexes.push_back({textOf(st, 1), sqlite3_column_int(st, 2) != 0, {}});
        });
        for (SchemaIndex& index : table.indexes) {
            eachRow(db, QStringLiteral("PRAGMA index_info(%1)").arg(quoted(index.name)),
                    [&](sqlite3_stmt* st) { index.columns.append(textOf(st, 2)); });
        }
    }
    return tables;
}

} // namespace querysession
