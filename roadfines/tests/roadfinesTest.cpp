/*
 * Runs the roadfines program in a LessonTest fixture with a fresh copy of TrafficViolations.mdb.
 * It checks the design, what each question button lists or deletes, grid editing and deleting, and
 * the reports shown when the file is missing. createAll makes the form and then the data module
 * for start. Results are read from the grid's titles, its rows joined with |, and one column at a
 * time. fileRows queries the database file directly to confirm what was written.
 */
#include "MainForm.h"
#include "dmoViolations.h"

#include "ADOQuery.h"
#include "DBGrid.h"
#include "DataTesting.h"
#include "LessonTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>


namespace {

// Takes its list by value and returns it sorted. It is used where the statement has no ORDER BY,
// so the tests do not rely on row order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

void createAll(Shell& s)
{
    s.CreateForm(Form1);
    s.CreateDataModule(dmoViolations);
}

class RoadfinesTest : public LessonTest {
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        // The sample is copied before start, so the connection the module opens while it is
        // created finds the file.
        work->copySample(QStringLiteral("TrafficViolations.mdb"));
        start(QStringLiteral("/opt/lesson/Roadfines"), createAll);
    }

    QString database() const { return work->filePath(QStringLiteral("TrafficViolations.mdb")); }
    TDBGrid* grid() const { return Form1->dbgOwners; }
    // Collects one column's cells, found by title, so a test does not depend on column positions.
    QStringList column(const QString& title) const
    {
        QStringList cells;
        const int c = int(grid()->titles().indexOf(title));
        for (int r = 0; r < grid()->rowCount(); ++r)
            cells << grid()->cellText(r, c);
        return cells;
    }
};

TEST_F(RoadfinesTest, DesignAsLaidOut)
{
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Traffic Violations"));
    EXPECT_EQ(Form1->size(), QSize(818, 279));
    EXPECT_EQ(Form1->Label1->text(), QStringLiteral("Traffic violations"));
    EXPECT_EQ(Form1->Label1->pos(), QPoint(24, 32));
    EXPECT_EQ(grid()->geometry(), QRect(168, 80, 633, 184));
    const struct {
        QPushButton* button;
        int top;
        const char* caption;
    } buttons[] = {{Form1->btn31, 80, "Question 3.1"},  {Form1->btn32, 119, "Question 3.2"},
                   {Form1->btn33, 160, "Question 3.3"}, {Form1->btn34, 200, "Question 3.4"},
                   {Form1->btn35, 239, "Qusetion 3.5"}};
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->geometry(), QRect(24, b.top, 105, 25)) << b.caption;
        EXPECT_EQ(b.button->text(), QString::fromLatin1(b.caption));
    }
}

TEST_F(RoadfinesTest, ShowListsEveryOwnerWithEveryColumn)
{
    // SELECT * gives all six columns in table order and all eight owners, with dates shown as
    // yyyy/mm/dd.
    EXPECT_EQ(grid()->titles(), (QStringList{"OwnerID", "Surname", "FirstName", "DoB", "Town", "Registration"}));
    const QStringList rows = gridRows(grid());
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[0], QStringLiteral("2948918490|Vermaak|Liesl|1985/06/14|Worcester|CAW 18342"));
}

TEST_F(RoadfinesTest, Question31ListsSurnamesFromZToA)
{
    click(Form1->btn31);
    // The sort is descending, and owners who share a surname both appear.
    EXPECT_EQ(column(QStringLiteral("Surname")), (QStringList{"Zwane", "Vermaak", "Oduya", "Kgosana", "Hartslief",
                                                              "Hartslief", "Du Preez", "Abernethy"}));
    EXPECT_EQ(grid()->titles().size(), 6);
}

TEST_F(RoadfinesTest, Question31PutsAnAccentedSurnameWithItsLetter)
{
    fileRows(database(), "INSERT INTO tblOwners VALUES ('1111111111', 'Ödendaal', 'Piet', '1990-01-01', 'Paarl',"
                         " 'CJ 1'), ('2222222222', 'Naidoo', 'Sipho', '1991-01-01', 'Paarl', 'CJ 2')");
    click(Form1->btn31);
    // In descending order the accented surname falls among the O and N surnames, by its letter,
    // rather than at either end.
    EXPECT_EQ(column(QStringLiteral("Surname")).mid(1, 5),
              (QStringList{"Vermaak", "Oduya", "Ödendaal", "Naidoo", "Kgosana"}));
}

TEST_F(RoadfinesTest, Question32ListsOwnersBornIn1993OrLater)
{
    click(Form1->btn32);
    // The titles come from the alias and the selected column.
    EXPECT_EQ(grid()->titles(), (QStringList{"Owner", "DoB"}));
    // Born on 1 January 1993: listed; on 31 December 1992 (Kgosana): not.
    EXPECT_EQ(sorted(gridRows(grid())),
              (QStringList{"Hartslief, A.|1993/01/01", "Oduya, T.|1993/08/02", "Zwane, S.|2001/04/30"}));
}

TEST_F(RoadfinesTest, Question33AveragesEachLocationRoundingHalvesToEven)
{
    click(Form1->btn33);
    EXPECT_EQ(grid()->titles(), (QStringList{"Location", "AverageSpeed"}));
    // 82.5 and 83.5 km/h on average.
    EXPECT_EQ(sorted(gridRows(grid())),
              (QStringList{"Du Toitskloof|82", "N1 Huguenot|84", "Sir Lowry's Pass|101"}));
}

TEST_F(RoadfinesTest, Question34CountsViolationsPerSurname)
{
    click(Form1->btn34);
    EXPECT_EQ(grid()->titles(), (QStringList{"Surname", "ViolationCount"}));
    // The two Hartsliefs count together; owners without violations are missing.
    EXPECT_EQ(sorted(gridRows(grid())), (QStringList{"Abernethy|1", "Hartslief|3", "Oduya|1", "Vermaak|2"}));
}

TEST_F(RoadfinesTest, Question35DeletesTheTwoOwnersOnce)
{
    click(Form1->btn35);
    // After the DELETE the query is closed and the grid is empty; the file keeps 6 of its 8
    // owners.
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_FALSE(dmoViolations->qryOwners->Active());
    EXPECT_EQ(fileRows(database(), "SELECT COUNT(*) FROM tblOwners"), QStringList{"6"});

    // Listing again shows the six that remain, with neither deleted ID among them.
    click(Form1->btn31);
    const QStringList ids = column(QStringLiteral("OwnerID"));
    EXPECT_EQ(ids.size(), 6);
    EXPECT_FALSE(ids.contains(QStringLiteral("2948918490")));
    EXPECT_FALSE(ids.contains(QStringLiteral("9867398476")));

    // Pressed again: nothing left to delete, nothing shown.
    click(Form1->btn35);
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_EQ(fileRows(database(), "SELECT COUNT(*) FROM tblOwners"), QStringList{"6"});
}

TEST_F(RoadfinesTest, GridEditsAreWrittenOnLeavingTheRowAndDeletesAreConfirmed)
{
    // The edit stays pending only while the grid has the focus.
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    grid()->setFocus();
    const QModelIndex surname = grid()->model()->index(0, 1);
    grid()->setCurrentIndex(surname);
    grid()->edit(surname);
    auto* editor = grid()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Vermaak-Olivier"));
    // Return ends the cell edit, but the file keeps the old surname. Moving down to the next row
    // writes the change.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(fileRows(database(), "SELECT Surname FROM tblOwners WHERE OwnerID = '2948918490'"),
              QStringList{"Vermaak"});
    QTest::keyClick(grid(), Qt::Key_Down);
    EXPECT_EQ(fileRows(database(), "SELECT Surname FROM tblOwners WHERE OwnerID = '2948918490'"),
              QStringList{"Vermaak-Olivier"});

    // Ctrl+Del on the second owner: refused once, then confirmed.
    host.answerDialog(DialogButton::Cancel);
    QTest::keyClick(grid(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(host.takeTexts(), QStringList{"Delete record?"});
    EXPECT_EQ(fileRows(database(), "SELECT COUNT(*) FROM tblOwners"), QStringList{"8"});
    host.answerDialog(DialogButton::Ok);
    QTest::keyClick(grid(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(host.takeTexts(), QStringList{"Delete record?"});
    EXPECT_TRUE(fileRows(database(), "SELECT * FROM tblOwners WHERE OwnerID = '9867398476'").isEmpty());
    EXPECT_EQ(grid()->rowCount(), 7);
}

// Without its database the program reports the connection while the module is created and
// again from the show handler; every button then fails the same way.
class RoadfinesMissingFileTest : public LessonTest {};

TEST_F(RoadfinesMissingFileTest, EveryListingFailsNamingTheFile)
{
    // The sample is not copied, so the message names the full path in the working folder. It
    // appears twice while starting, once when the module is created and once from the show
    // handler. The form still shows, with an empty grid, and each button then reports the same
    // text once more.
    const QString expected = QStringLiteral("Could not find file '%1'.")
                                 .arg(work->filePath(QStringLiteral("TrafficViolations.mdb")));
    start(QStringLiteral("/opt/lesson/Roadfines"), createAll);
    EXPECT_EQ(host.takeTexts(), (QStringList{expected, expected}));
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_EQ(Form1->dbgOwners->rowCount(), 0);
    for (QPushButton* b : {Form1->btn31, Form1->btn32, Form1->btn33, Form1->btn34, Form1->btn35}) {
        click(b);
        EXPECT_EQ(host.takeTexts(), QStringList{expected}) << qPrintable(b->text());
    }
}

} // namespace
