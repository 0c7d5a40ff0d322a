#include "Components.h"
#include "DBGrid.h"
#include "DataFixture.h"
#include "DialogHost.h"
#include "Form.h"
#include "ScriptedDialogHost.h"
#include "TypingHand.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// The grid as the user sees it: titles, formatted cells, the current row kept with the
// dataset, and edits written when the row is left.
class GridTest : public DataTest {
protected:
    void SetUp() override
    {
        setDialogHost(&host);
        makeDatabase(QStringLiteral("t.mdb"),
                     "CREATE TABLE tblOwners (OwnerID TEXT UNIQUE, Surname TEXT, DoB DATETIME, Member YESNO, Score REAL);"
                     "INSERT INTO tblOwners VALUES ('1', 'Adams', '1993-01-01', -1, 0.25),"
                     " ('2', 'Botha', '1992-12-31', 0, 0), ('3', 'Cele', NULL, 0, 12);");
        connect(QStringLiteral("t.mdb"));
        source.setDataSet(&qry);
        grid.resize(500, 200);
    }
    void TearDown() override
    {
        EXPECT_TRUE(host.take().empty());
        setDialogHost(nullptr);
    }
    QStringList row(int r)
    {
        QStringList cells;
        for (int c = 0; c < grid.titles().size(); ++c)
            cells << grid.cellText(r, c);
        return cells;
    }

    ScriptedDialogHost host;
    TDataSource source;
    TDBGrid grid;
};

TEST_F(GridTest, ShowsTitlesAndFormattedCells)
{
    grid.setDataSource(&source);
    EXPECT_TRUE(grid.titles().isEmpty());   // closed, no column list: nothing
    open(QStringLiteral("SELECT * FROM tblOwners"));
    EXPECT_EQ(grid.titles(), (QStringList{QStringLiteral("OwnerID"), QStringLiteral("Surname"), QStringLiteral("DoB"),
                                          QStringLiteral("Member"), QStringLiteral("Score")}));
    EXPECT_EQ(row(0), (QStringList{QStringLiteral("1"), QStringLiteral("Adams"), QStringLiteral("1993/01/01"),
                                   QStringLiteral("True"), QStringLiteral("0.25")}));
    EXPECT_EQ(row(2).mid(2, 2), (QStringList{QString(), QStringLiteral("False")}));

    open(QStringLiteral("SELECT * FROM tblOwners WHERE Surname = \"Nobody\""));
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.titles().size(), 5);   // no rows: the titles stay
}

TEST_F(GridTest, ColumnListShowsItsTitlesAndWidthsEvenWhenClosed)
{
    qry.addFieldDef({QStringLiteral("Surname"), FieldKind::String});
    qry.addFieldDef({QStringLiteral("Score"), FieldKind::Float, QStringLiteral("#.00")});
    grid.setColumns({{QStringLiteral("Surname"), 120}, {QStringLiteral("Score"), 50}});
    grid.setDataSource(&source);
    EXPECT_EQ(grid.titles(), (QStringList{QStringLiteral("Surname"), QStringLiteral("Score")}));
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.columnWidth(0), 120);
    grid.setColumns({});
    EXPECT_EQ(grid.titles(), (QStringList{QStringLiteral("Surname"), QStringLiteral("Score")}));   // declared
    grid.setColumns({{QStringLiteral("Surname"), 120}, {QStringLiteral("Score"), 50}});
    open(QStringLiteral("SELECT * FROM tblOwners"));
    EXPECT_EQ(row(0), (QStringList{QStringLiteral("Adams"), QStringLiteral(".25")}));
    EXPECT_EQ(row(1), (QStringList{QStringLiteral("Botha"), QStringLiteral(".00")}));
    EXPECT_EQ(grid.columnWidth(1), 50);
}

// A designed column as narrow as its text plus the designed margin shows the text whole (a
// year in tunefinder's 30-pixel column), not cut to "19…".
TEST_F(GridTest, NarrowColumnShowsTheWholeTextThatFitsIt)
{
    grid.setDataSource(&source);
    open(QStringLiteral("SELECT '1990' AS Born FROM tblOwners"));
    const int narrow = QFontMetrics(grid.font()).horizontalAdvance(QStringLiteral("1990")) + 5;
    const auto cellPicture = [this, narrow](int width) {
        grid.setColumns({{QStringLiteral("Born"), width}});
        const QRect cell = grid.visualRect(grid.model()->index(1, 0));   // a row that is not current
        return grid.viewport()->grab(QRect(cell.topLeft(), QSize(narrow - 1, cell.height()))).toImage();
    };
    EXPECT_EQ(cellPicture(narrow), cellPicture(4 * narrow));
}

TEST_F(GridTest, WaitsForTheDataModuleItNames)
{
    grid.setDataSource(QStringLiteral("dmoViolations"), QStringLiteral("dsOwners"));
    {
        TDataModule module(QStringLiteral("dmoViolations"));
        auto* ds = new TDataSource(&module, QStringLiteral("dsOwners"));
        ds->setDataSet(&qry);
        announceContainer(&module);
        EXPECT_EQ(grid.DataSource(), ds);
        open(QStringLiteral("SELECT * FROM tblOwners"));
        EXPECT_EQ(grid.rowCount(), 3);
    }
    // The data source is gone with its module: the grid lets go of it.
    EXPECT_EQ(grid.DataSource(), nullptr);
    EXPECT_EQ(grid.rowCount(), 0);
    forgetContainers();
}

TEST_F(GridTest, CurrentRowAndRecordMoveTogether)
{
    grid.setDataSource(&source);
    open(QStringLiteral("SELECT * FROM tblOwners"));
    EXPECT_EQ(grid.currentIndex().row(), 0);
    qry.Next();
    EXPECT_EQ(grid.currentIndex().row(), 1);
    grid.setCurrentIndex(grid.model()->index(2, 1));
    EXPECT_EQ(qry.RecNo(), 3);
    EXPECT_EQ(qry.FieldByName(QStringLiteral("Surname"))->AsString(), QStringLiteral("Cele"));
}

TEST_F(GridTest, ReleasedDataSetIsNeverShown)
{
    auto* query = new TADOQuery(nullptr, QStringLiteral("qryGone"));
    query->setConnection(&con);
    query->SQL.setText(QStringLiteral("SELECT * FROM tblOwners"));
    query->Open();
    source.setDataSet(query);
    grid.setDataSource(&source);
    EXPECT_EQ(grid.rowCount(), 3);
    delete query;
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_TRUE(grid.titles().isEmpty());
    grid.grab();   // paints without touching the released dataset
}

TEST_F(GridTest, EditedRowIsWrittenWhenLeftAndReadOnlyListingsRefuseEdits)
{
    grid.setEditingAllowed(true);
    grid.setDataSource(&source);
    open(QStringLiteral("SELECT * FROM tblOwners"));
    const QModelIndex surname = grid.model()->index(0, 1);
    EXPECT_TRUE(grid.model()->flags(surname) & Qt::ItemIsEditable);
    grid.show();
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    ASSERT_TRUE(grid.model()->setData(surname, QStringLiteral("Abrahams")));
    EXPECT_EQ(qry.State(), DataSetState::Edit);
    EXPECT_EQ(scalar(QStringLiteral("t.mdb"), "SELECT Surname FROM tblOwners WHERE OwnerID = '1'").toString(),
              QStringLiteral("Adams"));
    grid.setCurrentIndex(grid.model()->index(1, 1));
    EXPECT_EQ(qry.State(), DataSetState::Browse);
    EXPECT_EQ(scalar(QStringLiteral("t.mdb"), "SELECT Surname FROM tblOwners WHERE OwnerID = '1'").toString(),
              QStringLiteral("Abrahams"));
    EXPECT_EQ(grid.cellText(0, 1), QStringLiteral("Abrahams"));

    open(QStringLiteral("SELECT Surname, COUNT(*) AS n FROM tblOwners GROUP BY Surname"));
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(GridTest, CtrlDeleteAsksBeforeDeleting)
{
    grid.setEditingAllowed(true);
    grid.setDataSource(&source);
    open(QStringLiteral("SELECT * FROM tblOwners"));
    host.answerDialog(DialogButton::Cancel);
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(host.takeTexts(), QStringList{QStringLiteral("Delete record?")});
    EXPECT_EQ(grid.rowCount(), 3);
    host.answerDialog(DialogButton::Ok);
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    host.take();
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(scalar(QStringLiteral("t.mdb"), "SELECT count(*) FROM tblOwners").toInt(), 2);
}

// An edit still pending when the user leaves the grid (to press a button that runs a new
// statement) is written then, not lost when the statement closes the dataset.
TEST_F(GridTest, LeavingTheGridWritesThePendingEdit)
{
    QWidget window;
    auto* editable = new TDBGrid(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 210);
    editable->resize(500, 200);
    editable->setEditingAllowed(true);
    editable->setDataSource(&source);
    open(QStringLiteral("SELECT * FROM tblOwners"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    editable->setFocus();
    ASSERT_TRUE(editable->model()->setData(editable->model()->index(1, 1), QStringLiteral("Bester")));
    EXPECT_EQ(qry.State(), DataSetState::Edit);
    other->setFocus();
    EXPECT_EQ(qry.State(), DataSetState::Browse);
    EXPECT_EQ(scalar(QStringLiteral("t.mdb"), "SELECT Surname FROM tblOwners WHERE OwnerID = '2'").toString(),
              QStringLiteral("Bester"));
}

TEST_F(GridTest, AutomaticWidthsStayWhileTheRowsChange)
{
    grid.setDataSource(&source);
    open(QStringLiteral("SELECT * FROM tblOwners"));
    const int width = grid.columnWidth(1);
    grid.setColumnWidth(1, width);
    qry.setSort(QStringLiteral("Surname DESC"));
    EXPECT_EQ(grid.columnWidth(1), width);
    EXPECT_EQ(grid.cellText(0, 1), QStringLiteral("Cele"));
    EXPECT_EQ(grid.currentIndex().row(), 2);   // the current record, Adams, moved to the end
}

// The grid in a window beside an edit box and a button, as a program shows it.
class GridInWindowTest : public GridTest {
public:
    void SetUp() override
    {
        GridTest::SetUp();
        editable = new TDBGrid(&window);
        editable->resize(500, 200);
        other = new QLineEdit(&window);
        other->move(0, 210);
        button = new QPushButton(QStringLiteral("List"), &window);
        button->move(200, 210);
        editable->setEditingAllowed(true);
        editable->setDataSource(&source);
        open(QStringLiteral("SELECT * FROM tblOwners"));
        window.resize(520, 250);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        editable->setFocus();
    }
    void TearDown() override
    {
        // A row left in edit state must not be posted while the window goes, after the test.
        host.whileOpen = nullptr;
        qry.Cancel();
        GridTest::TearDown();
    }

    void clickCell(int row, int column)
    {
        const QRect cell = editable->visualRect(editable->model()->index(row, column));
        QTest::mouseClick(editable->viewport(), Qt::LeftButton, {}, cell.center());
    }

    QString fileValue(const char* sql) { return scalar(QStringLiteral("t.mdb"), sql).toString(); }

    QWidget window;
    TDBGrid* editable = nullptr;
    QLineEdit* other = nullptr;
    QPushButton* button = nullptr;
};

class DBGridTyping : public GridInWindowTest, public ::testing::WithParamInterface<TypingPace> {
protected:
    void pause() { QTest::qWait(GetParam().delayMs); }
    // Lets any timer a click started run out before the cell is read.
    QString settledCell(int row, int column)
    {
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        return editable->cellText(row, column);
    }
};

TEST_P(DBGridTyping, TypedTextIsKeptAndEscapeRestoresTheRow)
{
    clickCell(1, 1);
    pause();
    typeText(QStringLiteral("Zed"));
    pause();
    pressKey(Qt::Key_Return);
    EXPECT_EQ(settledCell(1, 1), QStringLiteral("Zed"));
    EXPECT_EQ(qry.State(), DataSetState::Edit);

    clickCell(1, 1);   // the current cell
    pause();
    pressKey(Qt::Key_F2);
    pressKey(Qt::Key_End);
    typeText(QStringLiteral("s"));
    pause();
    pressKey(Qt::Key_Return);
    EXPECT_EQ(settledCell(1, 1), QStringLiteral("Zeds"));

    clickCell(1, 1);
    pause();
    typeText(QStringLiteral("Q"));
    pressKey(Qt::Key_Escape);   // the cell's edit is dropped, the row's stays
    EXPECT_EQ(settledCell(1, 1), QStringLiteral("Zeds"));
    pressKey(Qt::Key_Escape);   // and then the row's
    EXPECT_EQ(settledCell(1, 1), QStringLiteral("Botha"));
    EXPECT_EQ(qry.State(), DataSetState::Browse);

    clickCell(2, 1);
    pause();
    typeText(QStringLiteral("Dube"));
    pause();
    clickCell(0, 1);   // leaving the row writes it
    EXPECT_EQ(settledCell(2, 1), QStringLiteral("Dube"));
    EXPECT_EQ(fileValue("SELECT Surname FROM tblOwners WHERE OwnerID = '3'"), QStringLiteral("Dube"));
}

INSTANTIATE_TEST_SUITE_P(Paces, DBGridTyping, typingPaces(),
                         [](const auto& info) { return std::string(info.param.name); });

struct LeavingPath {
    const char* name;
    std::function<void(GridInWindowTest&)> leave;
};

void PrintTo(const LeavingPath& value, std::ostream* os)
{
    *os << value.name;
}

class RefusedRowTest : public GridInWindowTest, public ::testing::WithParamInterface<LeavingPath> {};

// The database refuses the row (another owner has that ID): one box, however the row was
// left, while the box takes the focus as a real one does. The record keeps the user's value
// in edit state, the file is unchanged, and Escape brings the old row back.
TEST_P(RefusedRowTest, OneBoxAndTheRowStaysInEditState)
{
    QWidget box;   // stands in for the modal error box, which takes the focus
    host.whileOpen = [&](const Box&) {
        box.show();
        box.activateWindow();
        QTest::qWaitForWindowActive(&box);
        box.hide();
        if (window.isVisible()) {
            window.activateWindow();
            QTest::qWaitForWindowActive(&window);
        }
    };
    QSignalSpy presses(button, &QPushButton::clicked);
    clickCell(0, 0);
    typeText(QStringLiteral("2"));
    pressKey(Qt::Key_Return);
    QTest::qWait(20);   // the editor hands its text over once the key is handled
    ASSERT_EQ(qry.State(), DataSetState::Edit);

    GetParam().leave(*this);
    QTest::qWait(50);
    const auto boxes = host.take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, QStringLiteral("error"));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("UNIQUE"))) << boxes[0].text.toStdString();
    EXPECT_EQ(qry.State(), DataSetState::Edit);
    EXPECT_EQ(qry.RecNo(), 1);
    EXPECT_EQ(editable->currentIndex().row(), 0);
    const QModelIndexList selected = editable->selectionModel()->selectedIndexes();
    EXPECT_TRUE(selected.size() == 1 && selected[0].row() == 0);
    EXPECT_EQ(editable->cellText(0, 0), QStringLiteral("2"));
    EXPECT_EQ(fileValue("SELECT count(*) FROM tblOwners WHERE OwnerID = '1'"), QStringLiteral("1"));
    EXPECT_EQ(presses.count(), 0);   // a press that left the grid does not act
    host.whileOpen = nullptr;
    if (!window.isVisible())
        return;

    EXPECT_EQ(QApplication::focusWidget(), editable);
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(qry.State(), DataSetState::Browse);
    EXPECT_EQ(editable->cellText(0, 0), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Paths, RefusedRowTest, ::testing::Values(
    LeavingPath{"NextRowByKey", [](GridInWindowTest&) { pressKey(Qt::Key_Down); }},
    LeavingPath{"ClickOnAnotherRow", [](GridInWindowTest& t) { t.clickCell(2, 1); }},
    LeavingPath{"ClickIntoAnEditBox", [](GridInWindowTest& t) { QTest::mouseClick(t.other, Qt::LeftButton); }},
    LeavingPath{"PressAButton", [](GridInWindowTest& t) { QTest::mouseClick(t.button, Qt::LeftButton); }},
    LeavingPath{"CloseTheWindow", [](GridInWindowTest& t) { t.window.close(); }}),
    [](const auto& info) { return std::string(info.param.name); });
