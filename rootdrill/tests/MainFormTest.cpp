/*
 * Drives the problem generator window through its buttons and checks the list box and the saved
 * file. Each test starts a freshly created form, picks a problem type in the radio group before
 * pressing Make list, and reads the list back as strings. Shuffling is checked against a replay of
 * the same random draws. Saving is checked byte for byte and under injected write faults, taking
 * the error boxes from the host.
 */
#include "MainForm.h"

#include "Choices.h"
#include "Image.h"
#include "LessonTest.h"
#include "ListBox.h"
#include "Random.h"
#include "SafeFile.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cerrno>

namespace {

class RootdrillTest : public LessonTest {
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        // Creates Form1 before each test, so every test sees the window as first built.
        start(QStringLiteral("/opt/lesson/Rootdrill"), [](Shell& s) { s.CreateForm(Form1); });
    }

    QStringList items() const
    {
        QStringList list;
        for (int i = 0; i < Form1->lstOutput->Items.Count(); ++i)
            list << Form1->lstOutput->Items.Strings(i);
        return list;
    }

    // The index must be set before the click, since btnMakeListClick reads ItemIndex while it
    // runs.
    QStringList makeList(int type)
    {
        Form1->rgpType->setItemIndex(type);
        click(Form1->btnMakeList);
        return items();
    }

    // Expected lines contain the superscript two, so they are built from UTF-8 bytes.
    static QString item(const char* utf8) { return QString::fromUtf8(utf8); }
};

TEST_F(RootdrillTest, DesignAsLaidOut)
{
    EXPECT_EQ(Form1->windowTitle(), "Help the mathematics teacher");
    EXPECT_EQ(Form1->size(), QSize(480, 203));
    EXPECT_EQ(Form1->Label1->text(), "Quadratic equations: ");
    EXPECT_EQ(Form1->Label1->pos(), QPoint(16, 16));
    EXPECT_TRUE(Form1->Label1->font().bold());
    EXPECT_EQ(Form1->Label3->pos(), QPoint(88, 45));
    EXPECT_EQ(Form1->Image1->geometry(), QRect(256, 8, 216, 74));
    EXPECT_TRUE(Form1->Image1->Stretch());
    EXPECT_FALSE(Form1->Image1->picture().isNull());
    EXPECT_EQ(Form1->rgpType->geometry(), QRect(8, 86, 113, 109));
    EXPECT_EQ(Form1->rgpType->title(), "Select problem types");
    EXPECT_EQ(Form1->rgpType->Items.Strings(1), "Irrational roots");
    EXPECT_EQ(Form1->rgpType->ItemIndex(), -1);
    EXPECT_EQ(Form1->btnMakeList->geometry(), QRect(136, 86, 75, 25));
    EXPECT_EQ(Form1->btnShuffleList->geometry(), QRect(136, 117, 75, 25));
    EXPECT_EQ(Form1->btnSave->geometry(), QRect(136, 170, 75, 25));
    EXPECT_EQ(Form1->btnSave->text(), "Save ");
    EXPECT_EQ(Form1->lstOutput->geometry(), QRect(217, 88, 255, 107));
    EXPECT_EQ(Form1->lstOutput->TabWidth(), 35);
    EXPECT_EQ(Form1->lstOutput->ItemHeight(), 13);
    // Label2 lies under the list box.
    EXPECT_EQ(Form1->childAt(240, 116), Form1->lstOutput->viewport());
}

TEST_F(RootdrillTest, MakeListEnumeratesEveryEquationOfTheChosenType)
{
    click(Form1->btnMakeList);
    EXPECT_TRUE(items().isEmpty()) << "no type chosen";

    const QStringList rational = makeList(0);
    // 216 and 1712 make 1928 of the 2176 nonzero coefficient triples; the other 248 have no real
    // roots.
    ASSERT_EQ(rational.size(), 216);
    // The first line is the first triple the loops reach, a = -4, b = -17, c = -4, and the last is
    // the final one, a = 4, b = 17, c = 4.
    EXPECT_EQ(rational.first(), item("-4x²-17x-4= 0\tx1 = -4.00 : x2 = -0.25"));
    EXPECT_EQ(rational.last(), item("4x²+17x+4= 0\tx1 = -0.25 : x2 = -4.00"));
    EXPECT_EQ(makeList(0), rational) << "a second press replaces the list";

    const QStringList irrational = makeList(1);
    ASSERT_EQ(irrational.size(), 1712);
    EXPECT_EQ(irrational.first(), item("-4x²-17x-3= 0\tx1 = -4.07 : x2 = -0.18"));
    EXPECT_EQ(irrational.last(), item("4x²+17x+3= 0\tx1 = -0.18 : x2 = -4.07"));
}

TEST_F(RootdrillTest, ShuffleReordersTheSameItems)
{
    const QStringList ordered = makeList(0);
    // Seeding the shared generator makes the shuffle repeatable.
    randomGenerator().seed(2024);
    click(Form1->btnShuffleList);
    QStringList shuffled = items();
    EXPECT_NE(shuffled, ordered);
    // Sorting both copies shows that the shuffle kept exactly the same lines, only in another
    // order.
    std::sort(shuffled.begin(), shuffled.end());
    QStringList sorted = ordered;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(shuffled, sorted);

    // Exactly 1001 exchanges, each of a position p drawn before a position q.
    QStringList replayed = items();
    // A separate generator with the same seed yields the same draws, so applying them to a copy
    // predicts the shuffled list.
    RandomGenerator generator(99);
    for (int i = 0; i < 1001; ++i) {
        const int p = generator.below(int(replayed.size()));
        const int q = generator.below(int(replayed.size()));
        replayed.swapItemsAt(p, q);
    }
    randomGenerator().seed(99);
    click(Form1->btnShuffleList);
    EXPECT_EQ(items(), replayed);

    // With one item every draw is position 0, so each exchange leaves the list alone.
    Form1->lstOutput->Items.Clear();
    Form1->lstOutput->Items.Add("only");
    click(Form1->btnShuffleList);
    EXPECT_EQ(items(), QStringList{"only"});
}

TEST_F(RootdrillTest, ShuffleOnAnEmptyListFailsWithTheListIndexError)
{
    click(Form1->btnShuffleList);
    // The list-index error is shown in one error box, and the list stays empty.
    EXPECT_EQ(host.take(), (std::vector<Box>{{"error", "Rootdrill", "List index out of bounds (0)"}}));
    EXPECT_TRUE(items().isEmpty());
}

TEST_F(RootdrillTest, SaveWritesTheShownOrderInTheCodePageWithCrLf)
{
    // Saving before any list is made still creates the file, with no bytes in it.
    click(Form1->btnSave);
    EXPECT_TRUE(QFile::exists("QuadEqn.txt"));
    EXPECT_EQ(work->readFile("QuadEqn.txt"), "") << "an empty list gives an empty file";

    makeList(0);
    randomGenerator().seed(7);
    click(Form1->btnShuffleList);
    click(Form1->btnSave);
    const QByteArray saved = work->readFile("QuadEqn.txt");
    QByteArray expected;
    for (const QString& line : items())
        expected += line.toLatin1() + "\r\n";
    EXPECT_EQ(saved, expected);
    EXPECT_TRUE(saved.contains("x\xB2")) << "the superscript two is one byte";
}

TEST_F(RootdrillTest, SaveThatCannotCreateTheFileShowsTheError)
{
    // A folder of the same name keeps the file from being created.
    ASSERT_TRUE(QDir().mkdir("QuadEqn.txt"));
    click(Form1->btnSave);
    const auto boxes = host.take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, "error");
    EXPECT_TRUE(boxes[0].text.startsWith("Cannot create file \"")) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains("QuadEqn.txt")) << boxes[0].text.toStdString();
}

TEST_F(RootdrillTest, ASaveThatFailsKeepsTheOldListAndSaysWhy)
{
    using Step = SafeFileWriter::Step;
    // The list of rational roots is shorter than the write buffer, the irrational one longer.
    const struct {
        const char* name;
        int type;
        Step step;
    } rows[] = {
        {"short list, flush", 0, Step::Flush}, {"short list, sync", 0, Step::Sync},
        {"short list, rename", 0, Step::Rename}, {"long list, write", 1, Step::Write},
        {"long list, flush", 1, Step::Flush}, {"long list, sync", 1, Step::Sync},
        {"long list, rename", 1, Step::Rename},
    };
    const QByteArray before("the list saved last time\r\n");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        work->writeFile("QuadEqn.txt", before);
        makeList(row.type);
        ScopedSaveFault fault(row.step, ENOSPC);
        click(Form1->btnSave);
        EXPECT_EQ(host.take(), (std::vector<Box>{{"error", "Rootdrill",
                                                  "Cannot write to file \"QuadEqn.txt\": No space left on device."}}));
        // The fault lasts for one pass of the loop and fires exactly once within it.
        EXPECT_EQ(fault.hits(), 1);
        EXPECT_EQ(work->readFile("QuadEqn.txt"), before);
        // No temporary file is left beside QuadEqn.txt, and the old contents survive.
        EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden).filter("QuadEqn"), QStringList{"QuadEqn.txt"});
    }
    // With no fault left in place, the long list from the last row saves normally.
    click(Form1->btnSave);
    EXPECT_GT(work->readFile("QuadEqn.txt").size(), 16 * 1024) << "the long list is saved once the disk has room";
}

TEST_F(RootdrillTest, ASaveIntoAFolderThatCannotBeWrittenNamesTheFolder)
{
    // A failure at the create step with EACCES gives a message that names both the full path and
    // its folder.
    ScopedSaveFault fault(SafeFileWriter::Step::Create, EACCES);
    click(Form1->btnSave);
    const QString folder = QDir::currentPath();
    EXPECT_EQ(host.take(), (std::vector<Box>{{"error", "Rootdrill",
                                              QStringLiteral("Cannot create file \"%1/QuadEqn.txt\". The folder \"%1\" "
                                                             "cannot be written (Permission denied)").arg(folder)}}));
    EXPECT_FALSE(QFile::exists("QuadEqn.txt"));
}

} // namespace
