#include "AccessConverter.h"

#include "DataTesting.h"
#include "QtPrinters.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace accessdb;

namespace constraintconversion {

const QString fixtureFolder = QStringLiteral(LESSON_ACCESS_FIXTURES);

// "Required" set on columns of a real file: the offsets of the property's one-byte value,
// where the file keeps it (some files keep the table's properties twice).
struct Required {
    // Named only in failure messages.
    const char* column;
    // Each offset gets the same one-byte patch.
    std::vector<qint64> offsets;
};

class ConstraintConversion : public ::testing::Test {
protected:
    // A copy of `fixture` with the columns made required, converted; the target's path.
    QString convertWithRequired(const char* fixture, const std::vector<Required>& required)
    {
        QFile file(QDir(fixtureFolder).filePath(QString::fromLatin1(fixture)));
        // An empty path tells the caller that the fixture is missing, so it can skip the test.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QByteArray bytes = file.readAll();
        // Before the value byte is set, the bytes around it must look like the entry: the byte
        // five before it is 1, the two before it are 1 and 0, and the value is 0. A mismatch fails
        // the test, but the patch is still made.
        for (const Required& r : required)
            for (qint64 offset : r.offsets) {
                // A yes/no property entry: its type 1 and a value one byte long, "no".
                EXPECT_EQ(bytes.mid(offset - 5, 1), QByteArray("\x01", 1)) << r.column;
                EXPECT_EQ(bytes.mid(offset - 2, 3), QByteArray("\x01\x00\x00", 3)) << r.column;
                // Turns "no" into "yes".
                bytes[offset] = 1;
            }
        work.writeFile(QStringLiteral("source.mdb"), bytes);
        const QString target = work.filePath(QStringLiteral("converted.db"));
        // The report is kept so the tests can check its notes and per-table counts.
        report = convertAccessFile(work.filePath(QStringLiteral("source.mdb")), target);
        return target;
    }

    // Tries to add one row made only of column defaults; SQLite refuses it when a NOT NULL column
    // has no default, which shows that the rule is in force.
    bool insertDefaults(const QString& target, const QString& table)
    {
        sqlite3* db = nullptr;
        sqlite3_open(target.toUtf8().constData(), &db);
        // The table name goes between double quotes, so names with spaces such as Asset Items
        // work.
        const bool ok = sqlite3_exec(db, ("INSERT INTO \"" + table + "\" DEFAULT VALUES").toUtf8().constData(),
                                     nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return ok;
    }

    TempWorkDir work;
    ConversionReport report;
};

TEST_F(ConstraintConversion, RequiredColumnsStayNotNullAndDefaultsStay)
{
    // One column at two offsets, since this file keeps the table's properties twice.
    const QString target = convertWithRequired("DateTestDatabase.mdb", {{"ShortTextCol", {0x24eed, 0x25b0e}}});
    if (target.isEmpty())
        GTEST_SKIP() << "The real Access files are not here; the tests on them are skipped.";
    EXPECT_EQ(fileRows(target, QStringLiteral("SELECT name, \"notnull\", coalesce(dflt_value, '-') "
                                              "FROM pragma_table_info('DateTest')")),
              (QStringList{QStringLiteral("IDCol|0|0"), QStringLiteral("DateTimeCol|0|-"),
                           QStringLiteral("DateCol|0|-"), QStringLiteral("TimeCol|0|-"),
                           QStringLiteral("LongTextCol|0|-"), QStringLiteral("ShortTextCol|1|-")}));
    // ShortTextCol is NOT NULL with no default, so a row of defaults is refused, and the six rows
    // of the file are all still there.
    EXPECT_FALSE(insertDefaults(target, QStringLiteral("DateTest")));
    EXPECT_EQ(fileRows(target, QStringLiteral("SELECT count(*) FROM DateTest")), QStringList{QStringLiteral("6")});
    // No notes, because every row has a value in the required column and no rule had to be
    // dropped.
    EXPECT_TRUE(report.notes.isEmpty()) << report.notes.join(u'\n').toStdString();
}

TEST_F(ConstraintConversion, RequiredColumnThatRowsLeaveEmptyIsKeptWithoutTheRuleAndSaysSo)
{
    // Make has a value in every row; Tax Scale in some; Comments in none.
    const QString target = convertWithRequired(
        "ASampleDatabase.accdb", {{"Make", {0x6aa2a}}, {"Tax Scale", {0x6be41}}, {"Comments", {0x6bfd5}}});
    if (target.isEmpty())
        GTEST_SKIP() << "The real Access files are not here; the tests on them are skipped.";
    // Rows come in the table's column order, not in the order of the IN list.
    EXPECT_EQ(fileRows(target, QStringLiteral("SELECT name, \"notnull\", coalesce(dflt_value, '-') FROM "
                                              "pragma_table_info('Asset Items') WHERE name IN ('Make', 'Tax Scale', "
                                              "'Comments', 'Cost', 'Warranty', 'Model')")),
              (QStringList{QStringLiteral("Make|1|-"), QStringLiteral("Model|0|-"), QStringLiteral("Cost|0|0"),
                           QStringLiteral("Warranty|0|0"), QStringLiteral("Tax Scale|0|-"),
                           QStringLiteral("Comments|0|-")}));
    // Make keeps its rule without a note; each dropped rule gets one note naming the table and
    // column.
    EXPECT_EQ(report.notes,
              (QStringList{QStringLiteral("table 'Asset Items', column 'Tax Scale': a value is required, but some "
                                          "rows have none; it is kept without that rule"),
                           QStringLiteral("table 'Asset Items', column 'Comments': a value is required, but some "
                                          "rows have none; it is kept without that rule")}));
    // All 65 rows are written even though two rules were dropped.
    ASSERT_EQ(report.tables.size(), 1u);
    EXPECT_EQ(report.tables[0].rowsWritten, 65);
    EXPECT_EQ(fileRows(target, QStringLiteral("SELECT count(*), sum(Cost) FROM \"Asset Items\"")),
              QStringList{QStringLiteral("65|98164.5")});
}

} // namespace constraintconversion
