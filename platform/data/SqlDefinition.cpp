/*
 * Rewrites the engine's data-definition statements into SQLite's. mapDefinition drops spaces and
 * comments, then sends the statement to a Definition method according to its leading words. CREATE
 * TABLE maps each column's type, turns a counter column into SQLite's INTEGER PRIMARY KEY
 * AUTOINCREMENT, and removes any primary key that clashes with it. ALTER TABLE ADD maps the added
 * column, CREATE INDEX rejects a WITH clause, and DROP INDEX loses its ON table. Forms that cannot
 * be kept are reported through syntaxError with the statement; any other statement comes back as
 * its tokens without spaces or comments.
 */
#include "SqlDefinition.h"

#include <QHash>

#include <algorithm>

namespace jetsql {

namespace {

bool isWord(const Token& t, const char* word)
{
    // Word tokens only, compared without case; a quoted name is Tok::Name and never matches.
    return t.kind == Tok::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QString bareName(const Token& t)
{
    // A quoted name loses its quotes, a doubled quote becomes one, and the result is upper case,
    // so "Id" and id compare equal.
    QString name = t.text;
    if (t.kind == Tok::Name)
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name.toUpper();
}

// The SQLite type that keeps the meaning of one of the engine's; empty: kept as written.
QString sqliteType(const QString& upper)
{
    static const QHash<QString, QString> types{
        {QStringLiteral("MEMO"), QStringLiteral("LONGTEXT")},      {QStringLiteral("LONGCHAR"), QStringLiteral("LONGTEXT")},
        {QStringLiteral("NOTE"), QStringLiteral("LONGTEXT")},      {QStringLiteral("BYTE"), QStringLiteral("TINYINT")},
        {QStringLiteral("INTEGER1"), QStringLiteral("TINYINT")},   {QStringLiteral("SHORT"), QStringLiteral("SMALLINT")},
        {QStringLiteral("INTEGER2"), QStringLiteral("SMALLINT")},  {QStringLiteral("LONG"), QStringLiteral("INTEGER")},
        {QStringLiteral("INTEGER4"), QStringLiteral("INTEGER")},   {QStringLiteral("SINGLE"), QStringLiteral("REAL")},
        {QStringLiteral("FLOAT4"), QStringLiteral("REAL")},        {QStringLiteral("IEEESINGLE"), QStringLiteral("REAL")},
        {QStringLiteral("FLOAT8"), QStringLiteral("DOUBLE")},      {QStringLiteral("IEEEDOUBLE"), QStringLiteral("DOUBLE")},
        {QStringLiteral("NUMBER"), QStringLiteral("DOUBLE")},      {QStringLiteral("BINARY"), QStringLiteral("BLOB")},
        {QStringLiteral("VARBINARY"), QStringLiteral("BLOB")},     {QStringLiteral("LONGBINARY"), QStringLiteral("BLOB")},
        {QStringLiteral("OLEOBJECT"), QStringLiteral("BLOB")},     {QStringLiteral("GENERAL"), QStringLiteral("BLOB")},
        {QStringLiteral("IMAGE"), QStringLiteral("BLOB")},         {QStringLiteral("GUID"), QStringLiteral("VARCHAR(38)")},
        {QStringLiteral("BIT"), QStringLiteral("YESNO")},          {QStringLiteral("LOGICAL"), QStringLiteral("YESNO")},
        {QStringLiteral("LOGICAL1"), QStringLiteral("YESNO")},     {QStringLiteral("BOOLEAN"), QStringLiteral("YESNO")},
    };
    // A type missing from the table gives an empty string, which keeps the type as written.
    return types.value(upper);
}

bool isCounter(const QString& upper)
{
    return upper == QLatin1String("COUNTER") || upper == QLatin1String("AUTOINCREMENT") || upper == QLatin1String("IDENTITY");
}

bool startsConstraint(const Token& t)
{
    return isWord(t, "CONSTRAINT") || isWord(t, "PRIMARY") || isWord(t, "UNIQUE") || isWord(t, "FOREIGN")
           || isWord(t, "CHECK");
}

using Tokens = std::vector<Token>;

// The items of a parenthesised list at depth one: tokens[open] is "(", the result ends before ")".
std::vector<Tokens> listItems(const Tokens& tokens, size_t open, size_t& close)
{
    // The list starts with one empty item so that the first token has a place to go; "()" gives
    // one empty item.
    std::vector<Tokens> items(1);
    int depth = 0;
    for (size_t i = open; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        // The outer "(" is left out, while nested parentheses stay inside the items.
        if (t.kind == Tok::Open && depth++ == 0)
            continue;
        if (t.kind == Tok::Close && --depth == 0) {
            close = i;
            return items;
        }
        if (t.kind == Tok::Comma && depth == 1)
            items.emplace_back();
        else
            items.back().push_back(t);
    }
    // With no matching ")", close is the token count and every token after the "(" lands in the
    // items.
    close = tokens.size();
    return items;
}

// "PRIMARY KEY" inside a column's definition, with its "CONSTRAINT name" before it.
bool takePrimaryKey(Tokens& column)
{
    // Only the first PRIMARY KEY in the column is removed.
    for (size_t i = 0; i + 1 < column.size(); ++i) {
        if (isWord(column[i], "PRIMARY") && isWord(column[i + 1], "KEY")) {
            size_t from = i;
            if (from >= 2 && isWord(column[from - 2], "CONSTRAINT"))
                from -= 2;
            column.erase(column.begin() + qsizetype(from), column.begin() + qsizetype(i + 2));
            return true;
        }
    }
    return false;
}

class Definition {
public:
    explicit Definition(const QString& statement) : m_statement(statement) {}

    // One column: its name, its type (with a size), then its constraints.
    Tokens column(Tokens c, bool& counter) const
    {
        counter = false;
        if (c.size() < 2 || c[1].kind != Tok::Word)
            return c;
        const QString type = c[1].text.toUpper();
        if (isCounter(type)) {
            // Only a start of 1 and a step of 1 are accepted: "(", "1", ",", "1", ")" at positions
            // 2 to 6. Those tokens are then erased.
            if (c.size() > 2 && c[2].kind == Tok::Open) {
                const bool fromOne = c.size() > 6 && c[3].text == QLatin1String("1") && c[4].kind == Tok::Comma
                                     && c[5].text == QLatin1String("1") && c[6].kind == Tok::Close;
                if (!fromOne)
                    syntaxError(QStringLiteral("%1 with a start and a step is not supported").arg(type), m_statement);
                c.erase(c.begin() + 2, c.begin() + 7);
            }
            // The type word is left as it is here; makeCountingKey rewrites it.
            counter = true;
            return c;
        }
        const QString mapped = sqliteType(type);
        // For example, LONG becomes INTEGER and MEMO becomes LONGTEXT, while the tokens after the
        // type stay.
        if (!mapped.isEmpty())
            c[1].text = mapped;
        if (mapped == QLatin1String("YESNO") || type == QLatin1String("YESNO")) {
            // A yes/no column without a DEFAULT gets DEFAULT 0 right after its type: "Done BIT"
            // becomes "Done YESNO DEFAULT 0".
            const bool hasDefault = std::any_of(c.begin() + 2, c.end(), [](const Token& k) { return isWord(k, "DEFAULT"); });
            if (!hasDefault)
                c.insert(c.begin() + 2, {{Tok::Word, QStringLiteral("DEFAULT")}, {Tok::Number, QStringLiteral("0")}});
        }
        return c;
    }

    // The counter becomes SQLite's counting key, which must be the table's primary key: its
    // own PRIMARY KEY, the table's PRIMARY KEY of that column alone, or none at all.
    void makeCountingKey(std::vector<Tokens>& items, size_t counterAt) const
    {
        Tokens& counter = items[counterAt];
        // First choice: the counter column's own PRIMARY KEY, which is removed because the new
        // type carries the key.
        bool keyed = takePrimaryKey(counter);
        for (size_t k = 0; k < items.size() && !keyed; ++k) {
            Tokens& item = items[k];
            size_t at = 0;
            // A table constraint written as "CONSTRAINT name PRIMARY ..." starts two tokens later.
            if (item.size() > 2 && isWord(item[0], "CONSTRAINT"))
                at = 2;
            // The counter itself and any item that does not start with PRIMARY are skipped. A
            // table key needs at least the five tokens of PRIMARY KEY ( column ).
            if (k == counterAt || item.size() < at + 5 || !isWord(item[at], "PRIMARY"))
                continue;
            // Only a table key of the counter column alone is accepted, with names compared by
            // bareName, so quoting and case do not matter.
            if (item.size() != at + 5 || item[at + 2].kind != Tok::Open
                || bareName(item[at + 3]) != bareName(counter[0]) || item[at + 4].kind != Tok::Close)
                syntaxError(QStringLiteral("COUNTER beside another primary key is not supported"), m_statement);
            // The table key is dropped because the counter now carries it; counterAt moves back
            // when the dropped item came before the counter.
            items.erase(items.begin() + qsizetype(k));
            if (k < counterAt)
                --counterAt;
            keyed = true;
        }
        // With no key found for the counter, any PRIMARY KEY left anywhere, such as on another
        // column, is rejected.
        for (size_t k = 0; k < items.size() && !keyed; ++k)
            for (size_t i = 0; i + 1 < items[k].size(); ++i)
                if (isWord(items[k][i], "PRIMARY") && isWord(items[k][i + 1], "KEY"))
                    syntaxError(QStringLiteral("COUNTER beside another primary key is not supported"), m_statement);
        Tokens& c = items[counterAt];
        // Overwrites the type token: "ID COUNTER" becomes "ID INTEGER PRIMARY KEY AUTOINCREMENT".
        c[1].text = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    }

    Tokens createTable(const Tokens& t) const
    {
        // Tokens 0 to 2 are CREATE TABLE and a name; the scan finds the first "(" or AS after
        // them, stepping over words such as IF NOT EXISTS.
        size_t open = 3;
        while (open < t.size() && t[open].kind != Tok::Open && !isWord(t[open], "AS"))
            ++open;
        if (open >= t.size() || t[open].kind != Tok::Open)
            return t;   // CREATE TABLE ... AS SELECT, which SQLite reads as the engine does
        size_t close = 0;
        std::vector<Tokens> items = listItems(t, open, close);
        // items.size() marks "no counter column".
        size_t counterAt = items.size();
        for (size_t k = 0; k < items.size(); ++k) {
            // Table constraints and empty items are not mapped as columns.
            if (items[k].empty() || startsConstraint(items[k][0]))
                continue;
            bool counter = false;
            items[k] = column(items[k], counter);
            if (counter) {
                if (counterAt != items.size())
                    syntaxError(QStringLiteral("two COUNTER columns"), m_statement);
                counterAt = k;
            }
        }
        if (counterAt != items.size())
            makeCountingKey(items, counterAt);
        // The output is the tokens up to and including "(", then the items joined by new commas,
        // then everything from the ")" on.
        Tokens out(t.begin(), t.begin() + qsizetype(open) + 1);
        for (size_t k = 0; k < items.size(); ++k) {
            if (k > 0)
                out.push_back({Tok::Comma, QStringLiteral(",")});
            out.insert(out.end(), items[k].begin(), items[k].end());
        }
        // When the list never closes, close equals the token count and nothing is appended.
        out.insert(out.end(), t.begin() + qsizetype(std::min(close, t.size())), t.end());
        return out;
    }

    Tokens alterTable(Tokens t) const
    {
        // At least ALTER TABLE name, a verb and one more token are needed.
        if (t.size() < 5)
            return t;
        if (isWord(t[3], "ADD")) {
            size_t at = 4;
            if (isWord(t[at], "COLUMN"))
                ++at;
            if (at < t.size() && startsConstraint(t[at]))
                syntaxError(QStringLiteral("ALTER TABLE ... ADD CONSTRAINT is not supported"), m_statement);
            bool counter = false;
            Tokens c = column(Tokens(t.begin() + qsizetype(at), t.end()), counter);
            if (counter)
                syntaxError(QStringLiteral("ALTER TABLE ... ADD COLUMN ... COUNTER is not supported"), m_statement);
            t.erase(t.begin() + qsizetype(at), t.end());
            // COLUMN is added when it was left out, so the output always reads ADD COLUMN.
            if (at == 4)
                t.push_back({Tok::Word, QStringLiteral("COLUMN")});
            t.insert(t.end(), c.begin(), c.end());
            return t;
        }
        if (isWord(t[3], "DROP")) {
            if (isWord(t[4], "CONSTRAINT"))
                syntaxError(QStringLiteral("ALTER TABLE ... DROP CONSTRAINT is not supported"), m_statement);
            return t;
        }
        // Any other verb, such as ALTER, is rejected by its upper-case name.
        syntaxError(QStringLiteral("ALTER TABLE ... %1 is not supported").arg(t[3].text.toUpper()), m_statement);
    }

    Tokens createIndex(Tokens t, size_t indexAt) const
    {
        // Any WITH after INDEX is rejected, and the message repeats every word up to ";" in upper
        // case.
        for (size_t i = indexAt; i < t.size(); ++i)
            if (isWord(t[i], "WITH")) {
                QStringList words;
                for (size_t k = i; k < t.size() && t[k].kind != Tok::Semi; ++k)
                    words << t[k].text.toUpper();
                syntaxError(QStringLiteral("%1 is not supported").arg(words.join(u' ')), m_statement);
            }
        return t;
    }

    // DROP INDEX name ON table: SQLite's index names hold for the whole file.
    Tokens dropIndex(Tokens t) const
    {
        // "DROP INDEX name ON table" loses tokens 3 and 4, which leaves "DROP INDEX name".
        if (t.size() > 4 && isWord(t[3], "ON"))
            t.erase(t.begin() + 3, t.begin() + 5);
        return t;
    }

private:
    const QString& m_statement;
};

} // namespace

std::vector<Token> mapDefinition(std::vector<Token> tokens, const QString& statement)
{
    Tokens t;
    // The tokens are moved out of the by-value parameter, so nothing is copied.
    for (Token& token : tokens)
        if (token.kind != Tok::Space && token.kind != Tok::Comment)
            t.push_back(std::move(token));
    // No form handled below has fewer than three tokens.
    if (t.size() < 3)
        return t;
    const Definition d(statement);
    if (isWord(t[0], "CREATE") && isWord(t[1], "TABLE"))
        return d.createTable(t);
    if (isWord(t[0], "ALTER") && isWord(t[1], "TABLE"))
        return d.alterTable(t);
    if (isWord(t[0], "CREATE") && isWord(t[1], "INDEX"))
        return d.createIndex(t, 1);
    if (isWord(t[0], "CREATE") && isWord(t[1], "UNIQUE") && isWord(t[2], "INDEX"))
        return d.createIndex(t, 2);
    if (isWord(t[0], "DROP") && isWord(t[1], "INDEX"))
        return d.dropIndex(t);
    return t;
}

} // namespace jetsql
