/*
 * Turns a catalog entry into a StartPlan and carries it out. planStart finds the executable
 * through Layout and gives the program its samples through WorkingFolder; for the Query Lab it
 * prepares the folders of every program with a database instead. Only after that succeeds does it
 * note the work root and build the environment. A plan accepted by planStart is then used either
 * by startDetached, which leaves the caller running, or by execProgram, which replaces the caller.
 */
#include "Starter.h"

#include "Catalog.h"
#include "WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

QProcessEnvironment courseEnvironment(QProcessEnvironment env)
{
    // LC_ALL overrides every category, and LC_TIME and LC_MONETARY override LANG for theirs, so
    // they are removed and LANG rules dates and money while LC_NUMERIC sets numbers.
    for (const char* name : {"LC_ALL", "LC_TIME", "LC_MONETARY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LANG"), QStringLiteral("en_ZA.UTF-8"));
    env.insert(QStringLiteral("LC_NUMERIC"), QStringLiteral("en_US.UTF-8"));
    return env;
}

namespace {

// The Query Lab works on the databases in every program's working folder, so each program
// that has a database among its samples gets its folder first, as if it had been started.
bool prepareDatabaseFolders(const Layout& layout, QString* error)
{
    if (!QDir().mkpath(layout.workRoot)) {
        *error = QStringLiteral("Cannot make the folder %1").arg(layout.workRoot);
        return false;
    }
    for (const ProgramInfo& program : Catalog::programs()) {
        const WorkingFolder folder(layout.samplesFolder(program), layout.workingFolder(program));
        // Matched on the suffix alone and regardless of case: "Cities.MDB" counts and "marks.csv"
        // does not, so a program with only such files gets no folder.
        const QStringList databases = folder.sampleNames().filter(QRegularExpression(QStringLiteral("\\.(mdb|accdb)$"),
                                                                                     QRegularExpression::CaseInsensitiveOption));
        if (!databases.isEmpty() && !folder.prepare(error))
            return false;
    }
    return true;
}

} // namespace

bool planStart(const Layout& layout, const ProgramInfo& program, bool keepLocale,
               StartPlan* plan, QString* error)
{
    plan->executable = layout.executable(program);
    if (!QFileInfo(plan->executable).isExecutable()) {
        *error = QStringLiteral("The program %1 is not installed: %2 is missing")
                     .arg(program.name, plan->executable);
        return false;
    }
    // Compared by address: only the very object Catalog::queryLab() returns is treated as the
    // tool, and a copy of it would be started as a program.
    const bool tool = &program == &Catalog::queryLab();
    if (tool) {
        if (!prepareDatabaseFolders(layout, error))
            return false;
        plan->workingFolder = layout.workRoot;
    } else {
        const WorkingFolder folder(layout.samplesFolder(program), layout.workingFolder(program));
        if (!folder.prepare(error))
            return false;
        plan->workingFolder = folder.path();
    }
    // Reached only when every folder was prepared, so a failed start never records a root.
    layout.rememberWorkRoot();
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    plan->environment = keepLocale ? own : courseEnvironment(own);
    // Names the root in LESSONDESK_WORK, the variable Layout::find takes before any remembered
    // place.
    if (tool)
        plan->environment.insert(QStringLiteral("LESSONDESK_WORK"), layout.workRoot);
    return true;
}

bool startDetached(const StartPlan& plan, QString* error)
{
    QProcess process;
    process.setProgram(plan.executable);
    process.setWorkingDirectory(plan.workingFolder);
    process.setProcessEnvironment(plan.environment);
    if (process.startDetached())
        return true;
    *error = QStringLiteral("Cannot start %1: %2").arg(plan.executable, process.errorString());
    return false;
}

QString execProgram(const StartPlan& plan)
{
    // execve keeps the current directory, so it is entered first; a failure returns here, while
    // the process is still the launcher.
    if (::chdir(QFile::encodeName(plan.workingFolder).constData()) != 0)
        return QStringLiteral("Cannot enter %1: %2").arg(plan.workingFolder, QString::fromLocal8Bit(std::strerror(errno)));
    const QByteArray path = QFile::encodeName(plan.executable);
    // The byte arrays own the strings and envp only points into them, so both live until execve;
    // the list ends with the null pointer execve needs.
    std::vector<QByteArray> variables;
    for (const QString& entry : plan.environment.toStringList())
        variables.push_back(entry.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& entry : variables)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    // The program's title comes from the name it is started under, so argv[0] is its path.
    char* argv[] = {const_cast<char*>(path.constData()), nullptr};
    ::execve(path.constData(), argv, envp.data());
    // execve returns only when it failed, with errno telling why.
    return QStringLiteral("Cannot start %1: %2").arg(plan.executable, QString::fromLocal8Bit(std::strerror(errno)));
}
