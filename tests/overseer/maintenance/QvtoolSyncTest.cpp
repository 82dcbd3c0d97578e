// qvtool's counter-table commands, run as the administrator runs them, on a data directory that
// qvtool create-data made.
#include "TestSupport.h"
#include "d4all.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Drives the qvtool program as a child process and judges it by exit code and printed text. A data
// directory is made anew for each test, and Run puts the tool's path before the arguments.
// create-data leaves no CBSYNC table, so a qvtool command that makes it has to run before
// AddTechnicianOnline, which opens that table directly and writes the record itself.
class QvtoolSyncTest : public ::testing::Test
{
protected:
    qvtest::TempDir tmp;
    std::string dir = (tmp / "data").string();

    QvtoolSyncTest()
    {
        const auto made = qvtest::RunProcess({QV_QVTOOL, "create-data", dir});
        // A fatal ASSERT cannot be used in a constructor, so a failed create-data is recorded here
        // and the test body still runs.
        EXPECT_EQ(made.exitCode, 0) << made.output;
    }

    qvtest::ProcessResult Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), QV_QVTOOL);
        return qvtest::RunProcess(args);
    }

    // Sets a technician's ONLINE flag straight in the table, as a logged-in desk program has.
    void AddTechnicianOnline(const char* id)
    {
        CODE4 c4;
        DATA4* d4 = d4open(&c4, (fs::path(dir) / "CBSYNC").c_str());
        ASSERT_NE(d4, nullptr);
        d4appendStart(d4, 0);
        d4blank(d4);
        f4assignLong(d4field(d4, "TYPE"), 100);
        f4assign(d4field(d4, "KEY"), id);
        f4assign(d4field(d4, "ONLINE"), "1");
        ASSERT_EQ(d4append(d4), 0);
        // The qvtool processes started afterwards open the same table, so the lock and the handle
        // are given up first.
        d4unlock(d4);
        d4close(d4);
    }
};

TEST_F(QvtoolSyncTest, ResyncCreatesTheTableAndNumbersFollowIt)
{
    ASSERT_FALSE(fs::exists(fs::path(dir) / "CBSYNC.DBF"));
    auto r = Run({"resync", dir});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Resynchronization Successful"), std::string::npos);
    EXPECT_TRUE(fs::exists(fs::path(dir) / "CBSYNC.DBF"));

    struct Case
    {
        const char* kind;
        const char* printed;
    };
    // Each kind counts for itself: after tickets 000001 and 000002 the first user number is again
    // 000001. Transaction numbers are printed without leading zeros.
    for (const Case& c : {Case{"ticket", "000001\n"}, Case{"ticket", "000002\n"},
                          Case{"user", "000001\n"}, Case{"trans", "1\n"}, Case{"trans", "2\n"}}) {
        r = Run({"next-number", dir, c.kind});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output, c.printed) << c.kind;
    }
    // A second resync does not hand out ticket numbers again.
    ASSERT_EQ(Run({"resync", dir}).exitCode, 0);
    EXPECT_EQ(Run({"next-number", dir, "ticket"}).output, "000003\n");

    // An unknown counter kind is a usage mistake and exits with 2; a directory that does not exist
    // is a failed run and exits with 1.
    EXPECT_EQ(Run({"next-number", dir, "invoice"}).exitCode, 2);
    EXPECT_EQ(Run({"next-number", (tmp / "nowhere").string(), "ticket"}).exitCode, 1);
}

TEST_F(QvtoolSyncTest, LockUnlockAndOnlineList)
{
    auto r = Run({"lock", dir, "SUP"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    r = Run({"lock", dir, "OTH"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("locked already by SUP"), std::string::npos) << r.output;
    r = Run({"unlock", dir});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Run({"lock", dir, "OTH"}).exitCode, 0);
    EXPECT_EQ(Run({"unlock", dir}).exitCode, 0);

    r = Run({"online", dir});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "");
    // CD is added before AB, so the expected AB, CD shows that the list is sorted and not in
    // record order.
    AddTechnicianOnline("CD");
    AddTechnicianOnline("AB");
    r = Run({"online", dir});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "AB\nCD\n");

    // Nobody answers the wait for technicians on line: the resync is not done.
    r = Run({"resync", dir});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("The following technicians are still online.\nAB,CD\n"),
              std::string::npos)
        << r.output;
}

} // namespace
