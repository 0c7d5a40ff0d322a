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

// A rollback undoes writes, not typing: a dataset that wrote nothing in the levels undone
// keeps its unposted edit or new record, values and state, and can post it afterwards.
TEST_F(TransactionTest, RollbackKeepsTheUnpostedInputOfOtherDatasets)
{
    TADOQuery editing(nullptr, QStringLiteral("qryEditing"));
    TADOQuery adding(nullptr, QStringLiteral("qryAdding"));
    for (TADOQuery* q : {&editing, &adding}) {
        q->setConnection(&con);
        q->SQL.setText(QStringLiteral("SELECT * FROM Payments"));
        q->Open();
    }
    con.BeginTrans();
    qry.Edit();
    qry.FieldByName(QStringLiteral("payment"))->setAsInteger(99);   // X's payment, undone below
    qry.Post();
    editing.Last();
    editing.Edit();
    editing.FieldByName(QStringLiteral("sender"))->setAsString(QStringLiteral("Yvonne"));
    adding.Append();
    adding.FieldByName(QStringLiteral("sender"))->setAsString(QStringLiteral("W"));
    con.RollbackTrans();

    EXPECT_EQ(qry.State(), DataSetState::Browse);
    ASSERT_EQ(editing.State(), DataSetState::Edit);
    EXPECT_EQ(editing.FieldByName(QStringLiteral("sender"))->AsString(), QStringLiteral("Yvonne"));
    EXPECT_EQ(editing.FieldByName(QStringLiteral("payment"))->AsString(), QStringLiteral("50"));
    EXPECT_EQ(editing.valueAt(0, 1).toDouble(), 40.0);   // the undone write shows as undone
    ASSERT_EQ(adding.State(), DataSetState::Insert);
    EXPECT_EQ(adding.FieldByName(QStringLiteral("sender"))->AsString(), QStringLiteral("W"));
    EXPECT_EQ(adding.visibleRowCount(), 3);

    editing.Post();
    adding.Post();
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("X|40.0"), QStringLiteral("Yvonne|50.0"), QStringLiteral("W|NULL")}));
}

TEST_F(TransactionTest, AnInnerRollbackKeepsTheInputOfADatasetThatWroteOnlyOutside)
{
    con.BeginTrans();
    append("Z");   // written at the outer level, which stays
    con.BeginTrans();
    qry.First();
    qry.Edit();
    qry.FieldByName(QStringLiteral("sender"))->setAsString(QStringLiteral("Xena"));
    con.RollbackTrans();
    ASSERT_EQ(qry.State(), DataSetState::Edit);
    EXPECT_EQ(qry.FieldByName(QStringLiteral("sender"))->AsString(), QStringLiteral("Xena"));
    qry.Post();
    con.CommitTrans();
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("Xena|40.0"), QStringLiteral("Y|50.0"), QStringLiteral("Z|1.0")}));
}

// When the database undoes the transaction by itself, the program still ends the levels it
// began: each rollback is quiet, and a commit says what happened instead of a bare
// "rolled back" or "No transaction is active.".
TEST_F(TransactionTest, TheRealCauseOfAnEndedTransactionIsReported)
{
    con.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Payments WHEN NEW.sender = 'bad' "
                               "BEGIN SELECT RAISE(ROLLBACK, 'the ledger is closed'); END"));
    con.BeginTrans();
    con.BeginTrans();
    append("Z");
    try {
        append("bad");
        ADD_FAILURE() << "the trigger did not refuse";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The ledger is closed"));
    }
    EXPECT_FALSE(con.InTransaction());
    try {
        con.CommitTrans();
        ADD_FAILURE() << "the commit of an undone level succeeded";
    } catch (const EOleException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("The ledger is closed"))) << e.message().toStdString();
    }
    con.RollbackTrans();
    con.RollbackTrans();
    EXPECT_THROW(con.RollbackTrans(), EOleException);   // now none is left
    EXPECT_EQ(stored(), start);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("X|40"), QStringLiteral("Y|50")}));
}

TEST_F(TransactionTest, ACommitAfterClosingSaysTheClosingEndedIt)
{
    con.BeginTrans();
    qry.Delete();
    con.Close();
    try {
        con.CommitTrans();
        ADD_FAILURE() << "the commit succeeded";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The transaction ended when the connection was closed; none of its "
                                              "changes were saved."));
    }
    con.RollbackTrans();
    EXPECT_EQ(stored(), start);
}
