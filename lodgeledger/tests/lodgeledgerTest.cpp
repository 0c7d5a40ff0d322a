/*
 * Drives the guest-house program through its buttons, using a copy of the sample BandB.mdb in a
 * per-test work folder. LodgeledgerTest copies the sample and starts the program with createAll.
 * It then clicks buttons and reads either the grid's titles and cells or the file itself through
 * fileRows. Dialog boxes are collected by host and drained with take(). LodgeledgerBadFileTest
 * copies nothing, so each of its cases decides whether BandB.mdb is missing or holds something
 * that is not a database.
 */
#include "dmoBandB.h"
#include "frmQuillanGroup.h"

#include "ADOQuery.h"
#include "DBGrid.h"
#include "DataTesting.h"
#include "LessonTest.h"

#include <QPushButton>


namespace {

// Same order as main, so the form meets a module that does not exist yet, just as it does when the
// program really runs.
void createAll(Shell& s)
{
    s.CreateForm(frmQuillanGroup);
    s.CreateDataModule(dmoBandB);
}

class LodgeledgerTest : public LessonTest {
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        // The copy must come before start(), because the connection opens while the module is
        // created.
        work->copySample(QStringLiteral("BandB.mdb"));
        start(QStringLiteral("/opt/lesson/Lodgeledger"), createAll);
    }

    QString database() const { return work->filePath(QStringLiteral("BandB.mdb")); }
    TDBGrid* grid() const { return frmQuillanGroup->DBGrid1; }
    // Clicks List itself, so the names reflect the file as it is now. The column is found by its
    // title, so a change in column order does not break it.
    QStringList surnames()
    {
        click(frmQuillanGroup->btnList);
        QStringList names;
        const int column = int(grid()->titles().indexOf(QStringLiteral("Surname")));
        for (int r = 0; r < grid()->rowCount(); ++r)
            names << grid()->cellText(r, column);
        return names;
    }
};

TEST_F(LodgeledgerTest, DesignAsLaidOut)
{
    EXPECT_EQ(frmQuillanGroup->windowTitle(), QStringLiteral("Quillan Group"));
    EXPECT_EQ(frmQuillanGroup->size(), QSize(819, 426));
    EXPECT_EQ(grid()->geometry(), QRect(8, 8, 686, 409));
    const struct {
        QPushButton* button;
        int top;
        const char* caption;
    } buttons[] = {{frmQuillanGroup->btnList, 8, "List"},         {frmQuillanGroup->btnMrDunmore, 55, "Mr Dunmore"},
                   {frmQuillanGroup->btnEnglish, 102, "English"}, {frmQuillanGroup->btnCost, 149, "Cost"},
                   {frmQuillanGroup->btnDiscount, 196, "Discount"}, {frmQuillanGroup->btnBrankov, 243, "Brankov"}};
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->geometry(), QRect(700, b.top, 111, 41)) << b.caption;
        EXPECT_EQ(b.button->text(), QString::fromLatin1(b.caption));
    }
    // The connection opened while the module was created; the query waits for a button.
    EXPECT_TRUE(dmoBandB->conBandB->Connected());
    EXPECT_EQ(grid()->DataSource(), dmoBandB->sorQuery);
    EXPECT_EQ(grid()->rowCount(), 0);
}

TEST_F(LodgeledgerTest, ListOrdersBySurnameThenFirstName)
{
    click(frmQuillanGroup->btnList);
    EXPECT_EQ(grid()->titles(), (QStringList{"ClientNo", "Title", "FName", "Surname", "IDNumber", "Regular",
                                             "Nationality"}));
    const QStringList rows = gridRows(grid());
    ASSERT_EQ(rows.size(), 9);
    // Equal surnames are ordered by first name, as these two rows show.
    EXPECT_EQ(rows[0], QStringLiteral("6|Mr|Bastiaan|Ackerley|9101045188086|False|Dutch"));
    EXPECT_EQ(rows[1], QStringLiteral("3|Ms|Tamsin|Ackerley|8507140198082|True|South African"));
    EXPECT_EQ(surnames(), (QStringList{"Ackerley", "Ackerley", "Brink", "Carrow", "Dunmore", "Pellinore",
                                       "Pellinore", "Solvang", "Zitha"}));
}

// Accented surnames stand with their plain letter, whatever their case, and the first name
// decides between two that differ only in case.
TEST_F(LodgeledgerTest, ListPutsAccentedSurnamesWithTheirLetter)
{
    // Rows are inserted straight into the file, and the List click below reads them back.
    fileRows(database(), "INSERT INTO tblClients (ClientNo, Title, FName, Surname) VALUES"
                         " (10, 'Mr', 'Zed', 'Élan'), (11, 'Mr', 'Abe', 'élan'), (12, 'Mr', 'Hans', 'Ulrich')");
    click(frmQuillanGroup->btnList);
    const int first = int(grid()->titles().indexOf(QStringLiteral("FName")));
    const int last = int(grid()->titles().indexOf(QStringLiteral("Surname")));
    QStringList names;
    for (int r = 0; r < grid()->rowCount(); ++r)
        names << grid()->cellText(r, first) + u' ' + grid()->cellText(r, last);
    // The slice starts at the sample's fifth surname. Both accented rows follow it and come before
    // P, and the lower-case one comes first only because of its first name.
    EXPECT_EQ(names.mid(4, 5), (QStringList{"Hendrik Dunmore", "Abe élan", "Zed Élan", "Alwen Pellinore",
                                            "Corwin Pellinore"}));
    // The added surname starting with U sorts before the sample's last row, which stays at the
    // end.
    EXPECT_EQ(names.last(), QStringLiteral("Nomvula Zitha"));
}

TEST_F(LodgeledgerTest, MrDunmoreTotalsClientOnesOrdersAsMoney)
{
    click(frmQuillanGroup->btnMrDunmore);
    EXPECT_EQ(grid()->titles(), QStringList{"TotalDue"});
    EXPECT_EQ(gridRows(grid()), QStringList{"R289.49"});
}

TEST_F(LodgeledgerTest, MrDunmoreWithoutOrdersShowsOneEmptyTotal)
{
    fileRows(database(), "DELETE FROM tblOrders WHERE ClientNo = 1");
    click(frmQuillanGroup->btnMrDunmore);
    // SUM over no rows still gives one row, and its cell is empty.
    EXPECT_EQ(gridRows(grid()), QStringList{QString()});
}

TEST_F(LodgeledgerTest, CostShowsSellingAndCostPriceOfClientOne)
{
    click(frmQuillanGroup->btnCost);
    EXPECT_EQ(grid()->titles(), (QStringList{"Date", "Category", "Selling_Price", "Cost"}));
    // Cost is the selling price * 100 / 125; 29.99 gives 23.992, which is shown as R23.99.
    EXPECT_EQ(gridRows(grid()), (QStringList{"2023/03/01|Breakfast|R40.00|R32.00",
                                             "2023/03/01|Laundry|R32.00|R25.60",
                                             "2023/03/02|Dinner|R187.50|R150.00",
                                             "2023/03/03|Bar|R29.99|R23.99"}));
}

TEST_F(LodgeledgerTest, DiscountLowersOrdersOfThirtyOrMoreEachTime)
{
    // Ordering by OrderNo makes the lists from both clicks comparable position by position.
    const char* prices = "SELECT SellingPrice FROM tblOrders ORDER BY OrderNo";
    // List runs first so the grid has rows, which shows that the discount empties it.
    click(frmQuillanGroup->btnList);
    click(frmQuillanGroup->btnDiscount);
    // A change leaves the query closed, and the file holds the change at once.
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_FALSE(dmoBandB->qryQuery->Active());
    EXPECT_EQ(fileRows(database(), prices),
              (QStringList{"35", "27", "182.5", "29.99", "35", "1245", "25", "15"}));
    click(frmQuillanGroup->btnDiscount);
    EXPECT_EQ(fileRows(database(), prices),
              (QStringList{"30", "27", "177.5", "29.99", "30", "1240", "25", "15"}));
}

TEST_F(LodgeledgerTest, EnglishRemovesEveryEnglishClient)
{
    click(frmQuillanGroup->btnEnglish);
    // An executed statement leaves the grid empty; surnames() then clicks List to see the result.
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_EQ(surnames(), (QStringList{"Ackerley", "Ackerley", "Brink", "Dunmore", "Solvang", "Zitha"}));
    EXPECT_TRUE(fileRows(database(), "SELECT * FROM tblClients WHERE Nationality = 'English'").isEmpty());
}

TEST_F(LodgeledgerTest, BrankovJoinsTheListOnceAndASecondInsertIsRejected)
{
    click(frmQuillanGroup->btnBrankov);
    EXPECT_EQ(surnames(), (QStringList{"Ackerley", "Ackerley", "Brankov", "Brink", "Carrow", "Dunmore",
                                       "Pellinore", "Pellinore", "Solvang", "Zitha"}));
    EXPECT_EQ(fileRows(database(), "SELECT * FROM tblClients WHERE ClientNo = 22"),
              QStringList{"22|Mr|Osric|Brankov|8103026142089|0|Swedish"});

    // Client 22 exists now: the database refuses the insert, and the grid is left empty.
    click(frmQuillanGroup->btnBrankov);
    const auto boxes = host.take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, QStringLiteral("error"));
    EXPECT_EQ(boxes[0].title, QStringLiteral("Lodgeledger"));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("ClientNo"))) << qPrintable(boxes[0].text);
    EXPECT_EQ(grid()->rowCount(), 0);
    // Ten rows: the sample's nine plus the single insert that succeeded.
    EXPECT_EQ(fileRows(database(), "SELECT COUNT(*) FROM tblClients"), QStringList{"10"});
}

// Start-up without a usable database: one error box for the connection, an empty grid, and
// every button failing with the provider's message naming the file.
class LodgeledgerBadFileTest : public LessonTest {};

TEST_F(LodgeledgerBadFileTest, MissingOrBrokenDatabaseFailsEveryButton)
{
    const struct {
        const char* name;
        QByteArray contents;   // empty: no file at all
        QString message;
    } cases[] = {
        {"missing", {}, QStringLiteral("Could not find file '%1'.")},
        {"not a database", "This is a letter, not a database.\r\n",
         QStringLiteral("Unrecognized database format '%1'.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The missing case runs first, before any file has been written to the work folder that
        // all cases share.
        if (!c.contents.isEmpty())
            work->writeFile(QStringLiteral("BandB.mdb"), c.contents);
        const QString expected = c.message.arg(work->filePath(QStringLiteral("BandB.mdb")));
        start(QStringLiteral("/opt/lesson/Lodgeledger"), createAll);
        // Start-up shows exactly one box, titled with the program's name, whose message names the
        // full path.
        EXPECT_EQ(host.take(), (std::vector<Box>{{QStringLiteral("error"), QStringLiteral("Lodgeledger"), expected}}));
        // The form is still shown even though the connection failed.
        EXPECT_TRUE(frmQuillanGroup->isVisible());
        EXPECT_EQ(frmQuillanGroup->DBGrid1->rowCount(), 0);
        for (QPushButton* b : {frmQuillanGroup->btnList, frmQuillanGroup->btnMrDunmore, frmQuillanGroup->btnEnglish,
                               frmQuillanGroup->btnCost, frmQuillanGroup->btnDiscount, frmQuillanGroup->btnBrankov}) {
            click(b);
            // Each click shows one box with the same message. takeTexts drains the boxes, so the
            // next button starts clean.
            EXPECT_EQ(host.takeTexts(), QStringList{expected}) << qPrintable(b->text());
        }
        // Stopped before the next case so that start() creates a new form and module.
        stop();
    }
}

} // namespace
