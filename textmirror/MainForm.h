#pragma once

#include "Form.h"

class QLabel;
class QPushButton;

// A demonstration of text files: one button asks for a source and a target file name and
// copies the source to the target line by line.
class TForm1 : public TForm {
    Q_OBJECT
public:
    TForm1();

    void btnCopyFileClick(QObject* Sender);
    void CopyTextFile(const QString& sSource, const QString& sTarget);

    QLabel* Label1;
    QPushButton* btnCopyFile;
};

extern TForm1* Form1;

// Whether two names lead to one and the same file, through links or other spellings of
// the path; false when either does not exist.
bool IsSameFile(const QString& sFirst, const QString& sSecond);
