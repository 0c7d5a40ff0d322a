// Runs a fuzz target over files instead of generated inputs: each file named, and every file
// in each folder named (a folder that does not exist holds nothing). Used where libFuzzer is
// not linked, so that the seed corpus and the kept crash inputs run as ordinary tests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

QStringList inputFiles(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return {info.absoluteFilePath()};
    QStringList files;
    if (info.isDir()) {
        const QDir dir(info.absoluteFilePath());
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
            files << dir.filePath(name);
    }
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    // Every name is resolved first: a target may change the working folder.
    QStringList names;
    for (int i = 1; i < argc; ++i)
        names << inputFiles(QString::fromLocal8Bit(argv[i]));
    int count = 0;
    for (const QString& name : names) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        std::fprintf(stderr, "%s\n", qPrintable(name));
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                               std::size_t(bytes.size()));
        ++count;
    }
    std::printf("%d inputs ran\n", count);
    return 0;
}
