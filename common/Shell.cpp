#include "Shell.h"

#include "Components.h"
#include "DialogHost.h"
#include "Exceptions.h"
#include "Failure.h"
#include "FormatSettings.h"
#include "Random.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>

#include <memory>

namespace {

// The last net under the event loop: no failure may reach Qt.
class ShellApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            showFailure(std::current_exception());
            return false;
        }
    }
};

// The fonts the designs name, mapped to fonts a Debian desktop has.
void substituteFonts()
{
    // Tahoma is narrow: DejaVu Sans in its condensed face keeps captions inside their
    // designed widths, the ordinary face serves where the condensed one is missing.
    const QStringList dejaVu{QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), dejaVu);
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono"));
}

QString startupErrorText(const QString& module, std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Exception& e) {
        return QStringLiteral("Exception %1 in module %2.\n%3")
            .arg(e.className(), module, errorBoxText(e));
    } catch (const std::exception& e) {
        return QStringLiteral("Exception %1 in module %2.\n%3")
            .arg(QStringLiteral("std::exception"), module, QString::fromUtf8(e.what()));
    } catch (...) {
        return QStringLiteral("Unknown exception in module %1.").arg(module);
    }
}

} // namespace

Shell::Shell(const QString& executablePath) : m_title(titleFromExecutable(executablePath))
{
    setApplicationTitle(m_title);
    substituteFonts();
}

Shell::~Shell()
{
    for (auto it = m_owned.rbegin(); it != m_owned.rend(); ++it) {
        it->clearVariable();
        delete it->instance;
    }
    forgetContainers();
}

QString Shell::titleFromExecutable(const QString& path)
{
    const QString base = QFileInfo(path).completeBaseName();
    return base.left(1) + base.mid(1).toLower();
}

void Shell::adopt(QObject* instance, std::function<void()> clearVariable)
{
    m_owned.push_back({instance, std::move(clearVariable)});
}

void Shell::formCreated(TForm* form)
{
    if (form->OnCreate)
        form->OnCreate();
    if (!m_mainForm) {
        m_mainForm = form;
        form->setMainForm(true);
    } else {
        // The main window owns the program's other windows: they stay above it.
        form->setParent(m_mainForm, form->windowFlags() | Qt::Window);
    }
}

void Shell::dataModuleCreated(TDataModule* module)
{
    announceContainer(module);
    // Each component that cannot be opened is reported once; start-up goes on.
    for (const auto& open : module->openers())
        runHandler(open);
    if (module->OnCreate)
        module->OnCreate();
}

void Shell::showMainForm()
{
    if (m_mainForm)
        m_mainForm->Show();
}

int Shell::run()
{
    if (!m_mainForm)
        return 0;
    showMainForm();
    return QApplication::exec();
}

int runProgram(int argc, char** argv, const std::function<void(Shell&)>& createAll)
{
    Randomize();
    std::unique_ptr<QApplication> owned;
    if (!qApp)
        owned = std::make_unique<ShellApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (owned)
        setFormatSettings(FormatSettings::fromSystem());

    const QString executable = argc > 0 ? QString::fromLocal8Bit(argv[0]) : QStringLiteral("program");
    Shell shell(executable);
    try {
        createAll(shell);
    } catch (...) {
        dialogs().showError(QStringLiteral("Application Error"),
                            startupErrorText(QFileInfo(executable).fileName(), std::current_exception()));
        return 1;
    }
    return shell.run();
}
