#pragma once

#include "Form.h"

class QLabel;
class QPushButton;
class TImage;
class TMemo;
class TSpeedButton;

// The cone calculator window: a new cone from two prompts, then its measures, each appended
// to the memo with a picture of its formula.
class TForm1 : public TForm {
    Q_OBJECT
public:
    TForm1();
    ~TForm1() override;

    void FormCreate(QObject* Sender);
    void sbnNewConeClick(QObject* Sender);
    void btnSlantHeightClick(QObject* Sender);
    void btnVolumeClick(QObject* Sender);
    void btnSurfaceAreaClick(QObject* Sender);

    QLabel* Label1 = nullptr;
    TImage* Image1;
    QLabel* Label2;
    TImage* Image2;
    TSpeedButton* sbnNewCone;
    QPushButton* btnSlantHeight;
    QPushButton* btnSurfaceArea;
    QPushButton* btnVolume;
    TMemo* Memo1;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showMeasure(const QString& format, double value, const QString& pictureFile);
};

extern TForm1* Form1;
