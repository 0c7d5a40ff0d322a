/*
 * Drives the calculator window through its buttons with scripted dialog answers, and checks the
 * layout, the memo lines, which buttons are enabled and the formula picture. Each test starts the
 * lesson program with a fresh Form1. The fixture first copies the three formula pictures into the
 * working folder, where the form loads them by bare file name. Answers must be queued on the
 * dialog host before the click that opens the prompts; host.take() then returns the boxes shown,
 * in order.
 */
#include "MainForm.h"

#include "Image.h"
#include "LessonTest.h"
#include "LineList.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

class ApexmeterTest : public LessonTest {
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        for (const char* picture : {"SlantHeight2.png", "Volume.png", "SurfaceArea.png"})
            work->copySample(QString::fromLatin1(picture));
        start(QStringLiteral("/opt/lesson/Apexmeter"), [](Shell& s) { s.CreateForm(Form1); });
    }

    QStringList memoLines() const
    {
        return Form1->Memo1->Lines.lines();
    }

    // Makes a cone from the two answers; an empty answer stands for Cancel.
    void newCone(const QString& height, const QString& diameter)
    {
        // Queued in prompt order, height first; each answer goes to the next input box.
        for (const QString& answer : {height, diameter}) {
            if (answer.isEmpty())
                host.answerCancel();
            else
                host.answer(answer);
        }
        click(Form1->sbnNewCone);
        const std::vector<Box> boxes = host.take();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0], (Box{QStringLiteral("input"), QStringLiteral("Cone calculator"),
                                 QStringLiteral("Enter height of cone")}));
        EXPECT_EQ(boxes[1], (Box{QStringLiteral("input"), QStringLiteral("Cone calculator"),
                                 QStringLiteral("Enter diameter of cone")}));
    }

    // The memo after a 10.5 by 8.6 cone: the heading, the empty line from the leading break, and
    // the three description lines.
    const QStringList defaultCone{QStringLiteral("Calculations for cone "), QString(),
                                  QStringLiteral("New Cone object created: "),
                                  QStringLiteral("Height: 10.50"),
                                  QStringLiteral("Diameter of Base: 8.60")};
};

TEST_F(ApexmeterTest, DesignAsLaidOut)
{
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(Form1->size(), QSize(608, 406));
    EXPECT_EQ(Form1->Label1->geometry(), QRect(0, 0, 608, 33));
    EXPECT_EQ(Form1->Image1->geometry(), QRect(16, 54, 287, 187));
    EXPECT_FALSE(Form1->Image1->picture().isNull());
    // Image2 has no picture until a measure is shown.
    EXPECT_TRUE(Form1->Image2->picture().isNull());
    EXPECT_EQ(Form1->sbnNewCone->geometry(), QRect(8, 247, 137, 133));
    EXPECT_FALSE(Form1->sbnNewCone->glyph().isNull());
    EXPECT_EQ(Form1->btnSurfaceArea->geometry(), QRect(177, 307, 125, 30));
    EXPECT_EQ(Form1->Memo1->geometry(), QRect(322, 194, 259, 195));
    for (QPushButton* b : {Form1->btnSlantHeight, Form1->btnSurfaceArea, Form1->btnVolume})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    // The creation handler replaced the design's two lines.
    EXPECT_EQ(memoLines(), QStringList{QStringLiteral("Calculations for cone ")});
    EXPECT_EQ(Form1->Memo1->Lines.Text(), QStringLiteral("Calculations for cone \r\n"));

    // The title keeps to the top edge when the window is widened.
    Form1->resize(800, 406);
    EXPECT_EQ(Form1->Label1->geometry(), QRect(0, 0, 800, 33));
}

TEST_F(ApexmeterTest, CancelledPromptsMakeTheDefaultConeAndItsMeasures)
{
    newCone({}, {});
    EXPECT_EQ(memoLines(), defaultCone);
    EXPECT_TRUE(Form1->btnVolume->isEnabled());

    click(Form1->btnSlantHeight);
    click(Form1->btnVolume);
    click(Form1->btnSurfaceArea);
    click(Form1->btnSurfaceArea);
    // mid(5) skips the five cone lines. Each click appends an empty line and its result, and a
    // repeated click appends again.
    EXPECT_EQ(memoLines().mid(5),
              (QStringList{QString(), QStringLiteral("Slant height =        11.34637"),
                           QString(), QStringLiteral("Volume =       203.30817"),
                           QString(), QStringLiteral("Surface area =       211.36437"),
                           QString(), QStringLiteral("Surface area =       211.36437")}));
    EXPECT_TRUE(Form1->Image2->Stretch());
    // The image holds the picture of the last button clicked.
    EXPECT_EQ(Form1->Image2->picture().size(), QImage(QStringLiteral("SurfaceArea.png")).size());
}

TEST_F(ApexmeterTest, SecondConeForgetsEarlierResults)
{
    newCone(QStringLiteral("3"), QStringLiteral("8"));
    click(Form1->btnSlantHeight);
    EXPECT_EQ(memoLines().last(), QStringLiteral("Slant height =         5.00000"));

    // The new cone rewrites the memo, so the first cone's slant line is gone.
    newCone(QStringLiteral("10.5"), QStringLiteral("8.6"));
    EXPECT_EQ(memoLines(), defaultCone);
}

TEST_F(ApexmeterTest, AnswerThatIsNotANumberChangesNothing)
{
    newCone({}, {});
    host.answer(QStringLiteral("ten"));
    click(Form1->sbnNewCone);
    // The height fails to parse, so the diameter prompt never opens: one input box, then the
    // error.
    EXPECT_EQ(host.take(), (std::vector<Box>{
        {QStringLiteral("input"), QStringLiteral("Cone calculator"), QStringLiteral("Enter height of cone")},
        {QStringLiteral("error"), QStringLiteral("Apexmeter"),
         QStringLiteral("'ten' is not a valid floating point value.")}}));

    // A bad diameter after a good height leaves the earlier cone too.
    host.answer(QStringLiteral("3"));
    host.answer(QStringLiteral("8,6"));
    click(Form1->sbnNewCone);
    // The error comes after both prompts; the volume below still matches the default cone, so it
    // was not replaced.
    EXPECT_EQ(host.takeTexts().last(), QStringLiteral("'8,6' is not a valid floating point value."));
    EXPECT_EQ(memoLines(), defaultCone);
    click(Form1->btnVolume);
    EXPECT_EQ(memoLines().last(), QStringLiteral("Volume =       203.30817"));
}

TEST_F(ApexmeterTest, MissingPictureKeepsResultLineAndEarlierPicture)
{
    newCone({}, {});
    click(Form1->btnVolume);
    const QImage volume = Form1->Image2->picture();
    ASSERT_FALSE(volume.isNull());
    // Removed from the working folder after the fixture copied it in.
    QFile::remove(QStringLiteral("SlantHeight2.png"));

    click(Form1->btnSlantHeight);
    const std::vector<Box> boxes = host.take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, QStringLiteral("error"));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("SlantHeight2.png"))) << boxes[0].text.toStdString();
    EXPECT_EQ(memoLines().last(), QStringLiteral("Slant height =        11.34637"));
    // The failed load keeps the Volume picture.
    EXPECT_EQ(Form1->Image2->picture(), volume);
}

} // namespace
