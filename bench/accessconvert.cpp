// Converting the real Access files into the suite's database form, the whole way a program
// does it: reading through libmdb in a child process, writing SQLite, keys and indexes.
// The larger file (ACE, 65 rows in 544 KB) gives rows per second; beside the smaller one
// (Jet 4, 6 rows) it also splits the time into a fixed part per file and a part per row,
// from which it estimates a 3,000-row file, to be converted in under a second.
#include "AccessConverter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

const QString fixtures = QStringLiteral(LESSON_ACCESS_FIXTURES);
std::map<std::string, std::pair<double, double>> measured;   // name: ms per file, rows per file

void convert(benchmark::State& state, const char* file)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QString::fromLatin1(file));
    QFile::copy(QDir(fixtures).filePath(QString::fromLatin1(file)), source);
    qint64 rows = 0;
    int n = 0;
    for (auto _ : state) {
        const QString target = dir.filePath(QStringLiteral("out%1.db").arg(n++));
        for (const accessdb::TableReport& table : accessdb::convertAccessFile(source, target).tables)
            rows += table.rowsWritten;
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}

class TimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            measured[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.counters.at("rows").value};
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!QDir(fixtures).exists()) {
        std::printf("The real Access files are not in %s; nothing to measure.\n", qPrintable(fixtures));
        return 0;
    }
    // Real time: the reading happens in a child process, whose CPU time the parent does not see.
    for (const char* file : {"ASampleDatabase.accdb", "DateTestDatabase.mdb"})
        benchmark::RegisterBenchmark((std::string("Convert/") + file).c_str(), convert, file)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto [bigMs, bigRows] = measured["Convert/ASampleDatabase.accdb"];
    const auto [smallMs, smallRows] = measured["Convert/DateTestDatabase.mdb"];
    if (bigMs > 0 && bigRows > smallRows) {
        const double perRow = std::max(0.0, (bigMs - smallMs) / (bigRows - smallRows));
        const double fixed = smallMs - perRow * smallRows;
        std::printf("Access conversion: %.0f rows per second over the larger file (%.1f ms for %.0f rows);\n"
                    "  %.1f ms per file and %.3f ms per row, so about %.0f ms for 3,000 rows (target under 1,000 ms)\n",
                    bigRows / bigMs * 1000, bigMs, bigRows, fixed, perRow, fixed + 3000 * perRow);
    }
    benchmark::Shutdown();
    return 0;
}
