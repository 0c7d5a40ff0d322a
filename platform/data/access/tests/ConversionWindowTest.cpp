/*
 * Checks the progress window shown while an Access file is converted on open. The window must
 * appear once, draw the file name and a table count, let none of the program's own timers fire,
 * and be gone once the open returns. A second test drives the progress clock directly, to show
 * that nothing is reported before its delay has passed and that the end is reported only after
 * something was shown.
 */
#include "ConversionProcess.h"
#include "ConversionWindow.h"
#include "SlowReader.h"

#include "../../tests/DataFixture.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

using namespace accessdb;

namespace conversionwindow {

// What the progress window showed: how often it appeared, and the texts it drew.
class WindowWatch : public QObject {
public:
    // Installed on the application, so it sees the events of every object for as long as it lives;
    // the destructor removes it again.
    WindowWatch() { qApp->installEventFilter(this); }
    ~WindowWatch() override { qApp->removeEventFilter(this); }

    int shown = 0;
    std::set<QString> texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        const QWidget* window = widget->window();
        // Only widgets whose top-level window carries the progress window's object name count.
        if (window->objectName() != QLatin1String(ConversionWindow::objectName))
            return false;
        // A Show on the window itself counts as one appearance; shows of its child widgets do not.
        if (event->type() == QEvent::Show && widget == window)
            ++shown;
        // Only label texts that were actually painted are collected, not texts that were set but
        // never drawn.
        if (event->type() == QEvent::Paint)
            if (auto* label = qobject_cast<QLabel*>(widget))
                texts.insert(label->text());
        // Never consumes an event, so watching changes nothing on screen.
        return false;
    }
};

class ConversionWindowTest : public DataTest {};

TEST_F(ConversionWindowTest, SlowConversionShowsTheFileAndTheTablesDoneUntilItEnds)
{
    const SlowReader reader(work);
    // 20 header bytes padded with zeros to 4096 bytes.
    work.writeFile(QStringLiteral("music.mdb"), QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4076, 0));
    // A timer of the program's own: it must not fire in the middle of opening the database.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // Ticks every 10 ms; opening the database must not deliver this timer's events.
    timer.start(10);
    WindowWatch watch;
    connect(QStringLiteral("music.mdb"));
    // Returns only after the conversion has ended.
    con.Open();
    timer.stop();

    EXPECT_EQ(watch.shown, 1);
    EXPECT_TRUE(watch.texts.count(QStringLiteral("Converting music.mdb from the Access format…")));
    EXPECT_TRUE(watch.texts.count(QStringLiteral("1 of 2 tables"))) << watch.texts.size();
    EXPECT_EQ(ticks, 0);
    // The progress window must be gone from the top-level widgets once the open has returned.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_NE(window->objectName(), QLatin1String(ConversionWindow::objectName));
    open(QStringLiteral("SELECT Name FROM Members ORDER BY ID"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Ann"), QStringLiteral("Bo"), QStringLiteral("Cy")}));
    // The kept Access copy starts with the same four bytes as the file written above.
    EXPECT_EQ(work.readFile(QStringLiteral("music.access.mdb")).left(4), QByteArray("\x00\x01\x00\x00", 4));
}

TEST(ConversionProgressClock, TellsNothingBeforeItsTimeAndEndsWhatItShowed)
{
    struct Record : ConversionWatcher {
        QStringList calls;
        void progress(const QString& file, int done, int all) override
        {
            calls << QStringLiteral("%1 %2/%3").arg(file).arg(done).arg(all);
        }
        void finished() override { calls << QStringLiteral("end"); }
    } record;
    {
        // With a delay far longer than this block lasts, nothing is reported, not even the end.
        ConversionProgress quick(&record, QStringLiteral("/d/music.mdb"), 3600 * 1000);
        quick.setTables(0, 3);
        quick.tick();
        quick.setTables(3, 3);
    }
    EXPECT_TRUE(record.calls.isEmpty());
    {
        // With no delay every call reports: tick sends 0/0 because no tables were set yet,
        // setTables sends 1/3, and leaving the scope reports the end. Only the file's name is
        // passed on, not its folder.
        ConversionProgress slow(&record, QStringLiteral("/d/music.mdb"), 0);
        slow.tick();
        slow.setTables(1, 3);
    }
    EXPECT_EQ(record.calls, (QStringList{QStringLiteral("music.mdb 0/0"), QStringLiteral("music.mdb 1/3"),
                                         QStringLiteral("end")}));
}

} // namespace conversionwindow
