// The counter and profile tables made from their shared definitions.
#include "TableDefs.h"
#include "CCBase.h"
#include "DataTestUtil.h"
#include "Schemas.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Combines the bytes at `at` and `at + 1`, low byte first, so A1 01 reads as 0x01A1 = 417. Going
// through unsigned char keeps a byte of 0x80 or more from being sign-extended and filling the high
// half with ones. The string must hold at least `at + 2` bytes.
uint16_t Le16(const std::string& bytes, size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at])
                                 | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

TEST(TableDefs, CounterTableListsMatchTheEngineTestsCopy)
{
    int n = 0;
    // Walks both lists in step up to the null name that ends the first. The assertion on the other
    // list's name stops the test before a shorter copy is read past its end.
    for (; kCBSyncFields[n].name; ++n) {
        SCOPED_TRACE(n);
        ASSERT_NE(kSyncFields[n].name, nullptr);
        EXPECT_STREQ(kCBSyncFields[n].name, kSyncFields[n].name);
        EXPECT_EQ(kCBSyncFields[n].type, kSyncFields[n].type);
        EXPECT_EQ(kCBSyncFields[n].len, kSyncFields[n].len);
        EXPECT_EQ(kCBSyncFields[n].dec, kSyncFields[n].dec);
    }
    EXPECT_EQ(n, 12);
    // The loop ends on the first list only, so this catches a copy that has extra fields after the
    // twelfth.
    EXPECT_EQ(kSyncFields[n].name, nullptr);
    int t = 0;
    for (; kCBSyncTags[t].name; ++t) {
        SCOPED_TRACE(kCBSyncTags[t].name);
        ASSERT_NE(kSyncTags[t].name, nullptr);
        EXPECT_STREQ(kCBSyncTags[t].name, kSyncTags[t].name);
        EXPECT_STREQ(kCBSyncTags[t].expression, kSyncTags[t].expression);
        // EXPECT_STREQ takes two null filters as equal but a null and an empty string as
        // different, so both lists have to write "no filter" the same way.
        EXPECT_STREQ(kCBSyncTags[t].filter, kSyncTags[t].filter);
        EXPECT_EQ(kCBSyncTags[t].unique, kSyncTags[t].unique);
        EXPECT_EQ(kCBSyncTags[t].descending, kSyncTags[t].descending);
    }
    EXPECT_EQ(t, 14);
    EXPECT_EQ(kSyncTags[t].name, nullptr);
}

TEST(TableDefs, BothTablesAreCreatedWithTheirLayoutTagsAndMemoBlocks)
{
    DataEnvironment env;
    struct Case
    {
        const char* name;
        const FIELD4INFO* fields;
        const TAG4INFO* tags;
        int memoBlock;
        int fieldCount, tagCount, headerLen, recordLen;
        int blockOnDisk; // 0: no memo file
    };
    // The header lengths follow from the dBASE layout: 32 bytes, 32 more for each field and one
    // end byte. Twelve fields give 32 + 384 + 1 = 417, three give 32 + 96 + 1 = 129. A field added
    // to either list changes this number and the record length too.
    const Case cases[] = {
        {"CBSYNC", kCBSyncFields, kCBSyncTags, 512, 12, 14, 417, 76, 0},
        {"CBPROFIL", kCBProfilFields, kCBProfilTags, kCBProfilMemoBlockSize, 3, 1, 129, 32, 32256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The memo block size is a setting of the shared engine context, not an argument of
        // Create, so it has to be set before the call. It goes back to 512 right after, or later
        // tables made with this context would get it too.
        g_Code4().memSizeMemo = c.memoBlock;
        CCBase maker;
        ASSERT_EQ(maker.Create(c.name, c.fields, c.tags), 1);
        g_Code4().memSizeMemo = 512;

        const std::string dbf = qvtest::ReadFile(env.dir / (std::string(c.name) + ".DBF"));
        EXPECT_EQ(Le16(dbf, 8), c.headerLen);
        EXPECT_EQ(Le16(dbf, 10), c.recordLen);
        if (c.blockOnDisk)
            EXPECT_EQ(Le16(qvtest::ReadFile(env.dir / (std::string(c.name) + ".DBT")), 20),
                      c.blockOnDisk);
        else
            EXPECT_FALSE(std::filesystem::exists(env.dir / (std::string(c.name) + ".DBT")));

        DATA4* d4 = d4open(&g_Code4(), (env.dir / c.name).c_str());
        ASSERT_NE(d4, nullptr);
        ASSERT_EQ(d4numFields(d4), c.fieldCount);
        // d4fieldJ counts fields from 1 while the definition array starts at 0, hence the `j - 1`
        // below.
        for (int j = 1; j <= c.fieldCount; ++j) {
            FIELD4* f = d4fieldJ(d4, j);
            EXPECT_STREQ(f4name(f), c.fields[j - 1].name);
            EXPECT_EQ(f4type(f), c.fields[j - 1].type);
            EXPECT_EQ(f4len(f), c.fields[j - 1].len);
        }
        const std::vector<TAG4INFO> tags = i4tagInfo(d4index(d4, nullptr));
        ASSERT_EQ(static_cast<int>(tags.size()), c.tagCount);
        for (int i = 0; i < c.tagCount; ++i) {
            EXPECT_STREQ(tags[i].name, c.tags[i].name);
            EXPECT_STREQ(tags[i].expression, c.tags[i].expression);
            EXPECT_STREQ(tags[i].filter, c.tags[i].filter);
            // Compared with r4unique itself and not with the definition, so a tag that lost its
            // uniqueness in the list fails here even when the file agrees with the list.
            EXPECT_EQ(tags[i].unique, r4unique);
            EXPECT_EQ(tags[i].descending, c.tags[i].descending);
        }
        d4close(d4);
    }
    EXPECT_TRUE(env.exits.empty());
}

TEST(TableDefs, CreatingOverAnExistingTableIsAFailure)
{
    DataEnvironment env;
    CCBase maker;
    ASSERT_EQ(maker.Create("CBPROFIL", kCBProfilFields, kCBProfilTags), 1);
    // The lower-case name must still collide with the table made one line above. The second call
    // returns 0 and adds exactly one entry to the recorded exits.
    EXPECT_EQ(maker.Create("cbprofil", kCBProfilFields, kCBProfilTags), 0);
    EXPECT_EQ(env.exits.size(), 1u) << "the engine's exit test ends the program";
    EXPECT_FALSE(env.engineMessages.empty());
}

} // namespace
