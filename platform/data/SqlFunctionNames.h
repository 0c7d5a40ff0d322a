#pragma once

#include <QHash>
#include <QString>

// The functions a statement of the dialect may call.
namespace jetsql {

// The engine's functions and the connection's functions that stand in for them.
const QHash<QString, QString>& functionNames();

// Functions that SQLite has with the engine's meaning, and words that take a parenthesis.
bool isKnownCall(const QString& upper);

} // namespace jetsql
