/*
 * Draws every copy into one backing image that only grows. setPicture clips the picture to the
 * copy's bounds and to non-negative coordinates, enlarges the image to cover that area, draws
 * there, and repaints only that rectangle. paintEvent copies the damaged part of the image to the
 * screen.
 */
#include "CopyLayer.h"

#include <QPainter>
#include <QPaintEvent>

CopyLayer::CopyLayer(QWidget* form) : QWidget(form)
{
    setObjectName(QStringLiteral("layCopies"));
    // Clicks pass through the layer to the controls and window underneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

int CopyLayer::addCopy(const QRect& bounds)
{
    m_copies.push_back(Copy{bounds});
    return count() - 1;
}

void CopyLayer::setPicture(int copy, const QImage& drawn)
{
    Copy& c = m_copies.at(copy);
    // Example: bounds (-100, 20, 300, 300) with a 100 x 50 picture give the area (-100, 20, 100,
    // 50), which lies entirely left of x = 0. The visible part is then empty, so nothing is drawn.
    const QRect area = QRect(c.bounds.topLeft(), drawn.size()).intersected(c.bounds);
    // This is set before the early return, so a null picture marks the copy empty even when
    // nothing is drawn.
    c.empty = drawn.isNull();
    // Parts left of or above the client area are never seen, whatever size the window takes.
    const QRect visible = area.intersected(QRect(0, 0, 1 << 16, 1 << 16));
    if (visible.isEmpty())
        return;
    cover(visible);
    QPainter painter(&m_backing);
    // The source rectangle is moved into the picture's own coordinates.
    painter.drawImage(visible.topLeft(), drawn, visible.translated(-c.bounds.topLeft()));
    painter.end();
    update(visible);
}

void CopyLayer::cover(const QRect& area)
{
    if (area.right() < m_backing.width() && area.bottom() < m_backing.height())
        return;
    // The image grows in steps, so a window the user enlarges costs few reallocations.
    const auto roundUp = [](int n) { return (n + 255) / 256 * 256; };
    // Example: a right edge of 700 needs 701 pixels, which rounds up to 768.
    const int width = roundUp(std::max(m_backing.width(), area.right() + 1));
    const int height = roundUp(std::max(m_backing.height(), area.bottom() + 1));
    QImage grown(width, height, QImage::Format_ARGB32_Premultiplied);
    grown.fill(Qt::transparent);
    QPainter painter(&grown);
    // Source mode copies the old pixels exactly, transparent ones included.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, m_backing);
    painter.end();
    m_backing = std::move(grown);
}

QRgb CopyLayer::pixelAt(QPoint point) const
{
    // Points outside the image have never been drawn, so they read as transparent.
    if (!m_backing.valid(point))
        return qRgba(0, 0, 0, 0);
    return m_backing.pixel(point);
}

void CopyLayer::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect().intersected(m_backing.rect());
    if (!area.isEmpty())
        painter.drawImage(area.topLeft(), m_backing, area);
}
