// qvtool's help: every subcommand answers "--help" and "help SUBCOMMAND" with its usage and
// never takes "--help" for one of its arguments.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(QvtoolHelpTest, EverySubcommandGivesItsUsageInsteadOfActingOnHelp)
{
    qvtest::TempDir tmp;
    const std::string dir = (tmp / "data").string();
    const auto made = qvtest::RunProcess({QV_QVTOOL, "create-data", dir});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const std::string ticketsBefore = qvtest::ReadFile(fs::path(dir) / "CBTICK.DBF");

    const std::vector<std::string> commands = {
        "dump",   "create-data", "demo-data", "structure", "resync",       "next-number",
        "online", "lock",        "unlock",    "rebuild-tree", "extract-log", "export",
        "import", "backup",      "rebuild",   "archive",   "purge",        "balances",
        "phonetic",
    };
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        const std::string usage = "usage: qvtool " + command;
        for (const std::vector<std::string>& args : {
                 std::vector<std::string> {QV_QVTOOL, command, "--help"},
                 std::vector<std::string> {QV_QVTOOL, command, dir, "--help"},
                 std::vector<std::string> {QV_QVTOOL, "help", command},
             }) {
            const auto r = qvtest::RunProcess(args);
            EXPECT_EQ(r.exitCode, 0) << r.output;
            EXPECT_EQ(r.output.rfind(usage, 0), 0u) << r.output;
        }
    }
    // Nothing acted: no folder named "--help", no backup, the tickets untouched.
    EXPECT_FALSE(fs::exists("--help"));
    EXPECT_FALSE(fs::exists(fs::path(dir) / "--help"));
    EXPECT_TRUE(fs::is_empty(fs::path(dir) / "QVBACKUP"));
    EXPECT_EQ(qvtest::ReadFile(fs::path(dir) / "CBTICK.DBF"), ticketsBefore);

    const auto unknown = qvtest::RunProcess({QV_QVTOOL, "help", "no-such-command"});
    EXPECT_EQ(unknown.exitCode, 2);
}

// The subcommands on the desktop libraries run in qvtool-full: qvtool hands them the whole
// command line, and their output and exit code come back as the caller's.
TEST(QvtoolHelpTest, DesktopSubcommandsRunInTheFullToolWithTheirArgumentsAndExitCodes)
{
    qvtest::TempDir tmp;
    const std::string missing = (tmp / "none.aud").string();
    struct Case
    {
        std::vector<std::string> args;
        int exitCode;
        std::string output;
    };
    const Case cases[] = {
        {{"audit", missing}, 1, "qvtool audit: cannot read " + missing},
        {{"report", "--help"}, 0, "usage: qvtool report "},
        {{"tes-resave", "only-one"}, 2, "usage: qvtool tes-resave IN OUT"},
        {{"mail-merge"}, 2, "usage: qvtool mail-merge "},
        {{"demo-data", (tmp / "demo").string()}, 0, "demo data directory created: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), QV_QVTOOL);
        const auto r = qvtest::RunProcess(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_NE(r.output.find(c.output), std::string::npos) << r.output;
    }
    EXPECT_TRUE(fs::exists(tmp / "demo" / "CBTICK.DBF"));

    // A qvtool without its full tool beside it says so and fails.
    const fs::path alone = tmp / "alone" / "qvtool";
    fs::create_directories(alone.parent_path());
    fs::copy_file(QV_QVTOOL, alone);
    const auto r = qvtest::RunProcess({alone.string(), "audit", missing});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("qvtool: cannot start " + (tmp / "alone" / "qvtool-full").string()),
              std::string::npos)
        << r.output;
}

} // namespace
