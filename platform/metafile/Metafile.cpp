#include "Metafile.h"

#include "DecoderClient.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// A metafile as the SVG text its library made of it.
class SvgGraphic : public TGraphic {
public:
    bool load(const QByteArray& svg) { return !svg.isEmpty() && m_renderer.load(svg) && m_renderer.isValid(); }
    void setSize(QSize size) { m_size = size; }
    QSize size() const override { return m_size.isEmpty() ? m_renderer.defaultSize() : m_size; }
    void draw(QPainter& painter, const QRectF& target) const override { m_renderer.render(&painter, target); }

private:
    // Rendering is not const in Qt: it may step an animated picture.
    mutable QSvgRenderer m_renderer;
    QSize m_size;
};

std::unique_ptr<TGraphic> decodeWmf(const QByteArray& bytes)
{
    return makeMetafileGraphic(PictureDecoder::instance().decode(PictureKind::Wmf, bytes), {});
}

std::unique_ptr<TGraphic> decodeEmf(const QByteArray& bytes)
{
    // The frame in the header is the picture's size; the SVG's own size is only the fallback.
    return makeMetafileGraphic(PictureDecoder::instance().decode(PictureKind::Emf, bytes), emfFrameSize(bytes));
}

QImage decodeTiff(const QByteArray& bytes)
{
    // The reply remembered for a file read again comes back shared, not copied, and so does
    // its image: a timer that reads a large picture over and over copies no pixels.
    static QByteArray lastReply;
    static QImage lastImage;
    const QByteArray reply = PictureDecoder::instance().decode(PictureKind::Tiff, bytes);
    if (!reply.isSharedWith(lastReply) || reply.isEmpty()) {
        lastReply = reply;
        lastImage = imageFromReply(reply);
    }
    return lastImage;
}

} // namespace

void installPictureDecoders()
{
    TPicture::setMetafileDecoders(decodeWmf, decodeEmf);
    TPicture::setTiffDecoder(decodeTiff);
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

std::unique_ptr<TGraphic> makeMetafileGraphic(const QByteArray& svg, QSize size)
{
    auto graphic = std::make_unique<SvgGraphic>();
    if (!graphic->load(svg))
        return nullptr;
    graphic->setSize(size);
    return graphic;
}
