// The time of one imagestorm tick and the program's resident memory after 100, 1,000 and
// 10,000 copies: neither may grow with the number of copies already in the window. Then
// what a picture costs through the decoder program: the first one, which starts it, a new
// one for a decoder already running, and the same file read again; and ticks in the full
// 800 x 640 window of each kind of picture the decoder serves, up to a TIFF image as large
// as Qt decodes, and beside the sample metafiles two of many random points, which take Qt SVG
// most of a second to draw: the decoder draws them once, so their ticks cost what the
// samples' do.
#include "frmPhotoBomb.h"

#include "CopyLayer.h"
#include "DecoderClient.h"
#include "Metafile.h"
#include "ManyPoints.h"
#include "MetafileHere.h"
#include "Picture.h"
#include "Shell.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One running window per picture, kept for the whole run so that copies pile up.
struct Storm {
    explicit Storm(const QString& picture)
    {
        shell = std::make_unique<Shell>(QStringLiteral("/opt/lesson/Imagestorm"));
        shell->CreateForm(frmPhotoBomb);
        form = frmPhotoBomb;
        shell->showMainForm();
        form->edtImageName->setText(picture);
        form->btnActivateVirus->click();
        // Ticks come from the benchmark loop, not from the clock.
        form->tmrTimer->setInterval(24 * 3600 * 1000);
    }
    void tick()
    {
        QMetaObject::invokeMethod(form->tmrTimer, "timeout");
        QCoreApplication::processEvents();
    }
    std::unique_ptr<Shell> shell;
    TfrmPhotoBomb* form;
};

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The pictures, by kind: a bitmap larger than a copy, so each tick decodes and shrinks it;
// the samples of the kinds the decoder program serves; a 5,000 x 5,000 TIFF image, 95 MB of
// pixels, just under what Qt's reader allows; and metafiles of 1,000 and 600 random points.
enum Kind { Bitmap, Wmf, Emf, Tiff, HugeTiff, ManyPointEmf, ManyPointWmf, Kinds };

QString written(const QString& name, const QByteArray& bytes)
{
    const QString path = folder().filePath(name);
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QString pictureOf(int kind)
{
    switch (kind) {
    case Bitmap: {
        const QString name = folder().filePath(QStringLiteral("big.bmp"));
        if (!QFile::exists(name)) {
            QImage image(640, 480, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            image.save(name, "BMP");
        }
        return name;
    }
    case Wmf:
        return QStringLiteral(LESSON_SAMPLES_DIR "/storm.wmf");
    case Emf:
        return QStringLiteral(LESSON_SAMPLES_DIR "/storm.emf");
    case Tiff:
        return QStringLiteral(LESSON_SAMPLES_DIR "/storm.tif");
    case ManyPointEmf:
        return written(QStringLiteral("points.emf"), manyPointEmf(1000));
    case ManyPointWmf:
        return written(QStringLiteral("points.wmf"), manyPointWmf(600));
    default: {
        const QString name = folder().filePath(QStringLiteral("huge.tif"));
        if (!QFile::exists(name)) {
            QImage image(5000, 5000, QImage::Format_RGB32);
            image.fill(Qt::darkMagenta);
            QImageWriter writer(name, "tiff");
            writer.setCompression(1);
            writer.write(image);
        }
        return name;
    }
    }
}

// Closed before the application object goes.
std::unique_ptr<Storm> storms[Kinds];

Storm& storm(int kind)
{
    // The shell sets the program-wide variable; each window keeps its own pointer.
    if (!storms[kind])
        storms[kind] = std::make_unique<Storm>(pictureOf(kind));
    return *storms[kind];
}

void BM_Tick(benchmark::State& state)
{
    Storm& s = storm(int(state.range(0)));
    const int target = int(state.range(1));
    // The first tick of a window decodes its picture; the ticks measured are the steady ones.
    do
        s.tick();
    while (s.form->layCopies->count() < target - 100);
    for (auto _ : state)
        s.tick();
    state.counters["copies"] = s.form->layCopies->count();
    state.counters["rss_MB"] = residentMegabytes();
}
BENCHMARK(BM_Tick)
    ->ArgNames({"kind", "copies"})
    ->Args({Bitmap, 100})->Args({Bitmap, 1000})->Args({Bitmap, 10000})
    ->Args({Wmf, 100})->Args({Wmf, 1000})->Args({Wmf, 10000})
    ->Args({Emf, 100})->Args({Tiff, 100})->Args({HugeTiff, 100})
    ->Args({ManyPointEmf, 100})->Args({ManyPointWmf, 100})
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);

enum Moment { First, Next, Again, Here };

// One picture loaded through the decoder program: the first, which starts the decoder; a
// new file for a decoder already running; the same file read again, as the timer does. And,
// to compare, decoded in this process, as it was before the decoder program.
void BM_Picture(benchmark::State& state)
{
    const QString name = pictureOf(int(state.range(0)));
    const auto moment = Moment(state.range(1));
    PictureDecoder& decoder = PictureDecoder::instance();
    if (moment == Here)
        installMetafileDecodersHere();
    else
        installPictureDecoders();
    TPicture picture;
    picture.LoadFromFile(name);
    for (auto _ : state) {
        state.PauseTiming();
        if (moment == First)
            decoder.setProgram({});
        else if (moment == Next)
            decoder.forget();
        state.ResumeTiming();
        picture.LoadFromFile(name);
    }
    state.counters["decoders"] = decoder.starts();
    installPictureDecoders();
}
BENCHMARK(BM_Picture)
    ->ArgNames({"kind", "moment"})
    ->ArgsProduct({{Wmf, Emf, Tiff, HugeTiff}, {First, Next, Again, Here}})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& s : storms)
        s.reset();
    return 0;
}
