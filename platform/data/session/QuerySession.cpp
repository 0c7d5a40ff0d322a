/*
 * Holds one database connection and runs a learner's statements on it one at a time. open() checks
 * the path, converts an Access file in place and opens the connection. run() translates a
 * statement through the connection and prepares it on the connection's SQLite handle. A listing's
 * prepared statement then stays in m_statement, and fetch() steps it in parts, settling column
 * kinds from the first values. A change is made inside a savepoint, after the session's backup is
 * taken. m_interruptLock is shared by interrupt() and closeConnection(), so another thread cannot
 * interrupt a handle while it is being closed.
 */
#include "QuerySession.h"

#include "AccessConverter.h"
#include "AccessOpen.h"
#include "CustomADODataSet.h"
#include "DatabaseFiles.h"
#include "Exceptions.h"
#include "SqlColumns.h"
#include "SqlDialect.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

namespace querysession {

namespace {

QString rowsChangedText(qint64 rows)
{
    return QStringLiteral("%1 row(s) changed").arg(rows);
}

// The first word of a statement: a change of rows reports its own count; any other
// statement (making or dropping a table) the rows it wrote in all.
QString firstWord(const QString& sql)
{
    // Leading blanks and punctuation are skipped: "  (update t" gives "UPDATE", and text without
    // letters gives an empty string.
    int i = 0;
    while (i < sql.size() && !sql[i].isLetter())
        ++i;
    int j = i;
    while (j < sql.size() && sql[j].isLetter())
        ++j;
    return sql.mid(i, j - i).toUpper();
}

} // namespace

// m_columns starts as an empty set, so columns() can always dereference it.
QuerySession::QuerySession()
    : m_connection(std::make_unique<TADOConnection>()),
      m_columns(std::make_shared<const ResultColumns>()),
      m_history(std::make_unique<StatementHistory>())
{
}

QuerySession::~QuerySession()
{
    close();
}

bool QuerySession::isOpen() const
{
    return m_connection->Connected();
}

void QuerySession::open(const QString& path)
{
    // Closing first means a failed open leaves the session closed, not still on the previous
    // database.
    close();
    const QFileInfo info(path);
    const QString full = QDir::cleanPath(info.absoluteFilePath());
    if (!info.exists())
        throw EOleException(QStringLiteral("Could not find file '%1'.").arg(QDir::toNativeSeparators(full)));
    if (!info.isFile())
        throw EOleException(QStringLiteral("Could not open file '%1': it is not a file.").arg(QDir::toNativeSeparators(full)));
    m_report.clear();
    // An Access file becomes an SQLite file in place, as a program's connection converts it;
    // the report is kept for the learner instead of going to standard error.
    if (accessdb::isAccessFile(full)) {
        if (const std::optional<accessdb::ConversionReport> report = accessdb::convertInPlace(full))
            m_report = accessdb::describe(*report);
    }
    // The full path as it is; in quotes it does not hold itself when it holds a ';' or ends
    // in a blank, which the connection string would cut.
    QString source = full;
    // Example: a path holding ';' and a '"' is wrapped in single quotes; a path holding neither
    // ';' nor a trailing blank is passed bare, whatever quotes it holds.
    if (full.contains(u';') || full.endsWith(u' ')) {
        if (full.contains(u'"') && full.contains(u'\''))
            throw EOleException(QStringLiteral("Could not open file '%1': its name holds a ';' and both kinds of quotes.")
                                    .arg(QDir::toNativeSeparators(full)));
        const QChar quote = full.contains(u'"') ? u'\'' : u'"';
        source = quote + full + quote;
    }
    m_connection->setConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Mode=ReadWrite").arg(source));
    m_connection->setLoginPrompt(false);
    m_connection->Open();
    // The path and listing state are set only after Open() returns, so a failing Open leaves them
    // as close() cleared them.
    m_path = full;
    m_backup.clear();
    m_fetched = 0;
    m_columns = std::make_shared<const ResultColumns>();
    if (m_historyOn)
        m_history->load(m_path);
}

void QuerySession::closeConnection()
{
    const std::lock_guard<std::mutex> lock(m_interruptLock);
    m_connection->Close();
}

void QuerySession::close()
{
    finish();
    closeConnection();
    m_path.clear();
    m_report.clear();
    m_backup.clear();
}

void QuerySession::setHistoryEnabled(bool on, const QString& folder)
{
    m_historyOn = on;
    // The history object is replaced even when history is turned off, so a new folder takes
    // effect; it loads only when a database is open.
    m_history = std::make_unique<StatementHistory>(folder);
    if (on && !m_path.isEmpty())
        m_history->load(m_path);
}

void QuerySession::interrupt()
{
    const std::lock_guard<std::mutex> lock(m_interruptLock);
    // The handle is null when no connection is open, and then there is nothing to stop.
    if (sqlite3* db = m_connection->handle())
        sqlite3_interrupt(db);
}

void QuerySession::finish()
{
    // finish() nulls the pointer, so calling it twice, or with no listing open, does nothing.
    if (m_statement) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

void QuerySession::fail(RunResult& result, const QString& message)
{
    result.ok = false;
    result.message = message;
    result.errorOffset = errorOffset(result.statement, message);
    result.errorPlace = placeOf(result.statement, result.errorOffset);
}

RunResult QuerySession::run(const QString& statement)
{
    finish();
    m_fetched = 0;
    // Resetting the count and columns here means a failing run leaves no columns from an earlier
    // listing behind.
    m_columns = std::make_shared<const ResultColumns>();
    RunResult result;
    result.statement = statement;
    QElapsedTimer timer;
    timer.start();
    // done() also records the time in m_elapsedNs, which fetch() keeps adding to, so a listing's
    // times include preparing.
    auto done = [&]() -> RunResult {
        result.elapsedNs = timer.nsecsElapsed();
        m_elapsedNs = result.elapsedNs;
        return result;
    };
    if (!isOpen()) {
        fail(result, QStringLiteral("No database is open."));
        return done();
    }
    if (statement.trimmed().isEmpty()) {
        fail(result, QStringLiteral("Command text was not set for the command object."));
        return done();
    }
    // The statement is recorded before it is translated, so statements that fail are kept in the
    // history too.
    if (m_historyOn)
        m_history->add(statement);

    try {
        // The connection translates knowing the columns' kinds, as it does for the programs:
        // yes/no, money and dates then mean what they mean there.
        result.translation = m_connection->translate(statement);
        // The session has no way to supply parameter values, so any parameter refuses the
        // statement, and the error names the first one with a leading ':'.
        const QStringList parameters = jetParameterNames(statement);
        if (!parameters.isEmpty()) {
            QString name = parameters.first();
            if (!name.startsWith(u':'))
                name.prepend(u':');
            fail(result, QStringLiteral("No value given for the parameter '%1': write the value itself in its place.")
                             .arg(name));
            return done();
        }
    } catch (const Exception& e) {
        fail(result, e.message());
        return done();
    }

    sqlite3* db = m_connection->handle();
    const QByteArray text = result.translation.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    const char* tail = nullptr;
    // Only the first statement is prepared; tail points just after it.
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &prepared, &tail) != SQLITE_OK) {
        fail(result, m_connection->errorMessage());
        return done();
    }
    // Only blanks and semicolons may follow: "SELECT 1;;" runs, but "SELECT 1; SELECT 2" is
    // refused.
    for (; tail && *tail; ++tail) {
        if (*tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n' && *tail != ';') {
            sqlite3_finalize(prepared);
            fail(result, QStringLiteral("Characters found after end of SQL statement."));
            return done();
        }
    }
    // SQLite gives no statement for text holding only blanks or comments.
    if (!prepared) {
        fail(result, QStringLiteral("Command text was not set for the command object."));
        return done();
    }

    const int columnCount = sqlite3_column_count(prepared);
    if (columnCount > 0) {
        // A computed column without a name of its own is named by its text as the learner
        // wrote it ("Year(JoinDate)"), not as the dialect translated it.
        const std::vector<SelectItem> items = selectItems(statement);
        // When the counts differ, SQLite's own name stands for every column.
        const bool itemsMatch = int(items.size()) == columnCount;
        const std::vector<bool> dates = dateExpressions(statement, result.translation, columnCount);
        auto columns = std::make_shared<ResultColumns>();
        for (int c = 0; c < columnCount; ++c) {
            ResultColumn column;
            column.name = QString::fromUtf8(sqlite3_column_name(prepared, c));
            if (itemsMatch && !items[size_t(c)].named && !sqlite3_column_origin_name(prepared, c))
                column.name = items[size_t(c)].text;
            // An expression has no declared type, so its kind stays unknown until settleKinds sees
            // a value.
            column.kindKnown = fieldKindOfDeclaredType(sqlite3_column_decltype(prepared, c), column.kind);
            column.givesDates = !column.kindKnown && dates[size_t(c)];
            columns->push_back(column);
        }
        m_columns = std::move(columns);
        // The session now owns the prepared statement; finish() finalizes it.
        m_statement = prepared;
        result.ok = true;
        result.returnsRows = true;
        return done();
    }

    // A change: the backup comes first, and the change is made whole or not at all.
    if (!sqlite3_stmt_readonly(prepared) && m_backupOn && m_backup.isEmpty()) {
        QString error;
        if (!makeBackup(&error)) {
            sqlite3_finalize(prepared);
            fail(result, QStringLiteral("Nothing was changed: the backup before the first change cannot be made. %1").arg(error));
            // The fault is not in the statement's text, so no place is given.
            result.errorOffset = -1;
            result.errorPlace = {};
            return done();
        }
        result.backedUp = true;
    }
    const sqlite3_int64 totalBefore = sqlite3_total_changes64(db);
    // If the savepoint cannot be opened, the statement still runs, only without the wrap.
    const bool savepoint = sqlite3_exec(db, "SAVEPOINT lessondesk_statement", nullptr, nullptr, nullptr) == SQLITE_OK;
    int rc;
    while ((rc = sqlite3_step(prepared)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        // The low byte of an extended result code is its primary code.
        result.interrupted = (rc & 0xff) == SQLITE_INTERRUPT;
        const QString message = result.interrupted ? QStringLiteral("The statement was stopped; nothing was changed.")
                                                   : m_connection->errorMessage();
        sqlite3_finalize(prepared);
        // An interrupted change has been rolled back by the database already.
        if (savepoint && !sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK TO lessondesk_statement; RELEASE lessondesk_statement", nullptr, nullptr, nullptr);
        fail(result, message);
        return done();
    }
    const QString kind = firstWord(result.translation);
    const bool rowChange = kind == QLatin1String("INSERT") || kind == QLatin1String("UPDATE")
                           || kind == QLatin1String("DELETE") || kind == QLatin1String("REPLACE")
                           || kind == QLatin1String("WITH");
    // sqlite3_changes64 counts only the last INSERT, UPDATE or DELETE. For CREATE TABLE t2 AS
    // SELECT over 5 rows it would report an earlier statement's count, whereas the difference in
    // total changes gives 5.
    result.rowsChanged = rowChange ? sqlite3_changes64(db) : sqlite3_total_changes64(db) - totalBefore;
    sqlite3_finalize(prepared);
    // Releasing the outermost savepoint commits. If that fails, what was written is rolled back,
    // so no count is given.
    if (savepoint && sqlite3_exec(db, "RELEASE lessondesk_statement", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString message = m_connection->errorMessage();
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK TO lessondesk_statement; RELEASE lessondesk_statement", nullptr, nullptr, nullptr);
        fail(result, message);
        result.rowsChanged = -1;
        return done();
    }
    result.ok = true;
    result.message = rowsChangedText(result.rowsChanged);
    return done();
}

FetchResult QuerySession::fetch(int maxRows, RowBatch reuse)
{
    FetchResult result;
    // A batch handed back with room is filled again and is not squeezed afterwards, so its
    // capacity serves the next part.
    const bool reused = reuse.hasRoom();
    result.rows = std::move(reuse);
    result.rows.clearRows();
    // The columns are set before the early return, so even an empty result carries them.
    result.rows.setColumns(m_columns);
    if (!m_statement) {
        result.atEnd = true;
        result.elapsedNs = m_elapsedNs;
        return result;
    }
    QElapsedTimer timer;
    timer.start();
    const int columns = int(m_columns->size());
    RowBatch& rows = result.rows;
    // The reservation is capped at 65536 rows: fetch(1 << 20) does not reserve a million rows up
    // front.
    rows.reserveRows(std::min(maxRows, 1 << 16));
    int rc = SQLITE_ROW;
    int fetched = 0;
    // The limit is tested before stepping, so no row is stepped past maxRows and lost.
    while (fetched < maxRows && (rc = sqlite3_step(m_statement)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // Each value is stored by its type in this row, not the column's declared type; blobs
            // take the text path.
            switch (sqlite3_column_type(m_statement, c)) {
            case SQLITE_INTEGER:
                rows.addInteger(sqlite3_column_int64(m_statement, c));
                break;
            case SQLITE_FLOAT:
                rows.addFloat(sqlite3_column_double(m_statement, c));
                break;
            case SQLITE_NULL:
                rows.addNull();
                break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, c));
                rows.addText(text ? text : "", sqlite3_column_bytes(m_statement, c));
            }
            }
        }
        ++fetched;
    }
    m_fetched += fetched;
    // Exactly maxRows rows were read and the last step gave a row, so more rows may follow. A
    // later fetch may return none and only then report the end.
    if (fetched == maxRows && rc == SQLITE_ROW) {
        // Rows may remain.
    } else if (rc == SQLITE_DONE) {
        result.atEnd = true;
    } else {
        result.atEnd = true;
        result.ok = false;
        result.interrupted = (rc & 0xff) == SQLITE_INTERRUPT;
        result.message = result.interrupted ? QStringLiteral("The statement was stopped.") : m_connection->errorMessage();
    }
    settleKinds(rows);
    if (!reused)
        rows.squeeze();   // the rows are kept: no room left over
    // Finishing at the end, including after a failure, releases the listing's shared lock on the
    // database.
    if (result.atEnd)
        finish();
    m_elapsedNs += timer.nsecsElapsed();
    result.elapsedNs = m_elapsedNs;
    return result;
}

// Which columns of a listing are expressions that give dates, by the dialect's own reading of
// the translated items (a date function, days added to a date) or the learner's date literal.
// The engine returns such values as dates; here they arrive as ISO-8601 text.
std::vector<bool> QuerySession::dateExpressions(const QString& statement, const QString& translation, int count)
{
    // All columns stay false when either list of items does not split into count items.
    std::vector<bool> dates(size_t(count), false);
    const std::vector<SelectItem> written = selectItems(statement);
    const std::vector<SelectItem> translated = selectItems(translation);
    if (int(written.size()) != count || int(translated.size()) != count)
        return dates;
    jetsql::StatementColumns names;
    jetsql::statementColumns(m_connection->handle(), translation, names);
    // The learner's #...# literal, optionally aliased, as in "#2019-03-05# AS d".
    static const QRegularExpression literal(QStringLiteral("^#[^#]*#(\\s+AS\\s+.*)?$"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression alias(QStringLiteral("\\s+AS\\s+(\"[^\"]*\"|\\w+)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (int c = 0; c < count; ++c) {
        QString value = translated[size_t(c)].text.trimmed();
        // A trailing alias is removed first: "x AS due" is judged as "x".
        value.remove(alias);
        dates[size_t(c)] = literal.match(written[size_t(c)].text.trimmed()).hasMatch()
                           || jetsql::isDateValued(value, &names);
    }
    return dates;
}

// A column without a declared type takes the kind of its first value, as the grids do; text
// from an expression that gives dates is a date.
void QuerySession::settleKinds(RowBatch& batch)
{
    // The shared columns are copied only when a kind settles, so batches handed out earlier keep
    // the set they were given.
    std::shared_ptr<ResultColumns> settled;
    const int columns = batch.columnCount();
    for (int c = 0; c < columns; ++c) {
        if ((*m_columns)[size_t(c)].kindKnown)
            continue;
        // The first non-null value in this batch decides; a column that is all null here stays
        // unknown for the next part.
        for (int r = 0; r < batch.rowCount(); ++r) {
            const RowBatch::Kind kind = batch.kindAt(r, c);
            if (kind == RowBatch::Kind::Null)
                continue;
            if (!settled)
                settled = std::make_shared<ResultColumns>(*m_columns);
            ResultColumn& column = (*settled)[size_t(c)];
            column.kindKnown = true;
            column.kind = kind == RowBatch::Kind::Integer ? FieldKind::Integer
                          : kind == RowBatch::Kind::Float ? FieldKind::Float
                          : column.givesDates             ? FieldKind::DateTime
                                                          : FieldKind::String;
            break;
        }
    }
    if (settled)
        m_columns = std::move(settled);
    // Every batch gets the newest set, settled or not.
    batch.setColumns(m_columns);
}

RunResult QuerySession::runToEnd(const QString& statement, ResultRows* rows)
{
    // rows is cleared even when the run then fails.
    if (rows)
        rows->clear();
    RunResult result = run(statement);
    // fetch() finishes the listing when it reaches the end or fails, so the loop always stops.
    while (result.ok && listingOpen()) {
        FetchResult part = fetch(1 << 14);
        if (rows)
            rows->append(std::move(part.rows));
        if (!part.ok) {
            // fail() overwrites ok and the message; the rows fetched before the failure stay in
            // rows.
            fail(result, part.message);
            result.interrupted = part.interrupted;
        }
        result.elapsedNs = part.elapsedNs;
    }
    return result;
}

std::optional<WholeTableChange> QuerySession::wholeTableChange(const QString& statement)
{
    // The free function of the same name decides whether the statement changes a whole table.
    const QString table = querysession::wholeTableChange(statement);
    if (table.isEmpty())
        return std::nullopt;
    WholeTableChange change;
    change.table = table;
    // With no database open, the table is given but its row count stays -1.
    if (!isOpen())
        return change;
    // Any open listing is finished before the count is prepared on the same connection.
    finish();
    try {
        // The count is translated like a learner's statement. A failure leaves rows at -1.
        const QByteArray text = m_connection->translate(QStringLiteral("SELECT COUNT(*) FROM ") + table).toUtf8();
        sqlite3_stmt* count = nullptr;
        if (sqlite3_prepare_v2(m_connection->handle(), text.constData(), int(text.size()), &count, nullptr) == SQLITE_OK
            && sqlite3_step(count) == SQLITE_ROW)
            change.rows = sqlite3_column_int64(count, 0);
        sqlite3_finalize(count);
    } catch (const Exception&) {
    }
    return change;
}

bool QuerySession::makeBackup(QString* error)
{
    const QFileInfo info(m_path);
    // The folder's name is made fresh from the current time, beside the database file.
    const QString folder = databasefiles::freshBackupFolder(info.absolutePath(), QDateTime::currentDateTime());
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("The folder '%1' cannot be made.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QString target = folder + u'/' + info.fileName();
    if (!databasefiles::copyDatabase(m_path, target, error)) {
        // Only the folder is removed when the copy fails.
        QDir().rmdir(folder);
        return false;
    }
    // m_backup is set only on success; run() takes a non-empty value as the backup already made.
    m_backup = target;
    return true;
}

bool QuerySession::undoChanges(QString* message)
{
    if (m_backup.isEmpty()) {
        *message = QStringLiteral("Nothing to undo: no change was made to this database in this session.");
        return false;
    }
    const databasefiles::OpenCheck check = databasefiles::openBy(m_path);
    if (!check.users.empty()) {
        *message = QStringLiteral("The changes cannot be undone while another program has the database open: %1. "
                                  "Close it first.").arg(databasefiles::describeUsers(check));
        return false;
    }
    // The listing is finished and the connection closed before the restore, so the session does
    // not hold the file.
    finish();
    closeConnection();
    QString error;
    const bool restored = databasefiles::restoreDatabase(m_backup, m_path, &error);
    try {
        // The connection is reopened whether or not the restore worked, so the session stays
        // usable on whichever file is in place. When both fail, the message holds both errors.
        m_connection->Open();
    } catch (const Exception& e) {
        *message = restored ? e.message() : error + QStringLiteral(" ") + e.message();
        return false;
    }
    // m_backup is kept, so undoing again returns to the same point.
    if (!restored) {
        *message = QStringLiteral("The changes cannot be undone: %1").arg(error);
        return false;
    }
    *message = QStringLiteral("The database is back as it was before the first change (from '%1').")
                   .arg(QDir::toNativeSeparators(m_backup));
    return true;
}

} // namespace querysession
