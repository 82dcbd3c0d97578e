// A walk over 200,000 ticket-sized records reading five fields and counting the ones not closed:
// the engine against SQLite on the same rows, and against reading the table's bytes from the
// page cache, the floor for any reader of the file.
#include "d4all.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr long kRows = 200000;

// 68 fields, 1,538 bytes a record, like the ticket table.
std::vector<FIELD4INFO> TicketLikeFields()
{
    // Static, because the field entries only keep pointers into these strings and must stay valid
    // after the return. A second call clears the list, so the result of an earlier call must no
    // longer be in use.
    static std::vector<std::string> names;
    std::vector<FIELD4INFO> fields = {
        {"TICKETNR", 'C', 6, 0}, {"STATUS", 'C', 1, 0}, {"PRIORITY", 'C', 1, 0}, {"TECH", 'C', 10, 0},
        {"USERNAME", 'C', 30, 0}, {"OPENDATE", 'D', 8, 0}, {"CATEGORY", 'C', 30, 0}, {"PROBLEM", 'M', 10, 0},
    };
    names.clear();
    // All names are added before a pointer is taken. Doing both in one loop would let the growing
    // vector move its strings and leave earlier pointers dangling.
    for (int i = 0; i < 60; ++i)
        names.push_back("F" + std::to_string(i));
    // The first eight fields take 96 bytes, and one of 25 and 59 of 24 add 1,441. With the
    // deletion mark in front of each dBASE record that makes 1,538, which is why the first filler
    // is one wider.
    for (int i = 0; i < 60; ++i)
        fields.push_back({names[static_cast<size_t>(i)].c_str(), 'C', i == 0 ? 25 : 24, 0});
    // A null name marks the end of the list for d4create, which gets no count.
    fields.push_back({nullptr, 0, 0, 0});
    return fields;
}

// Owns the folder and both files. They are built and then read once, so the benchmarks start with
// the data in the page cache; the destructor deletes the folder.
struct Data {
    fs::path dir;
    std::string dbfBase, dbfFile, sqliteFile;
    long expectedOpen = 0;

    Data()
    {
        dir = fs::temp_directory_path() / ("qvbench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        dbfBase = (dir / "CBTICK").string();
        dbfFile = dbfBase + ".DBF";
        sqliteFile = (dir / "tickets.sqlite").string();
        BuildDbf();
        BuildSqlite();
        Warm(dbfFile);
        Warm(sqliteFile);
    }
    ~Data() { fs::remove_all(dir); }

    // Used for both stores, so they agree on which tickets are closed: 3, 6, 9 and so on, 66,666
    // in all.
    static std::string Status(long i) { return i % 3 == 0 ? "C" : (i % 3 == 1 ? "O" : "H"); }

    void BuildDbf()
    {
        CODE4 c4;
        const auto fields = TicketLikeFields();
        DATA4* d4 = d4create(&c4, dbfBase.c_str(), fields.data(), nullptr);
        char buf[32];
        for (long i = 1; i <= kRows; ++i) {
            d4appendStart(d4, 0);
            // CATEGORY and PROBLEM get no value below, so they stay blank as set here.
            d4blank(d4);
            std::snprintf(buf, sizeof buf, "%06ld", i);
            f4assign(d4field(d4, "TICKETNR"), buf);
            f4assign(d4field(d4, "STATUS"), Status(i).c_str());
            f4assign(d4field(d4, "PRIORITY"), std::to_string(1 + i % 5).c_str());
            f4assign(d4field(d4, "TECH"), i % 2 ? "BOB" : "ANNA");
            f4assign(d4field(d4, "USERNAME"), "Jane Example");
            f4assign(d4field(d4, "OPENDATE"), "20261217");
            // Fields count from 1: the first eight are the named ones, and 9 to 68 are the 60
            // fillers.
            for (int j = 9; j <= 68; ++j)
                f4assign(d4fieldJ(d4, j), "filler text of some length");
            d4append(d4);
            d4unlock(d4);
            // Counted only here and not again for SQLite. Both walks must reach this number,
            // 133,334.
            if (Status(i) != "C")
                ++expectedOpen;
        }
        d4close(d4);
    }

    void BuildSqlite()
    {
        sqlite3* db = nullptr;
        sqlite3_open(sqliteFile.c_str(), &db);
        std::string create = "CREATE TABLE t(ticketnr TEXT, status TEXT, priority TEXT, tech TEXT, username TEXT, "
                             "opendate TEXT, category TEXT, problem TEXT";
        std::string insert = "INSERT INTO t VALUES(?,?,?,?,?,?,?,?";
        // Adds the 60 filler columns and their placeholders together, so that both statements end
        // up with 68.
        for (int i = 0; i < 60; ++i) {
            create += ", f" + std::to_string(i) + " TEXT";
            insert += ",?";
        }
        sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr);
        // All inserts share one transaction, which avoids a commit for each of the 200,000 rows.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &st, nullptr);
        // The same bytes as the table holds, padded to the field widths.
        const std::string filler = std::string("filler text of some length") + std::string(24 - 26 + 24, ' ');
        for (long i = 1; i <= kRows; ++i) {
            char nr[8];
            std::snprintf(nr, sizeof nr, "%06ld", i);
            const std::string values[8] = {nr, Status(i), std::to_string(1 + i % 5), i % 2 ? "BOB       " : "ANNA      ",
                                           "Jane Example                  ", "20261217", std::string(30, ' '), std::string(10, ' ')};
            // These texts live only for this turn of the loop, so SQLite is told to copy them.
            for (int c = 0; c < 8; ++c)
                sqlite3_bind_text(st, c + 1, values[c].c_str(), -1, SQLITE_TRANSIENT);
            // The filler outlives the statement, so SQLite can use it in place without copying it
            // 60 times a row. Parameter 9 is the first one after the eight named columns.
            for (int c = 0; c < 60; ++c)
                sqlite3_bind_text(st, 9 + c, filler.c_str(), -1, SQLITE_STATIC);
            sqlite3_step(st);
            // A statement must be reset after a step before new values can be bound to it.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    static void Warm(const std::string& path)
    {
        int fd = open(path.c_str(), O_RDONLY);
        std::vector<char> buf(1 << 20);
        while (read(fd, buf.data(), buf.size()) > 0) {
        }
        close(fd);
    }
};

Data& TheData()
{
    // Built on first use, before the timed loop of the benchmark that asks first, and then shared
    // by the others.
    static Data data;
    return data;
}

void BM_EngineWalk(benchmark::State& state)
{
    Data& data = TheData();
    CODE4 c4;
    DATA4* d4 = d4open(&c4, data.dbfBase.c_str());
    // The fields are looked up once, outside the timing; the pointers then give the values of
    // whichever record is current.
    FIELD4* nr = d4field(d4, "TICKETNR");
    FIELD4* status = d4field(d4, "STATUS");
    FIELD4* prio = d4field(d4, "PRIORITY");
    FIELD4* tech = d4field(d4, "TECH");
    FIELD4* opened = d4field(d4, "OPENDATE");
    for (auto _ : state) {
        d4refresh(d4);
        long open = 0;
        for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1)) {
            benchmark::DoNotOptimize(f4str(nr));
            benchmark::DoNotOptimize(f4str(prio));
            benchmark::DoNotOptimize(f4str(tech));
            benchmark::DoNotOptimize(f4str(opened));
            if (f4str(status)[0] != 'C')
                ++open;
        }
        // Guards against a fast but incomplete walk: if records are left out, the run is marked as
        // failed.
        if (open != data.expectedOpen)
            state.SkipWithError("wrong count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SqliteWalk(benchmark::State& state)
{
    Data& data = TheData();
    sqlite3* db = nullptr;
    sqlite3_open_v2(data.sqliteFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT ticketnr, status, priority, tech, opendate FROM t", -1, &st, nullptr);
    for (auto _ : state) {
        long open = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // The column numbers follow the SELECT list, in which status is 1. Each value is
            // fetched as text, so SQLite does the work of handing it out even though nothing uses
            // it.
            benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 3));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 4));
            if (sqlite3_column_text(st, 1)[0] != 'C')
                ++open;
        }
        sqlite3_reset(st);
        if (open != data.expectedOpen)
            state.SkipWithError("wrong count");
    }
    // Finalized first, since sqlite3_close refuses to close a database with open statements.
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_PageCacheFloor(benchmark::State& state)
{
    Data& data = TheData();
    std::vector<char> buf(1 << 20);
    for (auto _ : state) {
        int fd = open(data.dbfFile.c_str(), O_RDONLY);
        // The sum is only there to have a result the compiler must keep; the bytes themselves are
        // not examined.
        long total = 0;
        for (ssize_t n; (n = read(fd, buf.data(), buf.size())) > 0;)
            total += n;
        close(fd);
        benchmark::DoNotOptimize(total);
    }
    // Counts records although only blocks are read, so the rate can be set beside those of the two
    // walks.
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_EngineWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SqliteWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PageCacheFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints the engine's time against the others once all have run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The usual console output comes first; this class only keeps the times in addition.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            m_ms[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // The library adds the minimum time to a benchmark's name, so these keys must match
        // MinTime(2.0) above. With another value the lookup finds nothing and gives 0.
        const double engine = m_ms["BM_EngineWalk/min_time:2.000"];
        const double sqlite = m_ms["BM_SqliteWalk/min_time:2.000"];
        const double floor = m_ms["BM_PageCacheFloor/min_time:2.000"];
        // A benchmark left out by a filter has time 0, so the line is dropped and nothing is
        // divided by zero. With 300 ms for the engine and 100 ms for the floor, the last ratio
        // would be 3.00.
        if (engine > 0 && sqlite > 0 && floor > 0)
            std::printf("engine %.1f ms, SQLite %.1f ms, page-cache floor %.1f ms: engine/SQLite %.2f, engine/floor %.2f\n",
                        engine, sqlite, floor, engine / sqlite, engine / floor);
    }

private:
    // Times by full benchmark name, in the unit of each benchmark. All three are registered in
    // milliseconds, as the printed line says.
    std::map<std::string, double> m_ms;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // Calls ReportRuns as results come in and Finalize once at the end, which prints the
    // comparison.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
