/*
 * Tests the line list that TMemo and TRichEdit share. Text set or added is split into lines at CR
 * LF, lone CR and lone LF, and Text gives every line followed by CR LF. Out-of-range indexes throw
 * EStringListError, and SaveToFile writes one byte per character with CR LF after every line. The
 * rich edit's tab stops are checked in laid-out pixels.
 */
#include "LineList.h"

#include "Exceptions.h"
#include "TempDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

struct AddCase {
    const char* name;
    QString before;       // the whole text set first
    QString added;
    QStringList lines;    // the lines afterwards
};

class LinesAddTest : public ::testing::TestWithParam<AddCase> {};

QStringList linesOf(const TLines& lines)
{
    QStringList result;
    for (int i = 0; i < lines.Count(); ++i)
        result << lines.Strings(i);
    return result;
}

TEST_P(LinesAddTest, MemoAndRichEditAgree)
{
    const AddCase& c = GetParam();
    TMemo memo;
    TRichEdit rich;
    // Runs the same steps on both controls, and each must give the same lines.
    for (TLines* lines : {&memo.Lines, &rich.Lines}) {
        lines->setText(c.before);
        lines->Add(c.added);
        EXPECT_EQ(linesOf(*lines), c.lines);
        // Every line ends with CR LF, the last one included; no lines give an empty text.
        EXPECT_EQ(lines->Text(), c.lines.isEmpty() ? QString()
                                                   : c.lines.join(QStringLiteral("\r\n")) + "\r\n");
    }
}

// Worked cases: a before text ending in CR LF is one line, and the added "\r\nNew\r\nH\r\nD" opens
// with a break, so it adds an empty line, then New, H and D. An added text ending in a break adds
// a final empty line, so "a\rb\nc\r" gives a, b, c and an empty line.
INSTANTIATE_TEST_SUITE_P(Table, LinesAddTest, ::testing::Values(
    AddCase{"IntoEmpty", "", "one", {"one"}},
    AddCase{"EmptyTextIsAnEmptyLine", "", "", {""}},
    AddCase{"AfterUnterminatedLine", "Memo1\r\nOutput", "x", {"Memo1", "Output", "x"}},
    AddCase{"AfterTerminatedLine", "Calculations for cone \r\n", "\r\nNew\r\nH\r\nD",
            {"Calculations for cone ", "", "New", "H", "D"}},
    AddCase{"TrailingBreakAddsEmptyLine", "", "heading\r\n", {"heading", ""}},
    AddCase{"LoneCrAndLf", "", "a\rb\nc\r", {"a", "b", "c", ""}},
    AddCase{"TabsKept", "x", "Ann:\t0715", {"x", "Ann:\t0715"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinesTest, CountClearAndBounds)
{
    TMemo memo;
    EXPECT_EQ(memo.Lines.Count(), 0);
    // Unlike Add, setText's trailing CR LF makes no extra line: this gives two lines, not three.
    memo.Lines.setText(QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(memo.Lines.Count(), 2);
    // The widget's own text uses LF breaks.
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("a\nb\n"));
    EXPECT_THROW(memo.Lines.Strings(2), EStringListError);
    EXPECT_THROW(memo.Lines.Strings(-1), EStringListError);
    memo.Lines.Clear();
    EXPECT_EQ(memo.Lines.Count(), 0);
    EXPECT_EQ(memo.Lines.Text(), QString());
}

TEST(LinesTest, SavesCodePageWithCrLfAfterEveryLine)
{
    TempWorkDir work;
    TMemo memo;
    memo.Lines.setText(QStringLiteral("Zoë €5\nlast"));
    memo.Lines.SaveToFile(QStringLiteral("out.txt"));
    // In the expected bytes, ë is 0xEB and € is 0x80, one byte each, and the last line also ends
    // in CR LF.
    EXPECT_EQ(work.readFile(QStringLiteral("out.txt")), QByteArray("Zo\xEB \x80" "5\r\nlast\r\n"));

    // Overwrites, and an empty memo gives an empty file.
    memo.Lines.Clear();
    memo.Lines.SaveToFile(QStringLiteral("out.txt"));
    EXPECT_EQ(work.readFile(QStringLiteral("out.txt")), QByteArray());
}

TEST(LinesTest, SaveFailureRaises)
{
    TempWorkDir work;
    TMemo memo;
    memo.Lines.Add(QStringLiteral("x"));
    // Creating a file in a folder that does not exist raises EFCreateError.
    EXPECT_THROW(memo.Lines.SaveToFile(QStringLiteral("missing-folder/out.txt")), EFCreateError);
}

// Columns separated by tabs start at the tab stops whatever the width of the text before.
TEST(RichEditTest, TabStopsInPointsLineUpColumns)
{
    TRichEdit rich;
    rich.resize(600, 200);
    rich.setTabStops({100.0, 200.0});
    EXPECT_EQ(rich.tabStops(), (QList<double>{100.0, 200.0}));
    // Text is set and cleared before the lines are added, so the tab stops are expected to survive
    // Clear.
    rich.Lines.setText(QStringLiteral("replaced\r\nand cleared"));
    rich.Lines.Clear();
    rich.Lines.Add(QStringLiteral("a\tb\tc"));
    rich.Lines.Add(QStringLiteral("wider text\tb\tc"));
    rich.show();
    // Lets the shown editor lay out its text before the line positions are read.
    QCoreApplication::processEvents();
    for (int line = 0; line < 2; ++line) {
        const QTextBlock block = rich.document()->findBlockByNumber(line);
        ASSERT_GT(block.layout()->lineCount(), 0);
        const QTextLine textLine = block.layout()->lineAt(0);
        const int firstTab = block.text().indexOf(u'\t');
        const int secondTab = block.text().lastIndexOf(u'\t');
        // cursorToX at tab+1 is where the text after the tab starts. Both "a" and "wider text"
        // must reach the same stop, to within a pixel.
        EXPECT_NEAR(textLine.cursorToX(firstTab + 1), pointsToPixels(100.0), 1.0);
        EXPECT_NEAR(textLine.cursorToX(secondTab + 1), pointsToPixels(200.0), 1.0);
    }
}

} // namespace
