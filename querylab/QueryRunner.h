#pragma once

#include "LabEngine.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>
#include <memory>

// Runs the statements of the window on a thread of its own, so that a long query never
// freezes the window: the window's thread only posts work and hears the answers, which come
// back as calls of the callbacks on its own thread. Every use of the engine goes through this
// thread; Stop interrupts the statement from the window's thread.
//
// A listing is read a batch at a time: the first rows at once, more as the grid asks for
// them. Answers of a job that a newer one replaced are dropped.
class QueryRunner : public QObject {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(int job, const QStringList& names, const std::vector<FieldKind>& kinds)> columns;
        std::function<void(int job, std::shared_ptr<RowStore> rows, bool done, qint64 nanoseconds)> rows;
        std::function<void(int job, qint64 changed, qint64 nanoseconds)> changed;
        std::function<void(int job, const LabFailure& failure)> failed;
    };

    // The engine is used only on the runner's thread from now on.
    QueryRunner(std::unique_ptr<LabEngine> engine, Callbacks callbacks, QObject* parent = nullptr);
    ~QueryRunner() override;

    // Starts a statement as job; a listing delivers its first rows (up to firstRows).
    void run(int job, const QString& statement, int firstRows);
    // Reads up to rows more rows of the job's listing.
    void fetchMore(int job, int rows);
    // Drops the open listing, if any, so that the database is free.
    void release();
    // Interrupts the running statement, from any thread.
    void stop();

    // Runs f on the runner's thread with the engine and waits for it: for the short calls
    // (open, schema, translation, history) made while no statement runs. A LabError that f
    // raises reaches the caller.
    void call(const std::function<void(LabEngine&)>& f);

private:
    class Worker;
    std::unique_ptr<LabEngine> m_engine;
    QThread m_thread;
    Worker* m_worker;
};
