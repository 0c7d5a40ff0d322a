/*
 * Packs images for the decoder's replies and unpacks them on the program's side. An image is a
 * 16-byte header of four native 32-bit words followed by its lines. Formats with a colour table,
 * or any value outside Qt's format list, never travel: the sender converts them and the receiver
 * refuses them. A metafile's reply puts the picture's own size, two 32-bit words, before such an
 * image. The readers check every length against the reply's size before building anything.
 */
#include "DecoderProtocol.h"

#include <cstring>

namespace {

struct ImageHeader {
    std::int32_t width;
    std::int32_t height;
    std::int32_t format;
    std::int32_t bytesPerLine;
};

bool travelsAsIs(QImage::Format format)
{
    // This is also the check on a format read from a reply, where any 32-bit value may arrive.
    return format > QImage::Format_Invalid && format < QImage::NImageFormats && format != QImage::Format_Mono
           && format != QImage::Format_MonoLSB && format != QImage::Format_Indexed8;
}

} // namespace

QImage travellingImage(const QImage& image)
{
    if (image.isNull() || travelsAsIs(image.format()))
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

QByteArray imageHeader(const QImage& travelling)
{
    const ImageHeader header{travelling.width(), travelling.height(), int(travelling.format()),
                             int(travelling.bytesPerLine())};
    return QByteArray(reinterpret_cast<const char*>(&header), sizeof header);
}

QImage imageFromReply(const QByteArray& reply)
{
    ImageHeader header{};
    if (reply.size() < qsizetype(sizeof header))
        return {};
    std::memcpy(&header, reply.constData(), sizeof header);
    const auto format = QImage::Format(header.format);
    if (header.width <= 0 || header.height <= 0 || !travelsAsIs(format))
        return {};
    // Whole lines, each long enough for its pixels and a whole number of 32-bit words, must
    // fill the rest of the reply exactly.
    const qint64 bitsPerLine = qint64(header.width) * QImage::toPixelFormat(format).bitsPerPixel();
    // For width 3 in ARGB32, bitsPerLine is 96, so bytesPerLine 12 passes and 10 fails; with
    // height 2 the reply must hold 16 + 24 = 40 bytes.
    if (header.bytesPerLine % 4 != 0 || qint64(header.bytesPerLine) * 8 < bitsPerLine
        || qint64(header.bytesPerLine) * header.height != qint64(reply.size()) - qint64(sizeof header))
        return {};
    // The image reads its pixels where they arrived; it holds the reply until it goes.
    auto* kept = new QByteArray(reply);
    return QImage(reinterpret_cast<const uchar*>(kept->constData() + sizeof header), header.width,
                  header.height, header.bytesPerLine, format,
                  [](void* bytes) { delete static_cast<QByteArray*>(bytes); }, kept);
}

QByteArray metafileReply(QSize size, const QImage& image)
{
    const std::int32_t own[2] = {size.width(), size.height()};
    QByteArray reply(reinterpret_cast<const char*>(own), sizeof own);
    if (!image.isNull()) {
        const QImage travelling = travellingImage(image);
        reply += imageHeader(travelling);
        reply.append(reinterpret_cast<const char*>(travelling.constBits()), travelling.sizeInBytes());
    }
    return reply;
}

bool metafileFromReply(const QByteArray& reply, QSize& size, QImage& image)
{
    std::int32_t own[2];
    if (reply.size() < qsizetype(sizeof own))
        return false;
    std::memcpy(own, reply.constData(), sizeof own);
    size = QSize(own[0], own[1]);
    // Exactly 8 bytes is a metafile that drew nothing; size is already set even when the result
    // turns out false.
    image = reply.size() == qsizetype(sizeof own) ? QImage() : imageFromReply(reply.mid(sizeof own));
    // A drawn image is never larger than the picture's own size.
    return reply.size() == qsizetype(sizeof own)
           || (!image.isNull() && image.width() <= size.width() && image.height() <= size.height());
}
