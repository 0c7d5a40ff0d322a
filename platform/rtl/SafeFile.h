#pragma once

#include <QByteArray>
#include <QString>

// Writes a file so that a failure never costs the old one. The bytes go to a temporary file
// beside the target (".NAME.XXXXXX.saving"), which takes the target's place only after every
// write, the flush and the sync have succeeded; the file is closed and the folder synced after
// the rename, so that after a power cut the folder shows either the old file or the whole new
// one. On any failure before the rename the temporary file is removed and the target is left
// as it was, or absent if there was none. A save keeps its temporary file locked; an unlocked
// one of the same target was left by a killed save, and the next save of it removes it.
//
// A target that exists and is not a plain file (a device, a pipe) is written in place, since
// it cannot be replaced. A link is followed: the file it leads to is replaced, the link stays.
class SafeFileWriter {
public:
    // The steps of a save, in order; a failure names the step it stopped at.
    enum class Step { Create, Write, Flush, Sync, Close, Rename, SyncFolder };

    explicit SafeFileWriter(const QString& fileName);
    // A writer not committed removes its temporary file: the target stays as it was.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Creates the temporary file; false with the reason when it cannot.
    bool open();
    // Buffers the bytes and writes them out whenever the buffer fills.
    bool write(const QByteArray& bytes);
    // Writes the rest, syncs, closes and puts the file in the target's place.
    bool commit();
    // Gives up: the temporary file is removed, the target is left alone.
    void discard();

    const QString& fileName() const { return m_fileName; }
    Step failedStep() const { return m_failedStep; }
    // The system's error number of the failure, and its text ("No space left on device"; for a
    // folder that cannot be written, a sentence that names the folder).
    int error() const { return m_error; }
    const QString& errorString() const { return m_errorString; }
    // Whether the new file took the target's place, also when a later step failed.
    bool replaced() const { return m_replaced; }

private:
    bool resolveTarget();
    bool createTemporary();
    bool writeOut(const char* data, qsizetype size, Step step);
    bool fail(Step step, int error);
    bool folderFailure(int error);
    void closeAndRemove();

    QString m_fileName;
    QByteArray m_target;     // the file that is replaced, links followed
    QByteArray m_folder;
    QByteArray m_temporary;
    QByteArray m_buffer;
    unsigned m_mode = 0666;
    bool m_inPlace = false;
    bool m_keepMode = false;
    bool m_replaced = false;
    int m_fd = -1;
    Step m_failedStep = Step::Create;
    int m_error = 0;
    QString m_errorString;
};

// What became of a copy made by copyFileSafely.
struct SafeCopy {
    bool copied = false;
    // The copy took the target's place, but closing or syncing failed after that: the
    // target holds the copy, which may not be on the disk.
    bool replaced = false;
    int error = 0;
    QString errorString;
};

// Replaces target with a copy of source through a SafeFileWriter; on a failure, the error of
// the source (when it cannot be read) or of the writer.
SafeCopy copyFileSafely(const QString& source, const QString& target);

// Syncs a folder, so that a rename or a new file in it is on the disk. A file system that
// cannot sync folders counts as success.
bool syncFolder(const QString& folder);

// A seam for tests: while it lives, every save made fails at one step with the given system
// error, as a full disk or a failing one would make it fail. occurrence counts the times the
// step is reached across saves (the third write of a long file, say); hits() tells how often
// the step was reached at all, so that a test knows the fault was met.
class ScopedSaveFault {
public:
    explicit ScopedSaveFault(SafeFileWriter::Step step, int error, int occurrence = 1);
    ~ScopedSaveFault();
    ScopedSaveFault(const ScopedSaveFault&) = delete;
    ScopedSaveFault& operator=(const ScopedSaveFault&) = delete;

    int hits() const { return m_hits; }

private:
    int m_hits = 0;
};
