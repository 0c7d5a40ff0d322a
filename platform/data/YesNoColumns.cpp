/*
 * Keeps yes stored as -1 in the yes/no columns of an SQLite connection. keepYesAsMinusOne reads
 * the columns from the schema, rewrites any other stored yes in one transaction, then adds
 * temporary triggers for later writes. dropYesNoTriggers finds those triggers again by their
 * shared name prefix.
 */
#include "YesNoColumns.h"

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <vector>

namespace {

// A column whose declared type counts as yes/no; rowId is false for a WITHOUT ROWID table, which
// gets no trigger because the trigger finds its row by rowid.
struct YesNoColumn {
    QString table;
    QString column;
    bool rowId;
};

// Doubles any quote inside the name, so a"b becomes "a""b".
QString quoted(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

bool isYesNoType(const QString& declared)
{
    const QString type = declared.toUpper();
    return type.contains(QLatin1String("YESNO")) || type.contains(QLatin1String("BOOL"))
           || type.contains(QLatin1String("BIT"));
}

std::vector<YesNoColumn> yesNoColumns(sqlite3* db)
{
    // One row per column of each ordinary table, skipping virtual tables and names beginning with
    // sqlite_ ('!' escapes the LIKE wildcard '_'). The fourth value is 1 when the table's CREATE
    // statement says WITHOUT ROWID.
    static const char* const sql =
        "SELECT m.name, p.name, p.type, m.sql LIKE '%WITHOUT%ROWID%' FROM sqlite_schema AS m, "
        "pragma_table_info(m.name) AS p WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite!_%' ESCAPE '!' "
        "AND m.sql NOT LIKE 'CREATE VIRTUAL%'";
    std::vector<YesNoColumn> columns;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return columns;
    auto text = [&](int c) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))); };
    while (sqlite3_step(st) == SQLITE_ROW)
        if (isYesNoType(text(2)))
            columns.push_back({text(0), text(1), sqlite3_column_int(st, 3) == 0});
    sqlite3_finalize(st);
    return columns;
}

// A value that stands for yes but is not -1.
QString otherYes(const QString& value)
{
    // Only numbers match: 1 and 2.5 do; 0, -1, text and NULL do not.
    return QStringLiteral("typeof(%1) IN ('integer', 'real') AND %1 NOT IN (0, -1)").arg(value);
}

bool exec(sqlite3* db, const QString& sql)
{
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Checked before writing, so a file that already holds -1 throughout is only read; a statement
// that fails counts as nothing found.
bool holdsOtherYes(sqlite3* db, const YesNoColumn& c)
{
    const QString sql = QStringLiteral("SELECT EXISTS (SELECT 1 FROM main.%1 WHERE %2)")
                            .arg(quoted(c.table), otherYes(quoted(c.column)));
    sqlite3_stmt* st = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        found = sqlite3_column_int(st, 0) != 0;
    sqlite3_finalize(st);
    return found;
}

// Rewrites the other values for yes as -1, all columns in one transaction; the file is
// written only when it holds such a value.
void rewriteOtherYes(sqlite3* db, const std::vector<YesNoColumn>& columns)
{
    std::vector<const YesNoColumn*> stale;
    for (const YesNoColumn& c : columns)
        if (holdsOtherYes(db, c))
            stale.push_back(&c);
    // BEGIN IMMEDIATE takes the write lock at once; when it cannot, nothing is changed on this
    // open.
    if (stale.empty() || !exec(db, QStringLiteral("BEGIN IMMEDIATE")))
        return;
    for (const YesNoColumn* c : stale) {
        if (!exec(db, QStringLiteral("UPDATE main.%1 SET %2 = -1 WHERE %3")
                          .arg(quoted(c->table), quoted(c->column), otherYes(quoted(c->column))))) {
            // One failed column rolls back the rest, so the columns change together or not at all.
            exec(db, QStringLiteral("ROLLBACK"));
            return;
        }
    }
    if (!exec(db, QStringLiteral("COMMIT")))
        exec(db, QStringLiteral("ROLLBACK"));
}

void addTriggers(sqlite3* db, const std::vector<YesNoColumn>& columns)
{
    int number = 0;
    for (const YesNoColumn& c : columns) {
        if (!c.rowId)
            continue;
        // Once the row holds -1 the WHEN condition is false, so the trigger's own UPDATE does not
        // set it off again.
        const QString body = QStringLiteral("FOR EACH ROW WHEN %1 BEGIN UPDATE %2 SET %3 = -1 WHERE rowid = NEW.rowid; END")
                                 .arg(otherYes(QStringLiteral("NEW.") + quoted(c.column)), quoted(c.table), quoted(c.column));
        for (const char* event : {"INSERT", "UPDATE OF"}) {
            // Two triggers per column, numbered in turn: the first column gets yes_as_minus_one_1
            // for INSERT and yes_as_minus_one_2 for UPDATE OF.
            const QString name = QStringLiteral("yes_as_minus_one_%1").arg(++number);
            exec(db, QStringLiteral("CREATE TEMP TRIGGER %1 AFTER %2 %3 ON main.%4 %5")
                         .arg(name, QLatin1String(event),
                              event[0] == 'U' ? quoted(c.column) : QString(), quoted(c.table), body));
        }
    }
}

} // namespace

void keepYesAsMinusOne(sqlite3* db)
{
    if (sqlite3_db_readonly(db, "main") == 1)
        return;
    const std::vector<YesNoColumn> columns = yesNoColumns(db);
    if (columns.empty())
        return;
    rewriteOtherYes(db, columns);
    addTriggers(db, columns);
}

void dropYesNoTriggers(sqlite3* db)
{
    QStringList names;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM temp.sqlite_schema WHERE type = 'trigger' AND name LIKE 'yes!_as!_minus!_one!_%' ESCAPE '!'",
                           -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    // The names are gathered and the statement finalized before any DROP changes
    // temp.sqlite_schema.
    for (const QString& name : std::as_const(names))
        exec(db, QStringLiteral("DROP TRIGGER temp.%1").arg(quoted(name)));
}
