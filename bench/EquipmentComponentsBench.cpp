// The equipment dialog's Components page over 100,000 components: Load for one item, set beside
// the raw engine walk of the same table that the page's read cannot beat.
#include "CBCMPNT.h"
#include "CEquipmentPages.h"
#include "DeskPaths.h"
#include "RatioReporter.h"
#include "TableSchemas.h"

#include "Batch4.h"

#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kComponents = 100000;
constexpr int kItems = 5000; // 20 components each
// Item 2500 of 0 to 4999. Its components are records i = 2500, 7500 and so on up to 97500, 20 in
// all, so a reader has to cover nearly the whole file to find them.
const char kWanted[] = "EQ-002500";

struct Data
{
    fs::path dir;
    std::string table;
    CEquipmentRecord item;
    std::unique_ptr<CEquipmentComponentsDlg> page;

    Data()
    {
        dir = fs::temp_directory_path() / ("qvcomponentsbench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        table = (dir / "CBCMPNT").string();
        CreateCBCMPNT(table.c_str());
        {
            // The block ends this engine and its batch before the page is made, so the page starts
            // from a finished, closed table.
            CODE4 c4;
            DATA4* d4 = d4open(&c4, table.c_str());
            dbase::AppendBatch batch(d4);
            batch.Begin();
            char id[16], cid[16];
            for (int i = 0; i < kComponents; ++i) {
                // Items spread through the file, as components are added over the years.
                std::snprintf(id, sizeof id, "EQ-%06d", i % kItems);
                // Five digits just hold the highest number, 99999, so no two components share an
                // id.
                std::snprintf(cid, sizeof cid, "C%05d", i);
                d4appendStart(d4, 0);
                // Blanking first means that a field not assigned below stays empty in the new
                // record.
                d4blank(d4);
                f4assign(d4field(d4, "EQUIPID"), id);
                f4assign(d4field(d4, "CID"), cid);
                f4assign(d4field(d4, "CTYPE"), "Memory");
                f4assign(d4field(d4, "CMPNTDESC"), "16 GB DDR4 module");
                f4assign(d4field(d4, "CSERNO"), "M471A2K43");
                batch.Add();
            }
            // The batch works on d4, so it has to end before the table is closed.
            batch.End();
            d4close(d4);
        }
        // OnLoad takes no path, so the program's global directories are pointed at this run's
        // folder before the page is made.
        std::snprintf(g_szTableDir, sizeof g_szTableDir, "%s", dir.string().c_str());
        std::snprintf(g_szDataDir, sizeof g_szDataDir, "%s", dir.string().c_str());
        item.strEquipID = kWanted;
        item.nRecNo = 1;
        page = std::make_unique<CEquipmentComponentsDlg>();
        // The page keeps a pointer to the item held in this struct, and it must be set before the
        // first OnLoad.
        page->m_pRecord = &item;
    }
    ~Data()
    {
        page.reset();
        // The shared table is closed before its folder is removed.
        g_CBCMPNT().Close();
        fs::remove_all(dir);
    }
};

Data& TheData()
{
    // The first call builds the table and a widget page, so it may only come after main has
    // created the QApplication.
    static Data data;
    return data;
}

// The floor: every record read once in the engine's own order, the id compared.
void BM_ComponentsRawScan(benchmark::State& state)
{
    Data& data = TheData();
    CODE4 c4;
    DATA4* d4 = d4open(&c4, data.table.c_str());
    FIELD4* id = d4field(d4, "EQUIPID");
    for (auto _ : state) {
        d4refresh(d4);
        long found = 0;
        // A non-zero code from d4top or d4skip ends the walk, so an empty table gives a count of
        // 0. The id is compared as a prefix because a character field comes back padded with
        // blanks to its full width.
        for (int rc = d4top(d4); rc == 0 && !d4eof(d4); rc = d4skip(d4, 1))
            if (!d4deleted(d4) && std::string(f4str(id)).rfind(kWanted, 0) == 0)
                ++found;
        // 100000 / 5000 = 20 matches are expected; another count turns the run into an error
        // instead of a time.
        if (found != kComponents / kItems)
            state.SkipWithError("wrong count");
    }
    d4close(d4);
}

void BM_ComponentsLoad(benchmark::State& state)
{
    Data& data = TheData();
    for (auto _ : state) {
        // The same page is loaded again in each iteration. The check for 20 rows also shows that a
        // load replaces the earlier rows: if it added to them, the second pass would find 40.
        data.page->OnLoad();
        if (data.page->List()->topLevelItemCount() != kComponents / kItems)
            state.SkipWithError("wrong count");
    }
}

} // namespace

BENCHMARK(BM_ComponentsRawScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ComponentsLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The strings repeat the names of the benchmark functions registered above, so renaming a
    // function means changing it here too.
    qvbench::RatioReporter reporter(
        {{"Components Load vs raw scan", "BM_ComponentsLoad", "BM_ComponentsRawScan"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
