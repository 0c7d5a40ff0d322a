#pragma once

#include "Form.h"

class QGroupBox;
class QPushButton;
class TRichEdit;

// The school participation window: four buttons that list, sort, code and look up the
// schools, all writing to one rich-text box, and a button that closes the program.
class TfrmSchools : public TForm {
    Q_OBJECT
public:
    TfrmSchools();

    void FormActivate(QObject* Sender);
    void btnDisplayClick(QObject* Sender);
    void btnSortClick(QObject* Sender);
    void btnCodeClick(QObject* Sender);
    void btnSearchClick(QObject* Sender);

    // Adds the heading with an empty line under it, then one line per school: name, tab, count.
    void DisplaySchools(const QString& sHeading);
    // The first letter of the name and every character after a blank, then three random digits.
    QString GenerateCode(const QString& sName);

    QPushButton* BitBtn1;
    TRichEdit* redOutput;
    QGroupBox* GroupBox1;
    QPushButton* btnDisplay;
    QGroupBox* GroupBox2;
    QPushButton* btnSort;
    QGroupBox* GroupBox3;
    QPushButton* btnCode;
    QGroupBox* GroupBox4;
    QPushButton* btnSearch;
};

extern TfrmSchools* frmSchools;
