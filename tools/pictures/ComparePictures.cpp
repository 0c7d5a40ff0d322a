// Compares a program's window picture made now with the one kept in packaging/pictures:
//   lessondesk-compare-pictures KEPT.png MADE.png [DIFFERENCE.png]
// DIFFERENCE, when named, shows the kept picture pale with the differing pixels in red. Exit status 0 when they agree within a small tolerance, 1 when they differ beyond it, 2
// when either cannot be read. Font smoothing may shift a pixel's shade a little from one
// machine to another; a changed text, value or control changes many pixels a great deal.
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// A pixel differs when one of its colours moves by more than this, of 255.
constexpr int shadeTolerance = 40;
// The pictures agree while no more than this share of their pixels differ (about 50 pixels
// of a 400 x 250 window: a few anti-aliased edges, never a changed word).
constexpr double shareTolerance = 0.0005;

int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: lessondesk-compare-pictures KEPT.png MADE.png [DIFFERENCE.png]\n");
        return 2;
    }
    const QImage kept = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    const QImage made = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_ARGB32);
    if (kept.isNull() || made.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", kept.isNull() ? argv[1] : argv[2]);
        return 2;
    }
    if (kept.size() != made.size()) {
        std::printf("the window is %dx%d, the kept picture %dx%d\n", made.width(), made.height(), kept.width(), kept.height());
        return 1;
    }
    QImage difference(kept.size(), QImage::Format_ARGB32);
    qsizetype differing = 0;
    for (int y = 0; y < kept.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(kept.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(made.constScanLine(y));
        auto* shown = reinterpret_cast<QRgb*>(difference.scanLine(y));
        for (int x = 0; x < kept.width(); ++x) {
            const bool differs = channelDistance(a[x], b[x]) > shadeTolerance;
            differing += differs;
            const int pale = 192 + qGray(a[x]) / 4;
            shown[x] = differs ? qRgb(255, 0, 0) : qRgb(pale, pale, pale);
        }
    }
    if (argc == 4)
        difference.save(QString::fromLocal8Bit(argv[3]), "PNG");
    const qsizetype pixels = qsizetype(kept.width()) * kept.height();
    const bool agree = differing <= qsizetype(pixels * shareTolerance);
    std::printf("%lld of %lld pixels differ (%s)\n", static_cast<long long>(differing), static_cast<long long>(pixels),
                agree ? "within the tolerance" : "beyond the tolerance");
    return agree ? 0 : 1;
}
