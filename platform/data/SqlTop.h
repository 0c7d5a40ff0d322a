#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// TOP n and TOP n PERCENT of a listing, written as SQLite's LIMIT. With ORDER BY the engine
// does not choose between rows tied with the last one: all of them come back (TOP 2 over the
// prices 9, 8, 8, 7 gives three rows). So the limit is the number of rows whose rank in the
// order (rows that tie sharing a rank) is at most n. PERCENT takes n per cent of the rows,
// rounded up.
namespace jetsql {

struct TopClause {
    QString count;           // as written; empty when the listing has no TOP
    bool percent = false;
    qsizetype selectAt = -1;   // where its SELECT stands among the level's words
    struct Key {
        QString value;       // the ORDER BY term as translated, before its collation
        QString direction;   // "DESC", "ASC" or empty
    };
    std::vector<Key> keys;   // the ORDER BY terms of the same listing
};

// The level's words with the LIMIT that TOP stands for. Refused with a message naming the
// construct: TOP over a union, with DISTINCT, and a number that is no count.
QString withTop(const QStringList& words, const TopClause& top, const QString& collation, const QString& statement);

} // namespace jetsql
