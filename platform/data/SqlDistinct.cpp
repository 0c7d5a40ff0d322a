#include "SqlDistinct.h"

#include "Collation.h"
#include "SqlColumns.h"

#include <QRegularExpression>

#include <algorithm>

namespace jetsql {

namespace {

QString textCollation()
{
    static const QString collate = QStringLiteral(" COLLATE ") + QLatin1String(jetCollationName);
    return collate;
}

// The text outside parentheses: an aggregate inside a subquery is not the listing's own.
QString outsideParentheses(const QString& text)
{
    QString outside;
    int depth = 0;
    for (QChar c : text) {
        if (c == u')')
            --depth;
        if (depth == 0)
            outside += c;
        if (c == u'(')
            ++depth;
    }
    return outside;
}

bool isAggregate(const QString& operand)
{
    static const QRegularExpression aggregate(QStringLiteral("\\b(COUNT|SUM|AVG|MIN|MAX|jet_stdevp?|jet_varp?|jet_first|jet_last)\\s*\\("),
                                              QRegularExpression::CaseInsensitiveOption);
    return outsideParentheses(operand).contains(aggregate);
}

bool isCompoundWord(const QString& w)
{
    return w == QLatin1String("UNION") || w == QLatin1String("INTERSECT") || w == QLatin1String("EXCEPT");
}

QString grouping(int count)
{
    QStringList terms;
    for (int c = 1; c <= count; ++c)
        terms << QString::number(c) + textCollation();
    return QStringLiteral("GROUP BY ") + terms.join(QStringLiteral(" , "));
}

// The number of columns of the select list out[begin, from), where "*" or "t.*" takes the
// columns of the one table after FROM; 0 when unknown or when the list holds an aggregate.
int listColumns(const QStringList& out, qsizetype begin, qsizetype from, qsizetype end, const StatementColumns* columns)
{
    int count = 1;
    bool star = false;
    for (qsizetype k = begin; k < from; ++k) {
        if (out[k] == u',')
            ++count;
        else if (out[k] == u'*' || out[k].endsWith(QLatin1String(".*")))
            star = true;
        else if (isAggregate(out[k]))
            return 0;
    }
    if (!star)
        return count;
    // One table, with or without an alias, then nothing or a clause.
    if (!columns || count != 1 || from < 0 || from + 1 >= end)
        return 0;
    qsizetype next = from + 2;
    static const QStringList clauses{QStringLiteral("WHERE"), QStringLiteral("ORDER"), QStringLiteral(";")};
    if (next < end && out[next] == QLatin1String("AS"))
        ++next;
    if (next < end && !clauses.contains(out[next]))
        ++next;   // an alias
    if (next < end && !clauses.contains(out[next]))
        return 0;
    return columns->tableColumnCount(out[from + 1]);
}

// SELECT DISTINCT ... as a grouping on its columns by number.
QString distinctListing(const QStringList& out, const StatementColumns* columns)
{
    if (out.size() < 3 || out[0] != QLatin1String("SELECT") || out[1] != QLatin1String("DISTINCT"))
        return {};
    static const QStringList refused{QStringLiteral("GROUP"), QStringLiteral("HAVING"), QStringLiteral("UNION"),
                                     QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT")};
    if (std::any_of(out.begin(), out.end(), [](const QString& w) { return refused.contains(w); }))
        return {};
    const qsizetype from = out.indexOf(QStringLiteral("FROM"));
    if (from < 0)
        return {};
    const int count = listColumns(out, 2, from, out.size(), columns);
    if (count == 0)
        return {};
    QStringList words = out;
    words.removeAt(1);
    qsizetype at = words.indexOf(QStringLiteral("ORDER"));
    if (at < 0)
        at = words.last() == u';' ? words.size() - 1 : words.size();
    words.insert(at, grouping(count));
    return words.join(u' ');
}

// A compound of listings whose last operator is UNION, without INTERSECT or EXCEPT: every row
// of it is taken once, so it becomes the UNION ALL of the listings, grouped.
QString unionListing(const QStringList& out, const StatementColumns* columns)
{
    if (out.isEmpty() || out[0] != QLatin1String("SELECT"))
        return {};
    qsizetype lastUnion = -1;
    for (qsizetype k = 0; k < out.size(); ++k) {
        if (out[k] == QLatin1String("INTERSECT") || out[k] == QLatin1String("EXCEPT"))
            return {};
        if (out[k] == QLatin1String("UNION"))
            lastUnion = k;
    }
    if (lastUnion < 0 || (lastUnion + 1 < out.size() && out[lastUnion + 1] == QLatin1String("ALL")))
        return {};
    // The first listing's columns.
    qsizetype firstEnd = 0;
    while (firstEnd < out.size() && !isCompoundWord(out[firstEnd]))
        ++firstEnd;
    qsizetype begin = 1;
    if (begin < firstEnd && out[begin] == QLatin1String("DISTINCT"))
        ++begin;
    qsizetype from = out.indexOf(QStringLiteral("FROM"));
    if (from < 0 || from > firstEnd)
        from = firstEnd;
    const int count = listColumns(out, begin, from, firstEnd, columns);
    if (count == 0)
        return {};
    // ORDER BY after the last listing orders the whole result.
    qsizetype order = out.indexOf(QStringLiteral("ORDER"), lastUnion);
    qsizetype end = order >= 0 ? order : (out.last() == u';' ? out.size() - 1 : out.size());
    QStringList inner;
    for (qsizetype k = 0; k < end; ++k) {
        inner << out[k];
        if (out[k] == QLatin1String("UNION") && (k + 1 >= end || out[k + 1] != QLatin1String("ALL")))
            inner << QStringLiteral("ALL");
    }
    QStringList words{QStringLiteral("SELECT * FROM ("), inner.join(u' '), QStringLiteral(")"), grouping(count)};
    for (qsizetype k = end; k < out.size(); ++k)
        words << out[k];
    return words.join(u' ');
}

// COUNT(DISTINCT x) and the like: the argument list of the call, "DISTINCT x".
QString distinctArgument(const QStringList& out, const StatementColumns* columns)
{
    if (out.size() != 2 || out[0] != QLatin1String("DISTINCT") || out[1].contains(QLatin1String("COLLATE")))
        return {};
    const ColumnClass kind = columns ? columns->classOf(out[1]) : ColumnClass::Unknown;
    if (kind == ColumnClass::Plain || kind == ColumnClass::Date || kind == ColumnClass::YesNo)
        return {};
    return out[0] + u' ' + out[1] + textCollation();
}

} // namespace

QString joinFoldingDuplicates(const QStringList& out, bool folding, const StatementColumns* columns)
{
    if (folding) {
        for (auto form : {distinctListing, unionListing, distinctArgument}) {
            const QString folded = form(out, columns);
            if (!folded.isEmpty())
                return folded;
        }
    }
    return out.join(u' ');
}

} // namespace jetsql
