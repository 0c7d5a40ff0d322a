#pragma once

#include <QString>

#include <chrono>

namespace accessdb {

// Shows how a long conversion goes: a window in a program, a line on a terminal.
class ConversionWatcher {
public:
    virtual ~ConversionWatcher() = default;
    // Called once the conversion of `file` has run for half a second, then every few
    // hundredths of a second while it runs. `tablesAll` is 0 while the count is not known
    // (the reader has not yet read the list of tables, or another program converts the file).
    virtual void progress(const QString& file, int tablesDone, int tablesAll) = 0;
    // Called once at the end of a conversion that progress() was called for.
    virtual void finished() = 0;
};

// The clock of one conversion, from its start (the wait for another program's conversion
// included): tells the watcher nothing for the first half second, so a quick conversion
// shows nothing at all.
class ConversionProgress {
public:
    ConversionProgress(ConversionWatcher* watcher, const QString& file, int showAfterMs = 500);
    ~ConversionProgress();
    ConversionProgress(const ConversionProgress&) = delete;
    ConversionProgress& operator=(const ConversionProgress&) = delete;

    void setTables(int done, int all);
    // Called by whatever waits, every slice of its wait.
    void tick();

    // How long a waiting loop sleeps between ticks.
    static constexpr int sliceMs = 40;

private:
    ConversionWatcher* m_watcher;
    QString m_file;
    std::chrono::steady_clock::time_point m_showAt;
    int m_done = 0;
    int m_all = 0;
    bool m_shown = false;
};

} // namespace accessdb
