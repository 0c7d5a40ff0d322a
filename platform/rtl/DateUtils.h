#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// A date-time value: days since 30 December 1899, the fraction being the time of day. For a
// value before that day the whole part still gives the day and the fraction's size the time
// (-1.25 is 29 December 1899, 06:00). Turning a value outside the years 1 to 9999, or one that
// is not a number, into a date raises EConvertError.
using TDateTime = double;

// A date from its parts; an impossible date raises EConvertError.
TDateTime EncodeDate(int year, int month, int day);
// A time of day from its parts; an impossible time raises EConvertError.
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond);
int YearOf(TDateTime value);
int MonthOf(TDateTime value);
int DayOf(TDateTime value);

// The local clock: the date and time, the date alone, the time alone.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Conversions between date-time values and Qt's types (local time, to the millisecond).
// The date and the time of day alone are taken as they are; a local QDateTime moves a time
// that a change to summer time skips.
QDate toQDate(TDateTime value);
QTime toQTime(TDateTime value);
QDateTime toQDateTime(TDateTime value);
TDateTime fromQDate(const QDate& date);
TDateTime fromQDateTime(const QDateTime& dateTime);

// The date in the short date format of formatSettings() ("2009/03/23").
QString DateToStr(TDateTime value);
// The time in the long time format ("16:55:00").
QString TimeToStr(TDateTime value);
// The date, and when the time of day is not midnight a blank and the time.
QString DateTimeToStr(TDateTime value);

// A date typed in the short date format of formatSettings(): its order of day, month and
// year, numbers separated by its date separator, blanks allowed around the numbers. Two
// numbers mean a date in the current year; a year of one or two digits falls in the hundred
// years around the current year. Anything else raises EConvertError
// "'TEXT' is not a valid date".
TDateTime StrToDate(const QString& text);
bool TryStrToDate(const QString& text, TDateTime& value);

// Formats a date-time value. Tokens: d dd ddd dddd (day, names), ddddd (short date), dddddd
// (long date), m mm mmm mmmm (month; minutes right after h or hh), yy yyyy, h hh, n nn,
// s ss, z zzz, t (short time), tt (long time), c (short date and long time), am/pm and a/p
// (12-hour clock), ampm, "/" (date separator), ":" (time separator), and text in single or
// double quotes, copied as it stands. Other characters are copied.
QString FormatDateTime(const QString& format, TDateTime value);
