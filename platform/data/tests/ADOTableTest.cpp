/*
 * Tests the table dataset over a SQLite file. Each test gets a fresh Club.mdb in a temporary
 * folder, built with raw SQLite before a connection and a table open its Members table; grids
 * attach through a shared data source. Results are checked three ways: through the table's fields
 * and navigation, through what attached grids show, and through fileRows on a separate connection.
 * That separate connection shows what was written to the file rather than what the table holds.
 */
#include "ADOConnection.h"
#include "ADOTable.h"
#include "DBGrid.h"
#include "DataSource.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "DataTesting.h"
#include "TempDir.h"

#include <QtPrinters.h>

#include <QApplication>
#include <QStringList>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace {

// The three rows in stored order. B2 leaves Fee and Ratio null and C3 leaves Height and Smoke
// null, which the null checks use. NOT NULL on MemberName and Height > 0 are the rules the
// failed-post test breaks.
const char* const kSchema = R"(
CREATE TABLE Members (
  AccNumber TEXT,
  MemberName TEXT NOT NULL,
  JoinDate DATETIME,
  Height INTEGER CHECK (Height > 0),
  Smoke YESNO,
  Fee CURRENCY,
  Ratio REAL
);
INSERT INTO Members VALUES ('A1', 'Cara Diaz', '2019-05-01', 170, 1, 12.5, 0.25);
INSERT INTO Members VALUES ('B2', 'Abe Ford', '2021-02-03 14:30:00', 180, 0, NULL, NULL);
INSERT INTO Members VALUES ('C3', 'Bea Gray', '2017-11-20', NULL, NULL, 7, 1.5);
)";

class ADOTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        work = std::make_unique<TempWorkDir>();
        sqlite3* db = nullptr;
        // The schema is written and its connection closed before the program's connection opens
        // the same file.
        ASSERT_EQ(sqlite3_open(work->filePath(QStringLiteral("Club.mdb")).toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        con = std::make_unique<TADOConnection>(nullptr, QStringLiteral("conClub"));
        con->setConnectionString(QStringLiteral(
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=Club.mdb;Mode=ReadWrite;Persist Security Info=False"));
        con->setLoginPrompt(false);
        con->Open();
        tbl = std::make_unique<TADOTable>(nullptr, QStringLiteral("tblMembers"));
        tbl->setConnection(con.get());
        tbl->setTableName(QStringLiteral("Members"));
        tbl->Open();
        source.setDataSet(tbl.get());
    }

    void TearDown() override
    {
        tbl.reset();
        con.reset();
        work.reset();
    }

    QString file() const { return work->filePath(QStringLiteral("Club.mdb")); }
    QString text(const char* fieldName) const
    {
        return tbl->FieldByName(QString::fromLatin1(fieldName))->AsString();
    }
    // The account numbers in the order a scan walks them.
    QStringList scan() const
    {
        QStringList accounts;
        for (tbl->First(); !tbl->Eof(); tbl->Next())
            accounts << text("AccNumber");
        return accounts;
    }
    QStringList stored() const { return fileRows(file(), QStringLiteral("SELECT AccNumber, MemberName FROM Members")); }

    std::unique_ptr<TempWorkDir> work;
    std::unique_ptr<TADOConnection> con;
    std::unique_ptr<TADOTable> tbl;
    TDataSource source;
};

TEST_F(ADOTableTest, OpensEveryColumnAndRowInStoredOrder)
{
    EXPECT_TRUE(tbl->Active());
    EXPECT_EQ(tbl->RecordCount(), 3);
    EXPECT_EQ(tbl->fieldNames(), (QStringList{QStringLiteral("AccNumber"), QStringLiteral("MemberName"),
                                              QStringLiteral("JoinDate"), QStringLiteral("Height"),
                                              QStringLiteral("Smoke"), QStringLiteral("Fee"),
                                              QStringLiteral("Ratio")}));
    EXPECT_EQ(text("AccNumber"), QStringLiteral("A1"));   // the first row is current

    EXPECT_EQ(tbl->FieldByName(QStringLiteral("Height"))->AsInteger(), 170);
    EXPECT_DOUBLE_EQ(tbl->FieldByName(QStringLiteral("Fee"))->AsFloat(), 12.5);
    EXPECT_DOUBLE_EQ(tbl->FieldByName(QStringLiteral("Ratio"))->AsFloat(), 0.25);
    // Stored date texts come back as day numbers: EncodeDate for a date alone, plus EncodeTime for
    // B2's 14:30:00. A stored 1 reads as true and 0 as false.
    EXPECT_DOUBLE_EQ(tbl->FieldByName(QStringLiteral("JoinDate"))->AsDateTime(), EncodeDate(2019, 5, 1));
    EXPECT_TRUE(tbl->FieldByName(QStringLiteral("Smoke"))->AsBoolean());

    tbl->Next();
    EXPECT_DOUBLE_EQ(tbl->FieldByName(QStringLiteral("JoinDate"))->AsDateTime(),
                     EncodeDate(2021, 2, 3) + EncodeTime(14, 30, 0, 0));
    EXPECT_FALSE(tbl->FieldByName(QStringLiteral("Smoke"))->AsBoolean());
    EXPECT_TRUE(tbl->FieldByName(QStringLiteral("Fee"))->IsNull());

    tbl->Last();
    EXPECT_EQ(text("AccNumber"), QStringLiteral("C3"));
    EXPECT_TRUE(tbl->FieldByName(QStringLiteral("Height"))->IsNull());
    EXPECT_TRUE(tbl->FieldByName(QStringLiteral("Smoke"))->IsNull());
    tbl->Next();
    EXPECT_TRUE(tbl->Eof());

    EXPECT_EQ(scan(), (QStringList{QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")}));
    EXPECT_THROW(tbl->FieldByName(QStringLiteral("Nope")), EDatabaseError);
}

TEST_F(ADOTableTest, EditPostsToTheFileAtOnceAndCancelWritesNothing)
{
    tbl->Next();
    tbl->Edit();
    EXPECT_EQ(tbl->State(), DataSetState::Edit);
    // Text is data: quotes and statement text are stored as they stand.
    const QString name = QStringLiteral("O'Neil\"; DROP TABLE Members; --");
    tbl->FieldByName(QStringLiteral("MemberName"))->setAsString(name);
    tbl->FieldByName(QStringLiteral("Height"))->setAsInteger(181);
    tbl->Post();
    EXPECT_EQ(tbl->State(), DataSetState::Browse);
    // The Post reaches the file at once, quotes and statement text intact, so a separate
    // connection sees it.
    EXPECT_EQ(fileRows(file(), QStringLiteral("SELECT MemberName, Height FROM Members WHERE AccNumber = 'B2'")),
              QStringList{name + QStringLiteral("|181")});

    tbl->Edit();
    tbl->FieldByName(QStringLiteral("MemberName"))->setAsString(QStringLiteral("Nobody"));
    // Cancel drops the pending change: the field shows the posted name again and the file is
    // untouched.
    tbl->Cancel();
    EXPECT_EQ(text("MemberName"), name);
    EXPECT_EQ(fileRows(file(), QStringLiteral("SELECT MemberName FROM Members WHERE AccNumber = 'B2'")),
              QStringList{name});
}

TEST_F(ADOTableTest, InsertedAndAppendedRecordsAreWrittenAndCurrent)
{
    TDBGrid grid;
    grid.setDataSource(&source);

    // Append adds D4 after the last row, and the grid attached through source follows it to 4
    // rows.
    tbl->Append();
    tbl->FieldByName(QStringLiteral("AccNumber"))->setAsString(QStringLiteral("D4"));
    tbl->FieldByName(QStringLiteral("MemberName"))->setAsString(QStringLiteral("Dan Eck"));
    tbl->FieldByName(QStringLiteral("JoinDate"))->setAsDateTime(EncodeDate(2018, 10, 30));
    tbl->FieldByName(QStringLiteral("Smoke"))->setAsBoolean(true);
    tbl->FieldByName(QStringLiteral("Fee"))->setAsFloat(0.3);
    tbl->Post();
    EXPECT_EQ(text("AccNumber"), QStringLiteral("D4"));
    EXPECT_EQ(tbl->RecordCount(), 4);
    EXPECT_EQ(grid.rowCount(), 4);
    // Smoke <> 0 reads any true value as 1, whether it is stored as 1 or as -1. date() cuts the
    // stored text down to its date.
    EXPECT_EQ(fileRows(file(), QStringLiteral("SELECT AccNumber, date(JoinDate), Smoke <> 0, Fee FROM Members "
                                          "WHERE MemberName = 'Dan Eck'")),
              QStringList{QStringLiteral("D4|2018-10-30|1|0.3")});

    tbl->First();
    // Insert at the first record also writes a row; E5 becomes current, so the Edit and Delete
    // that follow act on E5.
    tbl->Insert();
    tbl->FieldByName(QStringLiteral("AccNumber"))->setAsString(QStringLiteral("E5"));
    tbl->FieldByName(QStringLiteral("MemberName"))->setAsString(QStringLiteral("Eve Fox"));
    tbl->Post();
    EXPECT_EQ(text("AccNumber"), QStringLiteral("E5"));
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(stored().size(), 5);
    // The new record can be changed and removed again through its own row.
    tbl->Edit();
    tbl->FieldByName(QStringLiteral("Height"))->setAsInteger(150);
    tbl->Post();
    EXPECT_EQ(fileRows(file(), QStringLiteral("SELECT Height FROM Members WHERE AccNumber = 'E5'")),
              QStringList{QStringLiteral("150")});
    tbl->Delete();
    EXPECT_EQ(stored().size(), 4);
}

TEST_F(ADOTableTest, DeleteWritesAtOnceAndTheFollowingRecordBecomesCurrent)
{
    TDBGrid grid;
    grid.setDataSource(&source);
    // Deleting A1 makes the following B2 current. Deleting C3, the last, leaves no following row,
    // so B2 becomes current. The third delete empties the table and the file.
    tbl->Delete();
    EXPECT_EQ(text("AccNumber"), QStringLiteral("B2"));
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("B2|Abe Ford"), QStringLiteral("C3|Bea Gray")}));

    tbl->Last();
    tbl->Delete();
    EXPECT_EQ(text("AccNumber"), QStringLiteral("B2"));
    tbl->Delete();
    EXPECT_TRUE(tbl->IsEmpty());
    EXPECT_TRUE(tbl->Eof());
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(ADOTableTest, SortReordersGridsAndScansAtOnce)
{
    TDBGrid one;
    TDBGrid two;
    one.setDataSource(&source);
    two.setDataSource(&source);

    struct Case {
        const char* sort;
        QStringList order;
    };
    // Traced orders: JoinDate descending is B2 2021, A1 2019, C3 2017. MemberName ascending is Abe
    // B2, Bea C3, Cara A1. Height descending is B2 180, A1 170, then C3, whose null sorts last. An
    // empty sort returns to stored order.
    const Case cases[] = {
        {"JoinDate DESC", {QStringLiteral("B2"), QStringLiteral("A1"), QStringLiteral("C3")}},
        {"MemberName ASC", {QStringLiteral("B2"), QStringLiteral("C3"), QStringLiteral("A1")}},
        {"Height DESC", {QStringLiteral("B2"), QStringLiteral("A1"), QStringLiteral("C3")}},
        {"", {QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")}},
    };
    for (const Case& c : cases) {
        tbl->setSort(QString::fromLatin1(c.sort));
        // Column 0 is AccNumber. One grid is read at the first row and the other at the last, with
        // no refresh, and scan walks the table itself.
        EXPECT_EQ(one.cellText(0, 0), c.order[0]) << c.sort;
        EXPECT_EQ(two.cellText(2, 0), c.order[2]) << c.sort;
        EXPECT_EQ(scan(), c.order) << c.sort;
    }
    // A sort is a view: the file keeps its stored order.
    EXPECT_EQ(stored().first(), QStringLiteral("A1|Cara Diaz"));
}

TEST_F(ADOTableTest, GridsSharingADataSourceShareOneCurrentRecord)
{
    TDBGrid one;
    TDBGrid two;
    one.setDataSource(&source);
    two.setDataSource(&source);
    // Grid row 2 is RecNo 3, because RecNo counts from 1. A move in one grid moves the shared
    // table and so the other grid, and moving the table moves both.
    one.setCurrentIndex(one.model()->index(2, 1));
    EXPECT_EQ(tbl->RecNo(), 3);
    EXPECT_EQ(two.currentIndex().row(), 2);
    tbl->First();
    EXPECT_EQ(one.currentIndex().row(), 0);
    EXPECT_EQ(two.currentIndex().row(), 0);
}

TEST_F(ADOTableTest, FailedPostShowsTheProviderMessageAndKeepsTheRecordPending)
{
    // A snapshot of the whole file, compared at the end to show that none of the three failed
    // posts wrote anything.
    const QStringList before = fileRows(file(), QStringLiteral("SELECT * FROM Members"));

    // A value the column rejects, while editing.
    tbl->Edit();
    tbl->FieldByName(QStringLiteral("MemberName"))->setAsString(QStringLiteral("Changed"));
    // 0 breaks CHECK (Height > 0). Post fails with SQLite's message, and the edit, new name
    // included, stays pending.
    tbl->FieldByName(QStringLiteral("Height"))->setAsInteger(0);
    try {
        tbl->Post();
        ADD_FAILURE() << "the post went through";
    } catch (const EOleException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("CHECK constraint failed"))) << qPrintable(e.message());
    }
    EXPECT_EQ(tbl->State(), DataSetState::Edit);
    EXPECT_EQ(text("MemberName"), QStringLiteral("Changed"));
    tbl->Cancel();

    // A missing value, while inserting.
    tbl->Append();
    tbl->FieldByName(QStringLiteral("AccNumber"))->setAsString(QStringLiteral("Z9"));
    // MemberName is NOT NULL and unset, so the insert fails and stays pending. Cancel then drops
    // it, leaving 3 rows.
    EXPECT_THROW(tbl->Post(), EOleException);
    EXPECT_EQ(tbl->State(), DataSetState::Insert);
    tbl->FieldByName(QStringLiteral("MemberName"))->setAsString(QStringLiteral("Zed"));
    tbl->Cancel();
    EXPECT_EQ(tbl->RecordCount(), 3);

    // A database another program holds locked.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().toUtf8().constData(), &other), SQLITE_OK);
    // BEGIN EXCLUSIVE on a separate connection holds the file's lock until the ROLLBACK, so this
    // Post meets a locked database.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    tbl->Edit();
    tbl->FieldByName(QStringLiteral("MemberName"))->setAsString(QStringLiteral("Locked out"));
    try {
        tbl->Post();
        ADD_FAILURE() << "the post went through";
    } catch (const EOleException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("locked"))) << qPrintable(e.message());
    }
    EXPECT_EQ(tbl->State(), DataSetState::Edit);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    tbl->Cancel();

    EXPECT_EQ(fileRows(file(), QStringLiteral("SELECT * FROM Members")), before);
}

TEST_F(ADOTableTest, ReadOnlyDatabaseRefusesChanges)
{
    // Reopened with Mode=Read. The table may either report CanModify false and refuse Edit, or
    // allow editing and fail at Post. Both branches require the file unchanged.
    tbl->Close();
    con->Close();
    con->setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=Club.mdb;Mode=Read"));
    con->Open();
    tbl->Open();
    const QStringList before = stored();
    if (tbl->CanModify()) {
        tbl->Edit();
        tbl->FieldByName(QStringLiteral("MemberName"))->setAsString(QStringLiteral("Nope"));
        EXPECT_ANY_THROW(tbl->Post());
        EXPECT_EQ(tbl->State(), DataSetState::Edit);
        tbl->Cancel();
        EXPECT_ANY_THROW(tbl->Delete());
    } else {
        EXPECT_ANY_THROW(tbl->Edit());
        EXPECT_ANY_THROW(tbl->Delete());
    }
    EXPECT_EQ(tbl->RecordCount(), 3);
    EXPECT_EQ(stored(), before);
}

TEST_F(ADOTableTest, GridsLetGoOfAClosedOrReleasedTable)
{
    TDBGrid grid;
    grid.setDataSource(&source);
    EXPECT_EQ(grid.rowCount(), 3);
    // Closing the connection deactivates the table and empties the grid. Reopening both brings the
    // rows back.
    con->Close();
    EXPECT_FALSE(tbl->Active());
    EXPECT_EQ(grid.rowCount(), 0);
    con->Open();
    tbl->Open();
    EXPECT_EQ(grid.rowCount(), 3);

    // The table is destroyed while source still points at it. Once pending events run, source
    // holds no dataset, the grid shows nothing, and painting must not reach the destroyed table.
    tbl.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(source.DataSet(), nullptr);
    EXPECT_EQ(grid.rowCount(), 0);
    grid.viewport()->repaint();
}

TEST_F(ADOTableTest, TableNameFailures)
{
    // The name cannot change while the table is open. After Close even a missing table's name is
    // accepted, and the failure comes at Open as an EOleException naming it.
    EXPECT_THROW(tbl->setTableName(QStringLiteral("Other")), EDatabaseError);
    tbl->Close();
    tbl->setTableName(QStringLiteral("Missing"));
    try {
        tbl->Open();
        ADD_FAILURE() << "a missing table opened";
    } catch (const EOleException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Missing"))) << qPrintable(e.message());
    }
    EXPECT_FALSE(tbl->Active());

    TADOTable unnamed;
    unnamed.setConnection(con.get());
    EXPECT_THROW(unnamed.Open(), EDatabaseError);
}

} // namespace
