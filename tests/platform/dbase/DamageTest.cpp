// Damaged files give a clear error, never a crash.
#include "DbaseTestUtil.h"
#include "DbfFuzz.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Each test builds a small intact table with ValidTable, changes bytes in its files and checks how
// the engine reports the damage.
class DamageTest : public ::testing::Test {
protected:
    qvtest::TempDir dir;
    TestCode4 c4;
    std::string path = (dir / "T").string();

    std::string ValidTable()
    {
        // One tag has a filter and the other is unique and descending, so the index holds both
        // kinds of tag header.
        static const TAG4INFO tags[] = {{"BYNAME", "NAME", ".NOT. DELETED()", 0, 0},
                                        {"BYCOUNT", "COUNT", "", r4uniqueContinue, r4descending},
                                        {nullptr, nullptr, nullptr, 0, 0}};
        DATA4* d4 = d4create(&c4, path.c_str(), kAllTypes, tags);
        // All three names are equal while the counts are 0, 1 and 2, so BYNAME holds duplicate
        // keys and BYCOUNT distinct ones.
        for (int i = 0; i < 3; ++i) {
            d4appendStart(d4, 0);
            d4blank(d4);
            f4assign(d4field(d4, "NAME"), "row");
            f4assignLong(d4field(d4, "COUNT"), i);
            f4memoAssign(d4field(d4, "NOTES"), "some memo text");
            d4append(d4);
            d4unlock(d4);
        }
        // The table is closed before its bytes are read, so that the returned image is complete.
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
    // Overwrites bytes in a copy without changing its length, so all later offsets stay valid and
    // each case has just one fault.
    auto patched = [&](size_t at, std::string with) {
        std::string b = good;
        b.replace(at, with.size(), with);
        return b;
    };
    // Numbers are stored low byte first: the bytes 10 00 at offset 8 make a header length of 16.
    // Field descriptors start at offset 32, with the type at 11 and the width at 16 within them.
    // Patches with zero bytes need an explicit length, or the string would end at the first zero.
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
        // Cleared so that a negative code left from the previous case cannot satisfy the check.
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
    // The open does not notice the damage; it shows only when the memo of the first record is
    // read.
    d4top(d4);
    // A length of zero alone would look like an empty memo, so the error code has to tell the two
    // apart.
    EXPECT_EQ(f4memoLen(d4field(d4, "NOTES")), 0u);
    EXPECT_EQ(c4.errorCode, e4memoCorrupt);
}

TEST_F(DamageTest, DamagedIndexesAreRefusedOrReportedNeverCrash)
{
    ValidTable();
    const std::string good = qvtest::ReadFile(path + ".MDX");
    auto patched = [&](size_t at, std::string with) {
        std::string b = good;
        b.replace(at, with.size(), with);
        return b;
    };
    const uint32_t tagHeader = 4 * 512; // the first tag's header block
    struct Case {
        const char* what;
        std::string bytes;
        bool opens; // damage found only when the tree is read
    };
    // In the file header, offset 20 holds the pages per block and 28 the tag count. Tag entries of
    // 32 bytes start at 544, with the header block number first and the name at 4. The overflow
    // case sets both factors to 65535, whose product, 4294836225, does not fit a signed 32-bit
    // number. The last case writes 999 as the key count of the block 2048 bytes after the tag
    // header.
    const Case cases[] = {
        {"missing index", "", false},
        {"truncated header", good.substr(0, 700), false},
        {"no pages per block", patched(20, std::string("\0\0", 2)), false},
        {"48 tags", patched(28, std::string("\x30\0", 2)), false},
        {"tag header beyond the file", patched(544, std::string("\xff\xff\0\0", 4)), false},
        {"unknown key type", patched(tagHeader + 9, "X"), false},
        {"key of an unknown field", patched(tagHeader + 24, "NOPE"), false},
        {"key length disagrees with the expression", patched(tagHeader + 12, std::string("\x05\0", 2)), false},
        {"too many keys per block", patched(tagHeader + 14, std::string("\xff\0", 2)), false},
        {"keys per block times item length overflows", patched(tagHeader + 14, std::string("\xff\xff\0\0\xff\xff", 6)), false},
        {"tag name not printable", patched(544 + 4, "\x01"), false},
        {"two tags with one name", patched(544 + 32 + 4, std::string("BYNAME\0", 7)), false},
        {"two tags with one header block", patched(544 + 32, std::string("\x04\0\0\0", 4)), false},
        {"root beyond the file", patched(tagHeader, std::string("\0\xff\0\0", 4)), true},
        {"impossible key count", patched(tagHeader + 1024 * 2, std::string("\xe7\x03", 2)), true},
    };
    // Damage is reported though the open messages are off: the message names the table and
    // what repairs it. Only a missing index is the caller's to report.
    c4.errOpen = 0;
    // Demands exactly one message, so damage may be neither silent nor reported twice. A failed
    // assertion leaves only this lambda.
    const auto expectDamageReported = [&] {
        ASSERT_EQ(c4.messages.size(), 1u);
        EXPECT_NE(c4.messages[0].find("T.MDX"), std::string::npos) << c4.messages[0];
        EXPECT_NE(c4.messages[0].find("The index of T.DBF cannot be used; run the rebuild"),
                  std::string::npos)
            << c4.messages[0];
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::WriteFile(path + ".MDX", c.bytes);
        // An empty image stands for a missing file, so the file just written is removed again.
        if (c.bytes.empty())
            std::filesystem::remove(path + ".MDX");
        c4.errorCode = 0;
        // Messages pile up in the context, so they are cleared to make the count of one hold for
        // each case.
        c4.messages.clear();
        DATA4* d4 = d4open(&c4, path.c_str());
        EXPECT_EQ(d4 != nullptr, c.opens);
        if (!d4) {
            EXPECT_LT(c4.errorCode, 0);
            if (c.bytes.empty())
                EXPECT_TRUE(c4.messages.empty());
            else
                expectDamageReported();
            continue;
        }
        // The damage in these cases lies in the tree, so a tag must be selected and positioned
        // before the engine meets it.
        d4tagSelect(d4, d4tag(d4, "BYNAME"));
        // The result must be negative, not merely non-zero, so that a damaged tree is not taken
        // for an empty one.
        EXPECT_LT(d4top(d4), 0);
        EXPECT_EQ(c4.errorCode, e4index);
        expectDamageReported();
        d4close(d4);
    }
}

TEST_F(DamageTest, ADamagedTableIsReportedThoughOpenMessagesAreOff)
{
    const std::string good = ValidTable();
    c4.errOpen = 0;
    // Cutting 40 bytes leaves the header whole but the records incomplete.
    qvtest::WriteFile(path + ".DBF", good.substr(0, good.size() - 40));
    EXPECT_EQ(d4open(&c4, path.c_str()), nullptr);
    EXPECT_EQ(c4.errorCode, e4data);
    ASSERT_EQ(c4.messages.size(), 1u);
    EXPECT_NE(c4.messages[0].find("T.DBF"), std::string::npos) << c4.messages[0];
}

TEST_F(DamageTest, WithoutAutoOpenATableWithADamagedIndexStillReadsInRecordOrder)
{
    ValidTable();
    std::string mdx = qvtest::ReadFile(path + ".MDX");
    // Zero pages per block is damage that makes a normal open fail, as the last check of this test
    // confirms.
    mdx.replace(20, 2, std::string("\0\0", 2));
    qvtest::WriteFile(path + ".MDX", mdx);
    c4.autoOpen = 0;
    DATA4* d4 = d4open(&c4, path.c_str());
    ASSERT_NE(d4, nullptr);
    EXPECT_TRUE(c4.messages.empty());
    EXPECT_EQ(d4index(d4, nullptr), nullptr);
    long count = 0;
    for (int rc = d4top(d4); rc == r4success; rc = d4skip(d4, 1))
        count += f4memoView(d4field(d4, "NOTES")) == "some memo text";
    EXPECT_EQ(count, 3);
    d4close(d4);
    c4.autoOpen = 1;
    EXPECT_EQ(d4open(&c4, path.c_str()), nullptr) << "the index is opened by default";
}

TEST_F(DamageTest, AMemoReferenceBeyondTheFileNamesTheMemoFile)
{
    std::string dbf = ValidTable();
    DATA4* d4 = d4open(&c4, path.c_str());
    ASSERT_NE(d4, nullptr);
    d4top(d4);
    FIELD4* field = d4field(d4, "NOTES");
    // The field offset counts from the start of a record, so adding the header length gives its
    // place in the first record. It is worked out before the close, while field still belongs to
    // an open table.
    const size_t at = static_cast<size_t>(d4->headerLen + field->offset);
    d4close(d4);
    // The new reference is padded to the ten characters of the NOTES field, so nothing behind it
    // moves. Block 99999 lies far beyond the end of the small memo file.
    dbf.replace(at, 10, "     99999");
    qvtest::WriteFile(path + ".DBF", dbf);
    d4 = d4open(&c4, path.c_str());
    ASSERT_NE(d4, nullptr);
    d4top(d4);
    EXPECT_EQ(f4memoLen(d4field(d4, "NOTES")), 0u);
    EXPECT_EQ(c4.errorCode, e4memoCorrupt);
    ASSERT_EQ(c4.messages.size(), 1u);
    EXPECT_NE(c4.messages[0].find("T.DBT"), std::string::npos) << c4.messages[0];
    d4close(d4);
}

TEST_F(DamageTest, RandomlyMutatedFilesNeverCrashTheReader)
{
    const std::string dbf = ValidTable();
    const std::string dbt = qvtest::ReadFile(path + ".DBT");
    const std::string mdx = qvtest::ReadFile(path + ".MDX");
    // A fixed seed repeats the same mutations in every run of a build, so a crash can be
    // reproduced.
    std::mt19937 rng(20261217);
    for (int round = 0; round < 3000; ++round) {
        std::string a = dbf, b = dbt, m = mdx;
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            const unsigned which = rng() % 6;
            // Half of the edits go to the table, a sixth to the memo file and a third to the
            // index.
            std::string& target = which < 3 ? a : (which < 4 ? b : m);
            // An earlier edit may have cut the file to nothing, and the modulo below needs a size
            // above zero.
            if (target.empty())
                continue;
            // About half of the edits are kept to the first 64 bytes, where the header fields are;
            // the others may land anywhere in the file.
            const size_t at = rng() % std::min<size_t>(target.size(), rng() % 2 ? 64 : target.size());
            switch (rng() % 3) {
            case 0: target[at] = static_cast<char>(rng()); break;
            case 1: target.resize(at); break;
            default: target.insert(at, 1, static_cast<char>(rng())); break;
            }
        }
        DbfFuzzOneInput(a, b, m, dir.path());
    }
    // The results of the reads are not checked: getting here without a crash is the whole test.
    SUCCEED();
}

} // namespace
