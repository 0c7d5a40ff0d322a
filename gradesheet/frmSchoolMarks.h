#pragma once

#include "Form.h"

#include <array>

class QLabel;
class QPushButton;
class TListBox;

// The marks window: one button reads the marks file and lists the table, fifteen numbered
// buttons each append the answer to one fixed question about it.
class TfrmSchoolMarks : public TForm {
    Q_OBJECT
public:
    TfrmSchoolMarks();

    void btnReadCSVClick(QObject* Sender);
    void btnQ1Click(QObject* Sender);
    void btnQ2Click(QObject* Sender);
    void btnQ3Click(QObject* Sender);
    void btnQ4Click(QObject* Sender);
    void btnQ5Click(QObject* Sender);
    void btnQ6Click(QObject* Sender);
    void btnQ7Click(QObject* Sender);
    void btnQ8Click(QObject* Sender);
    void btnQ9Click(QObject* Sender);
    void btnQ10Click(QObject* Sender);
    void btnQ11Click(QObject* Sender);
    void btnQ12Click(QObject* Sender);
    void btnQ13Click(QObject* Sender);
    void btnQ14Click(QObject* Sender);
    void btnQ15Click(QObject* Sender);

    QLabel* lblResults;
    TListBox* lbxResults;
    QPushButton* btnReadCSV;
    // btnQ1 to btnQ15 in order.
    std::array<QPushButton*, 15> btnQ{};
};

extern TfrmSchoolMarks* frmSchoolMarks;
