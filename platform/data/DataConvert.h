#pragma once

#include <QString>
#include <QVariant>

// Conversions between the values the database stores and what the programs see.
// Date-time values are days since 30 December 1899 as a double; the database holds them as
// ISO-8601 text ("YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS").
namespace dataconvert {

// Reads ISO-8601 date or date-time text (also with "T" or "/" separators); false if not one.
bool isoToDateTime(const QString& text, double& dateTime);
QString dateTimeToIso(double dateTime);

// A number in a display format of "#", "0", "," and "." ("#.00" writes .25 and .00).
QString formatFloat(const QString& pattern, double value);
// Money in the regional currency format: symbol, thousands separators, two decimals.
QString formatCurrency(double value);
// A date-time in the short date format, with the long time when the time is not midnight.
QString formatDateTime(double dateTime);

} // namespace dataconvert
