#include "ConversionProgress.h"

#include <QFileInfo>

namespace accessdb {

ConversionProgress::ConversionProgress(ConversionWatcher* watcher, const QString& file, int showAfterMs)
    : m_watcher(watcher), m_file(QFileInfo(file).fileName()),
      m_showAt(std::chrono::steady_clock::now() + std::chrono::milliseconds(showAfterMs))
{
}

ConversionProgress::~ConversionProgress()
{
    if (m_shown)
        m_watcher->finished();
}

void ConversionProgress::setTables(int done, int all)
{
    m_done = done;
    m_all = all;
    tick();
}

void ConversionProgress::tick()
{
    if (!m_watcher || (!m_shown && std::chrono::steady_clock::now() < m_showAt))
        return;
    m_shown = true;
    m_watcher->progress(m_file, m_done, m_all);
}

} // namespace accessdb
