/*
 * Drives the simulation window as a user would: each test starts the lesson with the form created,
 * types a number of games, clicks the button and reads the seven value labels. The tests check the
 * layout and the counts of a run. They also check that zero and negative numbers show zero
 * counters, and that text which is no whole number leaves every label as it was and shows one
 * error box.
 */
#include "frmMonteCarlo.h"

#include "Controls.h"
#include "LessonTest.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class CardoddsTest : public LessonTest {
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        // The shell creates the form, and the tests then read it through the frmMonteCarlo
        // pointer.
        start(QStringLiteral("/opt/lesson/Cardodds"), [](Shell& s) { s.CreateForm(frmMonteCarlo); });
    }

    // Total games, exactly 21, above 16, exactly 16, below 16, blackjack, same number.
    QStringList values() const
    {
        // The list follows the order of the panels on screen, not the field order of CardTally.
        const auto* f = frmMonteCarlo;
        return {f->lblTotalGames->text(), f->lblExactly21->text(), f->lblAbove16->text(),
                f->lblExactly16->text(),  f->lblBelow16->text(),   f->lblBlackJack->text(),
                f->lblSameNumber->text()};
    }

    QStringList run(const QString& games)
    {
        // The labels are read after the click, so a rejected text leaves the previous run's values
        // in the list.
        frmMonteCarlo->edtNumberOfGames->setText(games);
        click(frmMonteCarlo->btnRunSimulations);
        return values();
    }
};

TEST_F(CardoddsTest, DesignAsLaidOut)
{
    const auto* f = frmMonteCarlo;
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Monte Carlo simulations"));
    EXPECT_EQ(f->size(), QSize(540, 327));
    EXPECT_EQ(f->pnlResults->geometry(), QRect(8, 8, 525, 281));
    const std::pair<TPanel*, QRect> panels[] = {
        {f->pnl0, {13, 8, 500, 82}},   {f->pnl3, {13, 96, 120, 85}},  {f->pnl2, {139, 96, 120, 85}},
        {f->pnl4, {265, 96, 120, 85}}, {f->pnl6, {391, 96, 120, 85}}, {f->pnl1, {13, 187, 246, 82}},
        {f->pnl5, {265, 187, 248, 82}}};
    for (const auto& [panel, place] : panels) {
        EXPECT_EQ(panel->parentWidget(), f->pnlResults) << panel->objectName().toStdString();
        EXPECT_EQ(panel->geometry(), place) << panel->objectName().toStdString();
    }
    EXPECT_EQ(f->lblBlackJackHeader->parentWidget(), f->pnl1);
    EXPECT_EQ(f->lblBlackJackHeader->text(), QStringLiteral("Blackjack"));
    EXPECT_EQ(f->lblSameNumber->pos(), QPoint(8, 38));
    EXPECT_EQ(f->lblTotalGames->pos(), QPoint(8, 43));
    EXPECT_TRUE(f->lblTotalGamesHeader->font().bold());
    EXPECT_EQ(f->edtNumberOfGames->geometry(), QRect(102, 301, 165, 21));
    EXPECT_EQ(f->edtNumberOfGames->text(), QString());
    EXPECT_EQ(f->btnRunSimulations->geometry(), QRect(273, 301, 259, 20));
    EXPECT_EQ(f->btnRunSimulations->text(), QStringLiteral("Run Simulations"));
    // Every value label starts at 0, as makeResultPanel sets it.
    EXPECT_EQ(values(), QStringList(7, QStringLiteral("0")));
    // The button is before the edit box in the tab order: it has the focus when the window opens.
    EXPECT_EQ(QApplication::focusWidget(), f->btnRunSimulations);
}

TEST_F(CardoddsTest, RunShowsTheCountsOfItsGames)
{
    const QStringList v = run(QStringLiteral("100000"));
    EXPECT_EQ(v[0], QStringLiteral("100000"));
    const int categories = v[1].toInt() + v[2].toInt() + v[3].toInt() + v[4].toInt();
    // Only the two-ace deals, about 12 in 2652, fall in no category.
    EXPECT_LE(categories, 100000);
    // About 100000 * 12 / 2652, some 452 deals, have two aces, so a margin of 1000 leaves room for
    // chance.
    EXPECT_GT(categories, 100000 - 1000);
    EXPECT_LE(v[5].toInt(), v[1].toInt());
    EXPECT_GT(v[6].toInt(), 0);
    // Each run is seeded afresh, so the same number of games deals differently.
    EXPECT_NE(run(QStringLiteral("100000")), v);
    // The size matches the hint only if showNumber resized the label after setting its text.
    EXPECT_EQ(frmMonteCarlo->lblTotalGames->size(), frmMonteCarlo->lblTotalGames->sizeHint());
}

TEST_F(CardoddsTest, NoGamesShowsTheNumberAndZeroCounters)
{
    run(QStringLiteral("500"));
    // The leading space is accepted and trimmed from the number that is shown.
    for (const char* games : {"0", "-5", " -2147483648"}) {
        QStringList expected(7, QStringLiteral("0"));
        expected[0] = QString::fromLatin1(games).trimmed();
        EXPECT_EQ(run(QString::fromLatin1(games)), expected) << games;
    }
    // A text that starts with $ is read as hexadecimal, so $10 is 16.
    EXPECT_EQ(run(QStringLiteral("$10"))[0], QStringLiteral("16"));
}

TEST_F(CardoddsTest, TextThatIsNoWholeNumberLeavesTheLabels)
{
    const QStringList before = run(QStringLiteral("2000"));
    // A trailing space is rejected even though a leading one is accepted, and 2147483648 is one
    // past the 32-bit maximum.
    for (const char* games : {"", "   ", "abc", "1.5", "12 ", "2147483648"}) {
        EXPECT_EQ(run(QString::fromLatin1(games)), before) << games;
        const auto boxes = host.take();
        ASSERT_EQ(boxes.size(), 1u) << games;
        EXPECT_EQ(boxes[0], (Box{QStringLiteral("error"), QStringLiteral("Cardodds"),
                                 QStringLiteral("'%1' is not a valid integer value.")
                                     .arg(QString::fromLatin1(games))}));
    }
}

} // namespace
