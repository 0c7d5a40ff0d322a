#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <vector>

// The copies of the picture that the timer adds to the window. Each copy is drawn once into
// one backing image as it is added, above the copies before it, so a window holding tens of
// thousands of copies costs one image and a few bytes per copy, and adding a copy costs the
// same at any count. The layer fills the form's client area; the controls that must stay on
// top of the copies are stacked above it.
class CopyLayer : public QWidget {
    Q_OBJECT
public:
    explicit CopyLayer(QWidget* form);

    // Adds an empty copy with the given bounds in client coordinates; returns its number.
    int addCopy(const QRect& bounds);
    // Shows what the copy draws, from its top-left corner; a copy never grows past its bounds.
    void setPicture(int copy, const QImage& drawn);

    int count() const { return int(m_copies.size()); }
    QRect bounds(int copy) const { return m_copies.at(copy).bounds; }
    bool isEmpty(int copy) const { return m_copies.at(copy).empty; }

    // What the copies show at a point of the client area: transparent where none is drawn.
    QRgb pixelAt(QPoint point) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void cover(const QRect& area);

    struct Copy {
        QRect bounds;
        bool empty = true;
    };
    std::vector<Copy> m_copies;
    QImage m_backing;
};
