// Print Current View of a two-line view (every ticket with its problem text) to a PDF file,
// for 10,000 and 20,000 tickets: the larger should take about twice as long, not more. And the
// count of a graph over 100,000 rows of the view.
#include "CBTick.h"
#include "CCurrentViewPrintDlg.h"
#include "CQvdeskView.h"
#include "CViewFilter.h"
#include "DeskPaths.h"
#include "FixedText.h"
#include "GraphData.h"
#include "RatioReporter.h"
#include "Schemas.h"
#include "TicketList.h"
#include "d4all.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Tickets pick their category with i % 6, so the modulus there must change with the length of this
// list. Ticket 1 gets Network and ticket 6 gets Printer.
const char* const kCategories[] = {"Printer", "Network", "Email", "Laptop", "Phone", "Access"};

// A table of `rows` tickets in a folder of its own.
struct Tickets
{
    fs::path dir;

    // Writes the whole table through a CODE4 of its own and closes it before anything else opens
    // it. The process id and the row count in the folder name keep the two table sizes, and two
    // running benchmarks, apart.
    explicit Tickets(long rows)
    {
        dir = fs::temp_directory_path()
            / ("qvprintbench-" + std::to_string(getpid()) + "-" + std::to_string(rows));
        fs::create_directories(dir);
        const std::string base = (dir / "CBTICK").string();
        CODE4 c4;
        DATA4* d4 = d4create(&c4, base.c_str(), kTicketFields, nullptr);
        char number[16], problem[160];
        for (long i = 1; i <= rows; ++i) {
            d4appendStart(d4, 0);
            d4blank(d4);
            std::snprintf(number, sizeof number, "%06ld", i);
            std::snprintf(problem, sizeof problem,
                          "Ticket %ld: the printer on floor %ld stops after a page and shows a "
                          "paper jam although the tray is empty.",
                          i, i % 7);
            f4assign(d4field(d4, "TICKETNR"), number);
            f4assign(d4field(d4, "STATUS"), "O");
            f4assign(d4field(d4, "PRIORITY"), std::to_string(1 + i % 5).c_str());
            f4assign(d4field(d4, "CATEGORY"), kCategories[i % 6]);
            f4assign(d4field(d4, "USER_NAME"), ("User " + std::to_string(i % 5000)).c_str());
            f4assign(d4field(d4, "DATE_IN"), "20260315");
            f4assign(d4field(d4, "TIME_IN"), "0930");
            f4assign(d4field(d4, "FLAGS"), "N0N00NN");
            f4memoAssign(d4field(d4, "PROBLEM"), problem);
            d4append(d4);
            d4unlock(d4);
        }
        // The tags are built once over the finished table. d4create got no tags, so the appends
        // above had no index to keep up.
        i4create(d4, nullptr, kTicketTags);
        d4close(d4);
    }
    ~Tickets() { fs::remove_all(dir); }
};

// Builds the view definition by hand, with six columns and the problem line switched on, so that
// each ticket prints its long text as well as its fields.
ViewDefPtr TwoLineView()
{
    ViewDefPtr view = CViewFilter::NewViewDef();
    view->cMarker = 254;
    view->cFormat = 8;
    qv::data::CopyField(view->szName, "All Open Tickets");
    view->bStatusOpen = view->bAssignedAll = 1;
    view->bProblemLine = 1;
    view->printOptions[2] = 1; // the problem under each ticket
    const int16_t columns[] = {2, 4, 5, 6, 9, 13};
    int n = 0;
    for (int16_t c : columns) {
        view->columns[n].nColumn = c;
        view->columns[n].nWidth = 80;
        view->columnOptions[n].cCodeFlags = c == 4 || c == 5 ? 2 : 0;
        ++n;
    }
    // n is 6 after the loop, so the slot behind the last column gets -1 as the end mark. A column
    // added to the list above moves the mark along by itself.
    view->columns[n].nColumn = -1;
    return view;
}

// The table is made before the loop and stays out of the timing. Each timed pass covers building
// the main view, loading it, the layout and the PDF; the counters split off the last two.
void PrintView(benchmark::State& state, long rows)
{
    Tickets tickets(rows);
    std::snprintf(g_szTableDir, sizeof g_szTableDir, "%s", tickets.dir.string().c_str());
    ViewDefPtr view = TwoLineView();
    const QString pdf = QString::fromStdString((tickets.dir / "view.pdf").string());
    for (auto _ : state) {
        // A fresh main view each time, so no row comes read already.
        CQvdeskView main;
        main.OnCreate();
        ViewTreeEntry entry {};
        entry.cKind = 'V';
        main.LoadView(entry, 1, view.get(), 0);
        CCurrentViewPrintDlg dialog;
        dialog.SetViewDef(main.CurrentView());
        // The rows are handed over by address. The main view is declared before the dialog and so
        // destroyed after it, which keeps them valid through layout and writing.
        dialog.SetRows(&main.Rows());
        const auto start = std::chrono::steady_clock::now();
        dialog.InitDialog();
        const auto laidOut = std::chrono::steady_clock::now();
        if (VpeWriteDoc(dialog.Document(), pdf) != 1)
            state.SkipWithError("no PDF");
        const auto written = std::chrono::steady_clock::now();
        // Where the time goes: the layout with its preview, and the PDF file.
        state.counters["layout_ms"]
            = std::chrono::duration<double, std::milli>(laidOut - start).count();
        state.counters["pdf_ms"]
            = std::chrono::duration<double, std::milli>(written - laidOut).count();
        // Counters are assigned, not summed, so the report shows the values of the last pass.
        state.counters["pages"] = VpeGetPageCount(dialog.Document());
    }
    // The shared table object outlives this function. It is closed here, before the destructor of
    // Tickets removes the folder under it.
    g_CBTick().Close();
}

void BM_PrintView10000(benchmark::State& state)
{
    PrintView(state, 10000);
}

void BM_PrintView20000(benchmark::State& state)
{
    PrintView(state, 20000);
}

// 100,000 rows as the view's data source holds them once read.
const std::vector<TicketRowData>& GraphRows()
{
    // Built on the first call and kept, because the library may run a benchmark function several
    // times while it looks for an iteration count.
    static const std::vector<TicketRowData> rows = [] {
        std::vector<TicketRowData> r(100000);
        char text[32];
        for (size_t i = 0; i < r.size(); ++i) {
            // The days run from 01 to 28 and start again: row 27 falls on 20260328, row 28 on
            // 20260301.
            std::snprintf(text, sizeof text, "202603%02zu", 1 + i % 28);
            qv::data::CopyField(r[i].szDateIn, text);
            std::snprintf(text, sizeof text, "%02zu%02zu", i % 24, i % 60);
            qv::data::CopyField(r[i].szTimeIn, text);
            // Every third row, beginning with row 0, is closed and has a closing date; the others
            // are open and have none.
            qv::data::CopyField(r[i].szStatus, i % 3 ? "O" : "C");
            qv::data::CopyField(r[i].szDateOut, i % 3 ? "" : "20260329");
            std::snprintf(text, sizeof text, "Category %zu", i % 1500);
            qv::data::CopyField(r[i].szCategory, text);
        }
        return r;
    }();
    return rows;
}

// The rows are fetched before the loop, so making them is not timed. The date of today is fixed
// one day after the closing date in the rows, which keeps the counts independent of the day the
// benchmark runs.
void CountOver(benchmark::State& state, int graph)
{
    const std::vector<TicketRowData>& rows = GraphRows();
    const std::chrono::year_month_day today {std::chrono::year(2026), std::chrono::month(3),
                                             std::chrono::day(30)};
    GraphData data;
    for (auto _ : state) {
        const int result = CountGraph(
            graph, static_cast<long>(rows.size()), [&rows](long i) { return &rows[size_t(i)]; },
            today, data);
        if (result != kGraphDone)
            state.SkipWithError("not counted");
        benchmark::DoNotOptimize(data);
    }
}

// The heaviest graphs: 1,500 distinct categories, and seven series of 24 hours.
void BM_GraphCategories100k(benchmark::State& state)
{
    CountOver(state, 3);
}

void BM_GraphDayAndTime100k(benchmark::State& state)
{
    CountOver(state, 1);
}

void BM_GraphActivity100k(benchmark::State& state)
{
    CountOver(state, 2);
}

} // namespace

// With a fixed count the library does not call the function again to find one, and each such call
// would write the whole table anew.
BENCHMARK(BM_PrintView10000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PrintView20000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_GraphCategories100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphDayAndTime100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphActivity100k)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The main view and the print dialog are windows: they are built offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads the platform name while the application object is built, so the variable has to be
    // set before this line.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The benchmarks are named here by text, so renaming one of the functions means changing its
    // name here as well.
    qvbench::RatioReporter reporter(
        {{"print of 20,000 against 10,000 tickets", "BM_PrintView20000", "BM_PrintView10000"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
