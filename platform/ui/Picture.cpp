/*
 * Loads picture files into TPicture, choosing a decoder from the file's extension: BMP and ICO
 * through Qt, TIFF through a registered decoder or Qt, registered raster extensions through Qt
 * with the extension as format, and WMF or EMF only through registered metafile decoders. Each
 * file is read whole through readInputFile with a size limit; a read failure raises EFOpenError,
 * while an unknown extension or undecodable data raises EInvalidGraphic. A metafile keeps its
 * nominal size apart from its rendered image, which renderProportional reuses when it already
 * fits. The decoders and extensions are process-wide, set by the static registration functions.
 */
#include "Picture.h"

#include "Exceptions.h"
#include "InputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace {

enum class Decoder { Unknown, Bitmap, Icon, Metafile, Enhanced, Tiff, Raster };

QStringList& rasterExtensions()
{
    // Created on first use, so registration works even before other globals are initialised.
    static QStringList extensions;
    return extensions;
}

// Each decoder stays null until its setter runs.
MetafileDecoder wmfDecoder = nullptr;
MetafileDecoder emfDecoder = nullptr;
ImageDecoder tiffDecoder = nullptr;

Decoder decoderFor(const QString& extension)
{
    const QString e = extension.toLower();
    // The extension is compared in lower case, the form registerRasterExtension stores.
    if (e == u"bmp")
        return Decoder::Bitmap;
    if (e == u"ico")
        return Decoder::Icon;
    if (e == u"wmf")
        return Decoder::Metafile;
    if (e == u"emf")
        return Decoder::Enhanced;
    // Built-in extensions are checked before the raster list, so registering one of them as raster
    // has no effect.
    if (e == u"tif" || e == u"tiff")
        return Decoder::Tiff;
    if (rasterExtensions().contains(e))
        return Decoder::Raster;
    return Decoder::Unknown;
}

// The extension as the platform sees it: what follows the last dot of the file name
// proper, empty when that name has no dot.
QString extensionOf(const QString& fileName)
{
    // Only '/' separates folders. Example: "dir.v2/pic" gives an empty extension, "a/b.tar.gz"
    // gives "gz".
    const QString name = fileName.mid(fileName.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// Far above any real picture; a larger source is refused before a byte is read.
constexpr qint64 maxPictureBytes = 256 * 1024 * 1024;

[[noreturn]] void failToOpen(const QString& fileName, const QString& reason)
{
    // The message names the full path, with "." and ".." steps taken.
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                          .arg(QDir::cleanPath(QFileInfo(fileName).absoluteFilePath()), reason));
}

// Read by the rule for every file a program reads (InputFile.h); whatever keeps it from
// being read is a file that cannot be opened.
QByteArray readWholeFile(const QString& fileName)
{
    InputFile file = readInputFile(fileName, maxPictureBytes);
    // Every outcome other than Read becomes EFOpenError, with the reader's reason appended.
    if (file.outcome != InputFile::Outcome::Read)
        failToOpen(fileName, file.why);
    return std::move(file.bytes);
}

} // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::registerRasterExtension(const QString& extension)
{
    if (!rasterExtensions().contains(extension.toLower()))
        rasterExtensions().append(extension.toLower());
}

void TPicture::setMetafileDecoders(MetafileDecoder wmf, MetafileDecoder emf)
{
    wmfDecoder = wmf;
    emfDecoder = emf;
}

void TPicture::setTiffDecoder(ImageDecoder tiff)
{
    tiffDecoder = tiff;
}

void TPicture::LoadFromFile(const QString& fileName, QSize box)
{
    const QString extension = extensionOf(fileName);
    const Decoder decoder = decoderFor(extension);
    // The extension is checked before reading, so a file of unsupported kind is never opened.
    if (decoder == Decoder::Unknown)
        throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
    const QByteArray bytes = readWholeFile(fileName);

    QImage image;
    QSize size;
    bool drawn = false;
    switch (decoder) {
    case Decoder::Bitmap:
        image = QImage::fromData(bytes, "BMP");
        if (image.isNull())
            throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
        break;
    case Decoder::Icon:
        image = QImage::fromData(bytes, "ICO");
        if (image.isNull())
            throw EInvalidGraphic(QStringLiteral("Icon image is not valid"));
        break;
    case Decoder::Tiff:
        image = tiffDecoder ? tiffDecoder(bytes) : QImage::fromData(bytes, "TIFF");
        if (image.isNull())
            throw EInvalidGraphic(QStringLiteral("TIFF image is not valid"));
        break;
    case Decoder::Raster:
        // The lower-case extension names the Qt format, such as "png".
        image = QImage::fromData(bytes, extension.toLower().toLatin1().constData());
        if (image.isNull())
            throw EInvalidGraphic(QStringLiteral("Image is not valid"));
        break;
    case Decoder::Metafile:
    case Decoder::Enhanced: {
        const MetafileDecoder decode = decoder == Decoder::Metafile ? wmfDecoder : emfDecoder;
        MetafileImage metafile;
        if (decode)
            metafile = decode(bytes, box);
        if (!metafile.valid)
            throw EInvalidGraphic(QStringLiteral("Metafile is not valid"));
        image = std::move(metafile.image);
        size = metafile.size;
        drawn = true;
        break;
    }
    case Decoder::Unknown:
        break;
    }
    // Raster pictures take their size from the image, metafiles from the decoder's size, which may
    // differ from the rendered image. Members change only after every check passed, so a failed
    // load leaves the previous picture intact.
    m_size = drawn ? size : image.size();
    m_image = std::move(image);
    m_drawn = drawn;
}

bool TPicture::isEmpty() const
{
    // Empty when either dimension is 0 or less, as for a picture never loaded.
    return m_size.isEmpty();
}

void TPicture::draw(QPainter& painter, const QRectF& target) const
{
    // A picture without an image draws nothing.
    if (!m_image.isNull())
        painter.drawImage(target, m_image);
}

QImage renderProportional(const TPicture& picture, QSize box)
{
    const QRect drawn = proportionalRect(picture.size(), box);
    if (drawn.isEmpty())
        return {};
    // A metafile already rendered at the target size is returned as is, without drawing it again.
    if (picture.m_drawn && picture.m_image.size() == drawn.size())
        return picture.m_image;
    QImage image(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    picture.draw(painter, QRectF(drawn));
    return image;
}

QImage loadImage(const QString& fileName)
{
    QImageReader reader(fileName, extensionOf(fileName).toLower().toLatin1());
    // With detection off, only the format named by the extension is tried; a file whose content is
    // of another kind gives a null image.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}
