#pragma once

#include "ScriptedDialogHost.h"
#include "Shell.h"
#include "TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// Base of the program tests: a fresh working folder, the scripted dialog host, and a shell
// that creates the program's forms the way the program does. Every box a test does not take
// fails it.
class LessonTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates a shell titled after the program; createAll creates its forms and modules.
    Shell& start(const QString& program, const std::function<void(Shell&)>& createAll,
                 bool show = true);
    // Destroys the shell and its forms now.
    void stop();

    // Presses a button with the mouse, through its real binding.
    static void click(QAbstractButton* button);
    // Lets queued events run.
    static void settle(int ms = 0);

    template <class T = QWidget>
    static T* find(QWidget* root, const char* name)
    {
        T* w = root->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << "no control named " << name;
        return w;
    }

    std::unique_ptr<TempWorkDir> work;
    ScriptedDialogHost host;
    std::unique_ptr<Shell> shell;
};
