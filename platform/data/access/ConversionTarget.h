#pragma once

#include <QString>

#include <functional>

namespace accessdb {

// The file a conversion writes, and the rules that keep two conversions of it apart.
//
// One conversion per target at a time: a lock file beside it, ".NAME.conversion-lock", is
// held with flock() for the whole conversion and removed at its end. A second opener waits
// for the first and then finds its result. Whoever holds the lock knows that no other
// conversion of the target is running, so the scratch copies of earlier conversions that
// were killed (".NAME.XXXXXX.converting") are stale and are removed then.
class ConversionLock {
public:
    // Waits up to `waitMs` for the lock of `target`. held() says whether it was taken;
    // error() why not: the lock file cannot be made (the folder cannot be written), or
    // another conversion of the target did not end in time.
    // `waiting` is called every slice of the wait.
    ConversionLock(const QString& target, int waitMs, const std::function<void()>& waiting = {});
    ~ConversionLock();
    ConversionLock(const ConversionLock&) = delete;
    ConversionLock& operator=(const ConversionLock&) = delete;

    bool held() const { return m_fd >= 0; }
    bool timedOut() const { return m_timedOut; }
    QString error() const { return m_error; }

    static QString lockName(const QString& target);

private:
    QString m_path;
    int m_fd = -1;
    bool m_timedOut = false;
    QString m_error;
};

// Removes the scratch copies ".NAME.XXXXXX.converting" that earlier conversions of
// `target` left behind. Only for the holder of the target's lock.
void removeStaleScratch(const QString& target);

// A new, empty scratch file ".NAME.XXXXXX.converting" beside `target`, made with the
// user's umask as any new file is. Empty, with `error` set, when none can be made.
QString createScratch(const QString& target, QString& error);

// fsync() of a file, and of a folder after a name in it changed: the bytes are on the disk
// before the name points at them, and the name is there after a power cut.
bool syncFile(const QString& path);
bool syncFolder(const QString& folder);

// Tests see each sync as it is made; an empty function stops it.
void observeSyncs(const std::function<void(const QString& path)>& observer);

} // namespace accessdb
