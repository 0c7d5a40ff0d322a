#pragma once

#include "Form.h"

#include <QString>

#include <functional>
#include <vector>

// The application object: it creates a program's forms and data modules in their fixed
// order, shows the main form, runs the event loop and destroys everything at exit, the
// last created first. The program-wide variable of each instance is set before its
// creation handler runs and cleared when the instance is destroyed.
class Shell {
public:
    explicit Shell(const QString& executablePath);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    template <class T>
    void CreateForm(T*& variable)
    {
        T* form = new T();
        variable = form;
        adopt(form, [&variable] { variable = nullptr; });
        formCreated(form);
    }

    template <class T>
    void CreateDataModule(T*& variable)
    {
        T* module = new T();
        variable = module;
        adopt(module, [&variable] { variable = nullptr; });
        dataModuleCreated(module);
    }

    TForm* mainForm() const { return m_mainForm; }

    // With the setting on (the default), forms created after the main form are owned by
    // it; off, each is a window of its own. Set before the forms are created.
    void setMainFormOnTaskbar(bool on) { m_mainFormOnTaskbar = on; }
    bool mainFormOnTaskbar() const { return m_mainFormOnTaskbar; }
    const QString& title() const { return m_title; }

    // Shows the main form at its position setting, which runs its show and then its
    // activation handler.
    void showMainForm();
    // Shows the main form and turns the event loop until the program is told to end.
    int run();

    // The title derived from an executable's path: its base name, every letter after the
    // first in lower case.
    static QString titleFromExecutable(const QString& path);

private:
    void adopt(QObject* instance, std::function<void()> clearVariable);
    void formCreated(TForm* form);
    void dataModuleCreated(TDataModule* module);

    struct Owned {
        QObject* instance;
        std::function<void()> clearVariable;
    };
    QString m_title;
    TForm* m_mainForm = nullptr;
    bool m_mainFormOnTaskbar = true;
    std::vector<Owned> m_owned;
};

// The whole life of a program: seeds the generator, creates the forms and data modules
// through createAll, runs, and returns the exit code. A failure while an instance is created
// outside its handlers shows the "Application Error" box and gives exit code 1.
int runProgram(int argc, char** argv, const std::function<void(Shell&)>& createAll);
