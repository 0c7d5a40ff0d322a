#pragma once

#include "AccessConverter.h"
#include "ConversionProgress.h"

#include <QString>

#include <memory>
#include <optional>

class QTemporaryDir;

namespace accessdb {

// Converts an Access file in place: the result is written to a scratch file beside it,
// synced, and renamed over it only when complete; the original is kept byte for byte beside
// it ("Health.mdb" as "Health.access.mdb"), and an existing file of that name is never
// overwritten. On failure the file stays exactly as it was. One conversion of a file runs
// at a time (ConversionTarget.h): a file that another program converted while this one
// waited for it is left as it is, and nothing is returned. Raises EOleException.
// `watcher`, when given, shows a conversion that takes longer than half a second.
std::optional<ConversionReport> convertInPlace(const QString& path, ConversionWatcher* watcher = nullptr);

// Converts `source` into the new file `target`, made with the user's umask; `source` is left
// alone. Raises EInOutError when `target` exists or cannot be written, EOleException when
// `source` cannot be read.
ConversionReport convertIntoNewFile(const QString& source, const QString& target, ConversionWatcher* watcher = nullptr);

// The name the original is kept under: ".access" before the extension, then "-2", "-3", ...
// when `attempt` is past the first.
QString keptName(const QString& path, int attempt = 1);

// The database file a connection opens for `path`. An Access file is converted first and
// the conversion reported on standard error: in place for a connection that writes; into a
// temporary copy, removed with this object, for a read-only one, which changes nothing
// beside the file. Any other file is opened as it is. A conversion that takes longer than
// half a second is shown by `watcher`.
class DatabaseFile {
public:
    DatabaseFile(const QString& path, bool readOnly, ConversionWatcher* watcher = nullptr);
    ~DatabaseFile();
    DatabaseFile(const DatabaseFile&) = delete;
    DatabaseFile& operator=(const DatabaseFile&) = delete;

    QString path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_scratch;
};

} // namespace accessdb
