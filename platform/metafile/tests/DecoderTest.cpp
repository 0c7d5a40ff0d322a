/*
 * Tests decoding pictures in a separate decoder process and how one bad picture is contained.
 * Pictures decoded apart must match those drawn in this process, pixel for pixel. A hang, a crash,
 * a decoder killed midway, a drawing past the time limit, and a request made during the wait must
 * each fail only their own picture. One decoder serves many pictures and is replaced when it dies,
 * and it runs under a 1 GiB address-space limit. Small shell scripts stand in for faulty decoders:
 * each reads eight bytes of the request from descriptor 3 before hanging or dying. imageFromReply
 * is checked to take only whole, consistent replies.
 */
#include "DecoderClient.h"
#include "ManyPoints.h"
#include "Metafile.h"
#include "MetafileCodec.h"
#include "MetafileDrawing.h"
#include "MetafileHere.h"

#include "Exceptions.h"
#include "Picture.h"
#include "TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

namespace {

// An unreadable or absent file gives an empty array, so the picture then fails to load rather than
// the test stopping here.
QByteArray hostile(const char* name)
{
    QFile file(QStringLiteral(LESSON_HOSTILE_DIR "/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test starts with the decoder the programs use, a fresh one, and no outcome remembered.
class DecoderTest : public ::testing::Test {
protected:
    DecoderTest()
    {
        installPictureDecoders();
        decoder.setProgram({});
        decoder.setTimeLimit(4000);
        work.copySample(QStringLiteral("storm.wmf"));
        work.copySample(QStringLiteral("storm.emf"));
        // The same file serves two cases: the real decoder refuses its bitmap, and hang.sh stands
        // in for a library that never returns.
        work.writeFile(QStringLiteral("hang.wmf"), hostile("dib-to-device-hang.wmf"));
        // Stands in for a library that never finishes a picture: it notes its process, reads
        // the request and waits.
        work.writeFile(QStringLiteral("hang.sh"), "#!/bin/sh\necho $$ > '" + QFile::encodeName(work.filePath(QStringLiteral("hang.pid")))
                                                      + "'\nhead -c 8 <&3 >/dev/null\nexec sleep 600\n");
        // Owner read and execute is all the decoder needs to run the script.
        QFile::setPermissions(work.filePath(QStringLiteral("hang.sh")), QFile::ReadOwner | QFile::ExeOwner);
    }
    ~DecoderTest() override
    {
        // Restores the shared decoder so that a script program or a short limit set by one test
        // never reaches the next.
        decoder.setProgram({});
        decoder.setTimeLimit(4000);
    }

    // The message LoadFromFile fails with, empty when the picture loads.
    QString failureOf(const QString& name)
    {
        // A load that throws nothing must also leave a picture; an empty one counts as a failure
        // of its own, not as an empty message.
        try {
            TPicture picture;
            picture.LoadFromFile(name);
            EXPECT_FALSE(picture.isEmpty()) << name.toStdString();
        } catch (const Exception& e) {
            return e.message();
        }
        return {};
    }

    PictureDecoder& decoder = PictureDecoder::instance();
    TempWorkDir work;
};

// The picture drawn at its own size, or why it fails.
std::pair<QImage, QString> drawn(const QString& name)
{
    TPicture picture;
    try {
        picture.LoadFromFile(name);
    } catch (const Exception& e) {
        return {{}, e.message()};
    }
    // Drawn at the picture's own size, so a metafile compares at the size its header gives.
    return {renderProportional(picture, picture.size()), {}};
}

TEST_F(DecoderTest, APictureDecodedApartLooksAsOneDecodedHere)
{
    QStringList names{QStringLiteral("storm.wmf"), QStringLiteral("storm.emf")};
    work.copySample(QStringLiteral("storm.tif"));
    names << QStringLiteral("storm.tif");
    // TIFF files of every kind the tests know: palettes, alpha, each compression, and tiles,
    // which Qt's reader refuses either way.
    const QDir tiffs(QStringLiteral(LESSON_SAMPLES_DIR "/../fuzz/corpus/picture_tif"));
    // Every TIFF in the fuzz corpus is added, so with the three storm samples the assertion below
    // needs at least three corpus files. It fails when the directory is missing.
    for (const QString& tiff : tiffs.entryList({QStringLiteral("*.tif")})) {
        QFile::copy(tiffs.filePath(tiff), work.filePath(tiff));
        names << tiff;
    }
    ASSERT_GT(names.size(), 5);
    int loaded = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // Both installers replace TPicture's decoders for the whole process, so they alternate on
        // every name, in-process first.
        installMetafileDecodersHere();
        const auto [here, hereFailure] = drawn(name);
        installPictureDecoders();
        const auto [apart, apartFailure] = drawn(name);
        EXPECT_EQ(apartFailure, hereFailure);
        EXPECT_EQ(apart.size(), here.size());
        // Pixels are compared as well as size, so any loss in the travelling image fails here.
        EXPECT_TRUE(apart == here);
        loaded += !here.isNull();
    }
    // At most one file may fail, and then it must fail the same way on both sides (the tiled TIFF
    // that Qt's reader refuses).
    EXPECT_GE(loaded, names.size() - 1);
}

TEST_F(DecoderTest, AMetafileComesBackAsQtSvgDrawsItAtTheSizeItIsShown)
{
    // The program once drew the library's SVG text itself, for every copy; the image the
    // decoder draws once must hold the same pixels.
    const auto asDrawnHere = [](const QByteArray& bytes, bool enhanced, QSize box) {
        // Mirrors drawSvg: the EMF size comes from the header frame, the WMF size from the SVG.
        QSvgRenderer renderer(enhanced ? emfToSvg(bytes) : wmfToSvg(bytes));
        const QSize size = enhanced ? emfFrameSize(bytes) : renderer.defaultSize();
        const QRect target = proportionalRect(size, box.isEmpty() ? size : box);
        QImage image(target.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(target));
        return image;
    };
    // Fifty points draw in well under a second, so they stay within the decoder's four-second
    // limit.
    work.writeFile(QStringLiteral("points.emf"), manyPointEmf(50));
    const struct {
        const char* name;
        QSize box;
    } rows[] = {
        {"storm.wmf", {}}, {"storm.wmf", {300, 300}}, {"storm.wmf", {120, 120}}, {"storm.wmf", {100, 40}},
        {"storm.emf", {}}, {"storm.emf", {300, 300}}, {"storm.emf", {60, 200}}, {"points.emf", {300, 300}},
    };
    for (const auto& row : rows) {
        const QString name = QString::fromLatin1(row.name);
        SCOPED_TRACE(row.name);
        // Within each file the box widths (-1 for an empty box, 300, 120, 100, 60) differ, so name
        // and width identify the row.
        SCOPED_TRACE(row.box.width());
        TPicture picture;
        ASSERT_NO_THROW(picture.LoadFromFile(name, row.box));
        const QImage expected = asDrawnHere(work.readFile(name), name.endsWith(u"emf"), row.box);
        // An empty box shows the picture at its own size, as asDrawnHere falls back to it.
        const QImage shown = renderProportional(picture, row.box.isEmpty() ? picture.size() : row.box);
        EXPECT_EQ(shown.size(), expected.size());
        EXPECT_TRUE(shown == expected);
    }
}

TEST_F(DecoderTest, AMetafileWhoseDrawingPassesTheLimitFailsAsNotValid)
{
    // Twenty thousand random points take Qt SVG many seconds to draw.
    work.writeFile(QStringLiteral("points.wmf"), manyPointWmf(20000));
    // At about a second per thousand points, twenty thousand points take far longer than the
    // one-second limit.
    decoder.setTimeLimit(1000);
    EXPECT_EQ(failureOf(QStringLiteral("points.wmf")), QStringLiteral("Metafile is not valid"));
    // The decoder that passed the limit is gone, with no process left behind.
    EXPECT_EQ(decoder.processId(), -1);
}

TEST_F(DecoderTest, OneLimitBoundsTheWholeWaitAndEventsGoOnMeanwhile)
{
    // Stands in for a decoder that announces a reply of 512 MiB and sends none of it.
    QByteArray announcement(8, '\0');
    // The announced length is never followed by data, so only the overall limit can end this wait.
    announcement[7] = 0x20;
    work.writeFile(QStringLiteral("reply"), announcement);
    work.writeFile(QStringLiteral("liar.sh"), "#!/bin/sh\nhead -c 8 <&3 >/dev/null\ncat '" + QFile::encodeName(work.filePath(QStringLiteral("reply")))
                                                  + "' >&3\nexec sleep 600\n");
    QFile::setPermissions(work.filePath(QStringLiteral("liar.sh")), QFile::ReadOwner | QFile::ExeOwner);
    const struct {
        const char* program;
        const char* name;
    } rows[] = {{"liar.sh", "storm.emf"}, {"hang.sh", "hang.wmf"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.program);
        decoder.setProgram(work.filePath(QString::fromLatin1(row.program)));
        decoder.setTimeLimit(1000);
        // A beat every 50 ms while the picture is awaited: some twenty in the one second the
        // picture has. A second limit for the reply's arrival would give over a hundred more.
        int beats = 0;
        QTimer heart;
        QObject::connect(&heart, &QTimer::timeout, [&] { ++beats; });
        // A limit of 1000 ms at 50 ms a beat gives about twenty beats. At least 2 shows that
        // events ran during the wait; at most 60 allows slack but catches a wait several seconds
        // long.
        heart.start(50);
        EXPECT_EQ(failureOf(QString::fromLatin1(row.name)), QStringLiteral("Metafile is not valid"));
        heart.stop();
        EXPECT_GE(beats, 2);
        EXPECT_LE(beats, 60);
        EXPECT_EQ(decoder.processId(), -1);
    }
}

TEST_F(DecoderTest, ARequestMadeDuringTheWaitIsRefusedAndTheWaitGoesOn)
{
    // Events run while a picture is awaited; one that asks for another picture must not
    // break into the exchange under way.
    decoder.setProgram(work.filePath(QStringLiteral("hang.sh")));
    decoder.setTimeLimit(1000);
    QString during;
    // A zero-delay timer fires only once the event loop runs, which is during the wait for
    // hang.wmf.
    QTimer::singleShot(0, [&] { during = failureOf(QStringLiteral("storm.emf")); });
    EXPECT_EQ(failureOf(QStringLiteral("hang.wmf")), QStringLiteral("Metafile is not valid"));
    EXPECT_EQ(during, QStringLiteral("The picture decoder is busy with another picture"));
    decoder.setProgram({});
    decoder.setTimeLimit(4000);
    // The refusal left the decoder usable: the regular program then loads the same picture.
    EXPECT_EQ(failureOf(QStringLiteral("storm.emf")), QString());
}

TEST_F(DecoderTest, APictureThatHangsTheLibraryFailsWithinTheTimeLimitOnceAndTheNextOneLoads)
{
    EXPECT_EQ(failureOf(QStringLiteral("storm.wmf")), QString());
    decoder.setProgram(work.filePath(QStringLiteral("hang.sh")));
    // Counted after storm.wmf has loaded, so only the starts for hang.sh and the regular program
    // that follow are measured.
    const int before = decoder.starts();
    decoder.setTimeLimit(1000);
    EXPECT_EQ(failureOf(QStringLiteral("hang.wmf")), QStringLiteral("Metafile is not valid"));
    EXPECT_EQ(decoder.processId(), -1);
    // Read again, as a timer would, it fails at once: no decoder is started for it.
    EXPECT_EQ(failureOf(QStringLiteral("hang.wmf")), QStringLiteral("Metafile is not valid"));
    // A second read of hang.wmf fails at once, with no new start: one start in all for it.
    EXPECT_EQ(decoder.starts(), before + 1);
    decoder.setProgram({});
    decoder.setTimeLimit(4000);
    EXPECT_EQ(failureOf(QStringLiteral("storm.emf")), QString());
    // The hung decoder was stopped, so the regular program needs a start of its own.
    EXPECT_EQ(decoder.starts(), before + 2);
}

TEST_F(DecoderTest, TheBitmapThatHeldLibwmfForMinutesIsRefusedAtOnce)
{
    // Its bitmap header claims 32767 scan lines in a record of 78 bytes.
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(failureOf(QStringLiteral("hang.wmf")), QStringLiteral("Metafile is not valid"));
    // The real decoder refuses the file before libwmf reads it, far sooner than any time limit.
    EXPECT_LT(clock.elapsed(), 3000);
    // The refusal costs no process: the decoder stays up for the next picture.
    EXPECT_GT(decoder.processId(), 0);
}

TEST_F(DecoderTest, OneDecoderServesPictureAfterPictureAndOneThatDiedIsReplaced)
{
    const int before = decoder.starts();
    for (const char* name : {"storm.wmf", "storm.emf", "storm.wmf"})
        EXPECT_EQ(failureOf(QString::fromLatin1(name)), QString()) << name;
    // Three pictures, one start: the process stays between requests.
    EXPECT_EQ(decoder.starts(), before + 1);
    const pid_t first = decoder.processId();
    ASSERT_GT(first, 0);
    // Killed while it waits for the next picture: the next picture starts another one.
    ::kill(first, SIGKILL);
    EXPECT_EQ(failureOf(QStringLiteral("storm.emf")), QString());
    EXPECT_EQ(decoder.starts(), before + 2);
    EXPECT_NE(decoder.processId(), first);
}

TEST_F(DecoderTest, ADecoderKilledInTheMiddleOfAPictureFailsOnlyThatPicture)
{
    decoder.setProgram(work.filePath(QStringLiteral("hang.sh")));
    decoder.setTimeLimit(3000);
    pid_t busy = 0;
    // Polls hang.pid every 10 ms for up to 2 s, inside the three-second limit. SIGSEGV makes the
    // death look like a library crash in the middle of a picture.
    std::thread killer([&] {
        for (int i = 0; i < 200 && busy <= 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            busy = pid_t(work.readFile(QStringLiteral("hang.pid")).trimmed().toInt());
        }
        if (busy > 0)
            ::kill(busy, SIGSEGV);
    });
    EXPECT_EQ(failureOf(QStringLiteral("hang.wmf")), QStringLiteral("Metafile is not valid"));
    killer.join();
    ASSERT_GT(busy, 0);
    decoder.setProgram({});
    decoder.setTimeLimit(4000);
    EXPECT_EQ(failureOf(QStringLiteral("storm.emf")), QString());
    // The regular decoder that loads afterwards is a new process, not the one that was killed.
    EXPECT_NE(decoder.processId(), busy);
}

TEST_F(DecoderTest, ADecoderThatCrashesOnEveryPictureFailsEachAsNotValid)
{
    // Stands in for a library that crashes on the file: it reads the request and dies.
    work.writeFile(QStringLiteral("crash.sh"), "#!/bin/sh\nhead -c 8 <&3 >/dev/null\nkill -SEGV $$\n");
    QFile::setPermissions(work.filePath(QStringLiteral("crash.sh")), QFile::ReadOwner | QFile::ExeOwner);
    decoder.setProgram(work.filePath(QStringLiteral("crash.sh")));
    work.copySample(QStringLiteral("storm.tif"));
    // Each kind of picture fails with its own message when the decoder dies.
    EXPECT_EQ(failureOf(QStringLiteral("storm.wmf")), QStringLiteral("Metafile is not valid"));
    EXPECT_EQ(failureOf(QStringLiteral("storm.tif")), QStringLiteral("TIFF image is not valid"));
    decoder.setProgram(work.filePath(QStringLiteral("nothere")));
    // A program that cannot run fails with the system's reason appended.
    EXPECT_EQ(failureOf(QStringLiteral("storm.emf")),
              QStringLiteral("The picture decoder cannot start: No such file or directory"));
    decoder.setProgram({});
    // storm.tif, which failed under crash.sh, loads once the regular program is back.
    EXPECT_EQ(failureOf(QStringLiteral("storm.tif")), QString());
}

TEST_F(DecoderTest, TheDecoderRunsWithinItsMemoryLimit)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitized decoder keeps AddressSanitizer's own limits";
#endif
    // Loading a picture first makes sure a decoder process exists to inspect.
    EXPECT_EQ(failureOf(QStringLiteral("storm.wmf")), QString());
    QFile limits(QStringLiteral("/proc/%1/limits").arg(decoder.processId()));
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = limits.readAll().split('\n');
    const auto space = std::find_if(lines.begin(), lines.end(), [](const QByteArray& line) {
        return line.startsWith("Max address space");
    });
    ASSERT_NE(space, lines.end());
    // The fields of the Max address space line are name, soft limit, hard limit and units, so
    // fields 3 and 4 are the two limits, here both 1 GiB.
    EXPECT_EQ(space->simplified().split(' ').mid(3, 2), (QList<QByteArray>{"1073741824", "1073741824"}));
}

QByteArray replyOf(const QImage& image)
{
    // Builds a reply as the test expects the decoder to send one: imageHeader of the travelling
    // image, then its raw pixel bytes.
    const QImage travelling = travellingImage(image);
    return imageHeader(travelling)
           + QByteArray(reinterpret_cast<const char*>(travelling.constBits()), travelling.sizeInBytes());
}

TEST(DecoderReply, OnlyAWholeSoundImageIsTakenFromTheDecoder)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QByteArray sound = replyOf(image);
    EXPECT_TRUE(imageFromReply(sound) == image);
    // Overwrites the 32-bit header field at index times four. As the rows below show, fields 0 to
    // 3 are width, height, format and bytes per line.
    const auto withField = [&](int index, std::int32_t value) {
        QByteArray reply = sound;
        std::memcpy(reply.data() + index * 4, &value, sizeof value);
        return reply;
    };
    const struct {
        const char* name;
        QByteArray reply;
    } rows[] = {
        {"empty", {}},
        {"cut in the header", sound.left(10)},
        {"a line short", sound.left(sound.size() - 12)},
        {"a byte over", sound + 'x'},
        {"no width", withField(0, 0)},
        {"a negative height", withField(1, -2)},
        {"a huge height for the bytes", withField(1, 0x7fffffff)},
        {"no format", withField(2, QImage::Format_Invalid)},
        {"a format past the last", withField(2, QImage::NImageFormats)},
        {"a format with a colour table", withField(2, QImage::Format_Indexed8)},
        {"lines shorter than the width", withField(3, 8)},
        {"lines not of whole words", withField(3, 14)},
    };
    for (const auto& row : rows)
        EXPECT_TRUE(imageFromReply(row.reply).isNull()) << row.name;
    // A palette image travels as 32-bit pixels of the same colours.
    QImage palette(2, 2, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(1, 2, 3), qRgb(200, 100, 50)});
    palette.fill(1);
    // The pixel filled with colour index 1 must read back as that palette entry, not as the index.
    EXPECT_EQ(imageFromReply(replyOf(palette)).pixel(1, 1), qRgb(200, 100, 50));
}

} // namespace
