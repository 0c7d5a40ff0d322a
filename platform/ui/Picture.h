#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "Proportional.h"

class QPainter;
class QRectF;

// A metafile as a program shows it: drawn once, into the image of the size it is shown at,
// so that showing it again only copies pixels. `size` is the metafile's own size; the image
// is the metafile drawn proportionally into the box it was decoded for (proportionalRect),
// null when that is empty.
struct MetafileImage {
    bool valid = false;
    QSize size;
    QImage image;
};

// Turns a metafile's bytes into its image for a box (at its own size when the box is empty);
// not valid when the bytes are not a valid metafile.
using MetafileDecoder = MetafileImage (*)(const QByteArray& bytes, QSize box);
// Turns an image file's bytes into pixels, or a null image when they are not a valid one.
using ImageDecoder = QImage (*)(const QByteArray& bytes);

// A picture loaded from a file, the decoder chosen by the file name's extension without
// regard to case: "bmp" bitmaps, "ico" icons, "emf" and "wmf" metafiles, "tif" and "tiff"
// TIFF images. Bitmaps and icons are decoded by QImage, each by the reader of its own
// format; so are TIFF images unless a program installs a decoder of its own with
// setTiffDecoder. Metafiles are decoded by the decoders a program installs with
// setMetafileDecoders (only the program that shows metafiles carries them); without them a
// metafile is refused as not valid.
class TPicture {
public:
    TPicture();
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // Replaces the picture. Throws EInvalidGraphic for an extension that is not one of the
    // six or for contents its decoder rejects, and EFOpenError when the file cannot be read.
    // A metafile is drawn once, at the size it will be shown: proportionally into `box`, or
    // at its own size when the box is empty; drawing it at another size scales that image.
    void LoadFromFile(const QString& fileName, QSize box = QSize());

    bool isEmpty() const;
    // The picture's own size in pixels at 96 dots per inch.
    QSize size() const { return m_size; }

    // Draws the whole picture scaled into target.
    void draw(QPainter& painter, const QRectF& target) const;

    // Extensions that LoadFromFile accepts besides the six, decoded by QImage ("png").
    static void registerRasterExtension(const QString& extension);
    static void setMetafileDecoders(MetafileDecoder wmf, MetafileDecoder emf);
    // Null restores QImage's own TIFF reader.
    static void setTiffDecoder(ImageDecoder tiff);

private:
    friend QImage renderProportional(const TPicture& picture, QSize box);

    QImage m_image;
    QSize m_size;
    // Whether m_image is a metafile already drawn at its proportional size in a box.
    bool m_drawn = false;
};

// Decodes an image whose format is named by its file name's extension ("png", "bmp"),
// so that Qt opens only that format's reader instead of asking every image plugin to guess.
// Used for the pictures a program carries in its resources. A null image on failure.
QImage loadImage(const QString& fileName);

// What an image control of the given size shows with proportional scaling: the picture
// drawn at proportionalRect, on a transparent background, cut to the drawn part. A metafile
// loaded for a box of that size is its image as it is, without drawing.
QImage renderProportional(const TPicture& picture, QSize box);
