// qvtool report: the coded reports written to a PDF file by a real qvtool run on a demo data
// directory, with the clock it is given.
#include "CBPROFIL.h"
#include "DemoDirectory.h"
#include "DeskPaths.h"
#include "TechProfile.h"
#include "PrintTestUtil.h"

namespace {

// Runs the qvtool program as a child process and judges it by its exit code, its output and the
// text of the PDF it leaves. SetUp builds a new demo directory for each test, and Run puts the
// fixed clock and the report subcommand before a test's own arguments. The template test first
// writes to that directory from its own process, through the desk's globals; the child sees that
// work through the saved files, not through the globals.
class ReportCommandTest : public ::testing::Test
{
protected:
    qvtest::TempDir dir;

    void SetUp() override
    {
        std::string error;
        // A fatal failure here keeps the test body from running, so no test goes on with a
        // half-made directory.
        ASSERT_TRUE(CreateDemoDirectory(dir.str(), error)) << error;
    }
    qvtest::ProcessResult Run(const std::vector<std::string>& args)
    {
        // env sets the clock for the child alone. The value shows up in the management report as
        // 12/16/2026 and 09:05.
        std::vector<std::string> command = {"env", "QV_CLOCK=202612160905", QV_QVTOOL, "report"};
        command.insert(command.end(), args.begin(), args.end());
        return qvtest::RunProcess(command);
    }
};

} // namespace

TEST_F(ReportCommandTest, EachReportIsWrittenAsTheDeskPrintsIt)
{
    struct Case
    {
        const char* kind;
        std::vector<QString> texts;
    };
    const Case cases[] = {
        {"management",
         {"Activity Summary By Technician", "Technician Efficiency Summary",
          "Current Technician Load", "TOTAL", "12/16/2026", "09:05"}},
        {"actiondue", {"Open Priority 1 Tickets", "Printer on the second floor jams"}},
        {"category", {"Category Summary", "Category Detail By Location", "HQ", "BR1"}},
        {"tickets", {"000001", "000002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto pdf = dir.path() / (std::string(c.kind) + ".pdf");
        // The two bounds take in every ticket date, so no case depends on the dates of the demo
        // tickets.
        const qvtest::ProcessResult r
            = Run({c.kind, dir.str(), "00000000", "99999999", pdf.string()});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const QString text = PdfPages(pdf).join('\n');
        for (const QString& expected : c.texts)
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                                 << text.toStdString();
    }
}

TEST_F(ReportCommandTest, WrongArgumentsAndEmptyReportsFail)
{
    struct Case
    {
        std::vector<std::string> args;
        int exitCode;
        const char* says;
    };
    const std::string out = (dir.path() / "x.pdf").string();
    // The first three cases each spoil the command line in one way: an unknown kind, a date with
    // dashes, too few arguments. They give exit code 2, while a well-formed request that finds no
    // tickets gives 1.
    const Case cases[] = {
        {{"weekly", dir.str(), "20261201", "20261231", out}, 2, "usage"},
        {{"management", dir.str(), "2026-12-01", "20261231", out}, 2, "usage"},
        {{"management", dir.str(), "20261201"}, 2, "usage"},
        // No ticket in the period: the report says so and nothing is written.
        {{"tickets", dir.str(), "19990101", "19991231", out}, 1, "Report is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const qvtest::ProcessResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(ReportCommandTest, TicketsPrintThroughTheTechniciansOwnTemplate)
{
    // JD's profile names a ticket template of its own.
    EnsureTechProfile();
    std::snprintf(g_pTechProfile->szPrintTicket, sizeof g_pTechProfile->szPrintTicket, "OWN.TPT");
    g_pViewList = std::make_unique<ViewTreeList>();
    {
        // Both directories must point at the demo directory before the profiles are opened, so
        // JD's record lands where the child will look for it.
        std::snprintf(g_szTableDir, sizeof g_szTableDir, "%s", dir.str().c_str());
        std::snprintf(g_szDataDir, sizeof g_szDataDir, "%s", dir.str().c_str());
        CBPROFIL profiles;
        ASSERT_EQ(profiles.OpenOrCreate(), 1);
        ASSERT_EQ(profiles.Save("JD"), 1);
        profiles.Close();
    }
    // The name is now in the saved profile; wiping the global keeps it from reaching later tests
    // in this process.
    std::memset(g_pTechProfile->szPrintTicket, 0, sizeof g_pTechProfile->szPrintTicket);
    qvtest::WriteFile(dir.path() / "REPORTS" / "OWN.TPT", "S\nP 130 200 \"Own \" %1001%\nE\n");
    struct Case
    {
        std::vector<std::string> tech;
        const char* printed;
    };
    const Case cases[] = {{{}, "Ticket 000001"}, {{"--tech", "JD"}, "Own 000001"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        // Both cases write the same file, so the second run must replace the first one's pages.
        const auto pdf = dir.path() / "own.pdf";
        std::vector<std::string> args = {"tickets", dir.str(), "00000000", "99999999", pdf.string()};
        args.insert(args.end(), c.tech.begin(), c.tech.end());
        const qvtest::ProcessResult r = Run(args);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const QStringList pages = PdfPages(pdf);
        ASSERT_EQ(pages.size(), 4); // one page for each demo ticket
        EXPECT_TRUE(pages[0].contains(c.printed)) << pages[0].toStdString();
        // The other template is not run.
        EXPECT_EQ(pages[0].contains("Own "), c.tech.empty() ? false : true);
    }
}
