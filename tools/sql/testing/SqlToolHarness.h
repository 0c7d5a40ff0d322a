#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Running the built lessondesk-sql from a test, as a teacher's script runs it: the real
// command, its real output and exit status. A table of dialect cases reads naturally with
// it:
//
//     SqlToolDatabase db("CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (7);");
//     EXPECT_EQ(db.value("7 MOD 3"), "1");               // one value, as the Query Lab shows it
//     EXPECT_EQ(db.csv("SELECT x FROM t"), QStringList{"x", "7"});
//     const SqlToolRun run = db.run({"--csv", db.path(), "SELECT x FROM t"});
//
// The command runs in the course's regional settings (South African dates, a decimal
// point) whatever the machine's, unless a test passes --keep-locale with an environment
// of its own.

// What one run of the command gave.
struct SqlToolRun {
    int exitCode = -1;    // -1: it did not finish (crashed, or hung past the time limit)
    QString out;          // standard output, UTF-8
    QString err;          // standard error
};

// Runs lessondesk-sql with these arguments, `input` on its standard input. `environment`
// entries ("NAME=value") are added to the test's own environment. With `outputFile`, the
// standard output goes there instead.
SqlToolRun runSqlTool(const QStringList& arguments, const QByteArray& input = {},
                      const QStringList& environment = {}, const QString& outputFile = {});

// A database made for a test from an SQL script (run by SQLite itself, past the dialect),
// in a temporary folder removed with it.
class SqlToolDatabase {
public:
    explicit SqlToolDatabase(const char* script = "", const QString& name = QStringLiteral("Test.mdb"));

    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }

    // The command run on this database with these statements (arguments after the path).
    SqlToolRun run(const QStringList& statements, const QStringList& options = {}) const;
    // The CSV lines of one statement's output, the column names first; on a failure one
    // line "error: " and the message.
    QStringList csv(const QString& statement) const;
    // The value of one expression ("SELECT expression"), as the Query Lab shows it; a null
    // as "NULL"; on a failure "error: " and the message.
    QString value(const QString& expression) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};
