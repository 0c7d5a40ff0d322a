/*
 * Sets up and tears down the fixture that each program test runs in. SetUp applies the course's
 * format settings, moves into a fresh temporary working folder and sends dialogs to the scripted
 * host. TearDown destroys the shell, then fails the test for each box still recorded and for any
 * answer still queued, and finally detaches the host and leaves the folder. start builds the shell
 * and its forms, and can show the main form and wait until it is exposed.
 */
#include "LessonTest.h"

#include "FormatSettings.h"

#include <QElapsedTimer>

void LessonTest::SetUp()
{
    setFormatSettings(FormatSettings::course());
    work = std::make_unique<TempWorkDir>();
    setDialogHost(&host);
}

void LessonTest::TearDown()
{
    // The shell is destroyed first, so boxes shown while its forms close are also checked below.
    stop();
    for (const Box& b : host.boxes())
        ADD_FAILURE() << "box not checked: [" << qPrintable(b.kind) << "] "
                      << qPrintable(b.title) << ": " << qPrintable(b.text);
    EXPECT_FALSE(host.answersLeft()) << "answers queued for boxes that never opened";
    setDialogHost(nullptr);
    work.reset();
}

Shell& LessonTest::start(const QString& program, const std::function<void(Shell&)>& createAll,
                         bool show)
{
    shell = std::make_unique<Shell>(program);
    createAll(*shell);
    if (show) {
        shell->showMainForm();
        // mainForm can be null when createAll created no form, so the wait is skipped.
        if (TForm* main = shell->mainForm())
            EXPECT_TRUE(QTest::qWaitForWindowExposed(main));
        settle();
    }
    return *shell;
}

void LessonTest::stop()
{
    shell.reset();
    settle();
}

void LessonTest::click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

void LessonTest::settle(int ms)
{
    QCoreApplication::processEvents();
    if (ms > 0) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Objects passed to deleteLater are destroyed only by this explicit send, so nothing deleted
    // by a test outlives settle.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
