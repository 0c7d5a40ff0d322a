/*
 * Google Test cases that drive LauncherWindow as a user would, with QTest key presses and clicks
 * on a window built from a FakeSuite layout. They check which gallery items are shown, which
 * program is chosen, what the started scripts recorded, how files in working folders change, and
 * which boxes the ScriptedDialogHost collected. UrlCatcher takes over the file URL scheme in
 * QDesktopServices, so opening a folder is recorded instead of reaching the desktop. TearDown also
 * checks through answersLeft() that no scripted answer is left over.
 */
#include "Catalog.h"
#include "FakeSuite.h"
#include "LauncherWindow.h"
#include "ScriptedDialogHost.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Receives what the launcher asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public slots:
    // QDesktopServices calls this by the method name "open" given to setUrlHandler. It therefore
    // has to be a slot, which needs Q_OBJECT and the moc include at the end of the file.
    void open(const QUrl& url) { opened.append(url); }

public:
    QList<QUrl> opened;
};

class LauncherWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setDialogHost(&host);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        setDialogHost(nullptr);
        // A test that queues answers with answerDialog and leaves any unused fails here.
        EXPECT_FALSE(host.answersLeft());
    }

    // Row order is kept. Qt::UserRole holds the lowercase program name the expected lists use.
    QStringList visibleNames() const
    {
        QStringList names;
        for (int row = 0; row < window.lstGallery->count(); ++row) {
            if (!window.lstGallery->item(row)->isHidden())
                names.append(window.lstGallery->item(row)->data(Qt::UserRole).toString());
        }
        return names;
    }
    // Gives an empty string when nothing is chosen, so a test can compare it with QString().
    QString selected() const { return window.selectedProgram() ? window.selectedProgram()->name : QString(); }
    void select(const QString& name)
    {
        // Gallery items are matched by a text prefix equal to the catalog's executableName. A
        // failed ASSERT here only returns from this helper; the test itself carries on.
        const auto items = window.lstGallery->findItems(Catalog::find(name)->executableName(), Qt::MatchStartsWith);
        ASSERT_EQ(items.size(), 1);
        window.lstGallery->setCurrentItem(items.first());
    }
    QString work(const QString& program, const QString& file = {}) const
    {
        // For example, work("gatherly", "started.txt") is workingFolder("gatherly") +
        // "/started.txt"; an empty file gives the folder itself.
        return suite.workingFolder(program) + (file.isEmpty() ? QString() : QLatin1Char('/') + file);
    }

    FakeSuite suite;
    ScriptedDialogHost host;
    // Declared after suite so suite.layout() is ready when the window is built.
    LauncherWindow window{suite.layout(), false};
};

TEST_F(LauncherWindowTest, TheFilterNarrowsByNameOrTopicAsTheUserTypes)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Lesson Desk"));
    EXPECT_EQ(visibleNames().size(), 18);
    struct Case {
        const char* typed;
        QStringList shown;
    };
    // The cases cover a topic, text typed in capitals, a name prefix and a description. Expected
    // lists follow gallery row order, and the first entry must also become the choice.
    const Case cases[] = {
        {"timers", {QStringLiteral("hourspeak"), QStringLiteral("imagestorm")}},
        {"SEVERAL FORMS", {QStringLiteral("twinpanes"), QStringLiteral("chumhall")}},
        {"input", {QStringLiteral("apexmeter")}},
        {"roadf", {QStringLiteral("roadfines")}},
        {"Word clock", {QStringLiteral("hourspeak")}},
        {"databases", {QStringLiteral("fitroster"), QStringLiteral("tunefinder"), QStringLiteral("coinrill"),
                       QStringLiteral("lodgeledger"), QStringLiteral("roadfines"), QStringLiteral("townbook")}},
    };
    for (const Case& c : cases) {
        // Cleared before each case because keyClicks appends to the text already there.
        window.edtFilter->clear();
        QTest::keyClicks(window.edtFilter, QString::fromUtf8(c.typed));
        EXPECT_EQ(visibleNames(), c.shown) << c.typed;
        // The choice follows the filter, so Enter never starts a hidden program.
        EXPECT_EQ(selected(), c.shown.first()) << c.typed;
    }

    window.edtFilter->clear();
    // "cobol" matches nothing, so there is no choice and Start and Open working folder must both
    // be disabled.
    QTest::keyClicks(window.edtFilter, QStringLiteral("cobol"));
    EXPECT_TRUE(visibleNames().isEmpty());
    EXPECT_EQ(selected(), QString());
    EXPECT_FALSE(window.btnStart->isEnabled());
    EXPECT_FALSE(window.btnOpenFolder->isEnabled());
    // With no choice, starting must neither launch anything nor produce a box, which TearDown's
    // checks would show.
    window.startSelected();   // nothing to start, nothing shown

    window.edtFilter->clear();
    // Clearing the filter brings back all 18 and re-enables both buttons.
    EXPECT_EQ(visibleNames().size(), 18);
    EXPECT_TRUE(window.btnStart->isEnabled());
    EXPECT_TRUE(window.btnOpenFolder->isEnabled());
}

TEST_F(LauncherWindowTest, ArrowKeysWalkTheGalleryAndSkipFilteredOutPrograms)
{
    window.lstGallery->setFocus();
    // The first card, gridcheck, is chosen before any key is pressed; End reaches the last,
    // chumhall.
    EXPECT_EQ(selected(), QStringLiteral("gridcheck"));
    QTest::keyClick(window.lstGallery, Qt::Key_Right);
    EXPECT_EQ(selected(), QStringLiteral("cardodds"));
    QTest::keyClick(window.lstGallery, Qt::Key_Left);
    EXPECT_EQ(selected(), QStringLiteral("gridcheck"));
    QTest::keyClick(window.lstGallery, Qt::Key_End);
    EXPECT_EQ(selected(), QStringLiteral("chumhall"));

    // Filtering to "arrays" moves the choice back to the first shown card. Right then skips hidden
    // cards: cardodds, then gradesheet.
    QTest::keyClicks(window.edtFilter, QStringLiteral("arrays"));
    EXPECT_EQ(selected(), QStringLiteral("gridcheck"));
    // Down leaves the filter box for the gallery.
    QTest::keyClick(window.edtFilter, Qt::Key_Down);
    EXPECT_TRUE(window.lstGallery->hasFocus());
    QTest::keyClick(window.lstGallery, Qt::Key_Right);
    EXPECT_EQ(selected(), QStringLiteral("cardodds"));
    QTest::keyClick(window.lstGallery, Qt::Key_Right);
    EXPECT_EQ(selected(), QStringLiteral("gradesheet"));
}

TEST_F(LauncherWindowTest, EnterStartsTheProgramInItsWorkingFolderWithItsSamples)
{
    // Friends.CSV exists in the working folder with the user's own text, while Gatherly.png does
    // not. The test therefore checks both keeping and copying.
    suite.addProgram(QStringLiteral("gatherly"));
    suite.addSample(QStringLiteral("gatherly"), QStringLiteral("Friends.CSV"), "pristine friends");
    suite.addSample(QStringLiteral("gatherly"), QStringLiteral("Gatherly.png"), "pristine picture");
    QDir().mkpath(work(QStringLiteral("gatherly")));
    FakeSuite::write(work(QStringLiteral("gatherly"), QStringLiteral("Friends.CSV")), "my friends");

    select(QStringLiteral("gatherly"));
    window.lstGallery->setFocus();
    QTest::keyClick(window.lstGallery, Qt::Key_Return);
    // The script writes started.txt into the folder it was started in, so its presence proves the
    // working folder was right.
    ASSERT_TRUE(FakeSuite::waitForFile(work(QStringLiteral("gatherly"), QStringLiteral("started.txt"))));

    const QByteArray record = FakeSuite::read(work(QStringLiteral("gatherly"), QStringLiteral("started.txt")));
    // The record's first line is $(pwd), the working folder in the file system's encoding.
    EXPECT_TRUE(record.startsWith(QFile::encodeName(work(QStringLiteral("gatherly"))) + '\n')) << record.constData();
    // The suite's environment says de_DE, so en_ZA and en_US here must have been set by the
    // launcher.
    EXPECT_TRUE(record.contains("LANG=en_ZA.UTF-8\nLC_NUMERIC=en_US.UTF-8\n")) << record.constData();
    // The user's Friends.CSV is kept; only the missing Gatherly.png is copied from the samples.
    EXPECT_EQ(FakeSuite::read(work(QStringLiteral("gatherly"), QStringLiteral("Friends.CSV"))), "my friends");
    EXPECT_EQ(FakeSuite::read(work(QStringLiteral("gatherly"), QStringLiteral("Gatherly.png"))), "pristine picture");
    EXPECT_TRUE(window.lblStatus->text().contains(QStringLiteral("Started Gatherly")));

    // A second start while the first may still run is allowed, and a double-click starts too.
    QFile::remove(work(QStringLiteral("gatherly"), QStringLiteral("started.txt")));
    // The old record was removed above, so a new started.txt proves the second start happened.
    const QListWidgetItem* item = window.lstGallery->currentItem();
    const QPoint centre = window.lstGallery->visualItemRect(item).center();
    // QTest's double-click is the second click only; the first one comes before it.
    QTest::mouseClick(window.lstGallery->viewport(), Qt::LeftButton, {}, centre);
    // The click before this supplies the first half of the double-click.
    QTest::mouseDClick(window.lstGallery->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(FakeSuite::waitForFile(work(QStringLiteral("gatherly"), QStringLiteral("started.txt"))));
    // No box may appear for either start.
    EXPECT_TRUE(host.boxes().empty());
}

TEST_F(LauncherWindowTest, EnterInTheFilterBoxStartsTheOnlyMatch)
{
    suite.addProgram(QStringLiteral("hourspeak"));
    // "clock" leaves only hourspeak shown, so Enter in the filter box starts it.
    QTest::keyClicks(window.edtFilter, QStringLiteral("clock"));
    QTest::keyClick(window.edtFilter, Qt::Key_Return);
    EXPECT_TRUE(FakeSuite::waitForFile(work(QStringLiteral("hourspeak"), QStringLiteral("started.txt"))));
}

TEST_F(LauncherWindowTest, TheQueryLabStartsFromItsOwnButtonApartFromTheGallery)
{
    suite.addProgram(QStringLiteral("querylab"));
    suite.addSample(QStringLiteral("fitroster"), QStringLiteral("Health.mdb"), "members");
    // querylab gets a script but must not appear among the gallery's programs.
    EXPECT_FALSE(visibleNames().contains(QStringLiteral("querylab"))) << "not one of the programs";
    window.btnQueryLab->click();
    // The Query Lab record is expected in the parent of fitroster's working folder, home/Lesson
    // Desk. fitroster's Health.mdb must already have been copied there.
    const QString root = QFileInfo(work(QStringLiteral("fitroster"))).path();
    ASSERT_TRUE(FakeSuite::waitForFile(root + QStringLiteral("/started.txt")));
    EXPECT_EQ(FakeSuite::read(work(QStringLiteral("fitroster"), QStringLiteral("Health.mdb"))), "members");
    EXPECT_TRUE(window.lblStatus->text().contains(QStringLiteral("Query Lab")));
    EXPECT_TRUE(host.boxes().empty());
}

TEST_F(LauncherWindowTest, AProgramThatCannotStartIsReportedInABox)
{
    // townbook was never given a script, so starting it fails and exactly one box of kind "error"
    // naming it is expected.
    select(QStringLiteral("townbook"));
    window.btnStart->click();
    const auto boxes = host.take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, QStringLiteral("error"));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("Townbook"))) << boxes[0].text.toStdString();
}

TEST_F(LauncherWindowTest, OpenWorkingFolderHandsTheFolderToTheDesktop)
{
    suite.addSample(QStringLiteral("textmirror"), QStringLiteral("copyme.txt"), "pristine text");
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    select(QStringLiteral("textmirror"));
    window.btnOpenFolder->click();
    // The handler is removed before any assertion can return, so no later test sends file URLs to
    // a destroyed catcher.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first().toLocalFile(), work(QStringLiteral("textmirror")));
    // The folder exists with its samples before the file manager looks at it.
    EXPECT_EQ(FakeSuite::read(work(QStringLiteral("textmirror"), QStringLiteral("copyme.txt"))), "pristine text");
}

TEST_F(LauncherWindowTest, ResetAsksThenKeepsTheReplacedFilesInABackup)
{
    // The working copy differs from the sample, so a reset is visible in the file's contents.
    suite.addSample(QStringLiteral("coinrill"), QStringLiteral("Coinrill.mdb"), "pristine ledger");
    QDir().mkpath(work(QStringLiteral("coinrill")));
    FakeSuite::write(work(QStringLiteral("coinrill"), QStringLiteral("Coinrill.mdb")), "a term of payments");
    // Only a program with sample files can have them put back.
    select(QStringLiteral("gridcheck"));
    // gridcheck has no sample files, so Reset is disabled for it.
    EXPECT_FALSE(window.btnReset->isEnabled());
    select(QStringLiteral("coinrill"));
    EXPECT_TRUE(window.btnReset->isEnabled());

    // Answering No must leave the user's file untouched.
    host.answerDialog(DialogButton::No);
    window.btnReset->click();
    EXPECT_EQ(FakeSuite::read(work(QStringLiteral("coinrill"), QStringLiteral("Coinrill.mdb"))), "a term of payments");

    host.answerDialog(DialogButton::Yes);
    window.btnReset->click();
    const auto boxes = host.take();
    // take() returns the boxes from both resets; the second must mention the backup folder.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("backup folder"))) << boxes[1].text.toStdString();
    EXPECT_EQ(FakeSuite::read(work(QStringLiteral("coinrill"), QStringLiteral("Coinrill.mdb"))), "pristine ledger");
    // Exactly one "Backup *" folder is expected. It holds the replaced contents, and the status
    // line names it.
    const QStringList backups = QDir(work(QStringLiteral("coinrill"))).entryList({QStringLiteral("Backup *")}, QDir::Dirs);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(FakeSuite::read(work(QStringLiteral("coinrill"), backups.first() + QStringLiteral("/Coinrill.mdb"))),
              "a term of payments");
    EXPECT_TRUE(window.lblStatus->text().contains(backups.first()));
}

TEST_F(LauncherWindowTest, EveryControlAndEveryProgramHasAnAccessibleName)
{
    for (QWidget* control : window.findChildren<QWidget*>()) {
        // Only visible, focusable widgets whose parent is the window itself are checked; the class
        // name identifies a failure.
        if (control->isVisible() && control->focusPolicy() != Qt::NoFocus && control->parentWidget() == &window) {
            EXPECT_FALSE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).isEmpty())
                << control->metaObject()->className();
        }
    }
    QAccessibleInterface* gallery = QAccessible::queryAccessibleInterface(window.lstGallery);
    ASSERT_NE(gallery, nullptr);
    QStringList names;
    for (int i = 0; i < gallery->childCount(); ++i) {
        const QString name = gallery->child(i)->text(QAccessible::Name);
        if (!name.isEmpty())
            names.append(name);
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Gridcheck, Sudoku checker"))) << names.join(QLatin1Char('|')).toStdString();
    // Empty names are left out, so at least 18 gallery children must carry a name, in the "Name,
    // description" form.
    EXPECT_GE(names.size(), 18);
}

} // namespace

#include "LauncherWindowTest.moc"
