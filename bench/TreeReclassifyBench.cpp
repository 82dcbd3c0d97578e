// Carrying an edited solution tree of 9,999 items into 100,000 tickets, against one read of all
// tickets. Before timing, the result is checked against the plain loop over every item for
// every ticket.
#include "CBKB.h"
#include "CBTick.h"
#include "DeskPaths.h"
#include "EngineContext.h"
#include "FixedText.h"
#include "RatioReporter.h"
#include "TableSchemas.h"
#include "TreeReclassify.h"
#include "d4all.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr long kTickets = 100000;
constexpr const char* kFields[4] = {"CATEGORY", "PRODUCT", "SYMPTOM", "RES_CODE"};

using Path = std::array<std::string, 4>;

// Depth first: categories of 10 products, 6 symptoms each, 3 resolution codes each, until the
// tree holds the most items it can.
TreeItemList MakeTree()
{
    TreeItemList items;
    auto add = [&](int level, const Path& path) {
        if (items.size() >= kMaxTreeItems)
            return false;
        auto item = std::make_unique<SolutionTreeItem>();
        item->nLevel = static_cast<int8_t>(level);
        for (int n = 0; n <= level; ++n) {
            item->SetName(n, path[n]);
            std::snprintf(item->szLoadedNames[n], kTreeNameSize, "%s", path[n].c_str());
        }
        items.push_back(std::move(item));
        return true;
    };
    for (int c = 0; items.size() < kMaxTreeItems; ++c) {
        Path path {"Category " + std::to_string(c)};
        add(0, path);
        for (int p = 0; p < 10; ++p) {
            path[1] = "Product " + std::to_string(p);
            add(1, path);
            for (int s = 0; s < 6; ++s) {
                path[2] = "Symptom " + std::to_string(s);
                add(2, path);
                for (int r = 0; r < 3; ++r) {
                    path[3] = "Code " + std::to_string(r);
                    add(3, path);
                }
            }
        }
    }
    return items;
}

// The edits as the save leaves them: every 7th category renamed, every 5th product of the
// other categories moved to the next category, every 11th symptom renamed; the items below
// carry their ancestors' new names.
void EditTree(TreeItemList& items)
{
    std::string category, movedTo;
    bool moving = false;
    int categories = 0, products = 0, symptoms = 0;
    for (auto& item : items) {
        const int level = item->nLevel;
        if (level == 0) {
            ++categories;
            category = std::string(item->Name(0));
            if (categories % 7 == 0)
                category = "Renamed " + category;
            item->SetName(0, category);
            movedTo = "Category " + std::to_string(categories); // the next one, as loaded
            continue;
        }
        if (level == 1) {
            ++products;
            moving = categories % 7 != 0 && products % 5 == 0;
        }
        item->SetName(0, moving ? movedTo : category);
        if (level == 2 && ++symptoms % 11 == 0)
            item->SetName(2, "Renamed " + std::string(item->Name(2)));
    }
    // A symptom's code keeps up with its symptom's new name.
    std::string symptom;
    for (auto& item : items) {
        if (item->nLevel == 2)
            symptom = std::string(item->Name(2));
        else if (item->nLevel == 3)
            item->SetName(2, symptom);
    }
}

// The plain loop: every loaded item for every ticket; an item matching down to its own level
// gives each of those levels that differs its current name, the later item winning.
Path PlainLoop(const Path& ticket, const TreeItemList& items)
{
    Path result {};
    for (const auto& item : items) {
        const int own = item->nLevel;
        bool matches = true;
        for (int n = 0; n <= own && matches; ++n)
            matches = ticket[n] == FixedText(item->szLoadedNames[n]);
        if (!matches)
            continue;
        for (int n = 0; n <= own; ++n)
            if (ticket[n] != item->Name(n))
                result[n] = std::string(item->Name(n));
    }
    Path out = ticket;
    for (int n = 0; n < 4; ++n)
        if (!result[n].empty())
            out[n] = result[n];
    return out;
}

struct Directory
{
    fs::path dir = fs::temp_directory_path() / ("qvtreebench-" + std::to_string(getpid()));
    fs::path pristine = dir / "pristine";
    TreeItemList items = MakeTree();
    std::vector<Path> tickets;

    Directory()
    {
        fs::create_directories(pristine);
        std::snprintf(g_szDataDir, sizeof g_szDataDir, "%s", dir.c_str());
        std::snprintf(g_szTableDir, sizeof g_szTableDir, "%s", dir.c_str());
        code4initLow(&g_Code4());
        EditTree(items);
        CreateCBTICK((pristine / "CBTICK").c_str());
        CODE4 c4;
        DATA4* d4 = d4open(&c4, (pristine / "CBTICK").c_str());
        unsigned seed = 12345;
        char number[16];
        for (long i = 1; i <= kTickets; ++i) {
            seed = seed * 1103515245u + 12345u;
            const SolutionTreeItem& item = *items[(seed >> 8) % items.size()];
            Path path;
            for (int n = 0; n < 4; ++n)
                path[n] = std::string(FixedText(item.szLoadedNames[n]));
            if (i % 97 == 0)
                path[0] = "Unlisted"; // classified outside the tree
            tickets.push_back(path);
            d4appendStart(d4, 0);
            d4blank(d4);
            std::snprintf(number, sizeof number, "%06ld", i);
            f4assign(d4field(d4, "TICKETNR"), number);
            for (int n = 0; n < 4; ++n)
                f4assign(d4field(d4, kFields[n]), path[n].c_str());
            d4append(d4);
        }
        d4unlock(d4);
        code4close(&c4);
        Restore();
        Check();
    }
    ~Directory() { fs::remove_all(dir); }

    void Restore()
    {
        g_CBTick().CloseTable();
        for (const auto& entry : fs::directory_iterator(pristine))
            fs::copy_file(entry.path(), dir / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
    }

    std::vector<Path> Read()
    {
        g_CBTick().CloseTable();
        CODE4 c4;
        DATA4* d4 = d4open(&c4, (dir / "CBTICK").c_str());
        std::vector<Path> out;
        for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1)) {
            Path path;
            for (int n = 0; n < 4; ++n) {
                path[n] = f4str(d4field(d4, kFields[n]));
                path[n].erase(path[n].find_last_not_of(' ') + 1);
            }
            out.push_back(path);
        }
        code4close(&c4);
        return out;
    }

    // The reclassification gives what the plain loop gives, ticket by ticket.
    void Check()
    {
        const TreeReclassifier reclassifier(items, static_cast<int>(items.size()));
        const long changed = ReclassifyTickets(g_CBTick(), reclassifier);
        const std::vector<Path> result = Read();
        long expectChanged = 0;
        for (size_t i = 0; i < tickets.size(); ++i) {
            const Path expected = PlainLoop(tickets[i], items);
            expectChanged += expected != tickets[i];
            if (result[i] != expected) {
                std::fprintf(stderr, "ticket %zu differs from the plain loop\n", i + 1);
                std::exit(1);
            }
        }
        if (changed != expectChanged) {
            std::fprintf(stderr, "%ld tickets changed, the plain loop changes %ld\n", changed,
                         expectChanged);
            std::exit(1);
        }
        std::printf("%ld of %ld tickets reclassified against %zu items; equal to the plain loop\n",
                    changed, kTickets, items.size());
        Restore();
    }
};

// The tickets as generated, put back outside the timing of each run.
Directory& RestoredData(benchmark::State& state)
{
    state.PauseTiming();
    static Directory data; // made outside the timing too
    data.Restore();
    state.ResumeTiming();
    return data;
}

// The reclassification of every ticket, the tree's index included.
void BM_ReclassifyTickets(benchmark::State& state)
{
    for (auto _ : state) {
        Directory& data = RestoredData(state);
        const TreeReclassifier reclassifier(data.items, static_cast<int>(data.items.size()));
        benchmark::DoNotOptimize(ReclassifyTickets(g_CBTick(), reclassifier));
        g_CBTick().CloseTable();
    }
}

// The same walk and look-ups without a write, to show what the rewrites cost.
void BM_MatchWithoutWriting(benchmark::State& state)
{
    for (auto _ : state) {
        Directory& data = RestoredData(state);
        const TreeReclassifier reclassifier(data.items, static_cast<int>(data.items.size()));
        CBTick& table = g_CBTick();
        table.EnsureOpen();
        DATA4* d4 = table.Table();
        d4refresh(d4);
        const int fields[4]
            = {CBTick::CATEGORY, CBTick::PRODUCT, CBTick::SYMPTOM, CBTick::RES_CODE};
        std::array<std::string, 4> names;
        long matched = 0;
        for (bool live = table.StepToLive(0); live; live = table.StepToLive(1)) {
            TreePath ticket;
            for (int n = 0; n < 4; ++n)
                ticket[n] = CCBase::FieldView(d4, fields[n]);
            matched += reclassifier.NewNames(ticket, names);
        }
        benchmark::DoNotOptimize(matched);
        table.CloseTable();
    }
}

// One read of every ticket into the record buffer, the yardstick.
void BM_ReadAllTickets(benchmark::State& state)
{
    for (auto _ : state) {
        RestoredData(state);
        long count = 0;
        for (int rc = g_CBTick().ReadNext(0); rc == 0; rc = g_CBTick().ReadNext(1))
            ++count;
        benchmark::DoNotOptimize(count);
        g_CBTick().CloseTable();
    }
}

} // namespace

BENCHMARK(BM_ReclassifyTickets)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_MatchWithoutWriting)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_ReadAllTickets)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    qvbench::RatioReporter reporter({
        {"reclassify vs one read of all tickets", "BM_ReclassifyTickets", "BM_ReadAllTickets"},
        {"matching alone vs one read", "BM_MatchWithoutWriting", "BM_ReadAllTickets"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
