#include "Metafile.h"
#include "MetafileCodec.h"

#include "Exceptions.h"
#include "Picture.h"
#include "TempDir.h"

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

TEST_F(MetafileTest, ContentsTheLibrariesRejectFailAndKeepThePictureItHad)
{
    work.copySample(QStringLiteral("storm.wmf"));
    picture.LoadFromFile(QStringLiteral("storm.wmf"));
    const QByteArray bitmap("BM not a metafile");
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
    const auto withLargestRecord = [](QByteArray wmf, qsizetype headerAt, std::uint32_t words) {
        std::memcpy(wmf.data() + headerAt + 12, &words, sizeof words);
        return wmf;
    };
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

TEST(EmfHeader, WhatTheHeaderPointsAtMustLieInsideIt)
{
    // A fuzzed header whose description started past the end of the file made libemf2svg
    // read beyond its buffer.
    TempWorkDir work;
    work.copySample(QStringLiteral("storm.emf"));
    const QByteArray sample = work.readFile(QStringLiteral("storm.emf"));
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
    for (const auto& row : rows)
        EXPECT_EQ(emfHeaderIsSound(row.emf), row.sound) << row.name;
}

} // namespace
