#pragma once

#include <QString>
#include <QStringList>

// Duplicate removal that folds texts as "=" does. SQLite removes duplicates by each column's
// own collation, which for a table's column is the exact one, and a COLLATE on a result
// column would lose its declared type; so each form is turned into a grouping by column
// number with the connection's collation, which keeps the columns' names and types:
//  - SELECT DISTINCT a, b ... and SELECT DISTINCT * FROM t group by their columns;
//  - a UNION of listings becomes their UNION ALL, grouped the same way;
//  - COUNT(DISTINCT x) and the other aggregates compare x by the collation.
namespace jetsql {

class StatementColumns;

// One level of a translated statement, its words and operands as the rewriting left them,
// joined into text with its duplicate removal folded. folding is false for a definition.
QString joinFoldingDuplicates(const QStringList& out, bool folding, const StatementColumns* columns);

} // namespace jetsql
