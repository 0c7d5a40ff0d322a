// A generic plugin that Qt loads into a process the start-up benchmark starts, so that the
// programs are timed as they are, without a line of their own for it. At the end of the
// process's first paint it writes the monotonic clock, in nanoseconds, to the file named by
// LESSON_PAINT_PROBE and ends the process at once: start-up is over, and the peak resident
// memory the benchmark reads is that of start-up alone.

#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

void reportAndExit()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (FILE* out = std::fopen(std::getenv("LESSON_PAINT_PROBE"), "w")) {
        std::fprintf(out, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
        std::fclose(out);
    }
    ::_exit(0);
}

class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The first paint event goes to the window; its controls are painted in the same
        // pass and flushed to the screen before the event loop turns again.
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, reportAndExit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

class PaintProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "PaintProbe.json")
public:
    QObject* create(const QString&, const QString&) override
    {
        auto* probe = new FirstPaint;
        QCoreApplication::instance()->installEventFilter(probe);
        return probe;
    }
};

#include "PaintProbe.moc"
