#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace accessdb {

class ConversionProgress;

struct TableReport {
    QString name;
    qint64 rowsRead = 0;
    qint64 rowsWritten = 0;
};

struct ConversionReport {
    QString source;
    QString format;              // "Jet 4", "ACE 12", ...
    std::vector<TableReport> tables;
    QStringList notes;           // what was left out, in words for the user
    QString keptAs;              // where the original was kept, when converted in place
};

// True when the file's header says Jet or ACE, the engines of Access files.
bool isAccessFile(const QString& path);

// Converts the Access file `source` into a new SQLite database at `target`, an empty or
// missing file. Every table with its rows, keys and indexes; nothing of `source` changes.
// The work runs in a child process (ConversionProcess.h), and `progress` hears how it goes
// (ConversionProgress.h); on failure `target` may hold a
// part and is the caller's to remove. Raises EOleException naming the file and the table
// or column that failed.
ConversionReport convertAccessFile(const QString& source, const QString& target,
                                   ConversionProgress* progress = nullptr);

// What a conversion did, in lines for the user: per table the rows read and written.
QStringList describe(const ConversionReport& report);

} // namespace accessdb
