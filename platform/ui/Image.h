#pragma once

#include <QImage>
#include <QString>
#include <QToolButton>
#include <QWidget>

// A control that shows a picture: at its own size from the top-left corner, stretched to
// the control, or proportionally (a larger picture shrinks to fit keeping its aspect ratio,
// a smaller one keeps its own size, either way from the top-left corner).
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    // Loads a picture file, its kind chosen by the extension (see TPicture). On a failure
    // the control keeps the picture it had.
    void LoadFromFile(const QString& fileName);
    void setPicture(const QImage& image);
    const QImage& picture() const { return m_image; }

    void setStretch(bool stretch);
    bool Stretch() const { return m_stretch; }
    void setProportional(bool proportional);
    bool Proportional() const { return m_proportional; }

    // Where the picture is drawn within the control.
    QRect drawnRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    bool m_stretch = false;
    bool m_proportional = false;
};

// A button that shows a picture (its glyph) centred at its own size, with an optional caption.
class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    void setGlyph(const QImage& glyph);
    const QImage& glyph() const { return m_glyph; }

private:
    QImage m_glyph;
};
