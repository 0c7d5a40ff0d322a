/*
 * Tests TableSchema's statements for an AccessTable by building the table in a fresh SQLite file
 * and running SQL against it. They check that the data layer reads the declared types back as the
 * matching field kinds, and that auto numbers, primary keys, unique and plain indexes, quoted
 * names and skipped attachment columns behave as in Access. defaultExpression is checked case by
 * case, and required columns and default values are checked both in SQLite and through
 * TableSchema's notes and missingRequired.
 */
#include "AccessSchema.h"

#include "ADOConnection.h"
#include "ADOQuery.h"
#include "DataTesting.h"
#include "QtPrinters.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace accessdb;

namespace {

// The fields not given here, such as required and defaultValue, keep their defaults.
AccessColumn column(const char* name, ColumnType type, bool autoNumber = false)
{
    return {QString::fromUtf8(name), type, autoNumber};
}

// Lays the table out in a fresh database file and runs statements on it.
class SchemaTest : public ::testing::Test {
protected:
    // createTable runs first and the afterRows statements after it, here on an empty table.
    void lay(const AccessTable& table)
    {
        const TableSchema schema(table);
        run(schema.createTable());
        for (const QString& statement : schema.afterRows())
            run(statement);
    }
    // Opens the file again for every statement, so each change is committed before the next.
    // lastError stays empty when sqlite3_exec succeeds, because it leaves the error pointer null.
    bool run(const QString& sql)
    {
        sqlite3* db = nullptr;
        sqlite3_open(work.filePath(QStringLiteral("t.mdb")).toUtf8().constData(), &db);
        char* error = nullptr;
        const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK;
        lastError = QString::fromUtf8(error);
        sqlite3_free(error);
        sqlite3_close(db);
        return ok;
    }
    QStringList rows(const QString& sql) { return fileRows(work.filePath(QStringLiteral("t.mdb")), sql); }

    TempWorkDir work;
    QString lastError;
};

TEST_F(SchemaTest, DeclaredTypesAreTheOnesTheDataLayerReadsAsTheAccessTypes)
{
    // Each index entry is a name, its column positions, whether it is the primary key, and whether
    // it is unique, as the statements in the index test show.
    AccessTable table{QStringLiteral("Kinds"),
                      {column("ID", ColumnType::Long, true), column("Paid", ColumnType::YesNo),
                       column("Fee", ColumnType::Currency), column("Born", ColumnType::DateTime),
                       column("Notes", ColumnType::Memo), column("Name", ColumnType::Text),
                       column("Age", ColumnType::Byte), column("Rank", ColumnType::Integer),
                       column("Ratio", ColumnType::Single), column("Mass", ColumnType::Double),
                       column("Count", ColumnType::Long)},
                      {{QStringLiteral("PrimaryKey"), {0}, true, true}}};
    lay(table);
    // ID is left out, so the auto number fills it; the Yes/No value is stored as -1 and the text
    // as '007'.
    ASSERT_TRUE(run(QStringLiteral("INSERT INTO Kinds (Paid, Fee, Born, Notes, Name, Age, Rank, Ratio, Mass, Count) "
                                   "VALUES (-1, 12.5, '2021-12-02', '12', '007', 255, -2, 0.5, 1.25, 7)")));

    TADOConnection con;
    con.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=t.mdb"));
    TADOQuery qry;
    qry.setConnection(&con);
    qry.SQL.setText(QStringLiteral("SELECT * FROM Kinds"));
    qry.Open();
    // Text and Memo both read as String, the three whole-number types as Integer, and Single and
    // Double as Float.
    const std::pair<const char*, FieldKind> expected[] = {
        {"ID", FieldKind::AutoInc},     {"Paid", FieldKind::Boolean}, {"Fee", FieldKind::Currency},
        {"Born", FieldKind::DateTime},  {"Notes", FieldKind::String}, {"Name", FieldKind::String},
        {"Age", FieldKind::Integer},    {"Rank", FieldKind::Integer}, {"Ratio", FieldKind::Float},
        {"Mass", FieldKind::Float},     {"Count", FieldKind::Integer}};
    for (const auto& [name, kind] : expected)
        EXPECT_EQ(int(qry.FieldByName(QString::fromLatin1(name))->DataType()), int(kind)) << name;
    // Yes as -1 matches the dialect's True; dates and currency compare as the types they are.
    for (const char* where : {"Paid = True", "Paid = -1", "Born = #2021/12/02#", "Fee > 12.25"}) {
        qry.SQL.setText(QStringLiteral("SELECT COUNT(*) FROM Kinds WHERE ") + QString::fromLatin1(where));
        qry.Open();
        EXPECT_EQ(qry.Fields(0)->AsString(), QStringLiteral("1")) << where;
    }
    // Text that looks like a number stays text.
    EXPECT_EQ(rows(QStringLiteral("SELECT typeof(Notes), Name FROM Kinds")), QStringList{QStringLiteral("text|007")});
}

// Rows 3 and 41 are inserted, the next new row gets 42, and 42 is deleted. The following row gets
// 43, so a deleted number is never used again, and a repeated key value of 3 is refused.
TEST_F(SchemaTest, AutoNumberKeyGoesOnCountingAfterTheHighestValue)
{
    lay({QStringLiteral("Orders"), {column("OrderNo", ColumnType::Long, true), column("Item", ColumnType::Text)},
         {{QStringLiteral("PrimaryKey"), {0}, true, true}}});
    ASSERT_TRUE(run(QStringLiteral("INSERT INTO Orders VALUES (3, 'a'), (41, 'b')")));
    ASSERT_TRUE(run(QStringLiteral("INSERT INTO Orders (Item) VALUES ('c')")));
    ASSERT_TRUE(run(QStringLiteral("DELETE FROM Orders WHERE OrderNo = 42")));
    ASSERT_TRUE(run(QStringLiteral("INSERT INTO Orders (Item) VALUES ('d')")));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Orders")),
              (QStringList{QStringLiteral("3|a"), QStringLiteral("41|b"), QStringLiteral("43|d")}));
    EXPECT_FALSE(run(QStringLiteral("INSERT INTO Orders VALUES (3, 'again')")));
}

// Serial counts on from 7 to 8 even though it is not the key. Code stays a primary key, so a
// second 'A' fails with a UNIQUE error.
TEST_F(SchemaTest, AutoNumberBesideAnotherKeyNumbersNewRowsAndTheKeyStaysAKey)
{
    lay({QStringLiteral("Clients"), {column("Code", ColumnType::Text), column("Serial", ColumnType::Long, true)},
         {{QStringLiteral("PrimaryKey"), {0}, true, true}}});
    ASSERT_TRUE(run(QStringLiteral("INSERT INTO Clients VALUES ('A', 7)")));
    ASSERT_TRUE(run(QStringLiteral("INSERT INTO Clients (Code) VALUES ('B')")));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Clients ORDER BY Code")),
              (QStringList{QStringLiteral("A|7"), QStringLiteral("B|8")}));
    EXPECT_FALSE(run(QStringLiteral("INSERT INTO Clients VALUES ('A', 9)")));
    EXPECT_TRUE(lastError.contains(QLatin1String("UNIQUE")));
}

TEST_F(SchemaTest, KeysOverSeveralColumnsAndIndexesKeepTheirRules)
{
    lay({QStringLiteral("Bookings"),
         {column("Room", ColumnType::Integer), column("Night", ColumnType::DateTime), column("Ref", ColumnType::Text),
          column("Guest", ColumnType::Text)},
         {{QStringLiteral("PrimaryKey"), {0, 1}, true, true},
          {QStringLiteral("Ref"), {2}, false, true},
          {QStringLiteral("Guest"), {3}, false, false}}});
    // Both NULL values in Ref are allowed, because SQLite treats NULLs in a unique index as
    // different from each other.
    ASSERT_TRUE(run(QStringLiteral("INSERT INTO Bookings VALUES (1, '2024-01-01', 'R1', 'Ann'), "
                                   "(1, '2024-01-02', 'R2', 'Ann'), (2, '2024-01-01', NULL, 'Bo'), "
                                   "(3, '2024-01-01', NULL, 'Bo')")));
    EXPECT_FALSE(run(QStringLiteral("INSERT INTO Bookings VALUES (1, '2024-01-01', 'R9', 'Cy')")));   // the key
    EXPECT_FALSE(run(QStringLiteral("INSERT INTO Bookings VALUES (4, '2024-01-01', 'R1', 'Cy')")));   // unique
    EXPECT_TRUE(run(QStringLiteral("INSERT INTO Bookings VALUES (4, '2024-01-01', 'R4', 'Ann')")));   // plain
}

TEST_F(SchemaTest, NamesKeepTheirSpellingAndAttachmentColumnsAreLeftOut)
{
    // The table name holds double quotes and non-ASCII characters, so every SQL use doubles the
    // inner quotes.
    const AccessTable table{QStringLiteral("Prices \"2024\" – Ünits"),
                            {column("Unit Price", ColumnType::Currency), column("Größe", ColumnType::Text),
                             column("Photos", ColumnType::Complex)},
                            {{QStringLiteral("By size"), {1}, false, false}}};
    const TableSchema schema(table);
    // The Complex column Photos is left out, so keptColumns lists positions 0 and 1 only, and the
    // INSERT gives two values.
    EXPECT_EQ(schema.skippedColumns(), QStringList{QStringLiteral("Photos")});
    EXPECT_EQ(schema.keptColumns(), (std::vector<int>{0, 1}));
    lay(table);
    ASSERT_TRUE(run(QStringLiteral("INSERT INTO \"Prices \"\"2024\"\" – Ünits\" VALUES (9.99, 'groß')")));
    EXPECT_EQ(rows(QStringLiteral("SELECT \"Unit Price\", \"Größe\" FROM \"Prices \"\"2024\"\" – Ünits\"")),
              QStringList{QStringLiteral("9.99|groß")});
}

} // namespace

namespace accessrules {

// One Access default value, the column type it belongs to, and the SQLite default expected for it.
struct DefaultCase {
    const char* name;
    const char* access;
    ColumnType type;
    const char* sqlite;   // "" when not kept
};

// A leading equals sign is dropped, Yes and No become -1 and 0, text gets single quotes with inner
// apostrophes doubled, and Date() and Now() become localtime expressions. Expressions, unbalanced
// quotes and date literals give an empty result, meaning they are not kept.
const DefaultCase defaultCases[] = {
    {"WholeNumber", "0", ColumnType::Long, "0"},
    {"Negative", "-12.5", ColumnType::Currency, "-12.5"},
    {"WithEqualsSign", "=7", ColumnType::Integer, "7"},
    {"NumberInAText", "0", ColumnType::Text, "'0'"},
    {"QuotedText", "\"n/a\"", ColumnType::Text, "'n/a'"},
    {"QuoteInsideText", "\"say \"\"hi\"\"\"", ColumnType::Text, "'say \"hi\"'"},
    {"ApostropheInsideText", "\"O'Neill\"", ColumnType::Memo, "'O''Neill'"},
    {"SingleQuotes", "'x'", ColumnType::Text, "'x'"},
    {"Yes", "Yes", ColumnType::YesNo, "-1"},
    {"TrueAsNumber", "-1", ColumnType::YesNo, "-1"},
    {"No", "no", ColumnType::YesNo, "0"},
    {"Today", "Date()", ColumnType::DateTime, "(date('now', 'localtime'))"},
    {"Now", "=Now( )", ColumnType::DateTime, "(datetime('now', 'localtime'))"},
    {"AnExpression", "[Price]*2", ColumnType::Double, ""},
    {"UnbalancedQuote", "\"a\"b\"", ColumnType::Text, ""},
    {"ADateLiteral", "#1/2/2020#", ColumnType::DateTime, ""},
};

TEST(DefaultExpression, KeepsWhatSQLiteSaysTheSameWay)
{
    for (const DefaultCase& c : defaultCases)
        EXPECT_EQ(defaultExpression(QString::fromUtf8(c.access), c.type), QString::fromUtf8(c.sqlite)) << c.name;
}

// Name is required with no default, so an all-default insert fails on NOT NULL. Town is required
// but has a default, so only an explicit NULL is refused for it.
TEST_F(SchemaTest, RequiredColumnsRefuseMissingValuesAndDefaultsFillNewRows)
{
    AccessColumn name = column("Name", ColumnType::Text);
    name.required = true;
    AccessColumn fee = column("Fee", ColumnType::Currency);
    fee.defaultValue = QStringLiteral("0");
    AccessColumn paid = column("Paid", ColumnType::YesNo);
    paid.defaultValue = QStringLiteral("Yes");
    AccessColumn town = column("Town", ColumnType::Text);
    town.required = true;
    town.defaultValue = QStringLiteral("\"Durban\"");
    AccessColumn odd = column("Odd", ColumnType::Double);
    odd.defaultValue = QStringLiteral("[Fee]*2");
    const AccessTable table{QStringLiteral("Members"),
                            {column("ID", ColumnType::Long, true), name, fee, paid, town, odd},
                            {{QStringLiteral("PrimaryKey"), {0}, true, true}}};
    lay(table);
    EXPECT_FALSE(run(QStringLiteral("INSERT INTO Members DEFAULT VALUES")));
    EXPECT_TRUE(lastError.contains(QLatin1String("NOT NULL"))) << lastError.toStdString();
    ASSERT_TRUE(run(QStringLiteral("INSERT INTO Members (Name) VALUES ('Ann')")));
    // The Odd column's expression default is not kept, so the row has NULL there and the schema
    // reports it in a note.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Members")), QStringList{QStringLiteral("1|Ann|0|-1|Durban|NULL")});
    EXPECT_FALSE(run(QStringLiteral("INSERT INTO Members (Name, Town) VALUES ('Bo', NULL)")));
    EXPECT_EQ(TableSchema(table).notes(),
              QStringList{QStringLiteral("table 'Members', column 'Odd': the default value [Fee]*2 is not kept")});

    // A required column that rows leave empty is kept without the rule, and says so.
    const TableSchema loose(table, {1});
    // The row lists ID, Name, Fee, Paid, Town and Odd, with Name empty. With column 1 loosened,
    // missingRequired returns -1; without it, it returns 1, the position of the empty required
    // column.
    EXPECT_EQ(loose.missingRequired({qlonglong(1), QVariant(), 0.0, qlonglong(0), QStringLiteral("x"), QVariant()}), -1);
    EXPECT_EQ(TableSchema(table).missingRequired({qlonglong(1), QVariant(), 0.0, qlonglong(0), QStringLiteral("x"),
                                                  QVariant()}), 1);
    EXPECT_TRUE(loose.notes().front().contains(QLatin1String("column 'Name': a value is required, but some rows have none")));
}

} // namespace accessrules
