// Appends made as one batch: the files they leave, the index, unique tags, and the lock that
// keeps other programs' appends out until the batch ends.
#include "Batch4.h"
#include "DbaseTestUtil.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace fs = std::filesystem;

namespace {

// The entry with a null name ends the list. CODE and GRP are 8 and 4 characters wide, so a
// GRP+CODE key has 12.
const FIELD4INFO kFields[] = {
    {"CODE", 'C', 8, 0}, {"GRP", 'C', 4, 0}, {"NOTES", 'M', 10, 0}, {nullptr, 0, 0, 0},
};
// One tag of each sort a batch must maintain: unique, compound, descending and filtered. The
// numbered rows use only the groups G0 to G2, so G1 alone passes the filter.
const TAG4INFO kTags[] = {
    {"CODE", "CODE", nullptr, r4unique, 0},
    {"GRPCODE", "GRP+CODE", nullptr, 0, 0},
    {"GRPDOWN", "GRP", nullptr, 0, r4descending},
    {"NOTED", "CODE", "GRP = 'G1'", 0, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

// Only fills the record buffer; the caller stores it with d4append or with the batch's Add. Empty
// notes skip the memo assignment, so that record gets no long text at all.
void StartRow(DATA4* d4, const std::string& code, const std::string& group, const std::string& notes)
{
    d4appendStart(d4, 0);
    d4blank(d4);
    f4assign(d4field(d4, "CODE"), code.c_str());
    f4assign(d4field(d4, "GRP"), group.c_str());
    if (!notes.empty())
        f4memoAssign(d4field(d4, "NOTES"), notes.c_str());
}

// Row i of the tests' tables: every seventh without a long text.
void StartRow(DATA4* d4, long i)
{
    // Row 8 becomes C8, G2 and "note 8" followed by eight x's, while row 7 has no long text. Texts
    // of differing length make a misplaced memo block show up in the file comparison.
    StartRow(d4, "C" + std::to_string(i), "G" + std::to_string(i % 3),
             i % 7 ? "note " + std::to_string(i) + std::string(static_cast<size_t>(i % 900), 'x') : "");
}

// One append that does not wait: 0 appended, 1 locked out, 2 another failure.
QV_TEST_CHILD(append_without_waiting)
{
    TestCode4 c4;
    // The parent waits for this process while its batch holds the table, so the append has to give
    // up at once instead of waiting for a lock that cannot be released meanwhile.
    c4.lockWaitMs = 0;
    DATA4* d4 = d4open(&c4, args.at(0).c_str());
    if (!d4)
        return 2;
    StartRow(d4, "CHILD", "G9", "from another program");
    const int rc = d4append(d4);
    d4unlock(d4);
    return rc == r4success ? 0 : rc == r4locked ? 1 : 2;
}

class AppendBatchTest : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so c4 goes before the directory that holds its
    // tables.
    qvtest::TempDir dir;
    TestCode4 c4;

    // Adds rows 1 to `existing` one at a time, unlocking after each. The checks are EXPECT because
    // ASSERT can only be used in a function that returns void.
    DATA4* Create(const char* name, long existing)
    {
        DATA4* d4 = d4create(&c4, (dir / name).c_str(), kFields, kTags);
        EXPECT_NE(d4, nullptr);
        for (long i = 1; i <= existing; ++i) {
            StartRow(d4, i);
            EXPECT_EQ(d4append(d4), r4success);
            d4unlock(d4);
        }
        return d4;
    }

    // Runs the append in a separate process, so the lock is tested between programs. The result is
    // the child's exit code: 0 appended, 1 locked out, 2 anything else.
    int ChildAppend(const char* name)
    {
        return qvtest::RunProcess(qvtest::ChildCommand("append_without_waiting", {(dir / name).string()}))
            .exitCode;
    }
};

TEST_F(AppendBatchTest, ABatchLeavesTheFilesSingleAppendsLeaveAndKeepsOthersOutUntilItEnds)
{
    const long existing = 3;
    // Two full flushes and five records more, so the batch passes the flush limit twice and still
    // has a remainder for End() to write.
    const long added = 2 * dbase::AppendBatch::kRecordsPerFlush + 5;
    DATA4* single = Create("SINGLE", existing);
    DATA4* batched = Create("BATCHED", existing);
    for (long i = existing + 1; i <= existing + added; ++i) {
        StartRow(single, i);
        ASSERT_EQ(d4append(single), r4success);
        d4unlock(single);
    }
    {
        dbase::AppendBatch batch(batched);
        ASSERT_EQ(batch.Begin(), 0);
        for (long i = existing + 1; i <= existing + added; ++i) {
            StartRow(batched, i);
            ASSERT_EQ(batch.Add(), r4success) << i;
            // This is the first record after a full flush, so the child's attempt shows that
            // writing out a block of records does not let go of the lock.
            if (i == existing + dbase::AppendBatch::kRecordsPerFlush + 1) {
                EXPECT_EQ(ChildAppend("BATCHED"), 1) << "appended while the batch held the table";
            }
        }
        EXPECT_EQ(batch.End(), 0);
        // The three rows that were there before the batch are not counted.
        EXPECT_EQ(batch.Written(), added);
    }
    // Both tables are closed before their files are read, so that the bytes compared are the final
    // ones.
    d4close(single);
    d4close(batched);
    // Records and long texts byte for byte; the memo file's header names its table, so only
    // its next free block counts there.
    for (const char* ext : {".DBF", ".DBT"}) {
        const bool memo = std::string(ext) == ".DBT";
        auto read = [&](const char* name) {
            // For the memo file, bytes 0 to 3 and everything from 512 on are kept. The min keeps
            // substr within range if the file is shorter than its header.
            const std::string bytes = qvtest::ReadFile(fs::path(dir / name).string() + ext);
            return memo ? bytes.substr(0, 4) + bytes.substr(std::min<size_t>(512, bytes.size()))
                        : bytes;
        };
        const std::string a = read("SINGLE");
        const std::string b = read("BATCHED");
        EXPECT_EQ(a.size(), b.size()) << ext;
        // Stops at the end of the shorter file, so if one is merely a longer copy of the other the
        // reported position is the shorter length.
        const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
        EXPECT_TRUE(a == b) << ext << " differs from byte " << (at.first - a.begin());
    }

    // Every tag finds what the table holds, in its order, from a fresh open.
    TestCode4 other;
    DATA4* d4 = d4open(&other, (dir / "BATCHED").c_str());
    ASSERT_NE(d4, nullptr);
    struct Walk
    {
        const char* tag;
        long entries;
    };
    const long total = existing + added;
    // Counts the rows the NOTED filter lets in: 1, 4, 7 and so on. A table of ten rows would have
    // four.
    long inGroup1 = 0;
    for (long i = 1; i <= total; ++i)
        inGroup1 += i % 3 == 1;
    for (const Walk& w : {Walk {"CODE", total}, Walk {"GRPCODE", total}, Walk {"GRPDOWN", total},
                          Walk {"NOTED", inGroup1}}) {
        d4tagSelect(d4, d4tag(d4, w.tag));
        // Record numbers go into a set, so a record met twice cannot make up for one the tag has
        // lost.
        std::set<long> seen;
        for (int rc = d4top(d4); rc == 0 && !d4eof(d4); rc = d4skip(d4, 1))
            seen.insert(d4recNoLow(d4));
        EXPECT_EQ(static_cast<long>(seen.size()), w.entries) << w.tag;
    }
    d4tagSelect(d4, d4tag(d4, "CODE"));
    for (long i = 1; i <= total; ++i) {
        const std::string code = "C" + std::to_string(i);
        // The short key "C1" also matches C10 and C100, but the stored keys are padded and a space
        // sorts before a digit, so the seek lands on C1 itself.
        ASSERT_EQ(d4seek(d4, code.c_str()), 0) << code;
        EXPECT_EQ(d4recNoLow(d4), i);
    }
    d4close(d4);

    // Comes last because this append succeeds and adds a record, which would upset the counts
    // above.
    EXPECT_EQ(ChildAppend("BATCHED"), 0) << "the lock outlived the batch";
}

TEST_F(AppendBatchTest, AUniqueTagRefusesADuplicateAndTheBatchGoesOn)
{
    DATA4* d4 = Create("UNIQUE", 1); // C1
    dbase::AppendBatch batch(d4);
    ASSERT_EQ(batch.Begin(), 0);
    struct Row
    {
        const char* code;
        int expected;
    };
    // The duplicates are tried between two good rows, one against a stored key and one against a
    // key that may still be waiting in the batch. C3 shows that a refusal does not end the batch.
    const Row rows[] = {
        {"C2", r4success},
        {"C1", r4unique}, // in the table already
        {"C2", r4unique}, // earlier in the batch
        {"C3", r4success},
    };
    for (const Row& row : rows) {
        StartRow(d4, row.code, "G1", "text of " + std::string(row.code));
        EXPECT_EQ(batch.Add(), row.expected) << row.code;
    }
    ASSERT_EQ(batch.End(), 0);
    // A refused row takes up no record number: one existing row and two accepted ones make 3, and
    // C3 lands at record 3.
    EXPECT_EQ(d4recCountDo2(d4), 3);
    const char* codes[] = {"C1", "C2", "C3"};
    for (long n = 1; n <= 3; ++n) {
        ASSERT_EQ(d4go(d4, n), 0);
        EXPECT_EQ(Trimmed(FieldText(d4, "CODE")), codes[n - 1]);
    }
    ASSERT_EQ(d4go(d4, 3), 0);
    // The rows refused before it had texts of their own, so this shows that C3 is linked to its
    // own text and not to one of theirs.
    EXPECT_EQ(std::string(f4memoStr(d4field(d4, "NOTES"))), "text of C3");
}

} // namespace

namespace {

// Rewrites in place as one batch: the files single rewrites leave, every tag on the new keys and
// none on the old ones, the change counter, unique tags and the fallback when the table is held.
const FIELD4INFO kRewriteFields[] = {
    {"CODE", 'C', 8, 0}, {"GRP", 'C', 4, 0}, {"KIND", 'C', 6, 0}, {"NOTES", 'M', 10, 0},
    {nullptr, 0, 0, 0},
};
// The filter compares the whole width, so that G10 … G199 stay out.
const TAG4INFO kRewriteTags[] = {
    {"CODE", "CODE", nullptr, r4unique, 0},
    {"GRPCODE", "GRP+CODE", nullptr, 0, 0},
    {"GRPDOWN", "GRP", nullptr, 0, r4descending},
    {"NOTED", "CODE", "GRP = 'G1  '", 0, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

// Holds the fields the rewrite may change. NOTES is left out, so long texts must come through the
// rewrites untouched.
struct Row
{
    std::string code, group, kind;
};

Row Original(long i)
{
    // Row 501 is C501, G1, K4. Groups repeat after 500 rows, so in a long table several records
    // share one group key, while codes stay unique.
    return {"C" + std::to_string(i), "G" + std::to_string(i % 500), "K" + std::to_string(i % 7)};
}

// What the tests' rewrite makes of row i: each kind of change to the keys, and none.
Row Rewritten(long i)
{
    Row row = Original(i);
    // Row 7 goes from G7 to G1 and enters NOTED. Row 501 is in G1 already and takes case 3, so its
    // entry moves within the filtered tag. Row 1001 is also in G1 but takes case 5 and drops out.
    switch (i % 6) {
    case 1: row.group = "G1"; break;               // into the filtered tag
    case 2: row.kind = "NEW" + std::to_string(i % 9); break; // no key moves
    case 3: row.code = "R" + std::to_string(i); break;
    case 4:
        row.group = "H" + std::to_string(i % 500);
        row.code = "S" + std::to_string(i);
        break;
    case 5: row.group = "X1"; break; // out of the filtered tag when it was in
    default: break;                  // untouched
    }
    return row;
}

// Gives a value the width it has inside a key: "G1" at width 4 becomes "G1" and two spaces. The
// text must not be longer than the width, since the subtraction is unsigned.
std::string Padded(const std::string& text, size_t width)
{
    return text + std::string(width - text.size(), ' ');
}

// True when a tag holds an entry for record `recNo` whose key begins with `key`.
bool TagFinds(DATA4* d4, const char* tag, const std::string& key, long recNo)
{
    // The tag stays selected on return, so a caller that goes on to walk the table has to select
    // its own order again.
    d4tagSelect(d4, d4tag(d4, tag));
    for (int rc = d4seekN(d4, key.c_str(), static_cast<int>(key.size())); rc == r4success;
         rc = d4seekNext(d4, key.c_str())) {
        // Many records can share a key, as in GRPDOWN, so the search goes on through the equal
        // entries until it meets the record asked for or the key no longer matches.
        if (d4recNoLow(d4) == recNo)
            return true;
    }
    return false;
}

// Changes the record buffer only. NOTES is not assigned, so a rewritten record keeps its memo
// pointer.
void Assign(DATA4* d4, const Row& row)
{
    f4assign(d4field(d4, "CODE"), row.code.c_str());
    f4assign(d4field(d4, "GRP"), row.group.c_str());
    f4assign(d4field(d4, "KIND"), row.kind.c_str());
}

class RewriteBatchTest : public ::testing::Test
{
protected:
    qvtest::TempDir dir;
    TestCode4 c4;

    DATA4* Create(const char* name, long rows)
    {
        DATA4* d4 = d4create(&c4, (dir / name).c_str(), kRewriteFields, kRewriteTags);
        EXPECT_NE(d4, nullptr);
        dbase::AppendBatch batch(d4);
        EXPECT_EQ(batch.Begin(), 0);
        for (long i = 1; i <= rows; ++i) {
            d4appendStart(d4, 0);
            d4blank(d4);
            Assign(d4, Original(i));
            f4memoAssign(d4field(d4, "NOTES"), ("note " + std::to_string(i)).c_str());
            EXPECT_EQ(batch.Add(), r4success);
        }
        // The append batch has to end before the table is handed over, because it keeps the table
        // locked until then.
        EXPECT_EQ(batch.End(), 0);
        return d4;
    }

    // Walks the table in record order, rewriting the rows the rule changes, batched or one by one.
    static long RewriteAll(DATA4* d4, long rows, bool batched)
    {
        // The batch object exists in both modes but does nothing until Begin(), so the one-by-one
        // mode works with plain flushes and locks.
        dbase::RewriteBatch batch(d4);
        if (batched) {
            EXPECT_EQ(batch.Begin(), 0);
        }
        long rewritten = 0;
        for (long i = 1; i <= rows; ++i) {
            // Goes by record number, so keys that move during the loop cannot change which row
            // comes next.
            EXPECT_EQ(d4go(d4, i), 0);
            const Row row = Rewritten(i);
            // Every sixth row is read but not written, leaving gaps between the rewritten records.
            // Of 13 rows, 6 and 12 are skipped and 11 are counted.
            if (i % 6 == 0)
                continue;
            Assign(d4, row);
            // Outside a batch d4flush writes the changed record and its keys, and the lock is
            // given up after each row. Within a batch the lock must last until End().
            const int rc = batched ? batch.Rewrite() : d4flush(d4);
            EXPECT_EQ(rc, r4success) << i;
            if (!batched)
                d4unlock(d4);
            ++rewritten;
        }
        if (batched) {
            EXPECT_EQ(batch.End(), 0);
            EXPECT_EQ(batch.Rewritten(), rewritten);
        }
        return rewritten;
    }
};

TEST_F(RewriteBatchTest, ABatchLeavesTheRecordsSingleRewritesLeaveAndEveryTagOnTheNewKeys)
{
    const long rows = 2 * dbase::RewriteBatch::kRecordsPerFlush + 5;
    DATA4* single = Create("SINGLE", rows);
    DATA4* batched = Create("BATCHED", rows);
    RewriteAll(single, rows, false);
    RewriteAll(batched, rows, true);
    d4close(single);
    d4close(batched);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(c4.messages.empty()) << c4.messages.front();

    // The other fields, the memo pointers and the deletion marks stay as they were: the tables
    // are the same byte for byte.
    const std::string a = qvtest::ReadFile((dir / "SINGLE.DBF").string());
    const std::string b = qvtest::ReadFile((dir / "BATCHED.DBF").string());
    const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    EXPECT_TRUE(a == b) << "differs from byte " << (at.first - a.begin());

    TestCode4 other;
    DATA4* d4 = d4open(&other, (dir / "BATCHED").c_str());
    ASSERT_NE(d4, nullptr);
    // Describes for each tag which key a row should have and whether the filter lets it in, so one
    // loop can work out the expected index from Original() and Rewritten().
    struct Tag
    {
        const char* name;
        std::string (*key)(const Row&);
        bool (*in)(const Row&);
    };
    // The widths must match the field widths of the table. A GRPCODE key is the padded group
    // followed by the padded code, so row 3 gives "G3", two spaces, then "R3" and six spaces.
    const Tag tags[] = {
        {"CODE", [](const Row& r) { return Padded(r.code, 8); }, [](const Row&) { return true; }},
        {"GRPCODE", [](const Row& r) { return Padded(r.group, 4) + Padded(r.code, 8); },
         [](const Row&) { return true; }},
        {"GRPDOWN", [](const Row& r) { return Padded(r.group, 4); }, [](const Row&) { return true; }},
        {"NOTED", [](const Row& r) { return Padded(r.code, 8); },
         [](const Row& r) { return r.group == "G1"; }},
    };
    for (const Tag& tag : tags) {
        long expected = 0;
        for (long i = 1; i <= rows; ++i) {
            const Row before = Original(i), after = Rewritten(i);
            expected += tag.in(after);
            // Works both ways: a row inside the filter must be found under its new key, and a row
            // outside it must not be.
            ASSERT_EQ(TagFinds(d4, tag.name, tag.key(after), i), tag.in(after)) << tag.name << " " << i;
            // An old key is looked for only if it should have gone. Row 3 changes from C3 to R3,
            // so C3 is checked in CODE, but its group stays G3 and that entry in GRPDOWN is still
            // right.
            if (tag.in(before) && (!tag.in(after) || tag.key(before) != tag.key(after))) {
                ASSERT_FALSE(TagFinds(d4, tag.name, tag.key(before), i)) << tag.name << " old key " << i;
            }
        }
        // TagFinds stops at the first match, so a doubled or stray entry would escape it. Counting
        // the whole tag catches those.
        d4tagSelect(d4, d4tag(d4, tag.name));
        long entries = 0;
        for (int rc = d4top(d4); rc == 0 && !d4eof(d4); rc = d4skip(d4, 1))
            ++entries;
        EXPECT_EQ(entries, expected) << tag.name;
    }
    // Leaves the tags and returns to record order. Row 7 was rewritten, yet its long text must be
    // the one it was created with.
    d4tagSelect(d4, nullptr);
    ASSERT_EQ(d4go(d4, 7), 0);
    EXPECT_EQ(std::string(f4memoStr(d4field(d4, "NOTES"))), "note 7");
}

TEST_F(RewriteBatchTest, AnotherOpenSeesTheRewritesWhetherOrNotKeysMoved)
{
    struct Case
    {
        const char* name;
        const char* field;
        const char* value;
    };
    // GRP is part of three tag keys and of the filter, while KIND is in none. The second case
    // therefore checks that a reader notices a change even though no key moved.
    const Case cases[] = {
        {"KEYS", "GRP", "Z9"},   // the index blocks change
        {"NOKEYS", "KIND", "ZZ"}, // only the record
    };
    for (const Case& c : cases) {
        DATA4* d4 = Create(c.name, 20);
        TestCode4 other;
        DATA4* reader = d4open(&other, (dir / c.name).c_str());
        ASSERT_NE(reader, nullptr);
        // The reader holds the records read ahead and knows the change counter, as a list does.
        d4refresh(reader);
        for (long i = 1; i <= 20; ++i)
            ASSERT_EQ(d4go(reader, i), 0);
        {
            dbase::RewriteBatch batch(d4);
            ASSERT_EQ(batch.Begin(), 0) << c.name;
            // Only odd records are rewritten, so the reader must show new and old values side by
            // side.
            for (long i = 1; i <= 20; i += 2) {
                ASSERT_EQ(d4go(d4, i), 0);
                f4assign(d4field(d4, c.field), c.value);
                ASSERT_EQ(batch.Rewrite(), r4success) << c.name << " " << i;
            }
            ASSERT_EQ(batch.End(), 0) << c.name;
        }
        // Without the refresh the reader could answer from the records it read before the batch.
        d4refresh(reader);
        for (long i = 1; i <= 20; ++i) {
            ASSERT_EQ(d4go(reader, i), 0);
            // Odd rows hold the new value, even rows the original of whichever field the case
            // changes. Building a std::string makes the comparison go by text and not by pointer.
            const std::string expected = i % 2 ? c.value : c.field == std::string("GRP")
                                                                ? Original(i).group
                                                                : Original(i).kind;
            EXPECT_EQ(Trimmed(FieldText(reader, c.field)), expected) << c.name << " " << i;
        }
        d4close(d4);
    }
}

TEST_F(RewriteBatchTest, AUniqueTagRefusesADuplicateAndTheTableStaysConsistent)
{
    DATA4* d4 = Create("UNIQUE", 5); // C1 … C5
    {
        dbase::RewriteBatch batch(d4);
        ASSERT_EQ(batch.Begin(), 0);
        struct Step
        {
            long recNo;
            const char* code;
            int expected;
        };
        const Step steps[] = {
            {2, "N2", r4success},
            {3, "C1", r4unique}, // in the table already
            {4, "N2", r4unique}, // rewritten earlier in the batch
            {5, "C2", r4success}, // freed earlier in the batch
        };
        for (const Step& s : steps) {
            // Moves on straight after a refusal, so a refused code must not stay behind in the
            // record buffer and be written when the position changes.
            ASSERT_EQ(d4go(d4, s.recNo), 0);
            f4assign(d4field(d4, "CODE"), s.code);
            EXPECT_EQ(batch.Rewrite(), s.expected) << s.recNo;
        }
        EXPECT_EQ(batch.End(), 0);
    }
    TestCode4 other;
    DATA4* fresh = d4open(&other, (dir / "UNIQUE").c_str());
    ASSERT_NE(fresh, nullptr);
    // Records 3 and 4 were refused and keep their codes. Record 5 could take C2 because record 2
    // had given it up for N2 earlier in the same batch.
    const char* stored[] = {"C1", "N2", "C3", "C4", "C2"};
    for (long n = 1; n <= 5; ++n) {
        ASSERT_EQ(d4go(fresh, n), 0);
        EXPECT_EQ(Trimmed(FieldText(fresh, "CODE")), stored[n - 1]);
        EXPECT_TRUE(TagFinds(fresh, "CODE", Padded(stored[n - 1], 8), n)) << n;
    }
    // The accepted rewrite of record 5 must also have removed its old key.
    EXPECT_FALSE(TagFinds(fresh, "CODE", Padded("C5", 8), 5));
}

TEST_F(RewriteBatchTest, AFailedWriteEndsTheBatchAndTheTagsFollowTheRecordsWritten)
{
    const long rows = 6;
    DATA4* d4 = Create("FAILS", rows);
    TestCode4 other;
    DATA4* stuck = d4open(&other, (dir / "FAILS").c_str());
    ASSERT_NE(stuck, nullptr);
    // Makes a blocked write fail at once. The setting is static and so applies to every file in
    // the process, which is why it is put back after the batch.
    dbase::File4::SetMirrorWaitMs(0);
    {
        dbase::RewriteBatch batch(d4);
        ASSERT_EQ(batch.Begin(), 0);
        ASSERT_EQ(d4go(d4, 1), 0); // reads the records ahead before the write is stuck
        // Another program stopped half-way through a write of record 4.
        ASSERT_TRUE(stuck->dbf.MirrorLock(stuck->RecordOffset(4), stuck->recLen, true));
        // Records 1 to 3 are accepted and the fourth meets the held range, so the failure comes
        // when the batch already has changes behind it whose keys must still reach the tags.
        for (long i = 1; i <= 4; ++i) {
            ASSERT_EQ(d4go(d4, i), 0);
            Assign(d4, {"W" + std::to_string(i), "G7", "KW"});
            const int rc = batch.Rewrite();
            if (i < 4) {
                ASSERT_EQ(rc, r4success) << i;
            } else {
                EXPECT_LT(rc, 0);
            }
        }
        // The failure itself ends the batch. End() then has nothing left to do and returns 0, and
        // does not report the error a second time.
        EXPECT_FALSE(batch.Active());
        EXPECT_EQ(batch.End(), 0);
        stuck->dbf.MirrorUnlock(stuck->RecordOffset(4), stuck->recLen);
    }
    dbase::File4::SetMirrorWaitMs(10000);
    EXPECT_FALSE(c4.messages.empty()) << "the failed write is reported";
    d4close(d4);

    TestCode4 fresh;
    DATA4* check = d4open(&fresh, (dir / "FAILS").c_str());
    ASSERT_NE(check, nullptr);
    for (long i = 1; i <= rows; ++i) {
        // Records 1 to 3 carry the new values. Record 4 keeps its original ones because its write
        // failed, and 5 and 6 were never reached.
        const Row row = i < 4 ? Row {"W" + std::to_string(i), "G7", "KW"} : Original(i);
        ASSERT_EQ(d4go(check, i), 0);
        EXPECT_EQ(Trimmed(FieldText(check, "CODE")), row.code) << i;
        EXPECT_TRUE(TagFinds(check, "CODE", Padded(row.code, 8), i)) << i;
        EXPECT_TRUE(TagFinds(check, "GRPCODE", Padded(row.group, 4) + Padded(row.code, 8), i)) << i;
        EXPECT_TRUE(TagFinds(check, "GRPDOWN", Padded(row.group, 4), i)) << i;
        // For the three written records the old code must be gone from the tag, so the index
        // matches the records and not a state half-way between.
        if (i < 4) {
            EXPECT_FALSE(TagFinds(check, "CODE", Padded(Original(i).code, 8), i)) << i;
        }
    }
    EXPECT_TRUE(fresh.messages.empty()) << fresh.messages.front();
}

TEST_F(RewriteBatchTest, AHeldLockInTheTableLeavesTheBatchUnbegunAndTheBatchKeepsWritersOut)
{
    DATA4* d4 = Create("HELD", 3);
    TestCode4 other;
    // The second open must not wait, or its attempt to lock a record during the batch would hold
    // up the very code that ends the batch.
    other.lockWaitMs = 0;
    DATA4* desk = d4open(&other, (dir / "HELD").c_str());
    ASSERT_NE(desk, nullptr);
    ASSERT_EQ(d4lock(desk, 2), r4success);
    {
        dbase::RewriteBatch batch(d4);
        // One locked record is enough to refuse the whole table. Begin() returns r4locked without
        // reporting an error, so a caller can fall back to rewriting one record at a time.
        EXPECT_EQ(batch.Begin(), r4locked);
        EXPECT_FALSE(batch.Active());
    }
    EXPECT_TRUE(c4.messages.empty());
    d4unlock(desk);

    dbase::RewriteBatch batch(d4);
    ASSERT_EQ(batch.Begin(), 0);
    // Record 3 is not touched by the batch at all; the lock fails because the batch holds the
    // whole table. The same call succeeds once End() has returned.
    EXPECT_NE(d4lock(desk, 3), r4success) << "a record locked while the batch held the table";
    ASSERT_EQ(batch.End(), 0);
    EXPECT_EQ(d4lock(desk, 3), r4success) << "the lock outlived the batch";
    d4unlock(desk);
}

} // namespace
