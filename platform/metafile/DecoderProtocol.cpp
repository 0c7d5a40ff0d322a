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
    return format > QImage::Format_Invalid && format < QImage::NImageFormats && format != QImage::Format_Mono
           && format != QImage::Format_MonoLSB && format != QImage::Format_Indexed8;
}

} // namespace

QByteArray imageToReply(const QImage& source)
{
    if (source.isNull())
        return {};
    const QImage image = travelsAsIs(source.format())
                             ? source
                             : source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                               : QImage::Format_RGB32);
    const ImageHeader header{image.width(), image.height(), int(image.format()), int(image.bytesPerLine())};
    QByteArray reply(qsizetype(sizeof header), Qt::Uninitialized);
    std::memcpy(reply.data(), &header, sizeof header);
    reply.append(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    return reply;
}

QImage imageFromReply(const QByteArray& reply)
{
    ImageHeader header{};
    if (reply.size() < qsizetype(sizeof header))
        return {};
    std::memcpy(&header, reply.constData(), sizeof header);
    const auto format = QImage::Format(header.format);
    if (header.width <= 0 || header.height <= 0 || header.bytesPerLine < header.width || !travelsAsIs(format))
        return {};
    // The lines must fill the rest of the reply exactly, checked before anything is allocated.
    if (qint64(header.bytesPerLine) * header.height != qint64(reply.size()) - qint64(sizeof header))
        return {};
    QImage image(header.width, header.height, format);
    if (image.isNull() || image.bytesPerLine() != header.bytesPerLine)
        return {};
    std::memcpy(image.bits(), reply.constData() + sizeof header, size_t(image.sizeInBytes()));
    return image;
}
