#include "FuzzSupport.h"

#include "FormatSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

void fuzzSetUp()
{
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
