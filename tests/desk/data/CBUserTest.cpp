// The users table: round trips, exact finds by name, the summaries and the cache walk.
#include "CBUser.h"
#include "DataTestUtil.h"
#include "TableSchemas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks that user records survive a save and a load, and that the buffer, summary and list-entry
// views agree with them. SetUp creates the table in the environment's folder after the user object
// is already constructed, and TearDown closes it while that environment still exists. Add and
// Delete both go through SaveRecord, which takes its orders from the record's flags, and the tests
// then look at the result through the loading, finding and walking calls.
class CBUserTest : public ::testing::Test
{
protected:
    DataEnvironment env;
    CBUser user;

    void SetUp() override
    {
        ASSERT_EQ(CreateCBUSER((env.dir.str() + "/CBUSER").c_str()), 1);
    }
    void TearDown() override { user.Close(); }

    // SaveRecord gets number 0 with bNew set and writes the number of the appended record into
    // nRecNo. The city is built from the name so that a later find can prove which record it
    // loaded.
    long Add(const std::string& name)
    {
        CUserRecord record;
        record.strName = name;
        record.strCity = "City of " + name;
        record.bNew = 1;
        user.SaveRecord(0, record);
        return record.nRecNo;
    }
    // Deleting is a save with bDeleted set, on a record loaded first. A failed ASSERT here leaves
    // only this helper, not the test that called it.
    void Delete(long recNo)
    {
        CUserRecord record;
        ASSERT_EQ(user.LoadRecord(recNo, record), 1);
        record.bChanged = record.bDeleted = 1;
        user.SaveRecord(recNo, record);
    }
};

TEST_F(CBUserTest, EveryFieldRoundTripsWithTheUserDefinedBlock)
{
    // Each text field gets its own letter, short enough for the narrowest field.
    CUserRecord record;
    std::vector<std::string*> texts = {
        &record.strName,       &record.strUserKey,   &record.strUserNumber, &record.strTitle,
        &record.strLocation,   &record.strRoomNumber, &record.strPhone,     &record.strPhoneExt,
        &record.strStatus,     &record.strPriority,  &record.strComment,    &record.strUserID,
        &record.strEMailAddr,  &record.strFaxPhone,  &record.strMap,        &record.strMapX,
        &record.strMapY,       &record.strCompany,   &record.strAddress1,   &record.strAddress2,
        &record.strCity,       &record.strState,     &record.strZip,        &record.strCountry,
        &record.strWebPW,      &record.strIPAddr,    &record.strConnection, &record.strWallOutlet,
        &record.strHub,        &record.strPhoto};
    // The thirty values run from 'A' to 'Z' and on through the next four ASCII characters, so
    // strPhone at index 6 holds "G" and strPhoto at index 29 holds "^".
    for (size_t i = 0; i < texts.size(); ++i)
        *texts[i] = std::string(1, static_cast<char>('A' + i));
    for (size_t i = 0; i < 6; ++i)
        record.products[i] = {"product " + std::to_string(i), "serial " + std::to_string(i)};
    record.strAttach = {"a", "b", "c"};
    record.udf.UDFS[4] = "fifth";
    record.udf.UDFD[2] = COleDateTime(2001, 9, 30, 0, 0, 0);
    record.udf.UDFL[0] = "list";
    record.udf.UDFC[0] = "N";
    record.bNew = 1;
    user.SaveRecord(0, record);
    ASSERT_EQ(record.nRecNo, 1);

    CUserRecord read;
    ASSERT_EQ(user.LoadRecord(1, read), 1);
    // Must keep the order of the first list, because the two are compared index by index.
    std::vector<std::string*> readTexts = {
        &read.strName,      &read.strUserKey,   &read.strUserNumber, &read.strTitle,
        &read.strLocation,  &read.strRoomNumber, &read.strPhone,     &read.strPhoneExt,
        &read.strStatus,    &read.strPriority,  &read.strComment,    &read.strUserID,
        &read.strEMailAddr, &read.strFaxPhone,  &read.strMap,        &read.strMapX,
        &read.strMapY,      &read.strCompany,   &read.strAddress1,   &read.strAddress2,
        &read.strCity,      &read.strState,     &read.strZip,        &read.strCountry,
        &read.strWebPW,     &read.strIPAddr,    &read.strConnection, &read.strWallOutlet,
        &read.strHub,       &read.strPhoto};
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(*readTexts[i], *texts[i]) << "text " << i + 1;
    EXPECT_EQ(read.products, record.products);
    EXPECT_EQ(read.strAttach, record.strAttach);
    EXPECT_EQ(read.udf, record.udf);

    // The fields sit where the other programs read them.
    ASSERT_EQ(user.ReadRecord(1), 1);
    EXPECT_EQ(user.Slot(11), "product 0");
    EXPECT_EQ(user.Slot(22), "serial 5");
    EXPECT_EQ(user.Slot(31), "fifth");
    EXPECT_EQ(user.Slot(36), "20010930");
    EXPECT_EQ(user.Slot(44), "R"); // company
    EXPECT_EQ(user.Slot(59), "c");
    EXPECT_EQ(user.BufferRecNo(), 1);

    CUserSummary summary;
    ASSERT_EQ(user.LoadSummary(1, summary), 1);
    EXPECT_EQ(summary.strName + summary.strPhone + summary.strFaxPhone + summary.strCompany,
              "AGNR");
    EXPECT_EQ(summary.udf.UDFS[4], "fifth");
    // The date was saved, but the summary leaves it null and carries only the text part of the
    // block.
    EXPECT_EQ(summary.udf.UDFD[2].GetStatus(), COleDateTime::null);

    UserListEntry entry;
    // The 1 is the record number, not a success flag.
    ASSERT_EQ(user.ReadNextSummary(entry, 0), 1);
    EXPECT_STREQ(entry.szName, "A");
    EXPECT_STREQ(entry.szEMail, "M");
    EXPECT_STREQ(entry.szUDFS[4], "fifth");
    EXPECT_STREQ(entry.szUDFD[2], "20010930");
    EXPECT_STREQ(entry.szUDFD[0], "");
    EXPECT_STREQ(entry.szUDFC[0], "N");
    EXPECT_STREQ(entry.szCompany, "R");
    EXPECT_STREQ(entry.szZip, "W");
}

TEST_F(CBUserTest, FindNameMatchesTheWholeNameExactly)
{
    const long bob = Add("BOB");
    const long bobby = Add("BOBBY");
    const long lower = Add("bob");
    Delete(Add("OLD"));
    // The name field holds 30 characters, so the 33-letter search below must be cut to that width
    // before it can match.
    const long longest = Add(std::string(30, 'L'));

    struct Case
    {
        std::string name;
        long recNo;
    };
    // A recNo of 0 marks a name that must not be found: "BOBB" is only the start of "BOBBY", and
    // "Bob" differs in case from both stored spellings.
    const Case cases[] = {
        {"BOB", bob}, {"BOBBY", bobby}, {"BOBB", 0}, {"bob", lower}, {"Bob", 0}, {"OLD", 0},
        {"", 0},      {std::string(33, 'L'), longest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(user.FindName(c.name), c.recNo ? 1 : 0);
        CUserRecord record;
        // A failed find must leave the caller's record as it was. On a hit the city comes back cut
        // to 20 characters, so the longest name gives "City of " and twelve letters.
        record.strCity = "untouched";
        EXPECT_EQ(user.FindAndLoad(c.name, record), c.recNo ? 1 : 0);
        EXPECT_EQ(record.strCity, c.recNo ? ("City of " + c.name).substr(0, 20) : "untouched");
        // The key search of the buffer follows the same rule.
        user.Slot(1) = c.name.substr(0, 30);
        // FindNext answers 0 for a hit and -1 for a miss, unlike FindName with its 1 and 0.
        EXPECT_EQ(user.FindNext(0), c.recNo && !c.name.empty() ? 0 : -1);
        if (c.recNo) {
            EXPECT_EQ(user.BufferRecNo(), c.recNo);
        }
    }
}

TEST_F(CBUserTest, DeletionAndTheCacheWalk)
{
    UserListEntry entry;
    EXPECT_EQ(user.ReadNextSummary(entry, 0), -1); // empty table

    const long ann = Add("Ann");
    const long cy = Add("Cy");
    const long bo = Add("Bo");
    Delete(cy);
    EXPECT_EQ(user.IsDeleted(cy), 1);
    EXPECT_EQ(user.IsDeleted(ann), 0);
    // A record number the table does not hold also gives 0, so 0 alone does not prove that a user
    // exists.
    EXPECT_EQ(user.IsDeleted(42), 0);

    // The walk follows the name order and passes over the deleted user.
    std::vector<long> walked;
    // 0 starts the walk and 1 moves it on; -1 ends it.
    for (long recNo = user.ReadNextSummary(entry, 0); recNo != -1;
         recNo = user.ReadNextSummary(entry, 1))
        walked.push_back(recNo);
    EXPECT_EQ(walked, (std::vector<long> {ann, bo}));

    Delete(ann);
    Delete(bo);
    EXPECT_EQ(user.ReadNextSummary(entry, 0), -1);
}

TEST_F(CBUserTest, DatesThatAreNotValidSaveAsEmptyFields)
{
    const long recNo = Add("Dee");
    // Written through the engine to the record Add has just left current, so that the table holds
    // a date text that forms no date.
    f4assign(d4fieldJ(user.Table(), 34), "20231301"); // no thirteenth month
    ASSERT_EQ(d4flush(user.Table()), 0);
    d4unlock(user.Table());

    CUserRecord record;
    ASSERT_EQ(user.LoadRecord(recNo, record), 1);
    // A text that is no date loads as invalid, while a blank field loads as null.
    EXPECT_EQ(record.udf.UDFD[0].GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(record.udf.UDFD[1].GetStatus(), COleDateTime::null);
    record.bChanged = 1;
    user.SaveRecord(recNo, record);
    ASSERT_EQ(user.ReadRecord(recNo), 1);
    EXPECT_EQ(user.Slot(34), "");
    EXPECT_EQ(user.Slot(1), "Dee");
}

} // namespace
