/*
 * Checks how the engine compares text. Letter case folds away but accents do not, an accented
 * letter sorts right after its plain letter, and texts still tied sort by their exact characters.
 * The tests cover ORDER BY, GROUP BY, DISTINCT, UNION, MIN and MAX, the comparison operators, LIKE
 * and a TADOTable's sort. In SetUp, CollationTest builds People.mdb from kPeople and FoldingTest
 * builds Names.mdb from kNames, so every test starts from fresh rows. OrderTest and MatchTest run
 * one statement per case and compare either the rows() output or a count.
 */
#include "ADOTable.h"
#include "DataFixture.h"

#include <QStringList>

namespace {

// Names as a guest house or a traffic department holds them: accented capitals and small
// letters, and a plain "Elan" beside the accented ones.
const char* const kPeople = R"(
CREATE TABLE people (ID INTEGER PRIMARY KEY, FName TEXT, Surname TEXT);
INSERT INTO people VALUES (1, 'Hendrik', 'Dunmore'), (2, 'Zed', 'élan'), (3, 'Abe', 'Élan'),
  (4, 'Hans', 'Ulrich'), (5, 'Themba', 'Oduya'), (6, 'Piet', 'Ödendaal'), (7, 'Sipho', 'Naidoo'),
  (8, 'Anna', 'Elan'), (9, 'Alwen', 'Pellinore');
)";

class CollationTest : public DataTest {
protected:
    void SetUp() override
    {
        // The file is written before connect points the fixture's connection at it.
        makeDatabase(QStringLiteral("People.mdb"), kPeople);
        connect(QStringLiteral("People.mdb"));
    }
};

// One ORDER BY case. name labels the generated test and its printout, and sql is UTF-8 text.
// expected holds one entry per row in row order, with a row's columns joined by '|' as in
// "Hendrik|Dunmore".
struct OrderCase {
    const char* name;
    const char* sql;
    QStringList expected;
};

// Lets gtest print a case by its name on failure instead of dumping the struct's bytes.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class OrderTest : public CollationTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(OrderTest, ListsInTheEnginesOrder)
{
    open(QString::fromUtf8(GetParam().sql));
    // The lists compare in order, so a row out of place fails the case even when every row is
    // present.
    EXPECT_EQ(rows(), GetParam().expected);
}

// In ZToA, going down, Ödendaal comes after Oduya: Ö ranks as O, and then 'e' < 'u'. In
// GroupedNamesFold, Élan and élan share one group of 2 while Elan keeps its own. In DistinctFolds
// the nine surnames fold to 8. In MinAndMax, IDs 2, 4 and 6 are élan, Ulrich and Ödendaal. In
// DistinctInOrder, IDs 1, 2, 3 and 8 fold to three rows. The lambda names each test from its case,
// so the names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Collation, OrderTest,
    ::testing::Values(
        // An accented name stands with its plain letter; the first name decides between
        // "Élan" and "élan".
        OrderCase{"SurnameThenFirstName",
                  "SELECT FName, Surname FROM people WHERE ID <= 4 OR ID = 9 ORDER BY Surname, FName",
                  {"Hendrik|Dunmore", "Abe|Élan", "Zed|élan", "Alwen|Pellinore", "Hans|Ulrich"}},
        OrderCase{"ZToA", "SELECT Surname FROM people WHERE ID >= 4 AND ID <= 7 ORDER BY Surname DESC",
                  {"Ulrich", "Oduya", "Ödendaal", "Naidoo"}},
        OrderCase{"ColumnNumber", "SELECT Surname FROM people WHERE ID >= 5 AND ID <= 7 ORDER BY 1",
                  {"Naidoo", "Ödendaal", "Oduya"}},
        // The plain letter before the accented one. "élan" is stored before "Élan", yet
        // the two always come in one order, by their exact texts.
        OrderCase{"TiesInOneOrder", "SELECT Surname FROM people WHERE Surname LIKE '%lan' ORDER BY Surname",
                  {"Elan", "Élan", "élan"}},
        OrderCase{"TiesInOneOrderBackwards",
                  "SELECT Surname FROM people WHERE Surname LIKE '%lan' ORDER BY Surname DESC",
                  {"élan", "Élan", "Elan"}},
        OrderCase{"GroupedNamesFold",
                  "SELECT UCASE(Surname), COUNT(*) FROM people GROUP BY Surname ORDER BY Surname",
                  {"DUNMORE|1", "ELAN|1", "ÉLAN|2", "NAIDOO|1", "ÖDENDAAL|1", "ODUYA|1", "PELLINORE|1",
                   "ULRICH|1"}},
        OrderCase{"MinAndMax", "SELECT MIN(Surname), MAX(Surname) FROM people WHERE ID IN (2, 4, 6)",
                  {"élan|Ulrich"}},
        OrderCase{"DistinctFolds", "SELECT COUNT(*) FROM (SELECT DISTINCT Surname FROM people)", {"8"}},
        OrderCase{"DistinctInOrder",
                  "SELECT DISTINCT UCASE(Surname), LEN(Surname) FROM people WHERE ID <= 3 OR ID = 8 ORDER BY 1 DESC",
                  {"ÉLAN|4", "ELAN|4", "DUNMORE|7"}}),
    [](const auto& info) { return std::string(info.param.name); });

// One WHERE case: condition is appended verbatim after "WHERE", and count is the COUNT(*) expected
// over the nine people rows.
struct MatchCase {
    const char* name;
    const char* condition;
    int count;
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class MatchTest : public CollationTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(MatchTest, CountsTheRowsItMatches)
{
    open(QStringLiteral("SELECT COUNT(*) FROM people WHERE ") + QString::fromUtf8(GetParam().condition));
    // The count is read straight from the first field as an integer rather than through rows().
    EXPECT_EQ(qry.Fields(0)->AsInteger(), GetParam().count);
}

// 'ÉLAN' equals Élan and élan, so = gives 2 and <> 'élan' gives 9 - 2 = 7, while 'elan' equals
// only Elan. < 'F' takes Dunmore, élan, Élan and Elan. > 'élan' takes the five names from Naidoo
// on, since Élan is equal to it and Elan sorts below. BETWEEN 'ELAN' AND 'NAIDOO' takes Elan,
// Élan, élan and Naidoo. LikeWithEscape holds on every row, hence 9, and NULL LIKE holds on none.
INSTANTIATE_TEST_SUITE_P(
    Collation, MatchTest,
    ::testing::Values(
        // Case never matters, accents always do.
        MatchCase{"EqualIgnoresCaseOfAccentedLetters", "Surname = 'ÉLAN'", 2},
        MatchCase{"EqualKeepsAccents", "Surname = 'elan'", 1},
        MatchCase{"NotEqual", "Surname <> 'élan'", 7},
        MatchCase{"LessThan", "Surname < 'F'", 4},
        MatchCase{"GreaterThan", "Surname > 'élan'", 5},
        MatchCase{"In", "Surname IN ('ÉLAN', 'naidoo')", 3},
        MatchCase{"NotIn", "Surname NOT IN ('ÉLAN', 'naidoo')", 6},
        MatchCase{"Between", "Surname BETWEEN 'ELAN' AND 'NAIDOO'", 4},
        MatchCase{"LikeFoldsAccentedCapitals", "Surname LIKE 'É%'", 2},
        MatchCase{"LikeKeepsAccents", "Surname LIKE 'e%'", 1},
        MatchCase{"LikeAnyOneIsOneAccentedLetter", "Surname LIKE '_DEN%'", 1},
        MatchCase{"LikeInTheMiddle", "Surname LIKE '%n%o%'", 3},
        MatchCase{"LikeWholeText", "Surname LIKE 'ödendaal'", 1},
        MatchCase{"LikeAtTheEnd", "Surname LIKE '%AAL'", 1},
        MatchCase{"NotLike", "Surname NOT LIKE '%a%'", 3},
        MatchCase{"LikeWithEscape", "'5% off' LIKE '5!%%' ESCAPE '!' AND 'five off' NOT LIKE '5!%%' ESCAPE '!'", 9},
        MatchCase{"LikeOfNullIsNull", "NULL LIKE '%'", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Surname < 'F' gives Dunmore, élan, Élan and Elan. DISTINCT folds the two case twins into one,
// leaving 3 rows, and the result column must still be a string named Surname.
TEST_F(CollationTest, DistinctKeepsTheColumnsNameAndKind)
{
    open(QStringLiteral("SELECT DISTINCT Surname FROM people WHERE Surname < 'F'"));
    ASSERT_EQ(qry.FieldCount(), 1);
    EXPECT_EQ(qry.Fields(0)->FieldName(), QStringLiteral("Surname"));
    EXPECT_EQ(qry.Fields(0)->DataType(), FieldKind::String);
    EXPECT_EQ(qry.RecordCount(), 3);
}

// With "Surname DESC, FName", Élan comes before élan through their first names Abe and Zed, with
// the plain Elan below both. The second sort key decides before the exact-text tie break, which
// alone would put élan first going down.
TEST_F(CollationTest, TableSortFollowsTheSameOrder)
{
    // A table with no owner, named tblPeople, over the fixture's connection; its sort is set once
    // it is open.
    TADOTable table(nullptr, QStringLiteral("tblPeople"));
    table.setConnection(&con);
    table.setTableName(QStringLiteral("people"));
    table.Open();
    table.setSort(QStringLiteral("Surname DESC, FName"));
    QStringList names;
    // First, then Next until Eof, reads every record in the sort order.
    for (table.First(); !table.Eof(); table.Next())
        names << table.FieldByName(QStringLiteral("FName"))->AsString() + u' '
                     + table.FieldByName(QStringLiteral("Surname"))->AsString();
    EXPECT_EQ(names, (QStringList{"Hans Ulrich", "Alwen Pellinore", "Themba Oduya", "Piet Ödendaal",
                                  "Sipho Naidoo", "Abe Élan", "Zed élan", "Anna Elan", "Hendrik Dunmore"}));
}

// A statement that defines a table keeps its comparisons plain, so the file stays readable
// and writable by any SQLite tool, which knows nothing of the connection's collation.
TEST_F(CollationTest, DefinitionsNeverNameTheCollation)
{
    qry.SQL.setText(QStringLiteral("CREATE TABLE codes (Code TEXT CHECK (Code <> ''))"));
    qry.ExecSQL();
    // The connection is closed before the file is read through scalar and through a raw SQLite
    // handle.
    con.Close();
    // No stored definition in sqlite_schema may contain "jet"; SQLite's LIKE matches it in any
    // ASCII case.
    EXPECT_EQ(scalar(QStringLiteral("People.mdb"), "SELECT COUNT(*) FROM sqlite_schema WHERE sql LIKE '%jet%'"),
              QVariant(0));
    sqlite3* db = nullptr;
    // A plain SQLite handle has only SQLite's own collations. The insert runs the CHECK, so it
    // succeeds only if the definition needs nothing beyond them.
    sqlite3_open(work.filePath(QStringLiteral("People.mdb")).toUtf8().constData(), &db);
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO codes VALUES ('A1')", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

} // namespace

namespace {

// Ten names in five groups that "=" folds together.
const char* const kNames = R"(
CREATE TABLE names (Name TEXT, Born DATETIME);
INSERT INTO names VALUES ('Smith', '2001-02-03'), ('smith', '2001-02-03'), ('SMITH', '2001-02-03'),
  ('Élan', '2001-02-03'), ('élan', '2001-02-03'), ('Elan', '2001-02-03'), ('Jones', '2001-02-03'),
  ('jones', '2001-02-03'), ('Ödendaal', '2001-02-03'), ('ödendaal', '2001-02-03');
CREATE TABLE words (Word TEXT);
INSERT INTO words VALUES ('co-op'), ('coa'), ('cob'), ('coop'), ('cooper'), ('O''Neill'), ('Oates'), ('Ogden'),
  ('ONeill');
CREATE TABLE odd (Name TEXT);
INSERT INTO odd VALUES (CAST(X'61FF62' AS TEXT)), (CAST(X'61FE62' AS TEXT)), ('ab'), ('a' || char(1) || 'b'),
  ('a' || char(2) || 'b');
)";

class FoldingTest : public DataTest {
protected:
    void SetUp() override
    {
        makeDatabase(QStringLiteral("Names.mdb"), kNames);
        connect(QStringLiteral("Names.mdb"));
    }
};

// Every form of duplicate removal folds texts as "=" does.
TEST_F(FoldingTest, EveryDistinctFormFoldsAsEqualDoes)
{
    // Each statement reaches duplicate removal a different way. They are plain DISTINCT, DISTINCT
    // over every column (Born is the same on all rows, so only Name matters), COUNT(DISTINCT),
    // UNION, UNION after UNION ALL, DISTINCT over a subquery's value, and a UNION with an empty
    // side. Each must give the five groups.
    const char* const forms[] = {
        "SELECT COUNT(*) FROM (SELECT DISTINCT Name FROM names)",
        "SELECT COUNT(*) FROM (SELECT DISTINCT * FROM names)",
        "SELECT COUNT(*) FROM (SELECT DISTINCT n.* FROM names AS n WHERE n.Name <> 'x')",
        "SELECT COUNT(DISTINCT Name) FROM names",
        "SELECT COUNT(*) FROM (SELECT Name FROM names UNION SELECT Name FROM names)",
        "SELECT COUNT(*) FROM (SELECT Name FROM names WHERE Name < 'K' UNION ALL SELECT Name FROM names "
        "WHERE Name > 'K' UNION SELECT Name FROM names)",
        "SELECT COUNT(*) FROM (SELECT DISTINCT (SELECT MAX(n2.Name) FROM names AS n2 WHERE n2.rowid = names.rowid) "
        "FROM names)",
        "SELECT COUNT(*) FROM (SELECT Name FROM names WHERE 1 = 2 UNION SELECT Name FROM names)",
    };
    for (const char* sql : forms) {
        open(QString::fromUtf8(sql));
        // The statement is streamed into the failure message so a failing form is named.
        EXPECT_EQ(rows(), QStringList{QStringLiteral("5")}) << sql;
    }
}

TEST_F(FoldingTest, AUnionKeepsItsColumnsNamesKindsAndOrder)
{
    // 's%' picks the three Smiths and 'j%' the two Joneses; the UNION folds them to 2 rows, and
    // DESC puts the Smith group first.
    open(QStringLiteral("SELECT Name, Born FROM names WHERE Name LIKE 's%' UNION SELECT Name, Born FROM names "
                        "WHERE Name LIKE 'j%' ORDER BY Name DESC"));
    ASSERT_EQ(qry.FieldCount(), 2);
    EXPECT_EQ(qry.Fields(0)->FieldName(), QStringLiteral("Name"));
    EXPECT_EQ(qry.Fields(1)->DataType(), FieldKind::DateTime);
    EXPECT_EQ(qry.RecordCount(), 2);
    // Which spelling of Smith survives the fold is not fixed, so only the letters are compared.
    EXPECT_TRUE(qry.Fields(0)->AsString().compare(QStringLiteral("smith"), Qt::CaseInsensitive) == 0);
}

// A word sort: hyphens and apostrophes count only when the texts are otherwise equal, and
// equality stays exact about them.
TEST_F(FoldingTest, HyphensAndApostrophesCountOnlyBetweenTwins)
{
    // coop and co-op are equal but for the hyphen, as ONeill and O'Neill are but for the
    // apostrophe, so the mark decides and sorts its word after the plain one. Words starting with
    // capital O sort after the c words by letters alone.
    const QStringList expected{"coa", "cob", "coop", "co-op", "cooper", "Oates", "Ogden", "ONeill", "O'Neill"};
    open(QStringLiteral("SELECT Word FROM words ORDER BY Word"));
    EXPECT_EQ(rows(), expected);
    TADOTable table(nullptr, QStringLiteral("tblWords"));
    table.setConnection(&con);
    table.setTableName(QStringLiteral("words"));
    table.Open();
    // The table's sort must give the same list as ORDER BY.
    table.setSort(QStringLiteral("Word"));
    QStringList sorted;
    for (table.First(); !table.Eof(); table.Next())
        sorted << table.Fields(0)->AsString();
    EXPECT_EQ(sorted, expected);

    const struct {
        const char* condition;
        int count;
    } cases[] = {{"Word = 'coop'", 1}, {"Word = 'CO-OP'", 1}, {"Word = 'oneill'", 1}, {"Word < 'co-op'", 3},
                 {"Word > 'coop'", 6}};
    for (const auto& c : cases) {
        open(QStringLiteral("SELECT COUNT(*) FROM words WHERE ") + QString::fromUtf8(c.condition));
        EXPECT_EQ(rows(), QStringList{QString::number(c.count)}) << c.condition;
    }
}

// Malformed bytes and control characters make texts differ; they are never ignored.
TEST_F(FoldingTest, MalformedBytesAndControlCharactersCount)
{
    // Five rows joined with themselves give 5 only when each row equals itself and nothing else;
    // the LIKE join below is held to the same count.
    open(QStringLiteral("SELECT COUNT(*) FROM odd AS a, odd AS b WHERE a.Name = b.Name"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("5")});
    open(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT Name FROM odd)"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("5")});
    open(QStringLiteral("SELECT COUNT(*) FROM odd AS a, odd AS b WHERE a.Name LIKE b.Name"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("5")});
}

// A table's sort breaks ties as ORDER BY does, by the exact texts, not by stored order.
TEST_F(CollationTest, TableSortBreaksTiesAsOrderByDoes)
{
    open(QStringLiteral("SELECT Surname FROM people ORDER BY Surname DESC"));
    // The ORDER BY rows are the reference that the table's sort must match in full.
    const QStringList ordered = rows();
    TADOTable table(nullptr, QStringLiteral("tblPeople"));
    table.setConnection(&con);
    table.setTableName(QStringLiteral("people"));
    table.Open();
    table.setSort(QStringLiteral("Surname DESC"));
    QStringList sorted;
    for (table.First(); !table.Eof(); table.Next())
        sorted << table.FieldByName(QStringLiteral("Surname"))->AsString();
    EXPECT_EQ(sorted, ordered);
    // Going down, the list runs Ulrich, Pellinore, Oduya, Ödendaal, Naidoo, and then the three
    // Elan forms at positions 5 to 7. élan stands above Élan by exact text, and the plain Elan
    // comes last.
    EXPECT_EQ(sorted.mid(5, 3), (QStringList{"élan", "Élan", "Elan"}));
}

// "&" joins a date as the engine turns it into text: in the short date format.
TEST_F(FoldingTest, ADateJoinsInTheShortDateFormat)
{
    // The date literal and the DATETIME Born come out as 2020/01/31 and 2001/02/03, while the text
    // '2020-01-31' stays as written.
    open(QStringLiteral("SELECT #2020/01/31# & '', 'on ' & Born, Born & '', '2020-01-31' & '' FROM names WHERE Name = 'Elan'"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("2020/01/31|on 2001/02/03|2001/02/03|2020-01-31")});
    // Born + 1 is still a date, the next day. Subtracting a date leaves a number of days, 31 from
    // 2001/01/03 to 2001/02/03. LEFT takes its four characters from the date's text form.
    open(QStringLiteral("SELECT DateSerial(2020, 1, 31) & '', Born + 1 & '', Born - #2001/01/03# & '', "
                        "LEFT(Born, 4) & '' FROM names WHERE Name = 'Elan'"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("2020/01/31|2001/02/04|31|2001")});
}

} // namespace
