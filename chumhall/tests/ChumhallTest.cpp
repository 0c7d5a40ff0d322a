#include "frmLogin.h"
#include "frmSignUp.h"

#include "Controls.h"
#include "LessonTest.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace {

class ChumhallTest : public LessonTest {
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        start(QStringLiteral("/opt/lesson/Chumhall"), [](Shell& s) {
            s.CreateForm(frmLogin);
            s.CreateForm(frmSignUp);
        });
    }

    // Presses a button the way the window system delivers a click, so modality applies.
    static void clickThroughWindow(QPushButton* button)
    {
        QWidget* window = button->window();
        const QPoint at = button->mapTo(window, button->rect().center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    }
};

TEST_F(ChumhallTest, DesignAsLaidOut)
{
    EXPECT_EQ(frmLogin->windowTitle(), QStringLiteral("Sign Up"));
    EXPECT_EQ(frmLogin->Panel1->text(), QStringLiteral("Chumhall Login Form"));
    EXPECT_EQ(frmLogin->btnGoToSignup->geometry(), QRect(168, 224, 99, 33));
    EXPECT_EQ(frmSignUp->windowTitle(), QStringLiteral("frmSignUp"));
    EXPECT_EQ(frmSignUp->btnGoToLogin->geometry(), QRect(184, 256, 83, 33));
    EXPECT_FALSE(frmSignUp->isVisible());
}

TEST_F(ChumhallTest, SignUpOpensModallyAndBlocksTheLoginWindow)
{
    QSignalSpy loginPresses(frmLogin->btnGoToSignup, &QPushButton::clicked);
    bool wasModal = false;
    bool stayedOpen = false;
    QTimer::singleShot(0, [&] {
        wasModal = frmSignUp->isVisible() && QApplication::activeModalWidget() == frmSignUp;
        // The login window takes no input while the sign-up window is open.
        clickThroughWindow(frmLogin->btnGoToSignup);
        // "Go To Login" has no handler: the window stays open.
        clickThroughWindow(frmSignUp->btnGoToLogin);
        settle();
        stayedOpen = frmSignUp->isVisible();
        frmSignUp->close();
    });
    clickThroughWindow(frmLogin->btnGoToSignup);
    // The click returns only when the modal window is closed.
    EXPECT_TRUE(wasModal);
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(frmSignUp->isVisible());
    EXPECT_EQ(loginPresses.count(), 1);

    // It opens again any number of times.
    QTimer::singleShot(0, [] { frmSignUp->close(); });
    click(frmLogin->btnGoToSignup);
    EXPECT_FALSE(frmSignUp->isVisible());
    EXPECT_EQ(loginPresses.count(), 2);
}

} // namespace
