/*
 * Implements a picture control and a picture button. TImage renders a file through TPicture into a
 * transparent ARGB image, keeps it, and paints it into the rectangle that drawnRect picks from the
 * stretch and proportional flags. TSpeedButton makes its glyph the icon at the glyph's own size.
 */
#include "Image.h"

#include "Picture.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::LoadFromFile(const QString& fileName)
{
    TPicture picture;
    // If loading throws, the function leaves before setPicture, so the control keeps its previous
    // picture.
    picture.LoadFromFile(fileName);
    // The image takes the picture's nominal size, into which a metafile is drawn scaled.
    QImage image(picture.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    picture.draw(painter, QRectF(image.rect()));
    painter.end();
    setPicture(image);
}

void TImage::setPicture(const QImage& image)
{
    m_image = image;
    update();
}

void TImage::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void TImage::setProportional(bool proportional)
{
    m_proportional = proportional;
    update();
}

QRect TImage::drawnRect() const
{
    if (m_image.isNull())
        return {};
    // Stretch wins when both Stretch and Proportional are set.
    if (m_stretch)
        return rect();
    if (m_proportional)
        return proportionalRect(m_image.size(), size());
    return QRect(QPoint(0, 0), m_image.size());
}

void TImage::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(drawnRect(), m_image);
}

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(false);
    setFocusPolicy(Qt::NoFocus);
}

void TSpeedButton::setGlyph(const QImage& glyph)
{
    m_glyph = glyph;
    setIcon(QIcon(QPixmap::fromImage(glyph)));
    setIconSize(glyph.size());
    // The style is chosen from the caption the button holds when the glyph is set.
    setToolButtonStyle(text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
}
