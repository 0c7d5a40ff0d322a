/*
 * Drives the payments program end to end. Each test copies the sample database into a work folder
 * and may rewrite its rows through SQL. It then starts the program in the same creation order as
 * main, types into the form's fields and clicks the button. Finally it reads the file directly to
 * compare the stored rows. Parameterised tables cover settling and rounding, and a refusal suite
 * shows that a failed payment restores both the file and the grid, and that paying again then
 * works.
 */
#include "dbmCoinrill.h"
#include "frmCoinrill.h"

#include "ADOConnection.h"
#include "ADOTable.h"
#include "DBGrid.h"
#include "DateUtils.h"
#include "FormatSettings.h"
#include "DataTesting.h"
#include "LessonTest.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>

#include <sqlite3.h>


namespace {

class CoinrillTest : public LessonTest {
protected:
    // Replaces the sample rows by the given ones (sender, receiver, payment) before start.
    void startWith(const QStringList& rows)
    {
        work->copySample(QStringLiteral("Coinrill.mdb"));
        fileRows(db(), QStringLiteral("DELETE FROM Payments"));
        // Each row text fills the first three values, for example "'X', 'Y', 100"; the creation
        // date is fixed and repayment_date is left empty, so amounts() reports 0 for it.
        for (const QString& row : rows)
            fileRows(db(), QStringLiteral("INSERT INTO Payments (sender, receiver, payment, creation_date) "
                                      "VALUES (%1, '2026-01-05 10:00:00')").arg(row));
        // The program starts only after the file holds the wanted rows, so the table opens on
        // them.
        startProgram();
    }

    void startProgram()
    {
        // The base name of this path gives the title "Coinrill", which the error-box checks
        // expect.
        start(QStringLiteral("/opt/lesson/Coinrill"), [](Shell& s) {
            // Same order as main: the form becomes the main form before the module opens its
            // table.
            s.CreateForm(frmCoinrill);
            s.CreateDataModule(dbmCoinrill);
        });
    }

    void pay(const QString& sender, const QString& receiver, const QString& amount)
    {
        frmCoinrill->edtSender->setText(sender);
        frmCoinrill->edtReceiver->setText(receiver);
        frmCoinrill->edtAmount->setText(amount);
        // The click runs the handler through runHandler, so a failure becomes a recorded box
        // instead of an exception in the test.
        click(frmCoinrill->btnMakePayment);
    }

    QString db() const { return work->filePath(QStringLiteral("Coinrill.mdb")); }
    // The open amounts as stored, with whether each has a repayment date.
    QStringList amounts() const
    {
        // Rows come back joined by '|', with payment to two decimals and the last column 1 or 0,
        // as in "X|Y|70.00|1"; rowid order is the stored order that settleDebts walks.
        return fileRows(db(), QStringLiteral("SELECT sender, receiver, printf('%.2f', payment), repayment_date IS NOT NULL "
                                         "FROM Payments ORDER BY rowid"));
    }
};

// Checks the designed geometry and that the sample's table is open with its five columns and eight
// rows.
TEST_F(CoinrillTest, DesignAsLaidOut)
{
    work->copySample(QStringLiteral("Coinrill.mdb"));
    startProgram();
    EXPECT_EQ(frmCoinrill->windowTitle(), QStringLiteral("Coinrill"));
    EXPECT_EQ(frmCoinrill->size(), QSize(757, 411));
    EXPECT_EQ(frmCoinrill->btnMakePayment->geometry(), QRect(16, 352, 137, 33));
    EXPECT_EQ(frmCoinrill->grdCoinrill->geometry(), QRect(175, 32, 574, 353));
    EXPECT_TRUE(dbmCoinrill->tblCoinrill->Active());
    EXPECT_EQ(frmCoinrill->grdCoinrill->titles(),
              (QStringList{QStringLiteral("sender"), QStringLiteral("receiver"), QStringLiteral("payment"),
                           QStringLiteral("creation_date"), QStringLiteral("repayment_date")}));
    EXPECT_EQ(frmCoinrill->grdCoinrill->rowCount(), 8);
}

// Each row starts from its own open amounts; "X|Y|100|0" reads: Y owes X 100, never repaid.
struct PaymentCase {
    const char* name;
    // SQL value lists in the form startWith takes.
    QStringList start;
    const char* sender;
    const char* receiver;
    const char* amount;
    // The rows amounts() should return after the one payment.
    QStringList after;
};

// Names each case in gtest output instead of dumping its bytes.
void PrintTo(const PaymentCase& c, std::ostream* os)
{
    *os << c.name;
}

class PaymentTable : public CoinrillTest, public ::testing::WithParamInterface<PaymentCase> {};

TEST_P(PaymentTable, SettlesWhatThePayerOwesAndStoresTheRest)
{
    const PaymentCase& c = GetParam();
    startWith(c.start);
    pay(QString::fromUtf8(c.sender), QString::fromUtf8(c.receiver), QString::fromUtf8(c.amount));
    EXPECT_EQ(amounts(), c.after);
    // The grid follows the table, so its row count matches the stored rows after deletes and
    // appends.
    EXPECT_EQ(frmCoinrill->grdCoinrill->rowCount(), c.after.size());
}

const QString XY100 = QStringLiteral("'X', 'Y', 100");
const QString XY40 = QStringLiteral("'X', 'Y', 40");
const QString XY50 = QStringLiteral("'X', 'Y', 50");

INSTANTIATE_TEST_SUITE_P(Coinrill, PaymentTable, ::testing::Values(
    PaymentCase{"PartRepayment", {XY100}, "Y", "X", "30", {QStringLiteral("X|Y|70.00|1")}},
    PaymentCase{"ExactRepayment", {XY100}, "Y", "X", "100", {}},
    PaymentCase{"OverRepayment", {XY100}, "Y", "X", "150", {QStringLiteral("Y|X|50.00|0")}},
    PaymentCase{"PayerOwedNothing", {XY100}, "X", "Y", "30",
                {QStringLiteral("X|Y|100.00|0"), QStringLiteral("X|Y|30.00|0")}},
    PaymentCase{"FirstSettledSecondReduced", {XY40, XY50}, "Y", "X", "60", {QStringLiteral("X|Y|30.00|1")}},
    PaymentCase{"BothSettledRestStored", {XY40, XY50}, "Y", "X", "100", {QStringLiteral("Y|X|10.00|0")}},
    PaymentCase{"OtherRowsAreSkipped",
                {QStringLiteral("'A', 'B', 5"), XY40, QStringLiteral("'Y', 'X', 7"), XY50}, "Y", "X", "60",
                {QStringLiteral("A|B|5.00|0"), QStringLiteral("Y|X|7.00|0"), QStringLiteral("X|Y|30.00|1")}},
    PaymentCase{"NamesAreCaseSensitive", {XY100}, "y", "X", "30",
                {QStringLiteral("X|Y|100.00|0"), QStringLiteral("y|X|30.00|0")}},
    PaymentCase{"ARowWithoutAValueNeverMatches", {QStringLiteral("NULL, 'Y', 100")}, "Y", "", "30",
                {QStringLiteral("NULL|Y|100.00|0"), QStringLiteral("Y||30.00|0")}},
    PaymentCase{"CentsSettleExactly", {QStringLiteral("'X', 'Y', 0.1"), QStringLiteral("'X', 'Y', 0.2")},
                "Y", "X", "0.3", {}},
    PaymentCase{"CentsLeaveNoPhantomRemainder", {QStringLiteral("'X', 'Y', 0.3")}, "Y", "X", "0.1",
                {QStringLiteral("X|Y|0.20|1")}},
    PaymentCase{"AmountsRoundToTheCent", {XY100}, "Y", "X", "99.995", {}},
    PaymentCase{"ZeroChangesNothing", {XY100}, "Y", "X", "0", {QStringLiteral("X|Y|100.00|0")}},
    PaymentCase{"NegativeChangesNothing", {XY100}, "Y", "X", "-20", {QStringLiteral("X|Y|100.00|0")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two payments of 10 cents leave 10 of the 30; the SQL check confirms the stored payment times 100
// is a whole number, so the third payment deletes the row exactly.
TEST_F(CoinrillTest, RepeatedCentPaymentsSettleWithoutAPhantomDebt)
{
    startWith({QStringLiteral("'X', 'Y', 0.3")});
    pay(QStringLiteral("Y"), QStringLiteral("X"), QStringLiteral("0.1"));
    pay(QStringLiteral("Y"), QStringLiteral("X"), QStringLiteral("0.1"));
    EXPECT_EQ(amounts(), QStringList{QStringLiteral("X|Y|0.10|1")});
    EXPECT_EQ(fileRows(db(), QStringLiteral("SELECT payment * 100 = round(payment * 100) FROM Payments")),
              QStringList{QStringLiteral("1")});
    pay(QStringLiteral("Y"), QStringLiteral("X"), QStringLiteral("0.1"));
    EXPECT_TRUE(amounts().isEmpty());
}

TEST_F(CoinrillTest, DatesOfRepaymentAndCreationAreNow)
{
    startWith({XY100, QStringLiteral("'P', 'Q', 10")});
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    pay(QStringLiteral("Y"), QStringLiteral("X"), QStringLiteral("30"));
    pay(QStringLiteral("R"), QStringLiteral("S"), QStringLiteral("12.5"));
    const QStringList rows = fileRows(db(), QStringLiteral("SELECT sender, date(creation_date), "
                                                       "date(repayment_date) FROM Payments ORDER BY rowid"));
    ASSERT_EQ(rows.size(), 3);
    // The edited row keeps its creation date and gains today's repayment date; the untouched row
    // has none; the new row is created today with no repayment date.
    EXPECT_EQ(rows[0], QStringLiteral("X|2026-01-05|") + today);
    EXPECT_EQ(rows[1], QStringLiteral("P|2026-01-05|NULL"));
    EXPECT_EQ(rows[2], QStringLiteral("R|") + today + QStringLiteral("|NULL"));
    // The grid shows the new row at once.
    EXPECT_EQ(frmCoinrill->grdCoinrill->cellText(2, 1), QStringLiteral("S"));
}

TEST_F(CoinrillTest, BadAmountShowsTheConversionFailureAndChangesNothing)
{
    startWith({XY100});
    // Empty text, letters, a comma decimal and an out-of-range value each raise during conversion,
    // which happens before the transaction begins, so nothing is written.
    for (const char* amount : {"", "abc", "12,50", "1e400"}) {
        pay(QStringLiteral("Y"), QStringLiteral("X"), QString::fromLatin1(amount));
        // take empties the recorded boxes, which is why none remain after the loop.
        const auto boxes = host.take();
        ASSERT_EQ(boxes.size(), 1u) << amount;
        EXPECT_EQ(boxes[0].kind, QStringLiteral("error"));
        EXPECT_EQ(boxes[0].title, QStringLiteral("Coinrill"));
        EXPECT_EQ(amounts(), QStringList{QStringLiteral("X|Y|100.00|0")}) << amount;
    }
    EXPECT_EQ(host.boxes().size(), 0u);
    pay(QStringLiteral("Y"), QStringLiteral("X"), QStringLiteral("abc"));
    // The message already ends in '.', so errorBoxText adds no second stop.
    EXPECT_EQ(host.takeTexts(), QStringList{QStringLiteral("'abc' is not a valid floating point value.")});
}

// No sample is copied, so opening fails while the module is created; dataModuleCreated reports it
// through runHandler and start-up goes on with an empty grid.
TEST_F(CoinrillTest, MissingDatabaseIsReportedAtStartAndTheProgramGoesOn)
{
    startProgram();
    const auto boxes = host.take();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].kind, QStringLiteral("error"));
    EXPECT_TRUE(frmCoinrill->isVisible());
    EXPECT_EQ(frmCoinrill->grdCoinrill->rowCount(), 0);

    // The payment fails with one box, and it does not create the missing file.
    pay(QStringLiteral("Y"), QStringLiteral("X"), QStringLiteral("10"));
    EXPECT_EQ(host.take().size(), 1u);
    EXPECT_FALSE(QFile::exists(db()));
}

// How the database refuses a payment part-way, and what paying again gives once it no
// longer refuses.
struct RefusalCase {
    const char* name;
    const char* refusal;    // a trigger; none: another program reads the file all along
    const char* amount;
    const char* message;
    // What amounts() returns after the second payment.
    QStringList paidAgain;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedPayment : public CoinrillTest, public ::testing::WithParamInterface<RefusalCase> {
protected:
    void TearDown() override
    {
        // sqlite3_close accepts a null handle, so the trigger cases close nothing here.
        sqlite3_close(reader);
        CoinrillTest::TearDown();
    }
    // Holds a read lock on the file, so that no payment can be committed until it ends.
    void keepReading()
    {
        ASSERT_EQ(sqlite3_open(db().toUtf8().constData(), &reader), SQLITE_OK);
        // BEGIN followed by a read takes a shared lock that lasts until the reader closes, so the
        // payment's writes cannot be committed and the error mentions the lock.
        ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM Payments;", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3* reader = nullptr;
};

TEST_P(RefusedPayment, LeavesTheTableExactlyAsItWasAndSaysWhy)
{
    const RefusalCase& c = GetParam();
    startWith({XY40, XY50});
    const QString all = QStringLiteral("SELECT * FROM Payments ORDER BY rowid");
    const QStringList before = fileRows(db(), all);
    // File rows and grid rows are both captured before the refusal, to show that the rollback
    // restores both.
    const QStringList shown = gridRows(frmCoinrill->grdCoinrill);
    if (c.refusal)
        fileRows(db(), QString::fromLatin1(c.refusal));
    else
        keepReading();

    pay(QStringLiteral("Y"), QStringLiteral("X"), QString::fromLatin1(c.amount));
    const QStringList texts = host.takeTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QString::fromLatin1(c.message), Qt::CaseInsensitive)) << texts[0].toStdString();
    EXPECT_EQ(fileRows(db(), all), before);
    EXPECT_EQ(gridRows(frmCoinrill->grdCoinrill), shown);
    // After the rollback the table is back in browse state with no open transaction, so the next
    // payment can begin its own.
    EXPECT_EQ(dbmCoinrill->tblCoinrill->State(), DataSetState::Browse);
    EXPECT_FALSE(dbmCoinrill->conCoinrill->InTransaction());

    // Once the database accepts changes again, the same payment settles each debt once.
    if (c.refusal)
        fileRows(db(), QStringLiteral("DROP TRIGGER refuse"));
    // Closing releases the reader's lock; in the trigger cases the handle is still null.
    sqlite3_close(reader);
    reader = nullptr;
    pay(QStringLiteral("Y"), QStringLiteral("X"), QString::fromLatin1(c.amount));
    // Each debt is settled once: with 100, the rows of 40 and 50 go and 10 is stored the other
    // way; with 60, the 40 goes and the 50 becomes 30.
    EXPECT_EQ(amounts(), c.paidAgain);
}

INSTANTIATE_TEST_SUITE_P(Coinrill, RefusedPayment, ::testing::Values(
    RefusalCase{"FinalInsertRefused",
                "CREATE TRIGGER refuse BEFORE INSERT ON Payments BEGIN SELECT RAISE(ABORT, 'the ledger is full'); END",
                "100", "the ledger is full", {QStringLiteral("Y|X|10.00|0")}},
    RefusalCase{"RepaymentRefused",
                "CREATE TRIGGER refuse BEFORE UPDATE ON Payments BEGIN SELECT RAISE(ABORT, 'payments are frozen'); END",
                "60", "payments are frozen", {QStringLiteral("X|Y|30.00|1")}},
    RefusalCase{"LockHeldPastTheCommit", nullptr, "100", "locked", {QStringLiteral("Y|X|10.00|0")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoinrillMoney, CentsRoundHalfAwayFromZeroOnTheDecimalForm)
{
    // Fixes the decimal separator that toCents strips, whatever the system settings say.
    setFormatSettings(FormatSettings::course());
    struct Case {
        double amount;
        std::int64_t cents;
    };
    // As doubles, 0.285 and 1.005 lie just below their decimals, yet they round up because the
    // shortest text is rounded; 0.004 rounds to 0 cents.
    for (const Case& c : {Case{0.1 + 0.2, 30}, Case{0.285, 29}, Case{-0.285, -29}, Case{1.005, 101},
                          Case{99.994, 9999}, Case{0.004, 0}, Case{123456789.12, 12345678912}}) {
        EXPECT_EQ(toCents(c.amount), c.cents) << c.amount;
    }
    EXPECT_DOUBLE_EQ(fromCents(30), 0.3);
    // The fixed text of 1e300 has over 300 digits, so the parse fails and toCents throws.
    EXPECT_ANY_THROW(toCents(1e300));
}

} // namespace
