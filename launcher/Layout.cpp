#include "Layout.h"

#include "Catalog.h"
#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

QString fromEnv(const QProcessEnvironment& env, const char* name, const QString& fallback)
{
    const QString value = env.value(QString::fromLatin1(name));
    return value.isEmpty() ? fallback : QDir::cleanPath(value);
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs: "$HOME/..." or an absolute path.
QString userDirsDocuments(const QString& configFile, const QString& home)
{
    QFile file(configFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    const QString key = QStringLiteral("XDG_DOCUMENTS_DIR=");
    QString value;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(key))
            value = line.mid(key.size());
    }
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    if (value.startsWith(QLatin1String("$HOME")))
        value = home + value.mid(5);
    if (!QDir::isAbsolutePath(value))
        return {};
    return QDir::cleanPath(value);
}

QString homeFolder(const QProcessEnvironment& env)
{
    const QString home = env.value(QStringLiteral("HOME"));
    return QDir::cleanPath(home.isEmpty() ? QDir::homePath() : home);
}

const QString workRootName = QStringLiteral("Lesson Desk");

// The remembered place of the user's working folders: one absolute path on one line.
QString rememberedWorkRoot(const QString& memory)
{
    QFile file(memory);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString path = QString::fromUtf8(file.readLine()).trimmed();
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

// The user's working folders: where they were last, else where one could have been made
// (the documents folder as it is now, the home folder where the suite puts it when there is
// no documents folder), the first that exists. Only when none exists is a new place
// chosen: the remembered one while the folder that held it is there, else the documents
// folder.
QString findWorkRoot(const QProcessEnvironment& env, const QString& memory)
{
    const QString remembered = rememberedWorkRoot(memory);
    const QString documents = documentsFolder(env) + QLatin1Char('/') + workRootName;
    const QString home = homeFolder(env) + QLatin1Char('/') + workRootName;
    for (const QString& candidate : {remembered, documents, home}) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir())
            return candidate;
    }
    if (!remembered.isEmpty() && QFileInfo(QFileInfo(remembered).absolutePath()).isDir())
        return remembered;
    return documents;
}

} // namespace

QString documentsFolder(const QProcessEnvironment& env)
{
    const QString home = homeFolder(env);
    const QString documents = userDirsDocuments(configFolder(env) + QStringLiteral("/user-dirs.dirs"), home);
    return documents.isEmpty() ? home : documents;
}

QString configFolder(const QProcessEnvironment& env)
{
    const QString config = env.value(QStringLiteral("XDG_CONFIG_HOME"));
    return QDir::isAbsolutePath(config) ? QDir::cleanPath(config) : homeFolder(env) + QStringLiteral("/.config");
}

Layout Layout::find(const QString& applicationDir, const QProcessEnvironment& env)
{
    const QString prefix = QDir::cleanPath(applicationDir + QStringLiteral("/.."));
    Layout layout;
    layout.programsDir = fromEnv(env, "LESSONDESK_PROGRAMS", prefix + QStringLiteral("/libexec/lessondesk"));
    layout.dataDir = fromEnv(env, "LESSONDESK_DATA", prefix + QStringLiteral("/share/lessondesk"));
    const QString chosen = env.value(QStringLiteral("LESSONDESK_WORK"));
    if (!chosen.isEmpty()) {
        layout.workRoot = QDir::cleanPath(chosen);
    } else {
        layout.workRootMemory = configFolder(env) + QStringLiteral("/lessondesk/working-folder");
        layout.workRoot = findWorkRoot(env, layout.workRootMemory);
    }
    return layout;
}

void Layout::rememberWorkRoot() const
{
    if (workRootMemory.isEmpty() || rememberedWorkRoot(workRootMemory) == workRoot)
        return;
    // Remembering is a convenience: the folder is found again without it, so a configuration
    // folder that cannot be written costs nothing.
    QDir().mkpath(QFileInfo(workRootMemory).absolutePath());
    SafeFileWriter file(workRootMemory);
    if (file.open() && file.write(workRoot.toUtf8() + '\n'))
        file.commit();
}

QString Layout::executable(const ProgramInfo& program) const
{
    const QString flat = programsDir + QLatin1Char('/') + program.executableName();
    if (QFileInfo(flat).isFile())
        return flat;
    const QString nested = programsDir + QLatin1Char('/') + program.name + QLatin1Char('/') + program.executableName();
    return QFileInfo(nested).isFile() ? nested : flat;
}

QString Layout::samplesFolder(const ProgramInfo& program) const
{
    return dataDir + QStringLiteral("/samples/") + program.name;
}

QString Layout::picture(const ProgramInfo& program) const
{
    return dataDir + QStringLiteral("/pictures/") + program.name + QStringLiteral(".png");
}

QString Layout::workingFolder(const ProgramInfo& program) const
{
    return workRoot + QLatin1Char('/') + program.name;
}
