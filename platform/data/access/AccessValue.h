#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

// The values an Access file stores, turned into the forms the data layer keeps. Each works
// on the stored value itself, never on the reader library's text for it.
namespace accessvalue {

// What a column holds, in the terms of the Access format.
enum class ColumnType {
    YesNo, Byte, Integer, Long, Currency, Single, Double, DateTime, Binary, Text, OleObject,
    Memo, ReplicationId, Decimal, Complex
};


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

// The value of a fixed-size column from its stored little-endian bytes: whole numbers as
// qlonglong, single, double and currency as double, a date-time as ISO-8601 text, a
// replication id as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", other types as their bytes.
// False, with the reason, when the bytes are too few or a date lies outside the years 100 to 9999.
bool fixedValue(ColumnType type, const unsigned char* data, int size, QVariant& value, QString& why);

} // namespace accessvalue
