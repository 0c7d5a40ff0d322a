#include "DataFixture.h"
#include "RowStore.h"

#include <QStringList>

#include <cstring>

namespace {

void addRow(RowStore& store, const char* text, std::int64_t number)
{
    store.addText(text, int(std::strlen(text)));
    store.addInteger(number);
}

// A store made after a larger one was dropped or cleared reuses its buffers, and must still
// start empty and hold only its own rows.
TEST(RowStoreTest, ReusedBuffersHoldOnlyTheNewRows)
{
    {
        // Past a megabyte of cells the store reserves room for far more at once.
        RowStore large(2);
        for (int i = 0; i < 50000; ++i)
            addRow(large, i % 2 ? "an old row's text" : "Ödendaal", i);
        EXPECT_EQ(large.row(0), (std::vector<QVariant>{QStringLiteral("Ödendaal"), qlonglong(0)}));
        EXPECT_EQ(large.row(49999), (std::vector<QVariant>{QStringLiteral("an old row's text"), qlonglong(49999)}));
    }
    RowStore cleared(2);
    addRow(cleared, "cleared", 1);
    cleared.clear();
    EXPECT_EQ(cleared.rowCount(), 0);

    RowStore store(2);
    EXPECT_EQ(store.rowCount(), 0);
    addRow(store, "Élan", 7);
    store.addNull();
    store.addFloat(2.5);
    ASSERT_EQ(store.rowCount(), 2);
    EXPECT_EQ(store.row(0), (std::vector<QVariant>{QStringLiteral("Élan"), qlonglong(7)}));
    EXPECT_EQ(store.row(1), (std::vector<QVariant>{QVariant(), 2.5}));

    RowStore moved = std::move(store);
    EXPECT_EQ(moved.value(0, 0), QVariant(QStringLiteral("Élan")));
    RowStore assigned(1);
    assigned = std::move(moved);
    EXPECT_EQ(assigned.rowCount(), 2);
    EXPECT_EQ(assigned.reordered({1, 0}).row(0), (std::vector<QVariant>{qlonglong(7), QStringLiteral("Élan")}));
}

// Text columns are read without asking each value's type: nulls stay null, empty texts
// stay empty, and a number written to a text column reads as the text it was stored as.
TEST_F(DataTest, TextColumnsKeepNullsAndEmptyTexts)
{
    makeDatabase(QStringLiteral("t.mdb"),
                 "CREATE TABLE t (ID INTEGER, a TEXT, b VARCHAR(10), c MEMO);"
                 "INSERT INTO t VALUES (1, NULL, '', 5), (2, 'x', NULL, 'memo'), (3, 12, 'y', NULL);");
    connect(QStringLiteral("t.mdb"));
    open(QStringLiteral("SELECT a, b, c FROM t ORDER BY ID"));
    QStringList cells;
    for (qry.First(); !qry.Eof(); qry.Next())
        for (int f = 0; f < qry.FieldCount(); ++f)
            cells << (qry.Fields(f)->IsNull() ? QStringLiteral("null") : u'"' + qry.Fields(f)->AsString() + u'"');
    EXPECT_EQ(cells, (QStringList{"null", "\"\"", "\"5\"", "\"x\"", "null", "\"memo\"", "\"12\"", "\"y\"", "null"}));
}

} // namespace
