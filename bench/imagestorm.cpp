// The time of one imagestorm tick and the program's resident memory after 100, 1,000 and
// 10,000 copies: neither may grow with the number of copies already in the window.
#include "frmPhotoBomb.h"

#include "CopyLayer.h"
#include "Shell.h"

#include <QApplication>
#include <QImage>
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

// Closed before the application object goes.
std::unique_ptr<Storm> storms[2];

Storm& storm(int kind)
{
    // A bitmap larger than a copy, so each tick decodes and shrinks it, and the metafile
    // sample, which each tick converts and renders.
    if (!storms[kind]) {
        QString name;
        if (kind == 0) {
            name = folder().filePath(QStringLiteral("big.bmp"));
            QImage image(640, 480, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            image.save(name, "BMP");
        } else {
            name = QStringLiteral(LESSON_SAMPLES_DIR "/storm.wmf");
        }
        // The shell sets the program-wide variable; each window keeps its own pointer.
        storms[kind] = std::make_unique<Storm>(name);
    }
    return *storms[kind];
}

void BM_Tick(benchmark::State& state)
{
    Storm& s = storm(int(state.range(0)));
    const int target = int(state.range(1));
    while (s.form->layCopies->count() < target - 100)
        s.tick();
    for (auto _ : state)
        s.tick();
    state.counters["copies"] = s.form->layCopies->count();
    state.counters["rss_MB"] = residentMegabytes();
}
BENCHMARK(BM_Tick)
    ->ArgNames({"wmf", "copies"})
    ->Args({0, 100})->Args({0, 1000})->Args({0, 10000})
    ->Args({1, 100})->Args({1, 1000})->Args({1, 10000})
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);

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
