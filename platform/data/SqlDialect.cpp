/*
 * Translates a statement of the dialect into SQLite text in two passes: `mapTokens` refuses and
 * renames words, then `rewriteStatement` reshapes the statement. Results are remembered in a cache
 * keyed by the statement's exact text. The same tokenizing and mapping also serve
 * `jetSingleTableSelect`, which recognises a listing from one table and puts that table's row id
 * among its columns. The two-argument form of `jetSingleTableSelect` translates the statement
 * itself; the four-argument form takes a translation made elsewhere.
 */
#include "SqlDialect.h"

#include "SqlShape.h"
#include "SqlTokens.h"

#include <QHash>

using namespace jetsql;

QString translateJetSql(const QString& statement)
{
    // One cache for the whole process, held for as long as the process runs. Statements that
    // differ only in spacing or case are stored separately.
    static QHash<QString, QString> cache;
    if (auto it = cache.constFind(statement); it != cache.constEnd())
        return *it;
    // If mapping or rewriting fails, it throws before the insert below. So a refused statement is
    // never cached and fails again on every call.
    const std::vector<Token> tokens = mapTokens(tokenize(statement), statement);
    QString result = rewriteStatement(tokens, statement);
    // Instead of evicting one entry, the whole cache is dropped once it holds more than 512. The
    // insert then brings it back to one, so it never holds more than 513.
    if (cache.size() > 512)
        cache.clear();
    cache.insert(statement, result);
    return result;
}

// Only the tokenizer runs here, not the mapping, so the names of a statement that the dialect
// would refuse are still listed. Names match without regard to case and keep their first spelling:
// ":Id = :id" gives just "Id".
QStringList jetParameterNames(const QString& statement)
{
    QStringList names;
    for (const Token& t : tokenize(statement)) {
        if (t.kind != Tok::Param || t.text == u'?')
            continue;
        const QString name = t.text.mid(1);
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    return names;
}

namespace {

// Where FROM of the outermost SELECT starts in a translated statement; -1 if nowhere.
qsizetype topLevelFrom(const QString& sql)
{
    // Quoted text is skipped to its closing quote, so a FROM inside a literal or a quoted name
    // does not count. An unterminated quote gives -1. For "SELECT (SELECT x FROM t) FROM u", the
    // inner FROM is at depth 1, so the position of the second FROM is returned.
    int depth = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype close = sql.indexOf(c, i + 1);
            if (close < 0)
                return -1;
            i = close;   // a doubled quote reads as two literals, which is as good here
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && sql.mid(i, 4).compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0
                   && (i == 0 || !isWordChar(sql[i - 1]))
                   && (i + 4 >= sql.size() || !isWordChar(sql[i + 4]))) {
            return i;
        }
    }
    return -1;
}

} // namespace

bool jetSingleTableSelect(const QString& statement, QString& table, QString& withRowId)
{
    return jetSingleTableSelect(statement, translateJetSql(statement), table, withRowId);
}

bool jetSingleTableSelect(const QString& statement, const QString& translated, QString& table, QString& withRowId)
{
    // Blanks and comments are dropped so that "the token after FROM" and "the token after the
    // alias" are plain index steps.
    std::vector<Token> tokens;
    for (Token& t : mapTokens(tokenize(statement), statement))
        if (t.kind != Tok::Space && t.kind != Tok::Comment)
            tokens.push_back(std::move(t));
    auto word = [&](size_t i, const char* w) {
        return i < tokens.size() && tokens[i].kind == Tok::Word
               && tokens[i].text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    if (!word(0, "SELECT"))
        return false;
    // These words are refused only at depth 0, so a subquery in parentheses may still use them.
    static const char* const refused[] = {"DISTINCT", "GROUP", "HAVING", "UNION", "EXCEPT",
                                          "INTERSECT", "JOIN", "TOP", "INTO"};
    int depth = 0;
    size_t from = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Tok::Open)
            ++depth;
        else if (tokens[i].kind == Tok::Close)
            --depth;
        if (depth != 0)
            continue;
        for (const char* w : refused)
            if (word(i, w))
                return false;
        if (!from && word(i, "FROM"))
            from = i;
    }
    if (!from || from + 1 >= tokens.size())
        return false;
    size_t i = from + 1;
    // The table must be one bare word or a quoted name; a parenthesised subquery after FROM is
    // refused here.
    if (tokens[i].kind != Tok::Word && tokens[i].kind != Tok::Name)
        return false;
    table = tokens[i].text;
    QString qualifier = table;
    ++i;
    if (word(i, "AS"))
        ++i;
    // A boundary word is not an alias, so in "FROM t WHERE" the WHERE is not taken as t's alias.
    if (i < tokens.size() && (tokens[i].kind == Tok::Name
                              || (tokens[i].kind == Tok::Word && !isBoundaryWord(tokens[i].text)))) {
        qualifier = tokens[i].text;
        ++i;
    }
    // A comma, a JOIN or any other word after the table and alias makes this a different kind of
    // statement.
    if (i < tokens.size() && !word(i, "WHERE") && !word(i, "ORDER") && tokens[i].kind != Tok::Semi)
        return false;
    if (table.startsWith(u'"'))
        table = table.mid(1, table.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    // The row id goes last among the columns, so that column numbers of ORDER BY still hold.
    const qsizetype at = topLevelFrom(translated);
    if (at < 0)
        return false;
    // The qualifier is the alias if there is one, else the table as written. "SELECT a FROM t x
    // WHERE ..." becomes "SELECT a , x.rowid FROM t x WHERE ...".
    withRowId = translated.left(at) + QStringLiteral(", %1.rowid ").arg(qualifier) + translated.mid(at);
    return true;
}
