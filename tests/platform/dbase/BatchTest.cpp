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

const FIELD4INFO kFields[] = {
    {"CODE", 'C', 8, 0}, {"GRP", 'C', 4, 0}, {"NOTES", 'M', 10, 0}, {nullptr, 0, 0, 0},
};
const TAG4INFO kTags[] = {
    {"CODE", "CODE", nullptr, r4unique, 0},
    {"GRPCODE", "GRP+CODE", nullptr, 0, 0},
    {"GRPDOWN", "GRP", nullptr, 0, r4descending},
    {"NOTED", "CODE", "GRP = 'G1'", 0, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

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
    StartRow(d4, "C" + std::to_string(i), "G" + std::to_string(i % 3),
             i % 7 ? "note " + std::to_string(i) + std::string(static_cast<size_t>(i % 900), 'x') : "");
}

// One append that does not wait: 0 appended, 1 locked out, 2 another failure.
QV_TEST_CHILD(append_without_waiting)
{
    TestCode4 c4;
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
    qvtest::TempDir dir;
    TestCode4 c4;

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

    int ChildAppend(const char* name)
    {
        return qvtest::RunProcess(qvtest::ChildCommand("append_without_waiting", {(dir / name).string()}))
            .exitCode;
    }
};

TEST_F(AppendBatchTest, ABatchLeavesTheFilesSingleAppendsLeaveAndKeepsOthersOutUntilItEnds)
{
    const long existing = 3;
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
            if (i == existing + dbase::AppendBatch::kRecordsPerFlush + 1) {
                EXPECT_EQ(ChildAppend("BATCHED"), 1) << "appended while the batch held the table";
            }
        }
        EXPECT_EQ(batch.End(), 0);
        EXPECT_EQ(batch.Written(), added);
    }
    d4close(single);
    d4close(batched);
    // Records and long texts byte for byte; the memo file's header names its table, so only
    // its next free block counts there.
    for (const char* ext : {".DBF", ".DBT"}) {
        const bool memo = std::string(ext) == ".DBT";
        auto read = [&](const char* name) {
            const std::string bytes = qvtest::ReadFile(fs::path(dir / name).string() + ext);
            return memo ? bytes.substr(0, 4) + bytes.substr(std::min<size_t>(512, bytes.size()))
                        : bytes;
        };
        const std::string a = read("SINGLE");
        const std::string b = read("BATCHED");
        EXPECT_EQ(a.size(), b.size()) << ext;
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
    long inGroup1 = 0;
    for (long i = 1; i <= total; ++i)
        inGroup1 += i % 3 == 1;
    for (const Walk& w : {Walk {"CODE", total}, Walk {"GRPCODE", total}, Walk {"GRPDOWN", total},
                          Walk {"NOTED", inGroup1}}) {
        d4tagSelect(d4, d4tag(d4, w.tag));
        std::set<long> seen;
        for (int rc = d4top(d4); rc == 0 && !d4eof(d4); rc = d4skip(d4, 1))
            seen.insert(d4recNoLow(d4));
        EXPECT_EQ(static_cast<long>(seen.size()), w.entries) << w.tag;
    }
    d4tagSelect(d4, d4tag(d4, "CODE"));
    for (long i = 1; i <= total; ++i) {
        const std::string code = "C" + std::to_string(i);
        ASSERT_EQ(d4seek(d4, code.c_str()), 0) << code;
        EXPECT_EQ(d4recNoLow(d4), i);
    }
    d4close(d4);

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
    EXPECT_EQ(d4recCountDo2(d4), 3);
    const char* codes[] = {"C1", "C2", "C3"};
    for (long n = 1; n <= 3; ++n) {
        ASSERT_EQ(d4go(d4, n), 0);
        EXPECT_EQ(Trimmed(FieldText(d4, "CODE")), codes[n - 1]);
    }
    ASSERT_EQ(d4go(d4, 3), 0);
    EXPECT_EQ(std::string(f4memoStr(d4field(d4, "NOTES"))), "text of C3");
}

} // namespace
