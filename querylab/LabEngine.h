#pragma once

#include "DataSet.h"
#include "RowStore.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// What the Query Lab window asks of the session it works on. The window only turns keys and
// clicks into these calls; the work itself (the dialect, the backup, the history) is the
// session's. All calls but interrupt() come from one thread at a time.

struct LabColumn {
    QString name;
    QString type;
    bool primaryKey = false;
    bool notNull = false;
};

struct LabIndex {
    QString name;
    bool unique = false;
    QStringList columns;
};

struct LabTable {
    QString name;
    std::vector<LabColumn> columns;
    std::vector<LabIndex> indexes;
};

// A failed statement: the dialect's or the database's message, and where in the statement's
// text the fault lies (a character offset), when that is known.
struct LabFailure {
    QString message;
    int offset = -1;
    int length = 0;
};

// A statement started: its rows are read a batch at a time, or it changed rows and is done.
class LabCursor {
public:
    virtual ~LabCursor() = default;
    virtual bool returnsRows() const = 0;
    virtual QStringList columnNames() const = 0;
    // How each column's values are shown: dates, money, yes/no as the programs show them.
    virtual std::vector<FieldKind> columnKinds() const = 0;
    // Reads up to maxRows more rows into rows (of width columnNames().size()); false once the
    // last row has been read. Raises LabError.
    virtual bool fetch(RowStore& rows, int maxRows) = 0;
    virtual qint64 rowsChanged() const = 0;
};

class LabError : public std::exception {
public:
    explicit LabError(LabFailure failure) : m_failure(std::move(failure)), m_what(m_failure.message.toUtf8()) {}
    const LabFailure& failure() const { return m_failure; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    LabFailure m_failure;
    QByteArray m_what;
};

class LabEngine {
public:
    virtual ~LabEngine() = default;

    // Opens a database file (an Access file is converted first); returns the lines of the
    // conversion report, empty for a SQLite file. Raises LabError.
    virtual QStringList open(const QString& path) = 0;
    virtual QString path() const = 0;
    virtual std::vector<LabTable> schema() = 0;
    // The dialect's function names, for completion.
    virtual QStringList functionNames() const = 0;
    // The SQLite statement the dialect makes of a statement. Raises LabError.
    virtual QString translation(const QString& statement) = 0;

    // An UPDATE or DELETE without WHERE: its table and the number of rows it would change.
    virtual bool changesEveryRow(const QString& statement, QString* table, qint64* rows) = 0;
    // Starts a statement. A change is backed up first (before the first change to the file)
    // and runs to its end here. Raises LabError.
    virtual std::unique_ptr<LabCursor> start(const QString& statement) = 0;
    // Asks the running statement to stop; callable from any thread.
    virtual void interrupt() = 0;

    // The backup taken before the first change of this session, empty when none.
    virtual QString backupPath() const = 0;
    // Puts the backup back, undoing every change of the session. Raises LabError.
    virtual void undoChanges() = 0;

    // The statements run on this database, oldest first, kept between runs.
    virtual QStringList history() const = 0;
    virtual void remember(const QString& statement) = 0;
};
