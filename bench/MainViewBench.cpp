// The main view's grid over a view of 100,000 open tickets (of 200,000): the time until the view
// is ready to show (columns and the list of rows), and until the first screen of rows has its
// texts. Compare with bench_ticketlist's BM_OpenTicketsView, the bare list of the same view.
#include "CBTick.h"
#include "CQvdeskView.h"
#include "CTicketDataSource.h"
#include "DeskPaths.h"
#include "Schemas.h"
#include "d4all.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr long kRows = 200000;
constexpr long kOpen = kRows / 2;
constexpr int kScreenRows = 40;

struct Data
{
    fs::path dir;
    CViewDef view {};

    Data()
    {
        dir = fs::temp_directory_path() / ("qvviewbench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        const std::string base = (dir / "CBTICK").string();
        CODE4 c4;
        DATA4* d4 = d4create(&c4, base.c_str(), kTicketFields, nullptr);
        const char* cats[] = {"Printer", "Network", "Email", "Laptop", "Phone", "Access"};
        char number[16];
        for (long i = 1; i <= kRows; ++i) {
            d4appendStart(d4, 0);
            d4blank(d4);
            std::snprintf(number, sizeof number, "%06ld", i);
            f4assign(d4field(d4, "TICKETNR"), number);
            f4assign(d4field(d4, "STATUS"), i % 2 == 0 ? "O" : "C");
            f4assign(d4field(d4, "PRIORITY"), std::to_string(1 + i % 5).c_str());
            f4assign(d4field(d4, "ASSIGN_TO"), i % 3 ? "BOB" : "");
            f4assign(d4field(d4, "DEPARTMENT"), i % 2 ? "IT" : "SALES");
            f4assign(d4field(d4, "CATEGORY"), cats[i % 6]);
            f4assign(d4field(d4, "USER_NAME"), ("User " + std::to_string(i % 5000)).c_str());
            f4assign(d4field(d4, "LOCATION"), i % 2 ? "HQ" : "BR1");
            f4assign(d4field(d4, "DATE_IN"), "20260315");
            f4assign(d4field(d4, "TIME_IN"), "0930");
            f4assign(d4field(d4, "FLAGS"), "N0N00NN");
            d4append(d4);
            d4unlock(d4);
        }
        i4create(d4, nullptr, kTicketTags);
        d4close(d4);
        std::snprintf(g_szTableDir, sizeof g_szTableDir, "%s", dir.string().c_str());

        // The columns of the standard "All Tickets" view, over the open tickets.
        view.bStatusOpen = view.bAssignedAll = 1;
        const int16_t columns[] = {1, 5, 4, 2, 5, 4, 6, 7, 9, 3, 13, 15, 22};
        const uint8_t codes[] = {0, 4, 4, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0};
        int n = 0;
        for (int16_t c : columns) {
            view.columns[n].nColumn = c;
            view.columns[n].nWidth = 60;
            view.columnOptions[n].cCodeFlags = codes[n];
            ++n;
        }
        view.columns[n].nColumn = -1;
    }
    ~Data() { fs::remove_all(dir); }
};

Data& TheData()
{
    static Data data;
    return data;
}

// What a view load does before the grid can show the view: the columns and the list of rows.
long MakeReady(CTicketDataSource& source, CViewDef& view)
{
    source.ResetRows();
    source.SetView(nullptr, &view);
    source.LoadColumns();
    source.SetReady(1);
    return source.GetRowCount();
}

void BM_ViewReady(benchmark::State& state)
{
    Data& data = TheData();
    CTicketDataSource source;
    for (auto _ : state)
        if (MakeReady(source, data.view) != kOpen)
            state.SkipWithError("wrong count");
    g_CBTick().Close();
}

// Ready, then the texts of the first screen of rows, each row read for its columns.
void BM_FirstScreen(benchmark::State& state)
{
    Data& data = TheData();
    CTicketDataSource source;
    for (auto _ : state) {
        const long count = MakeReady(source, data.view);
        if (count != kOpen)
            state.SkipWithError("wrong count");
        // The grid opens on the last ticket: the last screen of rows is the first one shown.
        for (long row = count - kScreenRows; row < count; ++row)
            for (int col = 0; col < source.GetColumnCount(); ++col)
                benchmark::DoNotOptimize(source.GetCellContents(col, row));
    }
    g_CBTick().Close();
}

// A screenful of rows that were shown before: their texts come from the rows themselves.
void BM_RepaintScreen(benchmark::State& state)
{
    Data& data = TheData();
    CTicketDataSource source;
    MakeReady(source, data.view);
    for (auto _ : state)
        for (int row = 0; row < kScreenRows; ++row)
            for (int col = 0; col < source.GetColumnCount(); ++col)
                benchmark::DoNotOptimize(source.GetCellContents(col, row));
    g_CBTick().Close();
}

// The whole load of the main view: the definition copied in, the grid bound and configured, the
// last ticket made current; the grid is shown, so its first screen is painted too.
void LoadMainView(benchmark::State& state, int twoLines)
{
    Data& data = TheData();
    CViewDef view = data.view;
    view.bProblemLine = twoLines;
    CQvdeskView main;
    main.OnCreate();
    main.resize(1000, 700);
    main.show();
    ViewTreeEntry entry {};
    entry.cKind = 'V';
    for (auto _ : state) {
        main.LoadView(entry, 1, &view, 0);
        main.Grid()->viewport()->repaint();
        if (main.DataSource().TicketCount() != kOpen)
            state.SkipWithError("wrong count");
    }
    g_CBTick().Close();
}

void BM_MainViewLoad(benchmark::State& state)
{
    LoadMainView(state, 0);
}

void BM_MainViewLoadTwoLines(benchmark::State& state)
{
    LoadMainView(state, 1);
}

} // namespace

BENCHMARK(BM_MainViewLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MainViewLoadTwoLines)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ViewReady)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FirstScreen)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RepaintScreen)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The main view is a window: it is built offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
