#pragma once

#include "Form.h"

class QLabel;
class QTimer;

// The word clock: white lines on black that tell the time as a sentence, the seconds,
// minutes and hour lines rewritten by a timer once a second.
class TfrmWordClock : public TForm {
    Q_OBJECT
public:
    TfrmWordClock();

    void tmrTimerTimer(QObject* Sender);

    QWidget* shpBackground;
    QLabel* lblHeader;
    QLabel* lblSeconds;
    QLabel* lblMinutes;
    QLabel* lblHours;
    QLabel* lblDate;
    QTimer* tmrTimer;
};

extern TfrmWordClock* frmWordClock;
