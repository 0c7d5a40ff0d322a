#pragma once

#include <QStyledItemDelegate>

#include <algorithm>

// Draws one program of the gallery as a card: the picture of its window, its name in bold,
// what it demonstrates, and its topics in a quieter colour. The texts come from the item's
// roles, so the list, its filter and its accessibility stay those of an ordinary list.
class GalleryDelegate : public QStyledItemDelegate {
public:
    enum Role { SummaryRole = Qt::UserRole + 1, TopicsRole };
    static constexpr QSize pictureSize{240, 160};
    static constexpr int margin = 8;
    // A card is never narrower than its picture with a margin on each side.
    static constexpr int narrowestCard = pictureSize.width() + 2 * margin;

    using QStyledItemDelegate::QStyledItemDelegate;
    // The width of every card; the window sets it so the cards fill the rows.
    int cardWidth() const { return m_cardWidth; }
    void setCardWidth(int width) { m_cardWidth = std::max(width, narrowestCard); }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_cardWidth = narrowestCard;
};
