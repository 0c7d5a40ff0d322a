/*
 * Checks how a failed conversion is reported. Each damaged copy of a real fixture must fail to
 * open with a message that names the file, says it is damaged and says why, and it must leave the
 * file and its folder as they were. The other tests run work through convertApart, outside the
 * test process, which survives even a SIGKILL raised inside that work. A crash, a signal sent from
 * outside or too much memory there each becomes a message that the tests read.
 */
#include "AccessConverter.h"
#include "AccessOpen.h"
#include "ConversionProcess.h"

#include "../../tests/DataFixture.h"

#include "Exceptions.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <unistd.h>

using namespace accessdb;

namespace damagedconversion {

const QString fixtureFolder = QStringLiteral(LESSON_ACCESS_FIXTURES);

// One byte of a real file changed: its offset, and the value put there (-1: its bits flipped).
struct Damage {
    // Gives the test case its name.
    const char* name;
    const char* fixture;
    // Position in the fixture's bytes.
    qint64 offset;
    // -1 flips every bit of the byte; any other value is stored as it is.
    int value;
    const char* says;   // what the message must say besides naming the file
};

// Each case changes one byte, and its says text must appear in the message.
const Damage damages[] = {
    // The list of objects: a data page that no longer names its table, a row offset, the
    // list's own layout. The library read none or some of it and saw no table.
    {"CatalogueDataPageOwner", "DateTestDatabase.mdb", 17 * 4096 + 4, -1, "list of tables"},
    {"CatalogueRowOffset", "DateTestDatabase.mdb", 17 * 4096 + 44, -1, "list of tables"},
    {"CatalogueLayout", "DateTestDatabase.mdb", 2 * 4096 + 158, -1, "list of tables"},
    // Asset 30051 made a second 30050.
    {"TwoRowsWithOneKey", "ASampleDatabase.accdb", 0x2cf14 + 4, '0', "two rows hold the same key"},
    // The count of rows in the table's header, 65, made 30 and 100.
    {"HeaderCountsFewerRows", "ASampleDatabase.accdb", 42 * 4096 + 16, 30, "its header counts 30 rows, but 65 were found"},
    {"HeaderCountsMoreRows", "ASampleDatabase.accdb", 42 * 4096 + 16, 100, "only 65 of its 100 rows can be read"},
};

class DamagedConversion : public DataTest, public ::testing::WithParamInterface<Damage> {
protected:
    void SetUp() override
    {
        QFile fixture(QDir(fixtureFolder).filePath(QString::fromLatin1(GetParam().fixture)));
        if (!fixture.open(QIODevice::ReadOnly))
            GTEST_SKIP() << "The real Access files are not here; the tests on them are skipped.";
        // Keeps the damaged bytes, so the test can check that the file on disk still holds exactly
        // them after the failed open.
        bytes = fixture.readAll();
        const Damage& d = GetParam();
        // For example, a byte 0x0F with value -1 becomes 0xF0.
        bytes[d.offset] = d.value < 0 ? char(~bytes[d.offset]) : char(d.value);
        work.writeFile(QStringLiteral("music.mdb"), bytes);
    }

    QByteArray bytes;
};

TEST_P(DamagedConversion, FailsSayingTheUsersFileIsDamagedAndLeavesItAsItWas)
{
    connect(QStringLiteral("music.mdb"));
    QString message;
    try {
        // Open is expected to throw; if it does not, message stays empty and the message checks
        // fail along with Connected.
        con.Open();
    } catch (const EOleException& e) {
        message = e.message();
    }
    const std::string shown = message.toStdString();
    EXPECT_FALSE(con.Connected()) << "the damaged file opened";
    // The full path must appear between single quotes.
    EXPECT_TRUE(message.contains(QLatin1String("'") + work.filePath(QStringLiteral("music.mdb")) + u'\'')) << shown;
    EXPECT_TRUE(message.contains(QLatin1String("the file is damaged"))) << shown;
    EXPECT_TRUE(message.contains(QLatin1String(GetParam().says))) << shown;
    // The message names neither a scratch copy nor a write, so the user is told only about their
    // own file.
    EXPECT_FALSE(message.contains(QLatin1String(".converting"))) << shown;
    EXPECT_FALSE(message.contains(QLatin1String("write"))) << shown;
    EXPECT_EQ(work.readFile(QStringLiteral("music.mdb")), bytes);
    // Hidden files included: no scratch copy, lock file or kept Access copy may remain beside the
    // file.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("music.mdb")});
}

// Each case is named after its name field, so a failing case shows as
// Cases/DamagedConversion.FailsSayingTheUsersFileIsDamagedAndLeavesItAsItWas/CatalogueLayout, for
// example.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedConversion, ::testing::ValuesIn(damages),
                         [](const auto& info) { return std::string(info.param.name); });

// The message of a conversion run apart, or empty when it succeeded.
QString failureOf(const std::function<ConversionReport()>& work)
{
    // Empty on success; otherwise the message of the EOleException that convertApart throws.
    try {
        convertApart(QStringLiteral("music.mdb"), work, 60000);
    } catch (const EOleException& e) {
        return e.message();
    }
    return {};
}

ConversionReport converted()
{
    // A report of a successful conversion of music.mdb with one table, for work that should pass.
    return {QStringLiteral("music.mdb"), QStringLiteral("Jet 4"), {{QStringLiteral("music"), 3, 3}}, {}, {}};
}

TEST(ReaderLibraryWords, AreKeptOutOfASuccessAndPartOfAFailure)
{
    // Captures the test process's stderr, to show that none of the work's output reaches it on
    // success.
    testing::internal::CaptureStderr();
    const QString passed = failureOf([] {
        // Text the work prints to stderr in a run that succeeds must not be passed on.
        std::fprintf(stderr, "warning: page 713 from map doesn't match: Type=1, buf[4..7]=253 Expected table_pg=2\n");
        return converted();
    });
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(passed.isEmpty()) << passed.toStdString();
    EXPECT_EQ(printed, "");

    const QString failed = failureOf([]() -> ConversionReport {
        std::fprintf(stderr, "Unrecognized format.\n0000: 00 01 02 03 04 05 06 07\n");
        // Flushed before the crash, because raise ends the process without flushing stdio and the
        // text would otherwise be lost.
        std::fflush(stderr);
        std::raise(SIGSEGV);
        return {};
    });
    // The failure message carries the text the work printed before it crashed.
    EXPECT_TRUE(failed.contains(QLatin1String("failed on it"))) << failed.toStdString();
    EXPECT_TRUE(failed.contains(QLatin1String("Unrecognized format."))) << failed.toStdString();
}

TEST(ReaderStoppedFromOutside, IsNotBlamedOnTheFile)
{
    // Signals that end a process from outside count as a stop, not as damage.
    for (int signal : {SIGKILL, SIGTERM, SIGINT}) {
        const QString message = failureOf([signal]() -> ConversionReport {
            std::raise(signal);
            // Keeps the work from returning a report if the signal does not end it at once.
            for (;;)
                ::pause();
        });
        EXPECT_TRUE(message.contains(QLatin1String("stopped from outside"))) << message.toStdString();
        EXPECT_FALSE(message.contains(QLatin1String("damaged"))) << message.toStdString();
    }
    for (int signal : {SIGSEGV, SIGBUS, SIGABRT}) {
        const QString message = failureOf([signal]() -> ConversionReport {
            // Restores the default action, so the signal ends the process even if a handler was
            // installed for it.
            std::signal(signal, SIG_DFL);
            std::raise(signal);
            return {};
        });
        EXPECT_TRUE(message.contains(QLatin1String("the file is damaged"))) << signal << message.toStdString();
    }
}

TEST(ReaderMemory, IsLimitedAndRunningOutFailsAsDamage)
{
    // A limit of 0 means none is set, and the test skips.
    if (readerMemoryLimit() == 0)
        GTEST_SKIP() << "A sanitized build keeps its own memory limits.";
    // 1 << 30 bytes, which the message shows as 1024 MiB.
    EXPECT_EQ(readerMemoryLimit(), qint64(1) << 30);
    const QString message = failureOf([] {
        // Applies the limit inside the work's own process before it allocates.
        limitReaderMemory();
        std::vector<char*> blocks;
        for (int i = 0; i < 24; ++i) {   // 1.5 GiB in all, each block touched
            // 24 blocks of 64 MiB add up to more than the limit, so an allocation is expected to
            // fail before converted() is reached.
            blocks.push_back(new char[64 << 20]);
            std::memset(blocks.back(), 1, 64 << 20);
        }
        for (char* block : blocks)
            delete[] block;
        return converted();
    });
    EXPECT_TRUE(message.contains(QLatin1String("more memory than a conversion may use (1024 MiB)")))
        << message.toStdString();
}

} // namespace damagedconversion
