#include "TerminalProgress.h"

void TerminalProgress::progress(const QString& file, int tablesDone, int tablesAll)
{
    QString line = QStringLiteral("Converting %1 from the Access format…").arg(file);
    if (tablesAll > 0)
        line += QStringLiteral(" %1 of %2 tables").arg(tablesDone).arg(tablesAll);
    write(line);
}

void TerminalProgress::finished()
{
    write(QString());
    m_stream << '\r';
    m_stream.flush();
    m_width = 0;
}

void TerminalProgress::write(const QString& line)
{
    // A shorter line covers what is left of the one before with blanks.
    m_stream << '\r' << line << QString(qMax<qsizetype>(0, m_width - line.size()), u' ');
    m_stream.flush();
    m_width = qMax(m_width, line.size());
}
