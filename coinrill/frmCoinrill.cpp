#include "frmCoinrill.h"

#include "ADOConnection.h"
#include "ADOTable.h"
#include "Binding.h"
#include "Controls.h"
#include "DBGrid.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "Format.h"
#include "FormatSettings.h"
#include "dbmCoinrill.h"

#include <QLineEdit>
#include <QPushButton>

TfrmCoinrill* frmCoinrill = nullptr;

std::int64_t toCents(double amount)
{
    // The fixed form rounds the shortest decimal text of the double, so 0.285 gives 0.29.
    QString text = formatFixed(amount, 2);
    text.remove(formatSettings().decimalSeparator);
    bool ok = false;
    const qlonglong cents = text.toLongLong(&ok);
    if (!ok || cents > 1'000'000'000'000'000LL || cents < -1'000'000'000'000'000LL)
        throw EOverflow(QStringLiteral("Floating point overflow"));
    return cents;
}

double fromCents(std::int64_t cents)
{
    return double(cents) / 100.0;
}

namespace {

// Pays back, record by record in stored order, what the payer owes the payee; returns the
// cents left over.
std::int64_t settleDebts(TADOTable* tbl, const QString& sPayer, const QString& sPayee, std::int64_t iAmount)
{
    tbl->First();
    while (!tbl->Eof() && iAmount > 0) {
        const TField* receiver = tbl->FieldByName(QStringLiteral("receiver"));
        const TField* sender = tbl->FieldByName(QStringLiteral("sender"));
        const bool bOwedByPayer = !receiver->IsNull() && receiver->AsString() == sPayer
                                  && !sender->IsNull() && sender->AsString() == sPayee;
        if (!bOwedByPayer) {
            tbl->Next();
            continue;
        }
        const std::int64_t iOwed = toCents(tbl->FieldByName(QStringLiteral("payment"))->AsFloat());
        if (iAmount >= iOwed) {
            // The record that followed the deleted one is now current.
            tbl->Delete();
            iAmount -= iOwed;
        } else {
            tbl->Edit();
            tbl->FieldByName(QStringLiteral("payment"))->setAsFloat(fromCents(iOwed - iAmount));
            tbl->FieldByName(QStringLiteral("repayment_date"))->setAsDateTime(Now());
            tbl->Post();
            iAmount = 0;
        }
    }
    return iAmount;
}

// Records what is left as an amount the payee now owes the payer.
void appendOpenAmount(TADOTable* tbl, const QString& sPayer, const QString& sPayee, std::int64_t iAmount)
{
    tbl->Append();
    tbl->FieldByName(QStringLiteral("sender"))->setAsString(sPayer);
    tbl->FieldByName(QStringLiteral("receiver"))->setAsString(sPayee);
    tbl->FieldByName(QStringLiteral("payment"))->setAsFloat(fromCents(iAmount));
    tbl->FieldByName(QStringLiteral("creation_date"))->setAsDateTime(Now());
    tbl->Post();
}

} // namespace

TfrmCoinrill::TfrmCoinrill() : TForm(QStringLiteral("frmCoinrill"))
{
    setDesign(QStringLiteral("Coinrill"), 757, 411, FormPosition::ScreenCenter,
              QStringLiteral("Tahoma"), 13);

    Label1 = makeLabel(this, QStringLiteral("Label1"), 19, 32, QStringLiteral("Sender:"));
    edtSender = makeEdit(this, QStringLiteral("edtSender"), 16, 54, 121, 24);
    Label2 = makeLabel(this, QStringLiteral("Label2"), 16, 98, QStringLiteral("Receiver:"));
    edtReceiver = makeEdit(this, QStringLiteral("edtReceiver"), 16, 120, 121, 24);
    Label3 = makeLabel(this, QStringLiteral("Label3"), 16, 162, QStringLiteral("Amount:"));
    edtAmount = makeEdit(this, QStringLiteral("edtAmount"), 16, 184, 121, 24);
    btnMakePayment = makeButton(this, QStringLiteral("btnMakePayment"), 16, 352, 137, 33,
                                QStringLiteral("Make Payment"));

    grdCoinrill = makeControl<TDBGrid>(this, QStringLiteral("grdCoinrill"), 175, 32, 574, 353);
    grdCoinrill->setTitleFont(fontOf(this, 13));
    grdCoinrill->setDataSource(QStringLiteral("dbmCoinrill"), QStringLiteral("sorCoinrill"));

    setTabOrder(edtSender, edtReceiver);
    setTabOrder(edtReceiver, edtAmount);
    setTabOrder(edtAmount, btnMakePayment);
    setTabOrder(btnMakePayment, grdCoinrill);

    bindClick(btnMakePayment, this, &TfrmCoinrill::btnMakePaymentClick);
}

void TfrmCoinrill::btnMakePaymentClick(QObject*)
{
    const QString sSender = edtSender->text();
    const QString sReceiver = edtReceiver->text();
    // Amounts are money: they are compared and stored in whole cents, so settling a debt
    // exactly leaves no phantom remainder behind.
    std::int64_t iAmount = toCents(StrToFloat(edtAmount->text()));

    // A payment is all or nothing: if the database refuses any of its changes, the debts
    // it settled come back, the grid shows the table as it was, and the error box says why.
    TADOConnection* con = dbmCoinrill->conCoinrill;
    TADOTable* tbl = dbmCoinrill->tblCoinrill;
    con->BeginTrans();
    try {
        iAmount = settleDebts(tbl, sSender, sReceiver, iAmount);
        if (iAmount > 0)
            appendOpenAmount(tbl, sSender, sReceiver, iAmount);
        con->CommitTrans();
    } catch (...) {
        con->RollbackTrans();
        throw;
    }
}
