/*
 * Turns the built-in program list into ProgramInfo records and looks programs up by name, ignoring
 * case. parse splits the text into lines and "|" fields, and programs parses it only once, on its
 * first call, into a function-local static. The references and pointers that programs, find and
 * findProgramOrTool return therefore stay valid for the rest of the run. The Query Lab lives in
 * its own static, and programs and find never see it; only queryLab and findProgramOrTool do.
 */
#include "Catalog.h"

#include "CatalogData.h"

QString ProgramInfo::executableName() const
{
    // Only the first character is raised, so "gridcheck" becomes "Gridcheck"; an empty name stays
    // empty.
    return name.left(1).toUpper() + name.mid(1);
}

QString ProgramInfo::desktopId() const
{
    return QStringLiteral("org.lessondesk.") + executableName();
}

bool ProgramInfo::matches(const QString& filterText) const
{
    const QString wanted = filterText.trimmed();
    // A blank or all-space filter matches every program, so an empty filter box shows the whole
    // list.
    if (wanted.isEmpty())
        return true;
    const auto has = [&wanted](const QString& text) {
        return text.contains(wanted, Qt::CaseInsensitive);
    };
    // This is a substring match, ignoring case, on the name, the kind or any single topic; the
    // summary is never searched.
    return has(name) || has(kind) || std::any_of(topics.begin(), topics.end(), has);
}

QList<ProgramInfo> Catalog::parse(const QString& text)
{
    QList<ProgramInfo> programs;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('|'));
        // A line with more or fewer than four fields, such as one with a "|" inside its summary,
        // is dropped without a word.
        if (fields.size() != 4)
            continue;
        ProgramInfo program{fields[0].trimmed(), fields[1].trimmed(), fields[2].trimmed(), {}};
        // Empty pieces between commas are skipped, but a piece of only spaces survives as an empty
        // topic after trimming.
        for (const QString& topic : fields[3].split(QLatin1Char(','), Qt::SkipEmptyParts))
            program.topics.append(topic.trimmed());
        programs.append(program);
    }
    return programs;
}

const QList<ProgramInfo>& Catalog::programs()
{
    static const QList<ProgramInfo> list = parse(QString::fromUtf8(catalogText));
    return list;
}

const ProgramInfo& Catalog::queryLab()
{
    static const ProgramInfo tool{QStringLiteral("querylab"), QStringLiteral("Query Lab"),
                                  QStringLiteral("Your own SQL statements in the course's dialect, on the course's databases"),
                                  {QStringLiteral("databases and SQL")}};
    return tool;
}

const ProgramInfo* Catalog::findProgramOrTool(const QString& name)
{
    // The tool is checked first, so a catalog program of the same name is reached here as the
    // tool, though find still returns the program.
    if (queryLab().name.compare(name, Qt::CaseInsensitive) == 0)
        return &queryLab();
    return find(name);
}

const ProgramInfo* Catalog::find(const QString& name)
{
    for (const ProgramInfo& program : programs()) {
        if (program.name.compare(name, Qt::CaseInsensitive) == 0)
            return &program;
    }
    return nullptr;
}
