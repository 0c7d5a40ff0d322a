/*
 * Runs the learner's statements on a database through TADOConnection's SQLite handle. open first
 * converts Access files in place, then connects and loads the history. start translates each
 * statement, prepares it and returns an InterimCursor. Statements that return no rows run at once,
 * and the first one that writes takes a VACUUM INTO backup, which undoChanges copies back over the
 * file. The history is stored per database in the config folder, in a file named from a hash of
 * the database path. open must succeed before schema, start or changesEveryRow can run.
 */
#include "InterimEngine.h"

#include "ADOConnection.h"
#include "AccessOpen.h"
#include "Exceptions.h"
#include "SqlDialect.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include <sqlite3.h>

namespace {

// The tests run in order and the first match wins: "LONGTEXT" becomes String because TEXT is
// checked before LONG, and "BIGINT" becomes Integer. A null declared type, as for a computed
// column, returns false and leaves kind as it was.
bool kindFromDeclaredType(const char* declared, FieldKind& kind)
{
    if (!declared)
        return false;
    const QString type = QString::fromUtf8(declared).toUpper();
    auto has = [&](const char* part) { return type.contains(QLatin1String(part)); };
    if (has("COUNTER") || has("AUTOINCREMENT"))
        kind = FieldKind::AutoInc;
    else if (has("YESNO") || has("BOOL") || has("BIT"))
        kind = FieldKind::Boolean;
    else if (has("DATE") || has("TIME"))
        kind = FieldKind::DateTime;
    else if (has("CURRENCY") || has("MONEY"))
        kind = FieldKind::Currency;
    else if (has("CHAR") || has("TEXT") || has("MEMO") || has("CLOB"))
        kind = FieldKind::String;
    else if (has("INT") || has("LONG"))
        kind = FieldKind::Integer;
    else if (has("REAL") || has("DOUBLE") || has("FLOAT") || has("NUMERIC") || has("DECIMAL") || has("SINGLE"))
        kind = FieldKind::Float;
    else
        return false;
    return true;
}

// Where in the learner's statement a message points: the name or token it quotes.
LabFailure failureFor(const QString& statement, const QString& message)
{
    // Offset -1 with length 0 means that no place in the statement was found.
    LabFailure failure{message, -1, 0};
    // The patterns are tried in order; the first one whose token appears in the statement sets the
    // place.
    static const QRegularExpression quoted[] = {
        QRegularExpression(QStringLiteral("no such (?:column|table|function): ([^\\s]+)")),
        QRegularExpression(QStringLiteral("near \"([^\"]+)\"")),
        QRegularExpression(QStringLiteral("'([^']+)'")),
    };
    for (const QRegularExpression& pattern : quoted) {
        const QRegularExpressionMatch match = pattern.match(message);
        if (!match.hasMatch())
            continue;
        QString token = match.captured(1).trimmed();
        // A qualified name keeps only its last part, so "Orders.Qty" is searched for as "Qty".
        if (token.contains(u'.'))
            token = token.section(u'.', -1);
        // This finds the first occurrence in any letter case, even when the same text appears
        // earlier than the one the message means.
        const int at = token.isEmpty() ? -1 : int(statement.indexOf(token, 0, Qt::CaseInsensitive));
        if (at >= 0) {
            failure.offset = at;
            failure.length = int(token.size());
            break;
        }
    }
    return failure;
}

// Owns the prepared statement and finalizes it on destruction; the connection handle is borrowed.
// Column kinds start from the declared types, and any column left unknown takes the kind of its
// first non-null value.
class InterimCursor : public LabCursor {
public:
    InterimCursor(sqlite3* db, sqlite3_stmt* statement, const QString& text)
        : m_db(db), m_statement(statement), m_text(text)
    {
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            m_names.append(QString::fromUtf8(sqlite3_column_name(statement, c)));
            FieldKind kind = FieldKind::String;
            // String stays as the kind when neither the declared type nor any value gives one.
            m_known.push_back(kindFromDeclaredType(sqlite3_column_decltype(statement, c), kind));
            m_kinds.push_back(kind);
        }
    }
    ~InterimCursor() override { sqlite3_finalize(m_statement); }

    // A statement that yields no columns, such as an UPDATE, counts as returning no rows.
    bool returnsRows() const override { return !m_names.isEmpty(); }
    QStringList columnNames() const override { return m_names; }
    std::vector<FieldKind> columnKinds() const override { return m_kinds; }
    qint64 rowsChanged() const override { return m_changed; }

    // Steps up to maxRows rows, appending each row's values column by column. It returns true when
    // more rows may follow and false at the end; with maxRows 0 it returns true without stepping.
    // Any other step result becomes a LabError placed within the statement.
    bool fetch(RowStore& rows, int maxRows) override
    {
        for (int n = 0; n < maxRows; ++n) {
            const int rc = sqlite3_step(m_statement);
            if (rc == SQLITE_DONE) {
                // This is the count of rows changed by the last completed insert, update or delete
                // on the connection, so it is only set once the statement is done.
                m_changed = sqlite3_changes64(m_db);
                return false;
            }
            if (rc != SQLITE_ROW)
                throw LabError(failureFor(m_text, QString::fromUtf8(sqlite3_errmsg(m_db))));
            for (int c = 0; c < int(m_names.size()); ++c)
                store(rows, c);
        }
        return true;
    }

private:
    void store(RowStore& rows, int c)
    {
        // The branch follows the value's storage class, not the declared type; anything other than
        // integer, float or null is read as text.
        switch (sqlite3_column_type(m_statement, c)) {
        case SQLITE_INTEGER:
            rows.addInteger(sqlite3_column_int64(m_statement, c));
            learn(c, FieldKind::Integer);
            return;
        case SQLITE_FLOAT:
            rows.addFloat(sqlite3_column_double(m_statement, c));
            learn(c, FieldKind::Float);
            return;
        // A null does not teach a kind, so a column that starts with nulls waits for its first
        // real value.
        case SQLITE_NULL:
            rows.addNull();
            return;
        default:
            // sqlite3_column_text is called before sqlite3_column_bytes, so the byte count is that
            // of the UTF-8 text just fetched.
            rows.addText(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, c)),
                         sqlite3_column_bytes(m_statement, c));
            learn(c, FieldKind::String);
        }
    }
    // A computed column takes its kind from its first value.
    void learn(int c, FieldKind kind)
    {
        if (!m_known[c]) {
            m_known[c] = true;
            m_kinds[c] = kind;
        }
    }

    sqlite3* m_db;
    sqlite3_stmt* m_statement;
    QString m_text;
    QStringList m_names;
    std::vector<FieldKind> m_kinds;
    std::vector<bool> m_known;
    qint64 m_changed = 0;
};

QString configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/lessondesk/querylab");
}

} // namespace

InterimEngine::InterimEngine() = default;
InterimEngine::~InterimEngine() = default;

// Nothing is replaced until the conversion and the connection succeed. On any failure a LabError
// with the innermost message is thrown, and the engine keeps the database it had before.
QStringList InterimEngine::open(const QString& path)
{
    QStringList report;
    auto connection = std::make_unique<TADOConnection>();
    try {
        if (accessdb::isAccessFile(path)) {
            if (const auto converted = accessdb::convertInPlace(path))
                report = accessdb::describe(*converted);
        }
        connection->setConnectionString(QStringLiteral("Data Source=") + path);
        connection->Open();
    } catch (const Exception& e) {
        throw LabError({e.innermostMessage()});
    }
    m_connection = std::move(connection);
    m_path = QFileInfo(path).absoluteFilePath();
    // A cleared backup means the first change to the newly opened file takes a fresh copy.
    m_backup.clear();
    m_history.clear();
    // historyFile is derived from m_path, so the path has to be set before the file is read.
    QFile file(historyFile());
    if (file.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(file.readAll());
        // Entries are joined with the same separator that remember writes; empty parts are
        // skipped.
        for (const QString& entry : text.split(QStringLiteral("\n\x1e\n"), Qt::SkipEmptyParts))
            m_history.append(entry);
    }
    return report;
}

std::vector<LabTable> InterimEngine::schema()
{
    std::vector<LabTable> tables;
    if (!m_connection)
        return tables;
    sqlite3* db = m_connection->handle();
    // A failed prepare leaves st null, and finalizing a null statement does nothing, so a failing
    // query just gives fewer rows.
    auto rowsOf = [&](const QString& sql, const std::function<void(sqlite3_stmt*)>& each) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                each(st);
        sqlite3_finalize(st);
    };
    auto text = [](sqlite3_stmt* st, int c) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))); };
    // Embedded double quotes are doubled: a"b becomes "a""b".
    auto quoted = [](QString name) { return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"'; };
    // Tables whose names start with sqlite_ are left out, and the list is sorted by name ignoring
    // case.
    rowsOf(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name COLLATE NOCASE"),
           [&](sqlite3_stmt* st) { tables.push_back({text(st, 0), {}, {}}); });
    for (LabTable& table : tables) {
        rowsOf(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table.name)), [&](sqlite3_stmt* st) {
            // From table_info, column 1 is the name, column 2 the type, column 5 the position in
            // the primary key (above zero when the column belongs to it) and column 3 the not-null
            // flag.
            table.columns.push_back({text(st, 1), text(st, 2), sqlite3_column_int(st, 5) > 0, sqlite3_column_int(st, 3) != 0});
        });
        rowsOf(QStringLiteral("PRAGMA index_list(%1)").arg(quoted(table.name)), [&](sqlite3_stmt* st) {
            // From index_list, column 1 is the index name and column 2 is its unique flag; the
            // index columns are filled in next.
            table.indexes.push_back({text(st, 1), sqlite3_column_int(st, 2) != 0, {}});
        });
        for (LabIndex& index : table.indexes)
            rowsOf(QStringLiteral("PRAGMA index_info(%1)").arg(quoted(index.name)),
                   [&](sqlite3_stmt* st) { index.columns.append(text(st, 2)); });
    }
    return tables;
}

QStringList InterimEngine::functionNames() const
{
    return QStringLiteral("Abs Avg Count Date Day Format IIf InStr LCase Left Len LTrim Max Mid Min Month Now "
                          "Replace Right Round RTrim Sum Trim UCase Year").split(u' ');
}

// Translation errors are mapped onto the learner's own statement, not the translated text.
QString InterimEngine::translation(const QString& statement)
{
    try {
        return translateJetSql(statement);
    } catch (const Exception& e) {
        throw LabError(failureFor(statement, e.innermostMessage()));
    }
}

// Matches only UPDATE name SET or DELETE [*] FROM name, with no WHERE anywhere in the text,
// including inside a literal or subquery. The row count comes from running a COUNT through start.
// For "DELETE * FROM [Order Lines]", table becomes "Order Lines". table and rows must point to
// variables.
bool InterimEngine::changesEveryRow(const QString& statement, QString* table, qint64* rows)
{
    static const QRegularExpression shape(
        QStringLiteral("^\\s*(?:UPDATE\\s+(\\[[^\\]]+\\]|\\w+)\\s+SET\\b|DELETE\\s+(?:\\*\\s+)?FROM\\s+(\\[[^\\]]+\\]|\\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = shape.match(statement);
    if (!match.hasMatch() || statement.contains(QRegularExpression(QStringLiteral("\\bWHERE\\b"), QRegularExpression::CaseInsensitiveOption)))
        return false;
    *table = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    // The COUNT query returns rows, so it never triggers a backup.
    auto cursor = start(QStringLiteral("SELECT COUNT(*) FROM ") + *table);
    RowStore count(1);
    cursor->fetch(count, 1);
    *rows = count.rowCount() ? count.value(0, 0).toLongLong() : 0;
    // The brackets are kept for the COUNT query above and removed only for the caller.
    if (table->startsWith(u'['))
        *table = table->mid(1, table->size() - 2);
    return true;
}

// Statements that return rows are left for the caller to fetch. All others are run to completion
// here, so errors in them are thrown from start. A statement that prepares to nothing, such as one
// made only of blanks, leaves st null and is reported as an error.
std::unique_ptr<LabCursor> InterimEngine::start(const QString& statement)
{
    if (!m_connection)
        throw LabError({QStringLiteral("No database is open.")});
    const QString text = translation(statement);
    sqlite3* db = m_connection->handle();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, text.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        throw LabError(failureFor(statement, st ? QString::fromUtf8(sqlite3_errmsg(db))
                                                : QString::fromUtf8(sqlite3_errmsg(db))));
    }
    auto cursor = std::make_unique<InterimCursor>(db, st, statement);
    if (!cursor->returnsRows()) {
        // Only one backup is taken per open, so undoChanges goes back to the state before the
        // first change, not the last.
        if (!sqlite3_stmt_readonly(st) && m_backup.isEmpty())
            backUp();
        RowStore none(0);
        // A statement with no columns finishes in one step, which also records rowsChanged.
        cursor->fetch(none, 1);
    }
    return cursor;
}

void InterimEngine::interrupt()
{
    // sqlite3_interrupt may be called from another thread; the running step then fails, and fetch
    // raises that failure as a LabError.
    if (m_connection && m_connection->handle())
        sqlite3_interrupt(m_connection->handle());
}

void InterimEngine::backUp()
{
    const QFileInfo file(m_path);
    // The name is the base name, " backup ", a timestamp to the second, and the original suffix,
    // in the database's own folder; courseDatabases skips such names.
    const QString target = file.dir().filePath(QStringLiteral("%1 backup %2.%3").arg(
        file.completeBaseName(), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HHmmss")), file.suffix()));
    sqlite3_stmt* st = nullptr;
    // VACUUM INTO writes a complete copy of the database to the file named by the bound parameter.
    sqlite3_prepare_v2(m_connection->handle(), "VACUUM INTO ?", -1, &st, nullptr);
    const QByteArray name = target.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the name, so the QByteArray only has to live through this
    // call.
    sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw LabError({QStringLiteral("The file could not be backed up before the change: %1")
                            .arg(QString::fromUtf8(sqlite3_errmsg(m_connection->handle())))});
    // The backup is recorded only after the copy has succeeded.
    m_backup = target;
}

void InterimEngine::undoChanges()
{
    if (m_backup.isEmpty())
        return;
    // The connection is closed before the file is deleted, and journal, WAL and shared-memory
    // files are removed so that none of them is applied to the restored copy.
    m_connection.reset();
    QFile::remove(m_path);
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(m_path + QLatin1String(suffix));
    if (!QFile::copy(m_backup, m_path))
        throw LabError({QStringLiteral("The backup %1 could not be put back.").arg(m_backup)});
    // open clears m_backup, so the name is kept here to delete the copy once it has been put back.
    const QString backup = m_backup;
    open(m_path);
    m_backup.clear();
    QFile::remove(backup);
}

QString InterimEngine::historyFile() const
{
    // The first 16 hex characters of the SHA-1 of the absolute path, so each database always maps
    // to the same history file.
    const QByteArray key = QCryptographicHash::hash(m_path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return configFolder() + QStringLiteral("/history-%1.txt").arg(QString::fromLatin1(key));
}

void InterimEngine::remember(const QString& statement)
{
    // A statement equal to the last entry is not stored twice, and only the newest 500 entries are
    // kept.
    if (!m_history.isEmpty() && m_history.last() == statement)
        return;
    m_history.append(statement);
    while (m_history.size() > 500)
        m_history.removeFirst();
    QDir().mkpath(configFolder());
    // QSaveFile writes to a temporary file and replaces the history only on commit, so a failed
    // write leaves the old history in place.
    QSaveFile file(historyFile());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(m_history.join(QStringLiteral("\n\x1e\n")).toUtf8());
        file.commit();
    }
}
