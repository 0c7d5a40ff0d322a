/*
 * Creates labels at their design geometry and widens them to their caption; fitLabel only ever
 * grows a label.
 */
#include "Label.h"

#include "Controls.h"

QLabel* makeDesignLabel(QWidget* parent, const QString& name, int left, int top, int width,
                        int height, const QString& caption, Qt::Alignment alignment)
{
    auto* label = makeControl<QLabel>(parent, name, left, top, width, height);
    label->setText(caption);
    label->setAlignment(alignment);
    fitLabel(label);
    return label;
}

void fitLabel(QLabel* label)
{
    const int needed = label->sizeHint().width();
    const int excess = needed - label->width();
    if (excess <= 0)
        return;
    // A centred label moves left by half the excess. Example: x 50, width 80, needed 100, so x
    // becomes 40 and the centre stays at 90. Other alignments grow to the right only.
    const bool centred = label->alignment() & Qt::AlignHCenter;
    label->setGeometry(label->x() - (centred ? excess / 2 : 0), label->y(), needed,
                       label->height());
}
