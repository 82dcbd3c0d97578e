// Whole jobs as qvtool runs them on a data directory of tickets that each carry a problem text,
// side by side with the engine's own walk over the same fields and texts and with SQLite writing
// the same rows as CSV: the export of eight fields, the rebuild of the solution tree, and the
// rebuild of all tables with its peak memory against cp copying the directory's files, both
// timed after a sync, and qvtool's own start. QV_BENCH_TICKETS sets the number of tickets
// (200,000 when unset), so that a quick run can use a small directory.
#include "RatioReporter.h"
#include "d4all.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

long Tickets()
{
    const char* text = std::getenv("QV_BENCH_TICKETS");
    const long n = text ? std::atol(text) : 0;
    return n > 0 ? n : 200000;
}

// The exported fields: captions for qvtool, and the table's fields the walk reads.
const std::vector<std::string> kCaptions = {"Ticket Number", "Date In", "Status", "Priority",
                                            "User Name", "Category", "Product", "Problem Desc"};
const char* const kFields[] = {"TICKETNR", "DATE_IN", "STATUS", "PRIORITY", "USER_NAME",
                               "CATEGORY", "PRODUCT"};

struct Outcome
{
    int exitCode = -1;
    double seconds = 0;
    long peakKb = 0;
};

// Runs a program to its end, its output thrown away; the time it took and its peak memory.
Outcome Run(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    Outcome out;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        int status = 0;
        rusage usage {};
        wait4(pid, &status, 0, &usage);
        out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        out.peakKb = usage.ru_maxrss;
    }
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return out;
}

std::string Number(long i)
{
    char text[24];
    std::snprintf(text, sizeof text, "%06ld", i);
    return text;
}

struct Directory
{
    fs::path top = fs::temp_directory_path() / ("qvjobsbench-" + std::to_string(getpid()));
    fs::path data = top / "data";
    std::string sqliteFile = (top / "tickets.sqlite").string();
    long tickets = Tickets();

    Directory()
    {
        fs::create_directories(top);
        if (Run({QVTOOL_PATH, "create-data", data.string()}).exitCode != 0)
            std::fprintf(stderr, "qvtool create-data failed\n");
        FillTickets();
        // A directory in use has its counter table, which the first job would otherwise make
        // inside its timing, walking every ticket to fill it.
        if (Run({QVTOOL_PATH, "resync", data.string()}).exitCode != 0)
            std::fprintf(stderr, "qvtool resync failed\n");
        FillSqlite();
    }
    // QV_BENCH_KEEP leaves the directory for a closer look.
    ~Directory()
    {
        if (!std::getenv("QV_BENCH_KEEP"))
            fs::remove_all(top);
        else
            std::fprintf(stderr, "kept %s\n", top.c_str());
    }

    // CBTICK made again in bulk with the creator's fields and tags: records first, tags once.
    void FillTickets()
    {
        const std::string base = (data / "CBTICK").string();
        std::vector<std::string> names;
        std::vector<FIELD4INFO> fields;
        std::vector<std::string> tagTexts;
        std::vector<TAG4INFO> tags;
        {
            CODE4 c4;
            DATA4* model = d4open(&c4, base.c_str());
            for (int j = 1; j <= d4numFields(model); ++j)
                names.emplace_back(f4name(d4fieldJ(model, j)));
            for (int j = 1; j <= d4numFields(model); ++j) {
                FIELD4* f = d4fieldJ(model, j);
                fields.push_back({names[static_cast<size_t>(j - 1)].c_str(),
                                  static_cast<char>(f4type(f)), f4len(f), f4decimals(f)});
            }
            for (const TAG4INFO& t : i4tagInfo(d4index(model, nullptr))) {
                tagTexts.push_back(t.name);
                tagTexts.push_back(t.expression);
                tagTexts.push_back(t.filter ? t.filter : "");
                tags.push_back({nullptr, nullptr, nullptr, t.unique, t.descending});
            }
            d4close(model);
        }
        tagTexts.shrink_to_fit();
        for (size_t i = 0; i < tags.size(); ++i) {
            tags[i].name = tagTexts[i * 3].c_str();
            tags[i].expression = tagTexts[i * 3 + 1].c_str();
            tags[i].filter = tagTexts[i * 3 + 2].c_str();
        }
        fields.push_back({nullptr, 0, 0, 0});
        tags.push_back({nullptr, nullptr, nullptr, 0, 0});
        for (const auto& entry : fs::directory_iterator(data)) {
            std::string name = entry.path().filename().string();
            for (char& c : name)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (name.rfind("CBTICK.", 0) == 0)
                fs::remove(entry.path());
        }
        static const char* cats[] = {"Printer", "Network", "Email", "Laptop", "Phone", "Access",
                                     "Desktop", "Server", "Scanner", "Monitor", "Software", "Mobile"};
        static const char* products[] = {"Model A", "Model B", "Model C", "Office", "Browser",
                                         "Router", "Switch", "Dock"};
        static const char* symptoms[] = {"No power", "Slow", "Crashes", "No connection", "Noise",
                                         "Error message", "Login fails", "Paper jam", "Blank screen",
                                         "Overheats"};
        static const char* codes[] = {"Replaced", "Reset", "Updated", "Trained", "Escalated"};
        CODE4 c4;
        DATA4* d4 = d4create(&c4, base.c_str(), fields.data(), nullptr);
        char date[32];
        for (long i = 1; i <= tickets; ++i) {
            d4appendStart(d4, 0);
            d4blank(d4);
            f4assign(d4field(d4, "TICKETNR"), Number(i).c_str());
            std::snprintf(date, sizeof date, "2026%02ld%02ld", 1 + i % 12, 1 + i % 28);
            f4assign(d4field(d4, "DATE_IN"), date);
            f4assign(d4field(d4, "STATUS"), i % 3 ? "O" : "C");
            f4assign(d4field(d4, "PRIORITY"), std::to_string(1 + i % 5).c_str());
            f4assign(d4field(d4, "USER_NAME"), ("User " + std::to_string(i % 5000)).c_str());
            f4assign(d4field(d4, "CATEGORY"), cats[i % 12]);
            f4assign(d4field(d4, "PRODUCT"), products[(i / 12) % 8]);
            f4assign(d4field(d4, "SYMPTOM"), symptoms[(i / 96) % 10]);
            f4assign(d4field(d4, "RES_CODE"), codes[(i / 7) % 5]);
            std::string problem = "Ticket " + std::to_string(i) + ": ";
            for (long k = 0; k <= i % 5; ++k)
                problem += "the device stops half-way and shows a message, ";
            f4memoAssign(d4field(d4, "PROBLEM"), problem.c_str());
            if (i % 2 == 0)
                f4memoAssign(d4field(d4, "RESOLUTION"), "Restarted it and checked the settings.");
            d4append(d4);
        }
        d4unlock(d4);
        i4create(d4, nullptr, tags.data());
        code4close(&c4);
    }

    // The same rows in SQLite, the values as the engine gives them, trimmed.
    void FillSqlite()
    {
        sqlite3* db = nullptr;
        sqlite3_open(sqliteFile.c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE t(TICKETNR TEXT, DATE_IN TEXT, STATUS TEXT, PRIORITY TEXT, "
                     "USER_NAME TEXT, CATEGORY TEXT, PRODUCT TEXT, PROBLEM TEXT)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?,?,?,?,?)", -1, &st, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        CODE4 c4;
        DATA4* d4 = d4open(&c4, (data / "CBTICK").c_str());
        for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1)) {
            int column = 1;
            for (const char* name : kFields) {
                std::string value = f4str(d4field(d4, name));
                value.erase(value.find_last_not_of(' ') + 1);
                sqlite3_bind_text(st, column++, value.c_str(), -1, SQLITE_TRANSIENT);
            }
            sqlite3_bind_text(st, column, f4memoStr(d4field(d4, "PROBLEM")), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        code4close(&c4);
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

Directory& Data()
{
    static Directory data;
    return data;
}

// Appends a value as a quoted CSV cell.
void AppendCell(std::string& line, const char* text, size_t len)
{
    if (!line.empty())
        line += ',';
    line += '"';
    for (size_t i = 0; i < len; ++i) {
        if (text[i] == '"')
            line += '"';
        line += text[i];
    }
    line += '"';
}

// The engine's walk over the exported fields and the problem text, live records only.
void BM_EngineWalkExportFields(benchmark::State& state)
{
    Directory& data = Data();
    CODE4 c4;
    DATA4* d4 = d4open(&c4, (data.data / "CBTICK").c_str());
    std::vector<FIELD4*> fields;
    for (const char* name : kFields)
        fields.push_back(d4field(d4, name));
    FIELD4* problem = d4field(d4, "PROBLEM");
    for (auto _ : state) {
        d4refresh(d4);
        long records = 0;
        size_t bytes = 0;
        for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1)) {
            if (d4deleted(d4))
                continue;
            for (FIELD4* f : fields)
                benchmark::DoNotOptimize(f4str(f));
            bytes += f4memoView(problem).size();
            ++records;
        }
        benchmark::DoNotOptimize(bytes);
        if (records != data.tickets)
            state.SkipWithError("wrong count");
    }
    code4close(&c4);
}

// SQLite reading the same rows and writing them as quoted CSV lines to a file.
void BM_SqliteExportCsv(benchmark::State& state)
{
    Directory& data = Data();
    const std::string path = (data.top / "sqlite.csv").string();
    sqlite3* db = nullptr;
    sqlite3_open_v2(data.sqliteFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM t", -1, &st, nullptr);
    for (auto _ : state) {
        FILE* out = std::fopen(path.c_str(), "wb");
        long rows = 0;
        std::string line;
        while (sqlite3_step(st) == SQLITE_ROW) {
            line.clear();
            for (int c = 0; c < 8; ++c)
                AppendCell(line, reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                           static_cast<size_t>(sqlite3_column_bytes(st, c)));
            line += "\r\n";
            std::fwrite(line.data(), 1, line.size(), out);
            ++rows;
        }
        sqlite3_reset(st);
        std::fclose(out);
        if (rows != data.tickets)
            state.SkipWithError("wrong count");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void BM_QvtoolExport(benchmark::State& state)
{
    Directory& data = Data();
    std::vector<std::string> argv = {QVTOOL_PATH, "export", data.data.string(), "TICK"};
    argv.insert(argv.end(), kCaptions.begin(), kCaptions.end());
    argv.push_back((data.top / "export.txt").string());
    for (auto _ : state) {
        if (Run(argv).exitCode != 0)
            state.SkipWithError("qvtool export failed");
    }
}

// What every whole qvtool job pays before it reads a table: the program's start and end.
void BM_QvtoolStart(benchmark::State& state)
{
    for (auto _ : state) {
        if (Run({QVTOOL_PATH, "--help"}).exitCode != 0)
            state.SkipWithError("qvtool --help failed");
    }
}

// The walk the rebuild of the tree is held against: the tickets with their classification and
// both texts.
void BM_EngineWalkWithTexts(benchmark::State& state)
{
    Directory& data = Data();
    CODE4 c4;
    DATA4* d4 = d4open(&c4, (data.data / "CBTICK").c_str());
    std::vector<FIELD4*> fields;
    for (const char* name : {"TICKETNR", "CATEGORY", "PRODUCT", "SYMPTOM", "RES_CODE"})
        fields.push_back(d4field(d4, name));
    FIELD4* problem = d4field(d4, "PROBLEM");
    FIELD4* resolution = d4field(d4, "RESOLUTION");
    for (auto _ : state) {
        d4refresh(d4);
        size_t bytes = 0;
        for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1)) {
            if (d4deleted(d4))
                continue;
            for (FIELD4* f : fields)
                benchmark::DoNotOptimize(f4str(f));
            bytes += f4memoView(problem).size() + f4memoView(resolution).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    code4close(&c4);
}

void BM_QvtoolRebuildTree(benchmark::State& state)
{
    Directory& data = Data();
    for (auto _ : state) {
        if (Run({QVTOOL_PATH, "rebuild-tree", data.data.string()}).exitCode != 0)
            state.SkipWithError("qvtool rebuild-tree failed");
    }
}

// Written data goes to the disk first, so that a timed job does not pay for the one before.
void SyncUntimed(benchmark::State& state)
{
    state.PauseTiming();
    Run({"/bin/sync"});
    state.ResumeTiming();
}

// What the rebuild is held against: cp copying the directory's files into a fresh folder.
void BM_CopyDirectoryFiles(benchmark::State& state)
{
    Directory& data = Data();
    const fs::path copy = data.top / "copy";
    std::vector<std::string> argv = {"/bin/cp"};
    for (const auto& entry : fs::directory_iterator(data.data))
        if (entry.is_regular_file())
            argv.push_back(entry.path().string());
    argv.push_back(copy.string());
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(copy);
        fs::create_directories(copy);
        state.ResumeTiming();
        SyncUntimed(state);
        if (Run(argv).exitCode != 0)
            state.SkipWithError("cp failed");
    }
    fs::remove_all(copy);
}

// The rebuild of every table, with a backup; peak_MB is the largest the process grew.
void BM_QvtoolRebuild(benchmark::State& state)
{
    Directory& data = Data();
    for (auto _ : state) {
        SyncUntimed(state);
        const Outcome out = Run({QVTOOL_PATH, "rebuild", data.data.string()});
        if (out.exitCode != 0)
            state.SkipWithError("qvtool rebuild failed");
        state.counters["peak_MB"] = static_cast<double>(out.peakKb) / 1024.0;
    }
}

BENCHMARK(BM_EngineWalkExportFields)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_SqliteExportCsv)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_QvtoolExport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_QvtoolStart)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_EngineWalkWithTexts)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_QvtoolRebuildTree)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CopyDirectoryFiles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_QvtoolRebuild)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    qvbench::RatioReporter reporter({
        {"export vs engine walk of its fields", "BM_QvtoolExport", "BM_EngineWalkExportFields"},
        {"export vs SQLite to CSV", "BM_QvtoolExport", "BM_SqliteExportCsv"},
        {"qvtool start vs SQLite to CSV", "BM_QvtoolStart", "BM_SqliteExportCsv"},
        {"rebuild-tree vs walk with both texts", "BM_QvtoolRebuildTree", "BM_EngineWalkWithTexts"},
        {"rebuild vs cp of the directory's files", "BM_QvtoolRebuild", "BM_CopyDirectoryFiles"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
