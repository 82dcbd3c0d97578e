// The counter, presence and lock table: its creation on first use, the counters, presence, the
// supervisor lock and the open-ticket counts, each within one program and between real
// processes working on the same file.
#include "SyncTestUtil.h"
#include "TableDefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Drives the shared g_CBSync() object against a data folder that is set up before each test's
// first call, so a test can start from a folder with no CBSYNC table. Cases in one program set a
// value through the object and then read it back through the same object, through the raw table,
// or through ReadSyncRecords. Cases between programs prepare a starting value, run the child
// bodies through RunChildren with the folder as first argument, and then compare the stored totals
// with what the children together must have done. Count() is the shared probe for counters.
class CBSyncTest : public ::testing::Test
{
protected:
    SyncEnvironment env;
    CBSync& sync = g_CBSync();

    CBSyncTest() { env.MakeDataDirectory(); }

    // Passes an increment of 0, so a check does not move the counter it looks at. Kind 1 is the
    // ticket counter, kept in the record of type 10.
    long Count(int kind) { return sync.GetCounter(kind, 0); }
};

// ---- Creation on first use ----

TEST_F(CBSyncTest, FirstUseCreatesTheTableWithItsFieldsTagsAndCounterRecords)
{
    // Guards the point of the test: the call below has to be the one that makes the table.
    ASSERT_FALSE(fs::exists(env.dir / "CBSYNC.DBF"));
    EXPECT_EQ(sync.NextTicketNumber(1), "000001");
    ASSERT_TRUE(fs::exists(env.dir / "CBSYNC.DBF"));
    ASSERT_TRUE(fs::exists(env.dir / "CBSYNC.MDX"));

    // Uses its own CODE4, so fields and tags come from the files on disk and not from anything the
    // shared object holds.
    CODE4 c4;
    DATA4* d4 = d4open(&c4, (env.dir / "CBSYNC").c_str());
    ASSERT_NE(d4, nullptr);
    ASSERT_EQ(d4numFields(d4), 12);
    // Field numbers start at 1 and the array at 0, hence j - 1. The array ends at an entry with a
    // null name.
    for (int j = 1; kCBSyncFields[j - 1].name; ++j)
        EXPECT_STREQ(f4name(d4fieldJ(d4, j)), kCBSyncFields[j - 1].name);
    // Tags must come in the order of kCBSyncTags, though letter case is ignored. The size is
    // asserted first because the loop uses the same index on both sides.
    const auto tags = i4tagInfo(d4index(d4, nullptr));
    ASSERT_EQ(tags.size(), 14u);
    for (size_t i = 0; i < tags.size(); ++i)
        EXPECT_STRCASEEQ(tags[i].name, kCBSyncTags[i].name);
    d4close(d4);

    // One record of each counter kind; the ticket counter already moved on by the allocation.
    std::map<long, long> counters;
    // Types below 100 are the counters; records of type 100 and up hold assignments. Counting per
    // type shows a doubled record as 2 and a lost one as a missing key.
    for (const SyncRecord& r : ReadSyncRecords(env.dir.str()))
        if (r.type < 100)
            ++counters[r.type];
    EXPECT_EQ(counters, (std::map<long, long>{{10, 1}, {20, 1}, {30, 1}, {40, 1}, {50, 1},
                                               {60, 1}, {70, 1}, {80, 1}}));
    // The counter starts at 1; drawing 000001 left it at 2.
    EXPECT_EQ(Count(1), 2);
    EXPECT_EQ(sync.GetMaxHelpers(), 150);
    EXPECT_EQ(sync.FilesLocked(), 0);
}

TEST_F(CBSyncTest, AnExistingTableThatCannotBeOpenedIsNeverReplaced)
{
    const std::string garbage = "not a table at all";
    qvtest::WriteFile(env.dir / "CBSYNC.DBF", garbage);
    EXPECT_EQ(sync.Open(), 0);
    EXPECT_EQ(sync.NextTicketNumber(1), "");
    EXPECT_EQ(qvtest::ReadFile(env.dir / "CBSYNC.DBF"), garbage);
    EXPECT_FALSE(fs::exists(env.dir / "CBSYNC.MDX"));
}

TEST_F(CBSyncTest, ACreationWhoseFillFailsLeavesNoHalfMadeTable)
{
    // The fill of a new table needs this file, so removing it makes creation fail.
    fs::remove(env.dir / "ISHDR.FLE");
    EXPECT_EQ(sync.Open(), 0);
    // Both files must be gone again. An existing CBSYNC.DBF is not replaced, so a leftover would
    // keep a later start from creating a proper table.
    EXPECT_FALSE(fs::exists(env.dir / "CBSYNC.DBF"));
    EXPECT_FALSE(fs::exists(env.dir / "CBSYNC.MDX"));
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].text, "Unable to read ishdr.fle");
}

TEST_F(CBSyncTest, PathAndFolderRules)
{
    // The folder may come with or without its closing backslash: one is added when missing and not
    // doubled when present. A table built without a name refuses the folder with 0 and an error
    // text.
    CDbfTable withSlash("X.DBF"), without("X.DBF"), unnamed;
    withSlash.SetFolder("C:\\DATA\\");
    without.SetFolder("C:\\DATA");
    EXPECT_EQ(withSlash.Path(), without.Path());
    EXPECT_EQ(without.Path(), "C:\\DATA\\X.DBF");
    EXPECT_EQ(unnamed.SetFolder("C:\\DATA"), 0);
    EXPECT_EQ(unnamed.ErrorText(), "Database name is empty or was not set.");

    // A separate object that was given no folder, so Open has to fail on the missing path.
    CBSync noFolder;
    EXPECT_EQ(noFolder.Open(), 0);
    EXPECT_EQ(noFolder.ErrorText(), "Database path is empty or was not set.");

    // text goes in and is changed in place to trimmed; result is 1 when the trimmed text fits the
    // width.
    struct Case
    {
        std::string text;
        size_t width;
        std::string trimmed;
        int result;
    };
    // Blank text counts as fitting and becomes empty. Twelve characters against a width of 10 give
    // 0, and the text is left whole, so a caller that ignores the result still holds the long
    // text.
    for (const Case& c : std::vector<Case>{{"AB  ", 10, "AB", 1},
                                           {"   ", 10, "", 1},
                                           {"ABCDEFGHIJKL", 10, "ABCDEFGHIJKL", 0}}) {
        std::string text = c.text;
        EXPECT_EQ(TrimToWidth(text, c.width), c.result) << c.text;
        EXPECT_EQ(text, c.trimmed);
    }
    EXPECT_EQ(JoinFolderFile("C:\\Q", "users.fle"), "C:\\Q\\users.fle");
    EXPECT_EQ(JoinFolderFile("C:\\Q\\", "users.fle"), "C:\\Q\\users.fle");
    // A bare drive gives an empty path, not a joined one, so callers have to check for an empty
    // result.
    EXPECT_EQ(JoinFolderFile("C:", "users.fle"), "");
}

// ---- Counters ----

TEST_F(CBSyncTest, TicketNumbersAreSixZeroFilledDigitsAndRefusedBeyondThem)
{
    // Each row stores a start value, draws with the increment, and states the text returned and
    // the counter left behind. The text is the value before the increment: 42 with 1 gives 000042
    // and leaves 43, while 42 with 0 only looks.
    struct Case
    {
        int stored;
        int increment;
        std::string text;
        int left;
    };
    const Case cases[] = {
        {42, 1, "000042", 43},
        {42, 0, "000042", 42},
        {999999, 1, "999999", 1000000},
        {0, 1, "", 1}, // the ticket save's second try then gets 000001
        {1234567, 1, "", 1234567}, // past six digits: refused, the counter not moved
        {1000000, 0, "", 1000000},
    };
    for (const Case& c : cases) {
        // Every row sets its own start, so the rows do not depend on each other. A negative result
        // is the failure here.
        ASSERT_GE(sync.SetNextTicketNumber(c.stored), 0);
        EXPECT_EQ(sync.NextTicketNumber(c.increment), c.text) << c.stored;
        EXPECT_EQ(Count(1), c.left) << c.stored;
        // An empty number is not by itself an error: the row storing 0 returns an empty text,
        // moves the counter to 1 and leaves the error text empty. The refusals past 999999 do set
        // it.
        EXPECT_EQ(sync.ErrorText().empty(), c.stored <= 999999) << c.stored;
    }
    // The supervisor's import draws the number as a number, under the same limit.
    sync.SetNextTicketNumber(999999);
    // 999999 is still handed out and leaves 1000000. The next draw returns -1 and does not move
    // the counter further.
    EXPECT_EQ(sync.NextTicketValue(1), 999999);
    EXPECT_EQ(sync.NextTicketValue(1), -1);
    EXPECT_FALSE(sync.ErrorText().empty());
    EXPECT_EQ(Count(1), 1000000);

    // A block of numbers is drawn whole or not at all.
    struct Block
    {
        int stored;
        int count;
        int first;
        int left;
    };
    // A block uses the numbers from first to first + count - 1. From 999990, ten end exactly at
    // 999999; eleven would need 1000000, so none is given. A count of 0 is refused as well and
    // leaves the counter at 40.
    const Block blocks[] = {
        {40, 5000, 40, 5040},
        {999990, 10, 999990, 1000000}, // the last ten numbers there are
        {999990, 11, -1, 999990}, // one too many: refused, the counter not moved
        {40, 0, -1, 40},
    };
    for (const Block& b : blocks) {
        ASSERT_GE(sync.SetNextTicketNumber(b.stored), 0);
        EXPECT_EQ(sync.NextTicketBlock(b.count), b.first) << b.stored << " + " << b.count;
        EXPECT_EQ(Count(1), b.left) << b.stored << " + " << b.count;
    }
}

TEST_F(CBSyncTest, CountersReadSetAndReportTheirErrors)
{
    // Setters return 1 here, and a draw returns the value before its increment: 17 comes back,
    // then 18 is waiting.
    EXPECT_EQ(sync.SetNextUserNumber(17), 1);
    EXPECT_EQ(sync.NextUserNumber(1), 17);
    EXPECT_EQ(sync.NextUserNumber(0), 18);
    EXPECT_EQ(sync.SetTransNumber(5), 1);
    EXPECT_EQ(sync.NextTransNumber(1), 5);
    EXPECT_EQ(Count(3), 6);

    // Kinds 0 and 9 lie just outside the kinds used here, 1 to 8. Since -1 covers several
    // failures, LastError() is what tells a bad kind from a missing tag or a missing field.
    EXPECT_EQ(sync.GetCounter(9, 0), -1);
    EXPECT_EQ(sync.LastError(), kSyncBadKind);
    EXPECT_EQ(sync.SetCounter(0, 1), -1);
    EXPECT_EQ(sync.LastError(), kSyncBadKind);
    // The arguments are field, expected record type, tag and increment. The first call has a wrong
    // tag only, the second a wrong field only, so each error code is tied to one cause.
    EXPECT_EQ(sync.ReadCounter("CNTNUM", 10, "NOSUCHTAG", 0), -1);
    EXPECT_EQ(sync.LastError(), kSyncNoTag);
    EXPECT_EQ(sync.ReadCounter("NOFIELD", 10, "NXTICKNUM", 0), -1);
    EXPECT_EQ(sync.LastError(), kSyncNoField);
    // A tag whose record is not of the expected kind is neither read nor written.
    EXPECT_EQ(sync.WriteCounter("CNTNUM", 20, "NXTICKNUM", 77), -1);
    EXPECT_NE(Count(1), 77);

    // Kind 8 holds the lock flag, and exactly 1 means locked. Other nonzero values such as 2 and
    // -1 read as unlocked, so the flag must not be tested as a plain truth value.
    for (auto [value, locked] : std::vector<std::pair<int, int>>{{1, 1}, {2, 0}, {0, 0}, {-1, 0}}) {
        sync.SetCounter(8, value);
        EXPECT_EQ(sync.FilesLocked(), locked) << value;
    }
}

TEST_F(CBSyncTest, ClosingATicketLowersTheOpenCountInOneStepButNotBelowZero)
{
    // GetOpenCount(1) returns 2 and raises the count to 3. LowerOpenCount also returns the value
    // before its change, so the two calls give 3 and 2 and leave 1.
    sync.SetOpenCount(2);
    EXPECT_EQ(sync.GetOpenCount(1), 2);
    EXPECT_EQ(sync.LowerOpenCount(), 3);
    EXPECT_EQ(sync.LowerOpenCount(), 2);
    EXPECT_EQ(sync.GetOpenCount(0), 1);
    sync.SetOpenCount(0);
    // A result of 0 means there was nothing to lower; lowering from 1 would have returned 1.
    EXPECT_EQ(sync.LowerOpenCount(), 0);
    EXPECT_EQ(sync.GetOpenCount(0), 0);
}

// ---- Assignment records, presence, the lock ----

TEST_F(CBSyncTest, SeekTakesOnlyTheExactKey)
{
    // BOBBY goes in alone first, so a search that accepts a longer key starting with BOB would
    // wrongly succeed on the next line.
    ASSERT_EQ(sync.AddTechRecord("BOBBY"), 1);
    EXPECT_EQ(sync.SeekTechRecord("BOB"), 0);
    ASSERT_EQ(sync.AddTechRecord("BOB"), 1);
    EXPECT_EQ(sync.SeekTechRecord("BOB"), 1);
    // A successful seek leaves the table on the found record. KEY is padded with blanks, so
    // comparing four characters tells BOB from BOBBY.
    EXPECT_EQ(std::string(f4str(d4field(sync.Table(), "KEY"))).substr(0, 4), "BOB ");
    // The same id under a different record kind is a different key.
    EXPECT_EQ(sync.SeekDeptRecord("BOB"), 0);
    EXPECT_EQ(sync.SeekAssignRecord(77, "BOB"), 0);

    // An empty id and a type that is no assignment type are both refused with 0.
    EXPECT_EQ(sync.AddAssignRecord(100, ""), 0);
    EXPECT_EQ(sync.AddAssignRecord(77, "X"), 0);
    // A long id is not trimmed and is stored cut to the field's width.
    ASSERT_EQ(sync.AddTechRecord("ABCDEFGHIJKLMNOPQ"), 1);
    // The id has 17 characters and the key keeps the first 15, so it ends at O.
    const auto records = ReadSyncRecords(env.dir.str());
    EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                            [](const SyncRecord& r) { return r.key == "ABCDEFGHIJKLMNO"; }));
    // No call in this test adds the unassigned record of type 140, yet it has to be there; the
    // unassigned counts need a record to live in.
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const SyncRecord& r) {
        return r.type == 140 && r.key == "* Unassigned *";
    }));
}

TEST_F(CBSyncTest, PresenceListAndSettingsChangedFlag)
{
    // Added out of order, so the lists below show key order and not the order of adding.
    for (const char* id : {"CD", "AB", "EF"})
        ASSERT_EQ(sync.AddTechRecord(id), 1);
    // The old text must be cleared even when nobody is online and the call returns 0.
    std::string list = "stale";
    EXPECT_EQ(sync.GetOnlineList(list, ","), 0);
    EXPECT_EQ(list, "");
    EXPECT_EQ(sync.AnyoneOnline(), 0);
    EXPECT_EQ(sync.CountOnline(), 0);

    // An id without a record is refused and does not count: two are online afterwards, not three.
    EXPECT_EQ(sync.SetOnline("ZZ", 1), 0);
    EXPECT_EQ(sync.SetOnline("CD", 1), 1);
    EXPECT_EQ(sync.SetOnline("AB", 1), 1);
    EXPECT_EQ(sync.AnyoneOnline(), 1);
    EXPECT_EQ(sync.CountOnline(), 2);
    EXPECT_EQ(sync.GetOnlineList(list, ","), 1);
    EXPECT_EQ(list, "AB,CD");
    // The separator may be longer than one character and stands between ids, with none at the end.
    EXPECT_EQ(sync.GetOnlineList(list, "; "), 1);
    EXPECT_EQ(list, "AB; CD");
    EXPECT_EQ(sync.SetOnline("AB", 0), 1);
    EXPECT_EQ(sync.GetOnlineList(list, ","), 1);
    EXPECT_EQ(list, "CD");

    // Each technician's own flag, whatever the key order.
    EXPECT_EQ(sync.SetHeaderUpdated("CD", 1), 1);
    EXPECT_EQ(sync.IsHeaderUpdated("AB"), 0);
    EXPECT_EQ(sync.IsHeaderUpdated("CD"), 1);
    EXPECT_EQ(sync.SetHeaderUpdated("CD", 0), 1);
    EXPECT_EQ(sync.IsHeaderUpdated("CD"), 0);
    // Unlike SetOnline, this returns 1 for an id without a record although nothing is kept. The
    // result does not prove that the flag was stored.
    EXPECT_EQ(sync.SetHeaderUpdated("ZZ", 1), 1);
    EXPECT_EQ(sync.IsHeaderUpdated("ZZ"), 0);
}

TEST_F(CBSyncTest, SupervisorLockAndItsLocker)
{
    std::string id = "unchanged";
    // The result is 0 with and without a lock. The id tells them apart, and it is emptied when
    // nobody holds the lock.
    EXPECT_EQ(sync.GetLockerID(id), 0);
    EXPECT_EQ(id, "");
    EXPECT_EQ(sync.SetLock(1, "SUP"), 0);
    EXPECT_EQ(sync.FilesLocked(), 1);
    EXPECT_EQ(sync.GetLockerID(id), 0);
    EXPECT_EQ(id, "SUP");
    // Clearing the lock also removes the stored id, although an id is passed again.
    EXPECT_EQ(sync.SetLock(0, "SUP"), 0);
    EXPECT_EQ(sync.FilesLocked(), 0);
    EXPECT_EQ(sync.GetLockerID(id), 0);
    EXPECT_EQ(id, "");
}

// ---- Open-ticket counts ----

TEST_F(CBSyncTest, PriorityCountsMoveByTheirDeltas)
{
    ASSERT_EQ(sync.AddTechRecord("AB"), 1);
    ASSERT_EQ(sync.AddDeptRecord("SALES"), 1);
    const int start[5] = {2, 0, 5, 0, 1};
    // Result conventions differ: setting and adding return 0 when they worked, while reading
    // returns 1 when the record was found.
    ASSERT_EQ(sync.SetTechPrio("AB", start), 0);
    const int delta[5] = {0, 1, 0, 0, 0};
    EXPECT_EQ(sync.AddTechPrio("AB", delta), 0);
    int counts[5] = {};
    ASSERT_EQ(sync.GetTechPrio("AB", counts), 1);
    EXPECT_EQ(std::vector<int>(counts, counts + 5), (std::vector<int>{2, 1, 5, 0, 1}));
    int high = -1, low = -1;
    // The first two counts form the high sum and the last three the low one: 2 + 1 = 3 and 5 + 0 +
    // 1 = 6.
    EXPECT_EQ(sync.GetTechPrioSums("AB", high, low), 0);
    EXPECT_EQ(high, 3);
    EXPECT_EQ(low, 6);

    // Counts are not clamped: a close that runs ahead of its open leaves -1 until a resync.
    const int minus[5] = {0, 0, 0, -1, 0};
    EXPECT_EQ(sync.AddDeptPrio("SALES", minus), 0);
    ASSERT_EQ(sync.GetDeptPrio("SALES", counts), 1);
    EXPECT_EQ(counts[3], -1);

    const int one[5] = {1, 1, 1, 1, 1};
    // The unassigned record starts at zeros, so adding one everywhere gives 2 high and 3 low.
    EXPECT_EQ(sync.AddUnassignedPrio(one), 0);
    EXPECT_EQ(sync.GetUnassignedPrioSums(high, low), 0);
    EXPECT_EQ(high, 2);
    EXPECT_EQ(low, 3);

    // A technician without a record: nothing changes, nothing is read.
    EXPECT_EQ(sync.AddTechPrio("ZZ", one), 0);
    int untouched[5] = {9, 9, 9, 9, 9};
    EXPECT_EQ(sync.GetTechPrio("ZZ", untouched), 0);
    EXPECT_EQ(untouched[0], 9);
    // GetTechPrio leaves the caller's array alone, but the sums are written: they held 2 and 3
    // from the step above and are now 0.
    EXPECT_EQ(sync.GetTechPrioSums("ZZ", high, low), 0);
    EXPECT_EQ(high, 0);
    EXPECT_EQ(low, 0);
}

// ---- Between processes ----

// Allocates `count` ticket numbers and prints each on its own line.
QV_TEST_CHILD(allocate_tickets)
{
    // Must come before the first use of g_CBSync(), since this runs in a separate program that
    // learns the folder only from its arguments.
    UseSyncFolder(args[0]);
    const int count = std::stoi(args[1]);
    for (int i = 0; i < count; ++i) {
        const std::string number = g_CBSync().NextTicketNumber(1);
        // The exit code carries the failure to the parent, which checks it before it reads the
        // output.
        if (number.empty())
            return 1;
        std::printf("%s\n", number.c_str());
    }
    return 0;
}

// Adds 1 to the technician's first count and lowers the open count, `count` times each.
QV_TEST_CHILD(move_counts)
{
    UseSyncFolder(args[0]);
    const int one[5] = {1, 0, 0, 0, 0};
    for (int i = 0; i < std::stoi(args[1]); ++i) {
        // The two calls signal success differently: 0 from the addition, zero or more from the
        // lowering.
        if (g_CBSync().AddTechPrio("AB", one) != 0 || g_CBSync().LowerOpenCount() < 0)
            return 1;
    }
    return 0;
}

// Sets the supervisor lock (args[1] = "1" and an id) or clears it.
QV_TEST_CHILD(set_lock)
{
    UseSyncFolder(args[0]);
    // The result becomes the exit code, which fits because 0 means success. Clearing needs no id,
    // so a missing third argument becomes an empty one.
    return g_CBSync().SetLock(std::stoi(args[1]), args.size() > 2 ? args[2] : "");
}

// Opens the table, creating it when the folder has none, and reports the ticket number taken.
QV_TEST_CHILD(first_use)
{
    UseSyncFolder(args[0]);
    const std::string number = g_CBSync().NextTicketNumber(1);
    std::printf("%s\n", number.c_str());
    return number.empty() ? 1 : 0;
}

// Starts all children before waiting for the first, so that they can overlap; waiting inside the
// first loop would run them one after another. Results come back in starting order, not in the
// order of finishing.
std::vector<qvtest::ProcessResult> RunChildren(const std::string& name,
                                               const std::vector<std::string>& args, int count)
{
    std::vector<std::unique_ptr<qvtest::ChildProcess>> children;
    for (int i = 0; i < count; ++i)
        children.push_back(
            std::make_unique<qvtest::ChildProcess>(qvtest::ChildCommand(name, args)));
    std::vector<qvtest::ProcessResult> results;
    for (auto& child : children)
        results.push_back(child->Wait());
    return results;
}

TEST_F(CBSyncTest, FourProcessesAllocateOneThousandDistinctTicketNumbers)
{
    ASSERT_EQ(sync.SetNextTicketNumber(500), 1);
    // Lets go of the table before the children work on it. Count() below opens it again by itself.
    sync.Close();
    std::set<std::string> numbers;
    size_t total = 0;
    for (const auto& result : RunChildren("allocate_tickets", {env.dir.str(), "250"}, 4)) {
        ASSERT_EQ(result.exitCode, 0) << result.output;
        std::istringstream lines(result.output);
        // total counts the printed lines while the set drops repeats, so both reaching 1000 means
        // that no number was given out twice.
        for (std::string line; std::getline(lines, line); ++total) {
            EXPECT_EQ(line.size(), 6u) << line;
            numbers.insert(line);
        }
    }
    EXPECT_EQ(total, 1000u);
    EXPECT_EQ(numbers.size(), 1000u);
    // Six zero-filled digits sort as text in number order. 4 x 250 draws from 500 cover 500 to
    // 1499 and leave 1500.
    EXPECT_EQ(*numbers.begin(), "000500");
    EXPECT_EQ(*numbers.rbegin(), "001499");
    EXPECT_EQ(Count(1), 1500);
}

TEST_F(CBSyncTest, CountsMovedByManyProcessesLoseNoChange)
{
    ASSERT_EQ(sync.AddTechRecord("AB"), 1);
    // 1000 is well above the 400 lowerings to come, so the floor at zero cannot hide a lost
    // change.
    ASSERT_EQ(sync.SetOpenCount(1000), 0);
    sync.Close();
    for (const auto& result : RunChildren("move_counts", {env.dir.str(), "100"}, 4))
        ASSERT_EQ(result.exitCode, 0) << result.output;
    int counts[5] = {};
    ASSERT_EQ(sync.GetTechPrio("AB", counts), 1);
    // 4 x 100 additions give 400, and 1000 - 400 leaves 600. Two programs reading the same old
    // value would lose a step and miss these totals.
    EXPECT_EQ(counts[0], 400);
    EXPECT_EQ(sync.GetOpenCount(0), 600);
}

TEST_F(CBSyncTest, ALockSetByOneProcessIsSeenByAnother)
{
    // The table stays open in this program while a child changes it, so the later reads must fetch
    // the flag again and not repeat the 0 seen here.
    ASSERT_EQ(sync.FilesLocked(), 0);
    ASSERT_EQ(RunChildren("set_lock", {env.dir.str(), "1", "SUPV"}, 1)[0].exitCode, 0);
    EXPECT_EQ(sync.FilesLocked(), 1);
    std::string id;
    sync.GetLockerID(id);
    EXPECT_EQ(id, "SUPV");
    ASSERT_EQ(RunChildren("set_lock", {env.dir.str(), "0"}, 1)[0].exitCode, 0);
    EXPECT_EQ(sync.FilesLocked(), 0);
    sync.GetLockerID(id);
    EXPECT_EQ(id, "");
}

TEST_F(CBSyncTest, ProgramsStartingTogetherCreateTheTableOnce)
{
    std::set<std::string> numbers;
    // No call to sync comes before this, so the table is still missing when the six programs
    // start.
    for (const auto& result : RunChildren("first_use", {env.dir.str()}, 6)) {
        ASSERT_EQ(result.exitCode, 0) << result.output;
        // The output still carries its line end, which does no harm because only distinctness is
        // checked.
        numbers.insert(result.output);
    }
    EXPECT_EQ(numbers.size(), 6u);
    long tickets = 0;
    // Adds 1 for each record of type 10. A second creation could leave two of them or start the
    // numbers over; one record and 1 + 6 = 7 rule that out.
    for (const SyncRecord& r : ReadSyncRecords(env.dir.str()))
        tickets += r.type == 10;
    EXPECT_EQ(tickets, 1);
    EXPECT_EQ(Count(1), 7);
}

} // namespace
