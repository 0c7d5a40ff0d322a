#include "DataFixture.h"
#include "Exceptions.h"
#include "SqlDialect.h"

#include <QFile>

#include <algorithm>

#include <vector>

// The constructs of school SQL, each with a table of cases whose results are worked out by
// hand from the engine's meaning, run on a real connection. A result is the first row's first
// value as the layer gives it (a date as ISO-8601 text); an error names what failed.
namespace {

struct SqlCase {
    const char* name;
    const char* statement;
    const char* expected;   // nullptr: null; "!text": fails with a message that holds text
};

void PrintTo(const SqlCase& c, std::ostream* os) { *os << c.name; }

class SchoolSql : public DataTest, public ::testing::WithParamInterface<SqlCase> {
protected:
    void SetUp() override
    {
        makeDatabase(QStringLiteral("t.mdb"),
                     "CREATE TABLE items (Name TEXT, Price INTEGER, Bought DATETIME, Kept YESNO);"
                     "INSERT INTO items VALUES ('Apple', 9, '2020-12-31', -1), ('banana', 8, '2021-01-01', 0),"
                     " ('Cherry', 8, '2021-01-03 10:30:00', -1), ('date', 7, NULL, 0), ('Élan', NULL, '2024-02-29', 0);");
        connect(QStringLiteral("t.mdb"));
    }

    void check(const SqlCase& c)
    {
        const QString statement = QString::fromUtf8(c.statement);
        const std::string translated = [&] {
            try {
                return translateJetSql(statement).toStdString();
            } catch (const Exception& e) {
                return "(refused) " + e.message().toStdString();
            }
        }();
        const QString expected = QString::fromUtf8(c.expected ? c.expected : "");
        if (c.expected && expected.startsWith(u'!')) {
            try {
                open(statement);
                ADD_FAILURE() << "ran: " << rows().join(u',').toStdString() << "\n" << translated;
            } catch (const Exception& e) {
                EXPECT_TRUE(e.message().contains(expected.mid(1), Qt::CaseInsensitive))
                    << e.message().toStdString() << "\n" << translated;
            }
            return;
        }
        try {
            open(statement);
        } catch (const Exception& e) {
            FAIL() << e.message().toStdString() << "\n" << translated;
        }
        ASSERT_GE(qry.RecordCount(), 1) << translated;
        const QVariant value = qry.Fields(0)->Value();
        if (!c.expected)
            EXPECT_TRUE(value.isNull()) << value.toString().toStdString() << "\n" << translated;
        else
            EXPECT_EQ(value.toString(), expected) << translated;
    }
};

TEST_P(SchoolSql, GivesTheEnginesResult) { check(GetParam()); }

std::string caseName(const ::testing::TestParamInfo<SqlCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Operators, SchoolSql,
    ::testing::Values(
        SqlCase{"PowerOfWholeNumbers", "SELECT 2 ^ 3", "8"},
        SqlCase{"PowerBindsTighterThanSign", "SELECT -2 ^ 2", "-4"},
        SqlCase{"PowerTakesASignedExponent", "SELECT 2 ^ -1", "0.5"},
        SqlCase{"PowerIsLeftToRight", "SELECT 2 ^ 3 ^ 2", "64"},
        SqlCase{"PowerBeforeTimes", "SELECT 3 * 2 ^ 2", "12"},
        SqlCase{"PowerOfNegativeBaseNeedsWholeExponent", "SELECT (-8) ^ 0.5", "!Invalid procedure call"},
        SqlCase{"IntDivTruncates", "SELECT 7 \\ 2", "3"},
        SqlCase{"IntDivAfterTimes", "SELECT 7 \\ 2 * 3", "1"},
        SqlCase{"IntDivOfNegativeTowardZero", "SELECT -7 \\ 2", "-3"},
        SqlCase{"IntDivByNegative", "SELECT 7 \\ -2", "-3"},
        SqlCase{"IntDivRoundsOperandsHalfToEven", "SELECT 7.5 \\ 2.5", "4"},
        SqlCase{"IntDivRoundsHalfDown", "SELECT 6.5 \\ 1", "6"},
        SqlCase{"IntDivByZero", "SELECT 1 \\ 0", "!Division by zero"},
        SqlCase{"IntDivByHalfRoundsToZero", "SELECT 5 \\ 0.5", "!Division by zero"},
        SqlCase{"ModKeepsSignOfLeft", "SELECT -7 MOD 3", "-1"},
        SqlCase{"ModOfNegativeRight", "SELECT 7 MOD -3", "1"},
        SqlCase{"ModRoundsOperands", "SELECT 7.5 MOD 3", "2"},
        SqlCase{"ModAfterIntDiv", "SELECT 17 \\ 2 MOD 3", "2"},
        SqlCase{"ModBeforePlus", "SELECT 1 + 7 MOD 3", "2"},
        SqlCase{"ModOfColumn", "SELECT COUNT(*) FROM items WHERE Price Mod 2 = 0", "2"},
        SqlCase{"ModByZero", "SELECT 1 MOD 0", "!Division by zero"},
        SqlCase{"ModOfNull", "SELECT Null MOD 2", nullptr},
        SqlCase{"IntDivOfText", "SELECT '9' \\ 2", "4"},
        SqlCase{"MinusBeforeModOperand", "SELECT 10 - 7 MOD 4", "7"},
        SqlCase{"ModThenAmpersand", "SELECT 7 MOD 4 & 'x'", "3x"},
        SqlCase{"AliasAfterMod", "SELECT 7 MOD 4 r FROM items", "3"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Numbers, SchoolSql,
    ::testing::Values(
        SqlCase{"IntRoundsDown", "SELECT Int(-8.4)", "-9"},
        SqlCase{"FixTowardZero", "SELECT Fix(-8.4)", "-8"},
        SqlCase{"IntOfPositive", "SELECT Int(8.9)", "8"},
        SqlCase{"FixOfPositive", "SELECT Fix(8.9)", "8"},
        SqlCase{"IntOfNull", "SELECT Int(Null)", nullptr},
        SqlCase{"Sqr", "SELECT Sqr(16)", "4"},
        SqlCase{"SqrOfNegative", "SELECT Sqr(-1)", "!Invalid procedure call"},
        SqlCase{"SgnOfNegative", "SELECT Sgn(-3.2)", "-1"},
        SqlCase{"SgnOfZero", "SELECT Sgn(0)", "0"},
        SqlCase{"ExpOfZero", "SELECT Exp(0)", "1"},
        SqlCase{"LogIsNatural", "SELECT Round(Log(Exp(2)), 6)", "2"},
        SqlCase{"LogOfZero", "SELECT Log(0)", "!Invalid procedure call"},
        SqlCase{"AtnOfOneIsAQuarterPi", "SELECT Round(4 * Atn(1), 5)", "3.14159"},
        SqlCase{"SinCosTan", "SELECT Round(Sin(0) + Cos(0) + Tan(0), 6)", "1"},
        SqlCase{"ExpOverflows", "SELECT Exp(1000)", "!Overflow"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Conversions, SchoolSql,
    ::testing::Values(
        SqlCase{"ValOfLeadingNumber", "SELECT Val('12abc')", "12"},
        SqlCase{"ValSkipsBlanks", "SELECT Val(' 1 2 3abc')", "123"},
        SqlCase{"ValOfHex", "SELECT Val('&H1F')", "31"},
        SqlCase{"ValOfOctal", "SELECT Val('&O17')", "15"},
        SqlCase{"ValOfSixteenBitHex", "SELECT Val('&HFFFF')", "-1"},
        SqlCase{"ValOfDecimalsAndExponent", "SELECT Val('-1.5e2x')", "-150"},
        SqlCase{"ValOfNoNumber", "SELECT Val('abc')", "0"},
        SqlCase{"ValStopsAtSecondPoint", "SELECT Val('1.2.3')", "1.2"},
        SqlCase{"StrOfPositiveHasBlank", "SELECT Str(12)", " 12"},
        SqlCase{"StrOfNegative", "SELECT Str(-12.5)", "-12.5"},
        SqlCase{"StrOfFraction", "SELECT Str(0.5)", " .5"},
        SqlCase{"StrOfNull", "SELECT Str(Null)", nullptr},
        SqlCase{"CStrOfNumber", "SELECT CStr(12.5) & '|'", "12.5|"},
        SqlCase{"CStrOfDate", "SELECT CStr(#2020/01/31#)", "2020/01/31"},
        SqlCase{"CIntHalfToEvenDown", "SELECT CInt(2.5)", "2"},
        SqlCase{"CIntHalfToEvenUp", "SELECT CInt(3.5)", "4"},
        SqlCase{"CIntOfNegativeHalf", "SELECT CInt(-2.5)", "-2"},
        SqlCase{"CIntOfText", "SELECT CInt(' 41.6 ')", "42"},
        SqlCase{"CIntOverflows", "SELECT CInt(32767.5)", "!Overflow"},
        SqlCase{"CIntLowest", "SELECT CInt(-32768)", "-32768"},
        SqlCase{"CIntOfNoNumber", "SELECT CInt('abc')", "!mismatch"},
        SqlCase{"CIntOfNull", "SELECT CInt(Null)", "!Invalid use of Null"},
        SqlCase{"CLngHalfToEven", "SELECT CLng(100000.5)", "100000"},
        SqlCase{"CLngOverflows", "SELECT CLng(2147483648)", "!Overflow"},
        SqlCase{"CByteOverflows", "SELECT CByte(256)", "!Overflow"},
        SqlCase{"CByteOfNegative", "SELECT CByte(-1)", "!Overflow"},
        SqlCase{"CDbl", "SELECT CDbl('2.25')", "2.25"},
        SqlCase{"CSngKeepsSevenDigits", "SELECT CSng(1.23456789)", "1.234568"},
        SqlCase{"CCurKeepsFourDecimalsHalfToEven", "SELECT CCur(1.00005)", "1"},
        SqlCase{"CCurFourDecimals", "SELECT CCur(2.123456)", "2.1235"},
        SqlCase{"CDateOfText", "SELECT CDate('2021/03/04')", "2021-03-04"},
        SqlCase{"CDateOfNumber", "SELECT CDate(2)", "1900-01-01"},
        SqlCase{"CDateOfTextWithTime", "SELECT CDate('2021/03/04 6:30 PM')", "2021-03-04 18:30:00"},
        SqlCase{"CBoolOfNumber", "SELECT CBool(5)", "-1"},
        SqlCase{"CBoolOfZero", "SELECT CBool(0)", "0"},
        SqlCase{"CBoolOfText", "SELECT CBool('False')", "0"},
        SqlCase{"IsNullOfNull", "SELECT IsNull(Price) FROM items WHERE Name = 'Élan'", "-1"},
        SqlCase{"IsNullOfValue", "SELECT IsNull(0)", "0"},
        SqlCase{"IsNumericOfText", "SELECT IsNumeric(' 12.5 ')", "-1"},
        SqlCase{"IsNumericOfWord", "SELECT IsNumeric('12a')", "0"},
        SqlCase{"IsNumericOfNull", "SELECT IsNumeric(Null)", "0"},
        SqlCase{"IsDateOfText", "SELECT IsDate('2021/02/28')", "-1"},
        SqlCase{"IsDateOfImpossibleDay", "SELECT IsDate('2021/02/29')", "0"},
        SqlCase{"IsDateOfNumber", "SELECT IsDate(5)", "0"},
        SqlCase{"NzStaysRefused", "SELECT Nz(Price, 0) FROM items", "!Undefined function 'Nz'"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Dates, SchoolSql,
    ::testing::Values(
        SqlCase{"DateDiffYearsCountsBoundaries", "SELECT DateDiff('yyyy', #2020/12/31#, #2021/01/01#)", "1"},
        SqlCase{"DateDiffYearsWithinAYear", "SELECT DateDiff('yyyy', #2021/01/01#, #2021/12/31#)", "0"},
        SqlCase{"DateDiffBackwardsIsNegative", "SELECT DateDiff('m', #2021/03/01#, #2020/12/31#)", "-3"},
        SqlCase{"DateDiffDaysIgnoresTime", "SELECT DateDiff('d', #2021/01/01 11:00 PM#, #2021/01/02 1:00 AM#)", "1"},
        SqlCase{"DateDiffQuarters", "SELECT DateDiff('q', #2021/03/31#, #2021/04/01#)", "1"},
        SqlCase{"DateDiffWholeWeeks", "SELECT DateDiff('w', #2021/01/01#, #2021/01/14#)", "1"},
        SqlCase{"DateDiffWeeksCountSundays", "SELECT DateDiff('ww', #2021/01/02#, #2021/01/03#)", "1"},
        SqlCase{"DateDiffWeeksFromSunday", "SELECT DateDiff('ww', #2021/01/03#, #2021/01/09#)", "0"},
        SqlCase{"DateDiffHoursCountBoundaries", "SELECT DateDiff('h', #2021/01/01 10:59 AM#, #2021/01/01 11:00 AM#)", "1"},
        SqlCase{"DateDiffMinutes", "SELECT DateDiff('n', #2021/01/01#, #2021/01/02#)", "1440"},
        SqlCase{"DateDiffOfColumns", "SELECT DateDiff('d', Bought, #2021/01/04#) FROM items WHERE Name = 'Apple'", "4"},
        SqlCase{"DateDiffOfBadInterval", "SELECT DateDiff('x', #2021/01/01#, #2021/01/02#)", "!Invalid procedure call"},
        SqlCase{"DateAddMonthKeepsMonthEnd", "SELECT DateAdd('m', 1, #2020/01/31#)", "2020-02-29"},
        SqlCase{"DateAddYearsFromLeapDay", "SELECT DateAdd('yyyy', 1, #2024/02/29#)", "2025-02-28"},
        SqlCase{"DateAddNegativeDays", "SELECT DateAdd('d', -1, #2021/03/01#)", "2021-02-28"},
        SqlCase{"DateAddHoursCrossMidnight", "SELECT DateAdd('h', 5, #2021/01/01 10:00 PM#)", "2021-01-02 03:00:00"},
        SqlCase{"DateAddWeeks", "SELECT DateAdd('ww', 2, #2021/01/01#)", "2021-01-15"},
        SqlCase{"DateAddQuarter", "SELECT DateAdd('q', 1, #2021/11/30#)", "2022-02-28"},
        SqlCase{"DateAddPastTheLastDay", "SELECT DateAdd('d', 1, #9999/12/31#)", "!Invalid procedure call"},
        SqlCase{"DatePartYear", "SELECT DatePart('yyyy', #2021/05/06#)", "2021"},
        SqlCase{"DatePartQuarter", "SELECT DatePart('q', #2021/05/06#)", "2"},
        SqlCase{"DatePartDayOfYear", "SELECT DatePart('y', #2021/02/01#)", "32"},
        SqlCase{"DatePartWeekdaySundayIsOne", "SELECT DatePart('w', #2021/01/03#)", "1"},
        SqlCase{"DatePartWeekOfYear", "SELECT DatePart('ww', #2021/01/03#)", "2"},
        SqlCase{"DatePartMinute", "SELECT DatePart('n', #2021/01/03 6:45 PM#)", "45"},
        SqlCase{"DateSerialRollsMonthsOver", "SELECT DateSerial(2024, 14, 1)", "2025-02-01"},
        SqlCase{"DateSerialDayZeroIsMonthEnd", "SELECT DateSerial(2024, 3, 0)", "2024-02-29"},
        SqlCase{"DateSerialNegativeMonth", "SELECT DateSerial(2024, -1, 15)", "2023-11-15"},
        SqlCase{"DateSerialDaysRollOver", "SELECT DateSerial(2023, 12, 32)", "2024-01-01"},
        SqlCase{"DateSerialTwoDigitYear", "SELECT DateSerial(21, 1, 1)", "2021-01-01"},
        SqlCase{"DateSerialPastTheLastYear", "SELECT DateSerial(9999, 13, 1)", "!Invalid procedure call"},
        SqlCase{"TimeSerial", "SELECT TimeSerial(14, 90, 0)", "1899-12-30 15:30:00"},
        SqlCase{"DateValueOfText", "SELECT DateValue('2021/03/04 10:00')", "2021-03-04"},
        SqlCase{"TimeValueOfText", "SELECT TimeValue('6:30 PM')", "1899-12-30 18:30:00"},
        SqlCase{"Hour", "SELECT Hour(Bought) FROM items WHERE Name = 'Cherry'", "10"},
        SqlCase{"Minute", "SELECT Minute(Bought) FROM items WHERE Name = 'Cherry'", "30"},
        SqlCase{"Second", "SELECT Second(#2021/01/01 10:30:15#)", "15"},
        SqlCase{"WeekdaySundayIsOne", "SELECT Weekday(#2021/01/03#)", "1"},
        SqlCase{"WeekdaySaturday", "SELECT Weekday(#2021/01/09#)", "7"},
        SqlCase{"WeekdayName", "SELECT WeekdayName(1)", "Sunday"},
        SqlCase{"WeekdayNameShort", "SELECT WeekdayName(2, True)", "Mon"},
        SqlCase{"MonthName", "SELECT MonthName(2)", "February"},
        SqlCase{"MonthNameOutOfRange", "SELECT MonthName(13)", "!Invalid procedure call"},
        SqlCase{"DateOfNull", "SELECT DateAdd('d', 1, Bought) FROM items WHERE Name = 'date'", nullptr}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Texts, SchoolSql,
    ::testing::Values(
        SqlCase{"Space", "SELECT '[' & Space(3) & ']'", "[   ]"},
        SqlCase{"StringOfText", "SELECT String(3, 'xyz')", "xxx"},
        SqlCase{"StringOfCode", "SELECT String(2, 65)", "AA"},
        SqlCase{"ReplaceAll", "SELECT Replace('banana', 'an', 'AN')", "bANANa"},
        SqlCase{"ReplaceFromStartCutsTheText", "SELECT Replace('banana', 'a', 'o', 3)", "nono"},
        SqlCase{"ReplaceCount", "SELECT Replace('banana', 'a', 'o', 1, 2)", "bonona"},
        SqlCase{"ReplaceIgnoringCase", "SELECT Replace('Banana', 'B', 'c', 1, -1, 1)", "canana"},
        SqlCase{"StrReverse", "SELECT StrReverse('abc')", "cba"},
        SqlCase{"InStrFromStart", "SELECT InStr(3, 'banana', 'a')", "4"},
        SqlCase{"InStrPastTheEnd", "SELECT InStr(9, 'banana', 'a')", "0"},
        SqlCase{"InStrIgnoringCase", "SELECT InStr(1, 'banana', 'NA', 1)", "3"},
        SqlCase{"InStrRev", "SELECT InStrRev('banana', 'a')", "6"},
        SqlCase{"InStrRevBeforeStart", "SELECT InStrRev('banana', 'a', 5)", "4"},
        SqlCase{"InStrRevNotFound", "SELECT InStrRev('banana', 'x')", "0"},
        SqlCase{"LTrimRTrim", "SELECT '[' & LTrim('  a ') & RTrim(' b  ') & ']'", "[a  b]"},
        SqlCase{"Chr", "SELECT Chr(65) & Chr(128)", "A€"},
        SqlCase{"Asc", "SELECT Asc('abc')", "97"},
        SqlCase{"AscOfEmpty", "SELECT Asc('')", "!Invalid procedure call"},
        SqlCase{"StrCompExact", "SELECT StrComp('a', 'B')", "1"},
        SqlCase{"StrCompAsText", "SELECT StrComp('a', 'B', 1)", "-1"},
        SqlCase{"StrCompEqualAsText", "SELECT StrComp('abc', 'ABC', 1)", "0"},
        SqlCase{"SwitchTakesFirstTrue", "SELECT Switch(Price > 8, 'dear', Price > 7, 'fair', True, 'cheap') FROM items WHERE Name = 'banana'", "fair"},
        SqlCase{"SwitchWithoutTrueIsNull", "SELECT Switch(1 = 2, 'x')", nullptr},
        SqlCase{"ChooseByIndex", "SELECT Choose(2, 'a', 'b', 'c')", "b"},
        SqlCase{"ChooseOutsideIsNull", "SELECT Choose(4, 'a', 'b', 'c')", nullptr},
        SqlCase{"IIfBeside", "SELECT IIf(Kept = Yes, 'kept', 'gone') FROM items WHERE Name = 'Apple'", "kept"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    ConstantsAndAggregates, SchoolSql,
    ::testing::Values(
        SqlCase{"YesIsMinusOne", "SELECT Yes", "-1"},
        SqlCase{"NoIsZero", "SELECT No", "0"},
        SqlCase{"OnAndOff", "SELECT On + Off", "-1"},
        SqlCase{"WhereYes", "SELECT COUNT(*) FROM items WHERE Kept = Yes", "2"},
        SqlCase{"WhereOn", "SELECT COUNT(*) FROM items WHERE Kept = On", "2"},
        SqlCase{"OnOfAJoinStaysAJoin", "SELECT COUNT(*) FROM items a INNER JOIN items b ON a.Name = b.Name", "5"},
        SqlCase{"StDevOfSample", "SELECT StDev(x) FROM (SELECT 2 AS x UNION ALL SELECT 4 UNION ALL SELECT 4 UNION ALL SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 5 UNION ALL SELECT 7 UNION ALL SELECT 9)", "2.138089935299395"},
        SqlCase{"StDevPOfPopulation", "SELECT StDevP(x) FROM (SELECT 2 AS x UNION ALL SELECT 4 UNION ALL SELECT 4 UNION ALL SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 5 UNION ALL SELECT 7 UNION ALL SELECT 9)", "2"},
        SqlCase{"VarOfSample", "SELECT Var(Price) FROM items", "0.6666666666666666"},
        SqlCase{"VarPOfPopulation", "SELECT VarP(Price) FROM items", "0.5"},
        SqlCase{"StDevOfOneValueIsNull", "SELECT StDev(Price) FROM items WHERE Name = 'Apple'", nullptr},
        SqlCase{"First", "SELECT First(Name) FROM items", "Apple"},
        SqlCase{"Last", "SELECT Last(Name) FROM items", "Élan"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Like, SchoolSql,
    ::testing::Values(
        SqlCase{"RangeIgnoresCase", "SELECT COUNT(*) FROM items WHERE Name LIKE '[A-C]%'", "3"},
        SqlCase{"ListOfLetters", "SELECT COUNT(*) FROM items WHERE Name LIKE '[abc]%'", "3"},
        SqlCase{"NegatedRange", "SELECT COUNT(*) FROM items WHERE Name LIKE '[!a-c]%'", "2"},
        SqlCase{"AccentedLetterLiesInItsRange", "SELECT COUNT(*) FROM items WHERE Name LIKE '[d-f]%'", "2"},
        SqlCase{"AccentedLetterIsNotThePlainOne", "SELECT COUNT(*) FROM items WHERE Name LIKE '[e]%'", "0"},
        SqlCase{"AccentedLetterInAList", "SELECT COUNT(*) FROM items WHERE Name LIKE '[xÉ]lan'", "1"},
        SqlCase{"ListInTheMiddle", "SELECT COUNT(*) FROM items WHERE Name LIKE '%e[rs]%'", "1"},
        SqlCase{"BracketsMakeWildcardsPlain", "SELECT COUNT(*) FROM items WHERE '5%' LIKE '5[%]'", "5"},
        SqlCase{"PercentStillAnyRun", "SELECT COUNT(*) FROM items WHERE '50' LIKE '5[%]'", "0"},
        SqlCase{"UnclosedListIsRefused", "SELECT COUNT(*) FROM items WHERE Name LIKE '[a-c%'", "!Invalid pattern"},
        SqlCase{"BackwardRangeIsRefused", "SELECT COUNT(*) FROM items WHERE Name LIKE '[z-a]%'", "!Invalid pattern"}),
    caseName);

// Statements whose result is a set of rows: the rows of the first column, joined by ",".
struct RowsCase {
    const char* name;
    const char* statement;
    const char* expected;   // "!text": fails with a message that holds text
};

class SchoolSqlRows : public SchoolSql {
protected:
    void checkRows(const RowsCase& c)
    {
        const QString statement = QString::fromUtf8(c.statement);
        const QString expected = QString::fromUtf8(c.expected);
        std::string translated;
        try {
            translated = translateJetSql(statement).toStdString();
            open(statement);
        } catch (const Exception& e) {
            if (!expected.startsWith(u'!'))
                ADD_FAILURE() << c.name << ": " << e.message().toStdString() << "\n" << translated;
            else
                EXPECT_TRUE(e.message().contains(expected.mid(1), Qt::CaseInsensitive)) << c.name << ": " << e.message().toStdString();
            return;
        }
        QStringList values;
        for (qry.First(); !qry.Eof(); qry.Next())
            values << qry.Fields(0)->AsString();
        EXPECT_EQ(values.join(u','), expected) << c.name << "\n" << translated;
    }
};

TEST_F(SchoolSqlRows, TopKeepsTheRowsTiedWithTheLast)
{
    const RowsCase cases[] = {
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
        {"FractionIsRefused", "SELECT TOP 1.5 Name FROM items", "!TOP 1.5"},
        {"PercentOverAHundredIsRefused", "SELECT TOP 101 PERCENT Name FROM items", "!TOP 101 PERCENT"},
        {"ParameterIsRefused", "SELECT TOP :n Name FROM items", "!TOP"},
        {"WithUnionIsRefused", "SELECT TOP 1 Name FROM items UNION SELECT Name FROM items", "!UNION"},
    };
    for (const RowsCase& c : cases)
        checkRows(c);
}

TEST_F(SchoolSqlRows, TopAndAColumnNamedTop)
{
    makeDatabase(QStringLiteral("t.mdb"), "CREATE TABLE shelf ([Top] INTEGER); INSERT INTO shelf VALUES (3), (1);");
    checkRows({"BracketedTop", "SELECT TOP 1 [Top] FROM shelf ORDER BY [Top]", "1"});
    checkRows({"QualifiedTop", "SELECT shelf.Top FROM shelf ORDER BY 1 DESC", "3,1"});
}

// Statements that make or change tables, run in turn, then a listing that shows what they did
// ("file:" reads the file past the layer). A failure expected of the last statement is
// written "!text".
struct ChangeCase {
    const char* name;
    std::vector<const char*> statements;
    const char* check;
    const char* expected;
};

class SchoolSqlChanges : public SchoolSqlRows {
protected:
    void checkChange(const ChangeCase& c)
    {
        QFile::remove(work.filePath(QStringLiteral("t.mdb")));
        SetUp();
        const QString expected = QString::fromUtf8(c.expected);
        for (size_t k = 0; k < c.statements.size(); ++k) {
            const QString statement = QString::fromUtf8(c.statements[k]);
            const bool last = k + 1 == c.statements.size();
            try {
                qry.SQL.setText(statement);
                qry.ExecSQL();
                if (last && expected.startsWith(u'!'))
                    ADD_FAILURE() << c.name << ": ran " << translateJetSql(statement).toStdString();
            } catch (const Exception& e) {
                if (last && expected.startsWith(u'!'))
                    EXPECT_TRUE(e.message().contains(expected.mid(1), Qt::CaseInsensitive)) << c.name << ": " << e.message().toStdString();
                else
                    ADD_FAILURE() << c.name << ": " << e.message().toStdString();
                con.Close();
                return;
            }
        }
        if (expected.startsWith(u'!'))
            return con.Close();
        const QString check = QString::fromUtf8(c.check);
        if (check.startsWith(QLatin1String("file:"))) {
            con.Close();
            EXPECT_EQ(scalar(QStringLiteral("t.mdb"), c.check + 5).toString(), expected) << c.name;
        } else {
            checkRows({c.name, c.check, c.expected});
            con.Close();
        }
    }
};

TEST_F(SchoolSqlChanges, MakeAndChangeTablesWithTheEnginesWords)
{
    const ChangeCase cases[] = {
        {"SelectIntoMakesATable", {"SELECT Name, Price INTO cheap FROM items WHERE Price < 9"},
         "SELECT Name FROM cheap ORDER BY Name", "banana,Cherry,date"},
        {"SelectIntoWithTop", {"SELECT TOP 1 Name INTO best FROM items ORDER BY Price DESC"}, "SELECT Name FROM best", "Apple"},
        {"SelectIntoABracketedName", {"SELECT Name INTO [Old Items] FROM items WHERE Name = 'date'"},
         "SELECT Name FROM [Old Items]", "date"},
        {"SelectIntoAnExistingTableFails", {"SELECT Name INTO items FROM items"}, "", "!already exists"},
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
    for (const ChangeCase& c : cases)
        checkChange(c);
}

// What the engine has and the dialect does not fails with a message that names it.
TEST(SchoolSqlRefusals, NameTheConstruct)
{
    const struct {
        const char* statement;
        const char* named;
    } cases[] = {
        {"TRANSFORM Sum(Price) SELECT Name FROM items GROUP BY Name PIVOT Kept", "TRANSFORM"},
        {"PARAMETERS p LONG; SELECT * FROM items WHERE Price = p", "PARAMETERS"},
        {"SELECT DISTINCTROW Name FROM items", "DISTINCTROW"},
        {"SELECT Name FROM items WITH OWNERACCESS OPTION", "OWNERACCESS"},
        {"SELECT 1 XOR 1", "XOR"},
        {"SELECT Nz(Price, 0) FROM items", "Nz"},
        {"SELECT DISTINCT TOP 2 Name FROM items ORDER BY Name", "TOP 2 with DISTINCT"},
        {"ALTER TABLE items ADD CONSTRAINT pk PRIMARY KEY (Name)", "ADD CONSTRAINT"},
        {"CREATE INDEX i ON items (Name) WITH DISALLOW NULL", "WITH DISALLOW NULL"},
    };
    for (const auto& c : cases) {
        try {
            translateJetSql(QString::fromUtf8(c.statement));
            ADD_FAILURE() << c.statement << " was taken";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.named))) << e.message().toStdString();
        }
    }
}

// The list offered for completion holds only functions the dialect takes, and all of them.
TEST(SchoolSqlNames, EveryListedFunctionIsTaken)
{
    const QStringList names = jetFunctionNames();
    EXPECT_EQ(names.size(), 77);
    for (const QString& name : names)
        EXPECT_NO_THROW(translateJetSql(QStringLiteral("SELECT %1(1)").arg(name))) << name.toStdString();
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(sorted, names);
}

} // namespace
