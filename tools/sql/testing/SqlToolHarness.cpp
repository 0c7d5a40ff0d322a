/*
 * Runs the built lessondesk-sql as a child process and reads back what it gave, for tests.
 * runSqlTool starts it with extra environment entries, feeds the input and collects both outputs
 * and the exit code. SqlToolDatabase builds a database file in its temporary folder with SQLite
 * from a script and runs the command on that path. csv and value turn one run into CSV lines or
 * one value, using failureOf for a failed run and csvRecord to read quoted fields.
 */
#include "SqlToolHarness.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <sqlite3.h>

#include <stdexcept>

namespace {

// The message of a failed run: its last line on standard error, without the command's name.
QString failureOf(const SqlToolRun& run)
{
    QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
    // With "lessondesk-sql: no such column x" as the last line, the result is "error: no such
    // column x"; with nothing on standard error it is "error: exit status -1".
    QString last = lines.isEmpty() ? QStringLiteral("exit status %1").arg(run.exitCode) : lines.constLast();
    if (last.startsWith(QLatin1String("lessondesk-sql: ")))
        last = last.mid(16);
    return QStringLiteral("error: ") + last;
}

// The fields of the CSV record that starts at `at`; `at` moves past it.
QStringList csvRecord(const QString& text, qsizetype& at, QList<bool>* quoted = nullptr)
{
    QStringList fields;
    QString field;
    bool inQuotes = false, wasQuoted = false;
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        if (inQuotes) {
            // Inside quotes a doubled quote stands for one quote, and a comma or line break is
            // kept as text.
            if (c == u'"' && at + 1 < text.size() && text[at + 1] == u'"') {
                field += u'"';
                ++at;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            inQuotes = wasQuoted = true;
        } else if (c == u',' || c == u'\n') {
            fields << field;
            if (quoted)
                quoted->append(wasQuoted);
            field.clear();
            wasQuoted = false;
            if (c == u'\n') {
                ++at;
                return fields;
            }
        } else {
            field += c;
        }
    }
    fields << field;
    if (quoted)
        quoted->append(wasQuoted);
    return fields;
}

} // namespace

SqlToolRun runSqlTool(const QStringList& arguments, const QByteArray& input, const QStringList& environment,
                      const QString& outputFile)
{
    QProcess process;
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : environment)
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(LESSONDESK_SQL_COMMAND), arguments);
    SqlToolRun run;
    // exitCode stays -1, and err holds Qt's reason the process could not start.
    if (!process.waitForStarted(30000)) {
        run.err = process.errorString();
        return run;
    }
    process.write(input);
    process.closeWriteChannel();
    // After 120 seconds the process is killed, and its crash exit leaves exitCode at -1.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    return run;
}

SqlToolDatabase::SqlToolDatabase(const char* script, const QString& name) : m_path(m_dir.filePath(name))
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(m_path).constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot make the test database");
    char* error = nullptr;
    const int rc = sqlite3_exec(db, script, nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("the test database's script fails: " + message);
}

SqlToolRun SqlToolDatabase::run(const QStringList& statements, const QStringList& options) const
{
    // The options come first, then the path, then the statements, as runSqlCommand expects.
    return runSqlTool(QStringList(options) << m_path << statements);
}

QStringList SqlToolDatabase::csv(const QString& statement) const
{
    const SqlToolRun result = run({statement}, {QStringLiteral("--csv")});
    if (result.exitCode != 0)
        return {failureOf(result)};
    QString out = result.out;
    // Without this, the output's final newline would add an empty last line.
    if (out.endsWith(u'\n'))
        out.chop(1);
    return out.split(u'\n');
}

QString SqlToolDatabase::value(const QString& expression) const
{
    const SqlToolRun result = run({QStringLiteral("SELECT ") + expression}, {QStringLiteral("--csv")});
    if (result.exitCode != 0)
        return failureOf(result);
    qsizetype at = 0;
    csvRecord(result.out, at);   // the column names
    if (at >= result.out.size())
        return QStringLiteral("error: no row");
    QList<bool> quoted;
    const QStringList fields = csvRecord(result.out, at, &quoted);
    // An empty field that was quoted is an empty text; an unquoted one is a null.
    return fields[0].isEmpty() && !quoted[0] ? QStringLiteral("NULL") : fields[0];
}
