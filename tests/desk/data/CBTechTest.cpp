// The technicians table: round trips, the exact find by id, the buffer search and the save
// order.
#include "CBTech.h"
#include "DataTestUtil.h"
#include "TableSchemas.h"

#include <gtest/gtest.h>

namespace {

// Runs the technicians table through saves, loads and searches on an empty CBTECH table created
// anew before each test. Records go in through SaveRecord, where the record's own flags decide
// between append, rewrite, deletion mark and no write at all. They come back either as a whole
// record, as a summary, or through the numbered slots of the table's buffer. Add and Delete build
// the mix of live and deleted ids that the searches have to tell apart.
class CBTechTest : public ::testing::Test
{
protected:
    DataEnvironment env;
    CBTech tech;

    void SetUp() override
    {
        ASSERT_EQ(CreateCBTECH((env.dir.str() + "/CBTECH").c_str()), 1);
    }
    void TearDown() override { tech.Close(); }

    // SaveRecord puts the new record's number into the record it is given, which is how the number
    // gets back to the caller. Without a name, "T1" would be stored as "Tech T1".
    long Add(const std::string& id, const std::string& name = "")
    {
        CTechnicianRecord record;
        record.strHelpDeskID = id;
        record.strName = name.empty() ? "Tech " + id : name;
        record.bNew = 1;
        tech.SaveRecord(0, record);
        return record.nRecNo;
    }
    // Loads first, so the save works on the stored record. The record is marked and stays in the
    // table, so the numbers of later records do not shift.
    void Delete(long recNo)
    {
        CTechnicianRecord record;
        ASSERT_EQ(tech.LoadRecord(recNo, record), 1);
        record.bChanged = record.bDeleted = 1;
        tech.SaveRecord(recNo, record);
    }
};

TEST_F(CBTechTest, EveryFieldRoundTripsWithTheUserDefinedBlock)
{
    CTechnicianRecord record;
    record.strHelpDeskID = "JD";
    record.strName = "Jane Doe";
    record.strLocation = "HQ";
    record.strPhone = "555-0100";
    record.strPhoneExt = "42";
    record.strStatus = "A";
    record.strComment = "night shift";
    record.strPW = "ABCDEFGHIJKLMNOPQRS";
    record.strPagerNr = "555-0199";
    record.strPagerWait = "5";
    record.strEMailAddr = "jd@example.com";
    // Gaps are left on purpose in the user-defined block, the skills and the attachments: values
    // that moved by one place would then show.
    record.udf.UDFS[0] = "first";
    record.udf.UDFS[6] = "seventh";
    record.udf.UDFD[1] = COleDateTime(2025, 7, 4, 0, 0, 0);
    record.udf.UDFL[1] = "list";
    record.udf.UDFC[0] = "Y";
    record.strDepartment = "IT";
    record.strPagerType = "1";
    record.strPagerPin = "9999";
    record.strWebPW = "web";
    record.strSkill = {"printers", "", "networks", "", "phones"};
    record.strAttach = {"a.doc", "", "c.pdf"};
    record.bNew = 1;
    tech.SaveRecord(0, record);
    ASSERT_EQ(record.nRecNo, 1);

    CTechnicianRecord read;
    ASSERT_EQ(tech.LoadRecord(1, read), 1);
    record.bNew = 0;
    EXPECT_EQ(read.strHelpDeskID, record.strHelpDeskID);
    EXPECT_EQ(read.strName, record.strName);
    EXPECT_EQ(read.strLocation + read.strPhone + read.strPhoneExt + read.strStatus,
              "HQ555-010042A");
    EXPECT_EQ(read.strComment, record.strComment);
    EXPECT_EQ(read.strPW, record.strPW);
    EXPECT_EQ(read.strPagerNr + "|" + read.strPagerWait, "555-0199|5");
    EXPECT_EQ(read.strEMailAddr, record.strEMailAddr);
    EXPECT_EQ(read.udf, record.udf);
    EXPECT_EQ(read.strDepartment + read.strPagerType + read.strPagerPin + read.strWebPW,
              "IT19999web");
    EXPECT_EQ(read.strSkill, record.strSkill);
    EXPECT_EQ(read.strAttach, record.strAttach);
    // A sum of 0 checks the three flags together: a loaded live record is neither new, changed nor
    // deleted.
    EXPECT_EQ(read.bNew + read.bChanged + read.bDeleted, 0);
    EXPECT_EQ(read.nRecNo, 1);

    // The buffer carries the same fields by position; dates in their stored form.
    ASSERT_EQ(tech.ReadRecord(1), 1);
    EXPECT_EQ(tech.Slot(1), "JD");
    EXPECT_EQ(tech.Slot(2), "Jane Doe");
    // Slot 20 is the second user-defined date, stored as year, month and day. Slot 19 is the first
    // one, left unset, and reads as empty text.
    EXPECT_EQ(tech.Slot(20), "20250704");
    EXPECT_EQ(tech.Slot(19), "");
    EXPECT_EQ(tech.Slot(37), "c.pdf");

    CTechnicianSummary summary;
    ASSERT_EQ(tech.FindAndLoadSummary("JD", summary), 1);
    EXPECT_EQ(summary.strName, "Jane Doe");
    EXPECT_EQ(summary.strPW, record.strPW);
    EXPECT_EQ(summary.strEMailAddr, record.strEMailAddr);
    EXPECT_EQ(summary.udf.UDFS[6], "seventh");
    EXPECT_EQ(summary.udf.UDFL[1], ""); // only the texts are carried
    EXPECT_EQ(summary.strDepartment, "IT");
    EXPECT_EQ(summary.nRecNo, 1);
}

TEST_F(CBTechTest, FindIdMatchesTheWholeIdExactly)
{
    const long bob = Add("BOB");
    const long bobb = Add("BOBB");
    const long lower = Add("bob");
    const long gone = Add("OLD");
    Delete(gone);
    // AB is deleted with ABC beside it. A search for AB that steps past the deleted record must
    // not settle for the longer id that follows.
    const long ab = Add("AB");
    Delete(ab);
    const long abc = Add("ABC");

    struct Case
    {
        const char* id;
        long recNo;
    };
    // Letter case counts, so bob and BOB are two records and Bob is none. An id longer than four
    // characters is cut before the search, so BOBBY finds BOBB, while a shorter one such as BO
    // finds nothing.
    const Case cases[] = {
        {"BOB", bob},    {"BOBB", bobb},   {"BOBBY", bobb}, // cut to four characters
        {"BO", -1},      {"bob", lower},   {"Bob", -1},      {"OLD", -1},
        {"AB", -1},      {"ABC", abc},     {"", -1},         {"ZZZ", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(tech.GetRecNo(c.id), c.recNo);
        EXPECT_EQ(tech.FindID(c.id), c.recNo > 0 ? 1 : 0);
        CTechnicianRecord record;
        // Marks the record, so a failed FindAndLoad can be seen to leave the caller's data as it
        // was.
        record.strName = "untouched";
        EXPECT_EQ(tech.FindAndLoad(c.id, record), c.recNo > 0 ? 1 : 0);
        if (c.recNo > 0) {
            EXPECT_EQ(record.nRecNo, c.recNo);
        } else {
            EXPECT_EQ(record.strName, "untouched");
        }
    }
}

TEST_F(CBTechTest, TheBufferSearchFillsTheBufferOrReportsNothingFound)
{
    Add("BOB", "Bob Smith");
    Add("BOBB", "Bobby Jones");
    Delete(Add("AB", "Old Ab"));
    Add("ABC", "Abc Def");

    struct Case
    {
        const char* id;
        int found;
        const char* name;
    };
    const Case cases[] = {
        {"BOB", 1, "Bob Smith"}, {"BOBB", 1, "Bobby Jones"}, {"BO", 0, ""},
        {"AB", 0, ""},           {"ABC", 1, "Abc Def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Emptied for each row, or the name found by an earlier row could pass for this one's
        // result.
        tech.Slot(2).clear();
        env.boxes.clear();
        // The second argument asks for the message box when nothing is found; with 0, as at the
        // end, the search fails silently.
        EXPECT_EQ(tech.FindIntoBuffer(c.id, 1), c.found);
        EXPECT_EQ(tech.Slot(2), c.name);
        ASSERT_EQ(env.boxes.size(), c.found ? 0u : 1u);
        if (!c.found) {
            EXPECT_EQ(env.boxes[0].text, "Record not found");
        }
    }
    env.boxes.clear();
    EXPECT_EQ(tech.FindIntoBuffer("ZZ", 0), 0);
    EXPECT_TRUE(env.boxes.empty());
}

TEST_F(CBTechTest, SaveFollowsTheRecordsFlags)
{
    const long first = Add("T1", "One");
    Add("T2", "Two");

    CTechnicianRecord record;
    ASSERT_EQ(tech.LoadRecord(first, record), 1);
    // Setting a field is not enough: without bChanged the save skips the record and the reload
    // brings back "One".
    record.strName = "Changed";
    tech.SaveRecord(first, record); // neither changed nor deleted: not written
    ASSERT_EQ(tech.LoadRecord(first, record), 1);
    EXPECT_EQ(record.strName, "One");

    record.strName = "Changed";
    record.bChanged = 1;
    tech.SaveRecord(first, record);
    ASSERT_EQ(tech.LoadRecord(first, record), 1);
    EXPECT_EQ(record.strName, "Changed");

    // A new record marked deleted is never written.
    CTechnicianRecord fresh;
    fresh.strHelpDeskID = "T3";
    fresh.bNew = fresh.bDeleted = 1;
    tech.SaveRecord(0, fresh);
    EXPECT_EQ(tech.GetRecCount(), 2);

    // Deletion marks the record and writes none of the record's fields.
    record.strName = "Not written";
    // The deletion mark wins over the changed flag, so the new name is dropped.
    record.bChanged = record.bDeleted = 1;
    tech.SaveRecord(first, record);
    CTechnicianRecord read;
    // A deleted record can still be loaded by its number, with bDeleted set, while the search by
    // id no longer finds it. Code that loads by number has to check the flag itself.
    ASSERT_EQ(tech.LoadRecord(first, read), 1);
    EXPECT_EQ(read.bDeleted, 1);
    EXPECT_EQ(read.strName, "Changed");
    EXPECT_EQ(tech.GetRecNo("T1"), -1);
    // A number past the last record returns 0.
    EXPECT_EQ(tech.LoadRecord(99, read), 0);
}

} // namespace
