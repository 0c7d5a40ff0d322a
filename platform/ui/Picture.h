#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class QPainter;
class QRectF;
class QSvgRenderer;

// A picture loaded from a file, the decoder chosen by the file name's extension without
// regard to case: "bmp" bitmaps, "ico" icons, "emf" and "wmf" metafiles, "tif" and "tiff"
// TIFF images. Metafiles are turned into SVG by libwmf and libemf2svg and drawn by Qt's
// SVG renderer; the others are decoded by QImage.
class TPicture {
public:
    TPicture();
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // Replaces the picture. Throws EInvalidGraphic for an extension that is not one of the
    // six or for contents its decoder rejects, and EFOpenError when the file cannot be read.
    void LoadFromFile(const QString& fileName);

    bool isEmpty() const;
    // The picture's own size in pixels at 96 dots per inch.
    QSize size() const { return m_size; }

    // Draws the whole picture scaled into target.
    void draw(QPainter& painter, const QRectF& target) const;

    // Extensions that LoadFromFile accepts besides the six, decoded by QImage ("png").
    static void registerRasterExtension(const QString& extension);

private:
    QImage m_image;
    std::unique_ptr<QSvgRenderer> m_svg;
    QSize m_size;
};

// Where a picture of the given size is drawn in a box with proportional scaling: a picture
// larger than the box in either direction shrinks to fit, keeping its aspect ratio; a
// smaller one keeps its own size. Either way it starts at the box's top-left corner.
QRect proportionalRect(QSize picture, QSize box);

// What an image control of the given size shows with proportional scaling: the picture
// drawn at proportionalRect, on a transparent background, cut to the drawn part.
QImage renderProportional(const TPicture& picture, QSize box);

// The SVG text of a metafile, or an empty array when the library rejects it.
QByteArray wmfToSvg(const QByteArray& wmf);
QByteArray emfToSvg(const QByteArray& emf);
