// The Query Lab on a table of 1,000,000 rows, through its real window: how soon the first
// rows of SELECT * are in the grid, how much memory the grid's rows take once scrolled to the
// end, and how soon Stop ends a long query. Each beside plain SQLite through its C API on the
// same file: the first rows stepped, every row stepped, and sqlite3_interrupt from another
// thread. The goals: first rows within 0.2 s, at most about twice the rows' own size (their
// numbers at 8 bytes and their texts' bytes) held, Stop within 0.1 s.
#include "FormatSettings.h"
#include "QueryLabWindow.h"
#include "QuerySession.h"
#include "ResultModel.h"
#include "SqlEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

namespace {

// Every table and ratio below scales from this count: makeSales inserts IDs 1 to rowCount, and the
// scroll and every-row figures cover all of them.
constexpr int rowCount = 1'000'000;
const char* const listing = "SELECT * FROM Sales";
// Counts four copies of a 1,000-row table against each other: far longer than anyone waits.
const char* const longQuery = "SELECT COUNT(*) FROM Sales a, Sales b, Sales c WHERE a.ID < 1000 AND b.ID < 1000";
// Both are set in main before any benchmark runs; openWindow and each direct SQLite function read
// them.
QString databasePath;
QString workRoot;

// Builds the table the window and plain SQLite share. All inserts go through one prepared
// statement inside one BEGIN … COMMIT, so the million rows cost one commit rather than one each.
// Row 5, for instance, is ID 5, "Sipho Ndlovu", "2005-06-06", 1.25, 5 and a NULL note.
void makeSales(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE Sales (ID INTEGER PRIMARY KEY, Customer TEXT(40), Sold DATETIME,"
                 " Amount CURRENCY, Quantity INTEGER, Note TEXT(60));"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    static const char* const names[] = {"Thandi Mokoena", "Pieter van Wyk", "Ayesha Patel", "John Smith",
                                        "Lerato Khumalo", "Sipho Ndlovu", "Marié du Toit", "Chen Wei"};
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Sales VALUES (?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
    for (int i = 1; i <= rowCount; ++i) {
        // "YYYY-MM-DD" is 10 characters plus the terminator; the year runs only from 2000 to 2024,
        // so four digits always fit.
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", 2000 + i % 25, 1 + i % 12, 1 + i % 28);
        sqlite3_bind_int(insert, 1, i);
        // The names are static literals, so SQLite may keep the pointer; the date buffer is
        // rewritten each turn, so SQLite must copy it.
        sqlite3_bind_text(insert, 2, names[i % 8], -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 4, (i % 10000) / 4.0);
        sqlite3_bind_int(insert, 5, i % 50);
        // Every fifth row has no note, which adds nothing to the rows' own size counted later.
        if (i % 5 == 0)
            sqlite3_bind_null(insert, 6);
        else
            sqlite3_bind_text(insert, 6, "paid by card", -1, SQLITE_STATIC);
        sqlite3_step(insert);
        // Reset makes the statement ready for the next row; every parameter is bound again each
        // turn.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Reads the kernel's VmRSS line: "VmRSS:   123456 kB" becomes "123456 kB" after the tag and spaces
// go, and its first word, 123456, is the answer. Returns 0 when the file or line is missing.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// Turns the event loop in slices of at most 5 ms until done() holds; there is no time limit, so a
// condition that never holds waits forever.
template <class Done>
void turnUntil(Done done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Each call gives a new window with a new session, so runs share no query state.
std::unique_ptr<QueryLabWindow> openWindow()
{
    auto window = std::make_unique<QueryLabWindow>(std::make_unique<querysession::QuerySession>(), workRoot);
    window->show();
    window->openDatabase(databasePath);
    return window;
}

// Running is asynchronous: the call returns at once, and callers turn the event loop to see rows
// arrive or the query end.
void runInWindow(QueryLabWindow& window, const char* statement)
{
    window.edtSql->setText(QString::fromUtf8(statement));
    window.runCurrent();
}

// Only the time until the model holds its first row is recorded; waiting for the query to finish
// is untimed, so the next iteration starts with an idle window.
void firstRowsInWindow(benchmark::State& state)
{
    auto window = openWindow();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        runInWindow(*window, listing);
        turnUntil([&] { return window->result->rowCount() > 0; });
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        turnUntil([&] { return !window->running(); });
    }
}

// Preparing is inside the timing, as running is in the window; up to 500 rows are stepped and
// column 1 read, so its text is produced.
void firstRowsInSqlite(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, listing, -1, &statement, nullptr);
        for (int row = 0; row < 500 && sqlite3_step(statement) == SQLITE_ROW; ++row)
            benchmark::DoNotOptimize(sqlite3_column_text(statement, 1));
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
}

void stopInWindow(benchmark::State& state)
{
    auto window = openWindow();
    for (auto _ : state) {
        runInWindow(*window, longQuery);
        QElapsedTimer running;
        running.start();
        // The event loop keeps turning rather than sleeping, so the window goes on working on the
        // query for those 100 ms.
        turnUntil([&] { return running.elapsed() >= 100; });
        QElapsedTimer timer;
        timer.start();
        window->stop();
        turnUntil([&] { return !window->running(); });
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

// The query runs on a worker thread; the main thread waits 100 ms, notes the moment it asks, and
// interrupts the connection. The figure is the gap between that moment and the worker's step
// returning.
void stopInSqlite(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        // Written on the worker thread and read here after join.
        std::atomic<qint64> ended{0};
        QElapsedTimer clock;
        clock.start();
        std::thread worker([&] {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, longQuery, -1, &statement, nullptr);
            sqlite3_step(statement);
            ended = clock.nsecsElapsed();
            sqlite3_finalize(statement);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const qint64 asked = clock.nsecsElapsed();
        // SQLite allows this call from a thread other than the one stepping the statement.
        sqlite3_interrupt(db);
        worker.join();
        state.SetIterationTime(double(ended - asked) / 1e9);
    }
    sqlite3_close(db);
}

// Steps every row and adds up the rows' own size: 8 bytes a number, a text's bytes.
double everyRowInSqlite(qint64* ownBytes)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, listing, -1, &statement, nullptr);
    qint64 bytes = 0;
    // Column text is fetched before its byte count so the count is that of the UTF-8 text: "Pieter
    // van Wyk" adds 14. A NULL adds 0, and any other value adds 8. Row 5 adds 8 + 12 + 10 + 8 + 8
    // = 46.
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_NULL:
                break;
            case SQLITE_TEXT:
                sqlite3_column_text(statement, c);
                bytes += sqlite3_column_bytes(statement, c);
                break;
            default:
                bytes += 8;
            }
        }
    }
    sqlite3_finalize(statement);
    // The time covers preparing and stepping but not opening or closing.
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    sqlite3_close(db);
    *ownBytes = bytes;
    return seconds;
}

// seconds runs from starting the query to the last row being in; residentGrowthKiB is the rise in
// VmRSS from just after the window opened; heldBytes and rows come from the result model itself.
struct Scrolled {
    double seconds;
    long residentGrowthKiB;
    size_t heldBytes;
    qint64 rows;
};

// Runs SELECT * in the window and scrolls the grid down until the last row is in.
Scrolled scrollToTheEnd()
{
    auto window = openWindow();
    // Taken after the window and database are open, so the growth counts the query's rows and not
    // the window.
    const long before = residentKiB();
    QElapsedTimer timer;
    timer.start();
    runInWindow(*window, listing);
    turnUntil([&] { return window->result->rowCount() > 0 && !window->running(); });
    // Scrolling to the bottom repeatedly until the model reports done brings the last row into the
    // grid.
    while (!window->result->done()) {
        window->grdResult->scrollToBottom();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    return {seconds, residentKiB() - before, window->result->bytes(), window->result->rowCount()};
}

// Keeps each benchmark's adjusted real time by name for the summary; with manual time and
// milliseconds set, that is the mean manual time in milliseconds.
class TimesReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Named without the "/iterations:N/manual_time" the library appends.
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            // For example, "FirstRows/window/iterations:10/manual_time" is stored as
            // "FirstRows/window".
            times[name.substr(0, name.find("/iterations"))] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets the window be shown without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    // The session keeps its history in the configuration folder: a scratch one here.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    // The configuration folder must be set before the application object exists.
    QApplication app(argc, argv);
    setFormatSettings(FormatSettings::course());
    workRoot = dir.path();
    databasePath = dir.filePath(QStringLiteral("Sales.mdb"));
    // Made once; every benchmark and the later measurements read this same file.
    makeSales(databasePath);

    benchmark::RegisterBenchmark("FirstRows/window", firstRowsInWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
    benchmark::RegisterBenchmark("FirstRows/sqlite", firstRowsInSqlite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
    benchmark::RegisterBenchmark("Stop/window", stopInWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("Stop/sqlite", stopInSqlite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::Initialize(&argc, argv);
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // The memory and scroll figures are taken once, outside the benchmark library, after all
    // registered runs.
    qint64 ownBytes = 0;
    const double plainSeconds = everyRowInSqlite(&ownBytes);
    const Scrolled scrolled = scrollToTheEnd();
    const double own = double(ownBytes) / (1 << 20);
    std::printf("SELECT * over %d rows, first rows: window %.1f ms, SQLite %.2f ms (goal at most 200 ms)\n", rowCount,
                reporter.times["FirstRows/window"], reporter.times["FirstRows/sqlite"]);
    std::printf("Scrolled to the end (%lld rows): window %.2f s, SQLite stepping every row %.2f s\n",
                static_cast<long long>(scrolled.rows), scrolled.seconds, plainSeconds);
    // Resident growth in KiB becomes bytes (times 1024) to compare with the rows' own byte count;
    // both ratios are set against the goal of about 2.
    std::printf("Memory at the end: rows held %.1f MiB, resident growth %.1f MiB, the rows' own size %.1f MiB;"
                " held/own %.2f, resident/own %.2f (goal about 2 at most)\n",
                double(scrolled.heldBytes) / (1 << 20), double(scrolled.residentGrowthKiB) / 1024, own,
                double(scrolled.heldBytes) / double(ownBytes), double(scrolled.residentGrowthKiB) * 1024 / double(ownBytes));
    std::printf("Stop of a long query: window %.1f ms, sqlite3_interrupt %.2f ms (goal at most 100 ms)\n",
                reporter.times["Stop/window"], reporter.times["Stop/sqlite"]);
    benchmark::Shutdown();
    return 0;
}
