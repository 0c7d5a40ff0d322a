/*
 * Checks the editor's text helpers on small strings. splitStatements cuts a script at semicolons
 * that lie outside quoted texts, double-quoted names and bracketed names, trims each piece, drops
 * empty ones and records where each piece starts. statementAt picks the statement that holds a
 * cursor offset. placeOf turns an offset into a line and column counted from zero. bracketedName
 * wraps a name in brackets when it holds a space or starts with a digit, and leaves a plain word
 * as it is.
 */
#include "EditorText.h"

#include <gtest/gtest.h>

namespace {

// One row of the split table: statements lists the expected trimmed texts in order, and name is
// streamed into the failure so a broken case identifies itself.
struct SplitCase {
    const char* name;
    const char* text;
    QStringList statements;
};

TEST(EditorText, SplitsAtSemicolonsOutsideLiteralsAndNames)
{
    // The last case shows that an unclosed quote runs to the end of the text, so a semicolon after
    // it never splits.
    const SplitCase cases[] = {
        {"one", "SELECT 1", {"SELECT 1"}},
        {"two with blanks", " SELECT 1 ;\n\n SELECT 2; ", {"SELECT 1", "SELECT 2"}},
        {"in a text", "SELECT 'a;b'; SELECT 2", {"SELECT 'a;b'", "SELECT 2"}},
        {"in double quotes", "SELECT \"a;b\"", {"SELECT \"a;b\""}},
        {"in a bracketed name", "SELECT [a;b] FROM t", {"SELECT [a;b] FROM t"}},
        {"empty pieces", ";;SELECT 1;;", {"SELECT 1"}},
        {"unterminated literal keeps the rest", "SELECT 'a; SELECT 2", {"SELECT 'a; SELECT 2"}},
    };
    for (const SplitCase& c : cases) {
        QStringList got;
        for (const StatementSpan& span : splitStatements(QString::fromUtf8(c.text)))
            got.append(span.text);
        EXPECT_EQ(got, c.statements) << c.name;
    }
}

TEST(EditorText, SpansStartAtTheirFirstCharacter)
{
    const QString text = QStringLiteral("SELECT 1;\n  SELECT 2");
    const QList<StatementSpan> spans = splitStatements(text);
    ASSERT_EQ(spans.size(), 2);
    // In "SELECT 1;\n  SELECT 2", "SELECT 1;" takes offsets 0 to 8, the newline takes 9 and the
    // blanks take 10 and 11, so the second statement starts at 12. The mid check proves that start
    // points at the trimmed text inside the original string.
    EXPECT_EQ(spans[1].start, 12);
    EXPECT_EQ(text.mid(spans[1].start, spans[1].text.size()), spans[1].text);
}

TEST(EditorText, StatementUnderTheCursor)
{
    // "SELECT 1;" has its semicolon at offset 8 and the newline at 9, so offset 10 starts the
    // second line. A cursor on the semicolon still belongs to the first statement, and a cursor at
    // the very end, behind the trailing newline, falls back to the last statement.
    const QString text = QStringLiteral("SELECT 1;\nSELECT 2;\n");
    struct Case {
        const char* name;
        int cursor;
        const char* statement;
    } cases[] = {
        {"start of the text", 0, "SELECT 1"},
        {"inside the first", 4, "SELECT 1"},
        {"right before the ;", 8, "SELECT 1"},
        {"start of the second line", 10, "SELECT 2"},
        {"behind the last ; with only blanks after", int(text.size()), "SELECT 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statementAt(text, c.cursor).text, QString::fromUtf8(c.statement)) << c.name;
    // An empty text gives a span with empty text, not a failure.
    EXPECT_TRUE(statementAt(QString(), 0).text.isEmpty());
}

TEST(EditorText, PlacesAndNames)
{
    const QString text = QStringLiteral("SELECT\n  x FROM t");
    EXPECT_EQ(placeOf(text, 0).line, 0);
    EXPECT_EQ(placeOf(text, 9).line, 1);
    EXPECT_EQ(placeOf(text, 9).column, 2);
    EXPECT_EQ(bracketedName(QStringLiteral("Members")), QStringLiteral("Members"));
    EXPECT_EQ(bracketedName(QStringLiteral("Order Details")), QStringLiteral("[Order Details]"));
    EXPECT_EQ(bracketedName(QStringLiteral("2nd")), QStringLiteral("[2nd]"));
}

} // namespace
