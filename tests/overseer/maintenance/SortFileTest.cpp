// The record sort: inputs below, at and above what the buffer holds, in place, with ties and
// descending keys, compared with std::stable_sort on the same keys; no work file stays behind.
#include "SortFile.h"
#include "DataTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

namespace {

// Records of `length` bytes: an 8-byte key of few distinct values (many ties, mixed case,
// bytes above 127), a 4-byte second key and the record's input position behind them.
std::vector<std::string> MakeRecords(size_t count, size_t length, unsigned seed)
{
    const char* words[] = {"printer",
                           "PRINTER",
                           "Printer",
                           "scanner",
                           "\xe9"
                           "cran",
                           "mouse",
                           "Mouse",
                           "zip"};
    std::mt19937 random(seed);
    std::vector<std::string> records;
    for (size_t i = 0; i < count; ++i) {
        std::string r(words[random() % std::size(words)]);
        r.resize(8, ' ');
        r += static_cast<char>('a' + random() % 3);
        r += std::string(3, 'x');
        const std::string position = std::to_string(i);
        r += position;
        r.resize(length, '.');
        records.push_back(r);
    }
    return records;
}

int CompareKeys(const std::string& a, const std::string& b, const SortSpec& spec)
{
    for (const SortKey& key : spec.keys) {
        if (key.nPosition == 0)
            break;
        for (int i = 0; i < key.nLength; ++i) {
            const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
            const int d = lower(static_cast<unsigned char>(a[key.nPosition - 1 + i]))
                - lower(static_cast<unsigned char>(b[key.nPosition - 1 + i]));
            if (d != 0)
                return key.cOrder == 'd' ? -d : d;
        }
    }
    return 0;
}

std::string Joined(const std::vector<std::string>& records)
{
    std::string bytes;
    for (const auto& r : records)
        bytes += r;
    return bytes;
}

class SortFileTest : public ::testing::Test
{
protected:
    DataEnvironment env;
    std::filesystem::path in = env.dir / "catfile.dat";
    std::filesystem::path out = env.dir / "sorted.dat";

    // Work files go to the system's temporary folder; this test points it at its own.
    std::filesystem::path temp = env.dir / "tmp";
    std::string oldTmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";

    void SetUp() override
    {
        std::filesystem::create_directory(temp);
        setenv("TMPDIR", temp.c_str(), 1);
    }
    void TearDown() override
    {
        if (oldTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", oldTmp.c_str(), 1);
    }
    bool TempEmpty() const { return std::filesystem::is_empty(temp); }
};

TEST_F(SortFileTest, OrderEqualsAStableSortWhateverTheSize)
{
    constexpr size_t kLength = 50;
    constexpr size_t kBuffer = 1000; // 20 records a run
    const SortSpec spec {kLength, {{1, 8, 'a'}, {9, 1, 'd'}, {}}};
    struct Case
    {
        size_t count;
        bool inPlace;
    };
    // Empty, one record, below, at and one above a run, two runs exactly, many runs (more than
    // one merge takes at once), in place and onto another file.
    const Case cases[] = {{0, false},  {1, true},  {19, false},   {20, true},
                          {21, false}, {40, true}, {1000, false}, {2345, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << (c.inPlace ? " in place" : ""));
        std::vector<std::string> records
            = MakeRecords(c.count, kLength, static_cast<unsigned>(c.count));
        qvtest::WriteFile(in, Joined(records));
        const auto target = c.inPlace ? in : out;
        ASSERT_EQ(SortFile(in.string(), target.string(), spec, kBuffer), 0);
        std::stable_sort(records.begin(), records.end(),
                         [&](const auto& a, const auto& b) { return CompareKeys(a, b, spec) < 0; });
        EXPECT_EQ(qvtest::ReadFile(target), Joined(records));
        EXPECT_TRUE(TempEmpty());
    }
}

TEST_F(SortFileTest, TheDefaultBufferSortsTheRebuildExtractLikeAStableSort)
{
    // 211-byte records: 236 a run, so 30,000 records make 128 runs.
    const SortSpec spec {211, {{1, 51, 'a'}, {52, 51, 'a'}, {103, 51, 'a'}, {154, 51, 'a'}, {}}};
    std::vector<std::string> records = MakeRecords(30000, 211, 7);
    qvtest::WriteFile(in, Joined(records));
    ASSERT_EQ(SortFile(in.string(), in.string(), spec), 0);
    std::stable_sort(records.begin(), records.end(),
                     [&](const auto& a, const auto& b) { return CompareKeys(a, b, spec) < 0; });
    EXPECT_EQ(qvtest::ReadFile(in), Joined(records));
    EXPECT_TRUE(TempEmpty());
}

TEST_F(SortFileTest, ATrailingPartialRecordIsDropped)
{
    const SortSpec spec {50, {{1, 8, 'a'}, {}}};
    std::vector<std::string> records = MakeRecords(3, 50, 1);
    qvtest::WriteFile(in, Joined(records) + "partial");
    ASSERT_EQ(SortFile(in.string(), out.string(), spec), 0);
    std::stable_sort(records.begin(), records.end(),
                     [&](const auto& a, const auto& b) { return CompareKeys(a, b, spec) < 0; });
    EXPECT_EQ(qvtest::ReadFile(out), Joined(records));
}

TEST_F(SortFileTest, AnOutputThatHeldMoreIsCutToTheSortedRecords)
{
    const SortSpec spec {50, {{1, 8, 'a'}, {}}};
    struct Case
    {
        const char* name;
        size_t buffer;
        bool inPlace;
    };
    // Sorted in memory and through work files; onto a longer file and in place over an input
    // with a partial record at its end.
    const Case cases[] = {{"in memory onto a longer file", kSortBufferSize, false},
                          {"in runs onto a longer file", 500, false},
                          {"in memory in place", kSortBufferSize, true},
                          {"in runs in place", 500, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> records = MakeRecords(40, 50, 5);
        qvtest::WriteFile(in, Joined(records) + (c.inPlace ? "partial" : ""));
        qvtest::WriteFile(out, std::string(100 * 50, 'z'));
        const auto target = c.inPlace ? in : out;
        ASSERT_EQ(SortFile(in.string(), target.string(), spec, c.buffer), 0);
        std::stable_sort(records.begin(), records.end(),
                         [&](const auto& a, const auto& b) { return CompareKeys(a, b, spec) < 0; });
        EXPECT_EQ(qvtest::ReadFile(target), Joined(records));
    }
}

TEST_F(SortFileTest, FailuresAreReportedAndLeaveTheInput)
{
    EXPECT_EQ(SortFile((env.dir / "missing").string(), out.string(), {50, {{1, 8, 'a'}, {}}}), -2);
    EXPECT_FALSE(std::filesystem::exists(out));

    const std::string bytes = Joined(MakeRecords(30, 50, 3));
    qvtest::WriteFile(in, bytes);
    // A key outside the record, and a record length of zero.
    EXPECT_EQ(SortFile(in.string(), in.string(), {50, {{45, 8, 'a'}, {}}}), -1);
    EXPECT_EQ(SortFile(in.string(), in.string(), {0, {{1, 1, 'a'}, {}}}), -1);
    // Work files that cannot be made: the temporary folder is gone.
    setenv("TMPDIR", (env.dir / "nowhere").c_str(), 1);
    EXPECT_EQ(SortFile(in.string(), in.string(), {50, {{1, 8, 'a'}, {}}}, 500), -1);
    ASSERT_FALSE(env.boxes.empty());
    EXPECT_EQ(env.boxes.back().text, "File Error in sort");
    EXPECT_EQ(qvtest::ReadFile(in), bytes);
}

} // namespace
