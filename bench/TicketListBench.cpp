// Listing the open tickets of 200,000 (half of them open) through the ticket list, plain and with
// a filter, against the raw walk over the same table that reads five fields of every record.
#include "CBTick.h"
#include "CTicketFilter.h"
#include "DeskPaths.h"
#include "EngineContext.h"
#include "Schemas.h"
#include "d4all.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr long kRows = 200000;

struct Data
{
    fs::path dir;
    std::string base;
    long expectedOpen = 0;
    // Open, priority 1-3, category Printer or Network, assigned to BOB: the tickets whose number
    // leaves 0, 12 or 36 over 60, one in twenty.
    long expectedFiltered = 0;

    Data()
    {
        dir = fs::temp_directory_path() / ("qvlistbench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        base = (dir / "CBTICK").string();
        CODE4 c4;
        DATA4* d4 = d4create(&c4, base.c_str(), kTicketFields, nullptr);
        const char* cats[] = {"Printer", "Network", "Email", "Laptop", "Phone", "Access"};
        char number[16];
        for (long i = 1; i <= kRows; ++i) {
            d4appendStart(d4, 0);
            d4blank(d4);
            std::snprintf(number, sizeof number, "%06ld", i);
            f4assign(d4field(d4, "TICKETNR"), number);
            const bool open = i % 2 == 0;
            expectedOpen += open ? 1 : 0;
            const bool bob = i % 4 < 2;
            expectedFiltered += open && 1 + i % 5 <= 3 && i % 6 <= 1 && bob ? 1 : 0;
            f4assign(d4field(d4, "STATUS"), open ? "O" : "C");
            f4assign(d4field(d4, "PRIORITY"), std::to_string(1 + i % 5).c_str());
            f4assign(d4field(d4, "ASSIGN_TO"), bob ? "BOB" : "ANN");
            f4assign(d4field(d4, "DEPARTMENT"), i % 2 ? "IT" : "SALES");
            f4assign(d4field(d4, "CATEGORY"), cats[i % 6]);
            f4assign(d4field(d4, "DATE_IN"), "20260315");
            f4assign(d4field(d4, "FLAGS"), "N0N00NN");
            d4append(d4);
            d4unlock(d4);
        }
        i4create(d4, nullptr, kTicketTags);
        d4close(d4);
        std::snprintf(g_szTableDir, sizeof g_szTableDir, "%s", dir.string().c_str());
    }
    ~Data() { fs::remove_all(dir); }
};

Data& TheData()
{
    static Data data;
    return data;
}

// The raw walk: every record in record order, five fields read, the open ones counted.
void BM_RawWalk(benchmark::State& state)
{
    Data& data = TheData();
    CODE4 c4;
    DATA4* d4 = d4open(&c4, data.base.c_str());
    FIELD4* fields[] = {d4field(d4, "TICKETNR"), d4field(d4, "PRIORITY"), d4field(d4, "ASSIGN_TO"),
                        d4field(d4, "DATE_IN")};
    FIELD4* status = d4field(d4, "STATUS");
    for (auto _ : state) {
        d4refresh(d4);
        long open = 0;
        for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1)) {
            for (FIELD4* f : fields)
                benchmark::DoNotOptimize(f4str(f));
            if (f4str(status)[0] != 'C')
                ++open;
        }
        if (open != data.expectedOpen)
            state.SkipWithError("wrong count");
    }
    d4close(d4);
}

// The floor of any list of open tickets: the walk of the filtered tag TOpen alone.
void BM_OpenTagWalk(benchmark::State& state)
{
    Data& data = TheData();
    CODE4 c4;
    DATA4* d4 = d4open(&c4, data.base.c_str());
    d4tagSelect(d4, d4tag(d4, "TOpen"));
    for (auto _ : state) {
        d4refresh(d4);
        long open = 0;
        for (int rc = d4top(d4); rc == 0 && !d4eof(d4); rc = d4skip(d4, 1))
            ++open;
        if (open != data.expectedOpen)
            state.SkipWithError("wrong count");
    }
    d4close(d4);
}

// Lists the view with the views' ticket filter and checks the count.
void LoadView(benchmark::State& state, const CViewDef& view, long expected)
{
    CBTick& tick = g_CBTick();
    for (auto _ : state) {
        std::vector<std::unique_ptr<TicketListItem>> list;
        TicketLoadRequest request;
        request.pList = &list;
        request.pView = &view;
        UseTicketFilter(request);
        tick.GetViewFieldFlags(request);
        tick.LoadViewRows(request);
        if (static_cast<long>(list.size()) != expected)
            state.SkipWithError("wrong count");
    }
    tick.Close();
}

// The view "all open tickets" of a technician limited to none: rows of the flag and assignment
// groups, each one tested by the ticket filter.
void BM_OpenTicketsView(benchmark::State& state)
{
    Data& data = TheData();
    CViewDef view {};
    view.bStatusOpen = view.bAssignedAll = 1;
    LoadView(state, view, data.expectedOpen);
}

// Open tickets filtered on status, priority, the category list and the assigned list.
void BM_FilteredOpenView(benchmark::State& state)
{
    Data& data = TheData();
    // A filter that keeps nothing would measure only its rejections.
    if (data.expectedFiltered == 0 || data.expectedFiltered * 20 != kRows) {
        state.SkipWithError("the filter does not keep one ticket in twenty");
        return;
    }
    ViewDefPtr view = CViewFilter::NewViewDef();
    view->bStatusOpen = view->bAssignedAll = view->bFiltered = 1;
    ViewFilterBlock& f = view->filter;
    f.use.bUseStatuses = f.use.bUsePriorities = 1;
    std::memcpy(f.szStatuses, "O", 1);
    std::memcpy(f.szPriorities, "123", 3);
    f.use.abLists[kListCategories] = f.use.abLists[kListAssigned] = 1;
    for (const char* category : {"Printer", "Network"})
        std::strcpy(CViewFilter::AddTextItem(&f.aListSlots[kListCategories]), category);
    std::strcpy(CViewFilter::AddTextItem(&f.aListSlots[kListAssigned]), "BOB    Bob");
    LoadView(state, *view, data.expectedFiltered);
}

} // namespace

BENCHMARK(BM_RawWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenTagWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenTicketsView)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FilteredOpenView)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
