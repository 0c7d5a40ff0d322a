/*
 * Checks the translator of the engine's dialect on a live connection and on its own. Parameterized
 * DialectCases run on a people table and compare the first value of the first row as text. Further
 * tests cover currency formatting under changed regional settings, DELETE *, refused and accepted
 * syntax, dates counted from today, parameter names and date parameters. Several tests call
 * translateJetSql alone, with no connection, and so check only what it accepts or refuses.
 */
#include "DataFixture.h"
#include "QtPrinters.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "SqlDialect.h"
#include "DateUtils.h"

#include <functional>

// Each rule of the engine's dialect, run on a real connection: the statement as the
// programs write it, and the value of its first row.
struct DialectCase {
    // The name also becomes the gtest test name.
    const char* name;
    const char* statement;
    QVariant expected;   // null: the statement gives no value
};

// Lets gtest print a case by its name.
void PrintTo(const DialectCase& c, std::ostream* os) { *os << c.name; }

class DialectTest : public DataTest, public ::testing::WithParamInterface<DialectCase> {
protected:
    void SetUp() override
    {
        // The two Smith rows differ only in case and are born a day apart, so case-insensitive
        // counts give 2. Jones has a null Born, which tests null dates. Smoke stores -1 and 0 as
        // its yes and no.
        makeDatabase(QStringLiteral("t.mdb"),
                     "CREATE TABLE people (Name TEXT, Born DATETIME, Smoke YESNO);"
                     "INSERT INTO people VALUES ('Smith', '1993-01-01', -1), ('smith', '1992-12-31', 0),"
                     " ('Jones', NULL, 0);");
        connect(QStringLiteral("t.mdb"));
    }
};

TEST_P(DialectTest, GivesTheEnginesValue)
{
    const DialectCase& c = GetParam();
    open(QString::fromUtf8(c.statement));
    // When no row comes back, the translation is shown with the failure.
    ASSERT_GE(qry.RecordCount(), 1) << translateJetSql(QString::fromUtf8(c.statement)).toStdString();
    const QVariant value = qry.Fields(0)->Value();
    // A default QVariant as expected means the result itself must be null.
    if (c.expected.isNull())
        EXPECT_TRUE(value.isNull()) << value.toString().toStdString();
    else
        EXPECT_EQ(value.toString(), c.expected.toString())
            << translateJetSql(QString::fromUtf8(c.statement)).toStdString();
}

// Worked values: 40 / 125 is 0.32, times 100 is 32, so division keeps the fraction. 2 * 5 / 4 / 5
// is 0.5. ROUND goes half to even, so 2.5 gives 2, 3.5 gives 4, and the average 82.5 gives 82.
// From 30 December to 31 January is 32 days. 5--3 is 5 minus -3, which is 8. "n" & 2 + 3 * 2 joins
// "n" with 8. Smith and smith sort equal; Born then puts smith (1992) first. Only the two Smith
// names fall outside "A" to "r".
INSTANTIATE_TEST_SUITE_P(
    Rules, DialectTest,
    ::testing::Values(
        DialectCase{"DoubleQuotedText", R"(SELECT "it's")", "it's"},
        DialectCase{"DoubledQuoteInText", R"(SELECT "say ""hi""")", "say \"hi\""},
        DialectCase{"LiteralKeepsItsContents", R"(SELECT "a + b -- [x] True :p #1#")",
                    "a + b -- [x] True :p #1#"},
        DialectCase{"BracketedName", "SELECT [Name] FROM people WHERE [Name] = \"Jones\"", "Jones"},
        DialectCase{"PlusJoinsTexts", R"(SELECT "ab" + ", " + "c")", "ab, c"},
        DialectCase{"PlusAddsNumbers", "SELECT 1 + 2 + 3.5", 6.5},
        DialectCase{"PlusAddsNumericText", R"(SELECT "1" + 2)", 3},
        DialectCase{"PlusWithNullIsNull", R"(SELECT Null + "x")", QVariant()},
        DialectCase{"MinusAndPlusLeftToRight", "SELECT 10 - 3 + 2", 9},
        DialectCase{"PlusBindsLooserThanTimes", "SELECT 2 + 3 * 4", 14},
        DialectCase{"TrueIsMinusOne", "SELECT True", -1},
        DialectCase{"FalseIsZero", "SELECT False", 0},
        DialectCase{"TextEqualsIgnoresCase", R"(SELECT COUNT(*) FROM people WHERE Name = "SMITH")", 2},
        DialectCase{"LikeIgnoresCaseWithWildcards", R"(SELECT COUNT(*) FROM people WHERE Name LIKE "_MI%")", 2},
        DialectCase{"GroupByIgnoresCase", "SELECT COUNT(*) FROM (SELECT Name FROM people GROUP BY Name)", 2},
        DialectCase{"OrderByIgnoresCase", "SELECT Name FROM people WHERE Name <> \"Jones\" ORDER BY Name DESC, Born",
                    "smith"},
        DialectCase{"Left", R"(SELECT LEFT("Brankov", 1) + ".")", "B."},
        DialectCase{"LeftOfNull", "SELECT LEFT(Null, 1)", QVariant()},
        DialectCase{"Year", "SELECT YEAR(Born) FROM people WHERE YEAR(Born) >= 1993", 1993},
        DialectCase{"DivisionKeepsTheFraction", "SELECT 40 / 125 * 100", 32},
        DialectCase{"DivisionOfProducts", "SELECT 2 * 5 / 4 / 5", 0.5},
        DialectCase{"RoundHalfToEven", "SELECT ROUND(2.5, 0)", 2},
        DialectCase{"RoundHalfToEvenUp", "SELECT ROUND(3.5, 0)", 4},
        DialectCase{"RoundToPlaces", "SELECT ROUND(1.2345, 2)", 1.23},
        DialectCase{"RoundOfAverage", "SELECT ROUND(AVG(x), 0) FROM (SELECT 80 AS x UNION ALL SELECT 85)", 82},
        DialectCase{"FormatCurrencyOfNull", R"(SELECT FORMAT(SUM(Born), "Currency") FROM people WHERE 1 = 0)", QVariant()},
        DialectCase{"FormatPattern", R"(SELECT FORMAT(0.25, "#.00"))", ".25"},
        DialectCase{"DateLiteralYearFirst", "SELECT COUNT(*) FROM people WHERE Born = #1993/01/01#", 1},
        DialectCase{"DateLiteralMonthFirst", "SELECT COUNT(*) FROM people WHERE Born < #1/1/1993#", 1},
        DialectCase{"SignThenPlus", "SELECT -1 + 2 * -3", -7},
        DialectCase{"TextInListAndCase", R"(SELECT CASE WHEN Name IN ("SMITH", "x") THEN "yes" ELSE "no" END FROM people)", "yes"},
        DialectCase{"TextNotBetween", R"(SELECT COUNT(*) FROM people WHERE Name NOT BETWEEN "A" AND "r")", 2},
        DialectCase{"OrderByColumnNumber", "SELECT Name, Born FROM people ORDER BY 2 DESC, 1", "Smith"},
        DialectCase{"OrderByAlias", R"(SELECT Name AS Who FROM people WHERE Name <> "Jones" ORDER BY Who DESC, Born)", "smith"},
        DialectCase{"BlockCommentIsSkipped", "SELECT 1 /* [ -- */ + 2", 3},
        DialectCase{"DoubleMinusIsNoComment", "SELECT 5--3", 8},
        DialectCase{"DoubleMinusBeforeNewLine", "SELECT 5 --3\n + 1", 9},
        DialectCase{"AmpersandJoinsTexts", R"(SELECT "Abc" & "-" & 5)", "Abc-5"},
        DialectCase{"AmpersandWritesFractions", R"(SELECT 1.5 & "")", "1.5"},
        DialectCase{"AmpersandSkipsNull", R"(SELECT Null & "x" & Null)", "x"},
        DialectCase{"AmpersandOfNullsIsNull", "SELECT Null & Null", QVariant()},
        DialectCase{"AmpersandBindsLooserThanPlus", R"(SELECT "n" & 2 + 3 * 2)", "n8"},
        DialectCase{"AmpersandBeforeComparison",
                    R"(SELECT COUNT(*) FROM people WHERE Name & "/" & YEAR(Born) = "SMITH/1993")", 1},
        DialectCase{"MinusOfNumbers", R"(SELECT 7.5 - 2 - "0.5")", 5},
        DialectCase{"DateMinusDateIsDays", "SELECT #2020/01/31# - #2019/12/30#", 32},
        DialectCase{"DatePlusDaysIsADate", "SELECT #2020/01/31# + 1", "2020-02-01"},
        DialectCase{"DaysPlusDateIsADate", "SELECT 1 + #2020/02/28#", "2020-02-29"},
        DialectCase{"DateMinusDaysIsADate", "SELECT #2020/03/01# - 1", "2020-02-29"},
        DialectCase{"DateAndTimePlusAFraction", "SELECT #2020/01/31 6:00 PM# + 0.25", "2020-02-01"},
        DialectCase{"DateMinusDaysInAComparison",
                    "SELECT COUNT(*) FROM people WHERE Born >= #1993/01/31# - 30", 1},
        DialectCase{"DaysBetweenColumns", "SELECT MAX(Born) - MIN(Born) FROM people", 1},
        DialectCase{"DateArithmeticWithNull", "SELECT Born - 1 FROM people WHERE Name = \"Jones\"", QVariant()}),
    [](const auto& info) { return std::string(info.param.name); });

// The currency string is set only while the query opens; the course settings are put back before
// the check. The expected text still shows R, because the values were formatted when the query
// opened.
TEST_F(DataTest, FormatCurrencyFollowsTheRegionalSettings)
{
    makeDatabase(QStringLiteral("t.mdb"), "CREATE TABLE t (x CURRENCY);");
    connect(QStringLiteral("t.mdb"));
    FormatSettings settings = FormatSettings::course();
    settings.currencyString = QStringLiteral("R");
    setFormatSettings(settings);
    open(QStringLiteral(R"(SELECT FORMAT(1234567.891, "Currency"), Format(-5, "Currency"), FORMAT(SUM(x), "Currency") FROM t)"));
    setFormatSettings(FormatSettings::course());
    // The SUM over the empty table is null, so its formatted cell is empty; -5 is written as
    // -R5.00.
    EXPECT_EQ(rows(), QStringList{QStringLiteral("R1,234,567.89|-R5.00|")});
}

TEST_F(DataTest, DeleteStarAndTextLiteralsChangeTheRightRows)
{
    // Two rows differ only in case, so a case-insensitive match must delete both.
    makeDatabase(QStringLiteral("t.mdb"),
                 "CREATE TABLE c (Nationality TEXT); INSERT INTO c VALUES ('English'), ('english'), ('Swedish');");
    connect(QStringLiteral("t.mdb"));
    qry.SQL.setText(QStringLiteral(R"(DELETE * FROM c WHERE Nationality = "English")"));
    // ExecSQL returns the count of deleted rows, here English and english.
    EXPECT_EQ(qry.ExecSQL(), 2);
    // group_concat runs on the file directly, so it shows what is stored, not what a dataset
    // holds.
    EXPECT_EQ(scalar(QStringLiteral("t.mdb"), "SELECT group_concat(Nationality) FROM c").toString(),
              QStringLiteral("Swedish"));
}

TEST(SqlDialect, RefusesWhatItCannotRead)
{
    // Each text is unreadable: an unclosed quote, bracket, parenthesis or comment, the nonexistent
    // date 30 February, or & with a missing operand.
    for (const char* statement : {R"(SELECT "open)", "SELECT [open", "SELECT (1", "SELECT 1)",
                                  "SELECT #2018/02/30#", "SELECT 1 /* open", "SELECT 1 &", "SELECT & 1"})
        EXPECT_THROW(translateJetSql(QString::fromUtf8(statement)), EOleException) << statement;
}

// What SQLite would run with a meaning the engine does not give it fails, naming the construct.
TEST(SqlDialect, RefusesWhatTheEngineDoesNotHave)
{
    // Each statement is paired with the text its refusal message must contain.
    const struct {
        const char* statement;
        const char* named;
    } cases[] = {
        {"SELECT Name || 'x' FROM people", "||"}, {"SELECT 7 % 2", "%"},
        {"SELECT 1 | 2", "|"},   {"SELECT 1 << 2", "<<"}, {"SELECT ~1", "~"},
        {"SELECT 1 == 1", "=="}, {"SELECT 1 != 2", "!="}, {"SELECT 1 XOR 0", "XOR"},
        {"SELECT 1 EQV 1", "EQV"}, {"SELECT 1 IMP 0", "IMP"}, {"SELECT DISTINCT TOP 1 Name FROM people", "TOP"},
        {"SELECT HEX(255)", "Undefined function 'HEX'"}, {"SELECT Nz(Name, '') FROM people", "Undefined function 'Nz'"},
        {"SELECT Name FROM people WHERE Born < Time()", "Undefined function 'Time'"},
        {"SELECT substr(Name, 1) FROM people", "Undefined function 'substr'"},
    };
    // Only EOleException is caught; any other exception escapes and fails the test.
    for (const auto& c : cases) {
        try {
            translateJetSql(QString::fromUtf8(c.statement));
            ADD_FAILURE() << c.statement << " was taken";
        } catch (const EOleException& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.named))) << e.message().toStdString();
        }
    }
}

TEST(SqlDialect, TakesTheCallsAndListsItKnows)
{
    // Only translation is checked; the tables named are never opened.
    for (const char* statement :
         {"INSERT INTO tblClients (ClientNo, Surname) VALUES (1, \"A\")",
          "SELECT COUNT(*), SUM(a), AVG(a), MIN(a), MAX(a), ABS(a), IIF(a > 0, 1, 2) FROM t",
          "SELECT TRIM(a), INSTR(a, 'b'), UCase(a) FROM t WHERE a IN (SELECT b FROM u) AND EXISTS (SELECT 1 FROM u)",
          "CREATE TABLE t (a TEXT(50), b DECIMAL(10, 2))", "SELECT t.[top], [mod] FROM t"})
        EXPECT_NO_THROW(translateJetSql(QString::fromUtf8(statement))) << statement;
}

TEST_F(DataTest, TheLastThirtyDaysCountFromToday)
{
    // Rows 10 and 29 days back (the second taken at the start of its day) fall after today minus
    // 30; the one 40 days back does not, so the count is 2.
    makeDatabase(QStringLiteral("t.mdb"),
                 "CREATE TABLE visits (d DATETIME);"
                 "INSERT INTO visits VALUES (date('now', 'localtime', '-10 days')),"
                 " (datetime('now', 'localtime', '-29 days', 'start of day')), (date('now', 'localtime', '-40 days'));");
    connect(QStringLiteral("t.mdb"));
    open(QStringLiteral("SELECT COUNT(*) FROM visits WHERE d > Date() - 30"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("2")});
}

TEST_F(DataTest, ArithmeticOnTextThatIsNoNumberFails)
{
    makeDatabase(QStringLiteral("t.mdb"), "CREATE TABLE t (a TEXT); INSERT INTO t VALUES ('abc');");
    connect(QStringLiteral("t.mdb"));
    // 'abc' is no number, so a - 1 must fail when the query opens.
    EXPECT_THROW(open(QStringLiteral("SELECT a - 1 FROM t")), EOleException);
}

TEST(SqlDialect, FindsParametersOutsideLiterals)
{
    // ':skip' in quotes and [:skip] in brackets are not parameters; :Album repeats album ignoring
    // case and is listed once, leaving album, then song.
    EXPECT_EQ(jetParameterNames(QStringLiteral(
                  "SELECT * FROM t WHERE a LIKE :album AND b = ':skip' AND c = [:skip] AND d = :Album OR e = :song")),
              (QStringList{QStringLiteral("album"), QStringLiteral("song")}));
}

// Each of the four ways of giving the date must match exactly one stored row; the one with a time
// must match the 10:30 row.
TEST_F(DataTest, ADateParameterEqualsTheSameStoredDate)
{
    makeDatabase(QStringLiteral("t.mdb"),
                 "CREATE TABLE visits (d DATETIME); INSERT INTO visits VALUES ('1993-01-01'), ('2020-01-31 10:30:00');");
    connect(QStringLiteral("t.mdb"));
    const struct {
        const char* name;
        std::function<void(TParameter&)> give;
    } cases[] = {
        {"TDateTime", [](TParameter& p) { p.setAsDateTime(EncodeDate(1993, 1, 1)); }},
        {"TDateTimeWithTime", [](TParameter& p) { p.setAsDateTime(EncodeDate(2020, 1, 31) + EncodeTime(10, 30, 0, 0)); }},
        {"MidnightQDateTime", [](TParameter& p) { p.Value = QDateTime(QDate(1993, 1, 1), QTime(0, 0)); }},
        {"QDate", [](TParameter& p) { p.Value = QDate(1993, 1, 1); }},
    };
    for (const auto& c : cases) {
        // The statement text is set again for each case before the parameter is looked up and
        // given.
        qry.SQL.setText(QStringLiteral("SELECT COUNT(*) FROM visits WHERE d = :d"));
        c.give(qry.Parameters.ParamByName(QStringLiteral("d")));
        qry.Open();
        EXPECT_EQ(rows(), QStringList{QStringLiteral("1")}) << c.name;
    }
}
