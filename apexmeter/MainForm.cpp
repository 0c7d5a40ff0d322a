/*
 * Builds the cone calculator window in code and connects its handlers. A click on the new-cone
 * button reads a height and a diameter from two prompts, replaces the one cone held in a
 * file-level pointer and rewrites the memo with its description. The three measure buttons stay
 * disabled until that first cone exists, because their handlers call through the pointer. Each
 * measure then appends one result line to the memo and loads its formula picture into the second
 * image.
 */
#include "MainForm.h"

#include "Binding.h"
#include "ConeClass.h"
#include "Controls.h"
#include "DialogHost.h"
#include "Format.h"
#include "Image.h"
#include "Label.h"
#include "LineList.h"
#include "Picture.h"

#include <QPushButton>
#include <QResizeEvent>

#include <memory>

TForm1* Form1 = nullptr;

// The current cone: none until the first is made, each new one replacing the last.
static std::unique_ptr<Tcone> objCone;

// Every memo format here starts with this CRLF, so each block added to the memo begins with an
// empty line.
static const QString sLineBreak = QStringLiteral("\r\n");

TForm1::TForm1() : TForm(QStringLiteral("Form1"))
{
    setDesign(QStringLiteral("Form1"), 608, 406, FormPosition::Default, QStringLiteral("Tahoma"), 11);
    // The formula pictures are PNG files.
    TPicture::registerRasterExtension(QStringLiteral("png"));

    Label1 = makeDesignLabel(this, QStringLiteral("Label1"), 0, 0, 608, 33,
                             QStringLiteral("Conic Calculations"), Qt::AlignHCenter | Qt::AlignTop);
    Label1->setFont(fontOf(this, 27, true));
    fitLabel(Label1);

    Image1 = makeControl<TImage>(this, QStringLiteral("Image1"), 16, 54, 287, 187);
    Image1->setStretch(true);
    Image1->setPicture(loadImage(QStringLiteral(":/apexmeter/Cone.png")));

    Label2 = makeDesignLabel(this, QStringLiteral("Label2"), 322, 54, 170, 33,
                             QStringLiteral("The Formula"));
    Label2->setFont(fontOf(this, 27, true));
    fitLabel(Label2);

    Image2 = makeControl<TImage>(this, QStringLiteral("Image2"), 322, 111, 259, 57);

    sbnNewCone = makeControl<TSpeedButton>(this, QStringLiteral("sbnNewCone"), 8, 247, 137, 133);
    sbnNewCone->setGlyph(loadImage(QStringLiteral(":/apexmeter/NewCone.png")));

    btnSlantHeight = makeButton(this, QStringLiteral("btnSlantHeight"), 177, 256, 125, 29,
                                QStringLiteral("Slant Height"));
    btnSurfaceArea = makeButton(this, QStringLiteral("btnSurfaceArea"), 177, 307, 125, 30,
                                QStringLiteral("Surface Area"));
    btnVolume = makeButton(this, QStringLiteral("btnVolume"), 177, 359, 125, 30,
                           QStringLiteral("Volume"));
    // Disabled while objCone is still null; sbnNewConeClick enables them once a cone exists.
    for (QPushButton* button : {btnSlantHeight, btnSurfaceArea, btnVolume})
        button->setEnabled(false);

    Memo1 = makeControl<TMemo>(this, QStringLiteral("Memo1"), 322, 194, 259, 195);
    Memo1->Lines.setText(QStringLiteral("Memo1\r\nOutput"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    bindFormEvent(this, FormEvent::Create, &TForm1::FormCreate);
    bindClick(sbnNewCone, this, &TForm1::sbnNewConeClick);
    bindClick(btnSlantHeight, this, &TForm1::btnSlantHeightClick);
    bindClick(btnSurfaceArea, this, &TForm1::btnSurfaceAreaClick);
    bindClick(btnVolume, this, &TForm1::btnVolumeClick);
}

TForm1::~TForm1()
{
    // The cone lives as long as the window.
    objCone.reset();
}

// The title label spans the top edge of the window at any width.
void TForm1::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    // Label1 is null until the constructor creates it, so a resize before then leaves the label
    // alone.
    if (Label1)
        Label1->setGeometry(0, 0, width(), Label1->height());
}

void TForm1::FormCreate(QObject*)
{
    // Replaces the design text "Memo1/Output" with one heading; the trailing break makes the text
    // "Calculations for cone \r\n".
    Memo1->Lines.setText(Format(QStringLiteral("Calculations for cone %s"), {sLineBreak}));
}

void TForm1::sbnNewConeClick(QObject*)
{
    const QString caption = QStringLiteral("Cone calculator");
    // Both answers are parsed before the cone is replaced, so if StrToFloat raises on text such as
    // "ten", the handler stops and the earlier cone, memo and buttons stay as they were. A
    // cancelled prompt yields its default, so two cancels give the 10.5 by 8.6 cone.
    const double rHeight = StrToFloat(
        InputBox(caption, QStringLiteral("Enter height of cone"), QStringLiteral("10.5")));
    const double rDiameter = StrToFloat(
        InputBox(caption, QStringLiteral("Enter diameter of cone"), QStringLiteral("8.6")));

    objCone = std::make_unique<Tcone>(rHeight, rDiameter);

    // The earlier results go first. In the next format %0:s reuses the first argument, so the last
    // %s takes toString: an empty line, "New Cone object created: ", then the cone's two lines.
    Memo1->Lines.setText(Format(QStringLiteral("Calculations for cone %s"), {sLineBreak}));
    Memo1->Lines.Add(Format(QStringLiteral("%sNew Cone object created: %0:s%s"),
                            {sLineBreak, objCone->toString()}));
    btnSlantHeight->setEnabled(true);
    btnVolume->setEnabled(true);
    btnSurfaceArea->setEnabled(true);
}

void TForm1::showMeasure(const QString& format, double value, const QString& pictureFile)
{
    // The line is added before the picture loads, so a missing picture file still leaves the
    // result in the memo and the earlier picture in Image2.
    Memo1->Lines.Add(Format(format, {sLineBreak, value}));
    Image2->setStretch(true);
    Image2->LoadFromFile(pictureFile);
}

void TForm1::btnSlantHeightClick(QObject*)
{
    showMeasure(QStringLiteral("%sSlant height = %15.5f"), objCone->slantHeight(),
                QStringLiteral("SlantHeight2.png"));
}

void TForm1::btnVolumeClick(QObject*)
{
    showMeasure(QStringLiteral("%sVolume = %15.5f"), objCone->volume(),
                QStringLiteral("Volume.png"));
}

void TForm1::btnSurfaceAreaClick(QObject*)
{
    showMeasure(QStringLiteral("%sSurface area = %15.5f"), objCone->surfaceArea(),
                QStringLiteral("SurfaceArea.png"));
}
