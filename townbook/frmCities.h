#pragma once

#include "Form.h"

class QPushButton;
class TDBGrid;

// The towns window: a grid and four buttons; each change is followed by a listing of the
// table it changed.
class TfrmCities : public TForm {
    Q_OBJECT
public:
    TfrmCities();

    void btnAllClick(QObject* Sender);
    void btnInsertClick(QObject* Sender);
    void btnUpdateClick(QObject* Sender);
    void btnDeleteClick(QObject* Sender);

    TDBGrid* dbgCitieData;
    QPushButton* btnAll;
    QPushButton* btnInsert;
    QPushButton* btnUpdate;
    QPushButton* btnDelete;

private:
    void changeThenList(const QString& sChange, const QString& sListing);
};

extern TfrmCities* frmCities;
