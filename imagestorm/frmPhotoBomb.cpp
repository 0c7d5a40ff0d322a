#include "frmPhotoBomb.h"

#include "Binding.h"
#include "Controls.h"
#include "CopyLayer.h"
#include "Failure.h"
#include "Metafile.h"
#include "Picture.h"
#include "Random.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include <cstdint>

TfrmPhotoBomb* frmPhotoBomb = nullptr;

TfrmPhotoBomb::TfrmPhotoBomb() : TForm(QStringLiteral("frmPhotoBomb"))
{
    // This is the one program that shows metafiles and TIFF images, so only it carries their
    // decoders.
    installPictureDecoders();
    setDesign(QStringLiteral("Photo Bomb"), 179, 99, FormPosition::Default, QStringLiteral("Tahoma"), 11);
    setColor(QApplication::palette().color(QPalette::Button));

    lblImageName = makeLabel(this, QStringLiteral("lblImageName"), 8, 10, QStringLiteral("Image name:"));
    layCopies = new CopyLayer(this);
    layCopies->setGeometry(rect());
    edtImageName = makeEdit(this, QStringLiteral("edtImageName"), 8, 29, 161, 21);
    btnActivateVirus = makeButton(this, QStringLiteral("btnActivateVirus"), 8, 56, 161, 33,
                                  QStringLiteral("ACTIVATE VIRUS"));
    setTabOrder(btnActivateVirus, edtImageName);
    // The first control in the tab order has the focus when the window opens.
    btnActivateVirus->setFocus();

    tmrTimer = new QTimer(this);
    tmrTimer->setObjectName(QStringLiteral("tmrTimer"));
    tmrTimer->setInterval(100);

    bindClick(btnActivateVirus, this, &TfrmPhotoBomb::btnActivateVirusClick);
    // The error box of a failed tick runs a nested loop in which the timer still fires;
    // those ticks are skipped, so boxes never pile up, and the timer keeps running.
    connect(tmrTimer, &QTimer::timeout, this, [this] {
        if (bTickRunning)
            return;
        bTickRunning = true;
        runHandler([this] { tmrTimerTimer(tmrTimer); });
        bTickRunning = false;
    });
}

void TfrmPhotoBomb::btnActivateVirusClick(QObject*)
{
    setOuterHeight(640);
    setOuterWidth(800);
    if (!tmrTimer->isActive())
        tmrTimer->start();
}

void TfrmPhotoBomb::tmrTimerTimer(QObject*)
{
    Randomize();
    const std::int32_t iRandomTop = Random(frameGeometry().height()) - 150;
    const std::int32_t iRandomLeft = Random(frameGeometry().width()) - 150;

    const int imgPhoto = layCopies->addCopy(QRect(iRandomLeft, iRandomTop, 300, 300));
    // The picture is read afresh for every copy, so a name changed while the timer runs
    // takes effect at the next tick; a copy whose picture fails stays, empty. It is loaded
    // for the copy's size, so a metafile comes drawn at that size and is only copied.
    TPicture picture;
    picture.LoadFromFile(edtImageName->text(), QSize(300, 300));
    layCopies->setPicture(imgPhoto, renderProportional(picture, QSize(300, 300)));
}

void TfrmPhotoBomb::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    layCopies->setGeometry(rect());
}

// The outer size includes the window frame, which the window system adds around the client area.
void TfrmPhotoBomb::setOuterHeight(int height)
{
    resize(width(), height - (frameGeometry().height() - this->height()));
}

void TfrmPhotoBomb::setOuterWidth(int width)
{
    resize(width - (frameGeometry().width() - this->width()), height());
}
