// lessondesk-access-reader SOURCE TARGET: converts the Access file SOURCE into the new
// database TARGET for a program that opens it, and writes the report to descriptor 3.
// Apart from the programs, so that only this process loads the reader library.
#include "AccessConversion.h"
#include "ConversionProcess.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: lessondesk-access-reader SOURCE TARGET\n");
        return 2;
    }
    const QString source = QFile::decodeName(argv[1]);
    const QString target = QFile::decodeName(argv[2]);
    return accessdb::reportConversion(accessdb::readerResultFd,
                                      [&] { return accessdb::convertHere(source, target); });
}
