/*
 * Tests picture controls by what they draw and hold. It covers TImage's placement of a picture
 * under each stretch and proportional mode and its loading by file extension. It also covers
 * TSpeedButton's glyph size and TDateTimePicker's date text and value, including days and times
 * that summer time skips.
 */
#include "DateTimePicker.h"
#include "Image.h"
#include "LocalTimeZone.h"

#include "Exceptions.h"
#include "Picture.h"
#include "QtPrinters.h"
#include "TempDir.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// An opaque picture of one colour, so any pixel of the control can be tested for it.
QImage filled(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

bool isRed(const QImage& shot, int x, int y)
{
    return shot.pixelColor(x, y) == QColor(Qt::red);
}

struct DrawCase {
    const char* name;
    QSize picture;
    bool stretch;
    bool proportional;
    QPoint inside;    // a point of the control the picture covers
    QPoint outside;   // a point it leaves bare (-1, -1: none)
};

class ImageDrawTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(ImageDrawTest, CoversWhatTheModeGives)
{
    const DrawCase& c = GetParam();
    TImage image;
    // A 100 by 100 control, grabbed without being shown.
    image.resize(100, 100);
    image.setPicture(filled(c.picture.width(), c.picture.height(), Qt::red));
    image.setStretch(c.stretch);
    image.setProportional(c.proportional);
    const QImage shot = image.grab().toImage();
    EXPECT_TRUE(isRed(shot, c.inside.x(), c.inside.y()));
    if (c.outside.x() >= 0)
        EXPECT_FALSE(isRed(shot, c.outside.x(), c.outside.y()));
}

// Worked sizes for the proportional cases in a 100 by 100 control. 200 by 100 shrinks by half to
// 100 by 50, so (98, 48) is covered and (50, 55) is not. 50 by 400 shrinks by a quarter to 12.5 by
// 100, so column 11 is covered and column 15 is not. 40 by 20 fits and keeps its own size,
// proportional or not.
INSTANTIATE_TEST_SUITE_P(Table, ImageDrawTest, ::testing::Values(
    DrawCase{"OwnSizeFromTopLeft", {40, 20}, false, false, {39, 19}, {45, 25}},
    DrawCase{"StretchedSmallFillsControl", {40, 20}, true, false, {98, 98}, {-1, -1}},
    DrawCase{"StretchedLargeFillsControl", {300, 50}, true, false, {98, 98}, {-1, -1}},
    DrawCase{"ProportionalSmallKeepsOwnSize", {40, 20}, false, true, {39, 19}, {45, 25}},
    DrawCase{"ProportionalWideShrinksToWidth", {200, 100}, false, true, {98, 48}, {50, 55}},
    DrawCase{"ProportionalTallShrinksToHeight", {50, 400}, false, true, {11, 98}, {15, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

// Relative names are expected to resolve in the working directory that TempWorkDir provides; the
// case of the extension does not matter.
TEST(ImageTest, LoadsByExtensionAndKeepsPictureOnFailure)
{
    TempWorkDir work;
    ASSERT_TRUE(filled(30, 10, Qt::blue).save(work.filePath(QStringLiteral("wide.bmp"))));
    ASSERT_TRUE(filled(7, 5, Qt::green).save(work.filePath(QStringLiteral("small.BMP")), "BMP"));
    work.writeFile(QStringLiteral("broken.bmp"), "not a picture");

    TImage image;
    image.LoadFromFile(QStringLiteral("wide.bmp"));
    EXPECT_EQ(image.picture().size(), QSize(30, 10));
    EXPECT_EQ(image.picture().pixelColor(3, 3), QColor(Qt::blue));
    image.LoadFromFile(QStringLiteral("small.BMP"));
    EXPECT_EQ(image.picture().size(), QSize(7, 5));

    // A missing file and a file with bad contents raise different errors, and neither replaces the
    // picture loaded before.
    EXPECT_THROW(image.LoadFromFile(QStringLiteral("missing.bmp")), EFOpenError);
    EXPECT_THROW(image.LoadFromFile(QStringLiteral("broken.bmp")), EInvalidGraphic);
    EXPECT_EQ(image.picture().size(), QSize(7, 5));
    EXPECT_EQ(image.picture().pixelColor(3, 3), QColor(Qt::green));
}

TEST(SpeedButtonTest, GlyphShownAtItsOwnSize)
{
    TSpeedButton button;
    button.resize(137, 133);
    // The 64 by 48 glyph is not scaled to the 137 by 133 button. Centred, it spans about x 36 to
    // 100 and y 42 to 90, so it covers the centre (68, 66) but not (10, 10).
    button.setGlyph(filled(64, 48, Qt::red));
    EXPECT_EQ(button.iconSize(), QSize(64, 48));
    const QImage shot = button.grab().toImage();
    EXPECT_TRUE(isRed(shot, 68, 66));     // the centre
    EXPECT_FALSE(isRed(shot, 10, 10));
}

TEST(DateTimePickerTest, ShortDateFormatAndValueWithTime)
{
    TDateTimePicker picker;
    // The time part stays in the value even though the shown text is the date alone.
    const TDateTime value = EncodeDate(2019, 5, 23) + EncodeTime(16, 55, 0, 0);
    picker.setDateTime(value);
    EXPECT_DOUBLE_EQ(picker.DateTime(), value);
    EXPECT_EQ(picker.Date(), QDate(2019, 5, 23));
    // Short date format: a four-digit year, then a two-digit month and day, separated by slashes.
    EXPECT_EQ(picker.text(), QStringLiteral("2019/05/23"));
}

// A date-time value is a time on no clock: a day or a time that the local clocks skip when
// summer time starts is still one the picker holds and shows.
TEST(DateTimePickerTest, ADayOrTimeTheClocksSkipIsKept)
{
    const struct {
        const char* zone;
        TDateTime value;
        QDate date;
        const char* shown;
    } cases[] = {
        // Summer time there once began at midnight: the day started at 01:00.
        {"America/Sao_Paulo", EncodeDate(2018, 11, 4), QDate(2018, 11, 4), "2018/11/04"},
        {"Europe/Berlin", EncodeDate(2021, 3, 28) + EncodeTime(2, 30, 0, 0), QDate(2021, 3, 28), "2021/03/28"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        const LocalTimeZone zone(c.zone);
        TDateTimePicker picker;
        // A different value is set first, so the second call is a change of value.
        picker.setDateTime(EncodeDate(2019, 5, 23));
        picker.setDateTime(c.value);
        EXPECT_DOUBLE_EQ(picker.DateTime(), c.value);
        EXPECT_EQ(picker.Date(), c.date);
        EXPECT_EQ(picker.text(), QString::fromLatin1(c.shown));
    }
}

} // namespace
