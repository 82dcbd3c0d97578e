/*
 * Checks that memo texts and binary data in a .DBT file survive reopening, packing, compressing,
 * rewriting, copying and bulk appending, and that the record fields refer to them correctly. Most
 * tests are MemoTest cases that run once for each memo block size listed at the end; Create hands
 * that size to the engine before making the table, and Add and Memo write and read the entries.
 * Expected contents are generated again from a size or seed instead of being stored. The bulk
 * append tests also compare whole files byte for byte, since a failed d4appendLive has to leave
 * its target as it was.
 */
#include "DbaseTestUtil.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

// The same size and seed give the same bytes every time, so a test can call this again for the
// expected value.
std::string BinaryBlob(size_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s(size, '\0');
    for (auto& c : s)
        c = static_cast<char>(rng() & 0xFF);
    s[10] = '\0';
    s[11] = 0x1A; // end-of-file marks inside a memo are data
    return s;
}

// Repeats one sentence and cuts it to the exact size, so a shorter text is the beginning of every
// longer one and size 0 gives an empty string.
std::string TextBlob(size_t size)
{
    std::string s;
    while (s.size() < size)
        s += "Printer on floor 3 jams on duplex jobs; replaced the fuser. ";
    s.resize(size);
    return s;
}

// The parameter is the requested memo block size in bytes. dir is declared before path, which is
// built from it, and outlives c4 on destruction.
class MemoTest : public ::testing::TestWithParam<int>
{
protected:
    qvtest::TempDir dir;
    TestCode4 c4;
    std::string path = (dir / "MEMO").string();

    DATA4* Create()
    {
        // Has to be set before d4create, which writes the block size into the new memo file's
        // header.
        c4.memSizeMemo = GetParam();
        static const FIELD4INFO fields[]
            = {{"KEY", 'C', 4, 0}, {"BODY", 'M', 10, 0}, {"BLOB", 'M', 10, 0}, {nullptr, 0, 0, 0}};
        return d4create(&c4, path.c_str(), fields, nullptr);
    }
    // Appends one complete record and releases it. A failed assertion in here ends only this
    // function, so the calling test carries on.
    static void Add(DATA4* d4, const char* key, const std::string& body, const std::string& blob)
    {
        d4appendStart(d4, 0);
        d4blank(d4);
        f4assign(d4field(d4, "KEY"), key);
        // The length is passed along because binary data contains zero bytes, at which a C string
        // would end.
        f4memoAssignN(d4field(d4, "BODY"), body.data(), static_cast<unsigned>(body.size()));
        f4memoAssignN(d4field(d4, "BLOB"), blob.data(), static_cast<unsigned>(blob.size()));
        ASSERT_EQ(d4append(d4), 0);
        d4unlock(d4);
    }
    static std::string Memo(DATA4* d4, const char* name)
    {
        // Copies the text, so the result stays valid when the table moves to another record.
        return std::string(f4memoView(d4field(d4, name)));
    }
};

TEST_P(MemoTest, LargeBinaryAndTextMemosSurviveReopenPackAndCompress)
{
    // 102400 bytes of text and 30720 of binary data take several blocks at the small sizes, and
    // the text does so even at the largest.
    const std::string text = TextBlob(100 * 1024);
    const std::string blob = BinaryBlob(30 * 1024, 7);
    DATA4* d4 = Create();
    ASSERT_NE(d4, nullptr);
    Add(d4, "gone", TextBlob(5000), BinaryBlob(3000, 1));
    Add(d4, "keep", text, blob);
    Add(d4, "none", "", "");
    d4go(d4, 1);
    // Only marks the record; it and its two memos stay in the files until d4pack and
    // d4memoCompress run.
    d4delete(d4);
    d4unlock(d4);
    d4close(d4);

    d4 = d4open(&c4, path.c_str());
    ASSERT_NE(d4, nullptr);
    // Captures d4 by reference, so it follows the variable when the table is closed and opened
    // again. Rows with other keys are passed over, which lets the same check run before and after
    // "gone" is removed.
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        bool found = false;
        for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1)) {
            const std::string key = FieldText(d4, "KEY");
            if (key == "keep") {
                found = true;
                EXPECT_EQ(Memo(d4, "BODY"), text);
                EXPECT_EQ(Memo(d4, "BLOB"), blob);
            } else if (key == "none") {
                EXPECT_EQ(Memo(d4, "BODY"), "");
                // An empty memo has no entry at all: the field holds ten blanks instead of a block
                // number.
                EXPECT_EQ(FieldText(d4, "BLOB"), std::string(10, ' '));
            }
        }
        // Without this, a walk that found no rows would pass the whole check.
        EXPECT_TRUE(found);
    };
    check("reopened");
    // Taken while the deleted record's memos are still in the file, so it is the size to beat.
    const auto sizeBefore = qvtest::ReadFile(dir / "MEMO.DBT").size();
    ASSERT_EQ(d4pack(d4), 0);
    check("packed");
    ASSERT_EQ(d4memoCompress(d4), 0);
    check("compressed");
    const std::string dbt = qvtest::ReadFile(dir / "MEMO.DBT");
    EXPECT_LT(dbt.size(), sizeBefore) << "the deleted record's entries are gone";
    // Entries occupy whole blocks, so a remainder would mean that the last one was cut short.
    EXPECT_EQ(dbt.size() % d4->memo.BlockSize(), 0u);
    d4close(d4);
    d4 = d4open(&c4, path.c_str());
    check("compressed and reopened");
    EXPECT_TRUE(c4.messages.empty());
}

TEST_P(MemoTest, HeaderCarriesTheBlockSizeRoundedToWhole512s)
{
    DATA4* d4 = Create();
    ASSERT_NE(d4, nullptr);
    const std::string dbt = qvtest::ReadFile(dir / "MEMO.DBT");
    // The size is stored low byte first: 1536 is 0x0600, so byte 20 is 0 and byte 21 is 6. The
    // casts keep a byte above 127 from turning negative where char is signed.
    const int stored
        = static_cast<unsigned char>(dbt[20]) | static_cast<unsigned char>(dbt[21]) << 8;
    // Adding 511 before the whole-number division rounds up: 32000 gives 32511 / 512 = 63, and 63
    // * 512 = 32256, which is also the upper limit. 512, 1024 and 1536 stay as they are.
    const int expected = std::min(32256, (GetParam() + 511) / 512 * 512);
    EXPECT_EQ(stored, expected);
    // A new memo file consists of its header block alone.
    EXPECT_EQ(dbt.size(), static_cast<size_t>(expected));
    EXPECT_EQ(dbt[16], 0) << "dBASE IV, not III";
    // The next free block as a little-endian number: 1, right behind the header. The length is
    // given because the string contains zero bytes.
    EXPECT_EQ(dbt.substr(0, 4), std::string("\1\0\0\0", 4));
    EXPECT_EQ(static_cast<unsigned char>(qvtest::ReadFile(dir / "MEMO.DBF")[0]), 0x8B);
}

TEST_P(MemoTest, RewritingAMemoReusesItsBlocksWhenItFitsAndGrowsOtherwise)
{
    DATA4* d4 = Create();
    Add(d4, "a", "first version of the text", "");
    const auto size1 = qvtest::ReadFile(dir / "MEMO.DBT").size();
    d4go(d4, 1);
    f4memoAssign(d4field(d4, "BODY"), "second");
    d4flush(d4);
    d4unlock(d4);
    // Both texts fit in one block even at 512 bytes, so the shorter one goes into the entry
    // already there and the file keeps its size.
    EXPECT_EQ(qvtest::ReadFile(dir / "MEMO.DBT").size(), size1);
    // Derived from the actual block size, so that the text outgrows its one block for every
    // parameter.
    const std::string big = TextBlob(3 * static_cast<size_t>(d4->memo.BlockSize()));
    d4go(d4, 1);
    f4memoAssign(d4field(d4, "BODY"), big.c_str());
    d4flush(d4);
    d4unlock(d4);
    // Refreshing and going to the record again makes the comparison use what was stored, not the
    // value just assigned.
    d4refresh(d4);
    d4go(d4, 1);
    EXPECT_EQ(Memo(d4, "BODY"), big);
    EXPECT_GT(qvtest::ReadFile(dir / "MEMO.DBT").size(), size1);
    // Emptying a memo blanks the field.
    f4memoAssign(d4field(d4, "BODY"), "");
    d4flush(d4);
    d4unlock(d4);
    d4refresh(d4);
    d4go(d4, 1);
    EXPECT_EQ(FieldText(d4, "BODY"), std::string(10, ' '));
}

TEST_P(MemoTest, CopyAppendKeepsMemosAsFreshEntries)
{
    DATA4* d4 = Create();
    Add(d4, "src", "shared text", BinaryBlob(700, 3));
    d4go(d4, 1);
    // With 1 the new record starts as a copy of the current one, memos included, so the move to
    // record 1 has to come first. With 0, as further down, it starts without them.
    ASSERT_EQ(d4appendStart(d4, 1), 0);
    f4assign(d4field(d4, "KEY"), "copy");
    ASSERT_EQ(d4append(d4), 0);
    d4unlock(d4);
    ASSERT_EQ(d4appendStart(d4, 0), 0);
    f4assign(d4field(d4, "KEY"), "nomm");
    ASSERT_EQ(d4append(d4), 0);
    d4unlock(d4);

    d4refresh(d4);
    d4go(d4, 1);
    // The field's own text is the reference to the entry, not the memo, so comparing it shows
    // whether two records point at the same place.
    const std::string block1 = FieldText(d4, "BODY");
    d4go(d4, 2);
    EXPECT_EQ(Memo(d4, "BODY"), "shared text");
    EXPECT_EQ(Memo(d4, "BLOB"), BinaryBlob(700, 3));
    EXPECT_NE(FieldText(d4, "BODY"), block1) << "two records never share an entry";
    d4go(d4, 3);
    EXPECT_EQ(FieldText(d4, "KEY"), "nomm");
    EXPECT_EQ(Memo(d4, "BODY"), "");
    // Changing the copy leaves the original alone.
    d4go(d4, 2);
    f4memoAssign(d4field(d4, "BODY"), "changed");
    d4flush(d4);
    d4unlock(d4);
    d4go(d4, 1);
    EXPECT_EQ(Memo(d4, "BODY"), "shared text");
}

// A table written elsewhere may give a memo field more room than the ten digits this engine
// writes; the reference then still fills exactly the field, right-aligned.
TEST(MemoReference, AWideMemoFieldTakesItsBlockNumberRightAligned)
{
    qvtest::TempDir dir;
    TestCode4 c4;
    static const FIELD4INFO fields[]
        = {{"KEY", 'C', 4, 0}, {"NOTES", 'M', 10, 0}, {"PAD", 'C', 11, 0}, {nullptr, 0, 0, 0}};
    const std::string path = (dir / "WIDE").string();
    ASSERT_NE(d4create(&c4, path.c_str(), fields, nullptr), nullptr);
    // The table must be closed before its file is edited from outside, so that no open copy of the
    // header competes with the changed one.
    code4close(&c4);
    // NOTES takes 20 bytes and PAD one, so the record keeps its length.
    std::string dbf = qvtest::ReadFile(path + ".DBF");
    // The field descriptors follow a 32-byte file header, take 32 bytes each and keep the length
    // at byte 16. NOTES is the second field, so its length is at 80, and that of PAD, the third,
    // at 112. 10 + 11 and 20 + 1 are both 21.
    dbf[32 + 32 + 16] = 20;
    dbf[32 + 64 + 16] = 1;
    qvtest::WriteFile(path + ".DBF", dbf);

    DATA4* d4 = d4open(&c4, path.c_str());
    ASSERT_NE(d4, nullptr);
    ASSERT_EQ(d4appendStart(d4, 0), 0);
    f4assign(d4field(d4, "KEY"), "one");
    f4memoAssign(d4field(d4, "NOTES"), "a note");
    f4assign(d4field(d4, "PAD"), "x");
    ASSERT_EQ(d4append(d4), 0);
    d4unlock(d4);
    d4close(d4);

    d4 = d4open(&c4, path.c_str());
    ASSERT_NE(d4, nullptr);
    ASSERT_EQ(d4go(d4, 1), 0);
    // Block 0 is the header, so the first memo goes into block 1: 19 blanks and the digit fill all
    // 20 bytes.
    EXPECT_EQ(std::string(f4ptr(d4field(d4, "NOTES")), 20), std::string(19, ' ') + "1");
    EXPECT_EQ(std::string(f4memoView(d4field(d4, "NOTES"))), "a note");
    // PAD lies directly behind NOTES, so a reference written even one byte too long would show
    // here.
    EXPECT_EQ(FieldText(d4, "PAD"), "x");
    EXPECT_TRUE(c4.messages.empty());
}

// The bulk append of live records: behind the target's own records, memo texts whole (one past
// the scan's megabyte window), deleted records left out, the index built over all of them.
TEST_P(MemoTest, BulkAppendAddsTheLiveRecordsWithTheirMemosBehindTheTargetsOwn)
{
    DATA4* from = Create();
    ASSERT_NE(from, nullptr);
    // 2560000 bytes, more than two of those windows.
    const std::string big = TextBlob(2500 * 1024);
    Add(from, "gone", TextBlob(900), BinaryBlob(600, 2));
    Add(from, "big", big, BinaryBlob(40000, 4));
    Add(from, "none", "", "");
    // Keys 1000 to 1299, with text lengths from 0 in steps of 37 up to 11063 bytes, so entries end
    // at many different places within a block.
    for (int i = 0; i < 300; ++i)
        Add(from, std::to_string(1000 + i).c_str(), TextBlob(static_cast<size_t>(i * 37)),
            i % 3 ? BinaryBlob(static_cast<size_t>(i * 11), i) : "");
    Add(from, "last", "deleted too", "");
    // Marks the first and the last record, so the append has to leave one out at both ends of the
    // source.
    for (long n : {1L, d4recCountDo2(from)}) {
        d4go(from, n);
        d4delete(from);
    }
    d4unlock(from);

    static const FIELD4INFO fields[]
        = {{"KEY", 'C', 4, 0}, {"BODY", 'M', 10, 0}, {"BLOB", 'M', 10, 0}, {nullptr, 0, 0, 0}};
    static const TAG4INFO tags[]
        = {{"KEY", "KEY", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    const std::string toPath = (dir / "TARGET").string();
    DATA4* to = d4create(&c4, toPath.c_str(), fields, tags);
    ASSERT_NE(to, nullptr);
    Add(to, "old", "kept text", BinaryBlob(1500, 9));

    ASSERT_EQ(d4appendLive(to, from), 0);
    // Closing and opening again makes the checks below read what is in the files.
    d4close(to);
    to = d4open(&c4, toPath.c_str());
    ASSERT_NE(to, nullptr);
    // The source has 304 records, 302 of them live; with the target's own one that makes 303.
    ASSERT_EQ(d4recCountDo2(to), 303);
    d4go(to, 1);
    EXPECT_EQ(FieldText(to, "KEY"), "old ");
    EXPECT_EQ(Memo(to, "BODY"), "kept text");
    EXPECT_EQ(Memo(to, "BLOB"), BinaryBlob(1500, 9));
    // The deleted first source record leaves no gap: "big" was record 2 in the source and is also
    // 2 here, behind "old".
    d4go(to, 2);
    EXPECT_EQ(FieldText(to, "KEY"), "big ");
    EXPECT_EQ(Memo(to, "BODY"), big);
    EXPECT_EQ(Memo(to, "BLOB"), BinaryBlob(40000, 4));
    d4go(to, 3);
    EXPECT_EQ(FieldText(to, "BODY"), std::string(10, ' '));
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        // "old", "big" and "none" come first, so row i of the loop is record 4 + i.
        ASSERT_EQ(d4go(to, 4 + i), 0);
        EXPECT_EQ(FieldText(to, "KEY"), std::to_string(1000 + i));
        EXPECT_EQ(Memo(to, "BODY"), TextBlob(static_cast<size_t>(i * 37)));
        EXPECT_EQ(Memo(to, "BLOB"), i % 3 ? BinaryBlob(static_cast<size_t>(i * 11), i) : "");
        EXPECT_FALSE(d4deleted(to));
    }
    // Every record is in the tag, in key order.
    d4tagSelect(to, d4tag(to, "KEY"));
    std::vector<std::string> keys;
    for (int rc = d4top(to); rc == r4success; rc = d4skip(to, 1))
        keys.push_back(Trimmed(FieldText(to, "KEY")));
    ASSERT_EQ(keys.size(), 303u);
    // Digits sort before letters, so the numbered keys come first, then "big", "none" and "old".
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(d4seek(to, "big"), r4success);
    EXPECT_EQ(d4recNoLow(to), 2);
    EXPECT_TRUE(c4.messages.empty());
}

// A source the append cannot finish, or one with other fields, leaves the target's files as
// they were.
TEST_P(MemoTest, BulkAppendThatFailsLeavesTheTargetUntouched)
{
    // One failing source: corruptMemo selects a damaged reference over differing fields, and
    // expected is the code d4appendLive must return.
    struct Case
    {
        const char* name;
        bool corruptMemo;
        int expected;
    };
    for (const Case& test : {Case {"corrupt memo reference", true, e4memoCorrupt},
                             Case {"other fields", false, e4data}}) {
        SCOPED_TRACE(test.name);
        // Each case has its own folder, because both create tables under the same names.
        qvtest::TempDir folder;
        c4.memSizeMemo = GetParam();
        const std::string fromPath = (folder / "SOURCE").string();
        const std::string toPath = (folder / "TARGET").string();
        // Wide records and long texts, so that records and entries reach the target's files
        // before the last record fails.
        static const FIELD4INFO fields[] = {{"KEY", 'C', 4, 0},
                                            {"BODY", 'M', 10, 0},
                                            {"BLOB", 'M', 10, 0},
                                            {"PAD", 'C', 254, 0},
                                            {nullptr, 0, 0, 0}};
        // Differs from the target's fields only in the width of KEY, 5 instead of 4, which is
        // enough for a refusal.
        static const FIELD4INFO other[] = {{"KEY", 'C', 5, 0},
                                           {"BODY", 'M', 10, 0},
                                           {"BLOB", 'M', 10, 0},
                                           {"PAD", 'C', 254, 0},
                                           {nullptr, 0, 0, 0}};
        DATA4* from = d4create(&c4, fromPath.c_str(), test.corruptMemo ? fields : other, nullptr);
        DATA4* to = d4create(&c4, toPath.c_str(), fields, nullptr);
        ASSERT_NE(from, nullptr);
        ASSERT_NE(to, nullptr);
        // At 279 bytes a record this is over 1.1 million bytes, and every tenth record adds a text
        // of 3000 bytes, 1.2 million in all.
        constexpr int kRecords = 4000;
        for (int i = 0; i < kRecords; ++i)
            Add(from, std::to_string(i).c_str(), i % 10 ? "" : TextBlob(3000), "");
        Add(to, "old", "kept text", "blob");
        if (test.corruptMemo) {
            // The last record names a block far past the end of the memo file.
            const int64_t at = from->RecordOffset(kRecords) + d4field(from, "BODY")->offset;
            // Writes straight into the table file, past the memo functions. Four blanks and six
            // digits fill exactly the ten bytes of the reference.
            ASSERT_TRUE(from->dbf.Write(at, "    999999", 10));
            // Drops what the open table may still hold of the record, so that the append meets the
            // damaged reference.
            d4refresh(from);
        }
        // Snapshots of both files, with the target's own record and memos already in them.
        const std::string dbf = qvtest::ReadFile(toPath + ".DBF");
        const std::string dbt = qvtest::ReadFile(toPath + ".DBT");

        EXPECT_EQ(d4appendLive(to, from), test.expected);
        EXPECT_EQ(qvtest::ReadFile(toPath + ".DBF"), dbf);
        EXPECT_EQ(qvtest::ReadFile(toPath + ".DBT"), dbt);
        d4refresh(to);
        EXPECT_EQ(d4recCountDo2(to), 1);
        d4go(to, 1);
        EXPECT_EQ(Memo(to, "BODY"), "kept text");
        d4close(from);
        d4close(to);
        // Both cases share the fixture's c4, so the expected error and its messages must not carry
        // over into the next one.
        c4.messages.clear();
        error4set(&c4, 0);
    }
}

// Into an empty indexed table the records are written as the index build takes them in, on
// several threads for a large table; a failure part way leaves the table empty and its index
// with it.
TEST(BulkAppend, AnEmptyIndexedTableTakesTheRecordsAlongWithItsIndex)
{
    for (const bool corrupt : {false, true}) {
        SCOPED_TRACE(corrupt ? "corrupt last record" : "whole source");
        qvtest::TempDir dir;
        TestCode4 c4;
        static const FIELD4INFO fields[]
            = {{"KEY", 'C', 6, 0}, {"BODY", 'M', 10, 0}, {"PAD", 'C', 254, 0}, {nullptr, 0, 0, 0}};
        // Five kinds of tag over the same rows: filtered by deletion mark, descending, on a
        // computed key, filtered by the last digit, and unique. PAD is never assigned, so the
        // computed key sorts just as KEY does.
        static const TAG4INFO tags[] = {{"KEY", "KEY", ".NOT. DELETED()", 0, 0},
                                        {"KEYD", "KEY", nullptr, 0, r4descending},
                                        {"PADKEY", "LEFT(PAD,20)+KEY", nullptr, 0, 0},
                                        {"ODD", "KEY", "SUBSTR(KEY,6,1)$'13579'", 0, 0},
                                        {"KEYU", "KEY", nullptr, r4uniqueContinue, 0},
                                        {nullptr, nullptr, nullptr, 0, 0}};
        constexpr int kRecords = 16000;
        DATA4* from = d4create(&c4, (dir / "SOURCE").c_str(), fields, nullptr);
        ASSERT_NE(from, nullptr);
        // Keys run from 100001 to 116000, always six digits, so their text order is also their
        // number order. Every 97th row has a memo and every fifth is deleted.
        for (int i = 1; i <= kRecords; ++i) {
            d4appendStart(from, 0);
            d4blank(from);
            f4assign(d4field(from, "KEY"), std::to_string(100000 + i).c_str());
            if (i % 97 == 0)
                f4memoAssign(d4field(from, "BODY"), TextBlob(static_cast<size_t>(i)).c_str());
            if (i % 5 == 0)
                d4delete(from);
            ASSERT_EQ(d4append(from), 0);
            d4unlock(from);
        }
        if (corrupt) {
            // Record 16000 is a multiple of 5 and so deleted, and the append would leave it out.
            // 15999 is the last one it has to copy.
            ASSERT_TRUE(
                from->dbf.Write(from->RecordOffset(kRecords - 1) + d4field(from, "BODY")->offset,
                                "    999999", 10));
        }
        d4refresh(from);
        const std::string toPath = (dir / "TARGET").string();
        DATA4* to = d4create(&c4, toPath.c_str(), fields, tags);
        ASSERT_NE(to, nullptr) << c4.errorText;
        // Taken while the target is still empty, which is the state a failed append has to return
        // to.
        const std::string dbf = qvtest::ReadFile(toPath + ".DBF");
        const std::string dbt = qvtest::ReadFile(toPath + ".DBT");

        const int rc = d4appendLive(to, from);
        d4close(to);
        to = d4open(&c4, toPath.c_str());
        ASSERT_NE(to, nullptr);
        d4tagSelect(to, d4tag(to, "KEYD"));
        if (corrupt) {
            EXPECT_EQ(rc, e4memoCorrupt);
            EXPECT_EQ(qvtest::ReadFile(toPath + ".DBF"), dbf);
            EXPECT_EQ(qvtest::ReadFile(toPath + ".DBT"), dbt);
            // Read through a tag, so the index too must be empty and not just the table.
            EXPECT_EQ(d4top(to), r4eof);
            continue;
        }
        ASSERT_EQ(rc, 0);
        // 16000 - 3200 = 12800.
        constexpr int kLive = kRecords - kRecords / 5;
        ASSERT_EQ(d4recCountDo2(to), kLive);
        // Record order, memo texts and each tag's walk.
        for (long n = 1, i = 1; i <= kRecords; ++i) {
            if (i % 5 == 0)
                continue;
            // i counts source rows and n target records, which fall behind by one at each deleted
            // row: row 6 is record 5.
            ASSERT_EQ(d4go(to, n++), 0);
            ASSERT_EQ(FieldText(to, "KEY"), std::to_string(100000 + i));
            ASSERT_EQ(std::string(f4memoView(d4field(to, "BODY"))),
                      i % 97 ? "" : TextBlob(static_cast<size_t>(i)));
        }
        // Of every ten rows those ending in 0 and 5 are deleted, leaving four odd and four even
        // ones, so ODD has half, 6400. The keys are all different, so the unique tag drops none.
        const std::pair<const char*, long> walks[] = {{"KEY", kLive},
                                                      {"KEYD", kLive},
                                                      {"PADKEY", kLive},
                                                      {"KEYU", kLive},
                                                      {"ODD", kLive / 2}};
        for (const auto& [name, expected] : walks) {
            SCOPED_TRACE(name);
            d4tagSelect(to, d4tag(to, name));
            long walked = 0;
            std::string previous;
            for (int r = d4top(to); r == r4success; r = d4skip(to, 1), ++walked) {
                const std::string key = FieldText(to, "KEY");
                // The first key has nothing before it to compare with. The comparison is strict,
                // so a row met twice in a row fails as well as one out of order.
                if (walked > 0) {
                    EXPECT_EQ(std::string(name) == "KEYD" ? key < previous : key > previous, true)
                        << key;
                }
                previous = key;
            }
            // Order alone would not reveal missing rows, so the length of the walk is checked too.
            EXPECT_EQ(walked, expected);
        }
        EXPECT_TRUE(c4.messages.empty());
    }
}

// Three sizes that are whole multiples of 512, and 32000, which is not and has to be rounded up.
INSTANTIATE_TEST_SUITE_P(BlockSizes, MemoTest, ::testing::Values(512, 1024, 1536, 32000));

} // namespace
