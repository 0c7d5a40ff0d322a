#include "ConversionProcess.h"
#include "ImportCommand.h"
#include "TerminalProgress.h"

#include "QtPrinters.h"
#include "TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace importprogress {

// A reader that takes its time (each wait far past the half second after which a conversion
// is shown) and writes a small database as its result.
QString slowReader(const TempWorkDir& work)
{
    const QString result = work.filePath(QStringLiteral("result.db"));
    sqlite3* db = nullptr;
    sqlite3_open(result.toUtf8().constData(), &db);
    sqlite3_exec(db, "CREATE TABLE Members (ID INTEGER PRIMARY KEY); INSERT INTO Members VALUES (1);", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    const QString script = work.filePath(QStringLiteral("slow-reader"));
    QFile file(script);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("#!/bin/sh\nprintf 'P 0 2\\n' >&3\nsleep 1\nprintf 'P 1 2\\n' >&3\nsleep 1\n"
                              "cat '%1' > \"$2\"\nprintf 'P 2 2\\nF Jet%%204\\nT Members 1 1\\n' >&3\n")
                   .arg(result)
                   .toUtf8());
    file.close();
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
}

TEST(ImportProgress, LongConversionShowsALineOnTheTerminalAndClearsIt)
{
    TempWorkDir work;
    accessdb::useReaderProgram(slowReader(work));
    work.writeFile(QStringLiteral("Dates.mdb"), QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4076, 0));
    QString out, err, terminal;
    QTextStream outStream(&out), errStream(&err), terminalStream(&terminal);
    TerminalProgress progress(terminalStream);
    const int status = runImportCommand({QStringLiteral("Dates.mdb"), QStringLiteral("Dates.db")}, outStream,
                                        errStream, &progress);
    accessdb::useReaderProgram({});
    outStream.flush();
    EXPECT_EQ(status, 0) << err.toStdString();
    EXPECT_TRUE(terminal.startsWith(QStringLiteral("\rConverting Dates.mdb from the Access format…")))
        << terminal.toStdString();
    EXPECT_TRUE(terminal.contains(QStringLiteral("\rConverting Dates.mdb from the Access format… 1 of 2 tables")))
        << terminal.toStdString();
    // The line is blanked at the end, and the report stays on its own.
    const QString last = terminal.mid(terminal.lastIndexOf(u'\r', terminal.size() - 2));
    EXPECT_EQ(last.trimmed(), QString()) << terminal.toStdString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("Converted 'Dates.mdb' from the Access format (Jet 4):"))) << out.toStdString();
}

} // namespace importprogress
