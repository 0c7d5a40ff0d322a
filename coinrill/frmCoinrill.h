#pragma once

#include "Form.h"

#include <QString>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class TDBGrid;

// The payments window: who pays whom how much, and a grid of every open amount. A payment
// first settles what the payer owes the payee; only the rest is recorded as a new amount.
class TfrmCoinrill : public TForm {
    Q_OBJECT
public:
    TfrmCoinrill();

    void btnMakePaymentClick(QObject* Sender);

    QLabel* Label1;
    QLineEdit* edtSender;
    QLabel* Label2;
    QLineEdit* edtReceiver;
    QLabel* Label3;
    QLineEdit* edtAmount;
    QPushButton* btnMakePayment;
    TDBGrid* grdCoinrill;
};

extern TfrmCoinrill* frmCoinrill;

// An amount of money in whole cents, rounded half away from zero on its decimal form, so
// that amounts add up and compare exactly (0.1 + 0.2 is 30 cents). An amount too large to
// hold raises EOverflow.
std::int64_t toCents(double amount);
double fromCents(std::int64_t cents);
