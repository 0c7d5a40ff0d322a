/*
 * Turns an AccessTable into SQLite statements and DEFAULT expressions. TableSchema keeps a
 * reference to the table and a pointer into its indexes, so the table must outlive the schema and
 * keep its indexes unchanged. The constructor fixes the kept columns (all but Complex) and the
 * primary key; createTable, insertRow and afterRows all build on those two. Rows are bound to
 * insertRow in keptColumns order, checked first with missingRequired, and afterRows is run once
 * they are in. defaultExpression and quoted are the free helpers the statements use for defaults
 * and names.
 */
#include "AccessSchema.h"

#include <QRegularExpression>

#include <algorithm>

namespace accessdb {

namespace {

// The switch names every enumerator, so the return after it is reached only for a value outside
// the enum. VARCHAR(38) fits a replication id's text: braces, 32 hex digits and 4 dashes make 38
// characters.
QString declaredType(ColumnType type)
{
    switch (type) {
    case ColumnType::YesNo: return QStringLiteral("YESNO");
    case ColumnType::Byte: return QStringLiteral("TINYINT");
    case ColumnType::Integer: return QStringLiteral("SMALLINT");
    case ColumnType::Long: return QStringLiteral("INTEGER");
    case ColumnType::Currency: return QStringLiteral("CURRENCY");
    case ColumnType::Single: return QStringLiteral("REAL");
    case ColumnType::Double: return QStringLiteral("DOUBLE");
    case ColumnType::DateTime: return QStringLiteral("DATETIME");
    case ColumnType::Text: return QStringLiteral("VARCHAR");
    case ColumnType::Memo: return QStringLiteral("LONGTEXT");
    case ColumnType::ReplicationId: return QStringLiteral("VARCHAR(38)");
    case ColumnType::Decimal: return QStringLiteral("DECIMAL");
    case ColumnType::Binary:
    case ColumnType::OleObject:
    case ColumnType::Complex: return QStringLiteral("BLOB");
    }
    return QStringLiteral("BLOB");
}

// Positions become quoted names in the order given, so an index's key order is kept: {0, 2} over
// columns Id, Code, Name gives "Id", "Name".
QString columnList(const AccessTable& table, const std::vector<int>& columns)
{
    QStringList names;
    for (int c : columns)
        names << quoted(table.columns[c].name);
    return names.join(QStringLiteral(", "));
}

// An SQL text literal, each quote doubled: O'Brien becomes 'O''Brien'.
QString textLiteral(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

// A text in the expression's quotes, where a doubled quote stands for one; false for
// anything else.
bool quotedText(const QString& expression, QString& text)
{
    // One character is too short to hold both an opening and a closing quote.
    if (expression.size() < 2)
        return false;
    const QChar quote = expression.front();
    if ((quote != u'"' && quote != u'\'') || expression.back() != quote)
        return false;
    const QString inner = expression.mid(1, expression.size() - 2);
    const QString doubled = QString(2, quote);
    // With every doubled pair removed, any quote left is a lone one inside the text: "a"b" fails,
    // while "a""b" passes and gives a"b.
    if (QString(inner).remove(doubled).contains(quote))
        return false;
    text = QString(inner).replace(doubled, QString(quote));
    return true;
}

} // namespace

// Access writes defaults with or without a leading "=", and yes/no words in any case, hence the
// trimming and lowering below.
QString defaultExpression(const QString& accessDefault, ColumnType type)
{
    QString expression = accessDefault.trimmed();
    if (expression.startsWith(u'='))
        expression = expression.mid(1).trimmed();
    // Accepts plain decimals such as 12, -3.5, .5, 7. and 1e3; rejects 1,5 and 0x10, which fall
    // through to the later tests.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString word = expression.toLower();
    const bool yes = word == u"yes" || word == u"true" || word == u"on";
    const bool no = word == u"no" || word == u"false" || word == u"off";
    // A yes/no column turns any non-zero number into -1 and zero into 0, matching how the reader
    // gives yes and no; other text gives no default.
    if (type == ColumnType::YesNo) {
        if (yes || (number.match(expression).hasMatch() && expression.toDouble() != 0))
            return QStringLiteral("-1");
        if (no || number.match(expression).hasMatch())
            return QStringLiteral("0");
        return {};
    }
    if (yes || no)
        return yes ? QStringLiteral("-1") : QStringLiteral("0");
    if (number.match(expression).hasMatch()) {
        // On a text column a numeric default stays text: 5 becomes '5'.
        const bool text = type == ColumnType::Text || type == ColumnType::Memo;
        return text ? textLiteral(expression) : expression;
    }
    QString text;
    if (quotedText(expression, text))
        return textLiteral(text);
    // The stored forms of dates: ISO-8601 text, in local time as the programs show it.
    const QString call = QString(word).remove(u' ');
    // Spaces are removed first, so "Date ( )" also matches; SQLite accepts a function call as a
    // DEFAULT only inside parentheses.
    if (call == u"date()")
        return QStringLiteral("(date('now', 'localtime'))");
    if (call == u"now()")
        return QStringLiteral("(datetime('now', 'localtime'))");
    return {};
}

QString quoted(const QString& name)
{
    QString escaped = name;
    // A double quote inside the name is doubled: a"b becomes "a""b".
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

TableSchema::TableSchema(const AccessTable& table, const std::vector<int>& nullable)
    : m_table(table), m_nullable(nullable)
{
    for (int c = 0; c < int(table.columns.size()); ++c)
        if (table.columns[c].type != ColumnType::Complex)
            m_kept.push_back(c);
    // Should several indexes be flagged as primary, the last one is taken.
    for (const AccessIndex& index : table.indexes)
        if (index.primaryKey)
            m_primaryKey = &index;
}

bool TableSchema::isNotNull(int column) const
{
    const AccessColumn& def = m_table.columns[column];
    if (def.type == ColumnType::YesNo)
        return true;   // a yes/no value is never missing in the format
    // The counting key never gets NOT NULL, since SQLite gives it a value when none is bound;
    // columns listed in m_nullable lose the rule.
    return def.required && !isCountingKey(column)
           && std::find(m_nullable.begin(), m_nullable.end(), column) == m_nullable.end();
}

int TableSchema::missingRequired(const std::vector<QVariant>& values) const
{
    // Yes/no columns are skipped because the reader always gives them -1 or 0; values is indexed
    // by table column position, not by kept position.
    for (int c : m_kept)
        if (isNotNull(c) && m_table.columns[c].type != ColumnType::YesNo && values[c].isNull())
            return c;
    return -1;
}

QStringList TableSchema::notes() const
{
    QStringList notes;
    for (int c : m_kept) {
        const AccessColumn& def = m_table.columns[c];
        if (std::find(m_nullable.begin(), m_nullable.end(), c) != m_nullable.end())
            notes << QStringLiteral("table '%1', column '%2': a value is required, but some rows have none; "
                                    "it is kept without that rule").arg(m_table.name, def.name);
        // AutoNumber defaults are left out here because columnDefinition never writes a DEFAULT
        // for them.
        if (!def.defaultValue.isEmpty() && !def.autoNumber && defaultExpression(def.defaultValue, def.type).isEmpty())
            notes << QStringLiteral("table '%1', column '%2': the default value %3 is not kept")
                         .arg(m_table.name, def.name, def.defaultValue);
    }
    return notes;
}

QStringList TableSchema::skippedColumns() const
{
    QStringList names;
    for (const AccessColumn& column : m_table.columns)
        if (column.type == ColumnType::Complex)
            names << column.name;
    return names;
}

// The AutoNumber that is the whole primary key becomes SQLite's own counting key, which
// goes on after the highest value ever stored.
bool TableSchema::isCountingKey(int column) const
{
    // Only a key of exactly one column qualifies; a two-column key that starts with the AutoNumber
    // keeps a table-level PRIMARY KEY instead.
    return m_table.columns[column].autoNumber && m_primaryKey && m_primaryKey->columns.size() == 1
           && m_primaryKey->columns.front() == column;
}

QString TableSchema::columnDefinition(int column) const
{
    const AccessColumn& def = m_table.columns[column];
    QString text = quoted(def.name) + u' ';
    // The counting key and any other AutoNumber return before NOT NULL and DEFAULT are added.
    if (isCountingKey(column))
        return text + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    if (def.autoNumber)
        return text + QStringLiteral("COUNTER");
    text += declaredType(def.type);
    if (isNotNull(column))
        text += QStringLiteral(" NOT NULL");
    QString value = def.defaultValue.isEmpty() ? QString() : defaultExpression(def.defaultValue, def.type);
    // Yes/no columns are always NOT NULL, so a DEFAULT 0 lets an insert that leaves them out still
    // succeed. For example, a required Text column Name with default "x" gives "Name" VARCHAR NOT
    // NULL DEFAULT 'x'.
    if (value.isEmpty() && def.type == ColumnType::YesNo)
        value = QStringLiteral("0");
    if (!value.isEmpty())
        text += QStringLiteral(" DEFAULT ") + value;
    return text;
}

QString TableSchema::createTable() const
{
    QStringList parts;
    for (int c : m_kept)
        parts << columnDefinition(c);
    // The counting key already declares PRIMARY KEY on its column, and SQLite rejects a second
    // one, so the table-level clause is skipped for it.
    if (m_primaryKey && !(m_primaryKey->columns.size() == 1 && isCountingKey(m_primaryKey->columns.front())))
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(columnList(m_table, m_primaryKey->columns));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(m_table.name), parts.join(QStringLiteral(", ")));
}

QString TableSchema::insertRow() const
{
    // One placeholder per kept column, in the same order as the column list, so bound values must
    // follow keptColumns.
    QStringList marks;
    for (size_t i = 0; i < m_kept.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoted(m_table.name), columnList(m_table, m_kept), marks.join(QStringLiteral(", ")));
}

QStringList TableSchema::afterRows() const
{
    QStringList statements;
    const QString table = quoted(m_table.name);
    for (const AccessIndex& index : m_table.indexes) {
        if (index.primaryKey)
            continue;
        // Index names are per table in Access and per database in SQLite; Access names
        // hold no ".", so "table.index" names one index only.
        statements << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                          .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
                               quoted(m_table.name + u'.' + index.name), table,
                               columnList(m_table, index.columns));
    }
    // An AutoNumber that is not the key numbers new rows with a trigger.
    for (int c : m_kept) {
        // max() runs after the row is in, and it ignores the new row's NULL: stored numbers 1, 2
        // and 5 give 6, and an empty table gives 1.
        if (!m_table.columns[c].autoNumber || isCountingKey(c))
            continue;
        const QString column = quoted(m_table.columns[c].name);
        statements << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN NEW.%3 IS NULL BEGIN "
                                     "UPDATE %2 SET %3 = (SELECT coalesce(max(%3), 0) + 1 FROM %2) "
                                     "WHERE rowid = NEW.rowid; END")
                          .arg(quoted(m_table.name + u'.' + m_table.columns[c].name + QStringLiteral(".numbering")),
                               table, column);
    }
    return statements;
}

} // namespace accessdb
