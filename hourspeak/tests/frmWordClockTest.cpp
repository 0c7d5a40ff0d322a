#include "frmWordClock.h"

#include "Clock.h"
#include "Exceptions.h"
#include "LessonTest.h"

#include <QLabel>
#include <QTimer>

namespace {

class HourspeakTest : public LessonTest {
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        start(QStringLiteral("/opt/lesson/Hourspeak"), [](Shell& s) { s.CreateForm(frmWordClock); });
    }

    void TearDown() override
    {
        hourspeak::setClock({});
        LessonTest::TearDown();
    }

    // One tick of the timer, through its real binding, at the given time of day.
    QStringList tickAt(const QString& hhmmss)
    {
        const QDateTime at(QDate(2026, 12, 17), QTime::fromString(hhmmss, QStringLiteral("HH:mm:ss")));
        hourspeak::setClock([at] { return at; });
        QMetaObject::invokeMethod(frmWordClock->tmrTimer, "timeout", Qt::DirectConnection);
        return lines();
    }

    static QStringList lines()
    {
        return {frmWordClock->lblSeconds->text(), frmWordClock->lblMinutes->text(),
                frmWordClock->lblHours->text()};
    }
};

TEST_F(HourspeakTest, DesignTextsUntilTheFirstTick)
{
    const auto* f = frmWordClock;
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Word Clock"));
    EXPECT_EQ(f->size(), QSize(432, 262));
    EXPECT_EQ(f->shpBackground->geometry(), QRect(0, 0, 641, 481));
    EXPECT_EQ(f->lblHeader->geometry(), QRect(16, 24, 385, 57));
    EXPECT_EQ(f->lblHours->geometry(), QRect(16, 168, 409, 41));
    EXPECT_EQ(f->lblDate->geometry(), QRect(16, 208, 409, 33));
    EXPECT_EQ(f->lblHeader->font().pixelSize(), 48);
    EXPECT_EQ(f->lblHeader->font().weight(), QFont::Bold);
    EXPECT_EQ(f->lblMinutes->font().pixelSize(), 36);
    EXPECT_EQ(f->lblMinutes->font().weight(), QFont::Light);
    EXPECT_EQ(f->lblDate->font().pixelSize(), 24);
    EXPECT_EQ(f->lblDate->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_TRUE(f->tmrTimer->isActive());
    EXPECT_EQ(f->tmrTimer->interval(), 1000);
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("FIFTEEN seconds and"),
                                    QStringLiteral("THREE minutes past"),
                                    QStringLiteral("EIGHT in the morning")}));
}

struct TickCase {
    const char* time;
    const char* seconds;
    const char* minutes;
    const char* hours;
};

TEST_F(HourspeakTest, TickTellsTheTimeOfDay)
{
    const TickCase cases[] = {
        {"00:00:05", "5 seconds and", "0 minutes past", "12 in the morning"},
        {"00:00:00", "0 seconds and", "0 minutes past", "12 in the morning"},
        {"01:01:01", "1 seconds and", "1 minutes past", "1 in the morning"},
        {"11:59:59", "59 seconds and", "59 minutes past", "11 in the morning"},
        {"12:00:00", "0 seconds and", "0 minutes past", "12 in the afternoon"},
        {"12:30:07", "7 seconds and", "30 minutes past", "12 in the afternoon"},
        {"17:59:59", "59 seconds and", "59 minutes past", "5 in the afternoon"},
        {"18:00:00", "0 seconds and", "0 minutes past", "6 in the evening"},
        {"23:59:59", "59 seconds and", "59 minutes past", "11 in the evening"},
    };
    for (const TickCase& c : cases) {
        EXPECT_EQ(tickAt(QString::fromLatin1(c.time)),
                  (QStringList{QString::fromLatin1(c.seconds), QString::fromLatin1(c.minutes),
                               QString::fromLatin1(c.hours)}))
            << c.time;
    }
    EXPECT_EQ(frmWordClock->lblHeader->text(), QStringLiteral("IT IS"));
    EXPECT_EQ(frmWordClock->lblDate->text(), QStringLiteral("on THURSDAY, day 8 of JANUARY"));
}

TEST_F(HourspeakTest, FailedTickShowsTheErrorBox)
{
    hourspeak::setClock([]() -> QDateTime { throw EOSError(QStringLiteral("The clock cannot be read")); });
    QMetaObject::invokeMethod(frmWordClock->tmrTimer, "timeout", Qt::DirectConnection);
    EXPECT_EQ(host.take(), (std::vector<Box>{{QStringLiteral("error"), QStringLiteral("Hourspeak"),
                                              QStringLiteral("The clock cannot be read.")}}));
    EXPECT_EQ(lines()[0], QStringLiteral("FIFTEEN seconds and"));
    EXPECT_TRUE(frmWordClock->tmrTimer->isActive());
}

} // namespace
