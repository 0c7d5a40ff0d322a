// lessondesk-sql printing a listing of 1,000,000 rows as CSV, beside the plain sqlite3 shell
// printing the same rows as CSV (sqlite3 -csv -header), both into /dev/null. The table is a
// members table as the course's databases hold them: a counter, a name, a date, money, a
// height and a yes/no. lessondesk-sql goes through the dialect and writes dates in the
// course's short date format and yes/no as True/False; the shell writes what is stored.
// Each command runs in turn, RUNS times (5 by default); the best and the median wall time,
// and the peak resident memory, are printed with the ratio. Goal: within 1.5 times the shell.
//
// bench_sqltool [RUNS] [ROWS]
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

bool makeMembers(const QString& path, int rows)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    const std::string script =
        "CREATE TABLE Members (ID COUNTER PRIMARY KEY, MemberName TEXT(30), JoinDate DATETIME, Fee CURRENCY,"
        " Height DOUBLE, Smoker YESNO);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
        + std::to_string(rows)
        + ") INSERT INTO Members SELECT i, 'Member ' || i, date('2000-01-01', '+' || (i % 9000) || ' days'),"
          " (i % 10000) / 4.0, 1.5 + (i % 50) / 100.0, CASE WHEN i % 3 = 0 THEN -1 ELSE 0 END FROM n;";
    const bool ok = sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

struct Run {
    double seconds = 0;
    long peakKb = 0;
    bool ok = false;
};

// Runs a command with its output into `output` (a file name), timing it and reading its
// peak memory from the system's account of that one child.
Run runCommand(const std::vector<std::string>& command, const char* output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& part : command)
        argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    Run run;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    clock_gettime(CLOCK_MONOTONIC, &end);
    run.seconds = double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
    run.peakKb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

long countLines(const QString& path)
{
    std::FILE* file = std::fopen(path.toUtf8().constData(), "rb");
    if (!file)
        return -1;
    long lines = 0;
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        lines += long(std::count(buffer, buffer + n, '\n'));
    std::fclose(file);
    return lines;
}

struct Figures {
    double best = 0;
    double median = 0;
    long peakKb = 0;
};

Figures figuresOf(std::vector<Run> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    Figures f;
    f.best = runs.front().seconds;
    f.median = runs[runs.size() / 2].seconds;
    for (const Run& run : runs)
        f.peakKb = std::max(f.peakKb, run.peakKb);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int rows = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000000;
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("Members.mdb"));
    std::printf("Making a members table of %d rows...\n", rows);
    if (!makeMembers(database, rows)) {
        std::printf("cannot make the database\n");
        return 1;
    }
    const std::string path = database.toStdString();
    const std::string statement = "SELECT * FROM Members";
    const std::vector<std::string> ours{LESSONDESK_SQL_COMMAND, "--csv", path, statement};
    const std::vector<std::string> plain{"sqlite3", "-csv", "-header", path, statement};

    // Once into files, to see that both print every row.
    const QString oursFile = dir.filePath(QStringLiteral("ours.csv"));
    const QString plainFile = dir.filePath(QStringLiteral("plain.csv"));
    if (!runCommand(ours, oursFile.toUtf8().constData()).ok) {
        std::printf("lessondesk-sql failed\n");
        return 1;
    }
    if (!runCommand(plain, plainFile.toUtf8().constData()).ok) {
        std::printf("the sqlite3 shell is not here (Debian package sqlite3); nothing to compare with\n");
        return 1;
    }
    std::printf("lines printed: lessondesk-sql %ld, sqlite3 %ld\n", countLines(oursFile), countLines(plainFile));

    std::vector<Run> oursRuns, plainRuns;
    for (int i = 0; i < runs; ++i) {
        plainRuns.push_back(runCommand(plain, "/dev/null"));
        oursRuns.push_back(runCommand(ours, "/dev/null"));
    }
    const Figures o = figuresOf(oursRuns), p = figuresOf(plainRuns);
    std::printf("\n%d rows as CSV into /dev/null, %d runs each, in turn:\n", rows, runs);
    std::printf("  %-16s best %7.3f s  median %7.3f s  peak memory %6.1f MB\n", "sqlite3 -csv", p.best, p.median,
                double(p.peakKb) / 1024);
    std::printf("  %-16s best %7.3f s  median %7.3f s  peak memory %6.1f MB\n", "lessondesk-sql", o.best, o.median,
                double(o.peakKb) / 1024);
    std::printf("  ratio (lessondesk-sql / sqlite3): best %.2f, median %.2f (goal: 1.5 or less)\n", o.best / p.best,
                o.median / p.median);
    return 0;
}
