#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// A database file on disk together with the files SQLite keeps beside it while it writes:
// "NAME-journal" (the rollback journal), "NAME-wal" and "NAME-shm" (write-ahead log and its
// index). A journal left by a program that died while writing is "hot": it holds the pages
// the file must get back to be whole again, and SQLite applies it to whatever file bears the
// name the next time one is opened. So a database is never copied, moved or put back apart
// from its companions, and before a copy the journal is settled: SQLite opens the file and
// rolls the unfinished change back, so that the file alone is whole.
//
// The routines return false with a message for the user in *error when they fail; a
// failure leaves the source as it was and no partial file under the target's name.
// Anything that is not an SQLite database (an Access file, a CSV file, a picture) is copied
// or moved as it is.
namespace databasefiles {

// The companions' names for a database path, whether or not they exist.
QStringList companionPaths(const QString& path);
// The database and those of its companions that exist, the database first.
QStringList presentFiles(const QString& path);

// True when the file begins as an SQLite database does.
bool isSqliteDatabase(const QString& path);

// Opens the database with SQLite, which rolls back a hot journal, and in write-ahead mode
// folds the log into the file; then closes it. A file that is not an SQLite database is left
// alone. Fails when the journal cannot be rolled back (the file or its folder is read-only,
// or the file is damaged).
bool settle(const QString& path, QString* error);

// Copies the database to `to`, a name that must be free (with its companions' names). The
// journal is settled first; the copy is taken while SQLite's shared lock keeps other
// programs from changing the file, so it holds one committed state. When the journal cannot
// be settled, the file and its companions are copied together as they are. Each file is
// written under a temporary name, synced, then renamed, and the folder synced: after a
// power cut the copy is either whole or absent.
bool copyDatabase(const QString& from, const QString& to, QString* error);

// Moves the database and its companions to `to` (a free name). The journal is settled
// first; a companion left is moved before the database, so that no journal is ever left
// behind without it. Across file systems the files are copied durably, then removed.
// The caller checks first that no running program has the file open (openBy).
bool moveDatabase(const QString& from, const QString& to, QString* error);

// Puts a copy of the database `backup` (with its companions) in place of `target`. The
// target's own companions are removed first, so that a journal of the file being replaced
// can never be applied to the restored one; the new file takes the name in one rename.
// The backup stays. The caller checks that no running program has the target open.
bool restoreDatabase(const QString& backup, const QString& target, QString* error);

// A dated backup folder inside `folder`: "Backup yyyy-MM-dd HH.mm.ss", with " (2)", " (3)"
// ... when that name is taken. Only the name: nothing is made.
QString freshBackupFolder(const QString& folder, const QDateTime& now);

// A running program that has the database, or one of its companions, open.
struct FileUser {
    qint64 pid = 0;
    QString program;   // its command name, as the system lists it
};

struct OpenCheck {
    std::vector<FileUser> users;
    // Processes whose open files could not be read (another user's, or gone meanwhile).
    int unreadable = 0;
};

// The running programs that have the database or a companion open, found through each
// process's list of open files (/proc/PID/fd), by the file's identity, not its name. What
// it cannot see: other users' processes (counted in `unreadable`), programs on other
// machines sharing the folder over the network, programs in a sandbox with its own process
// list, and a program that opens the file only now and then (between two of its uses it
// holds nothing). This process itself is left out unless includeSelf.
OpenCheck openBy(const QString& path, bool includeSelf = false);

// "fitroster (process 1234), sqlite3 (process 99)" for a message.
QString describeUsers(const OpenCheck& check);

} // namespace databasefiles
