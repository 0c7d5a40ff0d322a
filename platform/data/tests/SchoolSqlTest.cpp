/*
 * Runs the case tables of SchoolSqlCases through the dialect translator and a live connection on a
 * file built from itemsScript. Three fixture layers each add a checker. check compares the first
 * value of the first row. checkRows joins the first column of every row with commas. checkChange
 * rebuilds the file, runs a list of statements, then checks through a query or a direct file read.
 * An expected text that starts with '!' means the step must fail with a message containing the
 * rest. The translated text is added to failure output to show what ran.
 */
#include "DataFixture.h"
#include "Exceptions.h"
#include "SchoolSqlCases.h"
#include "SqlDialect.h"

#include <QFile>

#include <algorithm>

// The constructs of school SQL (SchoolSqlCases.h) run on a real connection. A result is the
// first row's first value as the layer gives it; an error names what failed.
namespace {

using schoolsql::ChangeCase;
using schoolsql::RowsCase;
using schoolsql::SqlCase;

// Lets gtest print a case by its name.
void PrintTo(const SqlCase& c, std::ostream* os) { *os << c.name; }

class SchoolSql : public DataTest, public ::testing::WithParamInterface<SqlCase> {
protected:
    // Every parameterized test gets a newly built items file.
    void SetUp() override
    {
        makeDatabase(QStringLiteral("t.mdb"), schoolsql::itemsScript);
        connect(QStringLiteral("t.mdb"));
    }

    void check(const SqlCase& c)
    {
        const QString statement = QString::fromUtf8(c.statement);
        // Needed only for failure output; a refused translation becomes a message, so building it
        // never throws.
        const std::string translated = [&] {
            try {
                return translateJetSql(statement).toStdString();
            } catch (const Exception& e) {
                return "(refused) " + e.message().toStdString();
            }
        }();
        // A null expected means the first value must be null; the empty text built for it is then
        // not compared.
        const QString expected = QString::fromUtf8(c.expected ? c.expected : "");
        // For example "!Undefined" requires open to throw a message containing "Undefined",
        // compared ignoring case.
        if (c.expected && expected.startsWith(u'!')) {
            try {
                open(statement);
                // Getting here means the statement ran, which fails the case; its rows are shown.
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
            // FAIL returns from check, so no value is read after a failed open.
            FAIL() << e.message().toStdString() << "\n" << translated;
        }
        // ASSERT stops the case when there is no first row to read.
        ASSERT_GE(qry.RecordCount(), 1) << translated;
        const QVariant value = qry.Fields(0)->Value();
        if (!c.expected)
            EXPECT_TRUE(value.isNull()) << value.toString().toStdString() << "\n" << translated;
        else
            EXPECT_EQ(value.toString(), expected) << translated;
    }
};

TEST_P(SchoolSql, GivesTheEnginesResult) { check(GetParam()); }

// The case's name becomes the test name, so names must be unique within a suite.
std::string caseName(const ::testing::TestParamInfo<SqlCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Operators, SchoolSql, ::testing::ValuesIn(schoolsql::operatorsCases), caseName);

INSTANTIATE_TEST_SUITE_P(Numbers, SchoolSql, ::testing::ValuesIn(schoolsql::numbersCases), caseName);

INSTANTIATE_TEST_SUITE_P(Conversions, SchoolSql, ::testing::ValuesIn(schoolsql::conversionsCases), caseName);

INSTANTIATE_TEST_SUITE_P(Dates, SchoolSql, ::testing::ValuesIn(schoolsql::datesCases), caseName);

INSTANTIATE_TEST_SUITE_P(Texts, SchoolSql, ::testing::ValuesIn(schoolsql::textsCases), caseName);

INSTANTIATE_TEST_SUITE_P(ConstantsAndAggregates, SchoolSql, ::testing::ValuesIn(schoolsql::constantsAndAggregatesCases), caseName);

INSTANTIATE_TEST_SUITE_P(Like, SchoolSql, ::testing::ValuesIn(schoolsql::likeCases), caseName);

class SchoolSqlRows : public SchoolSql {
protected:
    // Unlike check, this reads every row, but only the first column.
    void checkRows(const RowsCase& c)
    {
        const QString statement = QString::fromUtf8(c.statement);
        const QString expected = QString::fromUtf8(c.expected);
        std::string translated;
        // Translation and open share one try, so a refused translation counts as the case's
        // failure.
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
        // For example rows 3 and 1 give "3,1".
        for (qry.First(); !qry.Eof(); qry.Next())
            values << qry.Fields(0)->AsString();
        EXPECT_EQ(values.join(u','), expected) << c.name << "\n" << translated;
    }
};

TEST_F(SchoolSqlRows, TopKeepsTheRowsTiedWithTheLast)
{
    // All cases run in one test; failures are recorded without stopping, so later cases still run.
    for (const RowsCase& c : schoolsql::topCases)
        checkRows(c);
}

TEST_F(SchoolSqlRows, TopAndAColumnNamedTop)
{
    // A column named Top tests that TOP is told apart as keyword and as name.
    makeDatabase(QStringLiteral("t.mdb"), "CREATE TABLE shelf ([Top] INTEGER); INSERT INTO shelf VALUES (3), (1);");
    checkRows({"BracketedTop", "SELECT TOP 1 [Top] FROM shelf ORDER BY [Top]", "1"});
    // shelf.Top is the column; ORDER BY 1 DESC sorts on it and gives 3,1.
    checkRows({"QualifiedTop", "SELECT shelf.Top FROM shelf ORDER BY 1 DESC", "3,1"});
}

class SchoolSqlChanges : public SchoolSqlRows {
protected:
    void checkChange(const ChangeCase& c)
    {
        // The cases share one test, so each removes the file and reruns SetUp to start from a
        // fresh items file.
        QFile::remove(work.filePath(QStringLiteral("t.mdb")));
        SetUp();
        const QString expected = QString::fromUtf8(c.expected);
        // Only the last statement may be the one expected to fail; an error in any earlier one
        // fails the case.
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
                // The connection is closed on every way out of the case.
                con.Close();
                return;
            }
        }
        if (expected.startsWith(u'!'))
            return con.Close();
        const QString check = QString::fromUtf8(c.check);
        // After "file:" (five characters, skipped by c.check + 5) comes a query run on the closed
        // file itself, so only what reached the file counts.
        if (check.startsWith(QLatin1String("file:"))) {
            con.Close();
            EXPECT_EQ(scalar(QStringLiteral("t.mdb"), c.check + 5).toString(), expected) << c.name;
        } else {
            // Otherwise the check runs as a query over the open connection and is compared row by
            // row.
            checkRows({c.name, c.check, c.expected});
            con.Close();
        }
    }
};

TEST_F(SchoolSqlChanges, MakeAndChangeTablesWithTheEnginesWords)
{
    for (const ChangeCase& c : schoolsql::statementCases)
        checkChange(c);
}

// What the engine has and the dialect does not fails with a message that names it.
TEST(SchoolSqlRefusals, NameTheConstruct)
{
    // Each statement is paired with the text its refusal message must contain.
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
            // Only translation runs here; the connection is not used.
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
    // The count is pinned, so adding or removing a listed function changes this test.
    EXPECT_EQ(names.size(), 77);
    for (const QString& name : names)
        EXPECT_NO_THROW(translateJetSql(QStringLiteral("SELECT %1(1)").arg(name))) << name.toStdString();
    QStringList sorted = names;
    // Case-insensitive order; the list must already be sorted this way.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(sorted, names);
}

} // namespace
