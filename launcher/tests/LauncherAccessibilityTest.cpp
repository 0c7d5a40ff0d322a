/*
 * Google Test cases that read the launcher window the way assistive technology does, through Qt's
 * accessibility interfaces: button names and descriptions, the filter box's clear button, the
 * status line and the gallery's reported children. SetUp installs a plain function as Qt's update
 * handler, which records every accessibility event into heard(); TearDown puts the previous
 * handler back. Tests that need live change events run in LauncherWithAssistiveTechnology, which
 * skips unless Qt's accessibility is active on xcb. OnADesktopWithAssistiveTechnology provides
 * that by starting Xvfb and a D-Bus session and rerunning this same binary filtered to those
 * tests. A last test resizes the window over a range of widths and checks the gallery's card
 * arithmetic.
 */
#include "FakeSuite.h"
#include "GalleryDelegate.h"
#include "LauncherWindow.h"
#include "ScriptedDialogHost.h"

#include <QAccessible>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

// What reached assistive technology: each event's kind and the object it was about.
struct Heard {
    // The event kind, checked to find NameChanged and ValueChanged.
    QAccessible::Event type;
    // Compared only by identity with a widget; it is never dereferenced.
    QObject* object;
    // Filled only for ValueChanged events; empty otherwise.
    QString value;
};
std::vector<Heard>& heard()
{
    // The update handler is a plain function pointer and cannot capture a fixture, so events are
    // kept in a function-local static. It outlives each test, which is why SetUp and some tests
    // clear it.
    static std::vector<Heard> events;
    return events;
}
void listen(QAccessibleEvent* event)
{
    QString value;
    if (event->type() == QAccessible::ValueChanged)
        value = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
    heard().push_back({event->type(), event->object(), value});
}

// The launcher as a screen reader and speech input meet it: through Qt's accessibility
// interfaces, as the platform's bridge reads them.
class LauncherAccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler is installed before the window is shown, so events from showing are recorded
        // too.
        m_previousHandler = QAccessible::installUpdateHandler(listen);
        heard().clear();
        // The scripted host is set before the window appears; TearDown passes nullptr so no later
        // code reaches this fixture's host after it is destroyed.
        setDialogHost(&host);
        window.show();
        // A fatal failure here stops the test body from running against a window that never
        // appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        QAccessible::installUpdateHandler(m_previousHandler);
        setDialogHost(nullptr);
    }

    static QAccessibleInterface* ui(QObject* object) { return QAccessible::queryAccessibleInterface(object); }
    QStringList galleryNames() const
    {
        // Children are read in the order the gallery reports them; the filter test relies on
        // hidden items not being reported.
        QAccessibleInterface* gallery = ui(window.lstGallery);
        QStringList names;
        for (int i = 0; i < gallery->childCount(); ++i)
            names.append(gallery->child(i)->text(QAccessible::Name));
        return names;
    }

    // Members are built in declaration order, so suite exists before window's initializer calls
    // suite.layout(). The window is destroyed first.
    FakeSuite suite;
    ScriptedDialogHost host;
    LauncherWindow window{suite.layout(), false};

private:
    // installUpdateHandler returns the handler it replaces; TearDown puts it back.
    QAccessible::UpdateHandler m_previousHandler = nullptr;
};

// Each button needs the Button role, its short caption as Name and the longer text as Description.
TEST_F(LauncherAccessibilityTest, EachButtonIsNamedByItsCaptionWithTheLongerTextAsItsDescription)
{
    struct Case {
        QPushButton* button;
        const char* caption;
        const char* description;
    };
    const Case cases[] = {
        {window.btnStart, "Start", "Start the chosen program"},
        {window.btnOpenFolder, "Open working folder", "Open the chosen program's working folder"},
        {window.btnReset, "Reset sample files", "Reset the chosen program's sample files"},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* button = ui(c.button);
        // The caption is streamed so a failure names the button.
        EXPECT_EQ(button->role(), QAccessible::Button) << c.caption;
        EXPECT_EQ(button->text(QAccessible::Name), QString::fromUtf8(c.caption));
        EXPECT_EQ(button->text(QAccessible::Description), QString::fromUtf8(c.description));
    }
}

TEST_F(LauncherAccessibilityTest, TheFilterBoxsClearButtonHasAName)
{
    // Text is typed first because QLineEdit shows its clear button only while there is text.
    QTest::keyClicks(window.edtFilter, QStringLiteral("arrays"));
    QAccessibleInterface* filter = ui(window.edtFilter);
    QStringList buttons;
    for (int i = 0; i < filter->childCount(); ++i) {
        QAccessibleInterface* child = filter->child(i);
        if (child->role() == QAccessible::Button || child->role() == QAccessible::PushButton)
            buttons.append(child->text(QAccessible::Name));
    }
    EXPECT_EQ(buttons, QStringList{QStringLiteral("Clear the filter")});
    // The test expects exactly one QToolButton child, the one that carries the clear action.
    const QList<QToolButton*> clear = window.edtFilter->findChildren<QToolButton*>();
    ASSERT_EQ(clear.size(), 1);
    // The button is pressed through its action interface, as speech input would, not by a mouse
    // click. The box must then be empty.
    ui(clear.first())->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(window.edtFilter->text(), QString());
}

TEST_F(LauncherAccessibilityTest, TheStatusLineIsReadAsItsText)
{
    // The status label must be exposed with the StatusBar role and carry the label's text as its
    // Name.
    QAccessibleInterface* status = ui(window.lblStatus);
    EXPECT_EQ(status->role(), QAccessible::StatusBar);
    EXPECT_TRUE(status->text(QAccessible::Name).startsWith(QStringLiteral("Working folder: "))) << status->text(QAccessible::Name).toStdString();
    // Right moves the choice from the first card to the second, and the status then names
    // cardodds' folder. Name and Value must both equal the new label text.
    QTest::keyClick(window.lstGallery, Qt::Key_Right);
    const QString said = window.lblStatus->text();
    EXPECT_TRUE(said.endsWith(QStringLiteral("/cardodds"))) << said.toStdString();
    EXPECT_EQ(status->text(QAccessible::Name), said);
    EXPECT_EQ(status->text(QAccessible::Value), said);
}

// Qt tells assistive technology of changes only while some is there: on a desktop with the
// accessibility bus, which OnADesktopWithAssistiveTechnology starts for these tests.
class LauncherWithAssistiveTechnology : public LauncherAccessibilityTest {
protected:
    // The skip text names the test that runs this class. That test also counts "[  SKIPPED ] 2
    // tests" in the output as the bus not coming up.
    void SetUp() override
    {
        // Qt joins the accessibility bus when first asked, a moment later.
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !QTest::qWaitFor(QAccessible::isActive, 10000))
            GTEST_SKIP() << "runs with the accessibility bus, started by LauncherAccessibilityTest.OnADesktopWithAssistiveTechnology";
        // The base SetUp runs only after the check, so a skipped test never installs the handler
        // or shows the window.
        LauncherAccessibilityTest::SetUp();
    }
};

TEST_F(LauncherWithAssistiveTechnology, EachNewStatusIsAnnounced)
{
    // Events from showing the window are dropped, so only those caused by the key press are
    // examined.
    heard().clear();
    QTest::keyClick(window.lstGallery, Qt::Key_Right);
    const QString said = window.lblStatus->text();
    EXPECT_TRUE(said.endsWith(QStringLiteral("/cardodds"))) << said.toStdString();
    bool nameChanged = false;
    bool valueChanged = false;
    // Only events about the status label count. A NameChanged with any text is enough, but a
    // ValueChanged must carry exactly the new text.
    for (const Heard& event : heard()) {
        if (event.object != window.lblStatus)
            continue;
        nameChanged |= event.type == QAccessible::NameChanged;
        valueChanged |= event.type == QAccessible::ValueChanged && event.value == said;
    }
    EXPECT_TRUE(nameChanged);
    EXPECT_TRUE(valueChanged);
    EXPECT_EQ(ui(window.lblStatus)->text(QAccessible::Name), said);
}

TEST_F(LauncherWithAssistiveTechnology, WithAFilterOnlyTheShownProgramsAreReported)
{
    // All 18 programs are reported before any filtering.
    EXPECT_EQ(galleryNames().size(), 18);
    QTest::keyClicks(window.edtFilter, QStringLiteral("timers"));
    EXPECT_EQ(galleryNames(), (QStringList{QStringLiteral("Hourspeak, Word clock"), QStringLiteral("Imagestorm, Photo bomb")}));
    // keyClicks appends, so the filter becomes "timersand more", which matches nothing; the
    // gallery must then report no children.
    QTest::keyClicks(window.edtFilter, QStringLiteral("and more"));
    EXPECT_EQ(galleryNames(), QStringList());
    // Clearing restores all 18 children in their original order, first and last checked.
    window.edtFilter->clear();
    const QStringList all = galleryNames();
    ASSERT_EQ(all.size(), 18);
    EXPECT_EQ(all.first(), QStringLiteral("Gridcheck, Sudoku checker"));
    EXPECT_EQ(all.last(), QStringLiteral("Chumhall, Login and sign-up"));
}

// Runs the tests above in a session as a screen reader's user has it: an X server, a session
// bus and the accessibility bus, which Qt is told to join as it would for a screen reader.
TEST_F(LauncherAccessibilityTest, OnADesktopWithAssistiveTechnology)
{
    // Each tool is looked up on PATH; any missing one skips the test instead of failing it.
    for (const char* tool : {"Xvfb", "dbus-run-session", "dbus-send"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << "needs " << tool;
    }
    if (!QFileInfo::exists(QStringLiteral("/usr/libexec/at-spi-bus-launcher")))
        GTEST_SKIP() << "needs at-spi2-core";
    QProcess xvfb;
    // -displayfd 1 makes Xvfb choose a free display and write its number to standard output. For
    // example, a line "99" becomes DISPLAY=:99 below.
    xvfb.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24")});
    // Up to 20 s for Xvfb to report its display.
    ASSERT_TRUE(xvfb.waitForReadyRead(20000));
    const QString display = QString::fromLatin1(xvfb.readLine()).trimmed();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
    // The variable makes Qt turn its accessibility on at start without waiting for a screen reader
    // to be detected.
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // Merged channels put the child's gtest report and any errors into one stream. The script
    // below uses the a11y bus query as a gate, exiting 77 if it fails. exec then replaces the
    // shell with this binary ($0) and passes the filter and -platform xcb as $@.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Qt looks for the accessibility bus when it starts and does not start it itself; asking
    // for its address first has the session bus start it.
    child.start(QStringLiteral("dbus-run-session"),
                {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress "
                                ">/dev/null || { echo 'no accessibility bus'; exit 77; }; exec \"$0\" \"$@\""),
                 QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=LauncherWithAssistiveTechnology.*"),
                 QStringLiteral("-platform"), QStringLiteral("xcb")});
    // Output is read after the wait whether or not the child finished, so every later failure
    // message can include it.
    const bool finished = child.waitForFinished(60000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    // Xvfb is stopped before any assertion can return from the test.
    xvfb.terminate();
    xvfb.waitForFinished(10000);
    ASSERT_TRUE(finished) << output.toStdString();
    // A machine whose session bus cannot start the accessibility bus cannot judge.
    if (child.exitCode() == 77 || output.contains(QStringLiteral("[  SKIPPED ] 2 tests")))
        GTEST_SKIP() << "the accessibility bus did not come up:\n" << output.toStdString();
    // Exit code 0 alone would also hold if both tests skipped; the PASSED line proves both ran.
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 2 tests."))) << output.toStdString();
}

// At any window size the cards share the width of the gallery: as many as fit to a row, and
// no band wider than the spacing left at the right.
TEST_F(LauncherAccessibilityTest, TheCardsFillTheWidthAtAnyWindowSize)
{
    // Widths go from 400 to 1991 in steps of 37, 44 sizes in all.
    const int spacing = window.lstGallery->spacing();
    for (int width = 400; width <= 2000; width += 37) {
        window.resize(width, 700);
        // The short wait and processEvents let the resize and the gallery's relayout happen before
        // measuring.
        QTest::qWait(1);
        QCoreApplication::processEvents();
        const int viewport = window.lstGallery->viewport()->width();
        // Cards whose top equals the first card's top form the first row.
        const int top = window.lstGallery->visualItemRect(window.lstGallery->item(0)).top();
        int rightmost = 0;
        int inRow = 0;
        for (int row = 0; row < window.lstGallery->count(); ++row) {
            const QRect card = window.lstGallery->visualItemRect(window.lstGallery->item(row));
            EXPECT_GE(card.width(), GalleryDelegate::narrowestCard) << width;
            if (card.top() == top) {
                // QRect::right() is left + width - 1, hence the + 1 to get the first empty column.
                rightmost = std::max(rightmost, card.right() + 1);
                ++inRow;
            }
        }
        // The expected count is (viewport - spacing - 1) / (narrowestCard + spacing), at least 1.
        // For instance, a 1000 px viewport, 6 px spacing and 200 px cards give 993 / 206 = 4 per
        // row.
        EXPECT_EQ(inRow, std::max(1, (viewport - spacing - 1) / (GalleryDelegate::narrowestCard + spacing))) << width;
        // Only when one card and spacing on both sides fit is the right gap bounded: at most the
        // spacing plus one pixel per card in the row.
        if (viewport >= GalleryDelegate::narrowestCard + 2 * spacing) {
            EXPECT_LE(viewport - rightmost, spacing + inRow) << "window " << width << ": " << viewport - rightmost
                                                              << " px empty at the right";
        }
    }
}

} // namespace
