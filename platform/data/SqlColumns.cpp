/*
 * Learns what the columns of a translated statement stand for, and uses that knowledge in
 * translation. statementColumns prepares the SQLite text once under an authorizer that records
 * each column read. It then asks SQLite for each table's width and each column's declared type,
 * and maps that type to a ColumnClass. StatementColumns keeps these by lower-case name for classOf
 * and tableColumnCount, and translateWithColumns hands them to the rewriter. The file also
 * rewrites CREATE INDEX so that text columns use the connection's collation, and it registers the
 * jet_date_text SQL function on a connection.
 */
#include "SqlColumns.h"

#include "Collation.h"
#include "DataConvert.h"
#include "SqlShape.h"
#include "SqlTokens.h"

#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace jetsql {

ColumnClass columnClassOfType(const QString& declared)
{
    const QString type = declared.toUpper();
    auto has = [&](const char* part) { return type.contains(QLatin1String(part)); };
    if (type.isEmpty())
        return ColumnClass::Text;   // no declared type: any kind of value
    // The first test that matches wins: "DATETEXT" holds both TEXT and DATE, and it is Text
    // because text is tested first.
    if (has("YESNO") || has("BOOL") || has("BIT"))
        return ColumnClass::YesNo;
    if (has("CHAR") || has("TEXT") || has("MEMO") || has("CLOB"))
        return ColumnClass::Text;
    if (has("DATE") || has("TIME"))
        return ColumnClass::Date;
    if (has("CURRENCY") || has("MONEY"))
        return ColumnClass::Currency;
    if (has("INT") || has("LONG") || has("COUNTER") || has("REAL") || has("DOUBLE") || has("FLOAT")
        || has("NUMERIC") || has("DECIMAL") || has("SINGLE") || has("BYTE"))
        return ColumnClass::Plain;
    // Any name none of the tests know, such as BLOB, falls to Text.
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

int StatementColumns::tableColumnCount(const QString& table) const
{
    QString name = table;
    // A quoted name loses its quotes, and a doubled quote becomes one, so it matches the unquoted
    // names addTable stores. The size test keeps a lone '"' from being stripped.
    if (name.startsWith(u'"') && name.endsWith(u'"') && name.size() >= 2)
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return m_tables.value(name.toLower(), 0);
}

ColumnClass StatementColumns::classOf(const QString& operand) const
{
    if (m_names.isEmpty() || operand.isEmpty())
        return ColumnClass::Unknown;
    // An optional qualifier, then a column name; each is either quoted with doubled quotes inside
    // or a plain identifier. Only capture 1, the last name, is looked up, so t."Order Date" is
    // found as "order date" whatever its table.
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
    // Only reads that name a column are recorded; a read with an empty column name is skipped. A
    // read with no database name counts as "main".
    if (action == SQLITE_READ && table && column && *column)
        static_cast<std::vector<Read>*>(reads)->push_back({database ? database : "main", table, column});
    return SQLITE_OK;
}

int tableWidth(sqlite3* db, const QByteArray& database, const QByteArray& table)
{
    // The width is the column count of a prepared SELECT * on the quoted database and table; the
    // statement is never stepped, and a failed prepare gives 0.
    const QByteArray sql = "SELECT * FROM \"" + QByteArray(database).replace('"', "\"\"") + "\".\""
                           + QByteArray(table).replace('"', "\"\"") + '"';
    sqlite3_stmt* statement = nullptr;
    int width = 0;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) == SQLITE_OK)
        width = sqlite3_column_count(statement);
    sqlite3_finalize(statement);
    return width;
}

} // namespace

bool statementColumns(sqlite3* db, const QString& sqliteText, StatementColumns& columns)
{
    std::vector<Read> reads;
    // The authorizer fires while the statement is prepared, and it writes into the local vector.
    // It is removed right after the prepare so that no later prepare on the connection writes
    // through a pointer to a vector that no longer exists.
    sqlite3_set_authorizer(db, recordRead, &reads);
    const QByteArray text = sqliteText.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr);
    // The statement is only prepared, never run; finalizing a null statement after a failed
    // prepare is a no-op in SQLite.
    sqlite3_finalize(statement);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return false;
    QSet<QByteArray> tables;
    for (const Read& r : reads) {
        // Each distinct table name is measured once, keyed by the table name alone.
        if (!tables.contains(r.table)) {
            tables.insert(r.table);
            columns.addTable(QString::fromUtf8(r.table), tableWidth(db, r.database, r.table));
        }
        const char* declared = nullptr;
        // A column whose metadata SQLite cannot give adds no class.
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
    // For example, x = 5 gives -1, x = 0 gives 0, and a null x stays null, since null <> 0 is
    // null.
    return QStringLiteral("(-(%1 <> 0))").arg(operand);
}

namespace {

// The parts of a list at its top-level commas.
QStringList topLevelParts(const QString& list)
{
    QStringList parts;
    int depth = 0;
    QChar quote;
    qsizetype start = 0;
    // Commas inside quotes or parentheses do not split the list: "a, f(b, c), 'x,y'" gives three
    // parts. A doubled quote closes and reopens the quote, which leaves the scan in the same
    // state.
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            parts << list.mid(start, i - start);
            start = i + 1;
        }
    }
    // The last part is always added, so an empty list gives one empty part.
    parts << list.mid(start);
    return parts;
}

QString unquoted(QString name)
{
    if (name.startsWith(u'"') && name.endsWith(u'"') && name.size() >= 2)
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name;
}

} // namespace

QString indexInTextOrder(sqlite3* db, const QString& sqliteText)
{
    // Capture 1 is everything up to ON, 2 the table, 3 the column list inside the last
    // parentheses, and 4 the trailing spaces and semicolon.
    static const QRegularExpression index(
        QStringLiteral("^(\\s*CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?.+?\\s+ON\\s+)"
                       "(\"(?:[^\"]|\"\")*\"|[\\p{L}_][\\p{L}\\p{N}_$]*)\\s*\\((.*)\\)(\\s*;?\\s*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption
            | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression column(
        QStringLiteral("^\\s*(\"(?:[^\"]|\"\")*\"|[\\p{L}_][\\p{L}\\p{N}_$]*)(\\s+(?:ASC|DESC))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = index.match(sqliteText);
    if (!m.hasMatch())
        return sqliteText;
    const QByteArray table = unquoted(m.captured(2)).toUtf8();
    QStringList parts = topLevelParts(m.captured(3));
    for (QString& part : parts) {
        const QRegularExpressionMatch c = column.match(part);
        if (!c.hasMatch())
            continue;   // an expression, or a collation of its own
        const char* declared = nullptr;
        // With no database name, SQLite searches every attached database. Only a column whose
        // class is Text gets the collation; a failed lookup leaves the part unchanged.
        if (sqlite3_table_column_metadata(db, nullptr, table.constData(), unquoted(c.captured(1)).toUtf8().constData(),
                                          &declared, nullptr, nullptr, nullptr, nullptr) != SQLITE_OK
            || columnClassOfType(QString::fromUtf8(declared ? declared : "")) != ColumnClass::Text)
            continue;
        // The collation goes between the name and the order word: "Name DESC" becomes "Name
        // COLLATE <collation> DESC".
        part = c.captured(1) + QStringLiteral(" COLLATE ") + QLatin1String(jetCollationName) + c.captured(2);
    }
    // The parts are rejoined with ", ", so the spacing between the parts is normalised.
    return m.captured(1) + m.captured(2) + QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + u')' + m.captured(4);
}

namespace {

// The arguments of a call that spans the whole operand ("f(a, b)"); false for anything else.
bool callArguments(const QString& operand, qsizetype open, QStringList& arguments)
{
    if (open < 0 || !operand.endsWith(u')'))
        return false;
    int depth = 0;
    QChar quote;
    for (qsizetype i = open; i < operand.size(); ++i) {
        const QChar c = operand[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0 && i + 1 != operand.size()) {
            return false;
        }
    }
    // Drops the "(" at open and the final ")".
    arguments = topLevelParts(operand.mid(open + 1, operand.size() - open - 2));
    return true;
}

} // namespace

bool isDateValued(const QString& operand, const StatementColumns* columns)
{
    const QString value = operand.trimmed();
    if (columns && columns->classOf(value) == ColumnClass::Date)
        return true;
    static const QRegularExpression call(QStringLiteral("^(jet_(?:now|date|cdate|dateadd|dateserial|datevalue|plus|minus))\\s*\\("));
    const QRegularExpressionMatch m = call.match(value);
    QStringList arguments;
    // The pattern ends with "(", so capturedEnd() - 1 is the position of the call's opening
    // parenthesis.
    if (!m.hasMatch() || !callArguments(value, m.capturedEnd() - 1, arguments))
        return false;
    const QString name = m.captured(1);
    // Every function the pattern names, other than jet_plus and jet_minus, makes a date.
    if (name != QLatin1String("jet_plus") && name != QLatin1String("jet_minus"))
        return true;
    // Days added to a date, or taken from one: jet_date_text leaves a number of days as it is.
    return std::any_of(arguments.begin(), arguments.end(),
                       [&](const QString& a) { return isDateValued(a, columns); });
}

QString dateText(const QString& operand)
{
    return QStringLiteral("jet_date_text(%1)").arg(operand);
}

namespace {

// jet_date_text(x): a date stored as ISO-8601 text in the short date format, with the time
// when it is not midnight; any other value as it is.
void jetDateText(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    try {
        double dateTime = 0;
        // Only text that parses as an ISO date is reformatted; numbers, nulls and other text are
        // returned unchanged.
        if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
            const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                                   sqlite3_value_bytes(argv[0]));
            if (dataconvert::isoToDateTime(text, dateTime)) {
                const QByteArray shown = dataconvert::formatDateTime(dateTime).toUtf8();
                // The bytes live in a local array, so SQLITE_TRANSIENT makes SQLite take its own
                // copy.
                sqlite3_result_text(ctx, shown.constData(), int(shown.size()), SQLITE_TRANSIENT);
                return;
            }
        }
        sqlite3_result_value(ctx, argv[0]);
    } catch (...) {
        sqlite3_result_error(ctx, "The date cannot be shown as text.", -1);
    }
}

} // namespace

void registerColumnFunctions(sqlite3* db)
{
    // SQLITE_DETERMINISTIC tells SQLite the same input always gives the same result, which lets
    // the function appear in index expressions.
    sqlite3_create_function_v2(db, "jet_date_text", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, jetDateText,
                               nullptr, nullptr, nullptr);
    registerCurrencyFunctions(db);
}

} // namespace jetsql
