#pragma once

#include "Form.h"

class QLabel;
class QPushButton;
class TImage;
class TListBox;
class TRadioGroup;

// The problem generator window: lists every small quadratic equation with rational or
// irrational roots, shuffles the list and saves it to "QuadEqn.txt".
class TForm1 : public TForm {
    Q_OBJECT
public:
    TForm1();

    void btnMakeListClick(QObject* Sender);
    void btnShuffleListClick(QObject* Sender);
    void btnSaveClick(QObject* Sender);

    QLabel* Label1;
    QLabel* Label3;
    TImage* Image1;
    TRadioGroup* rgpType;
    QPushButton* btnMakeList;
    QPushButton* btnShuffleList;
    QPushButton* btnSave;
    QLabel* Label2;
    TListBox* lstOutput;
};

extern TForm1* Form1;
