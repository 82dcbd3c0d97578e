// The e-mail blast's validation of 5,000 tickets: every row merged with the template (users,
// locations and technicians from the blast's caches), nothing sent. The goal is under 2 s.
#include "CBTick.h"
#include "CEmailBlastDlg.h"
#include "CSettingsFile.h"
#include "DemoDirectory.h"
#include "SystemSettings.h"
#include "TechProfile.h"

#include <QApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr long kTickets = 5000;

struct Data
{
    fs::path dir = fs::temp_directory_path() / ("qvblastbench-" + std::to_string(getpid()));
    std::vector<long> recNos;

    // The steps build on each other: the demo directory must exist and its settings be read before
    // a ticket is saved or the template is written into REPORTS. If either fails the process
    // aborts, as there would be nothing to time.
    Data()
    {
        std::string error;
        if (!CreateDemoDirectory(dir.string(), error) || !g_SettingsFile().Read())
            std::abort();
        const char* users[] = {"Ann Baker", "Carl Smith", "Erin Ford"};
        const char* techs[] = {"JD", "MS", "ADM"};
        for (long i = 0; i < kTickets; ++i) {
            CTicketRecord ticket;
            char number[16];
            // Numbers run from 000100 to 005099, padded with zeros to six digits.
            std::snprintf(number, sizeof number, "%06ld", 100 + i);
            ticket.strTicketNr = number;
            ticket.strTakenBy = techs[i % 3];
            // Shifted by one so that taker and assignee differ: ticket 0 is taken by JD and
            // assigned to MS, ticket 2 is taken by ADM and assigned to JD.
            ticket.strAssignTo = techs[(i + 1) % 3];
            ticket.strStatus = "O";
            ticket.strPriority = "3";
            ticket.strUserName = users[i % 3];
            ticket.strProblem = "The printer jams.";
            ticket.bNew = 1;
            g_CBTick().SaveRecord(0, ticket);
            recNos.push_back(ticket.nRecNo);
        }
        // The unnamed stream closes at the end of this statement, so the template is complete on
        // disk before the dialog selects it. Binary mode keeps the CR LF pairs as written.
        std::ofstream(dir / "REPORTS" / "BLAST.TES", std::ios::binary)
            << "~V7\r\n~1 %USER%\r\n~2 %TECH_ASSIGNED%\r\n~4 Ticket %1%\r\nHello\r\n";
        EnsureTechProfile();
    }
    ~Data() { fs::remove_all(dir); }
};

void BM_ValidateBlast(benchmark::State& state)
{
    // Built on the first call and ahead of the loop, so saving the tickets is not part of the
    // measured time.
    static Data data;
    CEmailBlastDlg blast(CEmailBlastDlg::Tickets);
    blast.AddTicketRows(data.recNos);
    blast.TemplateCombo()->setCurrentText(QStringLiteral("BLAST.TES"));
    for (auto _ : state)
        benchmark::DoNotOptimize(blast.RunBlast(1, 0));
    state.counters["rows"] = static_cast<double>(blast.Rows().size());
}
BENCHMARK(BM_ValidateBlast)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
