// "Search Album" of the music search over 100,000 songs: the statement through the database
// layer (query open, grid model ready, first row current) beside the same statement run
// straight through SQLite's C API on the same file. Two searches: one that matches about
// 1,000 songs, and an empty album text, which fetches every song. The layer compares text
// by its accent-aware collation and LIKE; plain SQLite by its own. Prints both times and
// their ratio beside the ratio measured before the row store kept its buffers.
//
// Then lookups on indexed columns: an album and a song by their exact titles (text indexes made
// through the layer, in the engine's text order, beside plain indexes for plain SQLite), the
// songs of one year (a whole-number index) and of a range of years, each through a query of the layer
// (parameters bound, open, first row current) beside the same statement through the C API.
#include "ADOConnection.h"
#include "ADOQuery.h"
#include "DBGrid.h"
#include "DataSource.h"
#include "FormatSettings.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The layer binds the album by name; the plain statement takes the same value as its one
// positional parameter.
const char* const searchText = "SELECT * FROM music WHERE album LIKE :album";
const char* const plainText = "SELECT * FROM music WHERE album LIKE ?";
QString databasePath;

// Writes every row in one transaction through one prepared insert, which is reset after each row
// so it can be bound again.
void makeMusic(const QString& path, int songs)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE music (ID INTEGER PRIMARY KEY AUTOINCREMENT, artist VARCHAR(255),"
                 " album VARCHAR(255), song VARCHAR(255), genre VARCHAR(255), year INTEGER,"
                 " duration DOUBLE, popularity DOUBLE, loudness DOUBLE, beats_per_minute DOUBLE);"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    // Two of the words carry accents, as South African titles do.
    static const char* const words[] = {"Love", "Night", "Gold", "River", "Fire", "Blue", "Môre",
                                        "Dance", "Reën", "Heart"};
    static const char* const genres[] = {"pop", "rock", "jazz", "kwaito", "house", "folk"};
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO music (artist, album, song, genre, year, duration, popularity,"
                       " loudness, beats_per_minute) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    for (int i = 0; i < songs; ++i) {
        const std::string artist = "Artist " + std::to_string(i % 2000);
        // For row i the album is words[(i/7)%10], words[(i/70)%10] and i%500, so i = 280 gives
        // "Love Fire 280". "%Love Fire%" thus matches i from 280 to 286 in each block of 700,
        // which makes 1,001 rows.
        const std::string album = std::string(words[(i / 7) % 10]) + " " + words[(i / 70) % 10] + " "
                                  + std::to_string(i % 500);
        const std::string song = std::string("Song ") + words[i % 10] + " " + std::to_string(i);
        // SQLITE_TRANSIENT makes SQLite copy these strings, since they are destroyed each pass;
        // the genre literals live on and are bound with SQLITE_STATIC.
        sqlite3_bind_text(insert, 1, artist.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, album.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, song.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, genres[i % 6], -1, SQLITE_STATIC);
        // Years cycle from 1960 to 2019. Year 1999 is every row with i % 60 = 39, which makes
        // 1,667 rows.
        sqlite3_bind_int(insert, 5, 1960 + i % 60);
        sqlite3_bind_double(insert, 6, 2.0 + (i % 300) / 100.0);
        sqlite3_bind_double(insert, 7, (i % 100) / 4.0);
        sqlite3_bind_double(insert, 8, -(i % 40) / 3.0);
        sqlite3_bind_double(insert, 9, 60 + i % 120);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The tunefinder design: the query's ten declared fields and the grid's column list.
struct Layer {
    TADOConnection connection;
    TADOQuery query{nullptr, QStringLiteral("qryMusic")};
    TDataSource source;
    TDBGrid grid;

    Layer()
    {
        // The data source is the SQLite file written by makeMusic.
        connection.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=")
                                       + databasePath + QStringLiteral(";Mode=Share Deny None"));
        query.setConnection(&connection);
        // Declares each field's kind on the query, and Float fields get the display format "#.00".
        // widths is read in the same order, so both arrays need ten entries.
        const std::pair<const char*, FieldKind> fields[] = {
            {"ID", FieldKind::AutoInc}, {"artist", FieldKind::String}, {"album", FieldKind::String},
            {"song", FieldKind::String}, {"genre", FieldKind::String}, {"year", FieldKind::Integer},
            {"duration", FieldKind::Float}, {"popularity", FieldKind::Float},
            {"loudness", FieldKind::Float}, {"beats_per_minute", FieldKind::Float}};
        const int widths[] = {40, 120, 120, 120, 100, 30, 50, 55, 50, 100};
        std::vector<TColumn> columns;
        int i = 0;
        for (const auto& [name, kind] : fields) {
            query.addFieldDef({QString::fromLatin1(name), kind,
                               kind == FieldKind::Float ? QStringLiteral("#.00") : QString()});
            columns.push_back({QString::fromLatin1(name), widths[i++]});
        }
        grid.setColumns(columns);
        source.setDataSet(&query);
        grid.setDataSource(&source);
    }
};

void searchThroughLayer(benchmark::State& state, const char* pattern)
{
    Layer layer;
    for (auto _ : state) {
        // Text and parameter are set again before every Open, so each iteration times one whole
        // search as the form runs it.
        layer.query.SQL.setText(QString::fromLatin1(searchText));
        layer.query.Parameters.ParamByName(QStringLiteral("album")).Value = QString::fromLatin1(pattern);
        layer.query.Open();
        // An iteration counts only if the grid shows every record and the first row is current
        // (none when empty). Otherwise the run is marked as failed.
        if (layer.grid.rowCount() != layer.query.RecordCount() || layer.query.RecNo() != (layer.query.IsEmpty() ? 0 : 1))
            state.SkipWithError("the grid does not show the result");
        benchmark::DoNotOptimize(layer.grid.currentIndex());
    }
    state.counters["rows"] = layer.query.RecordCount();
}

// Steps a plain statement to its end, reading each of the ten columns as a grid would; the
// number of rows.
int readEveryRow(sqlite3_stmt* st)
{
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < 10; ++c) {
            // Integer and null columns are read through sqlite3_column_double as well.
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            else
                benchmark::DoNotOptimize(sqlite3_column_double(st, c));
        }
    }
    return rows;
}

void searchThroughSqlite(benchmark::State& state, const char* pattern)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    int rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        // The statement is prepared and finalized inside the loop, so each iteration also pays for
        // compiling it.
        sqlite3_prepare_v2(db, plainText, -1, &st, nullptr);
        sqlite3_bind_text(st, 1, pattern, -1, SQLITE_TRANSIENT);
        rows = readEveryRow(st);
        sqlite3_finalize(st);
    }
    state.counters["rows"] = rows;
    sqlite3_close(db);
}

struct Lookup {
    const char* name;
    const char* layerText;
    const char* plainText;
    std::vector<std::pair<const char*, QVariant>> values;
};

// Exact values with known matches. "Reën Love 56" is the album of i = 56 (words 8 and 0, 56 % 500)
// and of every 3,500th song after it, 29 rows. "Song Gold 4242" names one song, since the title
// ends in its row number.
const Lookup lookups[] = {
    {"album", "SELECT * FROM music WHERE album = :album", "SELECT * FROM music WHERE album = ?",
     {{"album", QStringLiteral("Reën Love 56")}}},
    {"song", "SELECT * FROM music WHERE song = :song", "SELECT * FROM music WHERE song = ?",
     {{"song", QStringLiteral("Song Gold 4242")}}},
    {"year", "SELECT * FROM music WHERE year = :year", "SELECT * FROM music WHERE year = ?", {{"year", 1999}}},
    {"years", "SELECT * FROM music WHERE year BETWEEN :first AND :last", "SELECT * FROM music WHERE year BETWEEN ? AND ?",
     {{"first", 1999}, {"last", 2000}}},
};

// Plain indexes for the C API come first, and that handle is closed before the layer opens the
// file and adds its own album and song indexes. Only one year index is made.
void makeIndexes(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "CREATE INDEX album_plain ON music (album); CREATE INDEX song_plain ON music (song);"
                 " CREATE INDEX year ON music (year);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    TADOConnection connection;
    connection.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    connection.execute(QStringLiteral("CREATE INDEX album ON music (album)"));
    connection.execute(QStringLiteral("CREATE INDEX song ON music (song)"));
}

void lookupThroughLayer(benchmark::State& state, const Lookup* lookup)
{
    TADOConnection connection;
    connection.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + databasePath);
    TADOQuery query(nullptr, QStringLiteral("qryLookup"));
    query.setConnection(&connection);
    query.SQL.setText(QString::fromLatin1(lookup->layerText));
    for (auto _ : state) {
        // Closed before the new values are set, so every iteration opens the query afresh.
        query.Close();
        for (const auto& [name, value] : lookup->values)
            query.Parameters.ParamByName(QString::fromLatin1(name)).Value = value;
        query.Open();
        // Reading the first field of the current row makes the first row's ID be fetched.
        benchmark::DoNotOptimize(query.Fields(0)->AsInteger());
    }
    state.counters["rows"] = query.RecordCount();
}

void lookupThroughSqlite(benchmark::State& state, const Lookup* lookup)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    int rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, lookup->plainText, -1, &st, nullptr);
        int index = 1;
        // Values are bound by position in the order listed, so for "years" first and last must
        // keep the statement's order. QString values bind as UTF-8 text, and every other value
        // binds as an int.
        for (const auto& [name, value] : lookup->values) {
            if (value.typeId() == QMetaType::QString)
                sqlite3_bind_text(st, index++, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            else
                sqlite3_bind_int(st, index++, value.toInt());
        }
        rows = readEveryRow(st);
        sqlite3_finalize(st);
    }
    state.counters["rows"] = rows;
    sqlite3_close(db);
}

// Keeps each run's time per iteration to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Real time per iteration in each run's own unit: milliseconds for the searches and
    // microseconds for the lookups.
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets the QApplication and the grid widget run with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setFormatSettings(FormatSettings::course());
    QTemporaryDir dir;
    databasePath = dir.filePath(QStringLiteral("music.mdb"));
    makeMusic(databasePath, 100000);
    makeIndexes(databasePath);

    struct Case {
        const char* name;
        const char* pattern;
        const char* shown;
        double before;   // the ratio measured before, on the same kind of machine
        // The highest layer-to-SQLite ratio aimed for.
        double goal;
    };
    // "%%" matches every album, so the second case reads the whole table.
    const Case cases[] = {{"some", "%Love Fire%", "about 1,000 rows", 1.0, 1.1},
                          {"all", "%%", "all 100,000 rows", 2.0, 1.3}};
    for (const auto& [name, pattern, shown, before, goal] : cases) {
        benchmark::RegisterBenchmark((std::string("SearchAlbum/layer/") + name).c_str(), searchThroughLayer, pattern)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("SearchAlbum/sqlite/") + name).c_str(), searchThroughSqlite, pattern)
            ->Unit(benchmark::kMillisecond);
    }
    for (const Lookup& lookup : lookups) {
        // &lookup points into the file-level array, which lives for the whole run.
        benchmark::RegisterBenchmark((std::string("Lookup/layer/") + lookup.name).c_str(), lookupThroughLayer, &lookup)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("Lookup/sqlite/") + lookup.name).c_str(), lookupThroughSqlite, &lookup)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [name, pattern, shown, before, goal] : cases) {
        const double layer = reporter.times[std::string("SearchAlbum/layer/") + name];
        const double plain = reporter.times[std::string("SearchAlbum/sqlite/") + name];
        // A run left out by a benchmark filter reads as 0 from the map, and its line is skipped.
        if (plain > 0)
            std::printf("Search Album (%s): layer %.2f ms, SQLite %.2f ms, ratio %.2f (before %.1f, goal at most %.1f)\n",
                        shown, layer, plain, layer / plain, before, goal);
    }
    for (const Lookup& lookup : lookups) {
        const double layer = reporter.times[std::string("Lookup/layer/") + lookup.name];
        const double plain = reporter.times[std::string("Lookup/sqlite/") + lookup.name];
        if (plain > 0)
            std::printf("Lookup by %s on its index: layer %.3f ms, SQLite %.3f ms, ratio %.2f (goal at most 3)\n",
                        lookup.name, layer * 1e-3, plain * 1e-3, layer / plain);
    }
    benchmark::Shutdown();
    return 0;
}
