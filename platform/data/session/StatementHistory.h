#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace querysession {

// The statements run on one database, oldest first, kept in a file of the user's
// configuration folder so that they are there again next time, and recalled one by one as
// a shell recalls its commands. A statement run twice in a row is kept once; the oldest go
// past a thousand.
class StatementHistory {
public:
    // The history files live in `folder`; by default "lessondesk/query-history" in the
    // user's configuration folder.
    explicit StatementHistory(QString folder = {});

    static QString defaultFolder();

    // Reads the history of a database (by its full path); empty when it has none yet.
    void load(const QString& databasePath);
    const QStringList& entries() const { return m_entries; }
    // Adds a statement and saves the history at once. Recall starts again from the newest.
    void add(const QString& statement);
    void clear();

    // One step back (older) or forward (newer) from where recall stands; forward past the
    // newest gives an empty text, the fresh line being typed. Nothing when there is no step.
    std::optional<QString> previous();
    std::optional<QString> next();

    // The file the history of a database is kept in.
    QString fileFor(const QString& databasePath) const;

private:
    void save() const;

    QString m_folder;
    QString m_file;
    QStringList m_entries;
    int m_recall = 0;   // m_entries.size(): at the fresh line
};

} // namespace querysession
