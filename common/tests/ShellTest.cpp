/*
 * Exercises Shell and runProgram with three test-only components. The main form's handlers write
 * to a shared journal or throw on request, the later form's constructor can throw, and the data
 * module has two openers that always fail. Each test starts the program through LessonTest::start
 * or runProgram with createAll. It then checks the journal, the boxes the scripted host recorded,
 * which window owns which, and the global form pointers. The journal and the static failure
 * switches persist across tests, so ShellTest::SetUp resets them. One test starts this binary
 * again under Xvfb to read the X11 transient-for property on the xcb platform.
 */
#include "Binding.h"
#include "Components.h"
#include "Controls.h"
#include "Exceptions.h"
#include "LessonTest.h"

#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

namespace {

// What the test-only forms saw, in order.
QStringList journal;

// Declared ahead so the globals can be typed; CreateForm and CreateDataModule fill them, and the
// tests expect them null again once the shell is destroyed.
class TfrmProbe;
class TdmoProbe;
class TfrmLater;
TfrmProbe* frmProbe = nullptr;
TdmoProbe* dmoProbe = nullptr;
TfrmLater* frmLater = nullptr;

// A test-only main form: its handlers write to the journal and fail on request.
class TfrmProbe : public TForm {
public:
    TfrmProbe() : TForm(QStringLiteral("frmProbe"))
    {
        setDesign(QStringLiteral("Probe"), 200, 100, FormPosition::Default, QStringLiteral("Tahoma"), 11);
        btnFail = makeButton(this, QStringLiteral("btnFail"), 8, 8, 80, 25, QStringLiteral("Fail"));
        btnMessage = makeButton(this, QStringLiteral("btnMessage"), 8, 40, 80, 25, QStringLiteral("Say"));
        bindClick(btnFail, this, &TfrmProbe::btnFailClick);
        bindClick(btnMessage, this, &TfrmProbe::btnMessageClick);
        bindFormEvent(this, FormEvent::Create, &TfrmProbe::FormCreate);
        bindFormEvent(this, FormEvent::Show, &TfrmProbe::FormShow);
        bindFormEvent(this, FormEvent::Activate, &TfrmProbe::FormActivate);
        // The grid of a main form names a data source of a module created later.
        whenComponentExists(QStringLiteral("dmoProbe"), QStringLiteral("sorProbe"),
                            [this](QObject* source) { boundSource = source; });
    }

    void FormCreate(QObject*)
    {
        // Records whether the global already points at this form when the creation handler runs;
        // the order test expects create set.
        journal << QStringLiteral("create %1").arg(frmProbe == this ? "set" : "unset");
        // Throwing here checks that a failing creation handler is reported and start-up continues.
        if (failCreate)
            throw EConvertError(QStringLiteral("create failed"));
    }
    void FormShow(QObject*)
    {
        // Records whether the data module, created after this form, already exists by the time the
        // form is shown.
        journal << QStringLiteral("show %1").arg(dmoProbe ? "module" : "no module");
    }
    void FormActivate(QObject*) { journal << QStringLiteral("activate"); }
    void btnFailClick(QObject*)
    {
        journal << QStringLiteral("before");
        // raise throws the stored exception as its own type, so after never reaches the journal;
        // the handler test expects only before.
        failure->raise();
        journal << QStringLiteral("after");
    }
    void btnMessageClick(QObject*) { ShowMessage(QStringLiteral("hello")); }

    QPushButton* btnFail;
    QPushButton* btnMessage;
    QObject* boundSource = nullptr;
    // Static, so a test can set them before createAll constructs the forms; they outlive each
    // test, which is why SetUp clears them.
    static inline bool failCreate = false;
    static inline std::shared_ptr<Exception> failure;
};

// A data module with two components that its design marks connected; both fail to open.
class TdmoProbe : public TDataModule {
public:
    TdmoProbe() : TDataModule(QStringLiteral("dmoProbe"))
    {
        // Owned by the module and named sorProbe, the component the main form's deferred lookup
        // waits for.
        auto* source = new QObject(this);
        source->setObjectName(QStringLiteral("sorProbe"));
        // Both openers always throw, so each start that creates this module records the two error
        // boxes listed in openFailures.
        addOpener([] { throw EOleException(QStringLiteral("Could not find file 'a.mdb'")); });
        addOpener([] { throw EOleException(QStringLiteral("Could not find file 'b.mdb'")); });
        bindDataModuleCreate(this, &TdmoProbe::DataModuleCreate);
    }
    void DataModuleCreate(QObject*) { journal << QStringLiteral("module create"); }
};

class TfrmLater : public TForm {
public:
    TfrmLater() : TForm(QStringLiteral("frmLater"))
    {
        // This throw comes from a constructor, outside any handler; runProgram turns it into an
        // Application Error box and exit code 1.
        if (failConstruction)
            throw EFOpenError(QStringLiteral("Cannot open file \"design\"."));
    }
    static inline bool failConstruction = false;
};

void createAll(Shell& shell)
{
    // The first form created becomes the main form; the module and the later form follow it, which
    // is the order the journal checks.
    shell.CreateForm(frmProbe);
    shell.CreateDataModule(dmoProbe);
    shell.CreateForm(frmLater);
}

class ShellTest : public LessonTest {
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        // journal is a file-level global, so entries from an earlier test would otherwise leak
        // into this one.
        journal.clear();
        TfrmProbe::failCreate = false;
        TfrmLater::failConstruction = false;
    }

    // Each component that cannot be opened is reported once; a closing quote (code 39)
    // gets no full stop.
    const std::vector<Box> openFailures{
        {QStringLiteral("error"), QStringLiteral("Probe"), QStringLiteral("Could not find file 'a.mdb'")},
        {QStringLiteral("error"), QStringLiteral("Probe"), QStringLiteral("Could not find file 'b.mdb'")}};
};

struct TitleCase {
    const char* path;
    const char* title;
};

TEST(ShellTitle, ComesFromTheExecutableName)
{
    // The cases show the directory and a .exe ending dropped, GRIDCHECK and TwinPanes turned into
    // Gridcheck and Twinpanes, and gridcheck left in lower case.
    for (const TitleCase c : {TitleCase{"/usr/bin/Gridcheck", "Gridcheck"},
                              TitleCase{"GRIDCHECK.exe", "Gridcheck"},
                              TitleCase{"./gridcheck", "gridcheck"},
                              TitleCase{"/opt/x/TwinPanes", "Twinpanes"}}) {
        EXPECT_EQ(Shell::titleFromExecutable(QString::fromLatin1(c.path)), QString::fromLatin1(c.title));
    }
}

TEST_F(ShellTest, CreatesInOrderAndShowsOnlyTheMainForm)
{
    start(QStringLiteral("/opt/lesson/Probe"), createAll);
    // The two failing openers are reported during start, with the main form's caption Probe as
    // their title.
    EXPECT_EQ(host.take(), openFailures);
    // The variable is set before the creation handler runs; the show handler may use
    // everything created after the main form; activation follows the show.
    ASSERT_GE(journal.size(), 3);
    // Only the first three entries are compared; any activate entries that follow are left out of
    // this check.
    EXPECT_EQ(journal.mid(0, 3), (QStringList{QStringLiteral("create set"), QStringLiteral("module create"),
                                              QStringLiteral("show module")}));
    EXPECT_EQ(shell->mainForm(), frmProbe);
    EXPECT_TRUE(frmProbe->isVisible());
    EXPECT_FALSE(frmLater->isVisible());
    // The deferred lookup from the main form's constructor resolved once the module had created
    // sorProbe.
    EXPECT_EQ(frmProbe->boundSource, dmoProbe->findChild<QObject*>(QStringLiteral("sorProbe")));
    stop();
    // Destroying the shell sets back to null each global that it filled.
    EXPECT_EQ(frmProbe, nullptr);
    EXPECT_EQ(dmoProbe, nullptr);
    EXPECT_EQ(frmLater, nullptr);
}

// On X11 a window is kept above its owner and left off the taskbar when it is marked
// transient for it, which the platform does for a dialog-type window with a transient parent.
bool ownedBy(const QWidget* form, const QWidget* owner)
{
    const QWindow* window = form->windowHandle();
    // The final check rejects the case where both window handles are null, which the equality
    // alone would accept.
    return window && window->type() == Qt::Dialog && window->transientParent() == owner->windowHandle()
           && owner->windowHandle();
}

TEST_F(ShellTest, LaterFormsAreOwnedByTheMainFormOnEveryShow)
{
    start(QStringLiteral("/opt/lesson/Probe"), createAll);
    host.take();
    frmLater->Show();
    EXPECT_TRUE(ownedBy(frmLater, frmProbe));
    frmLater->close();   // closing a later form only hides it
    EXPECT_FALSE(frmLater->isVisible());
    EXPECT_TRUE(frmProbe->isVisible());
    frmLater->Show();
    EXPECT_TRUE(ownedBy(frmLater, frmProbe));
    frmLater->Hide();

    // The zero-delay timer fires inside ShowModal's nested loop, so the check sees the form while
    // it shows modally, and closing it ends that loop.
    bool ownedWhileModal = false;
    QTimer::singleShot(0, [&] {
        ownedWhileModal = ownedBy(frmLater, frmProbe) && frmLater->isModalShowing();
        frmLater->close();
    });
    frmLater->ShowModal();
    EXPECT_TRUE(ownedWhileModal);
    EXPECT_FALSE(frmLater->isVisible());
    frmLater->Show();
    EXPECT_TRUE(ownedBy(frmLater, frmProbe));
    // A modal showing does not leave the form modal for the next ordinary Show.
    EXPECT_FALSE(frmLater->isModal());
}

// What a window manager reads: the X property naming the owner's window.
QString transientFor(const QWidget* form)
{
    QProcess xprop;
    // Asks the X server for the WM_TRANSIENT_FOR property of the form's native window.
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(form->winId()), QStringLiteral("WM_TRANSIENT_FOR")});
    // Waits at most ten seconds; if xprop hangs, whatever output has arrived by then is returned.
    xprop.waitForFinished(10000);
    return QString::fromLatin1(xprop.readAllStandardOutput()).trimmed();
}

// Runs on a real X server only, started by the test below.
using ShellOnX11Test = ShellTest;

TEST_F(ShellOnX11Test, LaterFormsAreTransientForTheMainWindow)
{
    // Under the offscreen platform there is no X server to query, so this test only runs in the
    // child process started by the test below.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server, started by ShellTest.LaterFormsAreOwnedOnARealXServer";
    start(QStringLiteral("/opt/lesson/Probe"), createAll);
    host.take();
    // The owner's native window id in hexadecimal, the text the property output is expected to end
    // with.
    const QString owner = QStringLiteral("window id # 0x%1").arg(frmProbe->winId(), 0, 16);
    // Two rounds check that ownership is set again on the second Show, not only on the first.
    for (int show = 0; show < 2; ++show) {
        frmLater->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frmLater));
        EXPECT_TRUE(transientFor(frmLater).endsWith(owner)) << transientFor(frmLater).toStdString();
        frmLater->Hide();
        // Gives the hide 50 milliseconds to reach the server before the next Show.
        settle(50);
    }
}

TEST_F(ShellTest, LaterFormsAreOwnedOnARealXServer)
{
    const QString xvfbPath = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    // Both tools must be on the PATH; without them the test is skipped rather than failed.
    if (xvfbPath.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
        GTEST_SKIP() << "needs Xvfb and xprop";
    QProcess xvfb;
    // -displayfd 1 has Xvfb choose a free display and write its number to standard output;
    // -nolisten tcp keeps the server off the network.
    xvfb.start(xvfbPath, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("800x600x24")});
    // Waits up to 20 seconds for that number; the first line read is the display number, without a
    // colon.
    ASSERT_TRUE(xvfb.waitForReadyRead(20000));
    const QString display = QString::fromLatin1(xvfb.readLine()).trimmed();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child reaches the new server through DISPLAY, built as a colon followed by the number.
    environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same test binary again, filtered to the X11 test, and asks on the command line
    // for the xcb platform instead of the offscreen one that main sets.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ShellOnX11Test.*"), QStringLiteral("-platform"), QStringLiteral("xcb")});
    const bool finished = child.waitForFinished(60000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    // The server is stopped before the assertions, so it ends even when the child failed or timed
    // out.
    xvfb.terminate();
    xvfb.waitForFinished(10000);
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A skipped test still exits with code 0, so only the passed count proves that the X11 test
    // really ran.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << output.toStdString();
}

TEST_F(ShellTest, WithoutTheTaskbarSettingLaterFormsStandAlone)
{
    start(QStringLiteral("/opt/lesson/Probe"), [](Shell& s) {
        // Set before createAll, so it applies to the forms as they are created.
        s.setMainFormOnTaskbar(false);
        createAll(s);
    });
    host.take();
    frmLater->Show();
    ASSERT_NE(frmLater->windowHandle(), nullptr);
    // With the setting off, the later form gets no transient parent and stays a plain top-level
    // window.
    EXPECT_EQ(frmLater->windowHandle()->transientParent(), nullptr);
    EXPECT_EQ(frmLater->windowHandle()->type(), Qt::Window);
    frmLater->Hide();
}

TEST_F(ShellTest, ActivationRunsAgainWhenTheFormIsActiveAgain)
{
    start(QStringLiteral("/opt/lesson/Probe"), createAll);
    host.take();
    // Activation is driven directly, and settle lets the activation events reach the form.
    QApplication::setActiveWindow(frmProbe);
    settle();
    EXPECT_TRUE(journal.contains(QStringLiteral("activate")));
    const auto before = journal.count(QStringLiteral("activate"));
    frmLater->Show();
    QApplication::setActiveWindow(frmLater);
    settle();
    QApplication::setActiveWindow(frmProbe);
    settle();
    // Leaving for the later form and coming back must run the handler exactly once more.
    EXPECT_EQ(journal.count(QStringLiteral("activate")), before + 1);
}

TEST_F(ShellTest, ActivationRunsAgainWhenItsOwnMessageBoxCloses)
{
    start(QStringLiteral("/opt/lesson/Probe"), createAll);
    host.take();
    QApplication::setActiveWindow(frmProbe);
    settle();
    const auto before = journal.count(QStringLiteral("activate"));
    // The real boxes this time: the box is closed as a user would close it.
    setDialogHost(nullptr);
    // Fires inside the box's own modal loop, where the box is the active modal widget, and closes
    // it.
    QTimer::singleShot(0, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    click(frmProbe->btnMessage);
    // The scripted host is put back before settle and TearDown, which inspect it.
    setDialogHost(&host);
    settle();
    EXPECT_EQ(journal.count(QStringLiteral("activate")), before + 1);
}

struct FailureCase {
    const char* name;
    std::function<Exception()> make;
    const char* shown;   // null: nothing shown
};

TEST_F(ShellTest, HandlerFailuresEndTheHandlerAndReachTheErrorBox)
{
    start(QStringLiteral("/opt/lesson/Probe"), createAll);
    host.take();
    // The expectations show a full stop added after a letter or a slash, but not after a full
    // stop, an exclamation mark or a closing bracket. For nested exceptions, the innermost
    // non-empty message is the one shown.
    const FailureCase cases[] = {
        {"FullStopAppended", [] { return EConvertError(QStringLiteral("'7 ' is not a valid integer value")); },
         "'7 ' is not a valid integer value."},
        {"EndsInFullStop", [] { return EInOutError(QStringLiteral("File not found.")); }, "File not found."},
        {"EndsInLowCode", [] { return Exception(QStringLiteral("Careful!")); }, "Careful!"},
        {"EndsInSlash", [] { return Exception(QStringLiteral("a/b/")); }, "a/b/."},
        {"EndsInDigit", [] { return Exception(QStringLiteral("List index out of bounds (3)")); },
         "List index out of bounds (3)"},
        {"InnermostWithText",
         [] { return EDatabaseError(QStringLiteral("outer"), Exception(QString(), EOleException(QStringLiteral("inner")))); },
         "inner."},
    };
    for (const FailureCase& c : cases) {
        // clone keeps the concrete exception type behind the shared pointer, so raise throws it as
        // that type.
        TfrmProbe::failure = c.make().clone();
        journal.clear();
        click(frmProbe->btnFail);
        // Only before is logged, because the throw ended the handler.
        EXPECT_EQ(journal, QStringList{QStringLiteral("before")}) << c.name;
        EXPECT_EQ(host.take(), (std::vector<Box>{{QStringLiteral("error"), QStringLiteral("Probe"),
                                                  QString::fromLatin1(c.shown)}}))
            << c.name;
    }
    // The program goes on: the next press runs normally.
    click(frmProbe->btnMessage);
    EXPECT_EQ(host.take(), (std::vector<Box>{{QStringLiteral("message"), QStringLiteral("Probe"), QStringLiteral("hello")}}));
}

TEST_F(ShellTest, SilentAbortIsNotShown)
{
    start(QStringLiteral("/opt/lesson/Probe"), createAll);
    host.take();
    // EAbort ends the handler without any box being shown.
    TfrmProbe::failure = std::make_shared<EAbort>(QStringLiteral("Operation aborted"));
    click(frmProbe->btnFail);
    EXPECT_TRUE(host.take().empty());
}

TEST_F(ShellTest, CreationHandlerFailureIsShownAndStartUpGoesOn)
{
    TfrmProbe::failCreate = true;
    start(QStringLiteral("/opt/lesson/Probe"), createAll);
    auto boxes = host.take();
    // The creation failure comes first, then the two open failures, so the module was still
    // created after the failing handler.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], (Box{QStringLiteral("error"), QStringLiteral("Probe"), QStringLiteral("create failed.")}));
    EXPECT_TRUE(frmProbe->isVisible());
    EXPECT_TRUE(journal.contains(QStringLiteral("show module")));
}

TEST_F(ShellTest, FailureOutsideHandlersEndsTheProgramWithCodeOne)
{
    TfrmLater::failConstruction = true;
    // runProgram takes a writable argv, so the program name lives in a char array rather than a
    // string literal.
    char name[] = "/opt/lesson/Probe";
    char* argv[] = {name, nullptr};
    bool shown = false;
    QTimer::singleShot(0, [&] { shown = true; });
    // The later form's constructor throws during creation, outside any handler, and runProgram
    // returns 1.
    EXPECT_EQ(runProgram(1, argv, createAll), 1);
    auto boxes = host.take();
    // The two open failures are recorded before the fatal box, so the module was created and
    // opened before the later form failed.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].kind, QStringLiteral("error"));
    EXPECT_EQ(boxes[2].title, QStringLiteral("Application Error"));
    // The fatal box names the exception class as well as its message.
    EXPECT_TRUE(boxes[2].text.contains(QStringLiteral("EFOpenError"))) << qPrintable(boxes[2].text);
    EXPECT_TRUE(boxes[2].text.contains(QStringLiteral("Cannot open file \"design\"."))) << qPrintable(boxes[2].text);
    // Start-up stopped before the main form was shown.
    EXPECT_FALSE(journal.contains(QStringLiteral("show module")));
    EXPECT_EQ(frmProbe, nullptr);
    // Delivers any pending deferred deletions before TearDown runs.
    settle();
}

TEST_F(ShellTest, ClosingTheMainFormEndsTheLoopWithCodeZero)
{
    char name[] = "/opt/lesson/Probe";
    char* argv[] = {name, nullptr};
    // Runs once runProgram's event loop has started; a later form is still open when the main form
    // closes, and the loop ends anyway.
    QTimer::singleShot(0, [] {
        frmLater->Show();
        frmProbe->close();
    });
    // Closing the main form ends the loop with code 0.
    EXPECT_EQ(runProgram(1, argv, createAll), 0);
    EXPECT_EQ(host.take(), openFailures);
}

} // namespace
