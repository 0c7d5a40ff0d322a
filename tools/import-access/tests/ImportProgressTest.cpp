/*
 * Runs the Access import command on a small file with a TerminalProgress writing into a string. It
 * checks that the terminal text opens with a converting line and later shows a table count. It
 * also checks that the line is blanked at the end and that the conversion report goes to standard
 * output instead.
 */
#include "ImportCommand.h"
#include "SlowReader.h"
#include "TerminalProgress.h"

#include "QtPrinters.h"
#include "TempDir.h"


#include <gtest/gtest.h>

namespace importprogress {

TEST(ImportProgress, LongConversionShowsALineOnTheTerminalAndClearsIt)
{
    TempWorkDir work;
    const accessdb::SlowReader reader(work);
    // 20 header bytes plus 4076 zero bytes make a file of 4096 bytes.
    work.writeFile(QStringLiteral("Dates.mdb"), QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4076, 0));
    QString out, err, terminal;
    QTextStream outStream(&out), errStream(&err), terminalStream(&terminal);
    TerminalProgress progress(terminalStream);
    const int status = runImportCommand({QStringLiteral("Dates.mdb"), QStringLiteral("Dates.db")}, outStream,
                                        errStream, &progress);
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
