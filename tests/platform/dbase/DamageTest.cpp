// Damaged files give a clear error, never a crash.
#include "DbaseTestUtil.h"
#include "DbfFuzz.h"

#include <gtest/gtest.h>
#include <random>

namespace {

class DamageTest : public ::testing::Test {
protected:
    qvtest::TempDir dir;
    TestCode4 c4;
    std::string path = (dir / "T").string();

    std::string ValidTable()
    {
        DATA4* d4 = d4create(&c4, path.c_str(), kAllTypes, nullptr);
        for (int i = 0; i < 3; ++i) {
            d4appendStart(d4, 0);
            d4blank(d4);
            f4assign(d4field(d4, "NAME"), "row");
            f4memoAssign(d4field(d4, "NOTES"), "some memo text");
            d4append(d4);
            d4unlock(d4);
        }
        d4close(d4);
        return qvtest::ReadFile(path + ".DBF");
    }
};

TEST_F(DamageTest, DamagedHeadersAreRefusedWithAClearError)
{
    const std::string good = ValidTable();
    struct Case {
        const char* what;
        std::string bytes;
    };
    auto patched = [&](size_t at, std::string with) {
        std::string b = good;
        b.replace(at, with.size(), with);
        return b;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"half a header", good.substr(0, 20)},
        {"truncated in the records", good.substr(0, good.size() - 40)},
        {"unknown version", patched(0, "\x05")},
        {"count far beyond the data", patched(4, std::string("\xff\xff\x00\x00", 4))},
        {"negative count", patched(4, std::string("\xff\xff\xff\xff", 4))},
        {"header length too small", patched(8, std::string("\x10\x00", 2))},
        {"header length beyond the file", patched(8, std::string("\xff\xff", 2))},
        {"record length disagrees with the fields", patched(10, std::string("\x05\x00", 2))},
        {"zero-width field", patched(32 + 16, std::string("\x00", 1))},
        {"unknown field type", patched(32 + 11, "Z")},
    };
    c4.errOpen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::WriteFile(path + ".DBF", c.bytes);
        c4.errorCode = 0;
        EXPECT_EQ(d4open(&c4, path.c_str()), nullptr);
        EXPECT_LT(c4.errorCode, 0);
        EXPECT_FALSE(c4.errorText.empty());
    }
}

TEST_F(DamageTest, ADamagedMemoEntryIsAnErrorNotGarbage)
{
    ValidTable();
    std::string dbt = qvtest::ReadFile(path + ".DBT");
    dbt[512] = 'X'; // the first entry's signature
    qvtest::WriteFile(path + ".DBT", dbt);
    DATA4* d4 = d4open(&c4, path.c_str());
    ASSERT_NE(d4, nullptr);
    d4top(d4);
    EXPECT_EQ(f4memoLen(d4field(d4, "NOTES")), 0u);
    EXPECT_EQ(c4.errorCode, e4memoCorrupt);
}

TEST_F(DamageTest, RandomlyMutatedFilesNeverCrashTheReader)
{
    const std::string dbf = ValidTable();
    const std::string dbt = qvtest::ReadFile(path + ".DBT");
    std::mt19937 rng(20261217);
    for (int round = 0; round < 3000; ++round) {
        std::string a = dbf, b = dbt;
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            std::string& target = rng() % 4 ? a : b;
            if (target.empty())
                continue;
            const size_t at = rng() % std::min<size_t>(target.size(), rng() % 2 ? 64 : target.size());
            switch (rng() % 3) {
            case 0: target[at] = static_cast<char>(rng()); break;
            case 1: target.resize(at); break;
            default: target.insert(at, 1, static_cast<char>(rng())); break;
            }
        }
        DbfFuzzOneInput(a, b, dir.path());
    }
    SUCCEED();
}

} // namespace
