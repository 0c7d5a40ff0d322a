#pragma once

#include <QStyledItemDelegate>

// Draws one program of the gallery as a card: the picture of its window, its name in bold,
// what it demonstrates, and its topics in a quieter colour. The texts come from the item's
// roles, so the list, its filter and its accessibility stay those of an ordinary list.
class GalleryDelegate : public QStyledItemDelegate {
public:
    enum Role { SummaryRole = Qt::UserRole + 1, TopicsRole };
    static constexpr QSize pictureSize{240, 160};

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
