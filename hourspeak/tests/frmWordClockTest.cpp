#include "frmWordClock.h"

#include "Clock.h"
#include "Exceptions.h"
#include "LessonTest.h"

#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include <chrono>
#include <vector>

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

// The timer's ticks, read through the replaceable clock, move the seconds line on by exactly
// one each, whatever the phase of the monotonic clock: a coarse timer drifts its ticks onto
// that clock's round boundaries, and where the wall clock's seconds lie near them, a second is
// skipped and the one before it shown twice. 120 ticks of the real interval would take two
// minutes, so the timer runs at a tenth of it (restarted here, as the program never does) and
// the replaced clock runs ten times as fast: one tick is still one second of the clock.
TEST_F(HourspeakTest, EveryTickMovesTheSecondsOnByExactlyOne)
{
    using namespace std::chrono;
    constexpr int interval = 100;
    constexpr int ticks = 120;
    const auto monotonicMs = [] {
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    };
    // Started 40 ms into a 100 ms step of the monotonic clock, a coarse timer pulls its ticks
    // back onto the step (5% a tick); with each tick 0.3 s into its second of the replaced
    // clock, that pulls them into the second before.
    QTimer* timer = frmWordClock->tmrTimer;
    timer->stop();
    while (monotonicMs() % interval != 40) {
    }
    const steady_clock::time_point started = steady_clock::now();
    const QDateTime base(QDate(2026, 12, 17), QTime(9, 0, 0, 300));
    hourspeak::setClock([started, base] {
        const auto elapsed = duration_cast<milliseconds>(steady_clock::now() - started).count();
        return base.addMSecs(elapsed * 1000 / interval);
    });
    timer->setInterval(interval);
    timer->start();

    struct Tick {
        steady_clock::time_point at;
        int second;
    };
    std::vector<Tick> seen;
    QEventLoop loop;
    const auto connection = QObject::connect(timer, &QTimer::timeout, &loop, [&] {
        // Runs after the form's own handler, which was connected first.
        seen.push_back({steady_clock::now(), frmWordClock->lblSeconds->text().section(QLatin1Char(' '), 0, 0).toInt()});
        if (seen.size() == ticks)
            loop.quit();
    });
    QTimer::singleShot(ticks * interval * 4, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    ASSERT_EQ(seen.size(), size_t(ticks)) << "the timer stopped ticking";

    // A tick the machine held up (or the one right after it) is not judged: only a pair of
    // ticks about one interval apart says whether the timer kept its phase.
    int judged = 0;
    for (size_t i = 1; i < seen.size(); ++i) {
        const auto gap = duration_cast<milliseconds>(seen[i].at - seen[i - 1].at).count();
        if (gap < interval * 6 / 10 || gap > interval * 14 / 10)
            continue;
        ++judged;
        EXPECT_EQ(seen[i].second, (seen[i - 1].second + 1) % 60)
            << "tick " << i << ": the seconds line went from " << seen[i - 1].second << " to " << seen[i].second;
    }
    if (judged < ticks / 2)
        GTEST_SKIP() << "the machine held the ticks up too often to judge (" << judged << " pairs)";
}

} // namespace
