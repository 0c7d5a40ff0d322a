#pragma once

#include "Form.h"

class CopyLayer;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// A harmless prank on its own window: once activated, ten times a second a new copy of the
// named picture lands at a random place in the window, on top of the copies before it.
class TfrmPhotoBomb : public TForm {
    Q_OBJECT
public:
    TfrmPhotoBomb();

    void btnActivateVirusClick(QObject* Sender);
    void tmrTimerTimer(QObject* Sender);

    QLabel* lblImageName;
    QLineEdit* edtImageName;
    QPushButton* btnActivateVirus;
    QTimer* tmrTimer;
    // The copies the ticks add; above the label, below the edit box and the button.
    CopyLayer* layCopies;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setOuterHeight(int height);
    void setOuterWidth(int width);

    bool bTickRunning = false;
};

extern TfrmPhotoBomb* frmPhotoBomb;
