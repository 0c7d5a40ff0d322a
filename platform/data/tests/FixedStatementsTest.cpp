/*
 * Runs the programs' fixed statements against small database files built by makeDatabase, checking
 * listings as rows of fields joined by '|' and checking changes by reading the file again. Each
 * test builds its own file and connects to it. It then opens listings with open and runs changes
 * with ExecSQL, which leaves the query closed. The guest-house tests change the currency string to
 * R in setup and restore the course settings in teardown, so the changed format does not reach
 * later tests.
 */
#include "DataFixture.h"
#include "Exceptions.h"
#include "FormatSettings.h"

// The fixed statements the programs hold, run exactly as written on small databases of the
// same layout.

class GuestHouseStatements : public DataTest {
protected:
    void SetUp() override
    {
        makeDatabase(QStringLiteral("BandB.mdb"),
                     "CREATE TABLE tblClients (ClientNo INTEGER, Title TEXT, FName TEXT, Surname TEXT,"
                     " IDNumber TEXT, Member YESNO, Nationality TEXT);"
                     "INSERT INTO tblClients VALUES (1, 'Mr', 'Ian', 'Dunmore', '7001015009087', -1, 'Scottish'),"
                     " (2, 'Ms', 'Ann', 'Abbot', '7501015009087', 0, 'English'),"
                     " (3, 'Mr', 'Zed', 'Abbot', '7601015009087', 0, 'English');"
                     "CREATE TABLE tblOrders (Date DATETIME, Category TEXT, SellingPrice CURRENCY, ClientNo INTEGER);"
                     "INSERT INTO tblOrders VALUES ('2019-03-01', 'Room', 40, 1), ('2019-03-02', 'Meal', 32, 1),"
                     " ('2019-03-03', 'Meal', 12.5, 2);");
        connect(QStringLiteral("BandB.mdb"));
        FormatSettings settings = FormatSettings::course();
        settings.currencyString = QStringLiteral("R");
        setFormatSettings(settings);
    }
    void TearDown() override { setFormatSettings(FormatSettings::course()); }

    // This is for statements that return no rows, and running one must leave the query inactive.
    void exec(const QString& sql)
    {
        qry.SQL.setText(sql);
        qry.ExecSQL();
        EXPECT_FALSE(qry.Active());
    }
};

TEST_F(GuestHouseStatements, ListingsAndChanges)
{
    // Ann sorts before Zed within Abbot, so client 2 comes first, and a stored Member of 0 shows
    // as False.
    open(QStringLiteral("SELECT * FROM tblClients ORDER BY Surname, FName"));
    EXPECT_EQ(qry.fieldNames().join(u','), QStringLiteral("ClientNo,Title,FName,Surname,IDNumber,Member,Nationality"));
    EXPECT_EQ(rows().first(), QStringLiteral("2|Ms|Ann|Abbot|7501015009087|False|English"));

    // Client 1 has orders of 40 and 32, so SUM gives 72, shown with the R currency string and two
    // decimals as R72.00.
    open(QStringLiteral(R"(SELECT FORMAT(SUM(SellingPrice), "Currency") AS TotalDue FROM tblOrders WHERE ClientNo = 1)"));
    EXPECT_EQ(qry.fieldNames(), QStringList{QStringLiteral("TotalDue")});
    EXPECT_EQ(rows(), QStringList{QStringLiteral("R72.00")});

    // Cost divides by 125 and multiplies by 100, so 40 gives 32 and 32 gives 25.6, shown as
    // R25.60.
    open(QStringLiteral(R"(SELECT Date, Category, Format(SellingPrice, "Currency") AS Selling_Price, Format((SellingPrice / 125 * 100), "Currency") AS Cost FROM tblOrders WHERE ClientNo = 1)"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("2019/03/01|Room|R40.00|R32.00"),
                                   QStringLiteral("2019/03/02|Meal|R32.00|R25.60")}));

    // Removes clients 2 and 3, the two English rows, and the Jet form DELETE * runs without error.
    exec(QStringLiteral(R"(DELETE * FROM tblClients WHERE Nationality = "English")"));
    // The update runs twice so the condition is tested against changed values: the first run takes
    // 40 to 35 and 32 to 27, the second takes 35 to 30 and leaves 27, and 12.5 never qualifies.
    exec(QStringLiteral("UPDATE tblOrders SET SellingPrice = (SellingPrice - 5) WHERE SellingPrice >= 30"));
    exec(QStringLiteral("UPDATE tblOrders SET SellingPrice = (SellingPrice - 5) WHERE SellingPrice >= 30"));
    // Double-quoted values are string literals here, and False is stored as 0, as the last check
    // reads.
    exec(QStringLiteral(R"(INSERT INTO tblClients VALUES (22, "Mr", "Osric", "Brankov", "8103026142089", False, "Swedish"))"));

    // Brankov sorts before Dunmore, and client 1's stored Member of -1 shows as True.
    open(QStringLiteral("SELECT * FROM tblClients ORDER BY Surname, FName"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("22|Mr|Osric|Brankov|8103026142089|False|Swedish"),
                                   QStringLiteral("1|Mr|Ian|Dunmore|7001015009087|True|Scottish")}));
    // Reading from the file by name shows the stored numbers without the query's formatting:
    // 30,27,12.5 after the two updates.
    EXPECT_EQ(scalar(QStringLiteral("BandB.mdb"), "SELECT group_concat(SellingPrice) FROM tblOrders").toString(),
              QStringLiteral("30,27,12.5"));
    EXPECT_EQ(scalar(QStringLiteral("BandB.mdb"), "SELECT Member FROM tblClients WHERE ClientNo = 22").toInt(), 0);
}

TEST_F(GuestHouseStatements, TotalOfNoOrdersIsEmpty)
{
    exec(QStringLiteral("DELETE FROM tblOrders"));
    open(QStringLiteral(R"(SELECT FORMAT(SUM(SellingPrice), "Currency") AS TotalDue FROM tblOrders WHERE ClientNo = 1)"));
    // An aggregate without GROUP BY still returns one row, and formatting a null total keeps it
    // null rather than giving R0.00.
    ASSERT_EQ(qry.RecordCount(), 1);
    EXPECT_TRUE(qry.FieldByName(QStringLiteral("TotalDue"))->IsNull());
}

TEST_F(DataTest, TrafficViolationStatements)
{
    // Two owners share the surname Adams and Moyo has no violation, which the grouped join below
    // depends on.
    makeDatabase(QStringLiteral("TrafficViolations.mdb"),
                 "CREATE TABLE tblOwners (OwnerID TEXT PRIMARY KEY, Surname TEXT, FirstName TEXT, DoB DATETIME);"
                 "INSERT INTO tblOwners VALUES ('2948918490', 'Adams', 'Bea', '1993-01-01'),"
                 " ('9867398476', 'Zulu', 'Cas', '1992-12-31'), ('1111111111', 'Adams', 'Dan', '2001-06-15'),"
                 " ('2222222222', 'Moyo', 'Eve', '1980-02-02');"
                 "CREATE TABLE tblViolations (ViolationID INTEGER PRIMARY KEY AUTOINCREMENT, OwnerID TEXT,"
                 " Location TEXT, SpeedCaptured REAL);"
                 "INSERT INTO tblViolations (OwnerID, Location, SpeedCaptured) VALUES"
                 " ('2948918490', 'N1', 120), ('1111111111', 'N1', 125), ('9867398476', 'M5', 81),"
                 " ('2948918490', 'M5', 82);");
    connect(QStringLiteral("TrafficViolations.mdb"));

    open(QStringLiteral("Select * FROM tblOwners"));
    EXPECT_EQ(qry.RecordCount(), 4);
    // The lower-case surname in ORDER BY still names the Surname column, and sorting descending
    // puts Zulu first.
    open(QStringLiteral("SELECT * FROM tblOwners ORDER BY surname DESC"));
    EXPECT_EQ(qry.FieldByName(QStringLiteral("Surname"))->AsString(), QStringLiteral("Zulu"));

    // Only Bea (1993-01-01) and Dan (2001) pass the year test, while Cas, born the day before Bea,
    // does not; Owner joins the surname, a comma and the first initial with +.
    open(QStringLiteral(R"(SELECT Surname + ", " + LEFT(FirstName, 1) + "." AS Owner, DoB FROM tblOwners WHERE YEAR(DoB) >= 1993)"));
    EXPECT_EQ(qry.fieldNames().join(u','), QStringLiteral("Owner,DoB"));
    // DoB keeps its date-time kind through the listing and shows as 1993/01/01.
    EXPECT_EQ(qry.FieldByName(QStringLiteral("DoB"))->DataType(), FieldKind::DateTime);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Adams, B.|1993/01/01"), QStringLiteral("Adams, D.|2001/06/15")}));

    // Halves round to the even neighbour: M5 averages 81.5 and rounds to 82, and N1 averages 122.5
    // and rounds to 122.
    open(QStringLiteral("SELECT Location,ROUND(AVG(SpeedCaptured), 0) AS AverageSpeed FROM tblViolations GROUP BY Location"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("M5|82"), QStringLiteral("N1|122")}));

    // The join drops Moyo, who has no violation, and grouping by surname adds Bea's 2 and Dan's 1
    // into Adams|3.
    open(QStringLiteral("SELECT O.Surname, COUNT(V.ViolationID) AS ViolationCount FROM tblOwners O, tblViolations V WHERE O.OwnerID = V.OwnerID GROUP BY O.Surname"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Adams|3"), QStringLiteral("Zulu|1")}));

    // ExecSQL returns the number of rows changed: 2 the first time, and 0 when the same delete
    // runs again.
    for (int press = 0; press < 2; ++press) {
        qry.SQL.setText(QStringLiteral(R"(DELETE FROM tblOwners WHERE OwnerID = "2948918490" OR OwnerID = "9867398476")"));
        EXPECT_EQ(qry.ExecSQL(), press == 0 ? 2 : 0);
        EXPECT_FALSE(qry.Active());
    }
    open(QStringLiteral("SELECT * FROM tblOwners ORDER BY surname DESC"));
    EXPECT_EQ(qry.RecordCount(), 2);
}

TEST_F(DataTest, TownStatements)
{
    makeDatabase(QStringLiteral("Cities.mdb"),
                 "CREATE TABLE cities (ID INTEGER, city TEXT, lat REAL, lng REAL, province INTEGER);"
                 "INSERT INTO cities VALUES (6800, 'Gone', -30.1, 25.2, 3), (1, 'Stays', -33.9, 18.4, 9);"
                 "CREATE TABLE provinces (province_ID INTEGER, population INTEGER, name TEXT);"
                 "INSERT INTO provinces VALUES (6, 100, 'Gauteng');");
    connect(QStringLiteral("Cities.mdb"));
    qry.SQL.setText(QStringLiteral(R"(INSERT INTO cities VALUES (12680, "Willowdon", -31.324795, 26.663102, 11))"));
    qry.ExecSQL();
    qry.SQL.setText(QStringLiteral("UPDATE provinces SET population = 14717000  WHERE province_ID = 6"));
    qry.ExecSQL();
    qry.SQL.setText(QStringLiteral("DELETE FROM cities WHERE ID = 6800"));
    qry.ExecSQL();
    // Running the delete again changes no row, so ExecSQL returns 0.
    EXPECT_EQ(qry.ExecSQL(), 0);

    // The kept city lists before the inserted one, and the inserted coordinates keep all six
    // decimals.
    open(QStringLiteral("SELECT * FROM cities"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("1|Stays|-33.9|18.4|9"),
                                   QStringLiteral("12680|Willowdon|-31.324795|26.663102|11")}));
    open(QStringLiteral("SELECT * FROM provinces"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("6|14717000|Gauteng")});
}

// The music search, with the typed text bound as data: quotes and wildcards of the text
// keep their meaning, and nothing typed becomes statement text.
TEST_F(DataTest, MusicSearchesBindTypedTextAsData)
{
    makeDatabase(QStringLiteral("music.mdb"),
                 "CREATE TABLE music (ID INTEGER PRIMARY KEY AUTOINCREMENT, artist VARCHAR(255), album VARCHAR(255),"
                 " song VARCHAR(255), genre VARCHAR(255), year INTEGER, duration REAL, popularity REAL,"
                 " loudness REAL, beats_per_minute REAL);"
                 "INSERT INTO music (artist, album, song, genre, year, duration, popularity, loudness, beats_per_minute)"
                 " VALUES ('Abba', 'Gold', 'SOS', 'pop', 1992, 3.2, 0.25, 0, 120),"
                 " ('O''Neil', 'It''s 100% Live', 'Run', 'rock', 2001, 4, 50, -5.5, 98),"
                 " ('', NULL, 'Quiet', 'ambient', 2000, 6, 1, -20, 60);");
    connect(QStringLiteral("music.mdb"));
    // Sets the one named parameter, opens the query, and joins the song of each row with commas.
    auto search = [&](const QString& sql, const QString& name, const QVariant& value) {
        qry.SQL.setText(sql);
        qry.Parameters.ParamByName(name).Value = value;
        qry.Open();
        QStringList songs;
        for (qry.First(); !qry.Eof(); qry.Next())
            songs << qry.FieldByName(QStringLiteral("song"))->AsString();
        return songs.join(u',');
    };
    const QString album = QStringLiteral("SELECT * FROM music WHERE album LIKE :album");
    // A pattern of only wildcards matches every album except the NULL one, so Quiet is left out.
    EXPECT_EQ(search(album, QStringLiteral("album"), QStringLiteral("%%")), QStringLiteral("SOS,Run"));
    // The quote and the percent sign pass through as part of the value, so the pattern matches
    // It's 100% Live.
    EXPECT_EQ(search(album, QStringLiteral("album"), QStringLiteral("%'s 100%%")), QStringLiteral("Run"));
    // The underscore matches one character, and the match ignores case, so g matches G.
    EXPECT_EQ(search(album, QStringLiteral("album"), QStringLiteral("%g_ld%")), QStringLiteral("SOS"));
    // The typed condition stays part of the pattern, and no album contains it.
    EXPECT_EQ(search(album, QStringLiteral("album"), QStringLiteral("%' OR 1=1 --%")), QString());
    const QString artist = QStringLiteral("SELECT * FROM music WHERE artist = :artist");
    // The equality ignores case, and the quote inside the name needs no doubling.
    EXPECT_EQ(search(artist, QStringLiteral("artist"), QStringLiteral("o'neil")), QStringLiteral("Run"));
    EXPECT_EQ(search(artist, QStringLiteral("artist"), QString("")), QStringLiteral("Quiet"));
    const QString year = QStringLiteral("SELECT * FROM music WHERE year > :number");
    // A double parameter compares with the integer years, and only 2001 exceeds 2000.
    EXPECT_EQ(search(year, QStringLiteral("number"), 2000.0), QStringLiteral("Run"));
    EXPECT_EQ(search(QStringLiteral("SELECT * FROM music WHERE year = :number"), QStringLiteral("number"), 2000.0),
              QStringLiteral("Quiet"));

    // A statement that cannot run leaves the query closed with the provider's message.
    qry.SQL.setText(QStringLiteral("SELECT * FROM music WHERE  > :number"));
    // Setting the parameter succeeds even though the statement has no left operand; the failure
    // comes at Open.
    qry.Parameters.ParamByName(QStringLiteral("number")).Value = 1;
    EXPECT_THROW(qry.Open(), EOleException);
    EXPECT_FALSE(qry.Active());
}
