#include "frmCoinrill.h"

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

struct DropUnwrittenChange {
    TADOTable* table;
    ~DropUnwrittenChange()
    {
        if (table->State() == DataSetState::Edit || table->State() == DataSetState::Insert)
            table->Cancel();
    }
};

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

    TADOTable* tbl = dbmCoinrill->tblCoinrill;
    // A change the database refused is dropped when the payment ends: the grid shows what
    // the file holds, and paying again does not write the refused change on top.
    const DropUnwrittenChange guard{tbl};
    tbl->First();
    while (!tbl->Eof() && iAmount > 0) {
        const TField* receiver = tbl->FieldByName(QStringLiteral("receiver"));
        const TField* sender = tbl->FieldByName(QStringLiteral("sender"));
        const bool bOwedByPayer = !receiver->IsNull() && receiver->AsString() == sSender
                                  && !sender->IsNull() && sender->AsString() == sReceiver;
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

    if (iAmount > 0) {
        tbl->Append();
        tbl->FieldByName(QStringLiteral("sender"))->setAsString(sSender);
        tbl->FieldByName(QStringLiteral("receiver"))->setAsString(sReceiver);
        tbl->FieldByName(QStringLiteral("payment"))->setAsFloat(fromCents(iAmount));
        tbl->FieldByName(QStringLiteral("creation_date"))->setAsDateTime(Now());
        tbl->Post();
    }
}
