/*
 * Drives Townbook through LessonTest. Each TownbookTest copies the sample Cities.mdb into the work
 * folder, starts the program with the same setup as main, clicks buttons, and reads the grid and
 * the message boxes the host collected. The first grid column is compared with the sample's town
 * numbers to see which rows a change added or removed. TownbookMissingFileTest starts without
 * copying the file and checks that every button fails the same way.
 */
#include "CitiesDM.h"
#include "frmCities.h"

#include "ADOQuery.h"
#include "DBGrid.h"
#include "DataTesting.h"
#include "LessonTest.h"

#include <QFileInfo>
#include <QPushButton>

namespace {

// The first cell of each row: the town or province number.
QStringList firstColumn(const TDBGrid* grid)
{
    // Reads column 0 of every row as text, in grid order.
    QStringList ids;
    for (int r = 0; r < grid->rowCount(); ++r)
        ids << grid->cellText(r, 0);
    return ids;
}

// The nine town numbers of the sample in listing order. 6800 is at index 5.
const QStringList kTowns = {"1010", "2150", "3320", "4470", "5230", "6800", "7015", "8125", "9040"};

class TownbookTest : public LessonTest {
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        // Copied before start, because the module opens its connection while it is created.
        work->copySample(QStringLiteral("Cities.mdb"));
        start(QStringLiteral("/opt/lesson/Townbook"), [](Shell& s) {
            s.CreateForm(frmCities);
            s.CreateDataModule(CitiesDM);
        });
    }

    TDBGrid* grid() const { return frmCities->dbgCitieData; }
};

TEST_F(TownbookTest, DesignAsLaidOut)
{
    EXPECT_EQ(frmCities->windowTitle(), QStringLiteral("Cities in South Africa"));
    EXPECT_EQ(frmCities->size(), QSize(790, 406));
    EXPECT_EQ(frmCities->font().pixelSize(), 13);
    EXPECT_EQ(grid()->geometry(), QRect(8, 8, 774, 281));
    EXPECT_EQ(frmCities->btnAll->geometry(), QRect(16, 304, 121, 33));
    EXPECT_EQ(frmCities->btnInsert->geometry(), QRect(160, 304, 121, 33));
    EXPECT_EQ(frmCities->btnUpdate->geometry(), QRect(304, 304, 121, 33));
    EXPECT_EQ(frmCities->btnDelete->geometry(), QRect(448, 304, 105, 33));
    EXPECT_EQ((QStringList{frmCities->btnAll->text(), frmCities->btnInsert->text(), frmCities->btnUpdate->text(),
                           frmCities->btnDelete->text()}),
              (QStringList{"Show all towns", "Insert town/city", "Update Population", "Delete Cities"}));
    // Connected at start, but nothing is listed until a button is pressed.
    EXPECT_EQ(grid()->DataSource(), CitiesDM->sorCities);
    EXPECT_FALSE(CitiesDM->qryCities->Active());
    EXPECT_EQ(grid()->rowCount(), 0);
}

TEST_F(TownbookTest, ShowAllTownsListsTheCitiesTable)
{
    click(frmCities->btnAll);
    EXPECT_EQ(grid()->titles(), (QStringList{"ID", "town", "latitude", "longitude", "zoom_level"}));
    EXPECT_EQ(firstColumn(grid()), kTowns);
    // Index 5 is town 6800, the row the delete button removes.
    EXPECT_EQ(gridRows(grid())[5], QStringLiteral("6800|Johannesburg|-26.204103|28.047305|9"));
}

TEST_F(TownbookTest, InsertListsTheNewTownAndASecondInsertIsRejected)
{
    click(frmCities->btnInsert);
    EXPECT_TRUE(gridRows(grid()).contains(QStringLiteral("12680|Willowdon|-31.324795|26.663102|11")));
    // The nine sample towns plus Willowdon.
    EXPECT_EQ(grid()->rowCount(), 10);

    // The number 12680 is taken now: the error box shows the database's refusal and the
    // listing does not run.
    click(frmCities->btnInsert);
    const auto boxes = host.take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, QStringLiteral("error"));
    EXPECT_EQ(boxes[0].title, QStringLiteral("Townbook"));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("cities.ID"))) << qPrintable(boxes[0].text);
    // The grid that showed 10 rows is now empty and the query inactive.
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_FALSE(CitiesDM->qryCities->Active());
}

TEST_F(TownbookTest, UpdatePopulationTwiceListsTheProvincesEachTime)
{
    // Each press sets the same population, so both presses must list the same nine provinces.
    for (int press = 1; press <= 2; ++press) {
        click(frmCities->btnUpdate);
        EXPECT_EQ(grid()->titles(), (QStringList{"province_ID", "province_name", "capital", "population", "area_km2"}));
        const QStringList rows = gridRows(grid());
        ASSERT_EQ(rows.size(), 9);
        EXPECT_EQ(rows[5], QStringLiteral("6|Gauteng|Johannesburg|14717000|18178")) << press;
        EXPECT_EQ(rows[4], QStringLiteral("5|Mpumalanga|Mbombela|4679786|76495")) << press;
    }
}

TEST_F(TownbookTest, DeleteCitiesTwiceRemovesTownSixThousandEightHundredOnce)
{
    QStringList remaining = kTowns;
    remaining.removeAll(QStringLiteral("6800"));
    click(frmCities->btnDelete);
    // remaining is kTowns without 6800, in the same order.
    EXPECT_EQ(firstColumn(grid()), remaining);
    // Nothing is left to delete: no message, and the towns are listed again.
    click(frmCities->btnDelete);
    EXPECT_EQ(firstColumn(grid()), remaining);
}

// Without its database the program reports the connection once while the module is
// created, opens with an empty grid, and every button then fails naming the file, before
// any listing runs.
class TownbookMissingFileTest : public LessonTest {};

TEST_F(TownbookMissingFileTest, EveryButtonFailsNamingTheFile)
{
    // The message carries the full path in the work folder where the program looked for the file.
    const QString expected =
        QStringLiteral("Could not find file '%1'.").arg(work->filePath(QStringLiteral("Cities.mdb")));
    start(QStringLiteral("/opt/lesson/Townbook"), [](Shell& s) {
        s.CreateForm(frmCities);
        s.CreateDataModule(CitiesDM);
    });
    // Exactly one message during start-up: the connection's failure.
    EXPECT_EQ(host.takeTexts(), QStringList{expected});
    EXPECT_TRUE(frmCities->isVisible());
    for (QPushButton* b : {frmCities->btnAll, frmCities->btnInsert, frmCities->btnUpdate, frmCities->btnDelete}) {
        click(b);
        EXPECT_EQ(host.takeTexts(), QStringList{expected}) << qPrintable(b->text());
        EXPECT_EQ(frmCities->dbgCitieData->rowCount(), 0) << qPrintable(b->text());
    }
    // The failed attempts do not create the database file.
    EXPECT_FALSE(QFileInfo::exists(work->filePath(QStringLiteral("Cities.mdb"))));
}

} // namespace
