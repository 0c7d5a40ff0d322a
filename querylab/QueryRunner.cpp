/*
 * Moves the session's statement work onto a thread of its own. run() and fetchMore() post jobs to
 * the Worker through queued calls. The Worker posts each answer back as a queued call of one of
 * the callbacks, so the callbacks run on the runner's own thread and never on the worker thread.
 * stop() sets a shared atomic flag and interrupts the session; the flag is cleared as each job is
 * posted and is polled by an SQLite progress handler, so a statement already stepping is aborted.
 * call() is the one blocking path, for short session calls that must finish before the caller goes
 * on.
 */
#include "QueryRunner.h"

#include <QMetaObject>

#include <sqlite3.h>

#include <exception>

using querysession::QuerySession;

// The part that lives on the runner's thread.
class QueryRunner::Worker : public QObject {
public:
    Worker(QuerySession* session, Callbacks callbacks, QObject* home, std::atomic<bool>* stop)
        : m_session(session), m_callbacks(std::move(callbacks)), m_home(home), m_stop(stop) {}

    void run(int job, const QString& statement, int firstRows)
    {
        // The newest job is remembered so that a fetchMore() for a job that a newer one replaced
        // is ignored.
        m_job = job;
        // Installed again for each run and fetch, so the handler sits on whatever connection the
        // session has open at that moment.
        watchStop();
        const querysession::RunResult result = m_session->run(statement);
        // The translation is posted before the outcome, and even when the statement failed, so the
        // window can show what was actually run.
        if (!result.translation.isEmpty() && m_callbacks.translated)
            post([=, cb = m_callbacks.translated] { cb(job, result.translation); });
        if (!result.ok) {
            post([=, cb = m_callbacks.failed] { cb(job, result.message, result.errorOffset, result.interrupted); });
            return;
        }
        if (!result.returnsRows) {
            post([=, cb = m_callbacks.changed] { cb(job, result); });
            return;
        }
        // Only a statement that returns rows reaches the fetch; first=true tells the window to
        // replace the grid's rows rather than add to them.
        fetch(job, firstRows, true);
    }

    void fetchMore(int job, int count)
    {
        if (job == m_job && m_session->listingOpen()) {
            watchStop();
            fetch(job, count, false);
        }
    }

private:
    // The open connection stops its statement when Stop has been asked for.
    void watchStop()
    {
        if (!m_session->isOpen())
            return;
        // SQLite calls the handler about every 1000 virtual-machine steps, and a nonzero return
        // aborts the statement as interrupted; the stop flag is passed as the handler's user data.
        sqlite3_progress_handler(m_session->connection().handle(), 1000, [](void* flag) {
            return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
        }, m_stop);
    }

    void fetch(int job, int count, bool first)
    {
        querysession::FetchResult part = m_session->fetch(count);
        if (!part.ok) {
            // A fetch has no place in the statement text, so its failure carries an error offset
            // of -1.
            post([=, cb = m_callbacks.failed] { cb(job, part.message, -1, part.interrupted); });
            return;
        }
        // Wrapped in a shared pointer so that capturing it in the posted lambda copies only the
        // pointer, not the rows.
        auto rows = std::make_shared<querysession::RowBatch>(std::move(part.rows));
        const bool done = part.atEnd;
        const qint64 ns = part.elapsedNs;
        post([=, cb = m_callbacks.rows] { cb(job, rows, first, done, ns); });
    }

    template <class F>
    void post(F f)
    {
        // Queued to m_home, so the lambda runs on the thread that m_home belongs to, whatever
        // thread posts it.
        QMetaObject::invokeMethod(m_home, std::move(f), Qt::QueuedConnection);
    }

    QuerySession* m_session;
    Callbacks m_callbacks;
    QObject* m_home;
    std::atomic<bool>* m_stop;
    int m_job = -1;
};

QueryRunner::QueryRunner(std::unique_ptr<QuerySession> session, Callbacks callbacks, QObject* parent)
    : QObject(parent), m_session(std::move(session))
{
    // The Worker has no parent, because moveToThread() refuses an object with a parent; the
    // destructor deletes it instead.
    m_worker = new Worker(m_session.get(), std::move(callbacks), this, &m_stopRequested);
    m_worker->moveToThread(&m_thread);
    m_thread.setObjectName(QStringLiteral("Query Lab runner"));
    m_thread.start();
}

QueryRunner::~QueryRunner()
{
    // Stop first so that a long statement ends; otherwise wait() would block until it finished on
    // its own. The worker is deleted only after its thread has stopped.
    stop();
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

void QueryRunner::run(int job, const QString& statement, int firstRows)
{
    // Cleared when the job is posted rather than when it starts, so a Stop that arrives after this
    // point still reaches the job.
    m_stopRequested = false;
    QMetaObject::invokeMethod(m_worker, [=, w = m_worker] { w->run(job, statement, firstRows); }, Qt::QueuedConnection);
}

void QueryRunner::fetchMore(int job, int rows)
{
    m_stopRequested = false;
    QMetaObject::invokeMethod(m_worker, [=, w = m_worker] { w->fetchMore(job, rows); }, Qt::QueuedConnection);
}

void QueryRunner::stop()
{
    m_stopRequested = true;
    m_session->interrupt();
}

void QueryRunner::call(const std::function<void(QuerySession&)>& f)
{
    m_stopRequested = false;
    std::exception_ptr failure;
    // The caller blocks until f has run, which is why capturing by reference is sound. An
    // exception cannot cross threads, so it is caught there and rethrown here. This must not be
    // called from the runner's own thread, where a blocking queued call would wait on itself.
    QMetaObject::invokeMethod(m_worker, [&] {
        try {
            f(*m_session);
        } catch (...) {
            failure = std::current_exception();
        }
    }, Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}
