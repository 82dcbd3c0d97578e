/*
 * Checks that record locks, concurrent writes and whole-table jobs on one .DBF hold up when
 * several processes, or several opens in one process, share it. Tests start the children defined
 * here by name, pass them the table path and other arguments as strings, and judge them by exit
 * code. A child that holds a lock and its parent keep step through empty marker files: the child
 * writes one once the lock is held, and the parent writes "release" when its checks are done. Rows
 * are prepared by AppendRow and reach the table only when the caller goes on to d4append, then
 * d4unlock.
 */
#include "DbaseTestUtil.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace fs = std::filesystem;

namespace {

// FILL and CHECK are 200 bytes each so that one record is a long write, and the entry with a null
// name ends the list.
const FIELD4INFO kFields[] = {
    {"WRITER", 'N', 4, 0}, {"SEQ", 'N', 8, 0}, {"HITS", 'N', 8, 0}, {"FILL", 'C', 200, 0}, {"CHECK", 'C', 200, 0},
    {nullptr, 0, 0, 0},
};

// Polls about once a millisecond and gives up after 20000 tries, at least 20 seconds. It returns
// nothing on timeout, so a caller that depends on the file has to check for it afterwards.
void WaitForFile(const fs::path& path)
{
    for (int i = 0; i < 20000 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The FILL and CHECK fields of a record always carry the same bytes, so a torn write shows.
std::string Pattern(long seq, long version)
{
    // Non-negative arguments keep the letter within A to Z: seq 3 with version 0 gives 21, a 'V',
    // and with version 5 gives 26 % 26 = 0, an 'A'. Versions 26 apart share a letter.
    return std::string(200, static_cast<char>('A' + (seq * 7 + version) % 26));
}

// Only prepares the new record; the caller still has to call d4append and then d4unlock. HITS
// starts at 0, so the sum over the table later equals the number of increments made.
void AppendRow(DATA4* d4, long writer, long seq)
{
    d4appendStart(d4, 0);
    d4blank(d4);
    f4assignLong(d4field(d4, "WRITER"), writer);
    f4assignLong(d4field(d4, "SEQ"), seq);
    f4assignLong(d4field(d4, "HITS"), 0);
    f4assign(d4field(d4, "FILL"), Pattern(seq, 0).c_str());
    f4assign(d4field(d4, "CHECK"), Pattern(seq, 0).c_str());
}

// Holds a lock on one record until told to let go.
QV_TEST_CHILD(hold_record_lock)
{
    TestCode4 c4;
    DATA4* d4 = d4open(&c4, args[0].c_str());
    if (!d4 || d4lockInternal(d4, std::stol(args[1])) != r4success)
        return 1;
    // Written only after the lock is held, so a parent that sees the file can count on the
    // conflict.
    qvtest::WriteFile(args[2] + "/locked", "");
    WaitForFile(args[2] + "/release");
    d4unlock(d4);
    return 0;
}

// Appends rows and adds hits to existing ones: position, lock, read again, assign, flush, unlock.
QV_TEST_CHILD(append_and_rewrite)
{
    TestCode4 c4;
    // Writers queue for the same records, so a lock held by another one has to be waited for
    // rather than reported as a failure.
    c4.lockWaitMs = 20000;
    DATA4* d4 = d4open(&c4, args[0].c_str());
    if (!d4)
        return 1;
    const long writer = std::stol(args[1]);
    const int rows = std::stoi(args[2]);
    // Each writer number seeds its own sequence, which makes the targets differ between processes
    // yet repeat from run to run. Unsigned arithmetic wraps by definition, here and in the step
    // below.
    unsigned rng = static_cast<unsigned>(writer) * 2654435761u;
    for (int i = 1; i <= rows; ++i) {
        AppendRow(d4, writer, i);
        if (d4append(d4) != 0)
            return 2;
        // The new row is released before another record is asked for, so two writers cannot each
        // hold a row the other is waiting for.
        d4unlock(d4);
        rng = rng * 1103515245u + 12345u;
        // Record numbers start at 1: with 3 records the remainder 0 to 2 becomes 1 to 3. The count
        // cannot be zero, since this process has just appended a row.
        const long target = 1 + static_cast<long>(rng % static_cast<unsigned>(d4recCountDo2(d4)));
        // The last argument asks for the lock along with the move. HITS must be read under that
        // lock, or two writers could both read 5 and both store 6.
        if (d4goLow(d4, target, 1) != 0)
            return 3;
        FIELD4* hits = d4field(d4, "HITS");
        f4assignLong(hits, f4long(hits) + 1);
        // SEQ is never changed here, so the pattern is built from the row's own number and this
        // writer's round, and both fields receive the same bytes.
        const long seq = f4long(d4field(d4, "SEQ"));
        f4assign(d4field(d4, "FILL"), Pattern(seq, i).c_str());
        f4assign(d4field(d4, "CHECK"), Pattern(seq, i).c_str());
        // Flush comes before unlock so the next holder of the record reads the new HITS and not
        // the old value.
        if (d4flush(d4) != 0 || d4unlock(d4) != 0)
            return 4;
    }
    return c4.errorCode == 0 ? 0 : 5;
}

// Holds the short lock that writers take around one write, and keeps it, as a program stopped
// in the middle of a write would.
QV_TEST_CHILD(stall_in_a_write)
{
    dbase::File4 file;
    // The locked range begins at offset 0 and so takes in the table header, which is why an open
    // by another process cannot get past its first read.
    if (file.Open(args[0]) != 0 || !file.MirrorLock(0, 1 << 20, true))
        return 1;
    qvtest::WriteFile(args[1] + "/stalled", "");
    WaitForFile(args[1] + "/release");
    // There is no unlock call; the lock ends with the file object and the process.
    return 0;
}

// Gives each test a fresh SHARED table with three rows of writer 0, SEQ 1 to 3, closed again so
// that every test decides for itself how it is opened.
class LockTest : public ::testing::Test {
protected:
    // Declared first because path is built from it, and because members are destroyed in reverse
    // order, so the directory outlives c4 and its open files.
    qvtest::TempDir dir;
    TestCode4 c4;
    std::string path = (dir / "SHARED").string();
    void SetUp() override
    {
        DATA4* d4 = d4create(&c4, path.c_str(), kFields, nullptr);
        ASSERT_NE(d4, nullptr);
        for (long i = 1; i <= 3; ++i) {
            AppendRow(d4, 0, i);
            d4append(d4);
            d4unlock(d4);
        }
        d4close(d4);
    }
};

TEST_F(LockTest, ARecordLockedByAnotherProcessFailsUntilItIsReleased)
{
    qvtest::ChildProcess child(qvtest::ChildCommand("hold_record_lock", {path, "2", dir.str()}));
    WaitForFile(dir / "locked");
    // WaitForFile also returns on timeout; without this check a child that failed to start would
    // show up as a confusing lock result.
    ASSERT_TRUE(fs::exists(dir / "locked"));

    DATA4* d4 = d4open(&c4, path.c_str());
    // With no waiting time a conflict is reported at once instead of being retried until the child
    // lets go.
    c4.lockWaitMs = 0;
    EXPECT_EQ(d4lockInternal(d4, 2), r4locked);
    EXPECT_EQ(d4goLow(d4, 2, 1), r4locked);
    EXPECT_EQ(d4lockInternal(d4, 3), r4success) << "other records stay free";
    d4unlock(d4);

    qvtest::WriteFile(dir / "release", "");
    // The child notices the release file only at its next poll, so the lock needs time to come
    // free.
    c4.lockWaitMs = 10000;
    EXPECT_EQ(d4lockInternal(d4, 2), r4success);
    d4unlock(d4);
    EXPECT_EQ(child.Wait().exitCode, 0);
}

TEST_F(LockTest, AProgramStoppedInAWriteMakesReadsFailNotHang)
{
    // The child opens the file itself, not a table, so it needs the name with its extension.
    qvtest::ChildProcess child(qvtest::ChildCommand("stall_in_a_write", {path + ".DBF", dir.str()}));
    WaitForFile(dir / "stalled");
    // Set through the class and not on one table, so it outlives this test's objects; it is put
    // back to 10000 below for the tests that follow.
    dbase::File4::SetMirrorWaitMs(100);
    DATA4* d4 = d4open(&c4, path.c_str());
    EXPECT_EQ(d4, nullptr) << "the header cannot be read";
    EXPECT_LT(c4.errorCode, 0);
    qvtest::WriteFile(dir / "release", "");
    // Waiting for the child to end guarantees that its lock is gone before the second open.
    EXPECT_EQ(child.Wait().exitCode, 0);
    dbase::File4::SetMirrorWaitMs(10000);
    c4.errorCode = 0;
    d4 = d4open(&c4, path.c_str());
    ASSERT_NE(d4, nullptr);
    EXPECT_EQ(d4top(d4), 0);
}

TEST_F(LockTest, TwoOpensInOneProcessExcludeEachOtherAndKeepTheirLocks)
{
    DATA4* first = d4open(&c4, path.c_str());
    DATA4* second = d4open(&c4, path.c_str());
    DATA4* third = d4open(&c4, path.c_str());
    // All three opens belong to one process and one c4, so exclusion here cannot come from file
    // locks the system keeps per process.
    ASSERT_EQ(d4lockInternal(first, 1), r4success);
    c4.lockWaitMs = 0;
    EXPECT_EQ(d4lockInternal(second, 1), r4locked);
    d4close(third); // closing another open of the file must not drop the lock
    // On POSIX systems closing any descriptor of a file drops the record locks the process holds
    // on it; the same answer as before the close shows that first still has its lock.
    EXPECT_EQ(d4lockInternal(second, 1), r4locked);
    d4unlock(first);
    EXPECT_EQ(d4lockInternal(second, 1), r4success);
}

TEST_F(LockTest, ConcurrentAppendersAndRewritersLoseNothing)
{
    constexpr int kWriters = 4;
    constexpr int kRows = 300;
    // All children are started before the first Wait, so they really run side by side.
    std::vector<std::unique_ptr<qvtest::ChildProcess>> children;
    for (int w = 1; w <= kWriters; ++w)
        children.push_back(std::make_unique<qvtest::ChildProcess>(
            qvtest::ChildCommand("append_and_rewrite", {path, std::to_string(w), std::to_string(kRows)})));
    for (auto& child : children) {
        const auto result = child->Wait();
        EXPECT_EQ(result.exitCode, 0) << result.output;
    }

    DATA4* d4 = d4open(&c4, path.c_str());
    ASSERT_NE(d4, nullptr);
    // 3 rows from SetUp plus 4 * 300 appended ones make 1203.
    EXPECT_EQ(d4recCountDo2(d4), 3 + kWriters * kRows);
    std::map<std::pair<long, long>, int> seen;
    long hits = 0;
    // Counts each WRITER and SEQ pair: a lost append lowers the number of pairs, and a row written
    // twice raises a count above 1.
    for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1)) {
        ++seen[{f4long(d4field(d4, "WRITER")), f4long(d4field(d4, "SEQ"))}];
        hits += f4long(d4field(d4, "HITS"));
        EXPECT_EQ(FieldText(d4, "FILL"), FieldText(d4, "CHECK"));
    }
    EXPECT_EQ(seen.size(), 3u + kWriters * kRows) << "every row exactly once";
    for (const auto& [key, n] : seen)
        EXPECT_EQ(n, 1);
    EXPECT_EQ(hits, kWriters * kRows) << "no increment lost";
    const auto bytes = qvtest::ReadFile(dir / "SHARED.DBF");
    // Header, 1203 records and one end-of-file byte, with nothing left between or behind them by
    // appends that raced for the same place.
    EXPECT_EQ(bytes.size(), static_cast<size_t>(d4->headerLen) + (3 + kWriters * kRows) * d4->recLen + 1);
    EXPECT_EQ(bytes.back(), 0x1A);
}

TEST_F(LockTest, ReadersNeverSeeATornRecordOrACountAheadOfTheData)
{
    qvtest::ChildProcess writer(qvtest::ChildCommand("append_and_rewrite", {path, "9", "400"}));
    // Linux shows the process state in this file right after the program name in parentheses, so
    // ") Z" means it has exited but has not been waited for.
    const std::string stat = "/proc/" + std::to_string(writer.pid()) + "/stat";
    // The writer stays a zombie until it is waited for.
    const auto writerDone = [&] { return qvtest::ReadFile(stat).find(") Z") != std::string::npos; };
    DATA4* d4 = d4open(&c4, path.c_str());
    long lastCount = 0;
    bool done;
    do {
        // Sampled before the scan, not after it: when it is true the writer had finished before
        // the scan began, so that last pass has to see all 3 + 400 rows.
        done = writerDone();
        d4refresh(d4);
        long count = 0;
        for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1)) {
            ++count;
            ASSERT_EQ(FieldText(d4, "FILL"), FieldText(d4, "CHECK")) << "record " << d4recNoLow(d4);
            // A record counted before its data was written would show up with a blank WRITER.
            ASSERT_NE(FieldText(d4, "WRITER"), "    ");
        }
        EXPECT_GE(count, lastCount);
        lastCount = count;
    } while (!done);
    EXPECT_EQ(lastCount, 403);
    EXPECT_EQ(writer.Wait().exitCode, 0);
    EXPECT_TRUE(c4.messages.empty());
}

} // namespace

namespace {

// Keys of a tag in its order, the table walked through it.
std::vector<long> TagSeqs(DATA4* d4, const char* tag)
{
    d4tagSelect(d4, d4tag(d4, tag));
    std::vector<long> seqs;
    for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1))
        seqs.push_back(f4long(d4field(d4, "SEQ")));
    // Goes back to record order, which the plain walks in the tests below rely on.
    d4tagSelect(d4, nullptr);
    return seqs;
}

} // namespace

TEST(DeleteAllTest, MarksEveryRecordInOneJobAndWaitsForNoRecordAnotherProgramHolds)
{
    qvtest::TempDir dir;
    TestCode4 c4;
    const std::string path = (dir / "MARKED").string();
    // LIVE holds only records without the deletion mark, so it shows whether a job updates
    // filtered tags, while SEQ holds every record.
    const TAG4INFO tags[] = {{"SEQ", "SEQ", nullptr, 0, 0},
                             {"LIVE", "SEQ", ".NOT. DELETED()", 0, 0},
                             {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* d4 = d4create(&c4, path.c_str(), kFields, tags);
    ASSERT_NE(d4, nullptr);
    for (long i = 1; i <= 5; ++i) {
        AppendRow(d4, 0, i);
        ASSERT_EQ(d4append(d4), 0);
        d4unlock(d4);
    }
    // One record carries the mark already.
    ASSERT_EQ(d4go(d4, 4), 0);
    d4delete(d4);
    ASSERT_EQ(d4flush(d4), 0);
    d4unlock(d4);

    // Another open that has read every record before the job.
    TestCode4 otherC4;
    DATA4* other = d4open(&otherC4, path.c_str());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(TagSeqs(other, "LIVE"), (std::vector<long> {1, 2, 3, 5}));

    // One character per record in record order, '*' for a marked one. It reads through the second
    // open after a refresh, so it tells what reached the file.
    const auto marks = [&] {
        std::string text;
        d4refresh(other);
        for (int rc = d4top(other); rc == 0; rc = d4skip(other, 1))
            text += d4deleted(other) ? '*' : ' ';
        return text;
    };
    {
        // While another program holds a record, nothing is marked.
        qvtest::ChildProcess child(qvtest::ChildCommand("hold_record_lock", {path, "2", dir.str()}));
        WaitForFile(dir / "locked");
        ASSERT_TRUE(fs::exists(dir / "locked"));
        c4.lockWaitMs = 0;
        // Record 2 is held, yet the free records 1, 3 and 5 must stay unmarked as well: the job is
        // all or nothing.
        EXPECT_NE(d4deleteAll(d4), 0);
        EXPECT_EQ(marks(), "   * ");
        qvtest::WriteFile(dir / "release", "");
        EXPECT_EQ(child.Wait().exitCode, 0);
    }
    // Clears the error left by the refused job before the same c4 is used again.
    error4set(&c4, 0);
    c4.lockWaitMs = 10000;
    ASSERT_EQ(d4deleteAll(d4), 0);
    EXPECT_TRUE(d4eof(d4));
    EXPECT_EQ(marks(), "*****");
    // The tag that looks at the mark is emptied, the other keeps every key, in both opens.
    for (DATA4* open : {d4, other}) {
        EXPECT_EQ(TagSeqs(open, "LIVE"), std::vector<long> {});
        EXPECT_EQ(TagSeqs(open, "SEQ"), (std::vector<long> {1, 2, 3, 4, 5}));
    }
    // An empty table has nothing to mark.
    TestCode4 emptyC4;
    DATA4* empty = d4create(&emptyC4, (dir / "EMPTY").c_str(), kFields, tags);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(d4deleteAll(empty), 0);
    EXPECT_EQ(d4recCountDo2(empty), 0);
}

TEST(EmptyTest, RemovesEveryRecordInOneJobAndRefusesWhileAnotherProgramHoldsOne)
{
    qvtest::TempDir dir;
    TestCode4 c4;
    const std::string path = (dir / "EMPTIED").string();
    const TAG4INFO tags[] = {{"SEQ", "SEQ", nullptr, 0, 0},
                             {"LIVE", "SEQ", ".NOT. DELETED()", 0, 0},
                             {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* d4 = d4create(&c4, path.c_str(), kFields, tags);
    ASSERT_NE(d4, nullptr);
    // Returns nothing, as ASSERT_EQ requires; a failed assertion leaves only this lambda and not
    // the test.
    const auto append = [&](long first, long last) {
        for (long i = first; i <= last; ++i) {
            AppendRow(d4, 0, i);
            ASSERT_EQ(d4append(d4), 0);
            d4unlock(d4);
        }
    };
    append(1, 5);
    ASSERT_EQ(d4go(d4, 4), 0);
    d4delete(d4);
    ASSERT_EQ(d4flush(d4), 0);
    d4unlock(d4);
    // The header and the end-of-file mark, without records.
    const auto headerOnly = fs::file_size(path + ".DBF") - 5 * static_cast<uintmax_t>(d4recWidthLow(d4));

    // Another open that has read every record and both tags before the job.
    TestCode4 otherC4;
    DATA4* other = d4open(&otherC4, path.c_str());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(TagSeqs(other, "LIVE"), (std::vector<long> {1, 2, 3, 5}));
    // Walks in record order, where a record marked as deleted still appears: 4 is listed here but
    // missing from LIVE.
    const auto seqs = [&](DATA4* open) {
        d4refresh(open);
        std::vector<long> out;
        for (int rc = d4top(open); rc == 0; rc = d4skip(open, 1))
            out.push_back(f4long(d4field(open, "SEQ")));
        return out;
    };
    {
        // While another program holds a record, nothing changes.
        qvtest::ChildProcess child(qvtest::ChildCommand("hold_record_lock", {path, "2", dir.str()}));
        WaitForFile(dir / "locked");
        ASSERT_TRUE(fs::exists(dir / "locked"));
        c4.lockWaitMs = 0;
        EXPECT_EQ(d4empty(d4), e4lock);
        EXPECT_EQ(seqs(other), (std::vector<long> {1, 2, 3, 4, 5}));
        EXPECT_EQ(TagSeqs(other, "SEQ"), (std::vector<long> {1, 2, 3, 4, 5}));
        qvtest::WriteFile(dir / "release", "");
        EXPECT_EQ(child.Wait().exitCode, 0);
    }
    error4set(&c4, 0);
    c4.lockWaitMs = 10000;
    ASSERT_EQ(d4empty(d4), 0);
    EXPECT_TRUE(d4eof(d4));
    // The file itself must shrink by its five records, not merely carry a count of zero.
    EXPECT_EQ(fs::file_size(path + ".DBF"), headerOnly);
    // Both opens find no record, in record order or through either tag.
    for (DATA4* open : {d4, other}) {
        EXPECT_EQ(seqs(open), std::vector<long> {});
        EXPECT_EQ(d4recCountDo2(open), 0);
        EXPECT_EQ(TagSeqs(open, "LIVE"), std::vector<long> {});
        EXPECT_EQ(TagSeqs(open, "SEQ"), std::vector<long> {});
    }
    // New records start again at the first, and the tags hold only them.
    append(6, 7);
    // Two appends after the emptying end on record 2, so numbering did not go on from 5.
    EXPECT_EQ(d4recNoLow(d4), 2);
    for (DATA4* open : {d4, other}) {
        EXPECT_EQ(seqs(open), (std::vector<long> {6, 7}));
        EXPECT_EQ(TagSeqs(open, "LIVE"), (std::vector<long> {6, 7}));
        EXPECT_EQ(TagSeqs(open, "SEQ"), (std::vector<long> {6, 7}));
    }
    // An empty table stays empty.
    TestCode4 emptyC4;
    DATA4* empty = d4create(&emptyC4, (dir / "EMPTY").c_str(), kFields, tags);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(d4empty(empty), 0);
    EXPECT_EQ(d4recCountDo2(empty), 0);
    // The one message is from the refused d4empty; nothing else in the test may report anything,
    // and the second open must have stayed silent throughout.
    EXPECT_TRUE(c4.messages.size() == 1 && otherC4.messages.empty()) << c4.messages.size();
}
