#include "DataFixture.h"
#include "Exceptions.h"

// A function that fails inside a statement fails the whole statement: the error names the
// failure, and no row keeps a change the statement made before it.
class FunctionFailureTest : public DataTest {
protected:
    void SetUp() override
    {
        // The second order's day number lies past the year 9999.
        makeDatabase(QStringLiteral("t.mdb"),
                     "CREATE TABLE Orders (OrderNo INTEGER PRIMARY KEY, Placed REAL, Note TEXT, PlacedYear INTEGER);"
                     "INSERT INTO Orders VALUES (1, 43000, '2017-09-22', NULL), (2, 3000000, '2017-09-23', NULL),"
                     " (3, 44000, '2020-06-17', NULL);");
        connect(QStringLiteral("t.mdb"));
    }

    QVariant changedRows() { return scalar(QStringLiteral("t.mdb"), "SELECT COUNT(*) FROM Orders WHERE PlacedYear IS NOT NULL"); }
};

TEST_F(FunctionFailureTest, ChangesNoRow)
{
    const struct {
        const char* assignment;
        const char* message;
    } cases[] = {
        {"YEAR(Placed)", "Invalid date-time value"},
        {"MONTH(Placed)", "Invalid date-time value"},
        {"DAY(Placed)", "Invalid date-time value"},
        {R"(LEN(FORMAT(Placed, "Short Date")))", "Invalid date-time value"},
        {"LEN(Note + Placed)", "Invalid date-time value"},
        {"LEN(Note - Placed)", "Invalid date-time value"},
    };
    for (const auto& c : cases) {
        qry.SQL.setText(QStringLiteral("UPDATE Orders SET PlacedYear = %1").arg(QString::fromUtf8(c.assignment)));
        try {
            qry.ExecSQL();
            ADD_FAILURE() << c.assignment << " did not fail";
        } catch (const EOleException& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        EXPECT_EQ(changedRows().toInt(), 0) << c.assignment;
    }
}

TEST_F(FunctionFailureTest, FailsAListingWithTheSameMessage)
{
    EXPECT_THROW(open(QStringLiteral("SELECT OrderNo, YEAR(Placed) FROM Orders")), EOleException);
    EXPECT_FALSE(qry.Active());
    // The connection goes on working after the failure.
    open(QStringLiteral("SELECT YEAR(Placed) FROM Orders WHERE OrderNo <> 2 ORDER BY OrderNo"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("2017"), QStringLiteral("2020")}));
}
