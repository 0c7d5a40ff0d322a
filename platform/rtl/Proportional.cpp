/*
 * Computes the top-left rectangle a picture takes inside a box, shrinking it only when it
 * overflows.
 */
#include "Proportional.h"

#include <algorithm>

QRect proportionalRect(QSize picture, QSize box)
{
    if (picture.isEmpty() || box.isEmpty())
        return {};
    if (picture.width() <= box.width() && picture.height() <= box.height())
        return QRect(QPoint(0, 0), picture);
    const double scale = std::min(double(box.width()) / picture.width(),
                                  double(box.height()) / picture.height());
    // Picture 400x200 in a 100x100 box: scale 0.25 gives 100x50; a 1000x1 picture keeps height 1,
    // not 0.
    const int width = std::clamp(qRound(picture.width() * scale), 1, box.width());
    const int height = std::clamp(qRound(picture.height() * scale), 1, box.height());
    return QRect(0, 0, width, height);
}
