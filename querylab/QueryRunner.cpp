#include "QueryRunner.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include <exception>

// The part that lives on the runner's thread: the engine's open listing, if any.
class QueryRunner::Worker : public QObject {
public:
    Worker(LabEngine* engine, Callbacks callbacks, QObject* home)
        : m_engine(engine), m_callbacks(std::move(callbacks)), m_home(home) {}

    void run(int job, const QString& statement, int firstRows)
    {
        m_cursor.reset();
        m_job = job;
        QElapsedTimer timer;
        timer.start();
        try {
            auto cursor = m_engine->start(statement);
            if (!cursor->returnsRows()) {
                const qint64 changed = cursor->rowsChanged();
                const qint64 ns = timer.nsecsElapsed();
                post([=, cb = m_callbacks.changed] { cb(job, changed, ns); });
                return;
            }
            const QStringList names = cursor->columnNames();
            const int width = int(names.size());
            m_cursor = std::move(cursor);
            auto rows = std::make_shared<RowStore>(width);
            bool more = m_cursor->fetch(*rows, firstRows);
            const auto kinds = m_cursor->columnKinds();
            post([=, cb = m_callbacks.columns] { cb(job, names, kinds); });
            deliver(job, rows, more, timer.nsecsElapsed());
        } catch (const LabError& e) {
            fail(job, e.failure());
        }
    }

    void fetchMore(int job, int count)
    {
        if (job != m_job || !m_cursor)
            return;
        QElapsedTimer timer;
        timer.start();
        try {
            auto rows = std::make_shared<RowStore>(int(m_cursor->columnNames().size()));
            const bool more = m_cursor->fetch(*rows, count);
            deliver(job, rows, more, timer.nsecsElapsed());
        } catch (const LabError& e) {
            fail(job, e.failure());
        }
    }

    void release() { m_cursor.reset(); }

private:
    void deliver(int job, std::shared_ptr<RowStore> rows, bool more, qint64 ns)
    {
        if (!more)
            m_cursor.reset();
        post([=, cb = m_callbacks.rows] { cb(job, rows, !more, ns); });
    }

    void fail(int job, const LabFailure& failure)
    {
        m_cursor.reset();
        post([=, cb = m_callbacks.failed] { cb(job, failure); });
    }

    template <class F>
    void post(F f)
    {
        QMetaObject::invokeMethod(m_home, std::move(f), Qt::QueuedConnection);
    }

    LabEngine* m_engine;
    Callbacks m_callbacks;
    QObject* m_home;
    std::unique_ptr<LabCursor> m_cursor;
    int m_job = -1;
};

QueryRunner::QueryRunner(std::unique_ptr<LabEngine> engine, Callbacks callbacks, QObject* parent)
    : QObject(parent), m_engine(std::move(engine))
{
    m_worker = new Worker(m_engine.get(), std::move(callbacks), this);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("Query Lab runner"));
    m_thread.start();
}

QueryRunner::~QueryRunner()
{
    stop();
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->release(); }, Qt::QueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void QueryRunner::run(int job, const QString& statement, int firstRows)
{
    QMetaObject::invokeMethod(m_worker, [=, w = m_worker] { w->run(job, statement, firstRows); },
                              Qt::QueuedConnection);
}

void QueryRunner::fetchMore(int job, int rows)
{
    QMetaObject::invokeMethod(m_worker, [=, w = m_worker] { w->fetchMore(job, rows); }, Qt::QueuedConnection);
}

void QueryRunner::release()
{
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->release(); }, Qt::QueuedConnection);
}

void QueryRunner::stop()
{
    m_engine->interrupt();
}

void QueryRunner::call(const std::function<void(LabEngine&)>& f)
{
    std::exception_ptr failure;
    QMetaObject::invokeMethod(m_worker, [&] {
        try {
            f(*m_engine);
        } catch (...) {
            failure = std::current_exception();
        }
    }, Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}
