#pragma once

#include "Form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TADOConnection;
class TADOQuery;
class TADOTable;
class TDataSource;
class TDBGrid;
class TComboBox;
class TRadioGroup;
class TRichEdit;

// The health club's window: two grids on the members table, a sort choice, a restore of the
// database from its backup, and the question buttons that walk the table record by record.
// The connection, table, query and data sources are built in code at the first activation.
class TfrmQuestion2 : public TForm {
    Q_OBJECT
public:
    TfrmQuestion2();

    void connectDB();

    void FormActivate(QObject* Sender);
    void radSort211Click(QObject* Sender);
    void btnRestoreDBClick(QObject* Sender);
    void btn212Click(QObject* Sender);
    void btn213Click(QObject* Sender);
    void btn214Click(QObject* Sender);
    void btn221Click(QObject* Sender);
    void btn222Click(QObject* Sender);
    void btn223Click(QObject* Sender);

    QTabWidget* pctHealth;
    QWidget* tabQ21;
    QWidget* tabQ22;
    TDBGrid* dbgTable;
    TRadioGroup* radSort211;
    QLineEdit* edtSearch;
    QPushButton* btn212;
    QPushButton* btn213;
    QPushButton* btn214;
    TRichEdit* redOutput;
    TDBGrid* dbgData;
    QPushButton* btn221;
    QPushButton* btn222;
    QPushButton* btn223;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLineEdit* edtName;
    QLineEdit* edtEmail;
    QLineEdit* edtDate;
    QSpinBox* sedHeight;
    QSpinBox* sedWeight;
    TComboBox* cmbGender;
    QCheckBox* chkSmoke;
    QPushButton* btnRestoreDB;

    TADOConnection* conDB = nullptr;
    TADOTable* tblMember = nullptr;
    TADOQuery* qry = nullptr;
    TDataSource* dsrTbl = nullptr;
    TDataSource* dsrSQL = nullptr;
    QString SQL;

private:
    // The member table, or the failure that says none is open (a failed connection, or a
    // restore whose reconnection failed after the old table was released).
    TADOTable& members();
    void releaseData();

    bool m_connected = false;
};

extern TfrmQuestion2* frmQuestion2;
