#include "SqlFunctionNames.h"

#include <QHash>
#include <QSet>

namespace jetsql {

// The engine's functions and the connection's functions that stand in for them.
const QHash<QString, QString>& functionNames()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("LEFT"), QStringLiteral("jet_left")},
        {QStringLiteral("RIGHT"), QStringLiteral("jet_right")},
        {QStringLiteral("MID"), QStringLiteral("jet_mid")},
        {QStringLiteral("LEN"), QStringLiteral("jet_len")},
        {QStringLiteral("UCASE"), QStringLiteral("jet_ucase")},
        {QStringLiteral("LCASE"), QStringLiteral("jet_lcase")},
        {QStringLiteral("YEAR"), QStringLiteral("jet_year")},
        {QStringLiteral("MONTH"), QStringLiteral("jet_month")},
        {QStringLiteral("DAY"), QStringLiteral("jet_day")},
        {QStringLiteral("ROUND"), QStringLiteral("jet_round")},
        {QStringLiteral("FORMAT"), QStringLiteral("jet_format")},
        {QStringLiteral("NOW"), QStringLiteral("jet_now")},
        {QStringLiteral("DATE"), QStringLiteral("jet_date")},
    };
    return names;
}

// Functions that SQLite has with the engine's meaning, and words that take a parenthesis.
bool isKnownCall(const QString& upper)
{
    static const QSet<QString> words{
        QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"),
        QStringLiteral("MIN"), QStringLiteral("MAX"), QStringLiteral("ABS"),
        QStringLiteral("TRIM"), QStringLiteral("LTRIM"), QStringLiteral("RTRIM"),
        QStringLiteral("IIF"), QStringLiteral("INSTR"), QStringLiteral("REPLACE"),
        QStringLiteral("ANY"), QStringLiteral("SOME")};
    return words.contains(upper) || functionNames().contains(upper);
}

} // namespace jetsql
