#include "DataFixture.h"
#include "DataTesting.h"
#include "Exceptions.h"

// Changes made between BeginTrans and CommitTrans reach the file together or not at all,
// and a rollback leaves the open datasets showing what the file holds.
class TransactionTest : public DataTest {
protected:
    void SetUp() override
    {
        makeDatabase(QStringLiteral("Ledger.mdb"),
                     "CREATE TABLE Payments (sender TEXT, payment REAL);"
                     "INSERT INTO Payments VALUES ('X', 40), ('Y', 50);");
        connect(QStringLiteral("Ledger.mdb"));
        open(QStringLiteral("SELECT * FROM Payments"));
    }
    QStringList stored() const
    {
        return fileRows(work.filePath(QStringLiteral("Ledger.mdb")),
                        QStringLiteral("SELECT sender, payment FROM Payments ORDER BY rowid"));
    }
    void append(const char* sender)
    {
        qry.Append();
        qry.FieldByName(QStringLiteral("sender"))->setAsString(QString::fromLatin1(sender));
        qry.FieldByName(QStringLiteral("payment"))->setAsInteger(1);
        qry.Post();
    }
    const QStringList start{QStringLiteral("X|40.0"), QStringLiteral("Y|50.0")};
};

TEST_F(TransactionTest, CommitWritesEveryChangeAtOnceAndInnerLevelsEndApart)
{
    EXPECT_FALSE(con.InTransaction());
    EXPECT_EQ(con.BeginTrans(), 1);
    EXPECT_TRUE(con.InTransaction());
    qry.Delete();
    append("Z");
    EXPECT_EQ(stored(), start);   // nothing reaches the file before the commit

    EXPECT_EQ(con.BeginTrans(), 2);
    append("inner");
    con.RollbackTrans();
    EXPECT_TRUE(con.InTransaction());
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Y|50"), QStringLiteral("Z|1")}));

    EXPECT_EQ(con.BeginTrans(), 2);
    append("kept");
    con.CommitTrans();
    con.CommitTrans();
    EXPECT_FALSE(con.InTransaction());
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("Y|50.0"), QStringLiteral("Z|1.0"), QStringLiteral("kept|1.0")}));

    EXPECT_THROW(con.CommitTrans(), EOleException);
    EXPECT_THROW(con.RollbackTrans(), EOleException);
}

TEST_F(TransactionTest, RollbackUndoesEveryChangeAndDatasetsShowTheFileAgain)
{
    con.BeginTrans();
    qry.Delete();
    qry.Edit();
    qry.FieldByName(QStringLiteral("payment"))->setAsInteger(5);
    qry.Post();
    append("Z");
    qry.Append();   // left pending
    con.RollbackTrans();

    EXPECT_FALSE(con.InTransaction());
    EXPECT_EQ(stored(), start);
    EXPECT_EQ(qry.State(), DataSetState::Browse);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("X|40"), QStringLiteral("Y|50")}));
    // The records name their rows again: a change after the rollback lands on the right one.
    qry.Last();
    qry.Delete();
    EXPECT_EQ(stored(), QStringList{QStringLiteral("X|40.0")});
}

TEST_F(TransactionTest, ClosingTheConnectionUndoesAnOpenTransaction)
{
    con.BeginTrans();
    qry.Delete();
    con.Close();
    EXPECT_FALSE(con.InTransaction());
    EXPECT_EQ(stored(), start);
    con.RollbackTrans();   // what was begun can still be ended
    EXPECT_EQ(con.BeginTrans(), 1);
    con.CommitTrans();
}
