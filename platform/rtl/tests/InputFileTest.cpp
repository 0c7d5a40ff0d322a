/*
 * Tests which files the text readers accept and how failure messages quote a value. A value is
 * quoted whole up to sixty characters, then cut with an ellipsis, and a surrogate pair that the
 * cut would split is dropped. Special files, and regular files over the size bound, are refused
 * before any line is read by both TextFileReader and loadTextLines, each in its own message form,
 * while inputFileRefusal gives the reason alone. Bytes are read one character each with no
 * decoding, and only CR LF and LF end a line. Each fixture test works in a fresh temporary folder
 * and names its files relative to it.
 */
#include "DateUtils.h"
#include "Exceptions.h"
#include "Format.h"
#include "InputFile.h"
#include "QtPrinters.h"
#include "StringList.h"
#include "SysUtils.h"
#include "TempDir.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The message of the failure `step` raises, empty when it raises none.
QString failureOf(const std::function<void()>& step)
{
    // Only the library's Exception base is caught, so any other throw still fails the test.
    try {
        step();
    } catch (const Exception& e) {
        return e.message();
    }
    return {};
}

TEST(QuotedValue, AValueIsQuotedWholeUpToSixtyCharactersThenCut)
{
    const QString sixty(60, u'a');
    const QString ellipsis(QChar(0x2026));
    const QString smile = QStringLiteral("\U0001F600");
    // Sixty characters are kept whole and a 61st gives sixty plus the ellipsis. The smile is a
    // surrogate pair, two UTF-16 units: after 59 letters it would end at 61, so it is dropped,
    // while after 58 it ends exactly at 60 and is kept.
    const struct {
        const char* name;
        QString value;
        QString quoted;
    } rows[] = {
        {"empty", {}, {}},
        {"sixty", sixty, sixty},
        {"sixty-one", sixty + u'b', sixty + ellipsis},
        {"ten megabytes", QString(10 * 1024 * 1024, u'z'), QString(60, u'z') + ellipsis},
        {"a pair cut at its middle is left out", QString(59, u'a') + smile + u'b', QString(59, u'a') + ellipsis},
        {"a pair that ends at sixty is kept", QString(58, u'a') + smile + u'b', QString(58, u'a') + smile + ellipsis},
    };
    for (const auto& row : rows)
        EXPECT_EQ(quotedValue(row.value), row.quoted) << row.name;
}

TEST(QuotedValue, ConversionErrorsOfAHugeTextAreShort)
{
    const QString huge = QStringLiteral("1") + QString(10 * 1024 * 1024, u'x');
    // Sixty characters survive, the leading 1 and 59 of the x's, followed by the ellipsis.
    const QString quoted = QStringLiteral("1") + QString(59, u'x') + QChar(0x2026);
    EXPECT_EQ(failureOf([&] { StrToInt(huge); }), QStringLiteral("'%1' is not a valid integer value").arg(quoted));
    EXPECT_EQ(failureOf([&] { StrToFloat(huge); }),
              QStringLiteral("'%1' is not a valid floating point value").arg(quoted));
    EXPECT_EQ(failureOf([&] { StrToDate(huge); }), QStringLiteral("'%1' is not a valid date").arg(quoted));
    // A short text is still quoted whole.
    EXPECT_EQ(failureOf([] { StrToInt(QStringLiteral("12a")); }), QStringLiteral("'12a' is not a valid integer value"));
}

class InputFileTest : public ::testing::Test {
protected:
    // What reading the file as text says: its lines, or the failures of TextFileReader and
    // loadTextLines.
    struct Read {
        QStringList lines;
        QString reader;
        QString loader;
    };
    // Lines gathered before a failure stay in the list, so an empty list shows the reader refused
    // before giving any line; the loader's lines are thrown away and only its failure is kept.
    static Read readText(const QString& name)
    {
        Read read;
        read.reader = failureOf([&] {
            TextFileReader reader(name);
            while (!reader.atEnd())
                read.lines << reader.readLine();
        });
        read.loader = failureOf([&] { loadTextLines(name); });
        return read;
    }

    // A fresh temporary folder for each test.
    TempWorkDir work;
};

TEST_F(InputFileTest, OnlyARegularFileWithinTheBoundIsRead)
{
    // One of each kind of file that is not regular: a FIFO, a symbolic link to a character device
    // and a bound Unix socket.
    ASSERT_EQ(::mkfifo("fifo.csv", 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), QStringLiteral("zero.csv")));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(work.filePath(QStringLiteral("socket.csv")));
    // The path must fit in sun_path with room for its terminating zero, which the zeroed address
    // already holds.
    ASSERT_LT(socketPath.size(), qsizetype(sizeof address.sun_path));
    std::memcpy(address.sun_path, socketPath.constData(), std::size_t(socketPath.size()));
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    QFile big(QStringLiteral("big.csv"));
    // resize sets the length directly, so a file one byte over the bound and one exactly at it
    // need no data written.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(maxTextFileBytes + 1));
    big.close();
    QFile atBound(QStringLiteral("bound.csv"));
    ASSERT_TRUE(atBound.open(QIODevice::WriteOnly) && atBound.resize(maxTextFileBytes));
    atBound.close();
    // The loader's message names the file under its canonical folder, while the reader's uses the
    // name as given.
    const QString folder = QDir(work.path()).canonicalPath();
    const QString tooLarge = QStringLiteral("The file is larger than 64 MB, more than a text file holds");
    const struct {
        const char* name;
        QString reason;
    } rows[] = {
        {"fifo.csv", QStringLiteral("Not a regular file")},
        {"zero.csv", QStringLiteral("Not a regular file")},
        {"socket.csv", QStringLiteral("Not a regular file")},
        {"big.csv", tooLarge},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = QString::fromLatin1(row.name);
        const Read read = readText(name);
        EXPECT_EQ(read.reader, QStringLiteral("Cannot open file \"%1\" for reading: %2").arg(name, row.reason));
        EXPECT_EQ(read.loader, QStringLiteral("Cannot open file \"%1/%2\". %3").arg(folder, name, row.reason));
        // Nothing is read from a refused file.
        EXPECT_TRUE(read.lines.isEmpty());
    }
    // A file of exactly the bound is read.
    EXPECT_TRUE(readText(QStringLiteral("bound.csv")).reader.isEmpty());
    // The rule for any reader: the reason, without opening the file.
    EXPECT_EQ(inputFileRefusal(QStringLiteral("fifo.csv")), QStringLiteral("Not a regular file"));
    // Given the bound, the big file is refused; called without one, the same file is not.
    EXPECT_EQ(inputFileRefusal(QStringLiteral("big.csv"), maxTextFileBytes), QStringLiteral("File too large"));
    EXPECT_EQ(inputFileRefusal(QStringLiteral("big.csv")), QString());
    // A missing file or a directory gives the system's error text.
    EXPECT_EQ(inputFileRefusal(QStringLiteral("missing.csv")), QStringLiteral("No such file or directory"));
    EXPECT_EQ(inputFileRefusal(QStringLiteral(".")), QStringLiteral("Is a directory"));
    ::close(sock);
}

TEST_F(InputFileTest, AwkwardContentsReadAsBefore)
{
    // Each line is 35 bytes with its CR LF, so a million of them make 35 million bytes, well under
    // the bound.
    QByteArray million;
    for (int i = 0; i < 1000000; ++i)
        million += "Ann,071,2009/03/23,2019/04/21,BFF\r\n";
    // The two bytes of a UTF-8 sequence, each read as its own character.
    const QString u00e9 = QStringLiteral("\u00C3\u00A9");
    // NUL bytes stay in the line, invalid UTF-8 and a UTF-16 byte-order mark are not decoded, and
    // a lone CR is not a line end, so in "three\r\r\n" only the final CR LF ends the line.
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList lines;
    } rows[] = {
        {"NUL bytes", QByteArray("a\0b\r\n\0\n", 7), {QStringLiteral("a") + QChar(0) + u'b', QString(QChar(0))}},
        {"invalid UTF-8 as code-page characters", "caf\xC3\xA9\xFF\r\n",
         {QStringLiteral("caf") + u00e9 + QChar(0xFF)}},
        {"UTF-16 as code-page characters", QByteArray("\xFF\xFE" "a\0\r\0\n\0", 8),
         {QStringLiteral("\u00FF\u00FE") + u'a' + QChar(0) + u'\r' + QChar(0), QString(QChar(0))}},
        {"CR-only line ends", "one\rtwo\rthree", {QStringLiteral("one\rtwo\rthree")}},
        {"mixed line ends", "one\r\ntwo\nthree\r\r\nfour", {"one", "two", "three\r", "four"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The same name is overwritten for each row.
        work.writeFile(QStringLiteral("in.txt"), row.bytes);
        const Read read = readText(QStringLiteral("in.txt"));
        EXPECT_EQ(read.reader, QString());
        EXPECT_EQ(read.lines, row.lines);
    }
    work.writeFile(QStringLiteral("million.csv"), million);
    const Read read = readText(QStringLiteral("million.csv"));
    EXPECT_EQ(read.reader, QString());
    // ASSERT, so last() is never called on a short list.
    ASSERT_EQ(read.lines.size(), 1000000);
    EXPECT_EQ(read.lines.last(), QStringLiteral("Ann,071,2009/03/23,2019/04/21,BFF"));
    // A folder in the file's place keeps its own reason.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("folder.csv")));
    EXPECT_EQ(readText(QStringLiteral("folder.csv")).reader,
              QStringLiteral("Cannot open file \"folder.csv\" for reading: It is a folder"));
}

} // namespace
