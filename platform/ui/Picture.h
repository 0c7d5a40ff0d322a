#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class QPainter;
class QRectF;

// A picture kept as drawing instructions rather than pixels (a metafile): it has a size of
// its own and draws itself scaled into any rectangle.
class TGraphic {
public:
    virtual ~TGraphic() = default;
    virtual QSize size() const = 0;
    virtual void draw(QPainter& painter, const QRectF& target) const = 0;
};

// Turns a metafile's bytes into a graphic, or null when the bytes are not a valid one.
using MetafileDecoder = std::unique_ptr<TGraphic> (*)(const QByteArray& bytes);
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
    void LoadFromFile(const QString& fileName);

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
    QImage m_image;
    std::unique_ptr<TGraphic> m_graphic;
    QSize m_size;
};

// Decodes an image whose format is named by its file name's extension ("png", "bmp"),
// so that Qt opens only that format's reader instead of asking every image plugin to guess.
// Used for the pictures a program carries in its resources. A null image on failure.
QImage loadImage(const QString& fileName);

// Where a picture of the given size is drawn in a box with proportional scaling: a picture
// larger than the box in either direction shrinks to fit, keeping its aspect ratio; a
// smaller one keeps its own size. Either way it starts at the box's top-left corner.
QRect proportionalRect(QSize picture, QSize box);

// What an image control of the given size shows with proportional scaling: the picture
// drawn at proportionalRect, on a transparent background, cut to the drawn part.
QImage renderProportional(const TPicture& picture, QSize box);
