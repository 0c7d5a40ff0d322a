/*
 * Tests the metafile support from two sides: loading whole .wmf and .emf samples through TPicture,
 * and the byte-level checks wmfHeaderIsSound, wmfBitmapsAreSound and emfHeaderIsSound. The loading
 * tests copy samples into a TempWorkDir and load them by relative name, so each test works in a
 * directory of its own. The check tests patch fields of a sample, or build a file from nothing
 * with wmfWithBitmap, and list each variant beside the verdict it must get.
 */
#include "Metafile.h"
#include "MetafileCodec.h"

#include "Exceptions.h"
#include "Picture.h"
#include "TempDir.h"

#include <QFile>
#include <QImage>

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

// libemf2svg keeps a few bytes of every conversion it makes; the leak is the library's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libemf2svg\n";
}

namespace {

class MetafileTest : public ::testing::Test {
protected:
    MetafileTest() { installPictureDecoders(); }

    // Loads name into picture and returns the message of the EInvalidGraphic that the load raises,
    // or an empty string when the load succeeds; any other exception passes on to the test.
    QString invalidGraphicOf(const QString& name)
    {
        try {
            picture.LoadFromFile(name);
        } catch (const EInvalidGraphic& e) {
            return e.message();
        }
        return {};
    }

    TempWorkDir work;
    TPicture picture;
};

// Each row copies a sample under a name whose extension differs only in case, so loading must
// match extensions without regard to case; rendering at the picture's own size must put the
// background colour at the probe.
TEST_F(MetafileTest, BothKindsLoadWithoutRegardToCaseAtTheirOwnSize)
{
    // The metafiles draw a filled rectangle over their whole area first; the probe lies in it.
    const struct {
        const char* sample;
        const char* as;
        QSize size;
        QPoint probe;
        QRgb colour;
    } rows[] = {
        {"storm.wmf", "storm.Wmf", {240, 160}, {8, 150}, qRgb(255, 215, 0)},
        {"storm.emf", "storm.EMF", {240, 160}, {8, 150}, qRgb(200, 240, 255)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.as);
        work.copySample(QString::fromLatin1(row.sample), QString::fromLatin1(row.as));
        ASSERT_NO_THROW(picture.LoadFromFile(QString::fromLatin1(row.as)));
        EXPECT_EQ(picture.size(), row.size);
        const QImage drawn = renderProportional(picture, row.size);
        EXPECT_EQ(drawn.pixel(row.probe), row.colour);
    }
}

// picture first holds the 240 x 160 WMF sample; every later load of bad content must fail with the
// one message and leave that picture in place, which the size check at the end shows.
TEST_F(MetafileTest, ContentsTheLibrariesRejectFailAndKeepThePictureItHad)
{
    work.copySample(QStringLiteral("storm.wmf"));
    picture.LoadFromFile(QStringLiteral("storm.wmf"));
    const QByteArray bitmap("BM not a metafile");
    // The EMF sample is read once so that two short copies can be cut from it, of 60 and 88 bytes,
    // both ending before the sample's 108-byte header record does.
    const QByteArray emf = [&] {
        work.copySample(QStringLiteral("storm.emf"));
        return work.readFile(QStringLiteral("storm.emf"));
    }();
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"text.wmf", bitmap}, {"text.emf", bitmap}, {"empty.wmf", {}},
        {"cut.emf", emf.left(60)}, {"header.emf", emf.left(88)},
    };
    for (const auto& row : rows) {
        work.writeFile(QString::fromLatin1(row.name), row.bytes);
        EXPECT_EQ(invalidGraphicOf(QString::fromLatin1(row.name)), QStringLiteral("Metafile is not valid")) << row.name;
    }
    EXPECT_EQ(picture.size(), QSize(240, 160));
}

TEST(WmfHeader, ALargestRecordBiggerThanTheFileIsRefusedBeforeTheLibraryAllocatesIt)
{
    // A fuzzed header claiming a 2.9 GB record made libwmf allocate that much for a 155-byte file.
    TempWorkDir work;
    work.copySample(QStringLiteral("storm.wmf"));
    const QByteArray sample = work.readFile(QStringLiteral("storm.wmf"));
    // Overwrites the 32-bit field 12 bytes into the 18-byte header that starts at headerAt: 22
    // when the file keeps its 22-byte placeable header, 0 when it does not.
    const auto withLargestRecord = [](QByteArray wmf, qsizetype headerAt, std::uint32_t words) {
        std::memcpy(wmf.data() + headerAt + 12, &words, sizeof words);
        return wmf;
    };
    // The count of 16-bit words after both headers: a 240-byte file, for example, gives (240 - 22
    // - 18) / 2 = 100, the largest value that the rows expect to be accepted.
    const qsizetype recordWords = (sample.size() - 22 - 18) / 2;
    const struct {
        const char* name;
        QByteArray wmf;
        bool sound;
    } rows[] = {
        {"the sample", sample, true},
        {"largest record as large as all records", withLargestRecord(sample, 22, recordWords), true},
        {"largest record a word larger than that", withLargestRecord(sample, 22, recordWords + 1), false},
        {"the fuzzed header", withLargestRecord(sample, 22, 0x5721000c), false},
        {"without the placeable header", sample.mid(22), true},
        {"without it, too large", withLargestRecord(sample.mid(22), 0, 0xffffffff), false},
        {"cut inside the header", sample.left(30), false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(wmfHeaderIsSound(row.wmf), row.sound) << row.name;
}

// A metafile of one SETDIBTODEV record whose bitmap has the header fields given and the
// number of pixel bytes given after its header.
QByteArray wmfWithBitmap(std::uint32_t headerSize, std::int32_t width, std::int32_t height,
                         std::uint16_t bits, std::uint32_t compression, int pixelBytes)
{
    QByteArray dib(int(headerSize) + pixelBytes, '\0');
    const auto put = [&](QByteArray& bytes, int at, auto value) {
        std::memcpy(bytes.data() + at, &value, sizeof value);
    };
    put(dib, 0, headerSize);
    // A 12-byte header holds a 16-bit width, height, plane count and bit count, with no
    // compression field; every other size gets the 32-bit layout, and its bytes from offset 20 on
    // stay zero.
    if (headerSize == 12) {
        put(dib, 4, std::uint16_t(width));
        put(dib, 6, std::uint16_t(height));
        put(dib, 8, std::uint16_t(1));
        put(dib, 10, bits);
    } else {
        put(dib, 4, width);
        put(dib, 8, height);
        put(dib, 12, std::uint16_t(1));
        put(dib, 14, bits);
        put(dib, 16, compression);
    }
    QByteArray record(6 + 18, '\0');
    // The size is counted in 16-bit words and rounded up to cover the pad byte added below: a
    // 40-byte header with 16 pixel bytes gives 24 + 56 = 80 bytes, written as (80 + 1) / 2 = 40
    // words.
    put(record, 0, std::uint32_t((record.size() + dib.size() + 1) / 2));
    put(record, 4, std::uint16_t(0x0d33));
    record += dib;
    if (record.size() % 2)
        record += '\0';
    const QByteArray end("\x03\x00\x00\x00\x00\x00", 6);
    // For that 80-byte record, the field at 6 becomes (18 + 80 + 6) / 2 = 52 words and the field
    // at 12 becomes 40, so every file built here has a header that wmfHeaderIsSound accepts, as
    // the test below checks.
    QByteArray header(18, '\0');
    put(header, 0, std::uint16_t(1));
    put(header, 2, std::uint16_t(9));
    put(header, 4, std::uint16_t(0x0300));
    put(header, 6, std::uint32_t((18 + record.size() + end.size()) / 2));
    put(header, 12, std::uint32_t(record.size() / 2));
    return header + record + end;
}

// Every row must also pass the header check, so each refusal here comes from the bitmap check
// alone; the 2 x 2, 24-bit rows rely on rows being padded to four bytes, 6 bytes of pixels
// becoming 8 per row and 16 in all.
TEST(WmfBitmaps, ABitmapMustHaveAHeaderTheLibraryReadsAndThePixelsItClaims)
{
    // libwmf read a fuzzed bitmap claiming 32767 scan lines for minutes.
    TempWorkDir work;
    work.copySample(QStringLiteral("storm.wmf"));
    QFile held(QStringLiteral(LESSON_HOSTILE_DIR "/dib-to-device-hang.wmf"));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    const struct {
        const char* name;
        QByteArray wmf;
        bool sound;
    } rows[] = {
        {"the sample", work.readFile(QStringLiteral("storm.wmf")), true},
        {"the fuzzed bitmap", held.readAll(), false},
        {"2 x 2, 24 bits, all its 16 bytes", wmfWithBitmap(40, 2, 2, 24, 0, 16), true},
        {"a row's worth short", wmfWithBitmap(40, 2, 2, 24, 0, 8), false},
        {"top-down rows", wmfWithBitmap(40, 2, -2, 24, 0, 16), true},
        {"an old 12-byte header", wmfWithBitmap(12, 2, 2, 24, 0, 16), true},
        {"a 124-byte header", wmfWithBitmap(124, 2, 2, 32, 3, 16), true},
        {"32767 x 32767 in no bytes", wmfWithBitmap(40, 32767, 32767, 24, 0, 0), false},
        {"run-length coded in a few bytes", wmfWithBitmap(40, 64, 64, 8, 1, 4), true},
        {"run-length coded, 5000 x 5000", wmfWithBitmap(40, 5000, 5000, 8, 1, 4), false},
        {"a header of 29 bytes", wmfWithBitmap(29, 2, 2, 24, 0, 16), false},
        {"a negative width", wmfWithBitmap(40, -2, 2, 24, 0, 16), false},
        {"a JPEG inside", wmfWithBitmap(40, 2, 2, 0, 4, 16), false},
        {"7 bits a pixel", wmfWithBitmap(40, 2, 2, 7, 0, 16), false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(wmfBitmapsAreSound(row.wmf), row.sound) << row.name;
        EXPECT_TRUE(wmfHeaderIsSound(row.wmf)) << row.name;
    }
}

// The rows count the description length at 60 in two-byte characters: 4 of them at offset 96 end
// at 104, inside the 108-byte record, while 8 end at 112, past it.
TEST(EmfHeader, WhatTheHeaderPointsAtMustLieInsideIt)
{
    // A fuzzed header whose description started past the end of the file made libemf2svg
    // read beyond its buffer.
    TempWorkDir work;
    work.copySample(QStringLiteral("storm.emf"));
    const QByteArray sample = work.readFile(QStringLiteral("storm.emf"));
    // Copies the sample and writes each 32-bit value at its byte offset in the machine's byte
    // order.
    const auto with = [&](std::initializer_list<std::pair<int, std::uint32_t>> fields) {
        QByteArray emf = sample;
        for (const auto& [offset, value] : fields)
            std::memcpy(emf.data() + offset, &value, sizeof value);
        return emf;
    };
    // The sample's header record is 108 bytes long; its description starts at 64, its pixel
    // format at 88-95.
    const struct {
        const char* name;
        QByteArray emf;
        bool sound;
    } rows[] = {
        {"the sample", sample, true},
        {"a description inside the header", with({{60, 4}, {64, 96}}), true},
        {"a description running past the header", with({{60, 8}, {64, 96}}), false},
        {"the fuzzed header: no description, its offset past the file", with({{64, 251}}), false},
        {"a description inside the fixed fields", with({{60, 2}, {64, 40}}), false},
        {"a header record longer than the file", with({{4, 400}}), false},
        {"a pixel format past the header", with({{88, 40}, {92, 100}}), false},
        {"a pixel format inside it", with({{88, 8}, {92, 100}}), true},
        {"cut inside the header", sample.left(80), false},
    };
    // The pixel-format rows pair a size at 88 with an offset at 92: 8 bytes at 100 end at exactly
    // 108 and pass, while 40 bytes end at 140 and fail.
    for (const auto& row : rows)
        EXPECT_EQ(emfHeaderIsSound(row.emf), row.sound) << row.name;
}

} // namespace
