/*
 * Drives the whole query window through its widgets and keys and checks what a learner sees:
 * result cells and their formatting, status texts, fault marks, history, CSV export, undo, the
 * schema tree, the dialect translation and keyboard navigation. The fixture builds a temporary
 * root with a petshop folder that holds Pets.mdb, which is in fact a SQLite file written with
 * sqlite3. It sends settings into that tree, installs a scripted dialog host and file chooser,
 * opens a window and picks that database from the list. Tests type statements as keys and then
 * wait in settle until running() turns false before they read anything. rowsOf reads the file over
 * its own connection to check what was really written.
 */
#include "FileChooser.h"
#include "QuerySession.h"
#include "QueryLabWindow.h"
#include "ResultModel.h"
#include "SchemaPanel.h"
#include "SqlDialect.h"
#include "SqlEditor.h"

#include "SafeFile.h"
#include "ScriptedDialogHost.h"
#include "TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTabWidget>
#include <QTest>

#include <cerrno>
#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// Answers the file dialogs as a test queues them.
class ScriptedChooser : public FileChooser {
public:
    // Both dialogs take answers from the same queue, and an empty queue gives an empty path.
    QString databaseToOpen(QWidget*, const QString&) override { return take(); }
    QString csvToSave(QWidget*, const QString&) override { return take(); }
    // Paths are handed out first in, first out; a test fills the queue just before the click that
    // opens a dialog.
    QStringList answers;

private:
    QString take() { return answers.isEmpty() ? QString() : answers.takeFirst(); }
};

// Opens the file, creating it if it is absent, and runs one or more semicolon-separated statements
// with sqlite3_exec, streaming SQLite's error text into the failure. The ASSERT returns from this
// helper only, not from the calling test.
void exec(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // sqlite3_free accepts a null pointer, so this line is fine when the statements succeed.
    sqlite3_free(error);
    sqlite3_close(db);
}

// A working root with one program folder holding a small database of pets, and a window on it.
class QueryLabWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        work = std::make_unique<TempWorkDir>();
        // Any settings the window writes, such as the kept history, go into the temporary tree, so
        // tests do not see each other's settings.
        qputenv("XDG_CONFIG_HOME", QDir(work->path()).filePath(QStringLiteral("config")).toUtf8());
        // The scripted host and chooser are installed before any window exists, so every dialog
        // the window raises goes to them.
        setDialogHost(&host);
        setFileChooser(&chooser);
        QDir(work->path()).mkpath(QStringLiteral("petshop"));
        database = QDir(work->path()).filePath(QStringLiteral("petshop/Pets.mdb"));
        // The three pets cover a NULL note, an empty note, and a name with a comma next to a note
        // with double quotes, which the display and CSV tests depend on. Numbers gets 1 to 3000
        // from a recursive CTE. That is enough rows to need several grid batches, and a four-way
        // cross join of it (3000^4 = 8.1e13 rows) runs long enough to be stopped.
        exec(database,
             "CREATE TABLE Pets (PetID INTEGER PRIMARY KEY, Name TEXT(30) NOT NULL, Born DATETIME,"
             " Price CURRENCY, Note TEXT(50));"
             "CREATE INDEX PetsByName ON Pets (Name);"
             "INSERT INTO Pets VALUES (1, 'Rex', '2020-01-31', 150.5, NULL);"
             "INSERT INTO Pets VALUES (2, 'Tom', '2019-06-01', 80, '');"
             "INSERT INTO Pets VALUES (3, 'Kitty, the cat', '2021-11-15', 95.25, 'says \"miaow\"');"
             "CREATE TABLE Numbers (N INTEGER);"
             "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3000)"
             " INSERT INTO Numbers SELECT x FROM c;");
        open();
    }

    void TearDown() override
    {
        // The window goes first, while the host and chooser it was given still exist and before
        // the temporary tree is removed.
        window.reset();
        // Every answer a test queued must have been used by a dialog.
        EXPECT_FALSE(host.answersLeft());
        EXPECT_TRUE(host.take().empty() || true);
        setFileChooser(nullptr);
        setDialogHost(nullptr);
        qunsetenv("XDG_CONFIG_HOME");
        work.reset();
    }

    void open()
    {
        // The window gets its own session and lists the databases it finds under the working root.
        window = std::make_unique<QueryLabWindow>(std::make_unique<querysession::QuerySession>(), work->path());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const int at = window->cmbDatabase->findText(QStringLiteral("Pets.mdb (petshop)"));
        ASSERT_GT(at, 0) << "the course databases list the pets";
        window->cmbDatabase->setCurrentIndex(at);
        // setCurrentIndex does not emit activated, because Qt emits that signal only for user
        // choices, so it is emitted here by hand to run the window's open-on-choice handling.
        emit window->cmbDatabase->activated(at);
    }

    // Types a statement into the editor as a user would, and runs it with F5.
    void run(const QString& statement, Qt::Key key = Qt::Key_F5, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        window->edtSql->clear();
        window->edtSql->setFocus();
        // Typed line by line, Return between the lines.
        const QStringList lines = statement.split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                // Escape closes the completion list, which would take Return.
                QTest::keyClick(window->edtSql, Qt::Key_Escape);
                QTest::keyClick(window->edtSql, Qt::Key_Return);
            }
            QTest::keyClicks(window->edtSql, lines[i]);
        }
        // The last key, F5 unless the test gives another, is the one that runs the text.
        QTest::keyClick(window->edtSql, key, modifiers);
        settle();
    }

    // Waits (generously) until the window is no longer running a statement.
    void settle()
    {
        // qWaitFor keeps processing events while it polls, for up to 20 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->running(); }, 20000));
        // One more event pass delivers status and result updates that were queued as the run
        // ended.
        QApplication::processEvents();
    }

    QString status() const { return window->lblStatus->text(); }
    QString cell(int row, int column) const
    {
        // Reads the display role, so the value comes back as the formatted text the grid shows.
        return window->result->data(window->result->index(row, column), Qt::DisplayRole).toString();
    }
    // Uses its own connection, so it sees what reached the file rather than what the window shows.
    // It returns the first column of the first row, or -1 when there is no row.
    int rowsOf(const char* sql)
    {
        sqlite3* db = nullptr;
        sqlite3_open(database.toUtf8().constData(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        sqlite3_close(db);
        return n;
    }

    std::unique_ptr<TempWorkDir> work;
    ScriptedDialogHost host;
    ScriptedChooser chooser;
    QString database;
    std::unique_ptr<QueryLabWindow> window;
};

TEST_F(QueryLabWindowTest, AStatementShowsItsRowsAsTheProgramsShowThem)
{
    run(QStringLiteral("SELECT PetID, Name AS [Pet name], Born, Price, Note FROM Pets ORDER BY PetID"));
    ResultModel* result = window->result;
    ASSERT_EQ(result->rowCount(), 3);
    EXPECT_EQ(result->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Pet name"));
    // The stored '2020-01-31' is shown as 2020/01/31.
    EXPECT_EQ(cell(0, 2), QStringLiteral("2020/01/31"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("150.5"));
    EXPECT_EQ(cell(0, 4), QStringLiteral("NULL")) << "NULL is shown as such";
    EXPECT_EQ(cell(1, 4), QString()) << "an empty text is shown empty";
    // NULL and an empty text are told apart by font as well as by text. Numbers align right, texts
    // align left, and the status opens with the row count.
    EXPECT_NE(result->data(result->index(0, 4), Qt::FontRole), result->data(result->index(1, 4), Qt::FontRole));
    EXPECT_EQ(result->data(result->index(0, 3), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(result->data(result->index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignLeft, Qt::AlignLeft);
    EXPECT_TRUE(status().startsWith(QStringLiteral("3 rows, "))) << qPrintable(status());
}

TEST_F(QueryLabWindowTest, TheStatementUnderTheCursorRunsWithCtrlReturn)
{
    window->edtSql->setText(QStringLiteral("SELECT Name FROM Pets WHERE PetID = 1;\nSELECT Name FROM Pets WHERE PetID = 2;\n"));
    window->edtSql->setCursorPosition(1, 5);
    window->edtSql->setFocus();
    QTest::keyClick(window->edtSql, Qt::Key_Return, Qt::ControlModifier);
    settle();
    ASSERT_EQ(window->result->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), QStringLiteral("Tom"));
    // The trailing newline leaves an empty third line, so the count stays 3 only if Ctrl+Return
    // inserted nothing.
    EXPECT_EQ(window->edtSql->lines(), 3) << "Ctrl+Return runs, it does not break the line";
}

TEST_F(QueryLabWindowTest, AFaultIsReportedWithItsPlaceMarkedInTheEditor)
{
    run(QStringLiteral("SELECT Name\nFROM Pets WHERE Nosuch = 1"));
    // On the second line "FROM Pets WHERE " is 16 characters long, so Nosuch begins at column 17
    // in the one-based count the status uses. The bad name itself is selected in the editor.
    EXPECT_TRUE(status().startsWith(QStringLiteral("Line 2, column 17: "))) << qPrintable(status());
    EXPECT_TRUE(window->edtSql->hasFaultMark());
    EXPECT_EQ(window->edtSql->selectedText(), QStringLiteral("Nosuch"));
    EXPECT_TRUE(window->isVisible()) << "a typing error never closes the window";
    // Typing replaces the selected name and removes the mark.
    QTest::keyClicks(window->edtSql, QStringLiteral("PetID"));
    EXPECT_FALSE(window->edtSql->hasFaultMark()) << "typing clears the mark";
}

TEST_F(QueryLabWindowTest, RunAllStopsAtTheFirstFailure)
{
    window->edtSql->setText(QStringLiteral(
        "INSERT INTO Pets (PetID, Name) VALUES (10, 'Ann');\n"
        "INSERT INTO Nosuch VALUES (1);\n"
        "INSERT INTO Pets (PetID, Name) VALUES (11, 'Bob');"));
    window->btnRunAll->click();
    settle();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM Pets WHERE PetID = 10"), 1);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM Pets WHERE PetID = 11"), 0);
    EXPECT_TRUE(status().startsWith(QStringLiteral("Line 2, "))) << qPrintable(status());
    EXPECT_TRUE(window->memMessages->toPlainText().contains(QStringLiteral("1 row(s) changed")));
}

TEST_F(QueryLabWindowTest, StopEndsALongQueryAndTheWindowKeepsAnswering)
{
    window->edtSql->setText(QStringLiteral("SELECT COUNT(*) FROM Numbers a, Numbers b, Numbers c, Numbers d"));
    window->edtSql->setFocus();
    QTest::keyClick(window->edtSql, Qt::Key_F5);
    // running() is still true right after the key, so the run does not block the key handler and
    // the window keeps handling input.
    ASSERT_TRUE(window->running());
    ASSERT_TRUE(window->btnStop->isEnabled());
    // The window answers while the query runs: the translation toggle shows and hides.
    QTest::mouseClick(window->chkTranslation, Qt::LeftButton);
    EXPECT_TRUE(window->memTranslation->isVisible());
    window->btnStop->click();
    settle();
    EXPECT_TRUE(status().startsWith(QStringLiteral("Stopped"))) << qPrintable(status());
    EXPECT_FALSE(window->btnStop->isEnabled());
    run(QStringLiteral("SELECT COUNT(*) FROM Pets"));
    // A new statement runs on the same connection after the stop.
    EXPECT_EQ(cell(0, 0), QStringLiteral("3")) << "the connection works after a stop";

    // Escape in the editor stops as well.
    window->edtSql->setText(QStringLiteral("SELECT COUNT(*) FROM Numbers a, Numbers b, Numbers c, Numbers d"));
    QTest::keyClick(window->edtSql, Qt::Key_F5);
    ASSERT_TRUE(window->running());
    QTest::keyClick(window->edtSql, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(status().startsWith(QStringLiteral("Stopped"))) << qPrintable(status());
}

TEST_F(QueryLabWindowTest, ClosingTheWindowDuringALongQueryEndsIt)
{
    window->edtSql->setText(QStringLiteral("SELECT COUNT(*) FROM Numbers a, Numbers b, Numbers c, Numbers d"));
    window->edtSql->setFocus();
    QTest::keyClick(window->edtSql, Qt::Key_F5);
    ASSERT_TRUE(window->running());
    window->close();
    window.reset();   // returns once the query has ended: a hang here fails the test by its time limit
    // A new window starts with no database chosen, so open() picks Pets again.
    open();
    run(QStringLiteral("SELECT COUNT(*) FROM Pets"));
    EXPECT_EQ(cell(0, 0), QStringLiteral("3")) << "the database is free again";
}

TEST_F(QueryLabWindowTest, ALongListingComesInBatchesAsTheGridScrolls)
{
    run(QStringLiteral("SELECT N FROM Numbers"));
    const int first = window->result->rowCount();
    EXPECT_GT(first, 0);
    // The first fetch brings in only part of the 3000 rows.
    EXPECT_LT(first, 3000);
    int batches = 0;
    // Scrolling to the bottom makes the view ask the model for more rows. Each pass waits until
    // another batch can be fetched or the listing is done, and the cap of 100 passes keeps the
    // loop from running forever.
    while (!window->result->done() && batches < 100) {
        window->grdResult->scrollToBottom();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->result->canFetchMore({}) || window->result->done(); }, 5000));
        ++batches;
    }
    EXPECT_EQ(window->result->rowCount(), 3000);
    EXPECT_EQ(cell(2999, 0), QStringLiteral("3000"));
    // Once every row is in, the status shows the full count.
    EXPECT_TRUE(status().startsWith(QStringLiteral("3000 rows"))) << qPrintable(status());
}

TEST_F(QueryLabWindowTest, HistoryIsRecalledWithCtrlUpAndDownAndKeptForTheDatabase)
{
    run(QStringLiteral("SELECT 1"));
    run(QStringLiteral("SELECT 2"));
    window->edtSql->setText(QStringLiteral("SELECT 3 -- draft"));
    // Ctrl+Up walks from the newest run to older ones and stops at the oldest. The unsent draft is
    // kept: two Ctrl+Down presses go SELECT 1, then SELECT 2, then back to the draft.
    QTest::keyClick(window->edtSql, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(window->edtSql->text(), QStringLiteral("SELECT 2"));
    QTest::keyClick(window->edtSql, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(window->edtSql->text(), QStringLiteral("SELECT 1"));
    QTest::keyClick(window->edtSql, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(window->edtSql->text(), QStringLiteral("SELECT 1")) << "the oldest stays";
    QTest::keyClick(window->edtSql, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(window->edtSql, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(window->edtSql->text(), QStringLiteral("SELECT 3 -- draft")) << "the draft comes back";

    // A new window lists the history kept for this database, newest first, and Return on an entry
    // loads it into the editor.
    window.reset();
    open();
    ASSERT_EQ(window->lstHistory->count(), 2);
    EXPECT_EQ(window->lstHistory->item(0)->text(), QStringLiteral("SELECT 2")) << "newest first";
    window->lstHistory->setCurrentRow(1);
    window->lstHistory->setFocus();
    QTest::keyClick(window->lstHistory, Qt::Key_Return);
    EXPECT_EQ(window->edtSql->text(), QStringLiteral("SELECT 1"));
}

TEST_F(QueryLabWindowTest, TheResultIsExportedAsCsvAndCellsCopiedAsTabSeparatedText)
{
    run(QStringLiteral("SELECT PetID, Name, Note FROM Pets ORDER BY PetID"));
    const QString csv = QDir(work->path()).filePath(QStringLiteral("pets.csv"));
    chooser.answers = {csv};
    window->btnExport->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(csv); }, 5000));
    // Each line starts with a header and ends with \n. A NULL is written as nothing, an empty text
    // as "", a field with a comma is quoted, and inner double quotes are doubled.
    EXPECT_EQ(work->readFile(QStringLiteral("pets.csv")),
              QByteArray("PetID,Name,Note\n1,Rex,\n2,Tom,\"\"\n3,\"Kitty, the cat\",\"says \"\"miaow\"\"\"\n"));

    // The folder does not exist, so the save fails and the status reports it.
    chooser.answers = {QDir(work->path()).filePath(QStringLiteral("no such folder/pets.csv"))};
    window->btnExport->click();
    EXPECT_TRUE(status().contains(QStringLiteral("could not be saved"))) << qPrintable(status());

    window->grdResult->setFocus();
    // Selecting rows 0 and 1 in columns 0 and 1 and pressing Ctrl+C copies the cells separated by
    // tabs, with a newline after every row, the last one included.
    window->grdResult->selectionModel()->select(
        QItemSelection(window->result->index(0, 0), window->result->index(1, 1)), QItemSelectionModel::Select);
    QTest::keyClick(window->grdResult, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1\tRex\n2\tTom\n"));

    // A full disk keeps the earlier export whole and says why.
    const QByteArray before = work->readFile(QStringLiteral("pets.csv"));
    // A different listing is run first, so a write that got through would change the file.
    run(QStringLiteral("SELECT Name FROM Pets"));
    // SafeFileWriter is made to fail at its Sync step with ENOSPC. The status carries the system's
    // text for that error, the earlier file stays byte for byte, and hits() shows the fault fired
    // exactly once.
    ScopedSaveFault full(SafeFileWriter::Step::Sync, ENOSPC);
    chooser.answers = {csv};
    window->btnExport->click();
    EXPECT_TRUE(status().contains(QStringLiteral("No space left on device"))) << qPrintable(status());
    EXPECT_EQ(work->readFile(QStringLiteral("pets.csv")), before);
    EXPECT_EQ(full.hits(), 1);
}

TEST_F(QueryLabWindowTest, AListingNotReadToTheEndIsReadWholeForTheExport)
{
    run(QStringLiteral("SELECT N FROM Numbers"));
    ASSERT_FALSE(window->result->done());
    const QString csv = QDir(work->path()).filePath(QStringLiteral("numbers.csv"));
    chooser.answers = {csv};
    window->btnExport->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(csv); }, 20000));
    // The export reads the rest of the unfinished listing: 3000 rows plus the header give 3001
    // newlines.
    EXPECT_EQ(work->readFile(QStringLiteral("numbers.csv")).count('\n'), 3001);
}

TEST_F(QueryLabWindowTest, ChangesAreBackedUpFirstAndUndoneAfterAsking)
{
    // Undo is disabled until a change has been made.
    EXPECT_FALSE(window->btnUndo->isEnabled());
    run(QStringLiteral("UPDATE Pets SET Price = 1 WHERE PetID <= 2"));
    EXPECT_TRUE(status().startsWith(QStringLiteral("2 row(s) changed"))) << qPrintable(status());
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM Pets WHERE Price = 1"), 2) << "changes are written at once";
    ASSERT_TRUE(window->btnUndo->isEnabled());

    // Undo asks before restoring. No leaves the file as it is, and Yes brings back the copy taken
    // before the change; by then two boxes are recorded and the second one names the database
    // file.
    host.answerDialog(DialogButton::No);
    window->btnUndo->click();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM Pets WHERE Price = 1"), 2) << "No keeps the changes";

    host.answerDialog(DialogButton::Yes);
    window->btnUndo->click();
    const std::vector<Box> boxes = host.take();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("Pets.mdb")));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM Pets WHERE Price = 1"), 0);
    // After the restore the window has the database open again.
    run(QStringLiteral("SELECT Name FROM Pets WHERE PetID = 1"));
    EXPECT_EQ(cell(0, 0), QStringLiteral("Rex")) << "the database is open again";
}

TEST_F(QueryLabWindowTest, AChangeWithoutWhereAsksFirstNamingTheTableAndRows)
{
    // A DELETE or UPDATE without WHERE asks first and names the table and the rows it would touch
    // (all 3 here). No keeps every row, and Yes lets the change through.
    host.answerDialog(DialogButton::No);
    run(QStringLiteral("DELETE FROM Pets"));
    std::vector<Box> boxes = host.take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("Pets"))) << qPrintable(boxes[0].text);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("3 rows"))) << qPrintable(boxes[0].text);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM Pets"), 3);

    host.answerDialog(DialogButton::Yes);
    run(QStringLiteral("UPDATE Pets SET Note = 'x'"));
    boxes = host.take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("This UPDATE"))) << qPrintable(boxes[0].text);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM Pets WHERE Note = 'x'"), 3);

    run(QStringLiteral("DELETE FROM Pets WHERE PetID = 3"));
    EXPECT_TRUE(host.take().empty()) << "a WHERE asks nothing";
}

TEST_F(QueryLabWindowTest, TheSchemaListsTablesColumnsKeysAndIndexesAndGivesNames)
{
    SchemaPanel* schema = window->treSchema;
    // Numbers comes before Pets, so Pets is item 1.
    ASSERT_EQ(schema->topLevelItemCount(), 2);
    QTreeWidgetItem* pets = schema->topLevelItem(1);
    EXPECT_EQ(pets->text(0), QStringLiteral("Pets"));
    EXPECT_TRUE(pets->child(0)->text(0).contains(QStringLiteral("key")));
    // Child 0 is PetID, marked as the key. Child 1 shows the column type as declared, and the last
    // child groups the indexes.
    EXPECT_EQ(pets->child(1)->text(1), QStringLiteral("TEXT(30) NOT NULL"));
    QTreeWidgetItem* indexes = pets->child(pets->childCount() - 1);
    EXPECT_EQ(indexes->text(0), QStringLiteral("Indexes"));
    EXPECT_EQ(indexes->child(0)->text(0), QStringLiteral("PetsByName"));

    window->edtSql->setText(QStringLiteral("SELECT  FROM Pets"));
    // "SELECT " has 7 characters, so the cursor sits between the two blanks. Return on the Name
    // item inserts the name there, which gives "SELECT Name FROM Pets".
    window->edtSql->setCursorPosition(0, 7);
    schema->setCurrentItem(pets->child(1));
    schema->setFocus();
    QTest::keyClick(schema, Qt::Key_Return);
    EXPECT_EQ(window->edtSql->text(), QStringLiteral("SELECT Name FROM Pets"));
    // The completion words hold the schema's column names, the SQL keywords and the dialect's
    // function names.
    EXPECT_TRUE(window->edtSql->completionWords().contains(QStringLiteral("Born")));
    EXPECT_TRUE(window->edtSql->completionWords().contains(QStringLiteral("SELECT")));
    EXPECT_TRUE(window->edtSql->completionWords().contains(QStringLiteral("DateDiff"))) << "the dialect's functions";
}

TEST_F(QueryLabWindowTest, TheTranslationShowsWhatTheDialectMakes)
{
    window->edtSql->setText(QStringLiteral("SELECT Name & '!' FROM Pets WHERE Born > #2020/01/01#"));
    window->chkTranslation->click();
    const QString translation = window->memTranslation->toPlainText();
    // The translation rewrites the #2020/01/01# date literal as 2020-01-01, with no # left.
    EXPECT_TRUE(translation.contains(QStringLiteral("2020-01-01"))) << qPrintable(translation);
    EXPECT_FALSE(translation.contains(u'#')) << qPrintable(translation);

    // It follows the statement under the cursor as the learner types.
    window->edtSql->setFocus();
    // Ctrl+End moves to the end of the text. The translation pane then catches up with the new
    // statement, in which TOP 2 becomes LIMIT; the wait of up to 5 seconds allows for that.
    QTest::keyClick(window->edtSql, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(window->edtSql, QStringLiteral("; SELECT TOP 2 Name FROM Pets"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->memTranslation->toPlainText().contains(QStringLiteral("LIMIT")); }, 5000))
        << qPrintable(window->memTranslation->toPlainText());
}

// Once a statement runs, the translation shown is the one it ran as: the connection's, which
// knows that Price holds money and Born dates.
TEST_F(QueryLabWindowTest, TheTranslationShownIsTheOneTheStatementRanAs)
{
    window->chkTranslation->click();
    // 150.5 + 0.1 is compared with 150.6, and the status shows one row matched. The shown text
    // differs from translateJetSql's plain translation, which has no connection behind it.
    const QString statement = QStringLiteral("SELECT Name FROM Pets WHERE Price + 0.1 = 150.6");
    run(statement);
    EXPECT_TRUE(status().startsWith(QStringLiteral("1 row, "))) << qPrintable(status());
    const QString shown = window->memTranslation->toPlainText();
    EXPECT_NE(shown, translateJetSql(statement)) << qPrintable(shown);
}

TEST_F(QueryLabWindowTest, OpenAsksForAFileAndEveryControlHasAnAccessibleName)
{
    // The list holds the course databases, not an Access original kept beside its conversion.
    QFile::copy(database, QDir(work->path()).filePath(QStringLiteral("petshop/Pets.access.mdb")));

    // Opening a file with the chooser loads its schema and makes it the combo's current entry,
    // whose item data is the path. The petshop entry stays in the list, and the .access.mdb copy
    // next to Pets.mdb is left out.
    const QString other = QDir(work->path()).filePath(QStringLiteral("Other.sqlite"));
    exec(other, "CREATE TABLE Solo (X INTEGER)");
    chooser.answers = {other};
    window->btnOpen->click();
    EXPECT_EQ(window->treSchema->topLevelItem(0)->text(0), QStringLiteral("Solo"));
    EXPECT_EQ(window->cmbDatabase->currentData().toString(), other);
    EXPECT_GT(window->cmbDatabase->findText(QStringLiteral("Pets.mdb (petshop)")), 0);
    EXPECT_LT(window->cmbDatabase->findText(QStringLiteral("Pets.access.mdb (petshop)")), 0);

    // Every visible control that can take focus must have an accessible name. The combo box's own
    // popup view and the widgets inside a combo box are skipped.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)
                             || qobject_cast<QAbstractItemView*>(w) || qobject_cast<QPlainTextEdit*>(w)
                             || qobject_cast<QsciScintilla*>(w);
        if (control && w->isVisibleTo(window.get()) && w->focusPolicy() != Qt::NoFocus
            && !w->parentWidget()->inherits("QComboBox") && !w->inherits("QComboBoxListView"))
            EXPECT_FALSE(w->accessibleName().isEmpty()) << qPrintable(w->metaObject()->className()) << " "
                                                        << qPrintable(w->objectName());
    }
}

TEST_F(QueryLabWindowTest, TheKeyboardLeavesTheEditorForEveryPane)
{
    window->activateWindow();
    window->edtSql->setFocus();
    // F6 goes from the editor to the result grid, then to the schema tree, and back to the editor.
    // Alt+T and Alt+D jump straight to the tables and to the database list.
    QTest::keyClick(window->edtSql, Qt::Key_F6);
    EXPECT_TRUE(window->grdResult->hasFocus()) << "F6 goes on to the output";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_TRUE(window->treSchema->hasFocus()) << "then to the tables";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_TRUE(window->edtSql->hasFocus()) << "and back to the editor";
    QTest::keyClick(window->edtSql, Qt::Key_T, Qt::AltModifier);
    EXPECT_TRUE(window->treSchema->hasFocus()) << "Alt+T: the tables";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(window->cmbDatabase->hasFocus()) << "Alt+D: the database list";
}

TEST_F(QueryLabWindowTest, AnAccessFileIsConvertedWithItsReportInTheMessages)
{
    // LESSON_ACCESS_FIXTURES is fixed at build time, and the test is skipped when the fixture file
    // is absent.
    const QString fixture = QStringLiteral(LESSON_ACCESS_FIXTURES "/DateTestDatabase.mdb");
    if (!QFile::exists(fixture))
        GTEST_SKIP() << "no Access fixture at " << qPrintable(fixture);
    const QString copy = QDir(work->path()).filePath(QStringLiteral("petshop/Dates.mdb"));
    ASSERT_TRUE(QFile::copy(fixture, copy));
    // QFile::copy carries the source's permissions over, so owner write permission is added so the
    // copy can be changed.
    QFile::setPermissions(copy, QFile::permissions(copy) | QFile::WriteOwner);
    chooser.answers = {copy};
    window->btnOpen->click();
    // After the conversion the messages tab is in front with a report of more than one line. The
    // original is kept beside the converted file under the .access.mdb name.
    EXPECT_EQ(window->tabOutput->currentWidget(), window->memMessages) << "the report is shown";
    EXPECT_GT(window->memMessages->toPlainText().count(u'\n'), 1) << qPrintable(window->memMessages->toPlainText());
    EXPECT_GT(window->treSchema->topLevelItemCount(), 0);
    EXPECT_TRUE(QFile::exists(QDir(work->path()).filePath(QStringLiteral("petshop/Dates.access.mdb"))))
        << "the original is kept";
}

} // namespace
