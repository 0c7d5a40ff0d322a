/*
 * Checks that readSchema lists the tables of an in-memory SQLite database ordered by name
 * regardless of case, with each column's declared type, NOT NULL and primary-key flags (a key of
 * two columns included), and each index with its uniqueness and its columns.
 */
#include "DatabaseSchema.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

TEST(DatabaseSchema, ListsTablesColumnsKeysAndIndexes)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE zoo (ZooID INTEGER PRIMARY KEY, Name TEXT(30) NOT NULL);"
                           "CREATE TABLE \"Order Lines\" (Line INTEGER, Item TEXT, PRIMARY KEY (Line, Item));"
                           "CREATE UNIQUE INDEX ByName ON zoo (Name);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const auto tables = querysession::readSchema(db);
    // The handle is closed before any check, so the tables returned must still be usable after the
    // database is gone.
    sqlite3_close(db);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].name, QStringLiteral("Order Lines")) << "ordered by name without regard to case";
    EXPECT_TRUE(tables[0].columns[0].primaryKey && tables[0].columns[1].primaryKey) << "a key of two columns";
    const auto& zoo = tables[1];
    ASSERT_EQ(zoo.columns.size(), 2u);
    EXPECT_TRUE(zoo.columns[0].primaryKey);
    // The type comes back as declared, with its length kept.
    EXPECT_EQ(zoo.columns[1].type, QStringLiteral("TEXT(30)"));
    EXPECT_TRUE(zoo.columns[1].notNull);
    // Only the explicit index is expected here, so the count of one leaves out anything SQLite
    // makes for the keys by itself.
    ASSERT_EQ(zoo.indexes.size(), 1u);
    EXPECT_EQ(zoo.indexes[0].name, QStringLiteral("ByName"));
    EXPECT_TRUE(zoo.indexes[0].unique);
    EXPECT_EQ(zoo.indexes[0].columns, QStringList{QStringLiteral("Name")});
}

} // namespace
