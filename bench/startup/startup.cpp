// Start-up of each program against a bare Qt window: the time from starting the process to
// the end of its first paint, and its peak resident memory by then. Program and bare window
// take turns, pair after pair, so that both meet the same state of the machine. It prints
// each ratio's minimum and median; it never fails.
//
//   bench_startup [--empty] [PAIRS] [PROGRAM ...]   PAIRS defaults to 18, at least 10
//   LESSON_STARTUP_BINARIES=DIR                     time the programs built in DIR instead
//
// The bare window shows one line of text, as every program does, so that both pay for
// setting up fonts; with --empty it shows nothing and never sets them up. Under a display
// (DISPLAY set, e.g. xvfb-run) both paint to the X server; without one, both use Qt's
// offscreen platform.

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const allPrograms[] = {
    "gridcheck", "cardodds", "fitroster", "gradesheet", "tunefinder", "gatherly",
    "hourspeak", "squadtally", "coinrill", "apexmeter", "rootdrill", "lodgeledger",
    "roadfines", "townbook", "textmirror", "imagestorm", "twinpanes", "chumhall",
};

// One start: milliseconds to the end of the first paint, the processor time spent by then,
// and peak resident MiB. The processor time varies far less than the wall time on a busy
// machine.
struct Start {
    double milliseconds = 0;
    double cpuMilliseconds = 0;
    double megabytes = 0;
    bool painted = false;
};

long long monotonicNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// The environment of every start: the course's regional settings and the paint probe.
QStringList startEnvironment(const QString& probeFile)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_TIME", "LC_MONETARY"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_ZA.UTF-8"));
    environment.insert(QStringLiteral("LC_NUMERIC"), QStringLiteral("en_US.UTF-8"));
    if (!environment.contains(QStringLiteral("DISPLAY")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(LESSON_PROBE_PLUGIN_DIR));
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("lessonpaintprobe"));
    environment.insert(QStringLiteral("LESSON_PAINT_PROBE"), probeFile);
    return environment.toStringList();
}

// Waits for the child, killing it if it has not painted within 30 seconds.
int waitWithTimeout(pid_t child, rusage& usage)
{
    int status = 0;
    const long long deadline = monotonicNanoseconds() + 30'000'000'000LL;
    for (;;) {
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child)
            return status;
        if (done < 0 && errno != EINTR)
            return -1;
        if (monotonicNanoseconds() > deadline)
            ::kill(child, SIGKILL);
        ::usleep(2000);
    }
}

// The bare window's argument: "empty" for a window without text.
QByteArray bareArgument;

Start startOnce(const QString& binary, const QString& workFolder, const QStringList& environment,
                const QString& probeFile)
{
    QFile::remove(probeFile);
    const QByteArray path = QFile::encodeName(binary);
    std::vector<QByteArray> envBytes;
    for (const QString& entry : environment)
        envBytes.push_back(entry.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& entry : envBytes)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const bool bare = binary == QStringLiteral(LESSON_BARE_WINDOW) && !bareArgument.isEmpty();
    char* argv[] = {const_cast<char*>(path.constData()), bare ? bareArgument.data() : nullptr, nullptr};

    const QString previous = QDir::currentPath();
    QDir::setCurrent(workFolder);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Qt's warnings would only clutter the figures.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const long long started = monotonicNanoseconds();
    pid_t child = 0;
    const int failed = posix_spawn(&child, path.constData(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    QDir::setCurrent(previous);
    if (failed != 0)
        return {};

    rusage usage {};
    waitWithTimeout(child, usage);
    Start start;
    start.megabytes = double(usage.ru_maxrss) / 1024.0;
    start.cpuMilliseconds = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    QFile probe(probeFile);
    if (probe.open(QIODevice::ReadOnly)) {
        const long long painted = probe.readAll().trimmed().toLongLong();
        start.painted = painted > started;
        start.milliseconds = double(painted - started) / 1e6;
    }
    return start;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double minimum(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

// A fresh working folder holding the sample files the program expects.
void copySamples(const QString& program, const QString& folder)
{
    QFile list(QStringLiteral(LESSON_SOURCE_DIR "/%1/samples.txt").arg(program));
    if (!list.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : list.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line.trimmed());
        if (name.isEmpty())
            continue;
        for (const char* samples : {LESSON_BUILD_DIR "/samples/", LESSON_SOURCE_DIR "/samples/"}) {
            if (QFile::copy(QString::fromUtf8(samples) + name, folder + u'/' + name))
                break;
        }
    }
}

struct Figures {
    std::vector<double> timeRatios, cpuRatios, memoryRatios, programMs, bareMs, programMiB, bareMiB;
    int unpainted = 0;
};

Figures measure(const QString& program, const QString& binary, int pairs, const QString& scratch)
{
    const QString work = scratch + u'/' + program;
    QDir().mkpath(work);
    copySamples(program, work);
    const QString probeFile = scratch + QStringLiteral("/probe");
    const QStringList environment = startEnvironment(probeFile);
    const QString bare = QStringLiteral(LESSON_BARE_WINDOW);
    // One start of each first, so that neither pays alone for a cold file cache.
    startOnce(binary, work, environment, probeFile);
    startOnce(bare, work, environment, probeFile);
    Figures figures;
    for (int pair = 0; pair < pairs; ++pair) {
        Start ours, yardstick;
        if (pair % 2 == 0) {
            ours = startOnce(binary, work, environment, probeFile);
            yardstick = startOnce(bare, work, environment, probeFile);
        } else {
            yardstick = startOnce(bare, work, environment, probeFile);
            ours = startOnce(binary, work, environment, probeFile);
        }
        if (!ours.painted || !yardstick.painted) {
            ++figures.unpainted;
            continue;
        }
        figures.timeRatios.push_back(ours.milliseconds / yardstick.milliseconds);
        figures.cpuRatios.push_back(ours.cpuMilliseconds / yardstick.cpuMilliseconds);
        figures.memoryRatios.push_back(ours.megabytes / yardstick.megabytes);
        figures.programMs.push_back(ours.milliseconds);
        figures.bareMs.push_back(yardstick.milliseconds);
        figures.programMiB.push_back(ours.megabytes);
        figures.bareMiB.push_back(yardstick.megabytes);
    }
    return figures;
}

QString executableOf(const QString& program)
{
    QString dir = qEnvironmentVariable("LESSON_STARTUP_BINARIES", QStringLiteral(LESSON_BUILD_DIR));
    QString name = program;
    name[0] = name[0].toUpper();
    return dir + u'/' + program + u'/' + name;
}

} // namespace

int main(int argc, char* argv[])
{
    int first = 1;
    if (argc > first && std::strcmp(argv[first], "--empty") == 0) {
        bareArgument = "empty";
        ++first;
    }
    const int pairs = argc > first ? std::max(10, std::atoi(argv[first])) : 18;
    QStringList programs;
    for (int i = first + 1; i < argc; ++i)
        programs << QString::fromLocal8Bit(argv[i]);
    if (programs.isEmpty())
        for (const char* program : allPrograms)
            programs << QString::fromLatin1(program);

    QTemporaryDir scratch;
    std::printf("Start-up against a bare window (%s), %d alternating pairs, %s; ratios are program / bare window\n",
                bareArgument.isEmpty() ? "one line of text" : "empty", pairs,
                qEnvironmentVariableIsSet("DISPLAY") ? "X display" : "offscreen");
    std::printf("%-12s %9s %9s %7s %7s   %7s %7s   %9s %9s %7s %7s\n", "", "first", "paint", "ratio",
                "", "cpu", "ratio", "peak", "memory", "ratio", "");
    std::printf("%-12s %9s %9s %7s %7s   %7s %7s   %9s %9s %7s %7s\n", "program", "ms", "bare ms",
                "min", "median", "min", "median", "MiB", "bare MiB", "min", "median");
    std::vector<double> medians;
    for (const QString& program : programs) {
        const Figures f = measure(program, executableOf(program), pairs, scratch.path());
        if (f.timeRatios.empty()) {
            std::printf("%-12s did not paint (%d starts)\n", qPrintable(program), f.unpainted);
            continue;
        }
        medians.push_back(median(f.timeRatios));
        std::printf("%-12s %9.1f %9.1f %7.2f %7.2f   %7.2f %7.2f   %9.1f %9.1f %7.2f %7.2f%s\n",
                    qPrintable(program), median(f.programMs), median(f.bareMs), minimum(f.timeRatios),
                    median(f.timeRatios), minimum(f.cpuRatios), median(f.cpuRatios),
                    median(f.programMiB), median(f.bareMiB), minimum(f.memoryRatios),
                    median(f.memoryRatios), f.unpainted ? "  (some starts did not paint)" : "");
        std::fflush(stdout);
    }
    if (!medians.empty())
        std::printf("median of the programs' median time ratios: %.2f; above 1.15: %ld\n", median(medians),
                    long(std::count_if(medians.begin(), medians.end(), [](double r) { return r > 1.15; })));
    return 0;
}
