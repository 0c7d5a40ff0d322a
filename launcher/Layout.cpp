#include "Layout.h"

#include "Catalog.h"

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

} // namespace

QString documentsFolder(const QProcessEnvironment& env)
{
    QString home = env.value(QStringLiteral("HOME"));
    if (home.isEmpty())
        home = QDir::homePath();
    QString config = env.value(QStringLiteral("XDG_CONFIG_HOME"));
    if (config.isEmpty())
        config = home + QStringLiteral("/.config");
    const QString documents = userDirsDocuments(config + QStringLiteral("/user-dirs.dirs"), home);
    return documents.isEmpty() ? QDir::cleanPath(home) : documents;
}

Layout Layout::find(const QString& applicationDir, const QProcessEnvironment& env)
{
    const QString prefix = QDir::cleanPath(applicationDir + QStringLiteral("/.."));
    Layout layout;
    layout.programsDir = fromEnv(env, "LESSONDESK_PROGRAMS", prefix + QStringLiteral("/libexec/lessondesk"));
    layout.dataDir = fromEnv(env, "LESSONDESK_DATA", prefix + QStringLiteral("/share/lessondesk"));
    layout.workRoot = fromEnv(env, "LESSONDESK_WORK", documentsFolder(env) + QStringLiteral("/Lesson Desk"));
    return layout;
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
