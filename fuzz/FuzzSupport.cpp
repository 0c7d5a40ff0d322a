#include "FuzzSupport.h"

#include "FormatSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// The check of the leak check: with LESSON_FUZZ_LEAK_PROBE set, every input leaks a few bytes
// from our own code, which a run must report, as the suppressions scripts/fuzz passes cover
// only the libraries' own leaks. The pointer is volatile so the allocation is not left out.
void leakProbe()
{
    static const bool probing = qEnvironmentVariableIsSet("LESSON_FUZZ_LEAK_PROBE");
    static char* volatile leaked = nullptr;
    if (probing) {
        leaked = new char[8]{};
        leaked = nullptr;
    }
}

} // namespace

void fuzzSetUp()
{
    leakProbe();
    static bool done = false;
    if (done)
        return;
    done = true;
    setFormatSettings(FormatSettings::course());
    // Lives for the whole run and is removed at exit.
    // In memory where the system offers it: some targets write a file for every input.
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/lesson-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/lesson-fuzz-XXXXXX"));
    if (!folder.isValid() || !QDir::setCurrent(folder.path())) {
        std::fprintf(stderr, "cannot make a working folder for the fuzz target\n");
        std::abort();
    }
}

QString fuzzText(const std::uint8_t* data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

QByteArray fuzzBytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

void fuzzCheck(bool holds, const char* property, const QString& detail)
{
    if (holds)
        return;
    std::fprintf(stderr, "\nproperty does not hold: %s\n  %s\n", property,
                 detail.toUtf8().constData());
    std::abort();
}

void fuzzWriteFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
        std::abort();
    }
}
