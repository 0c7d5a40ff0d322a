/*
 * Drives the schools form through its buttons and checks the text each press leaves in the red
 * output box, along with the form's layout and the search dialog. Each test starts from restored
 * school data and a freshly created form, so a sort in one test cannot change the order another
 * test sees. The press helper clicks a button and returns every output line. The search helper
 * queues the typed answer, checks that exactly one Search question was asked and that one line
 * came back. Expected lines come from two fixed lists of the ten schools, each line a name and a
 * count joined by a tab.
 */
#include "frmSchools.h"

#include "LessonTest.h"
#include "LineList.h"
#include "Schools.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTextBlock>

namespace {

// Separates a school's name from its count; section(tab, 0, 0) gives the name part of a line.
const QString tab = QStringLiteral("\t");

// The ten lines of the schools in table order and in sorted order.
const QStringList tableOrder = {
    QStringLiteral("Tamberlow High School\t23"),         QStringLiteral("Lorvin Essaby Gymnasium\t38"),
    QStringLiteral("Quenby Orriton High School\t42"),    QStringLiteral("Ho\u00ebrskool Wenlocke\t31"),
    QStringLiteral("Ho\u00ebrskool Karsfeld\t18"),       QStringLiteral("Yarrowmede High School\t35"),
    QStringLiteral("Fennick Girls' High School\t21"),    QStringLiteral("Nolbury High School\t26"),
    QStringLiteral("Ulverick Brantham High School\t40"), QStringLiteral("Ho\u00ebrskool Mirrowick\t34")};
// The same ten lines ordered by count, from 18 up to 42; no two counts are equal, so this order is
// the only sorted one.
const QStringList sortedOrder = {
    QStringLiteral("Ho\u00ebrskool Karsfeld\t18"),       QStringLiteral("Fennick Girls' High School\t21"),
    QStringLiteral("Tamberlow High School\t23"),         QStringLiteral("Nolbury High School\t26"),
    QStringLiteral("Ho\u00ebrskool Wenlocke\t31"),       QStringLiteral("Ho\u00ebrskool Mirrowick\t34"),
    QStringLiteral("Yarrowmede High School\t35"),        QStringLiteral("Lorvin Essaby Gymnasium\t38"),
    QStringLiteral("Ulverick Brantham High School\t40"), QStringLiteral("Quenby Orriton High School\t42")};

// Builds one Display block: heading, blank line, the ten school lines, blank line, then the total.
// The counts add to 23+38+42+31+18+35+21+26+40+34 = 308 in either order, so one total serves both
// lists.
QStringList displayBlock(const QStringList& schools)
{
    return QStringList{QStringLiteral("The schools participating:"), QString()} + schools
         + QStringList{QString(), QStringLiteral("The total number of gymnasts: \t308")};
}

class SquadtallyTest : public LessonTest {
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        // Resets the shared school list before the form opens; a sort left by an earlier test
        // would otherwise show up here as the stored order.
        RestoreSchools();
        start(QStringLiteral("/opt/lesson/Squadtally"), [](Shell& s) { s.CreateForm(frmSchools); });
    }

    static QStringList output() { return frmSchools->redOutput->Lines.lines(); }

    QStringList press(QPushButton* button)
    {
        click(button);
        return output();
    }

    // Searches with the text typed into the input box and returns the output line.
    QString search(const QString& typed)
    {
        // The answer has to be queued before the click that asks for it.
        host.answer(typed);
        const QStringList lines = press(frmSchools->btnSearch);
        EXPECT_EQ(host.take(), (std::vector<Box>{{QStringLiteral("input"), QStringLiteral("Search"),
                                                  QStringLiteral("Enter the name of the school:")}}));
        // A search writes exactly one line; on failure the joined lines show what came instead.
        EXPECT_EQ(lines.size(), 1) << lines.join(u'|').toStdString();
        return lines.value(0);
    }
};

TEST_F(SquadtallyTest, DesignAsLaidOut)
{
    const auto* f = frmSchools;
    EXPECT_EQ(f->windowTitle(), QStringLiteral("School participation"));
    EXPECT_EQ(f->size(), QSize(490, 411));
    EXPECT_EQ(f->BitBtn1->geometry(), QRect(288, 378, 75, 25));
    EXPECT_EQ(f->BitBtn1->text(), QStringLiteral("&Close"));
    // The close picture is the style's own, at each size it has.
    const QIcon styles = f->style()->standardIcon(QStyle::SP_DialogCloseButton);
    ASSERT_FALSE(f->BitBtn1->icon().isNull());
    // Every size the style offers is compared as a pixel image, so a different picture at any one
    // size fails the test.
    for (const QSize size : styles.availableSizes())
        EXPECT_EQ(f->BitBtn1->icon().pixmap(size).toImage(), styles.pixmap(size).toImage()) << size.width();
    EXPECT_EQ(f->redOutput->geometry(), QRect(199, 18, 266, 343));
    EXPECT_TRUE(output().isEmpty());
    const std::tuple<QGroupBox*, QRect, const char*, QPushButton*, QRect, const char*> groups[] = {
        {f->GroupBox1, {8, 18, 185, 79}, "Q 3.1 Display Schools", f->btnDisplay, {16, 32, 145, 25}, "Display Information"},
        {f->GroupBox2, {8, 103, 185, 82}, "Q 3.2 Sorted Lists", f->btnSort, {16, 32, 145, 25}, "Show Sorted List"},
        {f->GroupBox3, {8, 191, 185, 82}, "Q 3.3 School Codes", f->btnCode, {16, 33, 145, 25}, "Generate School Codes"},
        {f->GroupBox4, {8, 279, 185, 82}, "Q 3.4 Search ", f->btnSearch, {16, 34, 145, 25}, "Search Specific School"}};
    // Each group box must hold its own button, and button places are relative to that box; the
    // vertical offsets differ by a pixel between groups.
    for (const auto& [box, boxPlace, title, button, buttonPlace, caption] : groups) {
        EXPECT_EQ(box->geometry(), boxPlace) << title;
        EXPECT_EQ(box->title(), QString::fromLatin1(title));
        EXPECT_EQ(button->parentWidget(), box) << caption;
        EXPECT_EQ(button->geometry(), buttonPlace) << caption;
        EXPECT_EQ(button->text(), QString::fromLatin1(caption));
    }
}

TEST_F(SquadtallyTest, ActivationSetsOneTabStopAt120Points)
{
    // The tab stop is already set in points when the form opens, before any text is written.
    EXPECT_EQ(frmSchools->redOutput->tabStops(), QList<double>{120});
    press(frmSchools->btnDisplay);
    // Block 2 is the first school line, after the heading and the blank line, so it carries the
    // box's tab stop.
    const QTextBlock line = frmSchools->redOutput->document()->findBlockByNumber(2);
    ASSERT_EQ(line.blockFormat().tabPositions().size(), 1);
    EXPECT_DOUBLE_EQ(line.blockFormat().tabPositions()[0].position, 160.0);   // 120 pt in 1/96 inch
}

TEST_F(SquadtallyTest, DisplayAppendsABlockWithTheTotal)
{
    EXPECT_EQ(press(frmSchools->btnDisplay), displayBlock(tableOrder));
    // A second press appends a second block rather than replacing the first, so the expected
    // output doubles.
    EXPECT_EQ(press(frmSchools->btnDisplay), displayBlock(tableOrder) + displayBlock(tableOrder));
}

TEST_F(SquadtallyTest, SortedOrderStaysForLaterPresses)
{
    press(frmSchools->btnDisplay);
    const QStringList sorted = QStringList{QStringLiteral("The schools in order of number of gymnasts"),
                                           QString()} + sortedOrder;
    EXPECT_EQ(press(frmSchools->btnSort), sorted);
    // Sort clears the box first: a second press yields the same single list, not two copies.
    EXPECT_EQ(press(frmSchools->btnSort), sorted);
    frmSchools->redOutput->Lines.Clear();
    // After clearing by hand, Display lists the schools in sorted order, so sorting reorders the
    // stored school data itself.
    EXPECT_EQ(press(frmSchools->btnDisplay), displayBlock(sortedOrder));
    // Index 2 is the first code line after heading and blank; its name shows that codes follow the
    // sorted order too.
    EXPECT_EQ(press(frmSchools->btnCode)[2].section(tab, 0, 0), QStringLiteral("Ho\u00ebrskool Karsfeld"));
    // A lowercase name still finds the school after sorting, and the reply echoes the name as
    // typed.
    EXPECT_EQ(search(QStringLiteral("quenby orriton high school")),
              QStringLiteral("quenby orriton high school has 42 learners competing"));
}

TEST_F(SquadtallyTest, CodesAreInitialsAndThreeDigits)
{
    const QStringList initials = {QStringLiteral("THS"),  QStringLiteral("LEG"), QStringLiteral("QOHS"),
                                  QStringLiteral("HW"),   QStringLiteral("HK"),  QStringLiteral("YHS"),
                                  QStringLiteral("FGHS"), QStringLiteral("NHS"), QStringLiteral("UBHS"),
                                  QStringLiteral("HM")};
    QStringList first;
    // Twenty presses; each must rebuild the 12-line block rather than add to it.
    for (int round = 0; round < 20; ++round) {
        const QStringList lines = press(frmSchools->btnCode);
        ASSERT_EQ(lines.size(), 12);
        EXPECT_EQ(lines[0], QStringLiteral("The codes for the schools:"));
        EXPECT_EQ(lines[1], QString());
        for (int i = 0; i < 10; ++i) {
            const QString name = tableOrder[i].section(tab, 0, 0);
            // Example: the first line must read "Tamberlow High School", a tab, "THS" and then a
            // number from 100 to 999. The name is escaped so that its characters match literally.
            const QRegularExpression code(QStringLiteral("^%1\\t%2[1-9][0-9][0-9]$")
                                              .arg(QRegularExpression::escape(name), initials[i]));
            EXPECT_TRUE(code.match(lines[i + 2]).hasMatch()) << lines[i + 2].toStdString();
        }
        if (round == 0)
            first = lines;
    }
    // The box now holds the twentieth block, which must differ from the first, so the number parts
    // change between presses.
    EXPECT_NE(output(), first);   // new codes with every press
}

TEST_F(SquadtallyTest, SearchFoldsOnlyAToZ)
{
    press(frmSchools->btnDisplay);
    // Case is folded only for the letters A to Z: an upper-case E with diaeresis does not match
    // the lower-case one in the stored name, while the ASCII letters around it match in any case.
    // Spaces must match exactly, and a partial or empty name is not found.
    const std::pair<const char*, const char*> cases[] = {
        {"Tamberlow High School", " has 23 learners competing"},
        {"tamberlow high school", " has 23 learners competing"},
        {"TAMBERLOW HIGH SCHOOL", " has 23 learners competing"},
        {"HO\u00ebRSKOOL wenlocke", " has 31 learners competing"},
        {"Ho\u00cbrskool Wenlocke", " was not found"},
        {" Tamberlow High School", " was not found"},
        {"Tamberlow High School ", " was not found"},
        {"Tamberlow  High School", " was not found"},
        {"Tamberlow", " was not found"},
        {"", " was not found"}};
    for (const auto& [typed, result] : cases) {
        const QString text = QString::fromUtf8(typed);
        EXPECT_EQ(search(text), text + QString::fromLatin1(result)) << typed;
    }
}

TEST_F(SquadtallyTest, CancelledSearchIsNotFound)
{
    // A cancelled input box acts as an empty name, so the reply starts with nothing before " was
    // not found".
    host.answerCancel();
    EXPECT_EQ(press(frmSchools->btnSearch), QStringList{QStringLiteral(" was not found")});
    // Only the one input box was shown; no further box follows the cancel.
    EXPECT_EQ(host.take().size(), 1u);
}

TEST_F(SquadtallyTest, CloseButtonClosesTheWindow)
{
    ASSERT_TRUE(frmSchools->isVisible());
    // The close button hides the form.
    click(frmSchools->BitBtn1);
    EXPECT_FALSE(frmSchools->isVisible());
}

} // namespace
