// Many processes writing one ticket table with all its tags, readers walking it meanwhile, and
// writers killed in the middle of their work.
#include "DbaseTestUtil.h"
#include "Schemas.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Returns the record numbers in the order the tag yields them. Any non-zero result ends the loop,
// an error as well as the end, so a broken walk shows up as a shorter list. The tag is deselected
// afterwards so that later walks do not follow it by accident.
std::vector<long> TagOrder(DATA4* d4, TAG4* tag)
{
    d4tagSelect(d4, tag);
    std::vector<long> recs;
    for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1))
        recs.push_back(d4recNoLow(d4));
    d4tagSelect(d4, nullptr);
    return recs;
}

// Every tag walked as it stands, then as a full rebuild of the index makes it.
void ExpectTagsEqualAReindex(DATA4* d4)
{
    // The lists are keyed by tag name, so the comparison does not rely on TAG4 pointers staying
    // the same across the rebuild.
    std::map<std::string, std::vector<long>> before;
    for (TAG4* t = d4tagNext(d4, nullptr); t; t = d4tagNext(d4, t))
        before[t4alias(t)] = TagOrder(d4, t);
    // A fatal assertion leaves only this helper; the calling test carries on with its next
    // statement.
    ASSERT_EQ(i4reindex(d4index(d4, nullptr)), 0);
    for (TAG4* t = d4tagNext(d4, nullptr); t; t = d4tagNext(d4, t))
        EXPECT_EQ(before[t4alias(t)], TagOrder(d4, t)) << t4alias(t);
}

// Fills the ticket fields with random picks from small sets, so many records share the same keys
// and the tags have to order duplicates.
void SetTicket(DATA4* d4, long number, std::mt19937& rng)
{
    static const char* names[] = {"Anna", "Bob", "Carla", "", "Zoe"};
    static const char* status[] = {"O", "C", "H"};
    char nr[8];
    // Number 7 becomes 000007. The buffer holds seven digits and the terminator, which still fits
    // 4000001, the first number of writer 40.
    std::snprintf(nr, sizeof nr, "%06ld", number);
    f4assign(d4field(d4, "TICKETNR"), nr);
    f4assign(d4field(d4, "USER_NAME"), names[rng() % 5]);
    f4assign(d4field(d4, "ASSIGN_TO"), names[rng() % 5]);
    f4assign(d4field(d4, "STATUS"), status[rng() % 3]);
    f4assign(d4field(d4, "PRIORITY"), std::to_string(1 + rng() % 5).c_str());
    f4assign(d4field(d4, "EDITBY"), rng() % 3 ? "" : "TOM");
    f4assign(d4field(d4, "UDFD1"), rng() % 2 ? "" : "20261217");
}

// Appends, rewrites, deletes and recalls at random; each append takes a number of its own.
QV_TEST_CHILD(mixed_writer)
{
    // The arguments are the table path, the writer's number and the number of operations. Each
    // failing step has its own exit code, so the parent's report tells where the writer stopped.
    TestCode4 c4;
    // Raises the test context's wait of 2000, since several writers compete for the same locks and
    // a timeout would end this one with an error.
    c4.lockWaitMs = 30000;
    DATA4* d4 = d4open(&c4, args[0].c_str());
    if (!d4)
        return 1;
    const long writer = std::stol(args[1]);
    const int ops = std::stoi(args[2]);
    // Written only after the open has succeeded; the kill tests wait for this file before they
    // start their delay.
    qvtest::WriteFile(args[0] + ".started", "");
    // Seeding with the writer's number gives each writer its own repeatable stream of choices;
    // only the interleaving between processes varies.
    std::mt19937 rng(static_cast<unsigned>(writer));
    long appended = 0;
    for (int i = 0; i < ops; ++i) {
        const unsigned op = rng() % 10;
        // Four in ten operations append. An empty table forces an append too, because the choice
        // of a target below would otherwise divide by zero.
        if (op < 4 || d4recCountDo2(d4) == 0) {
            d4appendStart(d4, 0);
            d4blank(d4);
            // Each writer has its own range: the third append of writer 2 is 200003. The ranges
            // stay apart as long as a writer appends fewer than 100000 records.
            SetTicket(d4, writer * 100000 + ++appended, rng);
            if (d4append(d4) != 0)
                return 2;
            d4unlock(d4);
            continue;
        }
        // Record numbers start at 1, so with ten records the remainder 0 to 9 becomes 1 to 10.
        const long target = 1 + static_cast<long>(rng() % static_cast<unsigned>(d4recCountDo2(d4)));
        if (d4goLow(d4, target, 1) != 0)
            return 3;
        if (op < 7) {
            // A rewrite keeps the ticket number and changes the other fields. The number is copied
            // out first because SetTicket assigns that same field again.
            const std::string number = f4str(d4field(d4, "TICKETNR"));
            SetTicket(d4, std::stol(number), rng);
        } else if (op < 9) {
            d4delete(d4);
        } else {
            d4recall(d4);
        }
        // The change is written while the record is still locked, and the result is kept so that
        // the unlock happens on failure as well.
        const int rc = d4flush(d4);
        d4unlock(d4);
        // A recall may meet a live record that took the number meanwhile.
        if (rc != 0 && rc != r4unique)
            return 4;
    }
    // The parent adds up these files to learn how many records the table must hold.
    qvtest::WriteFile(args[0] + ".count" + args[1], std::to_string(appended));
    return c4.errorCode == 0 ? 0 : 5;
}

// Walks a tag again and again while others write: the entries must always be in order.
QV_TEST_CHILD(ordered_reader)
{
    // The arguments are the table path and the tag name. Exit code 2 means entries out of order, 3
    // an engine error during a walk.
    TestCode4 c4;
    DATA4* d4 = d4open(&c4, args[0].c_str());
    if (!d4)
        return 1;
    d4tagSelect(d4, d4tag(d4, args[1].c_str()));
    TAG4* tag = d4tagSelected(d4);
    while (!fs::exists(args[0] + ".stop")) {
        d4refresh(d4);
        // Starts afresh on each pass, so the first entry of a walk is not compared with the last
        // one of the walk before. A record number of zero stands for no previous entry.
        dbase::TagEntry previous;
        for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1)) {
            const dbase::TagEntry& e = d4->tagEntry;
            if (previous.recNo) {
                const int c = tag->Compare(reinterpret_cast<const unsigned char*>(previous.key.data()),
                                           reinterpret_cast<const unsigned char*>(e.key.data()), tag->keyLen);
                // Equal keys must come in rising record numbers. With one key, record 12 followed
                // by 9 fails, and so does 12 followed by 12, which catches an entry returned
                // twice.
                if (c > 0 || (c == 0 && previous.recNo >= e.recNo))
                    return 2;
            }
            // A copy is needed, as e refers to the table's current entry, which the next skip
            // replaces.
            previous = e;
        }
        if (c4.errorCode != 0)
            return 3;
    }
    return 0;
}

// Gives each test an empty ticket table in its own directory, closed again so that the test and
// its child processes open it themselves. The member order matters: c4 is destroyed before dir, so
// tables close while their directory still exists.
class ConcurrencyTest : public ::testing::Test {
protected:
    qvtest::TempDir dir;
    TestCode4 c4;
    std::string path = (dir / "CBTICK").string();
    void SetUp() override
    {
        DATA4* d4 = d4create(&c4, path.c_str(), kTicketFields, kTicketTags);
        ASSERT_NE(d4, nullptr) << c4.errorText;
        d4close(d4);
    }
};

TEST_F(ConcurrencyTest, FourWritersKeepEveryTagRightWhileReadersWalkInOrder)
{
    constexpr int kWriters = 4, kOps = 2500;
    std::vector<std::unique_ptr<qvtest::ChildProcess>> writers, readers;
    // Readers start before the writers, so that their walks overlap the changes.
    for (const char* tag : {"TUSER", "TEDITBY"})
        readers.push_back(std::make_unique<qvtest::ChildProcess>(qvtest::ChildCommand("ordered_reader", {path, tag})));
    for (int w = 1; w <= kWriters; ++w)
        writers.push_back(std::make_unique<qvtest::ChildProcess>(
            qvtest::ChildCommand("mixed_writer", {path, std::to_string(w), std::to_string(kOps)})));
    for (auto& w : writers) {
        const auto r = w->Wait();
        EXPECT_EQ(r.exitCode, 0) << r.output;
    }
    // Readers loop until this file appears, so it must be written before waiting for them. The
    // checks on the writers are non-fatal, which lets the test get here even after a writer
    // failed.
    qvtest::WriteFile(path + ".stop", "");
    for (auto& r : readers) {
        const auto result = r->Wait();
        EXPECT_EQ(result.exitCode, 0) << "a reader saw entries out of order " << result.output;
    }

    DATA4* d4 = d4open(&c4, path.c_str());
    ASSERT_NE(d4, nullptr);
    long appended = 0;
    for (int w = 1; w <= kWriters; ++w)
        appended += std::stol(qvtest::ReadFile(path + ".count" + std::to_string(w)));
    // Deleting only marks a record and nothing packs the table here, so deleted records still
    // count.
    EXPECT_EQ(d4recCountDo2(d4), appended) << "no append lost";
    std::map<std::string, int> numbers;
    long live = 0;
    // No tag is selected, so this walk also meets deleted records, which have to be left out by
    // hand.
    for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1)) {
        if (!d4deleted(d4)) {
            ++live;
            ++numbers[FieldText(d4, "TICKETNR")];
        }
    }
    for (const auto& [number, n] : numbers)
        EXPECT_EQ(n, 1) << "live ticket number " << number << " is unique";
    // The ticket number tag must hold one entry for each live record and none for deleted ones.
    EXPECT_EQ(static_cast<long>(TagOrder(d4, d4tag(d4, "TNR")).size()), live);
    ExpectTagsEqualAReindex(d4);
    EXPECT_EQ(c4.errorCode, 0) << c4.errorText;
}

// Waits, for a bounded time, for a child to say it has opened the table.
bool WaitForStart(const std::string& path)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(path + ".started")) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        // A short poll keeps the gap between the child's open and the parent's delay small.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Kills a writer at a random moment, many times; the table must open and agree with a re-index.
TEST_F(ConcurrencyTest, AWriterKilledAnywhereLeavesATableThatOpensAndAgreesWithAReindex)
{
    std::mt19937 rng(99);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int rounds = 0;
    long lastCount = 0;
    // Ends after 40 rounds or 20 seconds, whichever comes first, so a slow machine runs fewer
    // rounds instead of overrunning.
    for (; rounds < 40 && std::chrono::steady_clock::now() < deadline; ++rounds) {
        // A marker left from the previous round would end the wait at once, and the kill could
        // land before the table is open.
        fs::remove(path + ".started");
        // The table is carried over between rounds, so each round takes a new writer number and
        // with it fresh ticket numbers. The operation count is large enough to keep the writer
        // busy until the kill.
        qvtest::ChildProcess writer(qvtest::ChildCommand("mixed_writer", {path, std::to_string(rounds + 1), "100000"}));
        // The kill lands while it writes, however slowly a loaded machine starts it.
        ASSERT_TRUE(WaitForStart(path));
        // The delay lies between 2 and just under 32 milliseconds.
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 30000));
        // SIGKILL cannot be caught, so no destructor or closing code runs in the child and the
        // files stay as its last write left them.
        kill(writer.pid(), SIGKILL);
        writer.Wait();

        TestCode4 check;
        DATA4* d4 = d4open(&check, path.c_str());
        ASSERT_NE(d4, nullptr) << "round " << rounds << ": " << check.errorText;
        const long count = d4recCountDo2(d4);
        // The writer never packs, so records counted in an earlier round must still be there.
        EXPECT_GE(count, lastCount);
        lastCount = count;
        const auto size = fs::file_size(path + ".DBF");
        // A longer file is accepted, since an interrupted append may leave bytes that the count
        // does not cover yet.
        EXPECT_GE(size, static_cast<uintmax_t>(d4->headerLen) + static_cast<uintmax_t>(count) * d4->recLen)
            << "the count never points past the data";
        ExpectTagsEqualAReindex(d4);
        EXPECT_EQ(check.errorCode, 0) << check.errorText;
        if (HasFailure())
            break;
    }
    // Guards against an empty success, in which every writer died before its first append.
    EXPECT_GT(lastCount, 0);
    RecordProperty("rounds", rounds);
}

// Signals after the open and before the pack, so the parent's delay is measured from the start of
// the work. Compression runs only if the pack succeeded.
QV_TEST_CHILD(pack_and_compress)
{
    TestCode4 c4;
    DATA4* d4 = d4open(&c4, args[0].c_str());
    if (!d4)
        return 1;
    qvtest::WriteFile(args[0] + ".started", "");
    return d4pack(d4) == 0 && d4memoCompress(d4) == 0 ? 0 : 2;
}

TEST_F(ConcurrencyTest, PackKilledHalfWayIsRolledBackAndPackKeepsOrderAndMemos)
{
    // Records with memos; every third deleted.
    DATA4* d4 = d4open(&c4, path.c_str());
    std::mt19937 rng(3);
    std::vector<std::pair<std::string, std::string>> expected; // live ticket numbers and memos, in order
    for (long i = 1; i <= 3000; ++i) {
        d4appendStart(d4, 0);
        d4blank(d4);
        SetTicket(d4, i, rng);
        // The filler runs from 0 to 699 characters, so the memos differ in length as well as in
        // text: ticket 701 gets a single x.
        const std::string memo = "problem " + std::to_string(i) + std::string(static_cast<size_t>(i % 700), 'x');
        f4memoAssign(d4field(d4, "PROBLEM"), memo.c_str());
        ASSERT_EQ(d4append(d4), 0);
        d4unlock(d4);
        if (i % 3 == 0) {
            // The appended record is still the current one, so this deletes the ticket just
            // written. Of 3000 records, 2000 stay live.
            d4delete(d4);
            d4unlock(d4);
        } else {
            expected.emplace_back(FieldText(d4, "TICKETNR"), memo);
        }
    }
    d4close(d4);
    // Reads the live rows in record order. Because deleted records are skipped, the result must be
    // the same before and after a pack.
    const auto live = [&](DATA4* t) {
        std::vector<std::pair<std::string, std::string>> rows;
        for (int rc = d4top(t); rc == 0; rc = d4skip(t, 1)) {
            if (!d4deleted(t))
                rows.emplace_back(FieldText(t, "TICKETNR"), std::string(f4memoView(d4field(t, "PROBLEM"))));
        }
        return rows;
    };

    // Fourteen delays from 0 to 39 milliseconds move the kill across the pack and the compression.
    // Each round goes on with the table the last one left, so the expected rows must hold whether
    // a pack was undone or finished.
    for (int delayMs = 0; delayMs < 40; delayMs += 3) {
        fs::remove(path + ".started");
        qvtest::ChildProcess packer(qvtest::ChildCommand("pack_and_compress", {path}));
        ASSERT_TRUE(WaitForStart(path));
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(packer.pid(), SIGKILL);
        packer.Wait();
        TestCode4 check;
        DATA4* t = d4open(&check, path.c_str());
        ASSERT_NE(t, nullptr) << check.errorText;
        EXPECT_EQ(live(t), expected) << "killed after " << delayMs << " ms";
        ExpectTagsEqualAReindex(t);
        // Once the table has been opened again, no journal may be left behind.
        EXPECT_FALSE(fs::exists(path + ".DBF.journal"));
    }

    // A last run without a kill shows that the work also completes: the 1000 deleted records are
    // gone.
    d4 = d4open(&c4, path.c_str());
    ASSERT_EQ(d4pack(d4), 0);
    ASSERT_EQ(d4memoCompress(d4), 0);
    EXPECT_EQ(d4recCountDo2(d4), static_cast<long>(expected.size()));
    EXPECT_EQ(live(d4), expected) << "live records keep their order and memos";
    ExpectTagsEqualAReindex(d4);
}

TEST_F(ConcurrencyTest, AFailedMemoCompressionLeavesTheTableAsItWas)
{
    DATA4* d4 = d4open(&c4, path.c_str());
    std::mt19937 rng(1);
    for (long i = 1; i <= 50; ++i) {
        d4appendStart(d4, 0);
        d4blank(d4);
        SetTicket(d4, i, rng);
        f4memoAssign(d4field(d4, "PROBLEM"), ("text of ticket " + std::to_string(i)).c_str());
        d4append(d4);
        d4unlock(d4);
    }
    d4close(d4);
    // Damage the last record's memo entry, so that compression fails near its end.
    std::string dbt = qvtest::ReadFile(path + ".DBT");
    // Changes the first byte of the file's last 512-byte block.
    dbt[dbt.size() - 512] = 'X';
    qvtest::WriteFile(path + ".DBT", dbt);
    const std::string dbfBefore = qvtest::ReadFile(path + ".DBF");

    d4 = d4open(&c4, path.c_str());
    EXPECT_EQ(d4memoCompress(d4), e4memoCorrupt);
    EXPECT_EQ(qvtest::ReadFile(path + ".DBF"), dbfBefore);
    // The reference is the damaged content, not the original: a failed compression must not alter
    // even the file it could not read.
    EXPECT_EQ(qvtest::ReadFile(path + ".DBT"), dbt);
    EXPECT_FALSE(fs::exists(path + ".DBF.journal"));
    // The same handle must stay usable after the failure and still read an intact memo.
    d4go(d4, 1);
    EXPECT_EQ(std::string(f4memoView(d4field(d4, "PROBLEM"))), "text of ticket 1");
}

} // namespace
