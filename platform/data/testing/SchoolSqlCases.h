/*
 * Holds the dialect's test tables as plain data, shared by two suites that run the same cases and
 * compare the results. The statements read the items table that itemsScript creates. SqlCase and
 * RowsCase each hold one statement with its expected text. ChangeCase holds a sequence of
 * statements whose effect a later listing checks. An expected text that starts with "!" stands for
 * a failure whose message must contain the rest.
 */
#pragma once

#include <vector>

// The cases of the school SQL the dialect takes, one table per construct, with results worked
// out by hand from the engine's meaning. The same tables run through the connection (the
// data layer's tests) and through lessondesk-sql (its tests), so both speak the dialect alike.
// A value is the first row's first value as text (a date as ISO-8601 text, as stored); the
// numbers are chosen so that both ways write them alike.
namespace schoolsql {

// Five rows: prices 9, 8, 8, 7 and one without a price; yes/no, dates, an accented name.
inline constexpr const char* itemsScript =
    "CREATE TABLE items (Name TEXT, Price INTEGER, Bought DATETIME, Kept YESNO);"
    "INSERT INTO items VALUES ('Apple', 9, '2020-12-31', -1), ('banana', 8, '2021-01-01', 0),"
    " ('Cherry', 8, '2021-01-03 10:30:00', -1), ('date', 7, NULL, 0), ('Élan', NULL, '2024-02-29', 0);";

struct SqlCase {
    const char* name;
    const char* statement;
    const char* expected;   // nullptr: null; "!text": fails with a message that holds text
};

// Statements whose result is a set of rows: the values of the first column, joined by ",".
struct RowsCase {
    const char* name;
    const char* statement;
    const char* expected;   // "!text": fails with a message that holds text
};

// Statements that make or change tables, run in turn on a fresh database, then a listing that
// shows what they did ("file:" reads the file past the dialect). A failure expected of the
// last statement is written "!text".
struct ChangeCase {
    const char* name;
    std::vector<const char*> statements;
    // In this table the check is left empty exactly in the cases whose expected text starts with
    // "!", since no listing follows a failure.
    const char* check;
    const char* expected;
};

inline const std::vector<SqlCase> operatorsCases{
    {"PowerOfWholeNumbers", "SELECT 2 ^ 3", "8"},
    {"PowerBindsTighterThanSign", "SELECT -2 ^ 2", "-4"},
    {"PowerTakesASignedExponent", "SELECT 2 ^ -1", "0.5"},
    {"PowerIsLeftToRight", "SELECT 2 ^ 3 ^ 2", "64"},
    {"PowerBeforeTimes", "SELECT 3 * 2 ^ 2", "12"},
    {"PowerOfNegativeBaseNeedsWholeExponent", "SELECT (-8) ^ 0.5", "!Invalid procedure call"},
    {"IntDivTruncates", "SELECT 7 \\ 2", "3"},
    {"IntDivAfterTimes", "SELECT 7 \\ 2 * 3", "1"},
    {"IntDivOfNegativeTowardZero", "SELECT -7 \\ 2", "-3"},
    {"IntDivByNegative", "SELECT 7 \\ -2", "-3"},
    {"IntDivRoundsOperandsHalfToEven", "SELECT 7.5 \\ 2.5", "4"},
    {"IntDivRoundsHalfDown", "SELECT 6.5 \\ 1", "6"},
    {"IntDivByZero", "SELECT 1 \\ 0", "!Division by zero"},
    {"IntDivByHalfRoundsToZero", "SELECT 5 \\ 0.5", "!Division by zero"},
    {"ModKeepsSignOfLeft", "SELECT -7 MOD 3", "-1"},
    {"ModOfNegativeRight", "SELECT 7 MOD -3", "1"},
    {"ModRoundsOperands", "SELECT 7.5 MOD 3", "2"},
    {"ModAfterIntDiv", "SELECT 17 \\ 2 MOD 3", "2"},
    {"ModBeforePlus", "SELECT 1 + 7 MOD 3", "2"},
    {"ModOfColumn", "SELECT COUNT(*) FROM items WHERE Price Mod 2 = 0", "2"},
    {"ModByZero", "SELECT 1 MOD 0", "!Division by zero"},
    {"ModOfNull", "SELECT Null MOD 2", nullptr},
    {"IntDivOfText", "SELECT '9' \\ 2", "4"},
    {"MinusBeforeModOperand", "SELECT 10 - 7 MOD 4", "7"},
    {"ModThenAmpersand", "SELECT 7 MOD 4 & 'x'", "3x"},
    {"AliasAfterMod", "SELECT 7 MOD 4 r FROM items", "3"}
};

// Int floors and Fix truncates, so the two differ only below zero: Int(-8.4) = -9 but Fix(-8.4) =
// -8. Log is the natural logarithm, checked through Log(Exp(2)) = 2. Round cuts floating results
// such as 4 * Atn(1) to digits both ways print alike. Arguments outside the domain (Sqr(-1),
// Log(0)) and a result too large (Exp(1000)) are failures, not NaN or infinity.
inline const std::vector<SqlCase> numbersCases{
    {"IntRoundsDown", "SELECT Int(-8.4)", "-9"},
    {"FixTowardZero", "SELECT Fix(-8.4)", "-8"},
    {"IntOfPositive", "SELECT Int(8.9)", "8"},
    {"FixOfPositive", "SELECT Fix(8.9)", "8"},
    {"IntOfNull", "SELECT Int(Null)", nullptr},
    {"Sqr", "SELECT Sqr(16)", "4"},
    {"SqrOfNegative", "SELECT Sqr(-1)", "!Invalid procedure call"},
    {"SgnOfNegative", "SELECT Sgn(-3.2)", "-1"},
    {"SgnOfZero", "SELECT Sgn(0)", "0"},
    {"ExpOfZero", "SELECT Exp(0)", "1"},
    {"LogIsNatural", "SELECT Round(Log(Exp(2)), 6)", "2"},
    {"LogOfZero", "SELECT Log(0)", "!Invalid procedure call"},
    {"AtnOfOneIsAQuarterPi", "SELECT Round(4 * Atn(1), 5)", "3.14159"},
    {"SinCosTan", "SELECT Round(Sin(0) + Cos(0) + Tan(0), 6)", "1"},
    {"ExpOverflows", "SELECT Exp(1000)", "!Overflow"}
};

// Val reads the longest leading number and skips blanks inside it: ' 1 2 3abc' gives 123, and
// '1.2.3' stops at the second point, giving 1.2. &H reads hex and &O octal, and &HFFFF is read as
// a 16-bit value, -1. Str puts a blank before a non-negative number and drops the leading zero ('
// .5'). CInt, CLng and CCur round half to even. CInt(32767.5) rounds to 32768, past the 16-bit
// limit, hence Overflow. CCur(1.00005) keeps four decimals, 1.0000. CDate(2) counts days from
// 1899-12-30, giving 1900-01-01, the same day TimeSerial and TimeValue show for a time alone.
inline const std::vector<SqlCase> conversionsCases{
    {"ValOfLeadingNumber", "SELECT Val('12abc')", "12"},
    {"ValSkipsBlanks", "SELECT Val(' 1 2 3abc')", "123"},
    {"ValOfHex", "SELECT Val('&H1F')", "31"},
    {"ValOfOctal", "SELECT Val('&O17')", "15"},
    {"ValOfSixteenBitHex", "SELECT Val('&HFFFF')", "-1"},
    {"ValOfDecimalsAndExponent", "SELECT Val('-1.5e2x')", "-150"},
    {"ValOfNoNumber", "SELECT Val('abc')", "0"},
    {"ValStopsAtSecondPoint", "SELECT Val('1.2.3')", "1.2"},
    {"StrOfPositiveHasBlank", "SELECT Str(12)", " 12"},
    {"StrOfNegative", "SELECT Str(-12.5)", "-12.5"},
    {"StrOfFraction", "SELECT Str(0.5)", " .5"},
    {"StrOfNull", "SELECT Str(Null)", nullptr},
    {"CStrOfNumber", "SELECT CStr(12.5) & '|'", "12.5|"},
    {"CStrOfDate", "SELECT CStr(#2020/01/31#)", "2020/01/31"},
    {"CIntHalfToEvenDown", "SELECT CInt(2.5)", "2"},
    {"CIntHalfToEvenUp", "SELECT CInt(3.5)", "4"},
    {"CIntOfNegativeHalf", "SELECT CInt(-2.5)", "-2"},
    {"CIntOfText", "SELECT CInt(' 41.6 ')", "42"},
    {"CIntOverflows", "SELECT CInt(32767.5)", "!Overflow"},
    {"CIntLowest", "SELECT CInt(-32768)", "-32768"},
    {"CIntOfNoNumber", "SELECT CInt('abc')", "!mismatch"},
    {"CIntOfNull", "SELECT CInt(Null)", "!Invalid use of Null"},
    {"CLngHalfToEven", "SELECT CLng(100000.5)", "100000"},
    {"CLngOverflows", "SELECT CLng(2147483648)", "!Overflow"},
    {"CByteOverflows", "SELECT CByte(256)", "!Overflow"},
    {"CByteOfNegative", "SELECT CByte(-1)", "!Overflow"},
    {"CDbl", "SELECT CDbl('2.25')", "2.25"},
    {"CSngKeepsSevenDigits", "SELECT CSng(1.23456789)", "1.234568"},
    {"CCurKeepsFourDecimalsHalfToEven", "SELECT CCur(1.00005)", "1"},
    {"CCurFourDecimals", "SELECT CCur(2.123456)", "2.1235"},
    {"CDateOfText", "SELECT CDate('2021/03/04')", "2021-03-04"},
    {"CDateOfNumber", "SELECT CDate(2)", "1900-01-01"},
    {"CDateOfTextWithTime", "SELECT CDate('2021/03/04 6:30 PM')", "2021-03-04 18:30:00"},
    {"CBoolOfNumber", "SELECT CBool(5)", "-1"},
    {"CBoolOfZero", "SELECT CBool(0)", "0"},
    {"CBoolOfText", "SELECT CBool('False')", "0"},
    {"IsNullOfNull", "SELECT IsNull(Price) FROM items WHERE Name = 'Élan'", "-1"},
    {"IsNullOfValue", "SELECT IsNull(0)", "0"},
    {"IsNumericOfText", "SELECT IsNumeric(' 12.5 ')", "-1"},
    {"IsNumericOfWord", "SELECT IsNumeric('12a')", "0"},
    {"IsNumericOfNull", "SELECT IsNumeric(Null)", "0"},
    {"IsDateOfText", "SELECT IsDate('2021/02/28')", "-1"},
    {"IsDateOfImpossibleDay", "SELECT IsDate('2021/02/29')", "0"},
    {"IsDateOfNumber", "SELECT IsDate(5)", "0"},
    {"NzStaysRefused", "SELECT Nz(Price, 0) FROM items", "!Undefined function 'Nz'"}
};

// DateDiff counts the interval boundaries crossed, not the time elapsed. One day apart across New
// Year is 1 year, and 11 PM to 1 AM the next day is 1 day. 'w' counts whole weeks (13 days gives
// 1). 'ww' counts Sundays crossed, so Saturday to Sunday is 1 and Sunday to the next Saturday is
// 0. DateAdd clips to the month's last day: Nov 30 plus a quarter would be Feb 30, so it becomes
// 2022-02-28. DateSerial rolls its parts over: month 14 of 2024 is February 2025, and day 0 is the
// day before the 1st (2024-02-29). DatePart 'ww' of 2021-01-03 is 2, because week 1 holds January
// 1, a Friday, and weeks start on Sunday.
inline const std::vector<SqlCase> datesCases{
    {"DateDiffYearsCountsBoundaries", "SELECT DateDiff('yyyy', #2020/12/31#, #2021/01/01#)", "1"},
    {"DateDiffYearsWithinAYear", "SELECT DateDiff('yyyy', #2021/01/01#, #2021/12/31#)", "0"},
    {"DateDiffBackwardsIsNegative", "SELECT DateDiff('m', #2021/03/01#, #2020/12/31#)", "-3"},
    {"DateDiffDaysIgnoresTime", "SELECT DateDiff('d', #2021/01/01 11:00 PM#, #2021/01/02 1:00 AM#)", "1"},
    {"DateDiffQuarters", "SELECT DateDiff('q', #2021/03/31#, #2021/04/01#)", "1"},
    {"DateDiffWholeWeeks", "SELECT DateDiff('w', #2021/01/01#, #2021/01/14#)", "1"},
    {"DateDiffWeeksCountSundays", "SELECT DateDiff('ww', #2021/01/02#, #2021/01/03#)", "1"},
    {"DateDiffWeeksFromSunday", "SELECT DateDiff('ww', #2021/01/03#, #2021/01/09#)", "0"},
    {"DateDiffHoursCountBoundaries", "SELECT DateDiff('h', #2021/01/01 10:59 AM#, #2021/01/01 11:00 AM#)", "1"},
    {"DateDiffMinutes", "SELECT DateDiff('n', #2021/01/01#, #2021/01/02#)", "1440"},
    {"DateDiffOfColumns", "SELECT DateDiff('d', Bought, #2021/01/04#) FROM items WHERE Name = 'Apple'", "4"},
    {"DateDiffOfBadInterval", "SELECT DateDiff('x', #2021/01/01#, #2021/01/02#)", "!Invalid procedure call"},
    {"DateAddMonthKeepsMonthEnd", "SELECT DateAdd('m', 1, #2020/01/31#)", "2020-02-29"},
    {"DateAddYearsFromLeapDay", "SELECT DateAdd('yyyy', 1, #2024/02/29#)", "2025-02-28"},
    {"DateAddNegativeDays", "SELECT DateAdd('d', -1, #2021/03/01#)", "2021-02-28"},
    {"DateAddHoursCrossMidnight", "SELECT DateAdd('h', 5, #2021/01/01 10:00 PM#)", "2021-01-02 03:00:00"},
    {"DateAddWeeks", "SELECT DateAdd('ww', 2, #2021/01/01#)", "2021-01-15"},
    {"DateAddQuarter", "SELECT DateAdd('q', 1, #2021/11/30#)", "2022-02-28"},
    {"DateAddPastTheLastDay", "SELECT DateAdd('d', 1, #9999/12/31#)", "!Invalid procedure call"},
    {"DatePartYear", "SELECT DatePart('yyyy', #2021/05/06#)", "2021"},
    {"DatePartQuarter", "SELECT DatePart('q', #2021/05/06#)", "2"},
    {"DatePartDayOfYear", "SELECT DatePart('y', #2021/02/01#)", "32"},
    {"DatePartWeekdaySundayIsOne", "SELECT DatePart('w', #2021/01/03#)", "1"},
    {"DatePartWeekOfYear", "SELECT DatePart('ww', #2021/01/03#)", "2"},
    {"DatePartMinute", "SELECT DatePart('n', #2021/01/03 6:45 PM#)", "45"},
    {"DateSerialRollsMonthsOver", "SELECT DateSerial(2024, 14, 1)", "2025-02-01"},
    {"DateSerialDayZeroIsMonthEnd", "SELECT DateSerial(2024, 3, 0)", "2024-02-29"},
    {"DateSerialNegativeMonth", "SELECT DateSerial(2024, -1, 15)", "2023-11-15"},
    {"DateSerialDaysRollOver", "SELECT DateSerial(2023, 12, 32)", "2024-01-01"},
    {"DateSerialTwoDigitYear", "SELECT DateSerial(21, 1, 1)", "2021-01-01"},
    {"DateSerialPastTheLastYear", "SELECT DateSerial(9999, 13, 1)", "!Invalid procedure call"},
    {"TimeSerial", "SELECT TimeSerial(14, 90, 0)", "1899-12-30 15:30:00"},
    {"DateValueOfText", "SELECT DateValue('2021/03/04 10:00')", "2021-03-04"},
    {"TimeValueOfText", "SELECT TimeValue('6:30 PM')", "1899-12-30 18:30:00"},
    {"Hour", "SELECT Hour(Bought) FROM items WHERE Name = 'Cherry'", "10"},
    {"Minute", "SELECT Minute(Bought) FROM items WHERE Name = 'Cherry'", "30"},
    {"Second", "SELECT Second(#2021/01/01 10:30:15#)", "15"},
    {"WeekdaySundayIsOne", "SELECT Weekday(#2021/01/03#)", "1"},
    {"WeekdaySaturday", "SELECT Weekday(#2021/01/09#)", "7"},
    {"WeekdayName", "SELECT WeekdayName(1)", "Sunday"},
    {"WeekdayNameShort", "SELECT WeekdayName(2, True)", "Mon"},
    {"MonthName", "SELECT MonthName(2)", "February"},
    {"MonthNameOutOfRange", "SELECT MonthName(13)", "!Invalid procedure call"},
    {"DateOfNull", "SELECT DateAdd('d', 1, Bought) FROM items WHERE Name = 'date'", nullptr}
};

// Positions count from 1. Replace with a start returns only the text from that start on: 'banana'
// from 3 is 'nana', which gives 'nono'. A count of 2 replaces only the first two a's. InStr from 3
// finds the 'a' at 4, and InStrRev('banana', 'a', 5) searches only up to 5, also finding 4.
// StrComp compares codes by default ('a' is 97, 'B' 66, so 1) and ignores case with 1 (a before b,
// so -1). Switch on banana's price 8: 8 > 8 fails and 8 > 7 holds, giving 'fair'. Switch and
// Choose give null when nothing matches.
inline const std::vector<SqlCase> textsCases{
    {"Space", "SELECT '[' & Space(3) & ']'", "[   ]"},
    {"StringOfText", "SELECT String(3, 'xyz')", "xxx"},
    {"StringOfCode", "SELECT String(2, 65)", "AA"},
    {"ReplaceAll", "SELECT Replace('banana', 'an', 'AN')", "bANANa"},
    {"ReplaceFromStartCutsTheText", "SELECT Replace('banana', 'a', 'o', 3)", "nono"},
    {"ReplaceCount", "SELECT Replace('banana', 'a', 'o', 1, 2)", "bonona"},
    {"ReplaceIgnoringCase", "SELECT Replace('Banana', 'B', 'c', 1, -1, 1)", "canana"},
    {"StrReverse", "SELECT StrReverse('abc')", "cba"},
    {"InStrFromStart", "SELECT InStr(3, 'banana', 'a')", "4"},
    {"InStrPastTheEnd", "SELECT InStr(9, 'banana', 'a')", "0"},
    {"InStrIgnoringCase", "SELECT InStr(1, 'banana', 'NA', 1)", "3"},
    {"InStrRev", "SELECT InStrRev('banana', 'a')", "6"},
    {"InStrRevBeforeStart", "SELECT InStrRev('banana', 'a', 5)", "4"},
    {"InStrRevNotFound", "SELECT InStrRev('banana', 'x')", "0"},
    {"LTrimRTrim", "SELECT '[' & LTrim('  a ') & RTrim(' b  ') & ']'", "[a  b]"},
    {"Chr", "SELECT Chr(65) & Chr(128)", "A€"},
    {"Asc", "SELECT Asc('abc')", "97"},
    {"AscOfEmpty", "SELECT Asc('')", "!Invalid procedure call"},
    {"StrCompExact", "SELECT StrComp('a', 'B')", "1"},
    {"StrCompAsText", "SELECT StrComp('a', 'B', 1)", "-1"},
    {"StrCompEqualAsText", "SELECT StrComp('abc', 'ABC', 1)", "0"},
    {"SwitchTakesFirstTrue", "SELECT Switch(Price > 8, 'dear', Price > 7, 'fair', True, 'cheap') FROM items WHERE Name = 'banana'", "fair"},
    {"SwitchWithoutTrueIsNull", "SELECT Switch(1 = 2, 'x')", nullptr},
    {"ChooseByIndex", "SELECT Choose(2, 'a', 'b', 'c')", "b"},
    {"ChooseOutsideIsNull", "SELECT Choose(4, 'a', 'b', 'c')", nullptr},
    {"IIfBeside", "SELECT IIf(Kept = Yes, 'kept', 'gone') FROM items WHERE Name = 'Apple'", "kept"}
};

// Yes and On are -1, No and Off are 0, so On + Off is -1 and Kept = Yes matches Apple and Cherry.
// The ON of a join keeps its join meaning: the five distinct names each match only themselves,
// giving 5 rows. For 2, 4, 4, 4, 5, 5, 7, 9 the mean is 5 and the squared deviations sum to 32, so
// 32/8 = 4 gives StDevP 2 and 32/7 gives StDev 2.13809. Prices 9, 8, 8, 7 (the null skipped) have
// squared deviations from 8 summing to 2, so Var is 2/3 and VarP is 2/4. A single value gives a
// null StDev.
inline const std::vector<SqlCase> constantsAndAggregatesCases{
    {"YesIsMinusOne", "SELECT Yes", "-1"},
    {"NoIsZero", "SELECT No", "0"},
    {"OnAndOff", "SELECT On + Off", "-1"},
    {"WhereYes", "SELECT COUNT(*) FROM items WHERE Kept = Yes", "2"},
    {"WhereOn", "SELECT COUNT(*) FROM items WHERE Kept = On", "2"},
    {"OnOfAJoinStaysAJoin", "SELECT COUNT(*) FROM items a INNER JOIN items b ON a.Name = b.Name", "5"},
    {"StDevOfSample", "SELECT Round(StDev(x), 6) FROM (SELECT 2 AS x UNION ALL SELECT 4 UNION ALL SELECT 4 UNION ALL SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 5 UNION ALL SELECT 7 UNION ALL SELECT 9)", "2.13809"},
    {"StDevPOfPopulation", "SELECT StDevP(x) FROM (SELECT 2 AS x UNION ALL SELECT 4 UNION ALL SELECT 4 UNION ALL SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 5 UNION ALL SELECT 7 UNION ALL SELECT 9)", "2"},
    {"VarOfSample", "SELECT Round(Var(Price), 6) FROM items", "0.666667"},
    {"VarPOfPopulation", "SELECT VarP(Price) FROM items", "0.5"},
    {"StDevOfOneValueIsNull", "SELECT StDev(Price) FROM items WHERE Name = 'Apple'", nullptr},
    {"First", "SELECT First(Name) FROM items", "Apple"},
    {"Last", "SELECT Last(Name) FROM items", "Élan"}
};

// Bracket lists and ranges ignore case, so '[A-C]%' matches Apple, banana and Cherry. An accented
// letter sorts within a range (É lies in d-f, so date and Élan match) but does not equal its plain
// letter ('[e]%' matches nothing). Inside brackets % is a plain character, so '5%' LIKE '5[%]'
// holds for each of the five rows. An unclosed list, or a range that runs backwards, is refused.
inline const std::vector<SqlCase> likeCases{
    {"RangeIgnoresCase", "SELECT COUNT(*) FROM items WHERE Name LIKE '[A-C]%'", "3"},
    {"ListOfLetters", "SELECT COUNT(*) FROM items WHERE Name LIKE '[abc]%'", "3"},
    {"NegatedRange", "SELECT COUNT(*) FROM items WHERE Name LIKE '[!a-c]%'", "2"},
    {"AccentedLetterLiesInItsRange", "SELECT COUNT(*) FROM items WHERE Name LIKE '[d-f]%'", "2"},
    {"AccentedLetterIsNotThePlainOne", "SELECT COUNT(*) FROM items WHERE Name LIKE '[e]%'", "0"},
    {"AccentedLetterInAList", "SELECT COUNT(*) FROM items WHERE Name LIKE '[xÉ]lan'", "1"},
    {"ListInTheMiddle", "SELECT COUNT(*) FROM items WHERE Name LIKE '%e[rs]%'", "1"},
    {"BracketsMakeWildcardsPlain", "SELECT COUNT(*) FROM items WHERE '5%' LIKE '5[%]'", "5"},
    {"PercentStillAnyRun", "SELECT COUNT(*) FROM items WHERE '50' LIKE '5[%]'", "0"},
    {"UnclosedListIsRefused", "SELECT COUNT(*) FROM items WHERE Name LIKE '[a-c%'", "!Invalid pattern"},
    {"BackwardRangeIsRefused", "SELECT COUNT(*) FROM items WHERE Name LIKE '[z-a]%'", "!Invalid pattern"}
};

// TOP n keeps the rows tied with the nth under the ORDER BY: TOP 2 by price descending gives 9, 8
// and the tied 8. PERCENT rounds its share of the rows up: 30% of 5 is 1.5, so 2. 50% of the 4
// priced rows is 2 (7, 8), and then the tied 8 comes too. Text ties ignore case, so TOP 1 brings
// both 'a' and 'A'. Ascending order puts the null price first, so TOP 1 by price is Élan. 2e0
// counts as 2, while 0, 1.5, a parameter, a count past the whole numbers, PERCENT over 100 and TOP
// with UNION are refused.
inline const std::vector<RowsCase> topCases{
    {"TiesWithTheLastComeToo", "SELECT TOP 2 Price FROM items WHERE Price IS NOT NULL ORDER BY Price DESC", "9,8,8"},
    {"NoTieNoExtraRow", "SELECT TOP 1 Price FROM items ORDER BY Price DESC", "9"},
    {"TiesOfTheFirstRows", "SELECT TOP 1 Name FROM items WHERE Price = 8 ORDER BY Price", "banana,Cherry"},
    {"MoreThanThereAre", "SELECT TOP 10 Name FROM items WHERE Price IS NOT NULL ORDER BY Price, Name",
         "date,banana,Cherry,Apple"},
    {"TextTiesIgnoreCase", "SELECT TOP 1 Name FROM (SELECT 'a' AS Name UNION ALL SELECT 'A' UNION ALL SELECT 'b') ORDER BY Name",
         "A,a"},
    {"OrderByAlias", "SELECT TOP 2 Price * 2 AS Twice FROM items WHERE Price > 0 ORDER BY Twice", "14,16,16"},
    {"OrderByColumnNumber", "SELECT TOP 2 Name, Price FROM items WHERE Price > 0 ORDER BY 2 DESC, 1", "Apple,banana"},
    {"OrderByTwoKeysBreaksTies", "SELECT TOP 2 Name FROM items WHERE Price > 0 ORDER BY Price DESC, Name DESC", "Apple,Cherry"},
    {"WithoutOrderTheFirstRows", "SELECT TOP 2 Name FROM items", "Apple,banana"},
    {"PercentRoundsUp", "SELECT TOP 30 PERCENT Name FROM items", "Apple,banana"},
    {"PercentWithTies", "SELECT TOP 25 PERCENT Price FROM items WHERE Price > 0 ORDER BY Price DESC", "9"},
    {"PercentRoundsUpToTies", "SELECT TOP 50 PERCENT Price FROM items WHERE Price > 0 ORDER BY Price", "7,8,8"},
    {"HundredPercent", "SELECT TOP 100 PERCENT Name FROM items", "Apple,banana,Cherry,date,Élan"},
    {"GroupedAndOrderedByAggregate",
         "SELECT TOP 1 Price FROM items WHERE Price > 0 GROUP BY Price ORDER BY COUNT(*) DESC", "8"},
    {"InASubquery", "SELECT Name FROM items WHERE Price IN (SELECT TOP 1 Price FROM items WHERE Price > 0 ORDER BY Price) ORDER BY Name",
         "date"},
    {"NullsComeFirst", "SELECT TOP 1 Name FROM items ORDER BY Price", "Élan"},
    {"ZeroIsRefused", "SELECT TOP 0 Name FROM items", "!TOP 0"},
    {"CountWithAnExponent", "SELECT TOP 2e0 Name FROM items", "Apple,banana"},
    {"CountPastTheWholeNumbersIsRefused", "SELECT TOP 51111111111111111111111 Name FROM items", "!TOP 51111111111111111111111"},
    {"FractionIsRefused", "SELECT TOP 1.5 Name FROM items", "!TOP 1.5"},
    {"PercentOverAHundredIsRefused", "SELECT TOP 101 PERCENT Name FROM items", "!TOP 101 PERCENT"},
    {"ParameterIsRefused", "SELECT TOP :n Name FROM items", "!TOP"},
    {"WithUnionIsRefused", "SELECT TOP 1 Name FROM items UNION SELECT Name FROM items", "!UNION"},
};

inline const std::vector<ChangeCase> statementCases{
    {"SelectIntoMakesATable", {"SELECT Name, Price INTO cheap FROM items WHERE Price < 9"},
         "SELECT Name FROM cheap ORDER BY Name", "banana,Cherry,date"},
    {"SelectIntoWithTop", {"SELECT TOP 1 Name INTO best FROM items ORDER BY Price DESC"}, "SELECT Name FROM best", "Apple"},
    {"SelectIntoABracketedName", {"SELECT Name INTO [Old Items] FROM items WHERE Name = 'date'"},
         "SELECT Name FROM [Old Items]", "date"},
    {"SelectIntoAnExistingTableFails", {"SELECT Name INTO items FROM items"}, "", "!already exists"},
    {"SelectIntoTwoWordsIsRefused", {"SELECT Name INTO new items FROM items"}, "", "!INTO needs the name"},
    {"SelectIntoAnotherFileIsRefused", {"SELECT Name INTO x IN 'other.mdb' FROM items"}, "", "!INTO ... IN"},
    {"InsertIntoSelect",
     {"CREATE TABLE copy (Name TEXT(50), Price LONG)",
          "INSERT INTO copy (Name, Price) SELECT Name, Price FROM items WHERE Price = 8"},
         "SELECT Name FROM copy ORDER BY Name", "banana,Cherry"},
    {"EngineTypesKeepTheirValues",
     {"CREATE TABLE t2 (id COUNTER PRIMARY KEY, nm TEXT(20) NOT NULL, note MEMO, b BYTE, s SHORT, l LONG,"
          " f SINGLE, d DOUBLE, c CURRENCY, w DATETIME, y YESNO, z BIT)",
          "INSERT INTO t2 (nm, note, f, w) VALUES ('a', '0012', 1.5, #2021/01/31#)"},
         "SELECT id & '|' & note & '|' & f & '|' & w & '|' & y & '|' & z FROM t2", "1|0012|1.5|2021/01/31|0|0"},
    {"CounterGoesOnAfterItsHighest",
     {"CREATE TABLE c (id COUNTER, nm TEXT(10), CONSTRAINT pk PRIMARY KEY (id))", "INSERT INTO c (nm) VALUES ('a')",
          "INSERT INTO c (nm) VALUES ('b')", "DELETE * FROM c WHERE nm = 'b'", "INSERT INTO c (nm) VALUES ('c')"},
         "SELECT id FROM c ORDER BY id", "1,3"},
    {"AutoIncrementAlone", {"CREATE TABLE c (id AUTOINCREMENT, nm TEXT)", "INSERT INTO c (nm) VALUES ('a')"},
         "SELECT id FROM c", "1"},
    {"CounterBesideAnotherKeyIsRefused", {"CREATE TABLE c (id COUNTER, nm TEXT PRIMARY KEY)"}, "", "!COUNTER beside"},
    {"CounterWithAStartIsRefused", {"CREATE TABLE c (id COUNTER(100, 5))"}, "", "!start and a step"},
    {"NotNullRefusesNull", {"CREATE TABLE n (a TEXT NOT NULL)", "INSERT INTO n VALUES (Null)"}, "", "!NOT NULL"},
    {"UniqueRefusesADuplicate", {"CREATE TABLE u (a LONG, CONSTRAINT one UNIQUE (a))", "INSERT INTO u VALUES (1)",
                                     "INSERT INTO u VALUES (1)"}, "", "!UNIQUE"},
    {"YesNoDefaultsToNo", {"CREATE TABLE f (a TEXT, y YESNO)", "INSERT INTO f (a) VALUES ('x')"},
         "SELECT COUNT(*) FROM f WHERE y = No", "1"},
    {"YesNoStoresMinusOne", {"CREATE TABLE f (a TEXT, y BIT)", "INSERT INTO f VALUES ('x', 1)"},
         "file:SELECT y FROM f", "-1"},
    {"AddColumn", {"ALTER TABLE items ADD COLUMN Stock SHORT"}, "SELECT COUNT(Stock) FROM items", "0"},
    {"AddYesNoColumnWithoutTheWordColumn", {"ALTER TABLE items ADD Flag YESNO"},
         "SELECT COUNT(*) FROM items WHERE Flag = No", "5"},
    {"DropColumn", {"ALTER TABLE items DROP COLUMN Kept"},
         "file:SELECT COUNT(*) FROM pragma_table_info('items') WHERE name = 'Kept'", "0"},
    {"AlterColumnIsRefused", {"ALTER TABLE items ALTER COLUMN Name TEXT(10)"}, "", "!ALTER TABLE ... ALTER"},
    {"DropTable", {"DROP TABLE items"}, "file:SELECT COUNT(*) FROM sqlite_schema WHERE name = 'items'", "0"},
    {"UniqueIndexRefusesADuplicate", {"CREATE UNIQUE INDEX byName ON items (Name)",
                                          "INSERT INTO items (Name) VALUES ('Apple')"}, "", "!UNIQUE"},
    {"IndexOnTwoColumns", {"CREATE INDEX byPrice ON items (Price DESC, Name)"},
         "file:SELECT COUNT(*) FROM sqlite_schema WHERE type = 'index' AND name = 'byPrice'", "1"},
    {"DropIndexOnTable", {"CREATE INDEX byName ON items (Name)", "DROP INDEX byName ON items"},
         "file:SELECT COUNT(*) FROM sqlite_schema WHERE type = 'index'", "0"},
    {"IndexWithPrimaryIsRefused", {"CREATE INDEX i ON items (Name) WITH PRIMARY"}, "", "!WITH PRIMARY"},
};

} // namespace schoolsql
