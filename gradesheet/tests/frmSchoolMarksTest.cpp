/*
 * Drives the marks window through its buttons and checks both the shared arrMarks table and the
 * lines in the results list. Each test starts from an all-zero table and a newly created form.
 * Helpers press numbered question buttons and return only the lines they added, or write a
 * marks.csv into the working folder and press Read CSV. Message boxes the window raises are
 * gathered by host and taken with host.take(), so a test can check that reading failed with
 * exactly one error box and that the table and list kept their earlier state.
 */
#include "frmSchoolMarks.h"

#include "LessonTest.h"
#include "ListBox.h"
#include "MarksFile.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <functional>

#include <sys/stat.h>

namespace {

class GradesheetTest : public LessonTest {
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        // arrMarks is global and outlives each form, so all 5 × 7 = 35 values are zeroed here to
        // make every test begin as before any read.
        std::fill(&arrMarks[0][0], &arrMarks[0][0] + 35, 0);
        start(QStringLiteral("/opt/lesson/Gradesheet"),
              [](Shell& s) { s.CreateForm(frmSchoolMarks); });
    }

    QStringList lines() const
    {
        QStringList items;
        for (int i = 0; i < frmSchoolMarks->lbxResults->Items.Count(); ++i)
            items << frmSchoolMarks->lbxResults->Items.Strings(i);
        return items;
    }

    // Presses the questions in order and returns the lines they added.
    QStringList ask(std::initializer_list<int> questions)
    {
        // Counting first lets ask return only what its questions added; Q1 adds two lines, so
        // asking all fifteen returns sixteen.
        const qsizetype before = lines().size();
        for (int n : questions)
            click(frmSchoolMarks->btnQ[size_t(n - 1)]);
        return lines().mid(before);
    }

    QStringList askAll()
    {
        return ask({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    }

    void readCsv(const QByteArray& content)
    {
        work->writeFile("marks.csv", content);
        click(frmSchoolMarks->btnReadCSV);
    }

    QStringList rowOf(int row) const
    {
        QStringList values;
        for (int col = 0; col < 7; ++col)
            values << QString::number(arrMarks[row][col]);
        return values;
    }

    // The reader skips this first line unread, so its text only has to fill one line.
    const QByteArray header = "No,Age,Fees,M1,M2,Ass,Exam\r\n";
};

TEST_F(GradesheetTest, DesignAsLaidOut)
{
    EXPECT_EQ(frmSchoolMarks->windowTitle(), "School Marks");
    EXPECT_EQ(frmSchoolMarks->size(), QSize(683, 323));
    EXPECT_EQ(frmSchoolMarks->lblResults->pos(), QPoint(8, 8));
    EXPECT_EQ(frmSchoolMarks->lblResults->text(), "Results");
    EXPECT_EQ(frmSchoolMarks->lbxResults->geometry(), QRect(8, 27, 665, 257));
    EXPECT_EQ(frmSchoolMarks->lbxResults->TabWidth(), 50);
    EXPECT_EQ(frmSchoolMarks->lbxResults->ItemHeight(), 13);
    EXPECT_EQ(frmSchoolMarks->btnReadCSV->geometry(), QRect(8, 290, 65, 25));
    EXPECT_EQ(frmSchoolMarks->btnReadCSV->text(), "Read CSV");
    // Buttons are looked up by object name, so this also checks the names the constructor gives.
    for (int n = 1; n <= 15; ++n) {
        QPushButton* button = find<QPushButton>(frmSchoolMarks, qPrintable(QStringLiteral("btnQ%1").arg(n)));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->geometry(), QRect(94 + 39 * (n - 1), 290, 33, 25));
        EXPECT_EQ(button->text(), QString::number(n));
    }
}

TEST_F(GradesheetTest, QuestionsBeforeReadingComputeOverZeros)
{
    // With all zeros, the scans that start at 0 name student 0, Q13's starting value gives 1, and
    // Q8's 0 == 0 gives the obtained message.
    EXPECT_EQ(askAll(), (QStringList{
                            "",
                            "The average mark of 20003 is:  0.00",
                            "The highest mark of 20002 is:  0",
                            "Total fees outstanding is:  R0.00",
                            "The average age is:  0.0",
                            "The highest mark is:  0",
                            "The average mark is:  0.00",
                            "The lowest mark of 20005 is:  0",
                            "20004 obtained personal best mark for the assignment",
                            "200002 did NOT obtained and average > 90%",
                            "The age of the oldest student is:  0",
                            "0 got the best exam mark",
                            "0 has highest outstanding fees",
                            "1 has the highest average mark",
                            "The lowest mark is:  0",
                            "The lowest mark of 20004 is:  0",
                        }));
}

TEST_F(GradesheetTest, SampleFileListsTheTableAndAnswersEveryQuestion)
{
    work->copySample("marks.csv");
    // Reading twice still lists only five lines, which shows that each read clears the list first.
    click(frmSchoolMarks->btnReadCSV);
    click(frmSchoolMarks->btnReadCSV);
    const QStringList table = {
        "20001\t17\t1500\t65\t72\t80\t68\t", "20002\t18\t0\t92\t95\t88\t91\t",
        "20003\t17\t2500\t55\t61\t70\t58\t", "20004\t19\t300\t74\t81\t85\t79\t",
        "20005\t18\t2500\t48\t52\t60\t45\t"};
    EXPECT_EQ(lines(), table);
    EXPECT_EQ(askAll(), (QStringList{
                            "",
                            "The average mark of 20003 is:  61.00",
                            "The highest mark of 20002 is:  95",
                            "Total fees outstanding is:  R6800.00",
                            "The average age is:  17.8",
                            "The highest mark is:  95",
                            "The average mark is:  70.95",
                            "The lowest mark of 20005 is:  45",
                            "20004 obtained personal best mark for the assignment",
                            "200002 obtained and average > 90%",
                            "The age of the oldest student is:  19",
                            "20002 got the best exam mark",
                            "20003 has highest outstanding fees",
                            "20002 has the highest average mark",
                            "The lowest mark is:  45",
                            "The lowest mark of 20004 is:  74",
                        }));
    // Reading again lists the table afresh, without the answers.
    click(frmSchoolMarks->btnReadCSV);
    EXPECT_EQ(lines(), table);
}

TEST_F(GradesheetTest, ShortRowsRepeatTheirLastFieldAndExtraFieldsAndLinesAreIgnored)
{
    // '1,2,3' fills columns 0 and 1, then the comma-less '3' fills columns 2 to 6; the nine-field
    // row keeps its first seven; ' 7' has no comma, so all seven get 7; the trailing comma adds
    // nothing; 'not read' lies past the fifth row.
    readCsv(header + "1,2,3\r\n4,5,6,7,8,9,10,11,12\n 7\r\n1,1,1,1,1,1,1,\r\n"
                     "2,2,2,2,2,2,2\r\nnot read\r\n");
    // An empty take means no message box appeared.
    EXPECT_TRUE(host.take().empty());
    EXPECT_EQ(rowOf(0), QStringList({"1", "2", "3", "3", "3", "3", "3"}));
    EXPECT_EQ(rowOf(1), QStringList({"4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(rowOf(2), QStringList({"7", "7", "7", "7", "7", "7", "7"}));
    EXPECT_EQ(rowOf(3), QStringList({"1", "1", "1", "1", "1", "1", "1"}));
    EXPECT_EQ(lines().size(), 5);
}

TEST_F(GradesheetTest, TiesAndBoundariesFollowTheFixedRules)
{
    // Row 2 averages exactly 90; row 4's assignment equals another of its marks at the top;
    // rows 1 and 3 share the best exam mark and the best average, rows 2 and 4 the fees.
    readCsv(header + "11,17,100,80,80,80,99\r\n22,18,500,90,90,90,90\r\n"
                     "33,17,100,99,80,62,99\r\n44,19,500,85,70,85,60\r\n"
                     "55,18,0,10,20,30,40\r\n");
    // Row 1 averages exactly 90, so Q9 says NOT; row 3's assignment of 85 ties its top mark, so Q8
    // says obtained; the tied exam 99 and fees 500 go to the first rows, 11 and 22; row 1's
    // average of 90 beats 84.75 and 85.
    EXPECT_EQ(ask({8, 9, 11, 12, 13}), (QStringList{
                                           "20004 obtained personal best mark for the assignment",
                                           "200002 did NOT obtained and average > 90%",
                                           "11 got the best exam mark",
                                           "22 has highest outstanding fees",
                                           "22 has the highest average mark",
                                       }));
    // Writing the global directly shows that Q8 reads the table at click time: 84 is now below the
    // row's 85.
    arrMarks[3][5] = 84;
    EXPECT_EQ(ask({8}), QStringList{"20004 did NOT obtained personal best mark for the assignment"});
}

TEST_F(GradesheetTest, SumsOfLargeValuesDoNotWrapRound)
{
    QByteArray rows;
    for (int row = 0; row < 5; ++row)
        rows += "1,2147483647,2147483647,2147483647,2147483647,2147483647,2147483647\r\n";
    readCsv(header + rows);
    EXPECT_EQ(ask({1, 3, 4, 6}), (QStringList{
                                     "",
                                     "The average mark of 20003 is:  2147483647.00",
                                     "Total fees outstanding is:  R10737418235.00",
                                     "The average age is:  2147483647.0",
                                     "The average mark is:  2147483647.00",
                                 }));
}

TEST_F(GradesheetTest, MissingFileKeepsTableAndList)
{
    work->copySample("marks.csv");
    click(frmSchoolMarks->btnReadCSV);
    ASSERT_TRUE(QFile::remove("marks.csv"));
    ask({2});
    const QStringList before = lines();
    // ReadMarksFile fails at the open, before the list is cleared, so Q2's answer stays and
    // arrMarks keeps the sample's 95.
    click(frmSchoolMarks->btnReadCSV);
    const auto boxes = host.take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, "error");
    EXPECT_EQ(boxes[0].title, "Gradesheet");
    EXPECT_TRUE(boxes[0].text.contains("\"marks.csv\"")) << boxes[0].text.toStdString();
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(arrMarks[1][4], 95);
}

TEST_F(GradesheetTest, BadFieldOrMissingLineStopsReadingAtThatField)
{
    const struct {
        QByteArray rows;
        QString message;
        int row, col; // the field that failed
    } cases[] = {
        {"1,2,3,4,5,6,7\r\n8,9,1O,11,12,13,14\r\n", "'1O' is not a valid integer value.", 1, 2},
        {"1,2,3,4,5,6,7\r\n8,9,,11,12,13,14\r\n", "'' is not a valid integer value.", 1, 2},
        {"1,2,3,4,5,6,7\r\n8,9,10,11,12,13,14", "'' is not a valid integer value.", 2, 0},
    };
    // In the last case the file ends after two rows, so the third line read is empty and its first
    // field fails.
    for (const auto& c : cases) {
        // Fives make untouched fields visible, and the lone 'kept' line shows that a failed read
        // never clears the list.
        std::fill(&arrMarks[0][0], &arrMarks[0][0] + 35, 5);
        frmSchoolMarks->lbxResults->Items.Clear();
        frmSchoolMarks->lbxResults->Items.Add("kept");
        readCsv(header + c.rows);
        const auto boxes = host.take();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], (Box{"error", "Gradesheet", c.message}));
        // Fields before the failing one are written, while the failing field and every field after
        // it keep their 5.
        EXPECT_EQ(rowOf(0), QStringList({"1", "2", "3", "4", "5", "6", "7"}));
        EXPECT_EQ(arrMarks[1][1], 9);
        EXPECT_EQ(arrMarks[c.row][c.col], 5) << "the failing field keeps its old value";
        EXPECT_EQ(arrMarks[4][6], 5);
        EXPECT_EQ(lines(), QStringList{"kept"});
    }
}

TEST_F(GradesheetTest, HostileFilesGiveAShortBoxAtOnceAndKeepTheTable)
{
    // Each file is made by a step of its own: a field of 10 MB, a FIFO, a device, a file past
    // the 64 MB bound. None may hold the window or put megabytes into its box.
    const QByteArray huge(10 * 1024 * 1024, 'x');
    // The message quotes a long field cut to its first 60 characters plus one closing character,
    // so the box stays short.
    const QString quoted = QString(60, u'x') + QChar(0x2026);
    const auto write = [&](const QByteArray& rows) {
        // rows is copied into the closure because make runs later, after the argument passed to
        // write is gone.
        return [&, rows] { work->writeFile("marks.csv", header + rows); };
    };
    const struct {
        const char* name;
        std::function<void()> make;
        QString message;
    } cases[] = {
        {"a field of 10 MB", write("1,2," + huge + ",4,5,6,7\r\n"),
         QStringLiteral("'%1' is not a valid integer value.").arg(quoted)},
        {"10 MB of digits", write("1,2," + QByteArray(10 * 1024 * 1024, '7') + "\r\n"),
         QStringLiteral("'%1' is not a valid integer value.").arg(QString(60, u'7') + QChar(0x2026))},
        {"a FIFO", [] { ASSERT_EQ(::mkfifo("marks.csv", 0600), 0); },
         QStringLiteral("Cannot open file \"marks.csv\" for reading: Not a regular file.")},
        {"a device", [] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), QStringLiteral("marks.csv"))); },
         QStringLiteral("Cannot open file \"marks.csv\" for reading: Not a regular file.")},
        {"past the bound", [] {
             QFile file(QStringLiteral("marks.csv"));
             // Resizing to 64 MB plus one byte puts the file one byte past the reader's bound.
             ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(64 * 1024 * 1024 + 1));
         },
         QStringLiteral("Cannot open file \"marks.csv\" for reading: The file is larger than 64 MB, more than a "
                        "text file holds.")},
    };
    // The sample is read first, so every failing case is checked against a row that already holds
    // data.
    work->copySample("marks.csv");
    click(frmSchoolMarks->btnReadCSV);
    const QStringList before = rowOf(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the old file first lets mkfifo and the link succeed, since both fail on an
        // existing path.
        QFile::remove(QStringLiteral("marks.csv"));
        c.make();
        click(frmSchoolMarks->btnReadCSV);
        const auto boxes = host.take();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], (Box{"error", "Gradesheet", c.message}));
        // Row 1 is checked because the written cases fail in row 0, whose first fields do get
        // overwritten.
        EXPECT_EQ(rowOf(1), before);
    }
}

} // namespace
