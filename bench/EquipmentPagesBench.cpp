// The equipment dialog's pages that read on demand, each over a large table: the Components
// page's Load among 100,000 components and the Reference page's Load among 500,000 history
// events, each set beside the raw engine walk of its table that the page's read cannot beat.
#include "CBCMPNT.h"
#include "CBEqHist.h"
#include "CEquipmentPages.h"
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
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The checks expect exactly records / items matches, so records should be a multiple of items:
// 100000 / 5000 gives 20 components for an item, 500000 / 10000 gives 50 events. With a remainder,
// the lower-numbered items would get one more than that.
struct TableSize
{
    int records;
    int items; // the records' equipment ids cycle through this many items
};
constexpr TableSize kComponents {100000, 5000};
constexpr TableSize kEvents {500000, 10000};
// Item 2500 lies below both item counts, so it occurs in both tables: at records 2500, 7500 up to
// 97500 among the components, and at 2500, 12500 up to 492500 among the events.
const char kWanted[] = "EQ-002500";

// Appends the records; an item's records spread through the file, as they come over the years.
// `fill` sets the fields of record i besides its equipment id.
void FillTable(const std::string& path, const TableSize& size,
               const std::function<void(DATA4*, int)>& fill)
{
    CODE4 c4;
    DATA4* d4 = d4open(&c4, path.c_str());
    dbase::AppendBatch batch(d4);
    // Begin precedes the first append and End precedes d4close, because the batch writes through
    // the open table.
    batch.Begin();
    char id[16];
    for (int i = 0; i < size.records; ++i) {
        std::snprintf(id, sizeof id, "EQ-%06d", i % size.items);
        d4appendStart(d4, 0);
        // The record is blanked before the id and the callback's fields are set, so a field that
        // neither of them assigns stays empty. The callback must not blank the record again, or
        // the id would be lost.
        d4blank(d4);
        f4assign(d4field(d4, "EQUIPID"), id);
        fill(d4, i);
        batch.Add();
    }
    batch.End();
    d4close(d4);
}

void FillComponent(DATA4* d4, int i)
{
    char cid[16];
    // Component numbers reach 99999, so five digits keep each id distinct and of equal length.
    std::snprintf(cid, sizeof cid, "C%05d", i);
    f4assign(d4field(d4, "CID"), cid);
    f4assign(d4field(d4, "CTYPE"), "Memory");
    f4assign(d4field(d4, "CMPNTDESC"), "16 GB DDR4 module");
    f4assign(d4field(d4, "CSERNO"), "M471A2K43");
}

void FillEvent(DATA4* d4, int i)
{
    char date[16], time[8];
    // The number of the pass through all items, 0 to 49. An item gets one event in each pass, so
    // its 50 events have 50 different dates.
    const int day = i / kEvents.items;
    // The month moves on with each pass and the day stays within 1 to 28, so the date is valid in
    // every month, February included. Record 22500 is in pass 2 and gets 20000303; the last pass,
    // 49, gives 20040222.
    std::snprintf(date, sizeof date, "%04d%02d%02d", 2000 + day / 12, day % 12 + 1, day % 28 + 1);
    // Hour and minute both come from the record number and stay in range: record 2500 gets 0440.
    std::snprintf(time, sizeof time, "%02d%02d", i % 24, i % 60);
    f4assign(d4field(d4, "TRANDATE"), date);
    f4assign(d4field(d4, "TRANTIME"), time);
    f4assign(d4field(d4, "TECHID"), "AB");
    f4assign(d4field(d4, "EVENTTYPE"), "Ticket Closed");
    f4assign(d4field(d4, "TRANDESC"), "Replaced the toner and cleaned the rollers");
    f4assign(d4field(d4, "VENDOR"), "Acme Corp");
    f4assign(d4field(d4, "TICKETNR"), "000042");
}

struct Data
{
    fs::path dir;
    std::string components;
    std::string history;
    CEquipmentRecord item;
    std::unique_ptr<CEquipmentComponentsDlg> componentsPage;
    std::unique_ptr<CEquipmentReferenceDlg> referencePage;

    // Both tables are filled and closed, and the global directories set, before the pages are
    // made, since neither page is handed a path.
    Data()
    {
        dir = fs::temp_directory_path() / ("qvequipmentpagesbench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        components = (dir / "CBCMPNT").string();
        CreateCBCMPNT(components.c_str());
        FillTable(components, kComponents, FillComponent);
        history = (dir / "CBEQHIST").string();
        CreateCBEQHIST(history.c_str());
        FillTable(history, kEvents, FillEvent);
        std::snprintf(g_szTableDir, sizeof g_szTableDir, "%s", dir.string().c_str());
        std::snprintf(g_szDataDir, sizeof g_szDataDir, "%s", dir.string().c_str());
        // One record serves both pages. They hold only its address, so it has to stay in place for
        // as long as they are used.
        item.strEquipID = kWanted;
        item.nRecNo = 1;
        componentsPage = std::make_unique<CEquipmentComponentsDlg>();
        componentsPage->m_pRecord = &item;
        referencePage = std::make_unique<CEquipmentReferenceDlg>();
        referencePage->m_pRecord = &item;
    }
    ~Data()
    {
        componentsPage.reset();
        referencePage.reset();
        // Both shared tables are closed before the folder that holds them is removed.
        g_CBCMPNT().Close();
        g_CBEqHist().Close();
        fs::remove_all(dir);
    }
};

Data& TheData()
{
    // Whichever benchmark runs first pays for building both tables, outside its timed loop. The
    // pages are widgets, so that first call needs the QApplication to exist.
    static Data data;
    return data;
}

// The floor: every record read once in the engine's own order, the id compared.
void RawScan(benchmark::State& state, const std::string& table, const TableSize& size)
{
    // The scan opens the table through an engine of its own, once and before the loop, so opening
    // is not timed.
    CODE4 c4;
    DATA4* d4 = d4open(&c4, table.c_str());
    FIELD4* id = d4field(d4, "EQUIPID");
    for (auto _ : state) {
        d4refresh(d4);
        long found = 0;
        // The walk stops at the first non-zero code or at the end of the file, and deleted records
        // are not counted. The id is tested as a prefix, as the field's text is padded with blanks
        // to its width.
        for (int rc = d4top(d4); rc == 0 && !d4eof(d4); rc = d4skip(d4, 1))
            if (!d4deleted(d4) && std::string(f4str(id)).rfind(kWanted, 0) == 0)
                ++found;
        // A count other than 20 for components or 50 for events reports an error, so a walk that
        // missed records cannot pass for a fast one.
        if (found != size.records / size.items)
            state.SkipWithError("wrong count");
    }
    d4close(d4);
}

void BM_ComponentsRawScan(benchmark::State& state)
{
    RawScan(state, TheData().components, kComponents);
}

void BM_ComponentsLoad(benchmark::State& state)
{
    Data& data = TheData();
    for (auto _ : state) {
        // Loading the same page repeatedly must leave 20 rows each time; rows left over from the
        // previous pass would fail the check.
        data.componentsPage->OnLoad();
        if (data.componentsPage->List()->topLevelItemCount()
            != kComponents.records / kComponents.items)
            state.SkipWithError("wrong count");
    }
}

void BM_HistoryRawScan(benchmark::State& state)
{
    RawScan(state, TheData().history, kEvents);
}

void BM_ReferenceLoad(benchmark::State& state)
{
    Data& data = TheData();
    for (auto _ : state) {
        // The item's history is read anew in each pass and has to come to 500000 / 10000 = 50
        // rows.
        data.referencePage->OnLoad();
        if (data.referencePage->HistoryList()->topLevelItemCount()
            != kEvents.records / kEvents.items)
            state.SkipWithError("wrong count");
    }
}

} // namespace

BENCHMARK(BM_ComponentsRawScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ComponentsLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HistoryRawScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReferenceLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    // A platform already set in the environment is kept, so the pages can also be run on a real
    // display; otherwise they are built offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Each entry gives a label, the page's benchmark and the raw scan of the same table. The names
    // must match the functions registered above.
    qvbench::RatioReporter reporter(
        {{"Components Load vs raw scan", "BM_ComponentsLoad", "BM_ComponentsRawScan"},
         {"Reference Load vs raw scan", "BM_ReferenceLoad", "BM_HistoryRawScan"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
