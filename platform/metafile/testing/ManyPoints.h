#pragma once

#include <QByteArray>

// Metafiles of one polygon through many random points, as a hostile file may hold: a few
// kilobytes that take Qt SVG about a second to draw for every thousand points. For the tests
// and the benchmark of the programs that show metafiles. The same seed gives the same file.
QByteArray manyPointEmf(int points, unsigned seed = 1);
QByteArray manyPointWmf(int points, unsigned seed = 1);
