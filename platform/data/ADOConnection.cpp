#include "ADOConnection.h"

#include "AccessOpen.h"
#include "ConversionWindow.h"
#include "Collation.h"
#include "Exceptions.h"
#include "Form.h"
#include "InputFile.h"
#include "SqlColumns.h"
#include "SqlDialect.h"
#include "YesNoColumns.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

#include <sqlite3.h>

namespace {

// The cause kept for a transaction that closing the connection ended.
const QString closedCause = QStringLiteral("\x01closed");

// The parts of a connection string: "Key=Value;" pairs, a value possibly in quotes.
std::vector<std::pair<QString, QString>> parseConnectionString(const QString& text)
{
    std::vector<std::pair<QString, QString>> pairs;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const int eq = int(text.indexOf(u'=', i));
        const int semi = int(text.indexOf(u';', i));
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            i = semi < 0 ? n : semi + 1;   // a part without "=" is ignored
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed();
        int j = eq + 1;
        while (j < n && text[j] == u' ')
            ++j;
        QString value;
        if (j < n && (text[j] == u'"' || text[j] == u'\'')) {
            const QChar quote = text[j];
            const int close = int(text.indexOf(quote, j + 1));
            value = text.mid(j + 1, (close < 0 ? n : close) - j - 1);
            i = close < 0 ? n : close + 1;
            const int next = int(text.indexOf(u';', i));
            i = next < 0 ? n : next + 1;
        } else {
            const int end = semi < 0 ? n : semi;
            value = text.mid(j, end - j).trimmed();
            i = end + 1;
        }
        pairs.emplace_back(key, value);
    }
    return pairs;
}

QString capitalised(QString message)
{
    if (!message.isEmpty())
        message[0] = message[0].toUpper();
    return message;
}

// The database's message in the words a reader of the error box understands.
QString providerMessage(const QString& message)
{
    static const QRegularExpression near(QStringLiteral("^near \"(.*)\": syntax error$"));
    static const QRegularExpression table(QStringLiteral("^no such table: (.*)$"));
    static const QRegularExpression column(QStringLiteral("^no such column: (.*)$"));
    static const QRegularExpression function(QStringLiteral("^no such function: (.*)$"));
    if (const auto m = near.match(message); m.hasMatch())
        return QStringLiteral("Syntax error in the SQL statement near '%1'").arg(m.captured(1));
    if (const auto m = table.match(message); m.hasMatch())
        return QStringLiteral("The database has no table named '%1'").arg(m.captured(1));
    if (const auto m = column.match(message); m.hasMatch())
        return QStringLiteral("No column named '%1' in the tables of the SQL statement").arg(m.captured(1));
    if (const auto m = function.match(message); m.hasMatch())
        return QStringLiteral("Undefined function '%1' in expression").arg(m.captured(1));
    if (message == QLatin1String("incomplete input"))
        return QStringLiteral("Syntax error: the SQL statement is incomplete");
    return capitalised(message);
}

} // namespace

TADOConnection::TADOConnection(QObject* owner, const QString& name) : QObject(owner)
{
    setObjectName(name);
}

TADOConnection::~TADOConnection()
{
    Close();
}

void TADOConnection::setConnectionString(const QString& text)
{
    if (text == m_connectionString)
        return;
    Close();
    m_connectionString = text;
}

void TADOConnection::setDesignConnected()
{
    if (auto* module = qobject_cast<TDataModule*>(parent())) {
        QPointer<TADOConnection> self(this);
        module->addOpener([self] {
            if (self)
                self->Open();
        });
    }
}

void TADOConnection::setConnected(bool connected)
{
    if (connected)
        Open();
    else
        Close();
}

QString TADOConnection::connectionValue(const QString& key) const
{
    QString value;
    for (const auto& [k, v] : parseConnectionString(m_connectionString))
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            value = v;   // the last one given counts
    return value;
}

QString TADOConnection::databasePath() const
{
    QString source = connectionValue(QStringLiteral("Data Source"));
    if (source.isEmpty())
        return {};
    source.replace(u'\\', u'/');
    return QDir::cleanPath(QDir::current().absoluteFilePath(source));
}

void TADOConnection::Open()
{
    if (m_db)
        return;
    if (connectionValue(QStringLiteral("Provider")).isEmpty()
        && connectionValue(QStringLiteral("Data Source")).isEmpty())
        throw EOleException(QStringLiteral("Missing Connection or ConnectionString"));
    const QString path = databasePath();
    if (path.isEmpty())
        throw EOleException(QStringLiteral("The connection string names no database file (Data Source)"));
    const QFileInfo file(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (!file.exists())
        throw EOleException(QStringLiteral("Could not find file '%1'.").arg(shown));
    // Only a regular file is opened, as every file a program reads: a FIFO would hold the
    // program for good.
    if (const QString refusal = inputFileRefusal(path); !refusal.isEmpty())
        throw EOleException(QStringLiteral("Could not open file '%1': %2.").arg(shown, refusal));
    // An empty file would open as an empty database; it is no database file.
    if (file.size() == 0)
        throw EOleException(QStringLiteral("Unrecognized database format '%1'.").arg(shown));

    const bool readOnly = connectionValue(QStringLiteral("Mode")).trimmed().compare(
                              QLatin1String("Read"), Qt::CaseInsensitive) == 0;
    // A file in the Access format is converted first; the database opened is the result.
    // A long conversion shows its progress in a small window of its own.
    accessdb::ConversionWindow progress;
    const accessdb::DatabaseFile database(path, readOnly, &progress);
    // One thread uses a connection, so the database's own locking of each call is not needed.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(database.path().toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw EOleException(QStringLiteral("Could not open file '%1': %2.").arg(shown, message));
    }
    // Text literals are translated, so double quotes never silently turn into text.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    // Reading the schema now tells a file that is not a database at once.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const int code = sqlite3_errcode(db) & 0xff;
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
            throw EOleException(QStringLiteral("Unrecognized database format '%1'.").arg(shown));
        throw EOleException(QStringLiteral("Could not open file '%1': %2.").arg(shown, message));
    }
    registerJetFunctions(db);
    jetsql::registerColumnFunctions(db);
    // The tidy-up of yes values is tried once, without waiting for another program's write:
    // comparisons read yes right whatever the file holds.
    sqlite3_busy_timeout(db, 0);
    keepYesAsMinusOne(db);
    sqlite3_busy_timeout(db, 2000);
    registerJetCollation(db);
    m_db = db;
    emit opened();
}

void TADOConnection::Close()
{
    if (!m_db)
        return;
    emit closing();
    if (!m_levels.empty() && m_endCause.isEmpty() && !sqlite3_get_autocommit(m_db))
        m_endCause = closedCause;
    releaseStatements();
    m_translations.clear();
    m_yesNoTriggersDropped = false;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void TADOConnection::releaseStatements()
{
    for (auto& [text, statement] : m_statements)
        sqlite3_finalize(statement);
    m_statements.clear();
}

QString TADOConnection::errorMessage() const
{
    if (!m_db)
        return QStringLiteral("The connection is closed");
    const QString message = providerMessage(QString::fromUtf8(sqlite3_errmsg(m_db)));
    noticeEndedTransaction(message);
    return message;
}

[[noreturn]] void TADOConnection::fail(const QString& context) const
{
    QString message = errorMessage();
    if (!context.isEmpty())
        message = context + QStringLiteral(": ") + message;
    throw EOleException(message);
}

sqlite3_stmt* TADOConnection::prepare(const QString& sql)
{
    return prepareNative(translate(sql));
}

// The statement is translated once without its columns, and once more with them when it
// reads any. Kept per text until the connection closes or a statement of it
// changes the tables.
QString TADOConnection::translate(const QString& sql)
{
    if (!m_db)
        Open();
    if (auto it = m_translations.find(sql); it != m_translations.end())
        return it->second;
    QString result = translateJetSql(sql);
    static const QRegularExpression definition(QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    // The yes/no triggers would stop a definition from dropping the column they watch, and
    // a table it makes needs its own: they are taken away now and made anew, for the tables
    // as they are then, before the next statement.
    if (definition.match(result).hasMatch()) {
        m_translations.clear();
        dropYesNoTriggers(m_db);
        m_yesNoTriggersDropped = true;
        return jetsql::indexInTextOrder(m_db, result);
    }
    if (m_yesNoTriggersDropped) {
        keepYesAsMinusOne(m_db);
        m_yesNoTriggersDropped = false;
    }
    jetsql::StatementColumns columns;
    if (!jetsql::statementColumns(m_db, result, columns))
        return result;   // it fails as it runs; a table made later may change what it reads
    if (!columns.isEmpty())
        result = jetsql::translateWithColumns(sql, columns);
    if (m_translations.size() > 512)
        m_translations.clear();
    m_translations.emplace(sql, result);
    return result;
}

sqlite3_stmt* TADOConnection::prepareNative(const QString& sqliteText)
{
    if (!m_db)
        Open();
    if (auto it = m_statements.find(sqliteText); it != m_statements.end()) {
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    const QByteArray text = sqliteText.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &statement, &tail) != SQLITE_OK)
        fail();
    if (!statement)
        throw EOleException(QStringLiteral("Command text was not set for the command object."));
    for (; tail && *tail; ++tail) {
        if (*tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n' && *tail != ';') {
            sqlite3_finalize(statement);
            throw EOleException(QStringLiteral("Characters found after end of SQL statement."));
        }
    }
    m_statements.emplace(sqliteText, statement);
    return statement;
}

int TADOConnection::execute(const QString& sql)
{
    sqlite3_stmt* statement = prepare(sql);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const QString message = errorMessage();
        sqlite3_reset(statement);
        throw EOleException(message);
    }
    sqlite3_reset(statement);
    return sqlite3_changes(m_db);
}

// The database may end a transaction by itself (a full disk, a failed commit), and closing
// the connection ends it: then no level is open, whatever was begun.
int TADOConnection::transactionLevel() const
{
    return m_db && !sqlite3_get_autocommit(m_db) ? int(m_levels.size()) : 0;
}

// Called with the message of every failure: the first one after which the database holds no
// transaction, while levels are still begun, is why the transaction ended.
void TADOConnection::noticeEndedTransaction(const QString& cause) const
{
    if (!m_levels.empty() && m_endCause.isEmpty() && m_db && sqlite3_get_autocommit(m_db))
        m_endCause = cause;
}

QString TADOConnection::endedTransactionMessage() const
{
    if (m_endCause == closedCause)
        return QStringLiteral("The transaction ended when the connection was closed; none of its changes were saved.");
    QString cause = m_endCause;
    while (cause.endsWith(u'.'))
        cause.chop(1);
    if (cause.isEmpty())
        return QStringLiteral("The transaction was rolled back by the database; none of its changes were saved.");
    return QStringLiteral("The transaction was rolled back by the database (%1); none of its changes were saved.").arg(cause);
}

void TADOConnection::runTransactionStatement(const QString& sql)
{
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
}

int TADOConnection::BeginTrans()
{
    Open();
    const int level = transactionLevel() + 1;
    runTransactionStatement(level == 1 ? QStringLiteral("BEGIN")
                                       : QStringLiteral("SAVEPOINT level%1").arg(level));
    if (level == 1) {
        m_levels.clear();   // levels of a transaction that ended without the program
        m_endCause.clear();
        m_endAnnounced = false;
    }
    m_levels.push_back(++m_lastMark);
    return level;
}

void TADOConnection::CommitTrans()
{
    if (m_levels.empty())
        throw EOleException(QStringLiteral("No transaction is active."));
    const int level = transactionLevel();
    // A level the database has already undone is left for RollbackTrans to end.
    if (level == 0)
        throw EOleException(endedTransactionMessage());
    runTransactionStatement(level == 1 ? QStringLiteral("COMMIT")
                                       : QStringLiteral("RELEASE level%1").arg(level));
    m_levels.pop_back();
}

void TADOConnection::RollbackTrans()
{
    if (m_levels.empty())
        throw EOleException(QStringLiteral("No transaction is active."));
    const int level = transactionLevel();
    if (level == 0) {
        // Undone already, all of it: the datasets are told once.
        const quint64 since = m_levels.front();
        m_levels.pop_back();
        if (m_db && !m_endAnnounced) {
            m_endAnnounced = true;
            emit rolledBack(since);
        }
        return;
    }
    const quint64 since = m_levels.back();
    const QString sql = level == 1 ? QStringLiteral("ROLLBACK")
                                   : QStringLiteral("ROLLBACK TO level%1; RELEASE level%1").arg(level);
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        m_levels.clear();
        Close();
        return;
    }
    m_levels.pop_back();
    if (m_db)
        emit rolledBack(since);
}
