/*
 * Lays out and paints one gallery card: the picture centred at the top, then a bold one-line
 * title, three lines of summary and two lines of topics. sizeHint reserves the picture, three
 * margins and six text lines. paint walks its running top edge through the same rows, so the two
 * must change together. The texts come from the item's display, SummaryRole and TopicsRole data.
 */
#include "GalleryDelegate.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>

namespace {

constexpr int margin = GalleryDelegate::margin;
constexpr int textLines = 6;

QRect textBox(const QRect& card, int top, int lines, const QFontMetrics& metrics)
{
    // This is a band inset by one margin on each side and as tall as the given number of lines in
    // the regular font.
    return QRect(card.left() + margin, top, card.width() - 2 * margin, lines * metrics.lineSpacing());
}

} // namespace

QSize GalleryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // With the 160-pixel picture, an 8-pixel margin and a line spacing of 16, a card is 160 + 24 +
    // 96 = 280 pixels tall.
    return QSize(m_cardWidth,
                 pictureSize.height() + 3 * margin + textLines * option.fontMetrics.lineSpacing());
}

void GalleryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Saving and restoring keeps the pen and font set below from carrying over to the next card
    // drawn with the same painter.
    painter->save();
    const QRect area = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(area, option.palette.color(QPalette::Highlight));
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(option.widget);
        focus.rect = area;
        focus.backgroundColor = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
    const QIcon picture = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    picture.paint(painter, QRect(area.left() + (area.width() - pictureSize.width()) / 2, area.top() + margin,
                                 pictureSize.width(), pictureSize.height()));

    const QPalette::ColorRole textRole = selected ? QPalette::HighlightedText : QPalette::Text;
    painter->setPen(option.palette.color(textRole));
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    // The picture sits one margin below the card's top, and the title starts one margin below the
    // picture.
    int top = area.top() + pictureSize.height() + 2 * margin;
    // Line heights come from the regular font, even for the bold title, so the rows match what
    // sizeHint reserved.
    const QFontMetrics metrics(option.font);
    painter->drawText(textBox(area, top, 1, metrics), Qt::AlignHCenter | Qt::TextSingleLine,
                      QFontMetrics(bold).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, area.width() - 2 * margin));
    top += metrics.lineSpacing();
    painter->setFont(option.font);
    const QRect summary = textBox(area, top, 3, metrics);
    painter->drawText(summary, Qt::AlignHCenter | Qt::TextWordWrap, index.data(SummaryRole).toString());
    // Only half a margin separates summary and topics, while sizeHint counts three full margins,
    // so half a margin is left spare at the bottom.
    top += summary.height() + margin / 2;
    if (!selected)
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
    painter->drawText(textBox(area, top, 2, metrics), Qt::AlignHCenter | Qt::TextWordWrap, index.data(TopicsRole).toString());
    painter->restore();
}
