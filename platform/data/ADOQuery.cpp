/*
 * Keeps a query's statement as lines whose every change closes the query and reads its parameter
 * names anew; ExecSQL runs the statement through the connection's cached prepared statement, binds
 * the parameters, steps to the end and counts the rows changed.
 */
#include "ADOQuery.h"

#include "ADOConnection.h"
#include "Exceptions.h"
#include "SqlDialect.h"

#include <sqlite3.h>

void TSQLText::setText(const QString& text)
{
    m_lines = text.isEmpty() ? QStringList() : text.split(u'\n');
    m_query->statementChanged();
}

void TSQLText::Clear()
{
    m_lines.clear();
    m_query->statementChanged();
}

void TSQLText::Add(const QString& line)
{
    m_lines << line;
    m_query->statementChanged();
}

TADOQuery::TADOQuery(QObject* owner, const QString& name) : TCustomADODataSet(owner, name) {}

void TADOQuery::statementChanged()
{
    Close();
    Parameters.setNames(jetParameterNames(SQL.Text()));
}

int TADOQuery::ExecSQL()
{
    Close();
    TADOConnection* connection = requireConnection();
    const QString text = SQL.Text();
    if (text.trimmed().isEmpty())
        throw EOleException(QStringLiteral("Command text was not set for the command object."));
    connection->Open();
    sqlite3_stmt* statement = connection->prepare(text);
    // Resets the cached statement on every way out, a throw included, so its next use finds it
    // idle.
    struct Reset {
        sqlite3_stmt* s;
        ~Reset() { sqlite3_reset(s); }
    } reset{statement};
    bindParameters(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw EOleException(connection->errorMessage());
    // A row-returning statement counts 0, since sqlite3_changes would still hold an earlier
    // change's count.
    m_rowsAffected = sqlite3_column_count(statement) == 0 ? sqlite3_changes(connection->handle()) : 0;
    return m_rowsAffected;
}
