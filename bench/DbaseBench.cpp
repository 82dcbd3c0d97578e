// The engine against SQLite on the same 200,000 ticket rows, and against the page cache:
// a walk reading five fields, random seeks on the ticket number, and building all 30 tags.
#include "RatioReporter.h"
#include "Schemas.h"
#include "d4all.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sqlite3.h>
#include <sys/wait.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr long kRows = 200000;
constexpr int kSeeks = 100000;

// Counts up to the entry with a null name, which ends the field table; the other loops over
// kTicketFields stop in the same way.
int FieldCount()
{
    int n = 0;
    while (kTicketFields[n].name)
        ++n;
    return n;
}

// One ticket's values, the same for both stores.
std::vector<std::string> TicketValues(long i, std::mt19937& rng)
{
    static const char* names[] = {"Anna Field", "Bob Stone", "Carla Diaz", "Dev Patel", "Eve Moss", "Finn Lee"};
    static const char* cats[] = {"Printer", "Network", "Email", "Laptop", "Phone", "Access"};
    // One slot per field, in table order. Fields not set below stay empty strings.
    std::vector<std::string> v(static_cast<size_t>(FieldCount()));
    // Finds the slot by field name, so the values do not depend on the order of kTicketFields. A
    // name that is not in the table changes nothing.
    auto set = [&](const char* field, std::string value) {
        for (int j = 0; kTicketFields[j].name; ++j) {
            if (!std::strcmp(kTicketFields[j].name, field))
                v[static_cast<size_t>(j)] = std::move(value);
        }
    };
    char buf[32];
    std::snprintf(buf, sizeof buf, "%06ld", i);
    set("TICKETNR", buf);
    set("STATUS", i % 3 == 0 ? "C" : (i % 3 == 1 ? "O" : "H"));
    set("PRIORITY", std::to_string(1 + rng() % 5));
    set("ASSIGN_TO", rng() % 2 ? "BOB" : "ANN");
    set("USER_NAME", names[rng() % 6]);
    set("CATEGORY", cats[rng() % 6]);
    set("DEPARTMENT", rng() % 2 ? "IT" : "SALES");
    // Days stop at 28, so the date is valid in every month. The buffer can be reused because the
    // ticket number was already copied into its slot.
    std::snprintf(buf, sizeof buf, "2026%02lu%02lu", 1 + rng() % 12, 1 + rng() % 28);
    set("DATE_IN", buf);
    set("REVIEWDATE", buf);
    set("LOCATION", "Head office");
    set("COMP_NAME", "Example Ltd");
    set("PRODUCT", cats[rng() % 6]);
    set("EDITBY", rng() % 10 ? "" : "BOB");
    set("SYMPTOM", "Paper jams on every second page");
    return v;
}

// The ticket table in SQLite, one column per field; returns the prepared insert.
sqlite3_stmt* CreateSqliteTable(sqlite3* db)
{
    // Both statements grow in one loop, so there is one placeholder for each column. Three fields
    // would give VALUES(?,?,?).
    std::string create = "CREATE TABLE t(", insert = "INSERT INTO t VALUES(";
    for (int j = 0; kTicketFields[j].name; ++j) {
        create += std::string(j ? ", " : "") + kTicketFields[j].name + (kTicketFields[j].type == 'N' ? " INTEGER" : " TEXT");
        insert += j ? ",?" : "?";
    }
    sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // Can only be prepared once the table exists, since SQLite checks the names while compiling.
    // The caller owns the statement and must finalize it before closing the database.
    sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &st, nullptr);
    return st;
}

constexpr long kAppends = 100000;

std::vector<std::vector<std::string>> AppendRows()
{
    // The fixed seed gives both append benchmarks the same rows on every call. They also equal the
    // first 100,000 rows of Data::Build, which starts from the same seed and number.
    std::mt19937 rng(1);
    std::vector<std::vector<std::string>> rows;
    for (long i = 1; i <= kAppends; ++i)
        rows.push_back(TicketValues(i, rng));
    return rows;
}

// Owns the temporary folder with both stores. The constructor builds and then warms them, and the
// destructor removes the folder with everything the other benchmarks put in it.
struct Data {
    fs::path dir;
    std::string base, dbfFile, sqliteFile;
    long expectedOpen = 0;

    Data()
    {
        dir = fs::temp_directory_path() / ("qvbench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        base = (dir / "CBTICK").string();
        dbfFile = base + ".DBF";
        sqliteFile = (dir / "tickets.sqlite").string();
        Build();
        // Both files are read once after building, so the benchmarks find them in the page cache
        // and do not measure the disk.
        Warm(dbfFile);
        Warm(sqliteFile);
    }
    ~Data() { fs::remove_all(dir); }

    void Build()
    {
        CODE4 c4;
        DATA4* d4 = d4create(&c4, base.c_str(), kTicketFields, nullptr);
        sqlite3* db = nullptr;
        sqlite3_open(sqliteFile.c_str(), &db);
        sqlite3_stmt* st = CreateSqliteTable(db);
        // One transaction around all 200,000 inserts; without it SQLite would commit after each
        // row and the setup would take far longer.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        std::mt19937 rng(1);
        for (long i = 1; i <= kRows; ++i) {
            const auto values = TicketValues(i, rng);
            d4appendStart(d4, 0);
            d4blank(d4);
            for (int j = 0; kTicketFields[j].name; ++j) {
                const std::string& v = values[static_cast<size_t>(j)];
                // The record was just blanked, so an empty value needs no assignment.
                if (!v.empty())
                    f4assign(d4fieldJ(d4, j + 1), v.c_str());
                // SQLite gets the same bytes the table stores, padded to the width.
                const std::string stored = kTicketFields[j].type == 'M' ? std::string() : std::string(f4str(d4fieldJ(d4, j + 1)));
                // SQLite must copy the text, because `stored` is gone at the end of this turn and
                // the row is only inserted after the loop. Parameters count from 1, as the
                // d4fieldJ call does.
                sqlite3_bind_text(st, j + 1, stored.c_str(), -1, SQLITE_TRANSIENT);
            }
            d4append(d4);
            d4unlock(d4);
            sqlite3_step(st);
            sqlite3_reset(st);
            // Slot 11 has to be the STATUS field, since the walks compare their own STATUS count
            // with this one; if the field moves in the table, the index must follow. Every third
            // ticket is closed, 66,666 of 200,000, which leaves 133,334.
            if (values[11] != "C")
                ++expectedOpen;
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // Serves the lookups of BM_SqliteSeek. Creating it after the rows saves updating it on
        // each insert, and UNIQUE holds because the ticket numbers run from 000001 to 200000.
        sqlite3_exec(db, "CREATE UNIQUE INDEX tnr ON t(TICKETNR)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // The engine's tags, built once here; the build itself is measured below.
        i4create(d4, nullptr, kTicketTags);
        d4close(d4);
    }

    static void Warm(const std::string& path)
    {
        int fd = open(path.c_str(), O_RDONLY);
        std::vector<char> buf(1 << 20);
        // The bytes are thrown away; reading them is what brings the file into the page cache. The
        // loop ends at the end of the file or on a read error.
        while (read(fd, buf.data(), buf.size()) > 0) {
        }
        close(fd);
    }
};

Data& TheData()
{
    // Built on the first call and shared by all benchmarks in this process. It is destroyed after
    // main, so a forked child must not leave by the normal exit path.
    static Data data;
    return data;
}

void BM_EngineWalk(benchmark::State& state)
{
    Data& data = TheData();
    CODE4 c4;
    DATA4* d4 = d4open(&c4, data.base.c_str());
    // Looked up once before the timing, so the loop measures reading values and not finding fields
    // by name. STATUS is the fifth field, kept apart because its value is checked.
    FIELD4* fields[] = {d4field(d4, "TICKETNR"), d4field(d4, "PRIORITY"), d4field(d4, "ASSIGN_TO"), d4field(d4, "DATE_IN")};
    FIELD4* status = d4field(d4, "STATUS");
    for (auto _ : state) {
        d4refresh(d4);
        long open = 0;
        // A nonzero result from either call ends the walk, so an empty table gives a count of 0.
        for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1)) {
            for (FIELD4* f : fields)
                benchmark::DoNotOptimize(f4str(f));
            if (f4str(status)[0] != 'C')
                ++open;
        }
        // Shows that the walk saw the whole table: a skipped or repeated open ticket would change
        // the count from 133,334.
        if (open != data.expectedOpen)
            state.SkipWithError("wrong count");
    }
}

// SQLite's walk; mmapBytes 0 keeps its default page cache, else PRAGMA mmap_size maps that much
// of the file.
void SqliteWalk(benchmark::State& state, long long mmapBytes)
{
    Data& data = TheData();
    sqlite3* db = nullptr;
    sqlite3_open_v2(data.sqliteFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Set before the statement is prepared and run, so the whole walk reads through the mapping.
    if (mmapBytes > 0)
        sqlite3_exec(db, ("PRAGMA mmap_size=" + std::to_string(mmapBytes)).c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT TICKETNR, STATUS, PRIORITY, ASSIGN_TO, DATE_IN FROM t", -1, &st, nullptr);
    for (auto _ : state) {
        long open = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c : {0, 2, 3, 4})
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            // Column 1 is STATUS in the SELECT above; the other four are only fetched, to match
            // the engine's walk.
            if (sqlite3_column_text(st, 1)[0] != 'C')
                ++open;
        }
        // Rewinds the statement, so that the next pass starts at the first row again without
        // compiling the SQL anew.
        sqlite3_reset(st);
        if (open != data.expectedOpen)
            state.SkipWithError("wrong count");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void BM_SqliteWalk(benchmark::State& state)
{
    SqliteWalk(state, 0);
}

// Mapped whole: twice the file's size leaves room for its growth.
void BM_SqliteWalkMmap(benchmark::State& state)
{
    SqliteWalk(state, 2 * static_cast<long long>(fs::file_size(TheData().sqliteFile)));
}

// Reads the table file in 1 MB blocks without looking at records or fields. Opening and closing
// the file are part of the time.
void BM_PageCacheFloor(benchmark::State& state)
{
    Data& data = TheData();
    std::vector<char> buf(1 << 20);
    for (auto _ : state) {
        int fd = open(data.dbfFile.c_str(), O_RDONLY);
        long total = 0;
        for (ssize_t n; (n = read(fd, buf.data(), buf.size())) > 0;)
            total += n;
        close(fd);
        benchmark::DoNotOptimize(total);
    }
}

std::vector<std::string> SeekKeys()
{
    // The fixed seed gives both seek benchmarks the same keys in the same order. Numbers are drawn
    // from 1 to 200,000, so each key exists, though some come more than once.
    std::mt19937 rng(7);
    std::vector<std::string> keys;
    char buf[16];
    for (int i = 0; i < kSeeks; ++i) {
        // The zeros in front are part of the stored key: ticket 42 is looked up as 000042, and
        // plain 42 would be a different text.
        std::snprintf(buf, sizeof buf, "%06ld", 1 + static_cast<long>(rng() % kRows));
        keys.push_back(buf);
    }
    return keys;
}

void BM_EngineSeek(benchmark::State& state)
{
    Data& data = TheData();
    const auto keys = SeekKeys();
    CODE4 c4;
    DATA4* d4 = d4open(&c4, data.base.c_str());
    // Selected once for all seeks; d4seek then looks in the ticket number order.
    d4tagSelect(d4, d4tag(d4, "TNr"));
    FIELD4* user = d4field(d4, "USER_NAME");
    for (auto _ : state) {
        for (const auto& k : keys) {
            if (d4seek(d4, k.c_str()) != 0)
                state.SkipWithError("not found");
            // Reads a field after the seek, so the time includes getting at the record, as the
            // SQLite query does with USER_NAME.
            benchmark::DoNotOptimize(f4str(user));
        }
    }
    state.SetItemsProcessed(state.iterations() * kSeeks);
}

void BM_SqliteSeek(benchmark::State& state)
{
    Data& data = TheData();
    const auto keys = SeekKeys();
    sqlite3* db = nullptr;
    sqlite3_open_v2(data.sqliteFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT USER_NAME FROM t WHERE TICKETNR = ?", -1, &st, nullptr);
    for (auto _ : state) {
        for (const auto& k : keys) {
            // No copy is needed here: the keys outlive the loop, and each is bound anew before the
            // next step.
            sqlite3_bind_text(st, 1, k.c_str(), -1, SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_ROW)
                state.SkipWithError("not found");
            benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
            // Comes after the column is read, because a reset makes the returned text invalid. It
            // also readies the statement for the next key.
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kSeeks);
}

void BM_EngineBuildAllTags(benchmark::State& state)
{
    Data& data = TheData();
    for (auto _ : state) {
        // Removing the old index, changing the header and opening the table are setup. Only
        // i4create and the close are timed.
        state.PauseTiming();
        fs::remove(data.base + ".MDX");
        {
            // The table forgets its index, as a table created without tags.
            int fd = open(data.dbfFile.c_str(), O_WRONLY);
            const char none = 0;
            // Byte 28 of a dBASE header says whether the table has a production index. Clearing it
            // must go with deleting the MDX file, and before d4open, or the table would still
            // point to an index that is gone. One byte is written and the rest of the file stays.
            pwrite(fd, &none, 1, 28);
            close(fd);
        }
        CODE4 c4;
        DATA4* d4 = d4open(&c4, data.base.c_str());
        state.ResumeTiming();
        if (!i4create(d4, nullptr, kTicketTags))
            state.SkipWithError("index creation failed");
        // Closed inside the timed part, so anything the close still has to write counts as
        // building.
        d4close(d4);
    }
}

// SQLite's statements for the same 30 keys and filters.
std::vector<std::string> SqliteIndexes()
{
    std::vector<std::string> sql;
    for (const TAG4INFO* t = kTicketTags; t->name; ++t) {
        // Turns an index expression into a column list. DTOS(DATE_IN)+TICKETNR, for example, loses
        // the call and becomes DATE_IN,TICKETNR. Dropping DTOS keeps the order, because dates are
        // stored as yyyymmdd text that already sorts by day.
        std::string cols = t->expression;
        for (const char* f : {"DTOS(", ")"}) {
            // Erases one match per turn and searches again from the start, so an expression with
            // several calls is stripped completely.
            for (size_t p; (p = cols.find(f)) != std::string::npos;)
                cols.erase(p, std::strlen(f));
        }
        for (char& c : cols)
            if (c == '+')
                c = ',';
        std::string where;
        // strstr needs a real string, so a tag without a filter must hold an empty one and not
        // null. STATUS is tested first and wins if a filter names both fields.
        if (std::strstr(t->filter, "STATUS"))
            where = " WHERE STATUS <> 'C'";
        else if (std::strstr(t->filter, "EDITBY"))
            where = " WHERE EDITBY <> '    '";
        // The x in front keeps these names apart from the index tnr made in Data::Build. SQLite
        // ignores case in names, so the tag TNr without it would match tnr, and IF NOT EXISTS
        // would skip the build without an error.
        sql.push_back(std::string("CREATE ") + (t->unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS x" + t->name + " ON t(" + cols
                      + (t->descending ? " DESC" : "") + ")" + where);
    }
    return sql;
}

void BM_SqliteBuildAllIndexes(benchmark::State& state)
{
    Data& data = TheData();
    const auto statements = SqliteIndexes();
    sqlite3* db = nullptr;
    // Opened for writing, unlike in the walks and seeks, since the indexes go into the same
    // database file.
    sqlite3_open(data.sqliteFile.c_str(), &db);
    for (auto _ : state) {
        for (const auto& s : statements) {
            if (sqlite3_exec(db, s.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
                state.SkipWithError(sqlite3_errmsg(db));
        }
        // The indexes are dropped off the clock. If they stayed, IF NOT EXISTS would turn the next
        // pass into no work at all. The names need the same x as in SqliteIndexes.
        state.PauseTiming();
        for (const TAG4INFO* t = kTicketTags; t->name; ++t)
            sqlite3_exec(db, (std::string("DROP INDEX x") + t->name).c_str(), nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    sqlite3_close(db);
}

// Appending tickets one write at a time with all 30 tags kept up, as the desk program writes.
void BM_EngineAppendWithTags(benchmark::State& state)
{
    Data& data = TheData();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string base = (data.dir / "APPEND").string();
        // Clears what an earlier pass left, so each pass starts from an empty table. Removing a
        // file that is not there is no error.
        for (const char* ext : {".DBF", ".MDX", ".DBT"})
            fs::remove(base + ext);
        CODE4 c4;
        DATA4* d4 = d4create(&c4, base.c_str(), kTicketFields, kTicketTags);
        // Made while the clock is stopped, so only the writing is measured and not the making of
        // the values.
        const auto rows = AppendRows();
        state.ResumeTiming();
        for (const auto& values : rows) {
            d4appendStart(d4, 0);
            d4blank(d4);
            for (int j = 0; kTicketFields[j].name; ++j) {
                if (!values[static_cast<size_t>(j)].empty())
                    f4assign(d4fieldJ(d4, j + 1), values[static_cast<size_t>(j)].c_str());
            }
            if (d4append(d4) != 0)
                state.SkipWithError("append failed");
            // The lock is given up after each ticket and not once at the end, so its cost is part
            // of every append.
            d4unlock(d4);
        }
        d4close(d4);
    }
    state.SetItemsProcessed(state.iterations() * kAppends);
}

void BM_SqliteInsertWithIndexes(benchmark::State& state)
{
    Data& data = TheData();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string file = (data.dir / "append.sqlite").string();
        fs::remove(file);
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        // There is no BEGIN in this benchmark, so each insert is its own transaction. With
        // synchronous off, SQLite does not wait for the disk at each of the 100,000 commits.
        sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = CreateSqliteTable(db);
        // Created before the rows, so every insert has to update them, as the engine does with its
        // tags.
        for (const auto& sql : SqliteIndexes())
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        const auto rows = AppendRows();
        state.ResumeTiming();
        for (const auto& values : rows) {
            for (int j = 0; kTicketFields[j].name; ++j)
                sqlite3_bind_text(st, j + 1, values[static_cast<size_t>(j)].c_str(), -1, SQLITE_STATIC);
            // An insert returns no rows, so SQLITE_DONE is its success result; a broken unique
            // index, for example, would give something else.
            if (sqlite3_step(st) != SQLITE_DONE)
                state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * kAppends);
}

// Four processes drawing numbers from one shared counter record: read, add one and write back
// under the record lock. Every number must come out once.
void BM_SharedCounterFourProcesses(benchmark::State& state)
{
    Data& data = TheData();
    constexpr int kProcesses = 4, kDraws = 5000;
    const std::string base = (data.dir / "COUNTER").string();
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* ext : {".DBF", ".MDX"})
            fs::remove(base + ext);
        {
            // The table is made and closed before the fork, so no child inherits an open handle;
            // each opens the table itself. It holds one record, whose counter starts at 1.
            CODE4 c4;
            DATA4* d4 = d4create(&c4, base.c_str(), kSyncFields, kSyncTags);
            d4appendStart(d4, 0);
            d4blank(d4);
            f4assignLong(d4field(d4, "TYPE"), 10);
            f4assignLong(d4field(d4, "CNTNUM"), 1);
            d4append(d4);
            d4close(d4);
        }
        state.ResumeTiming();
        std::vector<pid_t> children;
        for (int p = 0; p < kProcesses; ++p) {
            const pid_t pid = fork();
            if (pid == 0) {
                CODE4 c4;
                c4.lockWaitMs = 60000;
                DATA4* d4 = d4open(&c4, base.c_str());
                // Each child writes its own file, so the output needs no lock. Mode w also empties
                // the file left by the pass before.
                FILE* out = std::fopen((base + ".drawn" + std::to_string(p)).c_str(), "w");
                FIELD4* cnt = d4field(d4, "CNTNUM");
                for (int i = 0; i < kDraws; ++i) {
                    // Goes to the counter record under its lock; the value must be read only after
                    // this. A failure ends the child with code 2, which the parent reports.
                    if (d4goLow(d4, 1, 1) != 0)
                        _exit(2);
                    const long n = f4long(cnt);
                    f4assignLong(cnt, n + 1);
                    // Written out before the lock is released. The other way round, another
                    // process could take the lock, read the old value and draw the same number.
                    d4flush(d4);
                    d4unlock(d4);
                    std::fprintf(out, "%ld\n", n);
                }
                std::fclose(out);
                // _exit skips the destructors of statics, so the child does not run ~Data and
                // delete the folder the others still use. It does not flush stdio either, which is
                // why the file is closed first.
                _exit(0);
            }
            children.push_back(pid);
        }
        for (pid_t pid : children) {
            int status = 0;
            // Waits for every child before the files are read, so the check below sees complete
            // lists.
            waitpid(pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                state.SkipWithError("a drawing process failed");
        }
        state.PauseTiming();
        std::set<long> drawn;
        long total = 0;
        for (int p = 0; p < kProcesses; ++p) {
            FILE* in = std::fopen((base + ".drawn" + std::to_string(p)).c_str(), "r");
            // A missing file adds nothing, so it shows up as a total that is too low.
            for (long n; in && std::fscanf(in, "%ld", &n) == 1; ++total)
                drawn.insert(n);
            if (in)
                std::fclose(in);
        }
        // Two checks in one: 4 times 5,000 draws must give 20,000 lines, and the set must be as
        // large. One number drawn twice would give 20,000 lines but only 19,999 different values.
        if (total != kProcesses * kDraws || static_cast<long>(drawn.size()) != total)
            state.SkipWithError("a number was drawn twice or lost");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kProcesses * kDraws);
}

BENCHMARK(BM_EngineWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SqliteWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SqliteWalkMmap)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PageCacheFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EngineSeek)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SqliteSeek)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// A fixed number of passes, because each one needs a full rebuild; otherwise the library would
// choose the count from the measured time.
BENCHMARK(BM_EngineBuildAllTags)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteBuildAllIndexes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineAppendWithTags)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SqliteInsertWithIndexes)->Unit(benchmark::kMillisecond)->Iterations(1);
// Wall clock time is used because the work happens in child processes, whose processor time is not
// part of the parent's.
BENCHMARK(BM_SharedCounterFourProcesses)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Each entry has a label, the engine's benchmark and the one it is set against. The shared
    // counter has no counterpart, so it is not listed.
    qvbench::RatioReporter reporter({
        {"walk vs SQLite", "BM_EngineWalk", "BM_SqliteWalk"},
        {"walk vs SQLite with mmap", "BM_EngineWalk", "BM_SqliteWalkMmap"},
        {"walk vs page-cache floor", "BM_EngineWalk", "BM_PageCacheFloor"},
        {"100,000 seeks vs SQLite", "BM_EngineSeek", "BM_SqliteSeek"},
        {"30 tags vs 30 SQLite indexes", "BM_EngineBuildAllTags", "BM_SqliteBuildAllIndexes"},
        {"100,000 appends, 30 tags", "BM_EngineAppendWithTags", "BM_SqliteInsertWithIndexes"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
