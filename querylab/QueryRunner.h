#pragma once

#include "QuerySession.h"

#include <QObject>
#include <QThread>

#include <atomic>

#include <functional>
#include <memory>

// Runs the window's statements on a thread of its own, so that a long query never freezes
// the window: the window's thread only posts work and hears the answers, which come back as
// calls of the callbacks on its own thread. Every use of the session goes through this
// thread; Stop interrupts the statement from the window's thread.
//
// A listing is read a batch at a time: the first rows at once, more as the grid asks for
// them. Answers of a job that a newer one replaced are dropped by the window.
class QueryRunner : public QObject {
    Q_OBJECT
public:
    using Batch = std::shared_ptr<querysession::RowBatch>;
    struct Callbacks {
        // Rows of a listing; first is set for the first batch of a job.
        std::function<void(int job, Batch rows, bool first, bool done, qint64 nanoseconds)> rows;
        std::function<void(int job, const querysession::RunResult& result)> changed;
        // The statement as the session's connection translated it to run it.
        std::function<void(int job, const QString& translation)> translated;
        // A statement or a fetch failed (or was stopped).
        std::function<void(int job, const QString& message, int errorOffset, bool interrupted)> failed;
    };

    QueryRunner(std::unique_ptr<querysession::QuerySession> session, Callbacks callbacks,
                QObject* parent = nullptr);
    ~QueryRunner() override;

    // Starts a statement as job; a listing delivers its first rows (up to firstRows).
    void run(int job, const QString& statement, int firstRows);
    // Reads up to rows more rows of the job's listing.
    void fetchMore(int job, int rows);
    // Interrupts the running statement, from any thread.
    void stop();

    // Runs f on the runner's thread with the session and waits for it: for the short calls
    // (open, schema, history, undo) made while no statement runs. A failure f raises reaches
    // the caller.
    void call(const std::function<void(querysession::QuerySession&)>& f);

private:
    class Worker;
    std::unique_ptr<querysession::QuerySession> m_session;
    // Set by Stop, cleared when the next job is posted. The database checks it as it works,
    // so a Stop that comes before the statement has begun stepping is not lost.
    std::atomic<bool> m_stopRequested{false};
    QThread m_thread;
    Worker* m_worker;
};
