/*
 * Finds a helper by trying the running program's folder, then libexecFromBin below it, then
 * buildDir, and returns the first executable regular file.
 */
#include "HelperProgram.h"

#include <QFileInfo>

#include <unistd.h>

QString helperProgram(const QString& name, const QString& libexecFromBin, const QString& buildDir)
{
    char link[4096];
    // readlink does not end the text with a terminator, so its length n bounds the string.
    const ssize_t n = ::readlink("/proc/self/exe", link, sizeof link - 1);
    const QString here = n > 0 ? QFileInfo(QString::fromLocal8Bit(link, n)).path() : QString();
    for (const QString& folder : {here, here + u'/' + libexecFromBin, buildDir}) {
        const QFileInfo program(folder + u'/' + name);
        if (program.isFile() && program.isExecutable())
            return program.absoluteFilePath();
    }
    return {};
}
