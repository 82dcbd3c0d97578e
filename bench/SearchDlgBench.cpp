// The Search dialog over 50,000 cached users: the refill after one more typed character (the
// list model and its first selected row included), and a click on a column header.
#include "BenchUsers.h"
#include "CSearchDlg.h"
#include "DeskPaths.h"
#include "TechProfile.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kUsers = 50000;

// A data directory with 50,000 users, and a user search open on it.
struct Data
{
    fs::path dir;
    std::unique_ptr<CSearchDlg> dlg;
    QLineEdit* key = nullptr;

    Data()
    {
        dir = fs::temp_directory_path() / ("qvsearchdlgbench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        qvbench::WriteBenchUsers(dir, kUsers, true);
        std::snprintf(g_szTableDir, sizeof g_szTableDir, "%s", dir.string().c_str());
        std::snprintf(g_szDataDir, sizeof g_szDataDir, "%s", dir.string().c_str());
        EnsureTechProfile();
        MarkUnusedSearchSettings(*g_pTechProfile);
        dlg = std::make_unique<CSearchDlg>(kSearchUsers);
        dlg->InitDialog();
        dlg->show();
        key = dlg->findChild<QLineEdit*>(QStringLiteral("id9109"));
    }
    ~Data()
    {
        dlg.reset();
        g_CBUser().Close();
        FreeSearchCaches();
        fs::remove_all(dir);
    }
};

Data& TheData()
{
    static Data data;
    return data;
}

void TypeOneMore(benchmark::State& state, bool phonetic)
{
    Data& data = TheData();
    data.dlg->CheckDlgButton(CSearchDlg::IDC_PHONETIC, phonetic ? BST_CHECKED : BST_UNCHECKED);
    data.dlg->OnPhonetic(phonetic);
    for (auto _ : state) {
        state.PauseTiming();
        data.key->setText(QStringLiteral("Smi"));
        state.ResumeTiming();
        data.key->setText(QStringLiteral("Smit")); // the refill of one key stroke
    }
    state.counters["cached"] = static_cast<double>(g_SearchUsers().size());
    state.counters["listed"] = data.dlg->List()->model()->rowCount();
}

void BM_TypeOneMoreCharacter(benchmark::State& state)
{
    TypeOneMore(state, false);
}

void BM_TypeOneMoreCharacterPhonetic(benchmark::State& state)
{
    TypeOneMore(state, true);
}

void BM_HeaderSortAllUsers(benchmark::State& state)
{
    Data& data = TheData();
    data.dlg->OnPhonetic(0);
    data.key->setText(QString());
    QHeaderView* header = data.dlg->List()->horizontalHeader();
    int column = 0;
    for (auto _ : state) {
        // Name and phone in turn, each click a fresh ascending sort.
        column = column == 0 ? 2 : 0;
        Q_EMIT header->sectionClicked(column);
    }
    state.counters["listed"] = data.dlg->List()->model()->rowCount();
}

} // namespace

BENCHMARK(BM_TypeOneMoreCharacter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeOneMoreCharacterPhonetic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeaderSortAllUsers)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
