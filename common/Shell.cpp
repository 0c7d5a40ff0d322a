#include "Shell.h"

#include "Choices.h"
#include "Components.h"
#include "DialogHost.h"
#include "Display.h"
#include "Exceptions.h"
#include "Failure.h"
#include "FormatSettings.h"
#include "Random.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QThreadPool>

#include <fontconfig/fontconfig.h>

#include <memory>
#include <thread>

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

// Wine's Tahoma is drawn to Tahoma's widths, so designed captions keep their designed sizes.
// Debian keeps it outside fontconfig's folders, so each program adds it for itself. Only the
// regular face: the bold file's outlines draw as thin as the regular ones, so bold text is
// emboldened from the regular face instead, a little narrower than Tahoma Bold.
void addMetricCompatibleFonts()
{
    const QString tahoma = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
    if (QFileInfo::exists(tahoma))
        QFontDatabase::addApplicationFont(tahoma);
}

// The fonts the designs name, mapped to fonts a Debian desktop has. A substitute is used only
// where the named family is missing.
void substituteFonts()
{
    addMetricCompatibleFonts();
    // Without Wine's Tahoma, DejaVu Sans in its condensed face comes closest to its widths.
    const QStringList dejaVu{QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), dejaVu);
    // DejaVu Sans grew from the Vera design, whose widths are close to Verdana's.
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans"));
    // The Liberation faces share Arial's and Courier New's widths.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
    // No free face has Consolas's widths; Inconsolata is its narrower cousin, so designed
    // texts fit, where DejaVu Sans Mono is a tenth wider and cuts them.
    QFont::insertSubstitutions(QStringLiteral("Consolas"),
                               {QStringLiteral("Inconsolata"), QStringLiteral("DejaVu Sans Mono")});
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
    installChoiceAccessibility();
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
    } else if (m_mainFormOnTaskbar) {
        // The main window owns the program's other windows: they stay above it and have no
        // taskbar button of their own. The X11 platform marks a window transient for its
        // parent only when it is of the dialog type; a window keeps its parent when it is
        // made anew, so every show of the form is owned.
        form->setParent(m_mainForm, Qt::Dialog | Qt::WindowMinMaxButtonsHint
                                        | Qt::WindowCloseButtonHint);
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
    std::unique_ptr<QApplication> owned;
    if (!qApp && !displayAvailable(argc, argv))
        return 1;
    Randomize();
    if (!qApp) {
        // Reading the font configuration and the font caches takes some 15 ms, a tenth of a
        // window's start-up, and needs nothing of Qt: it runs while Qt connects to the
        // display and loads its plugins, which takes longer, so the first font finds it done.
        const std::jthread fontConfiguration([] { FcInit(); });
        owned = std::make_unique<ShellApplication>(argc, argv);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    if (owned) {
        setFormatSettings(FormatSettings::fromSystem());
        // Qt splits a tall fill among the threads of the global pool, one per core, all
        // started at the first paint. These windows are small: one worker draws them as
        // fast, and the program starts without the others' stacks and start-up.
        QThreadPool::globalInstance()->setMaxThreadCount(1);
    }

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
