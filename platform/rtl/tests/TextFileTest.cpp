/*
 * Tests Windows-1252 text encoding and the line-based file reader and writer, including how their
 * failures are reported. Each test runs in a temporary working directory, so the relative file
 * names land there. The reader ends lines at CRLF or LF only. The writer ends every line with
 * CRLF, truncates the file unless asked to append, and must raise when a write or the final flush
 * fails.
 */
#include "Exceptions.h"
#include "QtPrinters.h"
#include "StringList.h"
#include "TempDir.h"
#include "TextFile.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, IsWindows1252BothWays)
{
    const QString text = QStringLiteral("x\u00B2 \u20AC\u2019\u00E9\u0178");
    const QByteArray bytes("x\xB2 \x80\x92\xE9\x9F");
    EXPECT_EQ(encodeCodePage(text), bytes);
    EXPECT_EQ(decodeCodePage(bytes), text);
    // Bytes the code page leaves unassigned decode to the control characters with the same
    // numbers.
    EXPECT_EQ(decodeCodePage("\x81\x8D"), QStringLiteral("\u0081\u008D"));
    EXPECT_EQ(encodeCodePage(QStringLiteral("\u4E2D\U0001F600")), "??");
}

TEST(TextFileReader, EndsLinesAtCrLfOrLfAndGivesEmptyTextPastTheEnd)
{
    TempWorkDir work;
    // The lone CR inside "three\rsame" does not end a line. The final "x" line has no break and is
    // still read.
    work.writeFile("in.txt", "one\r\ntwo\nthree\rsame\r\n\r\nx\xB2");
    TextFileReader reader("in.txt");
    QStringList lines;
    while (!reader.atEnd())
        lines << reader.readLine();
    EXPECT_EQ(lines, QStringList({"one", "two", "three\rsame", "", QStringLiteral("x\u00B2")}));
    // Reading past the end gives empty text instead of raising.
    EXPECT_EQ(reader.readLine(), "");

    work.writeFile("ends.txt", "a\r\n");
    TextFileReader ends("ends.txt");
    EXPECT_EQ(ends.readLine(), "a");
    // A final CRLF does not leave an empty line waiting to be read.
    EXPECT_TRUE(ends.atEnd());
}

TEST(TextFileReader, NamesTheFileItCannotOpen)
{
    TempWorkDir work;
    try {
        TextFileReader reader("missing.csv");
        FAIL() << "opened a missing file";
    } catch (const EInOutError& e) {
        // The message must quote the file name and carry the system's reason.
        EXPECT_TRUE(e.message().contains("\"missing.csv\"")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("No such file")) << e.message().toStdString();
    }
}

TEST(TextFileWriter, EndsEveryLineWithCrLfInTheCodePage)
{
    TempWorkDir work;
    // The existing content is longer than what is written next, so the test shows the writer
    // truncates the file.
    work.writeFile("out.txt", "old content that is longer");
    {
        TextFileWriter writer("out.txt");
        writer.writeLine(QStringLiteral("1x\u00B2+2x= 0"));
        writer.write("a");
        writer.writeLine("b");
        // The writer is closed inside its own scope so the file is complete before it is read
        // back.
        writer.close();
    }
    EXPECT_EQ(work.readFile("out.txt"), "1x\xB2+2x= 0\r\nab\r\n");
    TextFileWriter appender("out.txt", TextFileWriter::Mode::Append);
    appender.writeLine("c");
    appender.close();
    EXPECT_EQ(work.readFile("out.txt"), "1x\xB2+2x= 0\r\nab\r\nc\r\n");
}

TEST(TextFileWriter, RaisesWhenTheFileCannotBeMadeOrWritten)
{
    TempWorkDir work;
    EXPECT_THROW(TextFileWriter("no/such/folder/out.txt"), EInOutError);
    // The list helpers raise the narrower creation and open errors, while the writer's constructor
    // raises EInOutError.
    EXPECT_THROW(saveTextLines("no/such/folder/out.txt", {"a"}), EFCreateError);
    EXPECT_THROW(loadTextLines("missing.txt"), EFOpenError);
    // A full device: the write or the final flush must fail, not pass as success.
    if (QFile::exists("/dev/full")) {
        EXPECT_THROW(saveTextLines("/dev/full", {"a"}), EInOutError);
        EXPECT_THROW(
            {
                TextFileWriter writer("/dev/full");
                writer.writeLine("a");
                writer.close();
            },
            EInOutError);
    }
}

TEST(StringList, SavesAndLoadsLinesInTheCodePage)
{
    TempWorkDir work;
    TStringList list;
    // An empty list saves as a zero-byte file, with no line break.
    EXPECT_NO_THROW(list.SaveToFile("empty.txt"));
    EXPECT_EQ(work.readFile("empty.txt"), "");
    list.Add(QStringLiteral("caf\u00E9"));
    list.Add("");
    list.SaveToFile("list.txt");
    // Every item ends with CRLF, the empty last one too, and é is stored as a single byte.
    EXPECT_EQ(work.readFile("list.txt"), "caf\xE9\r\n\r\n");
    TStringList loaded;
    loaded.LoadFromFile("list.txt");
    EXPECT_EQ(loaded.items(), list.items());
}

} // namespace
