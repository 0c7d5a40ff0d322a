#pragma once

#include <QRect>
#include <QSize>

// Where a picture of the given size is drawn in a box with proportional scaling: a picture
// larger than the box in either direction shrinks to fit, keeping its aspect ratio; a
// smaller one keeps its own size. Either way it starts at the box's top-left corner. The
// programs draw pictures by it, and the picture decoder draws metafiles by it.
QRect proportionalRect(QSize picture, QSize box);
