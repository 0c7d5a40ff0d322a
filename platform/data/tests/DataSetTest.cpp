/*
 * Exercises the query dataset against small SQLite files built by the fixture. Each MembersTest
 * starts from three members opened with SELECT *, and stored() reads the file directly, so an
 * assertion sees what reached the disk rather than the dataset's buffer. The tests cover field
 * kinds and conversions, cursor movement, the Browse, Edit and Insert states with Post and Cancel,
 * deletes, sorting, which statements may be edited, declared fields and statement parameters.
 */
#include "DataFixture.h"
#include "DateUtils.h"
#include "Exceptions.h"

// Listings of one table are written back; scans, sorting and states as the programs use them.
class MembersTest : public DataTest {
protected:
    void SetUp() override
    {
        // The tests rely on this row order. The third row has a lowercase name, a NULL email and
        // Smoke stored as -1, while the second stores Smoke as 1.
        makeDatabase(QStringLiteral("Health.mdb"),
                     "CREATE TABLE Members (AccNumber TEXT NOT NULL, MemberName TEXT, Gender TEXT, Email TEXT,"
                     " JoinDate DATETIME, Height INTEGER, Weight INTEGER, Smoke YESNO);"
                     "INSERT INTO Members VALUES ('WenT517', 'Wendy Tau', 'Female', 'w@x.za', '2017-05-01', 170, 60, 0),"
                     " ('BoqL903', 'Boq Lee', 'Male', 'b@x.za', '2019-01-20', 180, 80, 1),"
                     " ('AnnR100', 'ann Ruddock', 'Female', NULL, '2018-10-30', 160, 55, -1);");
        connect(QStringLiteral("Health.mdb"));
        open(QStringLiteral("SELECT * FROM Members"));
    }
    QVariant stored(const char* sql) { return scalar(QStringLiteral("Health.mdb"), sql); }
    TField* field(const char* name) { return qry.FieldByName(QString::fromLatin1(name)); }
};

TEST_F(MembersTest, FieldsReadTheirKinds)
{
    EXPECT_EQ(field("JoinDate")->DataType(), FieldKind::DateTime);
    EXPECT_EQ(field("JoinDate")->AsDateTime(), EncodeDate(2017, 5, 1));
    // A date reads back as year/month/day with slashes, although the file holds it with dashes.
    EXPECT_EQ(field("JoinDate")->AsString(), QStringLiteral("2017/05/01"));
    EXPECT_EQ(field("Height")->AsInteger(), 170);
    qry.Next();
    EXPECT_TRUE(field("Smoke")->AsBoolean());   // stored as 1
    qry.Next();
    EXPECT_TRUE(field("Smoke")->AsBoolean());   // stored as -1
    EXPECT_TRUE(field("Email")->IsNull());
    EXPECT_EQ(field("Email")->AsString(), QString());
    // An unknown field name throws rather than giving a null field.
    EXPECT_THROW(qry.FieldByName(QStringLiteral("Age")), EDatabaseError);
}

TEST_F(MembersTest, ScanMovesToEndOfData)
{
    QStringList seen;
    EXPECT_TRUE(qry.Bof());
    for (qry.First(); !qry.Eof(); qry.Next())
        seen << field("AccNumber")->AsString();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("WenT517"), QStringLiteral("BoqL903"), QStringLiteral("AnnR100")}));
    // After the loop Eof is true but RecNo stays 3, and Prior steps back to record 2 and clears
    // Eof.
    EXPECT_EQ(qry.RecNo(), 3);   // the last record stays current at the end of data
    qry.Prior();
    EXPECT_FALSE(qry.Eof());
    EXPECT_EQ(qry.RecNo(), 2);
}

TEST_F(MembersTest, EditAndPostWritesTheRow)
{
    qry.Next();
    qry.Edit();
    field("Email")->setAsString(QStringLiteral("new@x.za"));
    // Before Post the file still holds the old email. Only Post writes it, and the count shows
    // that exactly one row changed.
    EXPECT_EQ(stored("SELECT Email FROM Members WHERE AccNumber = 'BoqL903'").toString(), QStringLiteral("b@x.za"));
    qry.Post();
    EXPECT_EQ(qry.State(), DataSetState::Browse);
    EXPECT_EQ(stored("SELECT Email FROM Members WHERE AccNumber = 'BoqL903'").toString(), QStringLiteral("new@x.za"));
    EXPECT_EQ(stored("SELECT count(*) FROM Members WHERE Email = 'new@x.za'").toInt(), 1);

    // Back in Browse, setting a field throws. Cancel after Edit brings back the value as last
    // posted.
    EXPECT_THROW(field("Email")->setAsString(QStringLiteral("x")), EDatabaseError);   // not editing
    qry.Edit();
    field("Email")->setAsString(QStringLiteral("dropped"));
    qry.Cancel();
    EXPECT_EQ(field("Email")->AsString(), QStringLiteral("new@x.za"));
}

TEST_F(MembersTest, InsertWritesEveryKindAndBadInputKeepsTheInsert)
{
    qry.Last();
    qry.Insert();
    field("AccNumber")->setAsString(QStringLiteral("AnsR517"));
    field("MemberName")->setAsString(QStringLiteral("Anselm Ruddock"));
    // A malformed date throws EConvertError but keeps the insert open, so a valid value can still
    // be set afterwards.
    EXPECT_THROW(field("JoinDate")->setAsString(QStringLiteral("30/10/2018x")), EConvertError);
    EXPECT_EQ(qry.State(), DataSetState::Insert);
    field("JoinDate")->setAsString(QStringLiteral("2018/10/30"));
    field("Height")->setAsInteger(178);
    field("Smoke")->setAsBoolean(true);
    qry.Post();
    EXPECT_EQ(qry.RecordCount(), 4);
    EXPECT_EQ(field("AccNumber")->AsString(), QStringLiteral("AnsR517"));
    // The slash date is stored with dashes, and true is stored as -1.
    EXPECT_EQ(stored("SELECT JoinDate || '|' || Height || '|' || Smoke FROM Members WHERE AccNumber = 'AnsR517'")
                  .toString(),
              QStringLiteral("2018-10-30|178|-1"));

    // A value the column refuses fails the post; the record stays in insert state.
    qry.Append();
    field("MemberName")->setAsString(QStringLiteral("No Account"));
    // With no AccNumber the NOT NULL column refuses the row, so Post throws EOleException. The
    // record stays in Insert until Cancel, and the file keeps four rows.
    EXPECT_THROW(qry.Post(), EOleException);
    EXPECT_EQ(qry.State(), DataSetState::Insert);
    qry.Cancel();
    EXPECT_EQ(stored("SELECT count(*) FROM Members").toInt(), 4);
}

TEST_F(MembersTest, DeleteMakesTheFollowingRecordCurrent)
{
    // Deleting the first record makes the next one current, while deleting the last one leaves Eof
    // set.
    qry.Delete();
    EXPECT_EQ(field("AccNumber")->AsString(), QStringLiteral("BoqL903"));
    EXPECT_FALSE(qry.Eof());
    qry.Last();
    qry.Delete();
    EXPECT_TRUE(qry.Eof());
    EXPECT_EQ(stored("SELECT group_concat(AccNumber) FROM Members").toString(), QStringLiteral("BoqL903"));
    qry.Delete();
    EXPECT_TRUE(qry.IsEmpty());
    // Editing an empty dataset starts an insert; deleting that deletes nothing.
    qry.Edit();
    EXPECT_EQ(qry.State(), DataSetState::Insert);
    EXPECT_EQ(field("MemberName")->AsString(), QString());
    qry.Delete();
    EXPECT_EQ(qry.State(), DataSetState::Browse);
    EXPECT_EQ(stored("SELECT count(*) FROM Members").toInt(), 0);
}

TEST_F(MembersTest, SortOrdersRowsAndKeepsTheCurrentRecord)
{
    qry.Next();
    // The current record stays BoqL903 through the reorder, and DESC lists the 2019 date first,
    // then 2018, then 2017.
    qry.setSort(QStringLiteral("JoinDate DESC"));
    EXPECT_EQ(field("AccNumber")->AsString(), QStringLiteral("BoqL903"));
    EXPECT_EQ(rows().join(u';').count(QStringLiteral("2019/01/20")), 1);
    QStringList names;
    for (qry.First(); !qry.Eof(); qry.Next())
        names << field("MemberName")->AsString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Boq Lee"), QStringLiteral("ann Ruddock"), QStringLiteral("Wendy Tau")}));
    // "ann Ruddock" sorts before "Boq Lee", so the name order ignores letter case.
    qry.setSort(QStringLiteral("MemberName ASC"));
    qry.First();
    EXPECT_EQ(field("MemberName")->AsString(), QStringLiteral("ann Ruddock"));
    // A sort on an unknown field throws and keeps the previous sort. An empty sort goes back to
    // the file's row order.
    EXPECT_THROW(qry.setSort(QStringLiteral("Age")), EDatabaseError);
    EXPECT_EQ(qry.Sort(), QStringLiteral("MemberName ASC"));
    qry.setSort(QString());
    qry.First();
    EXPECT_EQ(field("AccNumber")->AsString(), QStringLiteral("WenT517"));
}

TEST_F(MembersTest, OnlySingleTableListingsCanBeChanged)
{
    EXPECT_TRUE(qry.CanModify());
    // Grouping, a computed column, DISTINCT and a self-join each give a listing that cannot be
    // modified, and Edit on it throws.
    for (const char* sql : {"SELECT Gender, COUNT(*) AS n FROM Members GROUP BY Gender",
                            "SELECT MemberName + \"!\" AS Shout FROM Members",
                            "SELECT DISTINCT Gender FROM Members",
                            "SELECT a.AccNumber FROM Members a, Members b WHERE a.AccNumber = b.AccNumber"}) {
        open(QString::fromLatin1(sql));
        EXPECT_FALSE(qry.CanModify()) << sql;
        EXPECT_THROW(qry.Edit(), EDatabaseError) << sql;
    }
    // An alias, WHERE and ORDER BY still leave a one-table listing that can be edited. Of the two
    // members taller than 165, Boq Lee comes first by name and is the row renamed.
    open(QStringLiteral("SELECT m.MemberName FROM Members AS m WHERE m.Height > 165 ORDER BY m.MemberName"));
    ASSERT_TRUE(qry.CanModify());
    qry.Edit();
    field("MemberName")->setAsString(QStringLiteral("Boq Leeds"));
    qry.Post();
    EXPECT_EQ(stored("SELECT count(*) FROM Members WHERE MemberName = 'Boq Leeds'").toInt(), 1);
}

TEST_F(DataTest, DeclaredFieldsGiveKindsFormatsAndOrder)
{
    makeDatabase(QStringLiteral("music.mdb"),
                 "CREATE TABLE music (ID INTEGER PRIMARY KEY AUTOINCREMENT, song TEXT, duration REAL);"
                 "INSERT INTO music (song, duration) VALUES ('A', 0.25), ('B', 0), ('C', 1234.567), ('D', NULL);");
    connect(QStringLiteral("music.mdb"));
    // Declared fields set the listing's order and kinds: duration comes first with pattern "#.00",
    // and ID as AutoInc is read-only.
    qry.addFieldDef({QStringLiteral("duration"), FieldKind::Float, QStringLiteral("#.00")});
    qry.addFieldDef({QStringLiteral("ID"), FieldKind::AutoInc});
    open(QStringLiteral("SELECT * FROM music"));
    EXPECT_EQ(qry.fieldNames().join(u','), QStringLiteral("duration,ID"));
    QStringList shown;
    for (int row = 0; row < qry.RecordCount(); ++row)
        shown << qry.displayTextAt(row, 0);
    // The NULL duration displays as empty text, not ".00".
    EXPECT_EQ(shown, (QStringList{QStringLiteral(".25"), QStringLiteral(".00"), QStringLiteral("1234.57"), QString()}));
    EXPECT_TRUE(qry.FieldByName(QStringLiteral("ID"))->ReadOnly());

    // Editing through declared fields still writes the right column.
    qry.Edit();
    qry.FieldByName(QStringLiteral("duration"))->setAsFloat(2.5);
    qry.Post();
    // Posting through the declared field changes the first row, song A, in its own duration
    // column.
    EXPECT_EQ(scalar(QStringLiteral("music.mdb"), "SELECT duration FROM music WHERE song = 'A'").toDouble(), 2.5);

    // A statement that lacks a declared field fails to open. Its message names the missing field,
    // and the query stays inactive.
    qry.SQL.setText(QStringLiteral("SELECT song FROM music"));
    try {
        qry.Open();
        FAIL() << "opened without a declared field";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("'duration'"))) << e.message().toStdString();
    }
    EXPECT_FALSE(qry.Active());
}

TEST_F(DataTest, StatementAndParameters)
{
    makeDatabase(QStringLiteral("t.mdb"), "CREATE TABLE t (a TEXT); INSERT INTO t VALUES ('x');");
    connect(QStringLiteral("t.mdb"));
    open(QStringLiteral("SELECT * FROM t"));
    qry.SQL.setText(QStringLiteral("SELECT * FROM t WHERE a = :a"));
    // Setting new statement text closes a query that is open.
    EXPECT_FALSE(qry.Active());   // a new statement closes the query
    // Opening with an unset parameter throws, and an unknown parameter name throws too. The lookup
    // ignores case, so "A" finds ":a".
    EXPECT_THROW(qry.Open(), EOleException);   // no value given
    EXPECT_THROW(qry.Parameters.ParamByName(QStringLiteral("b")), EDatabaseError);
    qry.Parameters.ParamByName(QStringLiteral("A")).Value = QStringLiteral("X");
    qry.Open();
    EXPECT_EQ(qry.RecordCount(), 1);
    qry.SQL.setText(QStringLiteral("DELETE FROM t"));
    // Open refuses a DELETE, and the row count stays 1. An empty statement fails both Open and
    // ExecSQL, and a SELECT followed by a DELETE is refused without the DELETE running.
    EXPECT_THROW(qry.Open(), EOleException);   // a change is executed, never opened
    EXPECT_EQ(scalar(QStringLiteral("t.mdb"), "SELECT count(*) FROM t").toInt(), 1);
    qry.SQL.Clear();
    EXPECT_THROW(qry.Open(), EOleException);
    EXPECT_THROW(qry.ExecSQL(), EOleException);
    qry.SQL.setText(QStringLiteral("SELECT 1; DELETE FROM t"));
    EXPECT_THROW(qry.Open(), EOleException);
    EXPECT_EQ(scalar(QStringLiteral("t.mdb"), "SELECT count(*) FROM t").toInt(), 1);
}
