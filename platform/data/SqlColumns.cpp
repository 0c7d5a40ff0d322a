#include "SqlColumns.h"

#include "SqlShape.h"
#include "SqlTokens.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <utility>
#include <vector>

namespace jetsql {

ColumnClass columnClassOfType(const QString& declared)
{
    const QString type = declared.toUpper();
    auto has = [&](const char* part) { return type.contains(QLatin1String(part)); };
    if (type.isEmpty())
        return ColumnClass::Text;   // no declared type: any kind of value
    if (has("YESNO") || has("BOOL") || has("BIT"))
        return ColumnClass::YesNo;
    if (has("CHAR") || has("TEXT") || has("MEMO") || has("CLOB"))
        return ColumnClass::Text;
    if (has("DATE") || has("TIME") || has("CURRENCY") || has("MONEY") || has("INT") || has("LONG")
        || has("COUNTER") || has("REAL") || has("DOUBLE") || has("FLOAT") || has("NUMERIC")
        || has("DECIMAL") || has("SINGLE") || has("BYTE"))
        return ColumnClass::Plain;
    return ColumnClass::Text;
}

void StatementColumns::add(const QString& column, ColumnClass kind)
{
    const QString key = column.toLower();
    auto it = m_names.find(key);
    if (it == m_names.end())
        m_names.insert(key, kind);
    else if (*it != kind)
        *it = ColumnClass::Text;
}

bool StatementColumns::hasPlainOrYesNo() const
{
    for (ColumnClass kind : m_names)
        if (kind == ColumnClass::Plain || kind == ColumnClass::YesNo)
            return true;
    return false;
}

ColumnClass StatementColumns::classOf(const QString& operand) const
{
    if (m_names.isEmpty() || operand.isEmpty())
        return ColumnClass::Unknown;
    static const QRegularExpression name(
        QStringLiteral("^(?:(?:\"(?:[^\"]|\"\")*\"|[\\p{L}_][\\p{L}\\p{N}_$]*)\\.)?(\"(?:[^\"]|\"\")*\"|[\\p{L}_][\\p{L}\\p{N}_$]*)$"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = name.match(operand);
    if (!m.hasMatch())
        return ColumnClass::Unknown;
    QString column = m.captured(1);
    if (column.startsWith(u'"'))
        column = column.mid(1, column.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return m_names.value(column.toLower(), ColumnClass::Unknown);
}

namespace {

struct Read {
    QByteArray database, table, column;
};

int recordRead(void* reads, int action, const char* table, const char* column, const char* database, const char*)
{
    if (action == SQLITE_READ && table && column && *column)
        static_cast<std::vector<Read>*>(reads)->push_back({database ? database : "main", table, column});
    return SQLITE_OK;
}

} // namespace

bool statementColumns(sqlite3* db, const QString& sqliteText, StatementColumns& columns)
{
    std::vector<Read> reads;
    sqlite3_set_authorizer(db, recordRead, &reads);
    const QByteArray text = sqliteText.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr);
    sqlite3_finalize(statement);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return false;
    for (const Read& r : reads) {
        const char* declared = nullptr;
        if (sqlite3_table_column_metadata(db, r.database.constData(), r.table.constData(), r.column.constData(),
                                          &declared, nullptr, nullptr, nullptr, nullptr) != SQLITE_OK)
            continue;
        columns.add(QString::fromUtf8(r.column), columnClassOfType(QString::fromUtf8(declared ? declared : "")));
    }
    return true;
}

QString translateWithColumns(const QString& statement, const StatementColumns& columns)
{
    const std::vector<Token> tokens = mapTokens(tokenize(statement), statement);
    return rewriteStatement(tokens, statement, &columns);
}

QString yesNoValue(const QString& operand)
{
    return QStringLiteral("(-(%1 <> 0))").arg(operand);
}

} // namespace jetsql
