// The Users picker of the filter dialogs over 50,000 cached users, 2,000 of them in the edited
// view's list: opening (fill, sort, preselect) to OK (the list written back). Goal: < 0.5 s.
#include "BenchUsers.h"
#include "CFilterListDlg.h"
#include "CUserCache.h"
#include "CViewFilter.h"
#include "DeskPaths.h"
#include "FixedText.h"

#include <QApplication>
#include <QListWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kUsers = 50000;
// Taking every 25th entry from 1 on, the 2000th choice is entry 1 + 25 * 1999 = 49976, which
// 50,000 users just cover.
constexpr int kChosen = 2000;

struct Data
{
    fs::path dir;
    ViewDefPtr view = CViewFilter::NewViewDef();

    Data()
    {
        dir = fs::temp_directory_path() / ("qvfilterpickerbench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        qvbench::WriteBenchUsers(dir, kUsers, false);
        std::snprintf(g_szTableDir, sizeof g_szTableDir, "%s", dir.string().c_str());
        std::snprintf(g_szDataDir, sizeof g_szDataDir, "%s", dir.string().c_str());
        g_UserCache().Load();
        g_pEditViewDef = view.get();
    }
    ~Data()
    {
        // The global borrows the view, so it is cleared before the view is freed.
        g_pEditViewDef = nullptr;
        view.reset();
        g_UserCache().Free();
        g_CBUser().Close();
        fs::remove_all(dir);
    }

    // Every 25th cached user in the view's list, as a saved filter holds them.
    void ChooseUsers()
    {
        ViewListSlot* slot = &view->filter.aListSlots[kListUsers];
        // The picker's OK writes to this same list, so it is emptied and filled anew for each
        // pass; otherwise a pass would start from the result of the last.
        CViewFilter::FreeList(slot);
        int chosen = 0;
        // Entry 0 is left out here and in the "cached" counter. A null entry is passed over
        // without counting as chosen.
        for (int n = 1; n < g_pUserCache->size() && chosen < kChosen; n += 25)
            if (const UserListEntry* user = g_pUserCache->at(n)) {
                // The name goes straight into the new item's text buffer, cut to its size if
                // longer.
                std::snprintf(CViewFilter::AddTextItem(slot), sizeof(ViewTextItem::szText), "%s",
                              user->szName);
                ++chosen;
            }
        view->filter.use.abLists[kListUsers] = 1;
    }
};

Data& TheData()
{
    static Data data;
    return data;
}

// The timed part runs from constructing the picker to destroying it at the end of the loop body;
// preparing the list is kept out of it.
void BM_UsersPickerOpenToOk(benchmark::State& state)
{
    Data& data = TheData();
    int selected = 0;
    for (auto _ : state) {
        state.PauseTiming();
        data.ChooseUsers();
        state.ResumeTiming();
        CFilterListDlg picker;
        // The button and the title are set before InitDialog, which fills the list.
        picker.m_nButton = 7004;
        picker.m_strTitle = QStringLiteral("Users");
        picker.InitDialog();
        selected = static_cast<int>(picker.List()->selectedItems().size());
        picker.OnOK();
    }
    state.counters["cached"] = g_pUserCache ? g_pUserCache->size() - 1 : 0;
    state.counters["selected"] = selected;
    // Counted in the view after the last OK. Set beside "selected", it shows whether the names
    // preselected were also written back.
    state.counters["stored"] = static_cast<double>(
        CViewFilter::TextItems(&data.view->filter.aListSlots[kListUsers]).size());
}

} // namespace

BENCHMARK(BM_UsersPickerOpenToOk)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The platform is chosen when the QApplication is constructed, so the default has to be in the
    // environment by then.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
