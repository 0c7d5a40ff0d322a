#include "dbmCoinrill.h"
#include "frmCoinrill.h"

#include "ADOTable.h"
#include "DBGrid.h"
#include "DateUtils.h"
#include "FormatSettings.h"
#include "DataTesting.h"
#include "LessonTest.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>


namespace {

class CoinrillTest : public LessonTest {
protected:
    // Replaces the sample rows by the given ones (sender, receiver, payment) before start.
    void startWith(const QStringList& rows)
    {
        work->copySample(QStringLiteral("Coinrill.mdb"));
        fileRows(db(), QStringLiteral("DELETE FROM Payments"));
        for (const QString& row : rows)
            fileRows(db(), QStringLiteral("INSERT INTO Payments (sender, receiver, payment, creation_date) "
                                      "VALUES (%1, '2026-01-05 10:00:00')").arg(row));
        startProgram();
    }

    void startProgram()
    {
        start(QStringLiteral("/opt/lesson/Coinrill"), [](Shell& s) {
            s.CreateForm(frmCoinrill);
            s.CreateDataModule(dbmCoinrill);
        });
    }

    void pay(const QString& sender, const QString& receiver, const QString& amount)
    {
        frmCoinrill->edtSender->setText(sender);
        frmCoinrill->edtReceiver->setText(receiver);
        frmCoinrill->edtAmount->setText(amount);
        click(frmCoinrill->btnMakePayment);
    }

    QString db() const { return work->filePath(QStringLiteral("Coinrill.mdb")); }
    // The open amounts as stored, with whether each has a repayment date.
    QStringList amounts() const
    {
        return fileRows(db(), QStringLiteral("SELECT sender, receiver, printf('%.2f', payment), repayment_date IS NOT NULL "
                                         "FROM Payments ORDER BY rowid"));
    }
};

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
    QStringList start;
    const char* sender;
    const char* receiver;
    const char* amount;
    QStringList after;
};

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
    EXPECT_EQ(rows[0], QStringLiteral("X|2026-01-05|") + today);
    EXPECT_EQ(rows[1], QStringLiteral("P|2026-01-05|NULL"));
    EXPECT_EQ(rows[2], QStringLiteral("R|") + today + QStringLiteral("|NULL"));
    // The grid shows the new row at once.
    EXPECT_EQ(frmCoinrill->grdCoinrill->cellText(2, 1), QStringLiteral("S"));
}

TEST_F(CoinrillTest, BadAmountShowsTheConversionFailureAndChangesNothing)
{
    startWith({XY100});
    for (const char* amount : {"", "abc", "12,50", "1e400"}) {
        pay(QStringLiteral("Y"), QStringLiteral("X"), QString::fromLatin1(amount));
        const auto boxes = host.take();
        ASSERT_EQ(boxes.size(), 1u) << amount;
        EXPECT_EQ(boxes[0].kind, QStringLiteral("error"));
        EXPECT_EQ(boxes[0].title, QStringLiteral("Coinrill"));
        EXPECT_EQ(amounts(), QStringList{QStringLiteral("X|Y|100.00|0")}) << amount;
    }
    EXPECT_EQ(host.boxes().size(), 0u);
    pay(QStringLiteral("Y"), QStringLiteral("X"), QStringLiteral("abc"));
    EXPECT_EQ(host.takeTexts(), QStringList{QStringLiteral("'abc' is not a valid floating point value.")});
}

TEST_F(CoinrillTest, MissingDatabaseIsReportedAtStartAndTheProgramGoesOn)
{
    startProgram();
    const auto boxes = host.take();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].kind, QStringLiteral("error"));
    EXPECT_TRUE(frmCoinrill->isVisible());
    EXPECT_EQ(frmCoinrill->grdCoinrill->rowCount(), 0);

    pay(QStringLiteral("Y"), QStringLiteral("X"), QStringLiteral("10"));
    EXPECT_EQ(host.take().size(), 1u);
    EXPECT_FALSE(QFile::exists(db()));
}

TEST_F(CoinrillTest, ProviderFailureStopsThePaymentAndKeepsWhatWasWritten)
{
    work->copySample(QStringLiteral("Coinrill.mdb"));
    // A trigger stands in for a provider that refuses the second change.
    fileRows(db(), QStringLiteral("DELETE FROM Payments"));
    fileRows(db(), QStringLiteral("INSERT INTO Payments (sender, receiver, payment) VALUES "
                              "('X', 'Y', 40), ('X', 'Y', 50)"));
    fileRows(db(), QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Payments "
                              "BEGIN SELECT RAISE(ABORT, 'payments are frozen'); END"));
    startProgram();
    pay(QStringLiteral("Y"), QStringLiteral("X"), QStringLiteral("60"));
    const QStringList texts = host.takeTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("payments are frozen"), Qt::CaseInsensitive)) << texts[0].toStdString();
    EXPECT_EQ(amounts(), QStringList{QStringLiteral("X|Y|50.00|0")});

    // The refused change is dropped: the grid shows the stored amount, and once the database
    // accepts changes again the same payment is not applied twice.
    EXPECT_EQ(dbmCoinrill->tblCoinrill->State(), DataSetState::Browse);
    EXPECT_EQ(frmCoinrill->grdCoinrill->cellText(0, 2), QStringLiteral("50"));
    fileRows(db(), QStringLiteral("DROP TRIGGER refuse"));
    pay(QStringLiteral("Y"), QStringLiteral("X"), QStringLiteral("60"));
    EXPECT_EQ(amounts(), QStringList{QStringLiteral("Y|X|10.00|0")});
}

TEST(CoinrillMoney, CentsRoundHalfAwayFromZeroOnTheDecimalForm)
{
    setFormatSettings(FormatSettings::course());
    struct Case {
        double amount;
        std::int64_t cents;
    };
    for (const Case& c : {Case{0.1 + 0.2, 30}, Case{0.285, 29}, Case{-0.285, -29}, Case{1.005, 101},
                          Case{99.994, 9999}, Case{0.004, 0}, Case{123456789.12, 12345678912}}) {
        EXPECT_EQ(toCents(c.amount), c.cents) << c.amount;
    }
    EXPECT_DOUBLE_EQ(fromCents(30), 0.3);
    EXPECT_ANY_THROW(toCents(1e300));
}

} // namespace
