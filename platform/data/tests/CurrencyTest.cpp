/*
 * Checks that currency sums, averages, differences and comparisons come out exact to four
 * decimals, although SQLite stores the column as REAL.
 */
#include "DataFixture.h"

// Money is exact to four decimals as in the engine: sums, averages, differences and
// comparisons of currency columns, over a file that holds them as floating-point numbers.
class CurrencyTest : public DataTest {
protected:
    void SetUp() override
    {
        // Order 1 holds 0.1 and 0.2, order 2 holds 0.4, 0.1 and 0.2, and order 4 holds 0.3. The
        // recursive CTE adds ten rows of 0.01 as order 3, which must sum to exactly 0.1, and all
        // rows total 1.4.
        makeDatabase(QStringLiteral("Orders.mdb"),
                     "CREATE TABLE od (OrderID INTEGER, UnitPrice CURRENCY);"
                     "INSERT INTO od VALUES (1, 0.1), (1, 0.2), (2, 0.4), (2, 0.1), (2, 0.2), (4, 0.3);"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10)"
                     " INSERT INTO od SELECT 3, 0.01 FROM n;");
        connect(QStringLiteral("Orders.mdb"));
    }
};

TEST_F(CurrencyTest, SumsAveragesDifferencesAndComparisonsAreExact)
{
    const struct {
        const char* statement;
        const char* value;
    } cases[] = {
        {"SELECT SUM(UnitPrice) FROM od WHERE OrderID = 3", "0.1"},
        {"SELECT SUM(UnitPrice) FROM od", "1.4"},
        {"SELECT SUM(od.UnitPrice) FROM od WHERE OrderID = 1", "0.3"},
        {"SELECT COUNT(*) FROM (SELECT OrderID FROM od GROUP BY OrderID HAVING SUM(UnitPrice) = 0.3)", "2"},
        {"SELECT COUNT(*) FROM (SELECT OrderID FROM od GROUP BY OrderID HAVING SUM(UnitPrice) = 0.1)", "1"},
        {"SELECT COUNT(*) FROM (SELECT OrderID FROM od GROUP BY OrderID HAVING SUM(UnitPrice) >= 0.3)", "3"},
        {"SELECT AVG(UnitPrice) FROM od WHERE OrderID = 2", "0.2333"},
        {"SELECT COUNT(*) FROM od WHERE UnitPrice - 0.1 = 0.2", "1"},
        {"SELECT UnitPrice - 0.1 FROM od WHERE OrderID = 4", "0.2"},
        {"SELECT COUNT(*) FROM od WHERE UnitPrice = 0.3", "1"},
    };
    // HAVING SUM = 0.3 matches orders 1 and 4, and >= 0.3 adds order 2. Order 2 averages 0.7 / 3,
    // shown as 0.2333. UnitPrice - 0.1 = 0.2 holds only for the 0.3 row of order 4.
    for (const auto& c : cases) {
        open(QString::fromUtf8(c.statement));
        EXPECT_EQ(rows(), QStringList{QString::fromUtf8(c.value)}) << c.statement;
    }
    // The file keeps its values as they were.
    EXPECT_EQ(scalar(QStringLiteral("Orders.mdb"), "SELECT group_concat(DISTINCT typeof(UnitPrice)) FROM od"),
              QVariant(QStringLiteral("real")));
}
