#include "Picture.h"

#include "Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

namespace {

enum class Decoder { Unknown, Bitmap, Icon, Metafile, Enhanced, Tiff, Raster };

QStringList& rasterExtensions()
{
    static QStringList extensions;
    return extensions;
}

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

QByteArray readWholeFile(const QString& fileName)
{
    // The message names the full path, with "." and ".." steps taken.
    const auto fail = [&](int error) {
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(QDir::cleanPath(QFileInfo(fileName).absoluteFilePath()),
                                   QString::fromLocal8Bit(std::strerror(error))));
    };
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        fail(error);
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            fail(error);
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return bytes;
}

// An enhanced metafile's own size: its frame, given inclusively in hundredths of a
// millimetre, at 96 dots per inch. Empty when the header holds no usable frame.
QSize emfFrameSize(const QByteArray& emf)
{
    if (emf.size() < 40)
        return {};
    const auto field = [&](int offset) {
        std::int32_t value;
        std::memcpy(&value, emf.constData() + offset, sizeof value);
        return double(value);
    };
    const double width = field(32) - field(24) + 1;
    const double height = field(36) - field(28) + 1;
    if (width < 1 || height < 1 || width > 1e7 || height > 1e7)
        return {};
    return QSize(int(std::lround(width * 96 / 2540)), int(std::lround(height * 96 / 2540)));
}

} // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::registerRasterExtension(const QString& extension)
{
    if (!rasterExtensions().contains(extension.toLower()))
        rasterExtensions().append(extension.toLower());
}

void TPicture::LoadFromFile(const QString& fileName)
{
    const QString extension = extensionOf(fileName);
    const Decoder decoder = decoderFor(extension);
    if (decoder == Decoder::Unknown)
        throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
    const QByteArray bytes = readWholeFile(fileName);

    QImage image;
    std::unique_ptr<QSvgRenderer> svg;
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
        image = QImage::fromData(bytes, "TIFF");
        if (image.isNull())
            throw EInvalidGraphic(QStringLiteral("TIFF image is not valid"));
        break;
    case Decoder::Raster:
        image = QImage::fromData(bytes);
        if (image.isNull())
            throw EInvalidGraphic(QStringLiteral("Image is not valid"));
        break;
    case Decoder::Metafile:
    case Decoder::Enhanced: {
        const QByteArray text = decoder == Decoder::Metafile ? wmfToSvg(bytes) : emfToSvg(bytes);
        svg = std::make_unique<QSvgRenderer>();
        if (text.isEmpty() || !svg->load(text) || !svg->isValid())
            throw EInvalidGraphic(QStringLiteral("Metafile is not valid"));
        break;
    }
    case Decoder::Unknown:
        break;
    }
    m_image = std::move(image);
    m_svg = std::move(svg);
    m_size = m_svg ? m_svg->defaultSize() : m_image.size();
    if (decoder == Decoder::Enhanced && !emfFrameSize(bytes).isEmpty())
        m_size = emfFrameSize(bytes);
}

bool TPicture::isEmpty() const
{
    return m_size.isEmpty();
}

void TPicture::draw(QPainter& painter, const QRectF& target) const
{
    if (m_svg)
        m_svg->render(&painter, target);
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

QByteArray wmfToSvg(const QByteArray& wmf)
{
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_svg_function;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    wmfAPI* api = nullptr;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api)
            wmf_api_destroy(api);
        return {};
    }
    // The library reads from a buffer it may not change, but its signature asks for a
    // writable one.
    QByteArray input = wmf;
    QByteArray svg;
    wmfD_Rect box;
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(input.data()), long(input.size())) == wmf_E_None) {
        if (wmf_scan(api, 0, &box) == wmf_E_None) {
            wmf_svg_t* device = WMF_SVG_GetData(api);
            device->out = wmf_stream_create(api, nullptr);
            device->bbox = box;
            // Pictures inside the metafile go into the SVG text, not into files beside it.
            device->flags |= WMF_SVG_INLINE_IMAGES;
            unsigned int width = 0;
            unsigned int height = 0;
            wmf_display_size(api, &width, &height, 96, 96);
            device->width = width;
            device->height = height;
            const wmf_error_t played = wmf_play(api, 0, &box);
            char* text = nullptr;
            unsigned long length = 0;
            wmf_stream_destroy(api, device->out, &text, &length);
            if (played == wmf_E_None && text && width > 0 && height > 0)
                svg = QByteArray(text, qsizetype(length));
        }
        wmf_mem_close(api);
    }
    wmf_api_destroy(api);
    return svg;
}

QByteArray emfToSvg(const QByteArray& emf)
{
    // An enhanced metafile starts with its header record: type 1, then the signature
    // " EMF" at byte 40. The library is given nothing else.
    if (emf.size() < 88 || emf.mid(0, 4) != QByteArray("\x01\x00\x00\x00", 4)
        || emf.mid(40, 4) != QByteArray(" EMF"))
        return {};
    generatorOptions options;
    std::memset(&options, 0, sizeof options);
    options.nameSpace = const_cast<char*>("svg");
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    QByteArray input = emf;
    char* text = nullptr;
    size_t length = 0;
    const int ok = emf2svg(input.data(), size_t(input.size()), &text, &length, &options);
    QByteArray svg;
    if (ok && text)
        svg = QByteArray(text, qsizetype(length));
    std::free(text);
    return svg;
}
