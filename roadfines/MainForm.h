#pragma once

#include "Form.h"

class QLabel;
class QPushButton;
class TDBGrid;

// The traffic-violations window: the owners grid, listed when the window is shown, and five
// buttons that each run one fixed statement.
class TForm1 : public TForm {
    Q_OBJECT
public:
    TForm1();

    void FormShow(QObject* Sender);
    void btn31Click(QObject* Sender);
    void btn32Click(QObject* Sender);
    void btn33Click(QObject* Sender);
    void btn34Click(QObject* Sender);
    void btn35Click(QObject* Sender);

    QLabel* Label1;
    TDBGrid* dbgOwners;
    QPushButton* btn31;
    QPushButton* btn32;
    QPushButton* btn33;
    QPushButton* btn34;
    QPushButton* btn35;

private:
    void openOwners(const QString& sSqlQuery);
};

extern TForm1* Form1;
