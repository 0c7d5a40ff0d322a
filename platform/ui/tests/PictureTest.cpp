/*
 * Tests for TPicture loading and for proportionalRect. Each test gets a fresh working folder and
 * an empty picture, and the tests pass relative names that the expected messages resolve against
 * that folder. The loader is checked on four things: it picks a decoder by file extension,
 * ignoring letter case, for bitmaps, icons and TIFF files; it names the extension it refuses; it
 * reports open failures with the full cleaned path and the system's reason; and after a decoder
 * failure it keeps the picture it already had.
 */
#include "Picture.h"

#include "Exceptions.h"
#include "QtPrinters.h"
#include "TempDir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Saves the image through a QBuffer into bytes of the given format, so a test can write real image
// data under any file name.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// An RGB32 image of one colour, used only as content for encoded.
QImage solid(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The message of the failure loading raises, or empty when it loads.
template <class Failure>
QString failureOf(TPicture& picture, const QString& name)
{
    // Only a Failure is caught; any other exception leaves the test as an error instead of giving
    // a wrong message.
    try {
        picture.LoadFromFile(name);
    } catch (const Failure& e) {
        return e.message();
    }
    return {};
}

// Google Test builds a new fixture for each test, so every test starts with its own empty folder
// and an unloaded picture.
class PictureTest : public ::testing::Test {
protected:
    // Copies a sample picture into the working folder under a name of the test's choice.
    void copySample(const char* name, const char* as)
    {
        const QString target = work.filePath(QString::fromLatin1(as));
        // QFile::copy does not overwrite an existing target, and names such as storm.bmp and
        // STORM.BMP can be the same file on a folder that ignores case.
        QFile::remove(target);
        // An ASSERT here only returns from this helper; the calling test goes on and fails at its
        // load instead.
        ASSERT_TRUE(QFile::copy(QStringLiteral(LESSON_SAMPLES_DIR "/") + QString::fromLatin1(name), target)) << name;
    }

    TempWorkDir work;
    TPicture picture;
};

TEST_F(PictureTest, BitmapsIconsAndTiffImagesLoadWithoutRegardToCase)
{
    // probe is a pixel checked in the picture drawn at its own size, and colour is what the sample
    // has there.
    struct Row {
        const char* sample;
        const char* as;
        QSize size;
        QPoint probe;
        QRgb colour;
    };
    // The same sample appears under differently cased names, and one TIFF sample is loaded under
    // the four-letter extension as well.
    const Row rows[] = {
        {"storm.bmp", "storm.bmp", {160, 100}, {3, 3}, qRgb(0x20, 0x40, 0x80)},
        {"storm.bmp", "STORM.BMP", {160, 100}, {3, 3}, qRgb(0x20, 0x40, 0x80)},
        {"storm.ico", "Storm.Ico", {48, 48}, {24, 10}, qRgb(0xe0, 0x30, 0x30)},
        {"storm.tif", "storm.tif", {200, 120}, {100, 100}, qRgb(0x80, 0x30, 0x00)},
        {"storm.tif", "storm.TIFF", {200, 120}, {100, 100}, qRgb(0x80, 0x30, 0x00)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.as);
        copySample(row.sample, row.as);
        ASSERT_NO_THROW(picture.LoadFromFile(QString::fromLatin1(row.as)));
        EXPECT_EQ(picture.size(), row.size);
        // Drawing at the picture's own size leaves it unscaled, so the probe pixel must keep the
        // sample's exact colour.
        const QImage drawn = renderProportional(picture, row.size);
        EXPECT_EQ(drawn.pixel(row.probe), row.colour);
    }
}

TEST_F(PictureTest, OtherExtensionsAreRejectedEvenWhenTheFileExists)
{
    // These files hold valid PNG, JPEG and BMP data, so any refusal comes from the name alone and
    // not from the contents.
    work.writeFile(QStringLiteral("photo.png"), encoded(solid(4, 4, Qt::red), "PNG"));
    work.writeFile(QStringLiteral("photo.jpg"), encoded(solid(4, 4, Qt::red), "JPG"));
    work.writeFile(QStringLiteral("noext"), encoded(solid(4, 4, Qt::red), "BMP"));
    // The expected extension is the text after the last dot of the last path part: archive.bmp.gz
    // gives gz, while trailing., noext, the empty name and folder.bmp/noext all give an empty
    // extension.
    const struct {
        const char* name;
        const char* extension;
    } rows[] = {
        {"photo.png", "png"}, {"photo.jpg", "jpg"}, {"", ""}, {"noext", ""},
        {"folder.bmp/noext", ""}, {"archive.bmp.gz", "gz"}, {"trailing.", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(failureOf<EInvalidGraphic>(picture, QString::fromLatin1(row.name)),
                  QStringLiteral("Unknown picture file extension (.%1)").arg(QLatin1String(row.extension)))
            << row.name;
    }
}

TEST_F(PictureTest, AFileThatCannotBeOpenedGivesItsFullPathAndTheReason)
{
    // The folder's name ends in .bmp, so it passes the extension check and fails only when it is
    // opened.
    QDir(work.path()).mkdir(QStringLiteral("folder.bmp"));
    // The canonical path is used because the message carries the cleaned absolute path; the third
    // case expects ./no/../no/such.tif to appear as no/such.tif under this folder, even though no
    // folder named no exists.
    const QString folder = QDir(work.path()).canonicalPath();
    EXPECT_EQ(failureOf<EFOpenError>(picture, QStringLiteral("missing.bmp")),
              QStringLiteral("Cannot open file \"%1/missing.bmp\". No such file or directory").arg(folder));
    EXPECT_EQ(failureOf<EFOpenError>(picture, QStringLiteral("folder.bmp")),
              QStringLiteral("Cannot open file \"%1/folder.bmp\". Is a directory").arg(folder));
    EXPECT_EQ(failureOf<EFOpenError>(picture, QStringLiteral("./no/../no/such.tif")),
              QStringLiteral("Cannot open file \"%1/no/such.tif\". No such file or directory").arg(folder));
}

TEST_F(PictureTest, ASourceThatIsNotARegularFileIsRefusedBeforeItIsRead)
{
    // A FIFO would block the read until a writer came, /dev/zero would never end, and a file
    // past the bound would fill memory: each is refused from what the file system says of it.
    const QString folder = QDir(work.path()).canonicalPath();
    // Opening a FIFO for reading waits for a writer, so this file can only be refused from its
    // type.
    ASSERT_EQ(::mkfifo(QFile::encodeName(work.filePath(QStringLiteral("pipe.bmp"))).constData(), 0600), 0);
    // The link carries a metafile extension; refusing it means the type check looks at the device
    // the link points to.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), work.filePath(QStringLiteral("zero.wmf"))));
    QFile huge(work.filePath(QStringLiteral("huge.tif")));
    // Resizing sets the length to 256 MiB plus one byte without writing any data, and the test
    // expects that length to be refused as too large.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(256 * 1024 * 1024 + 1));
    huge.close();
    const struct {
        const char* name;
        const char* reason;
    } rows[] = {
        {"pipe.bmp", "Not a regular file"},
        {"zero.wmf", "Not a regular file"},
        {"huge.tif", "File too large"},
    };
    for (const auto& row : rows) {
        // These refusals use the same "Cannot open file" message as the open errors above, with
        // the reason appended after the full path.
        EXPECT_EQ(failureOf<EFOpenError>(picture, QString::fromLatin1(row.name)),
                  QStringLiteral("Cannot open file \"%1/%2\". %3")
                      .arg(folder, QLatin1String(row.name), QLatin1String(row.reason)));
    }
}

TEST_F(PictureTest, ContentsTheDecoderRejectsFailAndKeepThePictureItHad)
{
    copySample("storm.ico", "storm.ico");
    // Loading the 48 by 48 icon first gives the later failures a picture they must leave
    // untouched.
    picture.LoadFromFile(QStringLiteral("storm.ico"));
    const QByteArray png = encoded(solid(4, 4, Qt::red), "PNG");
    // Each row pairs a recognised extension with bytes its decoder cannot read: PNG data, nothing
    // at all, or the first 60 bytes of an icon file under a metafile name.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } rows[] = {
        {"png.bmp", png, "Bitmap image is not valid"},
        {"empty.bmp", {}, "Bitmap image is not valid"},
        {"png.ico", png, "Icon image is not valid"},
        {"png.tif", png, "TIFF image is not valid"},
        {"png.wmf", png, "Metafile is not valid"},
        {"png.emf", png, "Metafile is not valid"},
        {"cut.emf", work.readFile(QStringLiteral("storm.ico")).left(60), "Metafile is not valid"},
    };
    for (const auto& row : rows) {
        // Each row's file is written just before it is loaded, into the same folder that still
        // holds storm.ico.
        work.writeFile(QString::fromLatin1(row.name), row.bytes);
        EXPECT_EQ(failureOf<EInvalidGraphic>(picture, QString::fromLatin1(row.name)),
                  QString::fromLatin1(row.message))
            << row.name;
    }
    // After all seven failed loads the size is still the icon's, so no failure replaced or cleared
    // the picture.
    EXPECT_EQ(picture.size(), QSize(48, 48));
}

// Every row fits into 300 by 300: larger sizes scale down keeping their ratio, smaller ones keep
// their size, and the rectangle always starts at the origin. For 301 by 10 and 3000 by 1 the
// expected heights are 10 and 1, not the 9 and 0 that truncating the scaled height would give, and
// an empty size gives an empty rectangle.
TEST(ProportionalRect, LargerPicturesShrinkToFitSmallerOnesKeepTheirSize)
{
    const struct {
        QSize picture;
        QRect drawn;
    } rows[] = {
        {{100, 50}, {0, 0, 100, 50}},  {{300, 300}, {0, 0, 300, 300}},
        {{600, 300}, {0, 0, 300, 150}}, {{300, 600}, {0, 0, 150, 300}},
        {{301, 10}, {0, 0, 300, 10}},  {{3000, 1}, {0, 0, 300, 1}},
        {{0, 0}, {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(proportionalRect(row.picture, {300, 300}), row.drawn) << row.picture.width() << "x" << row.picture.height();
}

} // namespace
