#include "frmPhotoBomb.h"

#include "CopyLayer.h"
#include "DecoderClient.h"
#include "LessonTest.h"
#include "ManyPoints.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <sys/stat.h>

namespace {

class ImagestormTest : public LessonTest {
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        start(QStringLiteral("/opt/lesson/Imagestorm"), [](Shell& s) { s.CreateForm(frmPhotoBomb); });
    }

    // Presses the button with the timer's interval stretched first, so that every tick of
    // a test is one the test fires itself.
    void activate(const QString& name)
    {
        frmPhotoBomb->edtImageName->setText(name);
        frmPhotoBomb->tmrTimer->setInterval(24 * 3600 * 1000);
        click(frmPhotoBomb->btnActivateVirus);
        ASSERT_TRUE(frmPhotoBomb->tmrTimer->isActive());
    }

    // One tick through the timer's real binding.
    static void tick() { QMetaObject::invokeMethod(frmPhotoBomb->tmrTimer, "timeout"); }

    void writeBitmap(const QString& name, int width, int height, QColor colour)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        work->writeFile(name, bytes);
    }

    // What the window must show of the copies: each copy in order, a solid picture of the
    // given size and colour at the copy's top-left corner.
    static void expectCopies(const std::vector<std::pair<QSize, QColor>>& drawn)
    {
        const CopyLayer* layer = frmPhotoBomb->layCopies;
        ASSERT_EQ(layer->count(), int(drawn.size()));
        QImage expected(frmPhotoBomb->size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        QPainter painter(&expected);
        for (int i = 0; i < layer->count(); ++i)
            painter.fillRect(QRect(layer->bounds(i).topLeft(), drawn[size_t(i)].first), drawn[size_t(i)].second);
        painter.end();
        int wrong = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                wrong += layer->pixelAt({x, y}) != expected.pixel(x, y);
        EXPECT_EQ(wrong, 0);
    }

    QString missingText(const QString& name) const
    {
        return QStringLiteral("Cannot open file \"%1\". No such file or directory.")
            .arg(QDir(work->path()).canonicalPath() + u'/' + name);
    }
};

TEST_F(ImagestormTest, DesignAsLaidOut)
{
    EXPECT_EQ(frmPhotoBomb->windowTitle(), QStringLiteral("Photo Bomb"));
    EXPECT_EQ(frmPhotoBomb->size(), QSize(179, 99));
    EXPECT_EQ(frmPhotoBomb->lblImageName->text(), QStringLiteral("Image name:"));
    EXPECT_EQ(frmPhotoBomb->lblImageName->pos(), QPoint(8, 10));
    EXPECT_EQ(frmPhotoBomb->edtImageName->geometry(), QRect(8, 29, 161, 21));
    EXPECT_TRUE(frmPhotoBomb->edtImageName->text().isEmpty());
    EXPECT_EQ(frmPhotoBomb->btnActivateVirus->geometry(), QRect(8, 56, 161, 33));
    EXPECT_EQ(frmPhotoBomb->btnActivateVirus->text(), QStringLiteral("ACTIVATE VIRUS"));
    // The button is first in the tab order, so it has the focus at start.
    EXPECT_EQ(frmPhotoBomb->focusWidget(), frmPhotoBomb->btnActivateVirus);
    EXPECT_EQ(frmPhotoBomb->tmrTimer->interval(), 100);
    EXPECT_FALSE(frmPhotoBomb->tmrTimer->isActive());
    // Copies cover the label but stay below the edit box and the button.
    const QObjectList order = frmPhotoBomb->children();
    EXPECT_LT(order.indexOf(frmPhotoBomb->lblImageName), order.indexOf(frmPhotoBomb->layCopies));
    EXPECT_LT(order.indexOf(frmPhotoBomb->layCopies), order.indexOf(frmPhotoBomb->edtImageName));
    EXPECT_LT(order.indexOf(frmPhotoBomb->layCopies), order.indexOf(frmPhotoBomb->btnActivateVirus));
}

TEST_F(ImagestormTest, ButtonGrowsTheWindowAgainAfterAResizeAndLeavesTheTimerRunning)
{
    const QPoint corner = frmPhotoBomb->frameGeometry().topLeft();
    activate({});
    EXPECT_EQ(frmPhotoBomb->frameGeometry().size(), QSize(800, 640));
    EXPECT_EQ(frmPhotoBomb->frameGeometry().topLeft(), corner);
    frmPhotoBomb->resize(300, 200);
    click(frmPhotoBomb->btnActivateVirus);
    EXPECT_EQ(frmPhotoBomb->frameGeometry().size(), QSize(800, 640));
    EXPECT_TRUE(frmPhotoBomb->tmrTimer->isActive());
    EXPECT_EQ(frmPhotoBomb->layCopies->size(), frmPhotoBomb->size());
}

TEST_F(ImagestormTest, SmallPictureAtItsOwnSizeLargeOneShrunkEachAboveTheOnesBefore)
{
    writeBitmap(QStringLiteral("small.bmp"), 100, 50, Qt::red);
    writeBitmap(QStringLiteral("wide.BMP"), 600, 300, Qt::blue);
    activate(QStringLiteral("small.bmp"));
    std::vector<std::pair<QSize, QColor>> drawn;
    for (int i = 0; i < 12; ++i) {
        const bool wide = i % 3 == 1;
        frmPhotoBomb->edtImageName->setText(wide ? QStringLiteral("wide.BMP") : QStringLiteral("small.bmp"));
        tick();
        drawn.push_back(wide ? std::pair{QSize(300, 150), QColor(Qt::blue)} : std::pair{QSize(100, 50), QColor(Qt::red)});
    }
    expectCopies(drawn);
    for (int i = 0; i < frmPhotoBomb->layCopies->count(); ++i)
        EXPECT_EQ(frmPhotoBomb->layCopies->bounds(i).size(), QSize(300, 300));
}

TEST_F(ImagestormTest, CopiesFallOverTheWindowsCurrentOuterArea)
{
    writeBitmap(QStringLiteral("dot.bmp"), 2, 2, Qt::green);
    activate(QStringLiteral("dot.bmp"));
    const auto fallWithin = [](int from, QSize outer) {
        const CopyLayer* layer = frmPhotoBomb->layCopies;
        QRect spread;
        for (int i = from; i < layer->count(); ++i) {
            const QPoint p = layer->bounds(i).topLeft();
            EXPECT_TRUE(p.x() >= -150 && p.x() <= outer.width() - 151) << p.x();
            EXPECT_TRUE(p.y() >= -150 && p.y() <= outer.height() - 151) << p.y();
            spread |= QRect(p, QSize(1, 1));
        }
        // Copies spread over the area rather than gather in one place.
        EXPECT_GT(spread.width(), outer.width() / 2);
        EXPECT_GT(spread.height(), outer.height() / 2);
    };
    for (int i = 0; i < 200; ++i)
        tick();
    fallWithin(0, {800, 640});
    const QList<QRect> earlier = [] {
        QList<QRect> b;
        for (int i = 0; i < frmPhotoBomb->layCopies->count(); ++i)
            b.append(frmPhotoBomb->layCopies->bounds(i));
        return b;
    }();
    frmPhotoBomb->resize(400, 300);
    for (int i = 0; i < 200; ++i)
        tick();
    fallWithin(200, frmPhotoBomb->frameGeometry().size());
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(frmPhotoBomb->layCopies->bounds(i), earlier[i]);
}

TEST_F(ImagestormTest, FailedTickShowsTheErrorAndLeavesAnEmptyCopyTheNextNameIsReadAtTheNextTick)
{
    activate({});
    EXPECT_EQ(frmPhotoBomb->frameGeometry().size(), QSize(800, 640));
    tick();
    EXPECT_EQ(host.take(), (std::vector<Box>{{QStringLiteral("error"), QStringLiteral("Imagestorm"),
                                              QStringLiteral("Unknown picture file extension (.)")}}));
    work->writeFile(QStringLiteral("photo.png"), QByteArray("not read"));
    frmPhotoBomb->edtImageName->setText(QStringLiteral("photo.png"));
    tick();
    frmPhotoBomb->edtImageName->setText(QStringLiteral("nothere.bmp"));
    tick();
    EXPECT_EQ(host.takeTexts(), (QStringList{QStringLiteral("Unknown picture file extension (.png)"),
                                             missingText(QStringLiteral("nothere.bmp"))}));
    writeBitmap(QStringLiteral("nothere.bmp"), 100, 50, Qt::red);
    tick();
    EXPECT_TRUE(host.take().empty());
    EXPECT_TRUE(frmPhotoBomb->tmrTimer->isActive());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(frmPhotoBomb->layCopies->isEmpty(i));
    EXPECT_FALSE(frmPhotoBomb->layCopies->isEmpty(3));
    expectCopies({{{}, Qt::transparent}, {{}, Qt::transparent}, {{}, Qt::transparent}, {{100, 50}, Qt::red}});
}

TEST_F(ImagestormTest, TicksWhileAnErrorBoxIsOpenAreSkipped)
{
    activate(QStringLiteral("gone.tif"));
    int nested = 0;
    host.whileOpen = [&](const Box&) {
        if (nested++ < 5) {
            tick();
            tick();
        }
    };
    tick();
    EXPECT_EQ(host.takeTexts(), QStringList{missingText(QStringLiteral("gone.tif"))});
    EXPECT_EQ(frmPhotoBomb->layCopies->count(), 1);
    // Once the box is closed the next tick fails again with a box of its own.
    tick();
    EXPECT_EQ(host.takeTexts(), QStringList{missingText(QStringLiteral("gone.tif"))});
    EXPECT_EQ(frmPhotoBomb->layCopies->count(), 2);
    host.whileOpen = nullptr;
}

TEST_F(ImagestormTest, APictureThatHangsOrCrashesItsDecoderGivesTheErrorBoxAndTheTicksGoOn)
{
    PictureDecoder& decoder = PictureDecoder::instance();
    work->writeFile(QStringLiteral("hang.wmf"), "a metafile its decoder never finishes");
    work->copySample(QStringLiteral("storm.wmf"));
    work->copySample(QStringLiteral("storm.tif"));
    // Stands in for a library that never finishes a picture: it reads the request and waits.
    work->writeFile(QStringLiteral("hang.sh"), "#!/bin/sh\nhead -c 8 <&3 >/dev/null\nexec sleep 600\n");
    QFile::setPermissions(work->filePath(QStringLiteral("hang.sh")), QFile::ReadOwner | QFile::ExeOwner);
    // Stands in for a library that crashes on every file: it reads the request and dies.
    work->writeFile(QStringLiteral("crash.sh"), "#!/bin/sh\nhead -c 8 <&3 >/dev/null\nkill -SEGV $$\n");
    QFile::setPermissions(work->filePath(QStringLiteral("crash.sh")), QFile::ReadOwner | QFile::ExeOwner);

    // Each tick that reads the file fails, the first at the time limit, the later ones at once.
    decoder.setProgram(work->filePath(QStringLiteral("hang.sh")));
    decoder.setTimeLimit(1000);
    activate(QStringLiteral("hang.wmf"));
    tick();
    tick();
    decoder.setTimeLimit(4000);
    decoder.setProgram({});
    frmPhotoBomb->edtImageName->setText(QStringLiteral("storm.wmf"));
    tick();
    decoder.setProgram(work->filePath(QStringLiteral("crash.sh")));
    frmPhotoBomb->edtImageName->setText(QStringLiteral("storm.tif"));
    tick();
    decoder.setProgram({});
    tick();
    EXPECT_EQ(host.takeTexts(), (QStringList{QStringLiteral("Metafile is not valid."), QStringLiteral("Metafile is not valid."),
                                             QStringLiteral("TIFF image is not valid.")}));
    EXPECT_TRUE(frmPhotoBomb->tmrTimer->isActive());
    const QList<bool> empty{true, true, false, true, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(frmPhotoBomb->layCopies->isEmpty(i), empty[i]) << i;
}

TEST_F(ImagestormTest, AFifoUnderThePicturesNameFailsEachTickAtOnce)
{
    // Opened, a FIFO would hold the window until a writer came.
    for (const char* name : {"pipe.wmf", "pipe.bmp"})
        ASSERT_EQ(::mkfifo(QFile::encodeName(work->filePath(QString::fromLatin1(name))).constData(), 0600), 0);
    activate(QStringLiteral("pipe.wmf"));
    tick();
    frmPhotoBomb->edtImageName->setText(QStringLiteral("pipe.bmp"));
    tick();
    const QString folder = QDir(work->path()).canonicalPath();
    EXPECT_EQ(host.takeTexts(), (QStringList{QStringLiteral("Cannot open file \"%1/pipe.wmf\". Not a regular file.").arg(folder),
                                             QStringLiteral("Cannot open file \"%1/pipe.bmp\". Not a regular file.").arg(folder)}));
    EXPECT_EQ(frmPhotoBomb->layCopies->count(), 2);
}

TEST_F(ImagestormTest, AManyPointMetafileKeepsTheTick)
{
    // Each takes Qt SVG a second or more to draw. The decoder draws it once, for
    // the copy's size, and every tick copies that image.
    PictureDecoder& decoder = PictureDecoder::instance();
    // A slow machine must still draw it once.
    decoder.setTimeLimit(60000);
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"points.emf", manyPointEmf(1500)},
        {"points.wmf", manyPointWmf(900)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        work->writeFile(QString::fromLatin1(row.name), row.bytes);
        activate(QString::fromLatin1(row.name));
        // The first tick waits for the decoder.
        tick();
        ASSERT_TRUE(host.take().empty());
        const int before = frmPhotoBomb->layCopies->count();
        ASSERT_FALSE(frmPhotoBomb->layCopies->isEmpty(before - 1));
        // The timer at its own interval for three seconds: thirty ticks fall due. Drawn on
        // every tick, the picture let three or four of them through.
        frmPhotoBomb->tmrTimer->setInterval(100);
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        frmPhotoBomb->tmrTimer->setInterval(24 * 3600 * 1000);
        EXPECT_GE(frmPhotoBomb->layCopies->count() - before, 10);
        EXPECT_TRUE(host.take().empty());
        EXPECT_FALSE(frmPhotoBomb->layCopies->isEmpty(frmPhotoBomb->layCopies->count() - 1));
    }
    decoder.setTimeLimit(4000);
}

TEST_F(ImagestormTest, TheWindowAnswersWhileTheDecoderWorksAndClosingItEndsTheWait)
{
    PictureDecoder& decoder = PictureDecoder::instance();
    // Stands in for a library that never finishes a picture: it reads the request and waits.
    work->writeFile(QStringLiteral("hang.sh"), "#!/bin/sh\nhead -c 8 <&3 >/dev/null\nexec sleep 600\n");
    QFile::setPermissions(work->filePath(QStringLiteral("hang.sh")), QFile::ReadOwner | QFile::ExeOwner);
    work->writeFile(QStringLiteral("slow.wmf"), "a metafile its decoder never finishes");
    decoder.setProgram(work->filePath(QStringLiteral("hang.sh")));
    // Far longer than the test: the wait ends because the window closes.
    decoder.setTimeLimit(30000);
    activate(QStringLiteral("slow.wmf"));

    // What happens in the window while the tick waits: another tick falls due, the button is
    // pressed, and the user closes the window.
    int during = 0;
    pid_t waitedFor = -1;
    int copiesDuring = -1;
    QTimer::singleShot(0, frmPhotoBomb, [&] {
        ++during;
        waitedFor = decoder.processId();
        tick();
        frmPhotoBomb->resize(300, 200);
        click(frmPhotoBomb->btnActivateVirus);
        copiesDuring = frmPhotoBomb->layCopies->count();
        frmPhotoBomb->close();
    });
    tick();
    EXPECT_EQ(during, 1);
    EXPECT_GT(waitedFor, 0);
    // The tick that fell due was skipped; the button answered.
    EXPECT_EQ(copiesDuring, 1);
    EXPECT_EQ(frmPhotoBomb->frameGeometry().size(), QSize(800, 640));
    // Closing ended the wait at once, silently, and stopped the decoder.
    EXPECT_TRUE(host.take().empty());
    EXPECT_EQ(decoder.processId(), -1);
    EXPECT_FALSE(frmPhotoBomb->isVisible());
    EXPECT_EQ(frmPhotoBomb->layCopies->count(), 1);
    EXPECT_TRUE(frmPhotoBomb->layCopies->isEmpty(0));

    decoder.setProgram({});
    decoder.setTimeLimit(4000);
    // Closing the window told the application to end; an application loop run to its end
    // clears that for the tests that follow.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace
