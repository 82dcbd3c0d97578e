// The rebuild of a data directory with 200,000 tickets and 50,000 users, against a plain copy
// of the directory's files. The tables are made in bulk: the creators' layouts, records
// appended before the index exists, the tags built once at the end.
#include "BackupSlots.h"
#include "CSettingsFile.h"
#include "DeskPaths.h"
#include "EngineContext.h"
#include "MaintenanceRun.h"
#include "RebuildTables.h"
#include "SystemSettings.h"
#include "d4all.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr long kTickets = 200000;
constexpr long kUsers = 50000;

// Makes `table` in `dir` with the creator's layout and `count` records filled by `fill`.
void BulkTable(const fs::path& dir, const MaintainedTable& table, long count,
               const std::function<void(DATA4*, long)>& fill)
{
    const fs::path scratch = dir / "layout";
    fs::create_directories(scratch);
    table.create((scratch / table.szName).c_str());
    CODE4 c4;
    DATA4* model = d4open(&c4, (scratch / table.szName).c_str());
    std::vector<std::string> names;
    std::vector<FIELD4INFO> fields;
    for (int j = 1; j <= d4numFields(model); ++j)
        names.emplace_back(f4name(d4fieldJ(model, j)));
    for (int j = 1; j <= d4numFields(model); ++j) {
        FIELD4* f = d4fieldJ(model, j);
        fields.push_back({names[static_cast<size_t>(j - 1)].c_str(), static_cast<char>(f4type(f)),
                          f4len(f), f4decimals(f)});
    }
    fields.push_back({nullptr, 0, 0, 0});
    std::vector<TAG4INFO> tags = i4tagInfo(d4index(model, nullptr));
    tags.push_back({nullptr, nullptr, nullptr, 0, 0});

    DATA4* d4 = d4create(&c4, (dir / table.szName).c_str(), fields.data(), nullptr);
    for (long i = 1; i <= count; ++i) {
        d4appendStart(d4, 0);
        d4blank(d4);
        fill(d4, i);
        d4append(d4);
    }
    d4unlock(d4);
    i4create(d4, nullptr, tags.data());
    code4close(&c4);
    fs::remove_all(scratch);
}

// Writes the dirty pages out, so that neither measurement pays for the writes of the one before.
void Settle()
{
    sync();
}

struct Directory
{
    fs::path dir = fs::temp_directory_path() / ("qvmaintbench-" + std::to_string(getpid()));
    fs::path source = dir / "source";

    Directory()
    {
        fs::create_directories(source);
        std::snprintf(g_szDataDir, sizeof g_szDataDir, "%s", source.c_str());
        std::snprintf(g_szTableDir, sizeof g_szTableDir, "%s", source.c_str());
        std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "BENCH");
        code4initLow(&g_Code4());
        code4initLow(&g_Code4Sync());
        g_CBSync().SetFolder(source.string());
        SetNewSettingsDefaults(g_SystemSettings);
        g_SettingsFile().Write();
        std::ofstream(source / "TREEFILE.KBT") << "tree";
        char text[64];
        for (const MaintainedTable& table : MaintainedTables()) {
            if (!TableInUse(table))
                continue;
            if (std::string(table.szName) == "CBTICK") {
                BulkTable(source, table, kTickets, [&](DATA4* d4, long i) {
                    std::snprintf(text, sizeof text, "%06ld", i);
                    f4assign(d4field(d4, "TICKETNR"), text);
                    std::snprintf(text, sizeof text, "User %ld", i % kUsers);
                    f4assign(d4field(d4, "USER_NAME"), text);
                    f4assign(d4field(d4, "STATUS"), i % 3 ? "O" : "C");
                    f4assign(d4field(d4, "DATE_IN"), "20260315");
                    f4assign(d4field(d4, "CATEGORY"), "Printer");
                    if (i % 10 == 0)
                        f4assign(d4field(d4, "PROBLEM"), "Paper jams on every second page");
                    if (i % 50 == 0)
                        d4delete(d4);
                });
            } else if (std::string(table.szName) == "CBUSER") {
                BulkTable(source, table, kUsers, [&](DATA4* d4, long i) {
                    std::snprintf(text, sizeof text, "User %ld", i);
                    f4assign(d4field(d4, "NAME"), text);
                    f4assign(d4field(d4, "LOCATION"), "Head office");
                });
            } else {
                table.create((source / table.szName).c_str());
            }
        }
        // A working directory has its counter table; the first open would otherwise build it
        // inside the timed rebuild.
        g_CBSync().Open();
        CloseAllTables();
        Settle();
    }
    ~Directory() { fs::remove_all(dir); }
};

Directory& Data()
{
    static Directory data;
    return data;
}

double g_copySeconds = 0;

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Copying every file of the directory, the yardstick of the rebuild.
void BM_CopyDirectoryFiles(benchmark::State& state)
{
    Directory& data = Data();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const fs::path target = data.dir / "copy";
        fs::remove_all(target);
        fs::create_directories(target);
        for (const auto& entry : fs::directory_iterator(data.source))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), target / entry.path().filename());
        g_copySeconds = Seconds(start);
        // The copy has been measured; it goes, so that the rebuild finds the machine as it was.
        fs::remove_all(target);
        Settle();
    }
}
BENCHMARK(BM_CopyDirectoryFiles)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The whole rebuild; "copies" is its time in plain copies of the directory, and the seconds of
// its steps (backup, tables, resync, replace) show where that time goes.
void BM_RebuildAllTables(benchmark::State& state)
{
    Data();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<std::pair<std::string, std::string>> named
            = {{"Making Backup", "backup"},
               {"Rebuilding", "tables"},
               {"Resynchronize", "resync"},
               {"Cleaning Temporary Work Space", "replace"}};
        std::vector<std::pair<std::string, double>> steps; // counter, start
        const MaintenanceOutcome outcome = RunRebuild([&](int control, const std::string& text) {
            for (const auto& [step, counter] : named)
                if (control == kStepControl && text == step)
                    steps.emplace_back(counter, Seconds(start));
        });
        const double total = Seconds(start);
        if (!outcome.nResult)
            state.SkipWithError(outcome.strMessage.c_str());
        if (g_copySeconds > 0)
            state.counters["copies"] = total / g_copySeconds;
        for (size_t i = 0; i < steps.size(); ++i)
            state.counters[steps[i].first]
                = (i + 1 < steps.size() ? steps[i + 1].second : total) - steps[i].second;
    }
}
BENCHMARK(BM_RebuildAllTables)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
