// lessondesk-access-reader SOURCE TARGET [PARENT]: converts the Access file SOURCE into the
// new database TARGET for a program that opens it, and writes the report to descriptor 3.
// Apart from the programs, so that only this process loads the reader library.
#include "AccessConversion.h"
#include "ConversionProcess.h"

#include <QFile>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: lessondesk-access-reader SOURCE TARGET [PARENT]\n");
        return 2;
    }
    // Ends with the program that started it; one that ended before this line ran has
    // already handed this process to another parent.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc == 4 && QByteArray(argv[3]).toLongLong() != ::getppid())
        return 1;
    accessdb::limitReaderMemory();
    const QString source = QFile::decodeName(argv[1]);
    const QString target = QFile::decodeName(argv[2]);
    return accessdb::reportConversion(accessdb::readerResultFd,
                                      [&] {
        return accessdb::convertHere(source, target, [](int done, int all) {
            accessdb::reportProgress(accessdb::readerResultFd, done, all);
        });
    });
}
