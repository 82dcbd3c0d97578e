// The journaled swap of table files, stopped in its tracks as a crash stops it: the journal stays
// and the next opener finishes the swap or puts the old files back, never both halves.
#include "TableSwap.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Thrown from the rename hook: the swap stops where it is, its journal left behind.
struct Crash
{
};

using Contents = std::map<std::string, std::string>;

// Each file has its own text in each version, so comparing whole maps shows a mixture of old and
// new at once. The map also fixes the order of the files as DBF, DBT, MDX, and the crash points
// below count on that order.
const Contents kOld {
    {"CBTICK.DBF", "old table"}, {"CBTICK.DBT", "old memos"}, {"CBTICK.MDX", "old index"}};
const Contents kNew {
    {"CBTICK.DBF", "new table!"}, {"CBTICK.DBT", "new memos!"}, {"CBTICK.MDX", "new index!"}};

class TableSwapTest : public ::testing::Test
{
protected:
    TableSwapTest() { Prepare(); }
    // The rename hook is set through a free function and outlives the fixture, so it is cleared
    // here even when a test stops at a failed assertion.
    ~TableSwapTest() override { SetRenameHook({}); }

    // The old table in the folder and its backup copy and new files in the slot, afresh.
    void Prepare()
    {
        // Everything goes, including the slot and a journal left by an earlier crash, so a test
        // can call this again between its cases.
        for (const auto& entry : fs::directory_iterator(dir.path()))
            fs::remove_all(entry.path());
        fs::create_directories(dir / "SLOT");
        for (const auto& [name, text] : kOld) {
            qvtest::WriteFile(dir / name, text);
            qvtest::WriteFile(dir / "SLOT" / name, text); // the backup copy
        }
        // Drops the first two letters and puts NEW in front: CBTICK.DBF becomes SLOT/NEWTICK.DBF.
        for (const auto& [name, text] : kNew)
            qvtest::WriteFile(dir / "SLOT" / ("NEW" + name.substr(2)), text);
    }

    // Each entry gives the new file, the table file it replaces and the backup copy, in that
    // order, as paths relative to the data directory. The directory itself is passed to the swap
    // separately.
    std::vector<SwapFile> Files() const
    {
        std::vector<SwapFile> files;
        for (const auto& [name, text] : kOld)
            files.push_back({"SLOT/NEW" + name.substr(2), name, "SLOT/" + name});
        return files;
    }

    // The swap, crashing before its rename number `crashAt` (counted from 1).
    void SwapCrashingAt(int crashAt)
    {
        int renames = 0;
        SetRenameHook([&](const fs::path&, const fs::path&) {
            // The hook runs before the rename it is asked about, so `crashAt - 1` renames have
            // been done when it throws. Returning true lets a rename go ahead.
            if (++renames == crashAt)
                throw Crash();
            return true;
        });
        std::string failed;
        // Expecting the throw also proves that the swap gets as far as rename `crashAt`; a swap
        // with fewer renames would fail here.
        EXPECT_THROW(SwapTableFiles(dir.path(), "rebuild", Files(), failed), Crash);
        // The hook refers to the local counter, so it must be gone before this method returns. It
        // would also disturb the renames of the recovery that follows.
        SetRenameHook({});
        ASSERT_TRUE(fs::exists(dir / "QVSWAP.JNL"));
    }

    Contents Tables() const
    {
        Contents now;
        // A file that is absent gets a text found in neither version, so a gap never compares
        // equal to the old or the new set.
        for (const auto& [name, text] : kOld)
            now[name] = fs::exists(dir / name) ? qvtest::ReadFile(dir / name) : "(missing)";
        return now;
    }

    qvtest::TempDir dir;
};

TEST_F(TableSwapTest, ACompleteSwapReplacesEveryFileAndKeepsTheOldOnesInTheSlot)
{
    std::string failed;
    ASSERT_TRUE(SwapTableFiles(dir.path(), "rebuild", Files(), failed)) << failed;
    EXPECT_EQ(Tables(), kNew);
    EXPECT_EQ(qvtest::ReadFile(dir / "SLOT" / "CBTICK.DBT"), "old memos");
    // The new file was moved into place and not copied, so its name is gone from the slot.
    EXPECT_FALSE(fs::exists(dir / "SLOT" / "NEWTICK.DBT"));
    EXPECT_FALSE(fs::exists(dir / "QVSWAP.JNL"));
    EXPECT_EQ(RecoverTableSwap(dir.path()).state, SwapRecovery::None);
}

TEST_F(TableSwapTest, ACrashedSwapIsFinishedOrRolledBackWhole)
{
    struct Case
    {
        const char* name;
        int crashAt; // the forward rename the crash comes before
        std::function<void(const fs::path& dir)> afterCrash;
        SwapRecovery expected;
        const Contents& tables;
    };
    // Each file takes two renames, the old one aside and the new one in, so three files make six.
    // A crash before number 4 leaves the DBF replaced and the old DBT aside, with NEWTICK.DBT
    // still in the slot to be cut from 10 bytes to 3. Recovery goes forward only while the
    // remaining new files are whole; otherwise even the DBF already replaced has to come back.
    const Case cases[] = {
        {"before the first rename", 1, {}, SwapRecovery::Finished, kNew},
        {"between moving the old table aside and the new one in",
         2,
         {},
         SwapRecovery::Finished,
         kNew},
        {"before the last rename", 6, {}, SwapRecovery::Finished, kNew},
        {"with a new memo file cut short", 4,
         [](const fs::path& d) { fs::resize_file(d / "SLOT" / "NEWTICK.DBT", 3); },
         SwapRecovery::RolledBack, kOld},
        {"with a new index gone", 3,
         [](const fs::path& d) { fs::remove(d / "SLOT" / "NEWTICK.MDX"); },
         SwapRecovery::RolledBack, kOld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare();
        SwapCrashingAt(c.crashAt);
        if (c.afterCrash)
            c.afterCrash(dir.path());
        const SwapRecoveryResult result = RecoverTableSwap(dir.path());
        EXPECT_EQ(result.state, c.expected);
        // The job name passed to the swap comes back from recovery, which is given nothing but the
        // directory.
        EXPECT_EQ(result.strJob, "rebuild");
        EXPECT_EQ(Tables(), c.tables);
        EXPECT_FALSE(fs::exists(dir / "QVSWAP.JNL"));
        // The names the old files were moved aside to must not be left over, whichever way the
        // recovery went.
        for (const auto& [name, text] : kOld)
            EXPECT_FALSE(fs::exists(dir / (name + ".old~"))) << name;
        EXPECT_EQ(RecoverTableSwap(dir.path()).state, SwapRecovery::None) << "once is enough";
    }
}

TEST_F(TableSwapTest, ASwapStillRunningIsLeftAlone)
{
    // Two renames are done at this point: the DBF is the new one, while the DBT and MDX are still
    // the old ones.
    SwapCrashingAt(3);
    const Contents midway = Tables();
    // The running swap's lock on its journal, as its process holds it.
    const int fd = ::open((dir / "QVSWAP.JNL").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Zeroed start and length make the lock cover the whole file, and F_OFD_SETLK needs a zero
    // l_pid. An open file description lock also conflicts with another open in the same process; a
    // classic fcntl lock would not, and this test could not stand in for a second process.
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
    EXPECT_EQ(RecoverTableSwap(dir.path()).state, SwapRecovery::Busy);
    EXPECT_EQ(Tables(), midway);
    EXPECT_TRUE(fs::exists(dir / "QVSWAP.JNL"));
    ::close(fd);
    // Closing the descriptor released the lock, so the same journal is now taken up and the swap
    // finished.
    EXPECT_EQ(RecoverTableSwap(dir.path()).state, SwapRecovery::Finished);
    EXPECT_EQ(Tables(), kNew);
}

TEST_F(TableSwapTest, AFailedRenameUndoesTheSwapAtOnceAndNamesTheFile)
{
    // Only the move of the new index fails. It belongs to the last of the three files, so the DBF
    // and DBT have already been replaced and must be undone.
    SetRenameHook(
        [](const fs::path& from, const fs::path&) { return from.filename() != "NEWTICK.MDX"; });
    std::string failed;
    EXPECT_FALSE(SwapTableFiles(dir.path(), "rebuild", Files(), failed));
    // The name reported is the table file that could not be replaced, with its full path, not the
    // file in the slot that failed to move.
    EXPECT_EQ(failed, (dir / "CBTICK.MDX").string());
    EXPECT_EQ(Tables(), kOld);
    // Undoing also returns the new files to the slot with their contents intact.
    EXPECT_EQ(qvtest::ReadFile(dir / "SLOT" / "NEWTICK.DBT"), "new memos!");
    EXPECT_FALSE(fs::exists(dir / "QVSWAP.JNL"));
}

} // namespace
