// The management reports' counting over 200,000 tickets (every ticket counted once for the
// activity, efficiency and load reports, no long texts read), against the raw walk of the same
// table that the ticket list is measured against: the goal is at most 1.5 times the walk.
#include "CBTick.h"
#include "DeskPaths.h"
#include "ManagementReports.h"
#include "RatioReporter.h"
#include "Schemas.h"
#include "SystemSettings.h"
#include "d4all.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr long kRows = 200000;

struct Data
{
    fs::path dir;
    std::string base;
    long expectedOpen = 0;

    Data()
    {
        dir = fs::temp_directory_path() / ("qvreportbench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        base = (dir / "CBTICK").string();
        CODE4 c4;
        DATA4* d4 = d4create(&c4, base.c_str(), kTicketFields, nullptr);
        const char* techs[] = {"BOB", "ANN", "JD", "MS", "", "ADM", "KIM"};
        char number[40], in[40], out[40];
        for (long i = 1; i <= kRows; ++i) {
            d4appendStart(d4, 0);
            d4blank(d4);
            std::snprintf(number, sizeof number, "%06ld", i);
            // Opened over three years, closed a few days later.
            const int day = static_cast<int>(i % 1000);
            std::snprintf(in, sizeof in, "%04d%02d%02d", 2024 + day / 365, 1 + day % 12,
                          1 + day % 28);
            std::snprintf(out, sizeof out, "%04d%02d%02d", 2024 + day / 365, 1 + day % 12,
                          1 + (day + static_cast<int>(i % 5)) % 28);
            const bool open = i % 2 == 0;
            expectedOpen += open ? 1 : 0;
            f4assign(d4field(d4, "TICKETNR"), number);
            f4assign(d4field(d4, "STATUS"), open ? "O" : "C");
            f4assign(d4field(d4, "PRIORITY"), std::to_string(1 + i % 5).c_str());
            f4assign(d4field(d4, "TAKEN_BY"), techs[i % 7]);
            f4assign(d4field(d4, "ASSIGN_TO"), techs[(i + 1) % 7]);
            f4assign(d4field(d4, "DATE_IN"), in);
            f4assign(d4field(d4, "FLAGS"), "N0N00NN");
            if (!open) {
                f4assign(d4field(d4, "RESOLVEDBY"), techs[(i + 2) % 7]);
                f4assign(d4field(d4, "DATE_OUT"), out);
            }
            f4memoAssign(d4field(d4, "PROBLEM"), "The printer on the second floor jams.");
            d4append(d4);
            d4unlock(d4);
        }
        i4create(d4, nullptr, kTicketTags);
        d4close(d4);
        std::snprintf(g_szTableDir, sizeof g_szTableDir, "%s", dir.string().c_str());
        SetNewSettingsDefaults(g_SystemSettings);
        std::memcpy(g_ReportLayout.szPeriodStart, "20250101", 9);
        std::memcpy(g_ReportLayout.szPeriodEnd, "20251231", 9);
    }
    ~Data() { fs::remove_all(dir); }
};

Data& TheData()
{
    static Data data;
    return data;
}

// The raw walk of the ticket list's benchmark: every record in record order, four fields and
// the status read, the open ones counted.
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

// The counting of the three management reports: one pass over every ticket.
void BM_ManagementCount(benchmark::State& state)
{
    Data& data = TheData();
    for (auto _ : state) {
        CManagementReport report;
        report.GatherTechnicianTable();
        long load = 0;
        for (const TechnicianRow& row : report.m_Rows)
            for (const auto& status : row.anLoad)
                for (int n : status)
                    load += n;
        if (load != kRows)
            state.SkipWithError("wrong count");
    }
    g_CBTick().Close();
    (void)data;
}

} // namespace

BENCHMARK(BM_RawWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ManagementCount)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    qvbench::RatioReporter reporter({
        {"management counting vs raw walk", "BM_ManagementCount", "BM_RawWalk"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
