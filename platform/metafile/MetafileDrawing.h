#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// A metafile drawn once for the box it is shown in, as the picture decoder does it: the
// library's SVG text drawn by Qt SVG, antialiased, on a transparent background. Drawing a
// metafile of many thousand points can take seconds, so it is done once, within the
// decoder's time limit, and the program only copies the image. Drawing text needs the
// application's font database, so the process must run a QGuiApplication.
struct DrawnMetafile {
    // Whether the library and Qt SVG accepted it.
    bool valid = false;
    // The metafile's own size in pixels at 96 dots per inch.
    QSize size;
    // The metafile drawn proportionally into the box (at its own size when the box is
    // empty); null when its own size is empty.
    QImage image;
};

DrawnMetafile drawWmf(const QByteArray& wmf, QSize box);
DrawnMetafile drawEmf(const QByteArray& emf, QSize box);

// An enhanced metafile's own size: its frame, given inclusively in hundredths of a
// millimetre, at 96 dots per inch. Empty when the header holds no usable frame.
QSize emfFrameSize(const QByteArray& emf);
