#include "MetafileDrawing.h"

#include "MetafileCodec.h"
#include "Proportional.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The SVG text drawn at `size`, or at the SVG's own size when that is empty.
DrawnMetafile drawSvg(const QByteArray& svg, QSize size, QSize box)
{
    QSvgRenderer renderer;
    if (svg.isEmpty() || !renderer.load(svg) || !renderer.isValid())
        return {};
    DrawnMetafile drawn{true, size.isEmpty() ? renderer.defaultSize() : size, {}};
    const QRect target = proportionalRect(drawn.size, box.isEmpty() ? drawn.size : box);
    if (target.isEmpty())
        return drawn;
    QImage image(target.size(), QImage::Format_ARGB32_Premultiplied);
    // A size the memory cannot hold is no picture to show.
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(target));
    painter.end();
    drawn.image = std::move(image);
    return drawn;
}

} // namespace

DrawnMetafile drawWmf(const QByteArray& wmf, QSize box)
{
    return drawSvg(wmfToSvg(wmf), {}, box);
}

DrawnMetafile drawEmf(const QByteArray& emf, QSize box)
{
    // The frame in the header is the picture's size; the SVG's own size is only the fallback.
    return drawSvg(emfToSvg(emf), emfFrameSize(emf), box);
}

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
