/*
 * Builds a table whose code, joined and fee indexes are made in the file directly, then makes the
 * name index through the dialect after connecting. plan lists the detail column of EXPLAIN QUERY
 * PLAN for a condition, and count runs COUNT(*) for one. Each test uses these to check which index
 * a condition uses and how many rows it matches.
 */
#include "DataFixture.h"

#include <QStringList>

// Lookups and ranges through the dialect use the file's indexes: numbers and dates compare
// without the collation, and an index made through the dialect on a text column keeps its
// rows in the engine's text order, so text keeps its accent-aware meaning.
class IndexTest : public DataTest {
protected:
    void SetUp() override
    {
        makeDatabase(QStringLiteral("Big.mdb"),
                     "CREATE TABLE big (ID INTEGER PRIMARY KEY, Name TEXT, Code INTEGER, Joined DATETIME, Fee CURRENCY);"
                     "INSERT INTO big (Name, Code, Joined, Fee) VALUES ('élan', 7000, '2020-03-01', 12.5),"
                     " ('Élan', 7001, '2020-04-01', 13), ('Elan', 5, '2019-01-01', 1), ('Ödendaal', 9, '2021-01-01', 2);"
                     "CREATE INDEX code ON big (Code); CREATE INDEX joined ON big (Joined); CREATE INDEX fee ON big (Fee);");
        connect(QStringLiteral("Big.mdb"));
        // This index is made through the connection, so it gets the jet_text collation that the
        // file's definition shows in the last test.
        qry.SQL.setText(QStringLiteral("CREATE INDEX name ON big (Name)"));
        qry.ExecSQL();
    }
    QString plan(const QString& condition)
    {
        open(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM big WHERE ") + condition);
        QStringList details;
        for (qry.First(); !qry.Eof(); qry.Next())
            details << qry.FieldByName(QStringLiteral("detail"))->AsString();
        return details.join(u'\n');
    }
    int count(const QString& condition)
    {
        open(QStringLiteral("SELECT COUNT(*) FROM big WHERE ") + condition);
        // COUNT(*) gives a single row, read from its first field.
        return qry.Fields(0)->AsInteger();
    }
};

TEST_F(IndexTest, LookupsAndRangesUseTheIndexes)
{
    const struct {
        const char* condition;
        const char* index;
    } cases[] = {
        {"Code = 7000", "code"},
        {"Code BETWEEN 5 AND 9", "code"},
        {"Code IN (5, 9)", "code"},
        {"7000 = Code", "code"},
        {"Joined > #2020/01/01#", "joined"},
        {"Joined BETWEEN #2020/01/01# AND #2020/12/31#", "joined"},
        {"Fee = 12.5", "fee"},
        {"Name = 'ÉLAN'", "name"},
        {"Name > 'K'", "name"},
        {"Name BETWEEN 'a' AND 'f'", "name"},
        {"Name IN ('élan', 'x')", "name"},
    };
    for (const auto& c : cases) {
        const QString shown = plan(QString::fromUtf8(c.condition));
        // The space after the name keeps a longer index name from counting as a match.
        EXPECT_TRUE(shown.contains(QStringLiteral("USING INDEX %1 ").arg(QString::fromUtf8(c.index))))
            << c.condition << ": " << shown.toStdString();
    }
}

TEST_F(IndexTest, ParametersUseTheIndexesToo)
{
    // Both sides of the OR must find their rows through their own index, even with values bound at
    // Open.
    qry.SQL.setText(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM big WHERE Code = :code OR Name = :name"));
    qry.Parameters.ParamByName(QStringLiteral("code")).Value = 7000;
    qry.Parameters.ParamByName(QStringLiteral("name")).Value = QStringLiteral("élan");
    qry.Open();
    QStringList details;
    for (qry.First(); !qry.Eof(); qry.Next())
        details << qry.FieldByName(QStringLiteral("detail"))->AsString();
    EXPECT_TRUE(details.join(u' ').contains(QStringLiteral("USING INDEX code")));
    EXPECT_TRUE(details.join(u' ').contains(QStringLiteral("USING INDEX name")));
}

TEST_F(IndexTest, TextKeepsItsAccentAwareMeaning)
{
    // Case is ignored but accents are not: ÉLAN matches élan and Élan, while elan matches only
    // Elan.
    EXPECT_EQ(count(QStringLiteral("Name = 'ÉLAN'")), 2);
    EXPECT_EQ(count(QStringLiteral("Name = 'elan'")), 1);
    // É and é sort after plain e, and Ödendaal sorts before P, so three names lie in the range.
    EXPECT_EQ(count(QStringLiteral("Name > 'elan' AND Name < 'P'")), 3);
    EXPECT_EQ(count(QStringLiteral("Code = 7000")), 1);
    open(QStringLiteral("SELECT Name FROM big ORDER BY Name"));
    EXPECT_EQ(rows(), (QStringList{"Elan", "Élan", "élan", "Ödendaal"}));
}

// An index in the engine's text order is named in the file's definition; a plain SQLite tool
// still opens and reads the file, and a plain index is left as it was.
TEST_F(IndexTest, APlainToolStillReadsTheFile)
{
    // Closing the connection means the file is read only through scalar.
    con.Close();
    // Without the connection's collation the comparison is exact, so only élan matches.
    EXPECT_EQ(scalar(QStringLiteral("Big.mdb"), "SELECT count(*) FROM big WHERE Name = 'élan'"), QVariant(1));
    // Byte order puts the lower-case é last.
    EXPECT_EQ(scalar(QStringLiteral("Big.mdb"), "SELECT group_concat(Name) FROM (SELECT Name FROM big ORDER BY Name)"),
              QVariant(QStringLiteral("Elan,Élan,Ödendaal,élan")));   // its own order
    EXPECT_EQ(scalar(QStringLiteral("Big.mdb"), "SELECT sql FROM sqlite_schema WHERE name = 'name'"),
              QVariant(QStringLiteral("CREATE INDEX name ON big (Name COLLATE jet_text)")));
    EXPECT_EQ(scalar(QStringLiteral("Big.mdb"), "SELECT sql FROM sqlite_schema WHERE name = 'code'"),
              QVariant(QStringLiteral("CREATE INDEX code ON big (Code)")));
}
