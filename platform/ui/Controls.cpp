/*
 * Creates common controls with an object name and a fixed geometry, builds fonts at a pixel size,
 * and fills Qt's pixmap cache once with the group box frame picture so the style finds it there.
 * The cache key is built to match Qt's own spelling of it, from the file's absolute path,
 * modification time and size.
 */
#include "Controls.h"

#include "Picture.h"

#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPixmapCache>
#include <QPushButton>

QFont fontOf(const QWidget* parent, int pixels, bool bold)
{
    // Starts from the parent's font, so its family and other attributes are kept and only the size
    // and weight change.
    QFont f = parent->font();
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QFont fontNamed(const QString& family, int pixels, bool bold)
{
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QLabel* makeLabel(QWidget* parent, const QString& name, int left, int top, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->move(left, top);
    // Labels take their size from the caption instead of a design width and height.
    label->adjustSize();
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& name, int left, int top, int width,
                        int height, const QString& caption)
{
    auto* button = makeControl<QPushButton>(parent, name, left, top, width, height);
    button->setText(caption);
    return button;
}

QLineEdit* makeEdit(QWidget* parent, const QString& name, int left, int top, int width,
                    int height, const QString& text)
{
    auto* edit = makeControl<QLineEdit>(parent, name, left, top, width, height);
    edit->setText(text);
    return edit;
}

TPanel::TPanel(QWidget* parent) : QLabel(parent)
{
    // A one-pixel raised panel frame. Auto-fill paints the panel's background so it covers
    // whatever lies beneath it.
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
}

TPanel* makePanel(QWidget* parent, const QString& name, int left, int top, int width,
                  int height, const QString& caption)
{
    auto* panel = makeControl<TPanel>(parent, name, left, top, width, height);
    panel->setText(caption);
    return panel;
}

namespace {

// A value as the pixmap cache's keys spell it: each byte as two hexadecimal digits, the low
// one first, lowest byte first.
template <typename T>
QString cacheKeyDigits(T value)
{
    QString digits;
    for (size_t i = 0; i < sizeof value; ++i) {
        // For example, quint32(0x1A) gives byte 0x1A, written "a1", then three zero bytes, so the
        // result is "a1000000".
        const unsigned byte = (value >> (8 * i)) & 0xffu;
        digits += QChar(u"0123456789abcdef"[byte & 0xf]);
        digits += QChar(u"0123456789abcdef"[byte >> 4]);
    }
    return digits;
}

} // namespace

void prepareGroupBoxFrame()
{
    // The flag is set before any work, so a missing or unreadable picture is tried only once.
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    const QFileInfo info(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
    const QImage image = info.exists() ? loadImage(info.filePath()) : QImage();
    // With no image, nothing is cached and the style later reads the file itself.
    if (image.isNull())
        return;
    // Parts in order: "qt_pixmap", the absolute path, the modification time in seconds as 32 bits,
    // the size as 64 bits, and a 32-bit zero.
    const QString key = QStringLiteral("qt_pixmap") + info.absoluteFilePath()
        + cacheKeyDigits(quint32(info.lastModified().toSecsSinceEpoch())) + cacheKeyDigits(quint64(info.size()))
        + cacheKeyDigits(quint32(0));
    QPixmapCache::insert(key, QPixmap::fromImage(image));
}
