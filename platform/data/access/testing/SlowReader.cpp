/*
 * Creates a small SQLite database with three Members rows in the working folder. Next to it,
 * writes a shell script that reports on descriptor 3 with pauses, copies that database to its
 * second argument, and reports the format and the table. The constructor makes the script the
 * reader program, and the destructor passes useReaderProgram an empty value.
 */
#include "SlowReader.h"

#include "ConversionProcess.h"
#include "TempDir.h"

#include <QFile>

#include <sqlite3.h>

namespace accessdb {

SlowReader::SlowReader(const TempWorkDir& work)
{
    const QString result = work.filePath(QStringLiteral("result.db"));
    sqlite3* db = nullptr;
    sqlite3_open(result.toUtf8().constData(), &db);
    sqlite3_exec(db, "CREATE TABLE Members (ID INTEGER PRIMARY KEY, Name VARCHAR); "
                     "INSERT INTO Members VALUES (1, 'Ann'), (2, 'Bo'), (3, 'Cy');", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const QString script = work.filePath(QStringLiteral("slow-reader"));
    QFile file(script);
    file.open(QIODevice::WriteOnly);
    // The doubled percent sign gets through arg, which fills only %1, and the shell's printf turns
    // it into one, so the line reads Jet%204: the percent-encoded form of Jet 4.
    file.write(QStringLiteral("#!/bin/sh\n"
                              "printf 'P 0 2\\n' >&3\n"
                              "sleep 1\n"
                              "printf 'P 1 2\\n' >&3\n"
                              "sleep 1\n"
                              "cat '%1' > \"$2\"\n"
                              "printf 'P 2 2\\nF Jet%%204\\nT Members 3 3\\n' >&3\n").arg(result).toUtf8());
    file.close();
    // Only the owner may read, write and execute, which is enough for the conversion to start the
    // script.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    useReaderProgram(script);
}

SlowReader::~SlowReader()
{
    useReaderProgram({});
}

} // namespace accessdb
