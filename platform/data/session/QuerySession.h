#pragma once

#include "ADOConnection.h"
#include "ResultRows.h"
#include "StatementHistory.h"
#include "StatementText.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

struct sqlite3_stmt;

namespace querysession {

// What one statement did.
struct RunResult {
    QString statement;       // as given
    QString translation;     // the SQLite statement the dialect made of it; empty if none
    bool ok = false;
    bool returnsRows = false;   // a listing: its rows come from fetch()
    qint64 rowsChanged = -1;    // a change: the rows it changed
    QString message;            // "3 row(s) changed", or what went wrong
    int errorOffset = -1;       // where in `statement` the fault lies; -1 when not known
    TextPlace errorPlace;       // the same as line and column in `statement`
    bool interrupted = false;   // stopped by interrupt()
    bool backedUp = false;      // the session's backup was made just before this change
    qint64 elapsedNs = 0;       // preparing and, for a change, running it
};

// A further part of an open listing.
struct FetchResult {
    RowBatch rows;
    bool atEnd = false;         // the listing is done (also after a failure)
    bool ok = true;
    QString message;            // what went wrong
    bool interrupted = false;
    qint64 elapsedNs = 0;       // the statement's time so far, preparing included
};

// An UPDATE or DELETE about to change every row of a table.
struct WholeTableChange {
    QString table;              // as the statement writes it
    qint64 rows = -1;           // how many rows it holds; -1 when they cannot be counted
};

// A learner's session on one database, apart from any window: it opens the database (an
// Access file is converted first, as a program would convert it, and the report is kept),
// runs one statement at a time through the same dialect and connection as the example
// programs, gives a listing's rows part by part, keeps the history of statements, and
// backs the file up before the first change so that "undo my changes" can put it back.
// The Query Lab's window and lessondesk-sql are both made of calls on it.
//
// Changes are written at once, as in the programs; a change that fails is undone whole.
// A listing is read as it is fetched: only the rows fetched are held, and while it is open
// the database keeps its shared lock, so other programs wait to write until the listing is
// fetched to its end or finished.
//
// One thread at a time calls the session; interrupt() may be called from any thread, and
// stops the statement running (or being fetched) at its next step.
class QuerySession {
public:
    QuerySession();
    ~QuerySession();
    QuerySession(const QuerySession&) = delete;
    QuerySession& operator=(const QuerySession&) = delete;

    // Opens a database file (SQLite, or an Access file, which is converted in place, its
    // original kept beside it). Raises Exception with a message for the user.
    void open(const QString& path);
    void close();
    bool isOpen() const;
    QString databasePath() const { return m_path; }
    // What the conversion of an Access file did, line by line; empty when there was none.
    QStringList conversionReport() const { return m_report; }
    TADOConnection& connection() { return *m_connection; }

    // Runs one statement. A listing stays open for fetch(); any listing open before is
    // finished first. Failures come back in the result, never as exceptions.
    RunResult run(const QString& statement);
    bool listingOpen() const { return m_statement != nullptr; }
    // The columns of the open (or last) listing; a column's kind settles with its first value.
    const ResultColumns& columns() const { return *m_columns; }
    // Up to maxRows more rows of the open listing. A reader that is done with the rows of
    // the last part may hand its batch back to be filled again (no new memory for each part).
    FetchResult fetch(int maxRows, RowBatch reuse = {});
    // Ends the open listing.
    void finish();
    qint64 rowsFetched() const { return m_fetched; }

    // Runs a statement and fetches all its rows into `rows` (when given).
    RunResult runToEnd(const QString& statement, ResultRows* rows = nullptr);

    // An UPDATE or DELETE without WHERE: the table and its row count, for the question
    // asked before it runs. Nothing for any other statement.
    std::optional<WholeTableChange> wholeTableChange(const QString& statement);

    // Stops the running statement; safe from any thread, and harmless when none runs.
    void interrupt();

    // Backups. Before the first change in a session, the file is copied into a dated
    // folder beside it ("Backup yyyy-MM-dd HH.mm.ss", as the launcher's reset names its
    // own). On by default.
    void setBackupBeforeChange(bool on) { m_backupOn = on; }
    QString backupPath() const { return m_backup; }
    // Puts the backup back in place of the file (the backup stays, so later changes can be
    // undone to the same point). Refused, with the reason in *message, when there is no
    // backup or another running program has the file open. *message says what was done.
    bool undoChanges(QString* message);

    // History of the statements run, per database (off by default). `folder` empty: the
    // user's configuration folder.
    void setHistoryEnabled(bool on, const QString& folder = {});
    StatementHistory& history() { return *m_history; }

private:
    void fail(RunResult& result, const QString& message);
    bool makeBackup(QString* error);
    std::vector<bool> dateExpressions(const QString& statement, const QString& translation, int count);
    void settleKinds(RowBatch& batch);
    void closeConnection();

    std::unique_ptr<TADOConnection> m_connection;
    QString m_path;
    QStringList m_report;
    sqlite3_stmt* m_statement = nullptr;
    std::shared_ptr<const ResultColumns> m_columns;
    qint64 m_fetched = 0;
    qint64 m_elapsedNs = 0;
    bool m_backupOn = true;
    QString m_backup;
    bool m_historyOn = false;
    std::unique_ptr<StatementHistory> m_history;
    std::mutex m_interruptLock;   // keeps the connection open while it is interrupted
};

} // namespace querysession
