/*
 * Tests the helpers that read statement text without a database. splitStatements cuts text at
 * semicolons outside texts, names, dates and comments. statementAt picks the statement under a
 * cursor, and placeOf turns an offset into a line and column. errorOffset finds the name an error
 * message quotes, and wholeTableChange and selectItems pick out a change with no WHERE and a
 * listing's column list. Each test is a table of cases run under SCOPED_TRACE, so a failure names
 * its case.
 */
#include "StatementText.h"

#include "QtPrinters.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace querysession;

namespace {

// Keeps only each span's text so that a case can be compared as a plain list; positions are
// checked in their own test.
QStringList texts(const std::vector<StatementSpan>& spans)
{
    QStringList list;
    for (const StatementSpan& span : spans)
        list << span.text;
    return list;
}

} // namespace

TEST(StatementTextTest, SplitsAtSemicolonsOutsideLiteralsNamesDatesAndComments)
{
    // statements is the expected list after trimming. Blanks, empty stretches and comments at
    // either end give no statement, and an unclosed text swallows the rest of the input.
    struct Case {
        const char* name;
        const char* text;
        QStringList statements;
    } cases[] = {
        {"one without a semicolon", "SELECT 1", {"SELECT 1"}},
        {"two, blanks trimmed", "  SELECT 1 ;\n\n SELECT 2;  ", {"SELECT 1", "SELECT 2"}},
        {"empty stretches left out", ";;SELECT 1;; ;", {"SELECT 1"}},
        {"only blanks and a comment", "  /* nothing; here */  ", {}},
        {"single-quoted text", "SELECT 'a;b'; SELECT 2", {"SELECT 'a;b'", "SELECT 2"}},
        {"doubled quote inside text", "SELECT 'it''s; fine'; SELECT 2", {"SELECT 'it''s; fine'", "SELECT 2"}},
        {"double-quoted text", "SELECT \"x;\"\"y\"; SELECT 2", {"SELECT \"x;\"\"y\"", "SELECT 2"}},
        {"bracketed name", "SELECT [odd;name] FROM t; SELECT 2", {"SELECT [odd;name] FROM t", "SELECT 2"}},
        {"back-quoted name", "SELECT `a;b` FROM t;SELECT 2", {"SELECT `a;b` FROM t", "SELECT 2"}},
        {"date literal", "SELECT #2020/01/31#; SELECT 2", {"SELECT #2020/01/31#", "SELECT 2"}},
        {"a lone # is no date", "SELECT 1 # 2;\nSELECT 3 #", {"SELECT 1 # 2", "SELECT 3 #"}},
        {"comment with a semicolon", "SELECT /* a; b */ 1; SELECT 2", {"SELECT /* a; b */ 1", "SELECT 2"}},
        {"comments at the ends left out", "/* first */ SELECT 1 /* last */", {"SELECT 1"}},
        {"unclosed text runs to the end", "SELECT 'a; SELECT 2", {"SELECT 'a; SELECT 2"}},
        {"lines kept inside", "SELECT a,\n  b\nFROM t;", {"SELECT a,\n  b\nFROM t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(texts(splitStatements(QString::fromUtf8(c.text))), c.statements);
    }
}

TEST(StatementTextTest, SpansGiveTheStatementsPlaceInTheText)
{
    const QString text = QStringLiteral("SELECT 1;\n  SELECT 'x;y' ;");
    const auto spans = splitStatements(text);
    ASSERT_EQ(spans.size(), 2u);
    // The span's text is exactly the stretch from start to end. The statement starts at 12 because
    // "SELECT 1;" fills 0 to 8 and the line break and two blanks fill 9 to 11. The blank before
    // the last semicolon is trimmed away.
    EXPECT_EQ(text.mid(spans[1].start, spans[1].end - spans[1].start), spans[1].text);
    EXPECT_EQ(spans[1].start, 12);
}

TEST(StatementTextTest, TheStatementUnderTheCursor)
{
    //                                  0         1         2
    //                                  0123456789012345678901234
    const QString text = QStringLiteral("SELECT 1;  SELECT 2;\n\n  ");
    // A cursor on or just after a semicolon belongs to the statement before it. One in the blanks
    // after a semicolon belongs to the next statement. One past the last statement, even beyond
    // the text, gives the last.
    struct Case {
        const char* name;
        int cursor;
        const char* statement;
    } cases[] = {
        {"at the very start", 0, "SELECT 1"},
        {"inside the first", 4, "SELECT 1"},
        {"just before its semicolon", 8, "SELECT 1"},
        {"just after its semicolon", 9, "SELECT 1"},
        {"in the blanks after the semicolon: the next", 10, "SELECT 2"},
        {"inside the second", 15, "SELECT 2"},
        {"just after the last semicolon", 20, "SELECT 2"},
        {"in blank lines at the end", 23, "SELECT 2"},
        {"past the end", 99, "SELECT 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(statementAt(text, c.cursor).text, QString::fromUtf8(c.statement));
    }
    // Text with no statement gives an empty span. A cursor on leading semicolons finds the first
    // statement. With no blank after the semicolon, offset 9 is the first letter of the second
    // statement and so picks it.
    EXPECT_TRUE(statementAt(QStringLiteral("  ;  "), 2).isEmpty());
    EXPECT_EQ(statementAt(QStringLiteral(";; SELECT 3"), 0).text, QStringLiteral("SELECT 3"));
    EXPECT_EQ(statementAt(QStringLiteral("SELECT 1;SELECT 2"), 9).text, QStringLiteral("SELECT 2"));
}

TEST(StatementTextTest, PlacesAreLinesAndColumnsFromOne)
{
    const QString text = QStringLiteral("SELECT a,\n  b\nFROM t");
    EXPECT_EQ(placeOf(text, 0).line, 1);
    EXPECT_EQ(placeOf(text, 0).column, 1);
    EXPECT_EQ(placeOf(text, 12).line, 2);
    EXPECT_EQ(placeOf(text, 12).column, 3);
    EXPECT_EQ(placeOf(text, 14).line, 3);
    EXPECT_EQ(placeOf(text, 14).column, 1);
    EXPECT_EQ(placeOf(text, -1).line, 0);
}

TEST(StatementTextTest, AnErrorPointsAtTheNameItsMessageQuotes)
{
    // offset is the 0-based start of the quoted name in the statement, or -1 when nothing is
    // quoted, the whole statement is quoted, or the quoted word is not in it. For 'm.Nmae' it is
    // 9, the column after its table; for 'Foo' it is 14, skipping the same word inside a text.
    struct Case {
        const char* name;
        const char* statement;
        const char* message;
        int offset;
    } cases[] = {
        {"a column", "SELECT Nmae FROM t", "No column named 'Nmae' in the tables of the SQL statement", 7},
        {"a column with its table", "SELECT m.Nmae FROM t m", "No column named 'm.Nmae' in the tables", 9},
        {"a bracketed name", "SELECT [Last Name] FROM t", "No column named 'Last Name' in the tables", 7},
        {"a function, not the same word in text", "SELECT 'Foo', Foo(1)", "Undefined function 'Foo' in expression.", 14},
        {"a table", "SELECT * FROM Memberz", "The database has no table named 'Memberz'", 14},
        {"near a word", "SELECT * FORM t", "Syntax error in the SQL statement near 'FORM'", 9},
        {"a word on a later line", "SELECT *\nFROM t\nWHER x = 1", "Syntax error in the SQL statement near 'WHER'", 16},
        {"the whole statement is no place", "SELECT 1 2", "Syntax error (missing operator) in query expression 'SELECT 1 2'.", -1},
        {"nothing quoted", "SELECT 1", "Division by zero", -1},
        {"quoted but absent", "SELECT 1", "The database has no table named 'x'", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOffset(QString::fromUtf8(c.statement), QString::fromUtf8(c.message)), c.offset);
    }
}

TEST(StatementTextTest, UpdatesAndDeletesWithoutWhereAreFoundWithTheirTable)
{
    // A table is expected as written, brackets kept. A WHERE only counts outside subqueries and
    // texts.
    struct Case {
        const char* name;
        const char* statement;
        const char* table;   // empty: not a change of a whole table
    } cases[] = {
        {"update", "UPDATE Members SET Smoker = No", "Members"},
        {"update of a bracketed table", "update [Order Details] set Qty = 1", "[Order Details]"},
        {"delete", "DELETE FROM Members", "Members"},
        {"delete star", "DELETE * FROM Members", "Members"},
        {"a where inside a subquery does not count", "UPDATE t SET a = (SELECT MAX(b) FROM u WHERE u.id = 1)", "t"},
        {"update with where", "UPDATE Members SET Smoker = No WHERE ID = 1", ""},
        {"delete with where on a later line", "DELETE FROM Members\nWHERE ID = 1", ""},
        {"the word in a literal is no where", "UPDATE t SET a = 'WHERE'", "t"},
        {"a listing", "SELECT * FROM t", ""},
        {"an insert", "INSERT INTO t VALUES (1)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wholeTableChange(QString::fromUtf8(c.statement)), QString::fromUtf8(c.table));
    }
}

TEST(StatementTextTest, TheColumnListOfAListingAsWritten)
{
    // DISTINCT and TOP 3 PERCENT are not items. Any star gives no list at all, and only the first
    // SELECT of a union is read.
    struct Case {
        const char* name;
        const char* statement;
        const char* items;   // the items joined by " | ", a named one marked with "="
    } cases[] = {
        {"plain", "SELECT a, Year(d), b & 'x' FROM t", "a | Year(d) | b & 'x'"},
        {"named", "SELECT a AS [First], Left(b, 2) AS c FROM t", "=a AS [First] | =Left(b, 2) AS c"},
        {"commas inside calls and texts", "SELECT IIf(a > 1, 'x,y', b), c FROM t", "IIf(a > 1, 'x,y', b) | c"},
        {"distinct and top", "SELECT DISTINCT TOP 3 PERCENT a, b FROM t ORDER BY a", "a | b"},
        {"a subquery's AS is its own", "SELECT (SELECT MAX(x) AS m FROM u), a FROM t", "(SELECT MAX(x) AS m FROM u) | a"},
        {"no FROM", "SELECT 1 + 2, #2020/01/31#", "1 + 2 | #2020/01/31#"},
        {"a union takes the first list", "SELECT a + 1 FROM t UNION SELECT b FROM u", "a + 1"},
        {"a star gives no list", "SELECT *, a FROM t", ""},
        {"a table's star gives no list", "SELECT t.*, a FROM t", ""},
        {"not a listing", "UPDATE t SET a = 1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList items;
        for (const SelectItem& item : selectItems(QString::fromUtf8(c.statement)))
            items << (item.named ? u'=' + item.text : item.text);
        EXPECT_EQ(items.join(QStringLiteral(" | ")), QString::fromUtf8(c.items));
    }
}
