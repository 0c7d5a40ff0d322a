#include "Picture.h"

#include "Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Decoder { Unknown, Bitmap, Icon, Metafile, Enhanced, Tiff, Raster };

QStringList& rasterExtensions()
{
    static QStringList extensions;
    return extensions;
}

MetafileDecoder wmfDecoder = nullptr;
MetafileDecoder emfDecoder = nullptr;
ImageDecoder tiffDecoder = nullptr;

Decoder decoderFor(const QString& extension)
{
    const QString e = extension.toLower();
    if (e == u"bmp")
        return Decoder::Bitmap;
    if (e == u"ico")
        return Decoder::Icon;
    if (e == u"wmf")
        return Decoder::Metafile;
    if (e == u"emf")
        return Decoder::Enhanced;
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

[[noreturn]] void failToOpen(const QString& fileName, int error)
{
    failToOpen(fileName, QString::fromLocal8Bit(std::strerror(error)));
}

// Only a regular file is read: a FIFO would block the window until a writer came, and a
// device such as /dev/zero would be read without end.
void checkReadable(const QString& fileName, const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        failToOpen(fileName, EISDIR);
    if (!S_ISREG(st.st_mode))
        failToOpen(fileName, QStringLiteral("Not a regular file"));
    if (st.st_size > maxPictureBytes)
        failToOpen(fileName, EFBIG);
}

QByteArray readWholeFile(const QString& fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        failToOpen(fileName, errno);
    checkReadable(fileName, st);
    // Non-blocking, in case the name was swapped for a FIFO since the check; the open file
    // is checked again, as it is what gets read.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        failToOpen(fileName, errno);
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0)
        failToOpen(fileName, errno);
    checkReadable(fileName, st);
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failToOpen(fileName, errno);
        if (n == 0)
            break;
        // A file that grows while it is read is held to the same bound.
        if (bytes.size() + n > maxPictureBytes)
            failToOpen(fileName, EFBIG);
        bytes.append(buffer, n);
    }
    return bytes;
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

void TPicture::LoadFromFile(const QString& fileName)
{
    const QString extension = extensionOf(fileName);
    const Decoder decoder = decoderFor(extension);
    if (decoder == Decoder::Unknown)
        throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
    const QByteArray bytes = readWholeFile(fileName);

    QImage image;
    std::unique_ptr<TGraphic> graphic;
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
        image = QImage::fromData(bytes, extension.toLower().toLatin1().constData());
        if (image.isNull())
            throw EInvalidGraphic(QStringLiteral("Image is not valid"));
        break;
    case Decoder::Metafile:
    case Decoder::Enhanced: {
        const MetafileDecoder decode = decoder == Decoder::Metafile ? wmfDecoder : emfDecoder;
        if (decode)
            graphic = decode(bytes);
        if (!graphic)
            throw EInvalidGraphic(QStringLiteral("Metafile is not valid"));
        break;
    }
    case Decoder::Unknown:
        break;
    }
    m_image = std::move(image);
    m_graphic = std::move(graphic);
    m_size = m_graphic ? m_graphic->size() : m_image.size();
}

bool TPicture::isEmpty() const
{
    return m_size.isEmpty();
}

void TPicture::draw(QPainter& painter, const QRectF& target) const
{
    if (m_graphic)
        m_graphic->draw(painter, target);
    else if (!m_image.isNull())
        painter.drawImage(target, m_image);
}

QRect proportionalRect(QSize picture, QSize box)
{
    if (picture.isEmpty() || box.isEmpty())
        return {};
    if (picture.width() <= box.width() && picture.height() <= box.height())
        return QRect(QPoint(0, 0), picture);
    const double scale = std::min(double(box.width()) / picture.width(),
                                  double(box.height()) / picture.height());
    const int width = std::clamp(qRound(picture.width() * scale), 1, box.width());
    const int height = std::clamp(qRound(picture.height() * scale), 1, box.height());
    return QRect(0, 0, width, height);
}

QImage renderProportional(const TPicture& picture, QSize box)
{
    const QRect drawn = proportionalRect(picture.size(), box);
    if (drawn.isEmpty())
        return {};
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
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}
