// The audit viewer: the software tree over 30,000 records (goal: under 1 s), and Get Users over
// 5,000 audit files set beside reading those files whole, which the list must not do.
#include "AciWriter.h"
#include "AuditViewer.h"
#include "RatioReporter.h"

#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Split evenly between .exe and .dll records, 15,000 each, so it must stay even for the records
// counter to match what is built.
constexpr int kSoftwareRecords = 30000;
constexpr int kAuditFiles = 5000;

std::vector<AuditSoftwareRecord> SoftwareRecords(int count, const std::string& ext)
{
    std::vector<AuditSoftwareRecord> records;
    records.reserve(count);
    // 7919 shares no factor with a count of 15,000, so the products modulo count give each number
    // from 0 to 14,999 once: i = 1 gives file7919, i = 2 gives file838. A count that is a multiple
    // of 7919 would repeat names.
    for (int i = 0; i < count; ++i) {
        // Names come in no order, as a disk walk gives them.
        const std::string name = "file" + std::to_string((i * 7919) % count) + ext;
        // The 300 folders are used in turn, so 15,000 records put 50 files in each, and the .exe
        // and .dll lists share the same folders.
        const std::string folder = "C:\\Program Files\\Vendor" + std::to_string(i % 300);
        records.push_back(
            {name, folder, "1.0", "2026-01-02", "4096", "", "", folder + "\\" + name});
    }
    return records;
}

void BM_SoftwareTree(benchmark::State& state)
{
    CSoftwareConfig page;
    page.executables = SoftwareRecords(kSoftwareRecords / 2, ".exe");
    page.dlls = SoftwareRecords(kSoftwareRecords / 2, ".dll");
    for (auto _ : state)
        page.FillSoftwareTree();
    state.counters["records"] = kSoftwareRecords;
    state.counters["roots"] = page.tree->topLevelItemCount();
}

// A folder of audit files whose software lists make each file about 40 KB.
struct AuditFolderData
{
    fs::path dir;
    AuditFolderData()
    {
        // The process id keeps two runs at the same time out of each other's folder, which the
        // destructor deletes whole.
        dir = fs::temp_directory_path() / ("qvauditbench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        for (int i = 0; i < kAuditFiles; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%06d", i);
            AciWriter w;
            w.Section(kAuditDate).Value("2026-12-01 09:30");
            w.Section(kAuditUserName).Value("User " + std::string(number));
            w.Section(kAuditUserNumber).Value(number);
            w.Section(kAuditExecutables);
            for (int r = 0; r < 400; ++r)
                w.Software("program" + std::to_string(r) + ".exe", "C:\\Program Files\\App",
                           kExecutableTag);
            w.Save(dir / (std::string(number) + ".aci"));
        }
    }
    ~AuditFolderData() { fs::remove_all(dir); }
};

AuditFolderData& Folder()
{
    // Built on the first call and shared by both file benchmarks, so the 5,000 files are written
    // once; the folder goes when statics are destroyed after main.
    static AuditFolderData data;
    return data;
}

void BM_GetUsers(benchmark::State& state)
{
    CSearchAuditInfo page;
    // Folder() is called before the loop, so writing the files does not count in this timing.
    page.folder = Folder().dir;
    for (auto _ : state)
        page.OnGetUsers();
    state.counters["files"] = page.list->topLevelItemCount();
}

void BM_ReadAuditFilesWhole(benchmark::State& state)
{
    size_t files = 0;
    for (auto _ : state) {
        // Starts again on each pass, so the counter shows the sum of one pass and not of all
        // passes.
        files = 0;
        for (const auto& entry : fs::directory_iterator(Folder().dir)) {
            CAuditFileReader reader;
            files += reader.Open(entry.path());
            benchmark::DoNotOptimize(reader);
        }
    }
    state.counters["files"] = static_cast<double>(files);
}

} // namespace

BENCHMARK(BM_SoftwareTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetUsers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAuditFilesWhole)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Qt chooses its platform when QApplication is built, so this must come first. A platform
    // already set in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must exist before a benchmark builds its page, because Qt does not allow widgets without an
    // application object.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qvbench::RatioReporter reporter({
        {"Get Users against reading every file whole", "BM_GetUsers", "BM_ReadAuditFilesWhole"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
