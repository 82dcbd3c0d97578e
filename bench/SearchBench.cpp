// Phonetic search of 50,000 cached users for one key: the fill that runs on every key stroke,
// beside the plain starting match over the same cache.
#include "BenchUsers.h"
#include "CSearchCore.h"
#include "DeskPaths.h"
#include "TechProfile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kUsers = 50000;

// A data directory with 50,000 users made by the table creator, and the user cache read once.
struct Data
{
    fs::path dir;

    Data()
    {
        dir = fs::temp_directory_path() / ("qvsearchbench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        qvbench::WriteBenchUsers(dir, kUsers, false);
        std::snprintf(g_szTableDir, sizeof g_szTableDir, "%s", dir.string().c_str());
        EnsureTechProfile();
        CSearchCore loader(kSearchUsers);
        loader.LoadCache(1);
        g_CBUser().Close();
    }
    ~Data()
    {
        FreeSearchCaches();
        fs::remove_all(dir);
    }
};

Data& TheData()
{
    static Data data;
    return data;
}

void Fill(benchmark::State& state, int phonetic)
{
    TheData();
    CSearchCore search(kSearchUsers);
    search.m_nSearchBy = 0;
    search.m_strKey = "Smith";
    search.m_bPhonetic = phonetic;
    search.m_bIgnoreCase = 1;
    size_t rows = 0;
    for (auto _ : state) {
        rows = search.FillList().size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["cached"] = static_cast<double>(g_SearchUsers().size());
    state.counters["listed"] = static_cast<double>(rows);
}

void BM_PhoneticSearch(benchmark::State& state)
{
    Fill(state, 1);
}
void BM_PlainSearch(benchmark::State& state)
{
    Fill(state, 0);
}

} // namespace

BENCHMARK(BM_PhoneticSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSearch)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
