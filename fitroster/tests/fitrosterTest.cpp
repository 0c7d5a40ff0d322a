/*
 * Drives the members window through its buttons against fresh copies of the sample database and
 * its backup, then checks the message boxes, the output lines, both grids and the database file
 * itself. SetUp copies the two files for each test, startProgram starts the window and connects
 * it, and the static helpers read the form through the global frmQuestion2, so they only make
 * sense between a start and a stop. Results are read back from the boxes the host collected and
 * from fileRows queries on the file. The restore tests spoil the backup or inject write faults and
 * then check that Health.mdb keeps its bytes.
 */
#include "frmQuestion2.h"

#include "ADOQuery.h"
#include "ADOTable.h"
#include "Choices.h"
#include "DBGrid.h"
#include "DataSource.h"
#include "DataTesting.h"
#include "LessonTest.h"
#include "LineList.h"
#include "SafeFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>

#include <sys/stat.h>

#include <cerrno>


namespace {

// The heading that opens each body-mass report: the column titles, then a rule of 45 dashes.
const QStringList kReportHead{QStringLiteral("Member\tBMI\tStatus"), QString(45, u'-')};

// The body-mass lines of the sample members, in stored order.
const QStringList kReportLines{
    QStringLiteral("Wenzel Tarrow\t23.7\tNormal"),
    QStringLiteral("Boqo Lentsane\t18.5\tNormal"),
    QStringLiteral("Dario Kestrel\t25.0\tOverweight"),
    QStringLiteral("Pippa Quillfeather\t30.0\tObese"),
    QStringLiteral("Torvald Maseko\t25.0\tNormal"),
    QStringLiteral("Linnea Ashgrove\t17.6\tUnderweight"),
    QStringLiteral("Zanele Ormsby\t32.0\tObese"),
    QStringLiteral("Gustav Pennywhistle\t27.8\tOverweight"),
    QStringLiteral("Ferdinand Holloway\t23.5\tNormal"),
    QStringLiteral("Imran Blackwood\t34.3\tObese"),
    QStringLiteral("Keabetswe Dube\t21.3\tNormal"),
    QStringLiteral("Osric Vantongeren\t17.5\tUnderweight"),
    QStringLiteral("Marisol Sandfort\t25.0\tOverweight"),
    QStringLiteral("Hendrik Wolmarans\t23.4\tNormal"),
};

// Each test works in its own folder, so a change one test makes to the database never reaches
// another.
class FitrosterTest : public LessonTest {
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        // Both files are needed: the questions read Health.mdb, and the restore copies
        // HealthBackup.mdb over it.
        work->copySample(QStringLiteral("Health.mdb"));
        work->copySample(QStringLiteral("HealthBackup.mdb"));
    }

    // Starts the program; its window's first activation connects the database.
    void startProgram()
    {
        // The table exists only after the window's first activation, so a start that did not
        // activate the window is followed by one explicit activation.
        start(QStringLiteral("/opt/lesson/Fitroster"), [](Shell& s) { s.CreateForm(frmQuestion2); });
        if (!frmQuestion2->conDB)
            activate();
    }

    static void activate()
    {
        // The event goes straight to the form, so its activation code runs even when no window
        // manager activates the window.
        QEvent event(QEvent::WindowActivate);
        QApplication::sendEvent(frmQuestion2, &event);
    }

    QString db() const { return work->filePath(QStringLiteral("Health.mdb")); }
    // Dereferences the form's table, so it is used only after the table has been made; the tests
    // of a missing table read tblMember itself.
    static TADOTable& tbl() { return *frmQuestion2->tblMember; }
    static QString current(const char* field)
    {
        // Reads a field of the current record as text, which shows where a button left the table's
        // cursor.
        return tbl().FieldByName(QString::fromLatin1(field))->AsString();
    }
    static QStringList output()
    {
        QStringList lines;
        for (int i = 0; i < frmQuestion2->redOutput->Lines.Count(); ++i)
            lines << frmQuestion2->redOutput->Lines.Strings(i);
        return lines;
    }
    static void choose(int sortItem)
    {
        // Item 0 sorts by join date, newest first (HenW405 from 2023 comes first), and item 1
        // sorts by member name.
        click(frmQuestion2->radSort211->button(sortItem));
    }
    static void selectRow(TDBGrid* grid, int row)
    {
        // Both grids share dsrTbl, so selecting a row in either grid moves the table's current
        // record.
        grid->setCurrentIndex(grid->model()->index(row, 1));
    }
};

// The default texts were sized for the designed fonts: each shows whole in its box.
TEST_F(FitrosterTest, DefaultTextsShowWholeInTheirDesignedBoxes)
{
    // The false start leaves the window unshown, so only the designed sizes and fonts are
    // measured.
    start(QStringLiteral("/opt/lesson/Fitroster"), [](Shell& s) { s.CreateForm(frmQuestion2); }, false);
    for (QLineEdit* edit : {frmQuestion2->edtName, frmQuestion2->edtDate}) {
        // An edit box keeps its frame and two pixels on each side free of text.
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        // The room for text is the contents width less the frame on both sides and two pixels on
        // each side: for example, 121 wide with a 2-pixel frame leaves 121 − 4 − 4 = 113.
        const int room = edit->contentsRect().width() - 2 * frame - 4;
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), room)
            << edit->objectName().toStdString() << ": " << edit->text().toStdString();
    }
}

TEST_F(FitrosterTest, ConnectsAtFirstActivationAndBothGridsShowTheMembers)
{
    start(QStringLiteral("/opt/lesson/Fitroster"), [](Shell& s) { s.CreateForm(frmQuestion2); }, false);
    // Before any activation there is no table, the grid is empty, and the designed defaults still
    // show.
    EXPECT_EQ(frmQuestion2->tblMember, nullptr);
    EXPECT_EQ(frmQuestion2->dbgData->rowCount(), 0);
    EXPECT_EQ(frmQuestion2->windowTitle(), QStringLiteral("Question 2"));
    EXPECT_EQ(frmQuestion2->size(), QSize(852, 439));
    EXPECT_EQ(frmQuestion2->pctHealth->currentWidget(), frmQuestion2->tabQ22);
    EXPECT_EQ(frmQuestion2->radSort211->ItemIndex(), -1);
    EXPECT_EQ(frmQuestion2->cmbGender->currentText(), QStringLiteral("Gender"));

    // Showing the window may not activate it on every platform, hence the same fallback that
    // startProgram uses.
    shell->showMainForm();
    if (!frmQuestion2->conDB)
        activate();
    ASSERT_NE(frmQuestion2->tblMember, nullptr);
    EXPECT_TRUE(frmQuestion2->conDB->Connected());
    EXPECT_EQ(frmQuestion2->dsrTbl->DataSet(), static_cast<TDataSet*>(frmQuestion2->tblMember));
    EXPECT_EQ(frmQuestion2->dbgTable->DataSource(), frmQuestion2->dsrTbl);
    EXPECT_EQ(frmQuestion2->dbgData->DataSource(), frmQuestion2->dsrTbl);
    EXPECT_EQ(frmQuestion2->dsrSQL->DataSet(), static_cast<TDataSet*>(frmQuestion2->qry));
    EXPECT_EQ(frmQuestion2->dbgData->rowCount(), 14);
    EXPECT_EQ(frmQuestion2->dbgTable->titles().first(), QStringLiteral("AccNumber"));

    // Selecting in one grid selects in the other; a later activation changes nothing.
    selectRow(frmQuestion2->dbgData, 4);
    EXPECT_EQ(frmQuestion2->dbgTable->currentIndex().row(), 4);
    TADOTable* before = frmQuestion2->tblMember;
    // A later activation keeps the same table, so the connection is made only once.
    activate();
    EXPECT_EQ(frmQuestion2->tblMember, before);
    EXPECT_EQ(current("AccNumber"), QStringLiteral("TorM764"));
}

TEST_F(FitrosterTest, MissingDatabaseAtActivationShowsTheProviderMessage)
{
    // With the file gone, the database's own error shows in one error box and no table is made.
    QFile::remove(db());
    startProgram();
    const auto boxes = host.take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, QStringLiteral("error"));
    EXPECT_EQ(frmQuestion2->tblMember, nullptr);
    EXPECT_EQ(frmQuestion2->dbgData->rowCount(), 0);
    // Without a table the questions fail in the error box instead of touching anything.
    for (QPushButton* b : {frmQuestion2->btn212, frmQuestion2->btn222, frmQuestion2->btn223}) {
        // Each question reports the missing table instead of reading it.
        click(b);
        EXPECT_EQ(host.takeTexts(), QStringList{QStringLiteral("The members table is not open.")});
    }
}

TEST_F(FitrosterTest, SortsReorderBothGridsAndLaterScans)
{
    startProgram();
    choose(0);
    EXPECT_EQ(frmQuestion2->dbgTable->cellText(0, 0), QStringLiteral("HenW405"));   // joined 2023
    EXPECT_EQ(frmQuestion2->dbgData->cellText(13, 0), QStringLiteral("OsrV270"));   // joined 2012
    choose(1);
    EXPECT_EQ(frmQuestion2->dbgData->cellText(0, 1), QStringLiteral("Boqo Lentsane"));
    EXPECT_EQ(frmQuestion2->dbgTable->cellText(13, 1), QStringLiteral("Zanele Ormsby"));
    // The find walks in the chosen order: the record after Wenzel Tarrow is Zanele Ormsby.
    click(frmQuestion2->btn212);
    EXPECT_EQ(host.takeTexts(), QStringList{QStringLiteral("Wenzel Tarrow joined on 2015/03/12")});
    EXPECT_EQ(current("MemberName"), QStringLiteral("Zanele Ormsby"));
}

TEST_F(FitrosterTest, FindLeavesTheRecordAfterTheMatchCurrent)
{
    startProgram();
    struct Case {
        const char* search;
        const char* message;
        int recNo;   // the current record afterwards
    };
    // The match is exact and case-sensitive, so a lower-case id, a trailing space or an empty text
    // all fail. After a failure the cursor is left on record 14, the last one. HenW405 is record
    // 14 and has no record after it.
    const Case cases[] = {
        {"WenT517", "Wenzel Tarrow joined on 2015/03/12", 2},
        {"HenW405", "Hendrik Wolmarans joined on 2023/01/15", 14},   // the last: stays on it
        {"went517", "Member no went517 cannot be found", 14},
        {"WenT517 ", "Member no WenT517  cannot be found", 14},
        {"", "Member no  cannot be found", 14},
    };
    // All cases run in turn on the same open table, without a restart between them.
    for (const Case& c : cases) {
        frmQuestion2->edtSearch->setText(QString::fromLatin1(c.search));
        click(frmQuestion2->btn212);
        EXPECT_EQ(host.takeTexts(), QStringList{QString::fromLatin1(c.message)}) << c.search;
        EXPECT_EQ(tbl().RecNo(), c.recNo) << c.search;
    }
}

TEST_F(FitrosterTest, BodyMassReportsPileUpWithTabStops)
{
    startProgram();
    // The output is never cleared, so a second click adds a second full report under the first.
    click(frmQuestion2->btn213);
    click(frmQuestion2->btn213);
    EXPECT_EQ(output(), kReportHead + kReportLines + kReportHead + kReportLines);
    // The stops at 140 and 190 line up the BMI and status columns after the tab characters.
    EXPECT_EQ(frmQuestion2->redOutput->tabStops(), (QList<double>{140, 190}));
}

TEST_F(FitrosterTest, BodyMassReportStopsAtAMemberWithoutAUsableHeightOrWeight)
{
    struct Case {
        const char* change;
        const char* message;
    };
    // DarK388 is the third member. A zero height divides by zero, and a missing height or weight
    // makes the calculation invalid, so the report stops after the first two members.
    const Case cases[] = {
        {"Height = 0", "Floating point division by zero."},
        {"Height = NULL", "Invalid floating point operation."},
        {"Weight = NULL", "Invalid floating point operation."},
    };
    for (const Case& c : cases) {
        // Each case changes the database, so a fresh copy and a fresh program are needed, and
        // stop() closes the program before the next case.
        work->copySample(QStringLiteral("Health.mdb"));
        fileRows(db(), QStringLiteral("UPDATE Members SET %1 WHERE AccNumber = 'DarK388'").arg(QString::fromLatin1(c.change)));
        startProgram();
        frmQuestion2->redOutput->Lines.Add(QStringLiteral("earlier"));
        click(frmQuestion2->btn213);
        EXPECT_EQ(host.takeTexts(), QStringList{QString::fromLatin1(c.message)}) << c.change;
        // The earlier text stays, followed by the heading and the lines of the two members before
        // Dario Kestrel.
        EXPECT_EQ(output(), QStringList{QStringLiteral("earlier")} + kReportHead + kReportLines.mid(0, 2)) << c.change;
        stop();
    }
}

TEST_F(FitrosterTest, MaleSmokersReplaceTheOutput)
{
    startProgram();
    frmQuestion2->redOutput->Lines.Add(QStringLiteral("earlier"));
    click(frmQuestion2->btn214);
    click(frmQuestion2->btn214);
    // The second click replaces the first result instead of adding to it. Three smokers out of
    // nine men gives 3 / 9 × 100 = 33.33 to two decimals, out of 14 members in all.
    EXPECT_EQ(output(), (QStringList{QStringLiteral("Male Smokers: \t3 out of 9 = 33.33%"),
                                     QStringLiteral("Total Members: \t14")}));
}

TEST_F(FitrosterTest, MaleSmokersWithoutMenIsAnInvalidOperation)
{
    // The gender match is case-sensitive, so after this change no member counts as a man. The
    // ratio becomes 0 / 0, and the output is found empty because it is cleared before the failure.
    fileRows(db(), QStringLiteral("UPDATE Members SET Gender = 'male' WHERE Gender = 'Male'"));
    startProgram();
    frmQuestion2->redOutput->Lines.Add(QStringLiteral("earlier"));
    click(frmQuestion2->btn214);
    EXPECT_EQ(host.takeTexts(), QStringList{QStringLiteral("Invalid floating point operation.")});
    EXPECT_TRUE(output().isEmpty());
}

TEST_F(FitrosterTest, EmailUpdateWritesTheFixedAddressOnce)
{
    startProgram();
    const QString query = QStringLiteral("SELECT Email FROM Members WHERE AccNumber = 'BoqL903'");
    const QString old = fileRows(db(), query).value(0);
    // The update writes a new address into the file, the grid shows it in row 1, column 3, and no
    // other member has it.
    click(frmQuestion2->btn221);
    const QString fixed = fileRows(db(), query).value(0);
    EXPECT_NE(fixed, old);
    EXPECT_TRUE(fixed.contains(u'@'));
    EXPECT_EQ(frmQuestion2->dbgData->cellText(1, 3), fixed);
    EXPECT_EQ(fileRows(db(), QStringLiteral("SELECT count(*) FROM Members WHERE Email = '%1'").arg(fixed)),
              QStringList{QStringLiteral("1")});
    // A second click writes the same address again and shows no box.
    click(frmQuestion2->btn221);
    EXPECT_EQ(fileRows(db(), query).value(0), fixed);
    EXPECT_TRUE(host.take().empty());
}

TEST_F(FitrosterTest, EmailUpdateWithoutTheMemberSaysSo)
{
    // The account lookup is case-sensitive, so changing one letter's case hides the member.
    fileRows(db(), QStringLiteral("UPDATE Members SET AccNumber = 'boqL903' WHERE AccNumber = 'BoqL903'"));
    startProgram();
    click(frmQuestion2->btn221);
    EXPECT_EQ(host.takeTexts(), QStringList{QStringLiteral("Record not found!")});
}

TEST_F(FitrosterTest, DeleteRemovesTheSelectedMember)
{
    startProgram();
    // Row 2 in stored order is Dario Kestrel. After the delete the next record, Pippa
    // Quillfeather, is current, and both the grid and the file hold 13 members.
    selectRow(frmQuestion2->dbgTable, 2);
    click(frmQuestion2->btn222);
    EXPECT_EQ(host.takeTexts(), QStringList{QStringLiteral("The record of Dario Kestrel has been deleted")});
    EXPECT_EQ(current("MemberName"), QStringLiteral("Pippa Quillfeather"));
    EXPECT_EQ(frmQuestion2->dbgData->rowCount(), 13);
    EXPECT_TRUE(fileRows(db(), QStringLiteral("SELECT * FROM Members WHERE AccNumber = 'DarK388'")).isEmpty());
    EXPECT_EQ(fileRows(db(), QStringLiteral("SELECT count(*) FROM Members")), QStringList{QStringLiteral("13")});
}

TEST_F(FitrosterTest, DeleteOnAnEmptyTableDeletesNothing)
{
    // On an empty table, delete says there is nothing to delete, find reports the default search
    // text, and the e-mail update finds no record.
    fileRows(db(), QStringLiteral("DELETE FROM Members"));
    startProgram();
    click(frmQuestion2->btn222);
    EXPECT_EQ(host.takeTexts(), QStringList{QStringLiteral("There is no member to delete")});
    // The other questions find nothing.
    click(frmQuestion2->btn212);
    click(frmQuestion2->btn221);
    EXPECT_EQ(host.takeTexts(), (QStringList{QStringLiteral("Member no WenT517 cannot be found"),
                                             QStringLiteral("Record not found!")}));
}

TEST_F(FitrosterTest, InsertAddsTheNewMemberAtTheEnd)
{
    startProgram();
    // Index 1 of the gender box is Male. Every other field keeps its default text, and the default
    // leaves the smoker box ticked.
    frmQuestion2->cmbGender->setCurrentIndex(1);
    click(frmQuestion2->btn223);
    EXPECT_EQ(frmQuestion2->dbgData->rowCount(), 15);
    EXPECT_EQ(current("MemberName"), QStringLiteral("Anselm Ruddock"));
    // The newest row by rowid is the one just inserted. fileRows joins its columns with '|', and
    // date() turns the join date into its ISO form.
    const QStringList rows = fileRows(db(), QStringLiteral(
        "SELECT AccNumber, MemberName, Gender, Email, date(JoinDate), Height, Weight, Smoke <> 0 "
        "FROM Members ORDER BY rowid DESC LIMIT 1"));
    ASSERT_EQ(rows.size(), 1);
    // The account number is the first three letters of the name, the letter after the first space,
    // and three digits from 100 to 999.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^AnsR[1-9][0-9][0-9]\\|Anselm Ruddock\\|Male\\|"
                                                  "anselm.ruddock@example.co.za\\|2018-10-30\\|178\\|75\\|1$"))
                    .match(rows[0]).hasMatch()) << rows[0].toStdString();
}

TEST_F(FitrosterTest, AccountNumbersFromTheTypedName)
{
    startProgram();
    struct Case {
        const char* name;
        const char* pattern;
    };
    // When the name has no space, the letter taken is the name's second letter, so "Cher" gives
    // CheC. The first three characters may include the space ("Al B"). The SQL-like name is stored
    // exactly as typed, and the table is still there to read.
    const Case cases[] = {
        {"Cher", "^CheC[1-9][0-9][0-9]$"},
        {"Al Bo", "^Al B[1-9][0-9][0-9]$"},
        {"Mary-Jo van Wyk", "^Marv[1-9][0-9][0-9]$"},
        {"O'Hara Quill\"; DROP TABLE Members; --", "^O'HQ[1-9][0-9][0-9]$"},
    };
    for (const Case& c : cases) {
        frmQuestion2->edtName->setText(QString::fromUtf8(c.name));
        // Unticking the smoker box checks that a cleared box is stored as 0.
        frmQuestion2->chkSmoke->setChecked(false);
        click(frmQuestion2->btn223);
        const QStringList rows = fileRows(db(), QStringLiteral("SELECT AccNumber, MemberName, Smoke FROM Members "
                                                           "ORDER BY rowid DESC LIMIT 1"));
        ASSERT_EQ(rows.size(), 1) << c.name;
        const QStringList cells = rows[0].split(u'|');
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.pattern)).match(cells[0]).hasMatch()) << cells[0].toStdString();
        EXPECT_EQ(cells[1], QString::fromUtf8(c.name));
        EXPECT_EQ(cells[2], QStringLiteral("0"));
    }
}

TEST_F(FitrosterTest, InsertRefusesUnusableNamesAndDates)
{
    startProgram();
    struct Case {
        const char* name;
        const char* date;
        const char* kind;
        const char* message;
    };
    // An empty name or a name ending in its space gives a message box, while a date that is not in
    // year/month/day form, or that does not exist, gives an error box naming the text.
    const Case cases[] = {
        {"", "2018/10/30", "message", "Type the name of the new member first"},
        {"Anselm ", "2018/10/30", "message", "Type the surname after the space in the name"},
        {"Anselm Ruddock", "30/10/2018", "error", "'30/10/2018' is not a valid date."},
        {"Anselm Ruddock", "2018/02/30", "error", "'2018/02/30' is not a valid date."},
    };
    for (const Case& c : cases) {
        frmQuestion2->edtName->setText(QString::fromUtf8(c.name));
        frmQuestion2->edtDate->setText(QString::fromUtf8(c.date));
        click(frmQuestion2->btn223);
        const auto boxes = host.take();
        ASSERT_EQ(boxes.size(), 1u) << c.name << c.date;
        EXPECT_EQ(boxes[0].kind, QString::fromLatin1(c.kind));
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.message));
        // After each refusal the table is back in browse state, with no insert left pending.
        EXPECT_EQ(tbl().State(), DataSetState::Browse);
    }
    // Nothing was added, not even by a later walk through the table.
    click(frmQuestion2->btn214);
    EXPECT_EQ(fileRows(db(), QStringLiteral("SELECT count(*) FROM Members")), QStringList{QStringLiteral("14")});
    EXPECT_EQ(tbl().RecordCount(), 14);
}

TEST_F(FitrosterTest, InsertRefusedByTheDatabaseStaysPending)
{
    // The trigger makes the database reject every insert with its own message.
    fileRows(db(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Members "
                              "BEGIN SELECT RAISE(ABORT, 'the club is full'); END"));
    startProgram();
    click(frmQuestion2->btn223);
    const QStringList texts = host.takeTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("the club is full"), Qt::CaseInsensitive)) << texts[0].toStdString();
    // The refused record stays pending in insert state, and the file still holds 14 members.
    // Cancel drops it before the test ends.
    EXPECT_EQ(tbl().State(), DataSetState::Insert);
    EXPECT_EQ(fileRows(db(), QStringLiteral("SELECT count(*) FROM Members")), QStringList{QStringLiteral("14")});
    tbl().Cancel();
}

// Once the cause of a refusal is gone, pressing the button again adds one member, not the
// refused one beside the new one.
TEST_F(FitrosterTest, InsertAfterARefusalAddsOneMember)
{
    fileRows(db(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Members "
                              "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    startProgram();
    click(frmQuestion2->btn223);
    EXPECT_EQ(host.takeTexts().size(), 1);
    EXPECT_EQ(tbl().State(), DataSetState::Insert);
    // Once the trigger is gone, the second click posts exactly one Anselm Ruddock, and both the
    // table and the grid show 15 records.
    fileRows(db(), QStringLiteral("DROP TRIGGER refuse"));
    click(frmQuestion2->btn223);
    EXPECT_TRUE(host.takeTexts().isEmpty());
    EXPECT_EQ(fileRows(db(), QStringLiteral("SELECT count(*) FROM Members WHERE MemberName = 'Anselm Ruddock'")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(tbl().RecordCount(), 15);
    EXPECT_EQ(frmQuestion2->dbgData->rowCount(), 15);
}

TEST_F(FitrosterTest, RestoreBringsBackTheBackupUnsorted)
{
    startProgram();
    // Sorting by name and deleting one member first shows that the restore undoes both.
    choose(1);
    selectRow(frmQuestion2->dbgData, 5);
    click(frmQuestion2->btn222);
    host.take();
    for (int press = 0; press < 2; ++press) {
        host.answerDialog(DialogButton::Ok);
        // Each of the two presses shows the same dialog and reconnects to the backup's 15 members.
        // The new table is unsorted and starts on record 1, while the sort choice on the form
        // keeps showing item 1.
        click(frmQuestion2->btnRestoreDB);
        EXPECT_EQ(host.take(), (std::vector<Box>{{QStringLiteral("dialog"), QStringLiteral("Fitroster"),
                                                  QStringLiteral("Database Restored! ")}}));
        EXPECT_EQ(frmQuestion2->dbgTable->rowCount(), 15);
        EXPECT_EQ(frmQuestion2->dbgData->cellText(0, 0), QStringLiteral("WenT517"));
        EXPECT_EQ(frmQuestion2->dbgData->DataSource()->DataSet(), static_cast<TDataSet*>(frmQuestion2->tblMember));
        EXPECT_EQ(tbl().RecNo(), 1);
        EXPECT_TRUE(tbl().Sort().isEmpty());
        EXPECT_EQ(frmQuestion2->radSort211->ItemIndex(), 1);
    }
    // The restored file has exactly the bytes of the backup.
    EXPECT_EQ(work->readFile(QStringLiteral("Health.mdb")), work->readFile(QStringLiteral("HealthBackup.mdb")));
}

TEST_F(FitrosterTest, RestoreThatCannotCopyTheBackupKeepsTheDatabase)
{
    struct Case {
        const char* name;
        std::function<void(const TempWorkDir&)> spoil;
        const char* why;
    };
    const QString backup = QStringLiteral("HealthBackup.mdb");
    // The backup is made missing, replaced by a folder, filled with text, or replaced by a
    // database with no members table. Each case must leave Health.mdb as it was.
    const Case cases[] = {
        {"missing", [&](const TempWorkDir& w) { QFile::remove(w.filePath(backup)); }, "cannot be found"},
        {"a folder", [&](const TempWorkDir& w) {
             QFile::remove(w.filePath(backup));
             QDir(w.path()).mkdir(backup);
         }, "cannot be"},
        {"not a database", [&](const TempWorkDir& w) { w.writeFile(backup, "Members\r\nWenT517\r\n"); },
         "is not a usable database"},
        {"without members", [&](const TempWorkDir& w) { w.copySample(QStringLiteral("Coinrill.mdb"), backup); },
         "is not a usable database"},
    };
    for (const Case& c : cases) {
        work.reset();   // the old folder gives the current directory back before the new takes it
        work = std::make_unique<TempWorkDir>();
        work->copySample(QStringLiteral("Health.mdb"));
        work->copySample(backup);
        startProgram();
        click(frmQuestion2->btn222);
        host.take();
        // The bytes are taken after the delete, so the file holds 13 members.
        const QByteArray before = work->readFile(QStringLiteral("Health.mdb"));
        c.spoil(*work);

        click(frmQuestion2->btnRestoreDB);
        const auto boxes = host.take();
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].kind, QStringLiteral("error"));
        EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("The database was not restored: HealthBackup.mdb ")
                                             + QString::fromLatin1(c.why))) << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("Health.mdb is unchanged."))) << c.name;
        EXPECT_EQ(work->readFile(QStringLiteral("Health.mdb")), before) << c.name;
        // No temporary copy is left behind.
        EXPECT_EQ(QDir(work->path()).entryList(QDir::Files).filter(QStringLiteral("Health.mdb")),
                  QStringList{QStringLiteral("Health.mdb")}) << c.name;

        // The program is connected to the unchanged database again.
        EXPECT_EQ(frmQuestion2->dbgData->rowCount(), 13) << c.name;
        EXPECT_EQ(frmQuestion2->dbgData->DataSource()->DataSet(), static_cast<TDataSet*>(frmQuestion2->tblMember));
        // The search for Boqo Lentsane proves that the table was really reopened, not just still
        // drawn in the grid.
        frmQuestion2->edtSearch->setText(QStringLiteral("BoqL903"));
        click(frmQuestion2->btn212);
        EXPECT_EQ(host.takeTexts(), QStringList{QStringLiteral("Boqo Lentsane joined on 2017/08/01")});
        stop();
    }
}

TEST_F(FitrosterTest, AFifoInPlaceOfEitherDatabaseIsRefusedAtOnce)
{
    // Opened or read, a FIFO would hold the program for good.
    ASSERT_TRUE(QFile::remove(db()));
    // A FIFO takes the database's place and is refused with "Not a regular file" instead of being
    // opened.
    ASSERT_EQ(::mkfifo(QFile::encodeName(db()).constData(), 0600), 0);
    startProgram();
    EXPECT_EQ(host.takeTexts(), QStringList{QStringLiteral("Could not open file '%1': Not a regular file.").arg(db())});
    stop();

    ASSERT_TRUE(QFile::remove(db()));
    // The real database is put back, and this time the backup becomes the FIFO.
    work->copySample(QStringLiteral("Health.mdb"));
    const QString backup = work->filePath(QStringLiteral("HealthBackup.mdb"));
    ASSERT_TRUE(QFile::remove(backup));
    ASSERT_EQ(::mkfifo(QFile::encodeName(backup).constData(), 0600), 0);
    startProgram();
    click(frmQuestion2->btnRestoreDB);
    const QStringList boxes = host.takeTexts();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(
        QStringLiteral("The database was not restored: HealthBackup.mdb cannot be read: Not a regular file")))
        << boxes[0].toStdString();
    // The program is connected to its database again.
    EXPECT_GT(frmQuestion2->dbgData->rowCount(), 0);
}

TEST_F(FitrosterTest, RestoreWhenTheDatabaseIsMissingMakesIt)
{
    startProgram();
    // The database is deleted after connecting; the restore creates it again from the backup's 15
    // members.
    QFile::remove(db());
    host.answerDialog(DialogButton::Ok);
    click(frmQuestion2->btnRestoreDB);
    EXPECT_EQ(host.takeTexts(), QStringList{QStringLiteral("Database Restored! ")});
    EXPECT_EQ(frmQuestion2->dbgData->rowCount(), 15);
}

TEST_F(FitrosterTest, RestoreOnAFullDiskSaysSoAndKeepsTheDatabase)
{
    using Step = SafeFileWriter::Step;
    startProgram();
    click(frmQuestion2->btn222);
    host.take();
    const QByteArray before = work->readFile(QStringLiteral("Health.mdb"));
    // The sample database is shorter than the write buffer: it is written in one go at the end.
    for (const Step step : {Step::Create, Step::Flush, Step::Sync, Step::Rename}) {
        SCOPED_TRACE(int(step));
        ScopedSaveFault fault(step, ENOSPC);
        click(frmQuestion2->btnRestoreDB);
        EXPECT_EQ(host.takeTexts(), QStringList{QStringLiteral("The database was not restored: HealthBackup.mdb cannot be "
                                                               "copied to Health.mdb: the disk is full. Health.mdb is unchanged.")});
        EXPECT_EQ(fault.hits(), 1);
        EXPECT_EQ(work->readFile(QStringLiteral("Health.mdb")), before);
        EXPECT_EQ(QDir(work->path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("Health.mdb")),
                  QStringList{QStringLiteral("Health.mdb")});
        EXPECT_EQ(frmQuestion2->dbgData->rowCount(), 13);
    }
    {
        // A flush failure with EIO shows the system's own error text in the same message.
        ScopedSaveFault fault(Step::Flush, EIO);
        click(frmQuestion2->btnRestoreDB);
        EXPECT_EQ(host.takeTexts(), QStringList{QStringLiteral("The database was not restored: HealthBackup.mdb cannot be "
                                                               "copied to Health.mdb: Input/output error. Health.mdb is unchanged.")});
    }
    // Once the fault is gone, the same restore succeeds and the file matches the backup.
    host.answerDialog(DialogButton::Ok);
    click(frmQuestion2->btnRestoreDB);
    EXPECT_EQ(host.takeTexts(), QStringList{QStringLiteral("Database Restored! ")});
    EXPECT_EQ(work->readFile(QStringLiteral("Health.mdb")), work->readFile(QStringLiteral("HealthBackup.mdb")));
}

TEST_F(FitrosterTest, RestoreWhoseCopyIsInPlaceButMayNotBeOnTheDiskSaysSo)
{
    startProgram();
    {
        // The folder sync fails after the copy is already in place, so the program warns that the
        // copy may not be on the disk yet keeps the restored data and its 15 rows.
        ScopedSaveFault fault(SafeFileWriter::Step::SyncFolder, EIO);
        click(frmQuestion2->btnRestoreDB);
    }
    EXPECT_EQ(host.takeTexts(), QStringList{QStringLiteral("Health.mdb was restored but may not be saved on the disk: "
                                                           "Input/output error.")});
    EXPECT_EQ(work->readFile(QStringLiteral("Health.mdb")), work->readFile(QStringLiteral("HealthBackup.mdb")));
    EXPECT_EQ(frmQuestion2->dbgData->rowCount(), 15);
}

} // namespace
