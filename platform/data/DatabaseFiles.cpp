#include "DatabaseFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace databasefiles {

namespace {

const char* const kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString systemError(int code = errno)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// A name is taken when anything answers to it, a dangling link included.
bool occupied(const QString& path)
{
    struct stat info;
    return ::lstat(encoded(path).constData(), &info) == 0;
}

bool syncFolder(const QString& folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// Gives `from` the name `to` unless that name is taken. A rename on its own would replace
// whatever bears the name.
bool renameNoReplace(const QString& from, const QString& to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, encoded(from).constData(), AT_FDCWD, encoded(to).constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // A file system without that flag: a second link fails on a taken name, as wanted.
    if (::link(encoded(from).constData(), encoded(to).constData()) == 0) {
        ::unlink(encoded(from).constData());
        return true;
    }
    if (errno == EEXIST || errno == EXDEV)
        return false;
    if (occupied(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(encoded(from).constData(), encoded(to).constData()) == 0;
}

// A file being written under a hidden temporary name in the folder of its final name.
class PendingFile {
public:
    explicit PendingFile(const QString& finalPath) : m_final(finalPath)
    {
        const QFileInfo info(finalPath);
        QByteArray pattern = encoded(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                                     + QStringLiteral(".XXXXXX.copying"));
        m_fd = ::mkostemps(pattern.data(), int(std::strlen(".copying")), O_CLOEXEC);
        if (m_fd >= 0)
            m_temp = QFile::decodeName(pattern);
        else
            m_error = systemError();
    }
    ~PendingFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_temp.isEmpty())
            ::unlink(encoded(m_temp).constData());
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    bool ok() const { return m_fd >= 0 && m_error.isEmpty(); }
    int fd() const { return m_fd; }
    const QString& tempPath() const { return m_temp; }
    const QString& finalPath() const { return m_final; }
    const QString& error() const { return m_error; }
    void fail(const QString& why)
    {
        if (m_error.isEmpty())
            m_error = why;
    }

    bool write(const char* data, qint64 size)
    {
        while (size > 0 && ok()) {
            const ssize_t n = ::write(m_fd, data, size_t(size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                fail(systemError());
                return false;
            }
            data += n;
            size -= n;
        }
        return ok();
    }

    // Syncs and closes the temporary file.
    bool finish()
    {
        if (!ok())
            return false;
        if (::fsync(m_fd) != 0)
            fail(systemError());
        if (::close(m_fd) != 0)
            fail(systemError());
        m_fd = -1;
        return m_error.isEmpty();
    }

    // Gives the synced file its final name (never over another file).
    bool install()
    {
        if (!renameNoReplace(m_temp, m_final)) {
            fail(systemError());
            return false;
        }
        m_temp.clear();
        return true;
    }

private:
    QString m_final;
    QString m_temp;
    QString m_error;
    int m_fd = -1;
};

bool copyPlainInto(const QString& from, PendingFile& target)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        target.fail(source.errorString());
        return false;
    }
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = source.read(chunk.data(), chunk.size());
        if (n < 0) {
            target.fail(source.errorString());
            return false;
        }
        if (n == 0)
            return target.finish();
        if (!target.write(chunk.constData(), n))
            return false;
    }
}

// Installs written files, companions first and the database last, then syncs the folder.
// On a failure, what was installed is taken away again.
bool installAll(std::vector<std::unique_ptr<PendingFile>>& files, QString* error)
{
    std::vector<QString> installed;
    for (auto& file : files) {
        if (!file->install()) {
            *error = QStringLiteral("Cannot write '%1': %2").arg(shown(file->finalPath()), file->error());
            for (const QString& path : installed)
                ::unlink(encoded(path).constData());
            return false;
        }
        installed.push_back(file->finalPath());
    }
    if (!files.empty() && !syncFolder(folderOf(files.front()->finalPath()))) {
        *error = QStringLiteral("Cannot save the folder of '%1': %2").arg(shown(files.back()->finalPath()), systemError());
        return false;
    }
    return true;
}

bool targetsFree(const QString& to, QString* error)
{
    QStringList names{to};
    names << companionPaths(to);
    for (const QString& name : names) {
        if (occupied(name)) {
            *error = QStringLiteral("'%1' already exists").arg(shown(name));
            return false;
        }
    }
    return true;
}

// Copies the database and its companions byte for byte, as they lie: a hot journal stays
// with its file. Companions first, the database last, as for every set of files here.
bool copyAsTheyLie(const QString& from, const QString& to, QString* error)
{
    std::vector<std::unique_ptr<PendingFile>> files;
    QStringList sources;
    const QStringList fromCompanions = companionPaths(from);
    const QStringList toCompanions = companionPaths(to);
    for (int i = 0; i < fromCompanions.size(); ++i) {
        if (occupied(fromCompanions[i])) {
            sources << fromCompanions[i];
            files.push_back(std::make_unique<PendingFile>(toCompanions[i]));
        }
    }
    sources << from;
    files.push_back(std::make_unique<PendingFile>(to));
    for (size_t i = 0; i < files.size(); ++i) {
        PendingFile& file = *files[i];
        if (!file.ok() || !copyPlainInto(sources[int(i)], file)) {
            *error = QStringLiteral("Cannot copy '%1' to '%2': %3")
                         .arg(shown(sources[int(i)]), shown(file.finalPath()), file.error());
            return false;
        }
    }
    return installAll(files, error);
}

// An SQLite connection of our own, closed on every way out.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
    QString message() const { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory"); }
    bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
};

bool openExisting(Connection& connection, const QString& path, bool write)
{
    const int flags = (write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(encoded(path).constData(), &connection.db, flags, nullptr) != SQLITE_OK)
        return false;
    sqlite3_busy_timeout(connection.db, 2000);
    return true;
}

QString journalMode(Connection& connection)
{
    sqlite3_stmt* statement = nullptr;
    QString mode;
    if (sqlite3_prepare_v2(connection.db, "PRAGMA journal_mode", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))).toLower();
    sqlite3_finalize(statement);
    return mode;
}

// The database file read through SQLite's own handle while the connection holds its shared
// lock: no other handle on the file is opened in this process, whose closing would drop the
// lock (locks on a file belong to the process, not to the handle).
bool copyLockedFile(Connection& connection, PendingFile& target)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(connection.db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods) {
        target.fail(QStringLiteral("the database file cannot be read"));
        return false;
    }
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK) {
        target.fail(QStringLiteral("the size of the database file cannot be read"));
        return false;
    }
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (sqlite3_int64 offset = 0; offset < size;) {
        const int n = int(std::min<sqlite3_int64>(chunk.size(), size - offset));
        if (file->pMethods->xRead(file, chunk.data(), n, offset) != SQLITE_OK) {
            target.fail(QStringLiteral("the database file cannot be read"));
            return false;
        }
        if (!target.write(chunk.constData(), n))
            return false;
        offset += n;
    }
    return target.finish();
}

// A database in write-ahead mode that another program holds open keeps part of its content
// in the log: SQLite's backup copies the whole of one committed state into a new file.
bool backupInto(Connection& connection, PendingFile& target)
{
    Connection copy;
    if (!openExisting(copy, target.tempPath(), true)) {
        target.fail(copy.message());
        return false;
    }
    sqlite3_backup* backup = sqlite3_backup_init(copy.db, "main", connection.db, "main");
    if (!backup) {
        target.fail(copy.message());
        return false;
    }
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        target.fail(copy.message());
        return false;
    }
    sqlite3_close_v2(copy.db);
    copy.db = nullptr;
    return target.finish();
}

bool removeFile(const QString& path, QString* error)
{
    if (::unlink(encoded(path).constData()) == 0 || errno == ENOENT)
        return true;
    *error = QStringLiteral("Cannot remove '%1': %2").arg(shown(path), systemError());
    return false;
}

} // namespace

QStringList companionPaths(const QString& path)
{
    QStringList paths;
    for (const char* suffix : kCompanionSuffixes)
        paths << path + QLatin1String(suffix);
    return paths;
}

QStringList presentFiles(const QString& path)
{
    QStringList files;
    if (occupied(path))
        files << path;
    for (const QString& companion : companionPaths(path))
        if (occupied(companion))
            files << companion;
    return files;
}

bool isSqliteDatabase(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static const char header[] = "SQLite format 3";   // with its closing zero: 16 bytes
    return file.read(16) == QByteArray(header, 16);
}

bool settle(const QString& path, QString* error)
{
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("Cannot find the database '%1'").arg(shown(path));
        return false;
    }
    if (!isSqliteDatabase(path))
        return true;
    Connection connection;
    // Reading the schema takes the shared lock, and SQLite rolls a hot journal back first.
    if (!openExisting(connection, path, true) || !connection.exec("SELECT count(*) FROM sqlite_schema")) {
        *error = QStringLiteral("Cannot settle the database '%1': %2").arg(shown(path), connection.message());
        return false;
    }
    // The last connection to close folds a write-ahead log into the file.
    return true;
}

bool copyDatabase(const QString& from, const QString& to, QString* error)
{
    if (!QFileInfo(from).isFile()) {
        *error = QStringLiteral("Cannot find the database '%1'").arg(shown(from));
        return false;
    }
    if (!targetsFree(to, error))
        return false;
    if (!isSqliteDatabase(from))
        return copyAsTheyLie(from, to, error);

    Connection connection;
    auto lock = [&](bool write) {
        return openExisting(connection, from, write) && connection.exec("BEGIN")
               && connection.exec("SELECT count(*) FROM sqlite_schema");
    };
    // Another program's change already going into the file holds its lock past the wait.
    auto busy = [&] {
        if (!connection.db || (sqlite3_extended_errcode(connection.db) & 0xff) != SQLITE_BUSY)
            return false;
        *error = QStringLiteral("Cannot copy '%1': another program is writing to it").arg(shown(from));
        return true;
    };
    if (!lock(true)) {
        if (busy())
            return false;
        // A file or folder this user cannot write: a hot journal stays, and goes with it.
        sqlite3_close_v2(connection.db);
        connection.db = nullptr;
        if (!lock(false)) {
            if (busy())
                return false;
            sqlite3_close_v2(connection.db);
            connection.db = nullptr;
            return copyAsTheyLie(from, to, error);
        }
    }
    std::vector<std::unique_ptr<PendingFile>> files;
    files.push_back(std::make_unique<PendingFile>(to));
    PendingFile& target = *files.front();
    const bool wal = journalMode(connection) == QLatin1String("wal");
    const bool copied = target.ok() && (wal ? backupInto(connection, target) : copyLockedFile(connection, target));
    connection.exec("COMMIT");
    if (!copied) {
        *error = QStringLiteral("Cannot copy '%1' to '%2': %3").arg(shown(from), shown(to), target.error());
        return false;
    }
    return installAll(files, error);
}

bool moveDatabase(const QString& from, const QString& to, QString* error)
{
    if (!QFileInfo(from).isFile()) {
        *error = QStringLiteral("Cannot find the database '%1'").arg(shown(from));
        return false;
    }
    if (!targetsFree(to, error))
        return false;
    // Settling may fail (a read-only file): the journal then goes along, which keeps it whole.
    QString ignored;
    settle(from, &ignored);

    QStringList sources, targets;
    const QStringList fromCompanions = companionPaths(from);
    const QStringList toCompanions = companionPaths(to);
    for (int i = 0; i < fromCompanions.size(); ++i) {
        if (occupied(fromCompanions[i])) {
            sources << fromCompanions[i];
            targets << toCompanions[i];
        }
    }
    sources << from;
    targets << to;

    for (int i = 0; i < sources.size(); ++i) {
        if (renameNoReplace(sources[i], targets[i]))
            continue;
        if (errno != EXDEV) {
            *error = QStringLiteral("Cannot move '%1' to '%2': %3").arg(shown(sources[i]), shown(targets[i]), systemError());
            for (int j = i - 1; j >= 0; --j)   // put back what went
                renameNoReplace(targets[j], sources[j]);
            return false;
        }
        // Another file system: the rest is copied whole, then the originals removed.
        for (int j = i - 1; j >= 0; --j)
            renameNoReplace(targets[j], sources[j]);
        if (!copyAsTheyLie(from, to, error))
            return false;
        for (const QString& source : sources)
            if (!removeFile(source, error))
                return false;
        syncFolder(folderOf(from));
        return true;
    }
    if (!syncFolder(folderOf(to)) || !syncFolder(folderOf(from))) {
        *error = QStringLiteral("Cannot save the move of '%1' to '%2': %3").arg(shown(from), shown(to), systemError());
        return false;
    }
    return true;
}

bool restoreDatabase(const QString& backup, const QString& target, QString* error)
{
    if (!QFileInfo(backup).isFile()) {
        *error = QStringLiteral("Cannot find the backup '%1'").arg(shown(backup));
        return false;
    }
    // The copy is made beside the target first, under a name of its own, so that the target
    // changes only by the last rename.
    const QFileInfo info(target);
    QString staged;
    QString ignored;
    for (int n = 0;; ++n) {
        staged = info.absolutePath() + QStringLiteral("/.%1.restoring%2").arg(info.fileName()).arg(n ? QString::number(n) : QString());
        if (targetsFree(staged, &ignored))
            break;
        if (n > 100) {
            *error = QStringLiteral("Cannot restore '%1': no free name beside it").arg(shown(target));
            return false;
        }
    }
    if (!copyDatabase(backup, staged, error))
        return false;
    auto discardStaged = [&] {
        for (const QString& file : presentFiles(staged))
            ::unlink(encoded(file).constData());
    };

    // The file being replaced: its unfinished change is rolled back, and whatever journal
    // is left of it goes, so that it can never be applied to the restored file.
    if (occupied(target))
        settle(target, &ignored);
    for (const QString& companion : companionPaths(target)) {
        if (!removeFile(companion, error)) {
            discardStaged();
            return false;
        }
    }
    const QStringList stagedCompanions = companionPaths(staged);
    const QStringList targetCompanions = companionPaths(target);
    for (int i = 0; i < stagedCompanions.size(); ++i) {
        if (occupied(stagedCompanions[i])
            && ::rename(encoded(stagedCompanions[i]).constData(), encoded(targetCompanions[i]).constData()) != 0) {
            *error = QStringLiteral("Cannot restore '%1': %2").arg(shown(target), systemError());
            discardStaged();
            return false;
        }
    }
    if (::rename(encoded(staged).constData(), encoded(target).constData()) != 0) {
        *error = QStringLiteral("Cannot restore '%1': %2").arg(shown(target), systemError());
        discardStaged();
        return false;
    }
    if (!syncFolder(info.absolutePath())) {
        *error = QStringLiteral("Cannot save the restored '%1': %2").arg(shown(target), systemError());
        return false;
    }
    return true;
}

QString freshBackupFolder(const QString& folder, const QDateTime& now)
{
    const QString base = folder + QStringLiteral("/Backup ") + now.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    QString candidate = base;
    for (int n = 2; occupied(candidate); ++n)
        candidate = base + QStringLiteral(" (%1)").arg(n);
    return candidate;
}

OpenCheck openBy(const QString& path, bool includeSelf)
{
    OpenCheck check;
    // The files by identity (device and inode), so that any name or link to them counts.
    std::vector<std::pair<dev_t, ino_t>> wanted;
    for (const QString& file : presentFiles(path)) {
        struct stat info;
        if (::stat(encoded(file).constData(), &info) == 0)
            wanted.emplace_back(info.st_dev, info.st_ino);
    }
    if (wanted.empty())
        return check;

    const pid_t self = ::getpid();
    DIR* processes = ::opendir("/proc");
    if (!processes) {
        check.unreadable = -1;
        return check;
    }
    while (dirent* entry = ::readdir(processes)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || (pid == self && !includeSelf))
            continue;
        const std::string fdFolder = "/proc/" + std::string(entry->d_name) + "/fd";
        DIR* fds = ::opendir(fdFolder.c_str());
        if (!fds) {
            if (errno != ENOENT)   // a process that ended meanwhile has nothing open
                ++check.unreadable;
            continue;
        }
        bool found = false;
        while (dirent* fdEntry = ::readdir(fds)) {
            if (fdEntry->d_name[0] == '.')
                continue;
            struct stat info;
            if (::stat((fdFolder + '/' + fdEntry->d_name).c_str(), &info) != 0)
                continue;
            for (const auto& [dev, ino] : wanted)
                found = found || (info.st_dev == dev && info.st_ino == ino);
            if (found)
                break;
        }
        ::closedir(fds);
        if (!found)
            continue;
        FileUser user;
        user.pid = pid;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (comm.open(QIODevice::ReadOnly))
            user.program = QString::fromLocal8Bit(comm.readAll()).trimmed();
        check.users.push_back(user);
    }
    ::closedir(processes);
    return check;
}

QString describeUsers(const OpenCheck& check)
{
    QStringList parts;
    for (const FileUser& user : check.users)
        parts << QStringLiteral("%1 (process %2)").arg(user.program.isEmpty() ? QStringLiteral("a program") : user.program)
                     .arg(user.pid);
    return parts.join(QStringLiteral(", "));
}

} // namespace databasefiles
