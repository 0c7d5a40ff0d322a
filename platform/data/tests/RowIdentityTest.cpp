/*
 * Runs the same renumbering, insert and delete steps against a query and a table opened on a
 * two-client file, and after posts reads the file directly to see which rows changed. SetUp points
 * data at one of the two datasets, chosen by the test parameter, and the helpers locate, set and
 * stored work only through that pointer. set posts a single field change on the record found by
 * surname. A trigger in the file silently drops any new row whose surname is Ghost, so a post that
 * makes no row can be tested.
 */
#include "ADOTable.h"
#include "DataFixture.h"
#include "DataTesting.h"
#include "Exceptions.h"

// A record keeps naming the row of the file that it shows after every post, also when the
// post changes the key by which the file finds that row.
namespace {

// The suite runs once for each value, so every test checks both kinds of dataset.
enum class Kind { Query, Table };

class RowIdentityTest : public DataTest, public ::testing::WithParamInterface<Kind> {
protected:
    void SetUp() override
    {
        makeDatabase(QStringLiteral("BandB.mdb"),
                     "CREATE TABLE tblClients (ClientNo INTEGER PRIMARY KEY, Surname TEXT);"
                     "INSERT INTO tblClients VALUES (1, 'Dunmore'), (2, 'Brankov');"
                     // Stands in for a database that drops a new row without an error.
                     "CREATE TRIGGER ghosts BEFORE INSERT ON tblClients WHEN NEW.Surname = 'Ghost' "
                     "BEGIN SELECT RAISE(IGNORE); END;");
        connect(QStringLiteral("BandB.mdb"));
        // The query goes through the fixture's qry; the table needs its connection and table name
        // set before Open.
        if (GetParam() == Kind::Query) {
            open(QStringLiteral("SELECT * FROM tblClients ORDER BY ClientNo"));
            data = &qry;
        } else {
            tbl.setConnection(&con);
            tbl.setTableName(QStringLiteral("tblClients"));
            tbl.Open();
            data = &tbl;
        }
    }

    // Makes the record of that surname current.
    void locate(const QString& surname)
    {
        // The scan starts at First each time; FAIL only leaves this helper, marking the test
        // failed.
        for (data->First(); !data->Eof(); data->Next())
            if (data->FieldByName(QStringLiteral("Surname"))->AsString() == surname)
                return;
        FAIL() << "no record " << surname.toStdString();
    }

    void set(const QString& surname, const char* field, const QVariant& value)
    {
        locate(surname);
        data->Edit();
        data->FieldByName(QString::fromLatin1(field))->setValue(value);
        // Each call posts at once, so every change reaches the file before the next call.
        data->Post();
    }

    QStringList stored() const
    {
        // Reads the file itself, not the dataset, one "ClientNo|Surname" text per row in key
        // order.
        return fileRows(work.filePath(QStringLiteral("BandB.mdb")),
                        QStringLiteral("SELECT ClientNo, Surname FROM tblClients ORDER BY ClientNo"));
    }

    TADOTable tbl{nullptr, QStringLiteral("tblClients")};
    TDataSet* data = nullptr;
};

// Dunmore moves to 100, which frees key 1 for Brankov; the third post must still reach Dunmore's
// row, although the key it was read with now belongs to Brankov.
TEST_P(RowIdentityTest, RenumberedRecordsGoOnNamingTheirOwnRows)
{
    set(QStringLiteral("Dunmore"), "ClientNo", 100);
    set(QStringLiteral("Brankov"), "ClientNo", 1);
    set(QStringLiteral("Dunmore"), "Surname", QStringLiteral("Dunmore-Smith"));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1|Brankov"), QStringLiteral("100|Dunmore-Smith")}));

    locate(QStringLiteral("Dunmore-Smith"));
    data->Delete();
    EXPECT_EQ(stored(), QStringList{QStringLiteral("1|Brankov")});
    locate(QStringLiteral("Brankov"));
    EXPECT_EQ(data->FieldByName(QStringLiteral("ClientNo"))->AsInteger(), 1);
}

// ClientNo is left unset, so the database picks the key: 3, after the existing 1 and 2.
TEST_P(RowIdentityTest, AnInsertedRecordNamesTheRowTheDatabaseMade)
{
    data->Append();
    data->FieldByName(QStringLiteral("Surname"))->setAsString(QStringLiteral("Carver"));
    data->Post();
    EXPECT_EQ(data->FieldByName(QStringLiteral("ClientNo"))->AsInteger(), 3);
    set(QStringLiteral("Carver"), "ClientNo", 30);
    set(QStringLiteral("Carver"), "Surname", QStringLiteral("Carver-Ng"));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1|Dunmore"), QStringLiteral("2|Brankov"),
                                     QStringLiteral("30|Carver-Ng")}));

    // A new row the database drops is refused, not taken for the row inserted before it.
    data->Append();
    data->FieldByName(QStringLiteral("Surname"))->setAsString(QStringLiteral("Ghost"));
    // The trigger drops the row without an error, yet Post must throw and leave the record in
    // Insert state.
    EXPECT_THROW(data->Post(), EOleException);
    EXPECT_EQ(data->State(), DataSetState::Insert);
    data->Cancel();
    // After Cancel only the three real records remain.
    EXPECT_EQ(data->RecordCount(), 3);
    locate(QStringLiteral("Carver-Ng"));
    // Deleting Carver-Ng must remove row 30, which shows the refused insert did not take over that
    // record.
    data->Delete();
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1|Dunmore"), QStringLiteral("2|Brankov")}));
}

// The suffix Query or Table names each instantiation.
INSTANTIATE_TEST_SUITE_P(DataSets, RowIdentityTest, ::testing::Values(Kind::Query, Kind::Table),
                         [](const auto& info) { return info.param == Kind::Query ? "Query" : "Table"; });

} // namespace
