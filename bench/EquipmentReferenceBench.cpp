// The equipment dialog's Reference page over 500,000 history events: Load for one item, set
// beside the raw engine walk of the same table that the page's read cannot beat.
#include "CBEqHist.h"
#include "CReferencePages.h"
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

// Each item gets 500000 / 10000 = 50 events. Both benchmarks check for that quotient, so kEvents
// has to stay a multiple of kItems.
constexpr int kEvents = 500000;
constexpr int kItems = 10000; // 50 events each
// Has to match the "EQ-%06d" ids written below with a number under kItems. Number 5000 belongs to
// events 5000, 15000 and so on up to 495000.
const char kWanted[] = "EQ-005000";

struct Data
{
    fs::path dir;
    std::string table;
    CEquipmentRecord item;
    std::unique_ptr<CEquipmentReferenceDlg> page;

    Data()
    {
        dir = fs::temp_directory_path() / ("qvreferencebench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        table = (dir / "CBEQHIST").string();
        CreateCBEQHIST(table.c_str());
        {
            // The engine handle lives in a block of its own, so the filled table is closed before
            // the page is created.
            CODE4 c4;
            DATA4* d4 = d4open(&c4, table.c_str());
            dbase::AppendBatch batch(d4);
            batch.Begin();
            char id[16], date[16], time[8];
            for (int i = 0; i < kEvents; ++i) {
                // Events of all items interleave through the file, as they happen over the
                // years.
                std::snprintf(id, sizeof id, "EQ-%06d", i % kItems);
                // The round through the items, 0 to 49, which makes each of an item's events fall
                // in a different month. Event 25000 is in round 2 and gets the date 20000303 and
                // the time 1640.
                const int day = i / kItems;
                std::snprintf(date, sizeof date, "%04d%02d%02d", 2000 + day / 12, day % 12 + 1,
                              day % 28 + 1);
                std::snprintf(time, sizeof time, "%02d%02d", i % 24, i % 60);
                d4appendStart(d4, 0);
                d4blank(d4);
                f4assign(d4field(d4, "EQUIPID"), id);
                f4assign(d4field(d4, "TRANDATE"), date);
                f4assign(d4field(d4, "TRANTIME"), time);
                f4assign(d4field(d4, "TECHID"), "AB");
                f4assign(d4field(d4, "EVENTTYPE"), "Ticket Closed");
                f4assign(d4field(d4, "TRANDESC"), "Replaced the toner and cleaned the rollers");
                f4assign(d4field(d4, "VENDOR"), "Acme Corp");
                f4assign(d4field(d4, "TICKETNR"), "000042");
                batch.Add();
            }
            batch.End();
            d4close(d4);
        }
        std::snprintf(g_szTableDir, sizeof g_szTableDir, "%s", dir.string().c_str());
        std::snprintf(g_szDataDir, sizeof g_szDataDir, "%s", dir.string().c_str());
        // The page is handed the address of this member, which is declared before the page and so
        // outlives it.
        item.strEquipID = kWanted;
        item.nRecNo = 1;
        page = std::make_unique<CEquipmentReferenceDlg>();
        page->m_pRecord = &item;
    }
    ~Data()
    {
        // The page goes first, then the shared history table is closed, and the folder is removed
        // last, when its files are no longer in use.
        page.reset();
        g_CBEqHist().Close();
        fs::remove_all(dir);
    }
};

Data& TheData()
{
    // Built on the first call, which comes from a benchmark and so after main has made the
    // QApplication that widgets need. Both benchmarks call it ahead of their timed loop.
    static Data data;
    return data;
}

// The floor: every record read once in the engine's own order, the id compared.
void BM_HistoryRawScan(benchmark::State& state)
{
    Data& data = TheData();
    CODE4 c4;
    DATA4* d4 = d4open(&c4, data.table.c_str());
    FIELD4* id = d4field(d4, "EQUIPID");
    for (auto _ : state) {
        // Makes the engine drop what it has buffered, so that a pass does not simply reuse the
        // records of the pass before.
        d4refresh(d4);
        long found = 0;
        // The field text comes padded to the field's width, so the id is compared as a prefix. The
        // generated ids are equally long, so none is a prefix of another.
        for (int rc = d4top(d4); rc == 0 && !d4eof(d4); rc = d4skip(d4, 1))
            if (!d4deleted(d4) && std::string(f4str(id)).rfind(kWanted, 0) == 0)
                ++found;
        if (found != kEvents / kItems)
            state.SkipWithError("wrong count");
    }
    d4close(d4);
}

void BM_ReferenceLoad(benchmark::State& state)
{
    Data& data = TheData();
    for (auto _ : state) {
        // The same page is loaded again on each pass, so the count of 50 also fails if rows of an
        // earlier pass pile up.
        data.page->OnLoad();
        if (data.page->HistoryList()->topLevelItemCount() != kEvents / kItems)
            state.SkipWithError("wrong count");
    }
}

} // namespace

BENCHMARK(BM_HistoryRawScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReferenceLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    // Has to come before the QApplication, which picks its platform when constructed. A platform
    // set by the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The names are those of the benchmark functions registered above and have to change with
    // them.
    qvbench::RatioReporter reporter(
        {{"Reference Load vs raw scan", "BM_ReferenceLoad", "BM_HistoryRawScan"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
