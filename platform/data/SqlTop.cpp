/*
 * Rewrites a SELECT that carries a TOP clause into the same statement with a LIMIT inserted before
 * its ";" or at its end. withTop checks the count, finds the listing's FROM and ORDER BY among the
 * words, and builds the LIMIT. That LIMIT is the plain count, or for a percent a count of the
 * listing's rows passed to jet_top_rows. With ORDER BY keys it instead counts the rows whose RANK
 * over those keys is within the count, so rows tied with the last one are kept.
 */
#include "SqlTop.h"

#include "SqlTokens.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace jetsql {

namespace {

struct Item {
    QString value;
    QString alias;
};

// The columns of the listing, each with its alias, from the words between SELECT and FROM.
std::vector<Item> selectItems(const QStringList& words, qsizetype begin, qsizetype end)
{
    // Starts with one empty item so the words before the first comma have a place; each comma
    // opens the next item.
    std::vector<Item> items(1);
    for (qsizetype i = begin; i < end; ++i) {
        if (words[i] == u',') {
            items.emplace_back();
        } else if (words[i] == QLatin1String("AS") && i + 1 < end) {
            // Example: a + b AS total gives the value "a + b" and the alias "total".
            items.back().alias = words[++i];
        } else {
            Item& item = items.back();
            item.value += (item.value.isEmpty() ? QString() : QStringLiteral(" ")) + words[i];
        }
    }
    return items;
}

QString bareName(QString name)
{
    if (name.startsWith(u'"') && name.endsWith(u'"') && name.size() >= 2)
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name;
}

// An ORDER BY term as the ranking sees it: a column number or an alias stands for the
// column's expression, which the ranking (a window over the rows) cannot name otherwise.
QString rankingTerm(const QString& key, const std::vector<Item>& items, const QString& statement)
{
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    if (number.match(key).hasMatch()) {
        const qsizetype n = key.toLongLong();
        // Column numbers are 1-based; a number past the listing, or one pointing at a * item, has
        // no single expression to rank by, so it is refused.
        if (n < 1 || n > qsizetype(items.size()) || items[n - 1].value.endsWith(u'*'))
            syntaxError(QStringLiteral("TOP ordered by column %1").arg(key), statement);
        return items[n - 1].value;
    }
    // Aliases compare case-insensitively with the quotes stripped, so "Total" matches total.
    for (const Item& item : items)
        if (!item.alias.isEmpty() && bareName(item.alias).compare(bareName(key), Qt::CaseInsensitive) == 0)
            return item.value;
    // Any other key is ranked as written.
    return key;
}

} // namespace

QString withTop(const QStringList& words, const TopClause& top, const QString& collation, const QString& statement)
{
    const QString what = top.percent ? QStringLiteral("TOP %1 PERCENT").arg(top.count) : QStringLiteral("TOP %1").arg(top.count);
    bool ok = false;
    const double count = QLocale::c().toDouble(top.count, &ok);
    // The bound keeps qint64(count) in range. TOP 2.5 fails, as does TOP 150 PERCENT, and a zero
    // or negative count always fails.
    const bool whole = count <= 9.0e18 && count == std::trunc(count);
    if (!ok || count <= 0 || (top.percent ? count > 100 : !whole))
        syntaxError(what, statement);
    const QString rowCount = top.percent ? top.count : QString::number(qint64(count));   // "2e0" is 2
    // The listing ends at its statement's ";".
    qsizetype end = words.indexOf(QStringLiteral(";"), top.selectAt);
    if (end < 0)
        end = words.size();
    for (const char* refused : {"UNION", "INTERSECT", "EXCEPT", "DISTINCT"}) {
        const qsizetype at = words.indexOf(QLatin1String(refused), top.selectAt);
        if (at >= 0 && at < end)
            syntaxError(QStringLiteral("%1 with %2 is not supported").arg(what, QLatin1String(refused)), statement);
    }
    qsizetype from = words.indexOf(QStringLiteral("FROM"), top.selectAt);
    if (from < 0 || from > end)
        from = end;
    qsizetype order = end;
    // The first ORDER BY after SELECT marks where the row source ends.
    for (qsizetype i = top.selectAt; i + 1 < end; ++i)
        if (words[i] == QLatin1String("ORDER") && words[i + 1] == QLatin1String("BY")) {
            order = i;
            break;
        }
    const QString source = words.mid(from, order - from).join(u' ');
    const QString rows = top.percent ? QStringLiteral("jet_top_rows(jet_rows, %1)").arg(top.count) : rowCount;
    QString limit;
    if (top.keys.empty()) {
        // A percent without keys counts the rows of the listing taken without its ORDER BY.
        limit = top.percent ? QStringLiteral("(SELECT jet_top_rows(COUNT(*), %1) FROM (%2))")
                                  .arg(top.count, words.mid(top.selectAt, order - top.selectAt).join(u' '))
                            : rowCount;
    } else {
        const std::vector<Item> items = selectItems(words, top.selectAt + 1, from);
        QStringList ranking;
        for (const TopClause::Key& key : top.keys)
            ranking << (u'(' + rankingTerm(key.value, items, statement) + u')' + collation + u' ' + key.direction).trimmed();
        // Example: TOP 2 over rows ranked 1, 2, 2, 4 finds three rows with rank <= 2, so the LIMIT
        // is 3 and both tied rows stay.
        limit = QStringLiteral("(SELECT COUNT(*) FROM (SELECT RANK() OVER (ORDER BY %1) AS jet_rank%2 %3) WHERE jet_rank <= %4)")
                    .arg(ranking.join(QStringLiteral(" , ")),
                         top.percent ? QStringLiteral(", COUNT(*) OVER () AS jet_rows") : QString(), source, rows);
    }
    QStringList result = words;
    // Inserting at end puts the LIMIT before the ";", so any statements after it are left
    // unchanged.
    result.insert(end, QStringLiteral("LIMIT ") + limit);
    return result.join(u' ');
}

} // namespace jetsql
