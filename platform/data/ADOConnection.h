#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The connection to one database file, standing in for an ADO connection over the Jet
// provider. Its connection string names the file ("Data Source=", relative names against
// the working directory, "\" taken as "/"); "Mode=Read" opens it read-only, any other mode
// read-write; every other key is accepted and ignored. The file must exist and be a
// database: opening never creates a file. Failures are EOleException with the provider's
// message. The statements it runs are in the original dialect (SqlDialect.h).
//
// A design that marks the connection connected calls setDesignConnected(): it then opens
// while its data module is created, and a failure is shown once.
class TADOConnection : public QObject {
    Q_OBJECT
public:
    explicit TADOConnection(QObject* owner = nullptr, const QString& name = {});
    ~TADOConnection() override;

    QString ConnectionString() const { return m_connectionString; }
    void setConnectionString(const QString& text);
    // The login prompt has no meaning here; the setting is kept only.
    bool LoginPrompt() const { return m_loginPrompt; }
    void setLoginPrompt(bool prompt) { m_loginPrompt = prompt; }

    void setDesignConnected();

    bool Connected() const { return m_db != nullptr; }
    void setConnected(bool connected);
    void Open();
    // Closes the datasets on the connection first.
    void Close();

    // The value of a key of the connection string; empty when absent. Keys are matched
    // without regard to case and surrounding blanks.
    QString connectionValue(const QString& key) const;
    // The file the connection opens: Data Source resolved against the working directory.
    QString databasePath() const;

    // Runs a statement that returns no rows; returns the number of rows it changed.
    int execute(const QString& sql);

    // Transactions. BeginTrans opens the connection if need be and returns the level it
    // begins, 1 for the outermost; an inner level can be undone apart from the outer one.
    // CommitTrans and RollbackTrans end the innermost level. After a rollback the open
    // datasets read their rows again, so that they show what the file holds; a dataset that
    // wrote nothing in the levels undone keeps its unposted edit or insert. A rollback the
    // database cannot make closes the connection, which undoes the transaction too.
    //
    // The database may undo the whole transaction by itself (a trigger's RAISE(ROLLBACK), a
    // full disk), and closing the connection undoes it too. The levels begun stay for the
    // program to end: RollbackTrans ends each quietly, since what it asks for has happened,
    // and CommitTrans fails with the cause, so the error box says why nothing was saved.
    int BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return transactionLevel() > 0; }
    // For the datasets: a number naming the innermost level open now, 0 outside any. Levels
    // begun later have higher numbers, so a rollback undoes every write marked at or above
    // the number it sends.
    quint64 transactionMark() const { return transactionLevel() > 0 ? m_levels.back() : 0; }

    // For the datasets of the layer. A prepared statement of the translated text, cached by
    // text and reset before it is handed out again. Raises EOleException.
    sqlite3_stmt* prepare(const QString& sql);
    // A statement of the dialect in SQLite's form, for this connection's file: its numbers,
    // dates and yes/no columns compare as their columns' kinds need (SqlColumns.h).
    QString translate(const QString& sql);
    sqlite3_stmt* prepareNative(const QString& sqliteText);
    sqlite3* handle() const { return m_db; }
    // Raises EOleException with the database's message for a failed call.
    [[noreturn]] void fail(const QString& context = {}) const;
    // The database's message for the last failed call, in the provider's words.
    QString errorMessage() const;

signals:
    // Sent before the connection closes: the datasets on it close.
    void closing();
    void opened();
    // Sent after a rollback: the datasets on the connection read their rows again. Writes
    // marked with since or a higher number were undone.
    void rolledBack(quint64 since);

private:
    void releaseStatements();
    int transactionLevel() const;
    void runTransactionStatement(const QString& sql);
    void noticeEndedTransaction(const QString& cause) const;
    QString endedTransactionMessage() const;

    QString m_connectionString;
    bool m_loginPrompt = true;
    sqlite3* m_db = nullptr;
    std::map<QString, sqlite3_stmt*> m_statements;
    std::map<QString, QString> m_translations;   // by the dialect's text
    bool m_yesNoTriggersDropped = false;          // a definition ran; they come back before the next statement
    std::vector<quint64> m_levels;   // the mark of each level begun and not yet ended
    quint64 m_lastMark = 0;
    // Why the transaction ended before the program ended its levels: the database's message,
    // or closedCause when the connection was closed. Empty while it goes on.
    mutable QString m_endCause;
    bool m_endAnnounced = false;     // the datasets have been told of that end
};
