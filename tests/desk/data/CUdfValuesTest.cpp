// The user-defined block moved by field position between a table's record and CUdfValues.
#include "CUdfValues.h"
#include "DataTestUtil.h"
#include "TableSchemas.h"

#include <gtest/gtest.h>

namespace {

// Technicians keep the block at fields 12-25.
constexpr int kTechBlock = 12;

// Gives each test an empty CBTECH table in a fresh folder, opened through the shared g_Code4
// context. TearDown closes the table before env is destroyed, because env's destructor shuts that
// context down.
class UdfValuesTest : public ::testing::Test
{
protected:
    DataEnvironment env;
    DATA4* table = nullptr;

    void SetUp() override
    {
        const std::string path = env.dir.str() + "/CBTECH";
        ASSERT_EQ(CreateCBTECH(path.c_str()), 1);
        table = d4open(&g_Code4(), path.c_str());
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when an assertion in SetUp failed, so the table may never
        // have been opened.
        if (table)
            d4close(table);
    }
    std::string Field(int n) { return f4str(d4fieldJ(table, n)); }
    // Leaves the new record current, and the tests read it back without moving. A failed assertion
    // here returns only from this helper, not from the test.
    void Append(const CUdfValues& values)
    {
        ASSERT_EQ(d4appendStart(table, 0), 0);
        // Blanks the whole record first, so the fields outside the block have known contents that
        // a stray write would change.
        d4blank(table);
        values.WriteFields(table, kTechBlock);
        ASSERT_EQ(d4append(table), 0);
        d4unlock(table);
    }
};

TEST_F(UdfValuesTest, ANewBlockIsEmptyWithNullDates)
{
    const CUdfValues values;
    for (const std::string& text : values.UDFS)
        EXPECT_EQ(text, "");
    for (const COleDateTime& date : values.UDFD)
        EXPECT_EQ(date.GetStatus(), COleDateTime::null);
    // The joined text is empty only if all four parts are.
    EXPECT_EQ(values.UDFL[0] + values.UDFL[1] + values.UDFC[0] + values.UDFC[1], "");
}

TEST_F(UdfValuesTest, TheFourteenFieldsRoundTripInOrder)
{
    CUdfValues values;
    // The block is seven texts, three dates, two list values and two single characters: fields
    // 12-18, 19-21, 22-23 and 24-25. The second date is left unset to show that a null date is
    // stored as blanks and keeps its place.
    for (int i = 0; i < 7; ++i)
        values.UDFS[i] = "text " + std::to_string(i + 1);
    values.UDFD[0] = COleDateTime(2024, 2, 29, 0, 0, 0);
    values.UDFD[2] = COleDateTime(1999, 12, 31, 0, 0, 0);
    values.UDFL[0] = "list one";
    values.UDFL[1] = "list two";
    values.UDFC[0] = "Y";
    values.UDFC[1] = "N";
    Append(values);

    // Field by field, where every program reads them.
    ASSERT_EQ(d4goLow(table, 1, 0), 0);
    EXPECT_EQ(Field(12), "text 1              ");
    EXPECT_EQ(Field(18), "text 7              ");
    EXPECT_EQ(Field(19), "20240229");
    EXPECT_EQ(Field(20), "        ");
    EXPECT_EQ(Field(21), "19991231");
    EXPECT_EQ(Field(22), "list one            ");
    EXPECT_EQ(Field(23), "list two            ");
    EXPECT_EQ(Field(24), "Y");
    EXPECT_EQ(Field(25), "N");
    // The fields around the block are not touched.
    EXPECT_EQ(Field(11), std::string(40, ' '));
    EXPECT_EQ(Field(26), std::string(10, ' '));

    CUdfValues read;
    read.ReadFields(table, kTechBlock);
    // The record holds texts padded to 20 characters, so this equality also requires ReadFields to
    // drop the trailing blanks.
    EXPECT_EQ(read, values);
    EXPECT_EQ(read.UDFD[1].GetStatus(), COleDateTime::null);
}

TEST_F(UdfValuesTest, DatesThatAreNotValidSaveAsBlankFields)
{
    struct Case
    {
        const char* stored;
        COleDateTime::DateTimeStatus loaded;
        const char* savedBack;
    };
    // Blanks load as null, while text that is no real date loads as invalid. Both give an empty
    // DateText, so saving a record with a broken date clears that field.
    const Case cases[] = {
        {"", COleDateTime::null, ""},
        {"20230115", COleDateTime::valid, "20230115"},
        {"20230230", COleDateTime::invalid, ""}, // no such day
        {"2023AB15", COleDateTime::invalid, ""},
        {"X2023011", COleDateTime::invalid, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_EQ(d4appendStart(table, 0), 0);
        d4blank(table);
        // Writes the raw text straight into the first date field, since CUdfValues itself would
        // not store a broken date.
        f4assign(d4fieldJ(table, 19), c.stored);
        ASSERT_EQ(d4append(table), 0);
        d4unlock(table);

        CUdfValues values;
        values.ReadFields(table, kTechBlock);
        EXPECT_EQ(values.UDFD[0].GetStatus(), c.loaded);
        EXPECT_EQ(CUdfValues::DateText(values.UDFD[0]), c.savedBack);

        values.WriteFields(table, kTechBlock);
        ASSERT_EQ(d4flush(table), 0);
        d4unlock(table);
        // Pads the expected text to the field's width of eight, so an empty text becomes eight
        // blanks.
        EXPECT_EQ(Field(19), (c.savedBack + std::string(8, ' ')).substr(0, 8));
    }
}

TEST_F(UdfValuesTest, TextsLongerThanTheFieldAreCutToItsWidth)
{
    CUdfValues values;
    // The text fields are 20 wide and the last field is one wide, so 25 characters lose five and
    // Yes is stored as Y.
    values.UDFS[3] = std::string(25, 'x');
    values.UDFC[1] = "Yes";
    Append(values);
    CUdfValues read;
    read.ReadFields(table, kTechBlock);
    EXPECT_EQ(read.UDFS[3], std::string(20, 'x'));
    EXPECT_EQ(read.UDFC[1], "Y");
}

} // namespace
