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

} // namespace
