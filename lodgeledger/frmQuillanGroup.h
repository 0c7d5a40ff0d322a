#pragma once

#include "Form.h"

class QPushButton;
class TDBGrid;

// The guest-house window: a grid of the last listing and six buttons, each running one
// fixed statement on the clients and orders.
class TfrmQuillanGroup : public TForm {
    Q_OBJECT
public:
    TfrmQuillanGroup();

    void btnListClick(QObject* Sender);
    void btnMrDunmoreClick(QObject* Sender);
    void btnEnglishClick(QObject* Sender);
    void btnCostClick(QObject* Sender);
    void btnDiscountClick(QObject* Sender);
    void btnBrankovClick(QObject* Sender);

    TDBGrid* DBGrid1;
    QPushButton* btnList;
    QPushButton* btnMrDunmore;
    QPushButton* btnEnglish;
    QPushButton* btnCost;
    QPushButton* btnDiscount;
    QPushButton* btnBrankov;
};

extern TfrmQuillanGroup* frmQuillanGroup;
