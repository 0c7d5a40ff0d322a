#pragma once

#include "LabEngine.h"

#include <memory>

class TADOConnection;

// The engine the window works on until the shared query session is in place: the programs'
// connection and dialect, a backup copy taken before the first change, and the history in
// the user's configuration folder.
class InterimEngine : public LabEngine {
public:
    InterimEngine();
    ~InterimEngine() override;

    QStringList open(const QString& path) override;
    QString path() const override { return m_path; }
    std::vector<LabTable> schema() override;
    QStringList functionNames() const override;
    QString translation(const QString& statement) override;
    bool changesEveryRow(const QString& statement, QString* table, qint64* rows) override;
    std::unique_ptr<LabCursor> start(const QString& statement) override;
    void interrupt() override;
    QString backupPath() const override { return m_backup; }
    void undoChanges() override;
    QStringList history() const override { return m_history; }
    void remember(const QString& statement) override;

private:
    void backUp();
    QString historyFile() const;

    std::unique_ptr<TADOConnection> m_connection;
    QString m_path;
    QString m_backup;
    QStringList m_history;
};
