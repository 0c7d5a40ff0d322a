#pragma once

#include <QString>
#include <QtGlobal>

// The values an Access file stores, turned into the forms the data layer keeps. Each works
// on the stored value itself, never on the reader library's text for it.
namespace accessvalue {

// A stored date-time (days since 30 December 1899, the fraction the time of day, counted
// forward from midnight also for days before 1899) as ISO-8601 text, rounded to the second:
// "YYYY-MM-DD" at midnight, "YYYY-MM-DD HH:MM:SS" otherwise. False outside the years
// 100 to 9999, which no Access date reaches.
bool dateTimeToIso(double days, QString& iso);

// Currency is a whole number of ten-thousandths; its shortest decimal text is exact.
QString currencyText(qint64 tenThousandths);

// A single-precision number as the double that prints as its shortest decimal text, so that
// 1.1 stays 1.1 instead of 1.10000002384186.
double singleToDouble(float value);

} // namespace accessvalue
