// The vendors table: round trips, the service flags' stored and loaded forms and the exact find
// by name.
#include "CBVend.h"
#include "DataTestUtil.h"
#include "TableSchemas.h"

#include <gtest/gtest.h>

namespace {

// Checks how vendor records are stored, loaded, summarised and found, and what SaveRecord reports.
// The fixture creates the table in SetUp and closes it in TearDown. Add saves through the class,
// while Stored goes past it and reads one raw field by position, which shows the exact text in the
// table where a loaded record would show only its converted value.
class CBVendTest : public ::testing::Test
{
protected:
    DataEnvironment env;
    CBVend vend;

    void SetUp() override
    {
        ASSERT_EQ(CreateCBVEND((env.dir.str() + "/CBVEND").c_str()), 1);
    }
    void TearDown() override { vend.Close(); }

    long Add(const std::string& name)
    {
        CVendorRecord record;
        record.strName = name;
        record.bNew = 1;
        vend.SaveRecord(0, record);
        return record.nRecNo;
    }
    std::string Stored(long recNo, int field)
    {
        // EXPECT is used because an ASSERT cannot stand in a function that returns a value. The
        // field text is copied into a string at once, since f4str hands back an engine buffer that
        // later calls reuse.
        EXPECT_EQ(d4goLow(vend.Table(), recNo, 0), 0);
        return f4str(d4fieldJ(vend.Table(), field));
    }
};

TEST_F(CBVendTest, EveryFieldRoundTripsWithTheUserDefinedBlock)
{
    CVendorRecord record;
    record.strName = "Acme Supplies";
    record.strVendorID = "AC01";
    record.strAddress1 = "1 Main St";
    record.strAddress2 = "Suite 2";
    record.strCity = "Springfield";
    record.strState = "IL";
    record.strZip = "62701";
    record.strContact = "Wile";
    record.strPhone = "555-0100";
    record.strPhoneExt = "12";
    record.strStatus = "Preferred";
    record.strComment = "net 30";
    record.strProduct = "anvils, rockets";
    record.bSales = 1;
    record.bRepair = 1;
    record.udf.UDFS[2] = "third";
    record.udf.UDFD[0] = COleDateTime(2020, 1, 31, 0, 0, 0);
    record.udf.UDFL[0] = "gold";
    record.udf.UDFC[1] = "Y";
    // Only the middle attachment is filled, so a value that slipped by one place would show.
    record.strAttach = {"", "contract.pdf", ""};
    record.bNew = 1;
    vend.SaveRecord(0, record);
    ASSERT_EQ(record.nRecNo, 1);

    CVendorRecord read;
    ASSERT_EQ(vend.LoadRecord(1, read), 1);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(read.strAttach[i], record.strAttach[i]);
    // The bars keep the field borders visible, so text that moved from one field to its neighbour
    // cannot pass.
    EXPECT_EQ(read.strName + "|" + read.strVendorID + "|" + read.strAddress1 + "|"
                  + read.strAddress2 + "|" + read.strCity + "|" + read.strState + "|"
                  + read.strZip + "|" + read.strContact + "|" + read.strPhone + "|"
                  + read.strPhoneExt + "|" + read.strStatus + "|" + read.strComment + "|"
                  + read.strProduct,
              "Acme Supplies|AC01|1 Main St|Suite 2|Springfield|IL|62701|Wile|555-0100|12|"
              "Preferred|net 30|anvils, rockets");
    // Each flag becomes one decimal digit: sales gives 10000 and repair gives 10, so 10010 also
    // proves that the other three are clear.
    EXPECT_EQ(read.bSales * 10000 + read.bLeasing * 1000 + read.bMaint * 100 + read.bRepair * 10
                  + read.bMaker,
              10010);
    EXPECT_EQ(read.udf, record.udf);
    EXPECT_EQ(read.nRecNo, 1);
    // A loaded record carries no pending order to append, rewrite or delete.
    EXPECT_EQ(read.bNew + read.bChanged + read.bDeleted, 0);

    CVendorSummary summary;
    ASSERT_EQ(vend.LoadSummary(1, summary), 1);
    EXPECT_EQ(summary.strName, "Acme Supplies");
    EXPECT_EQ(summary.strComment, "net 30");
    EXPECT_EQ(summary.bSales + summary.bRepair, 2);
    EXPECT_EQ(summary.udf.UDFS[2], "third");
    EXPECT_EQ(summary.udf.UDFD[0].GetStatus(), COleDateTime::null); // texts only
    EXPECT_EQ(summary.nRecNo, 1);
    // There is no record 7, and the call says so with 0.
    EXPECT_EQ(vend.LoadSummary(7, summary), 0);
}

TEST_F(CBVendTest, ServiceFlagsLoadFromYOrLowerYAndSaveAsYOrN)
{
    struct Case
    {
        const char* stored;
        int loaded;
        const char* savedBack;
    };
    // Only "Y" and "y" load as set. Saving writes one of two letters, so "y" goes to 1 and back to
    // "Y", while a blank goes to 0 and comes back as "N".
    const Case cases[] = {
        {"Y", 1, "Y"}, {"y", 1, "Y"}, {"N", 0, "N"}, {" ", 0, "N"}, {"n", 0, "N"}, {"X", 0, "N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const long recNo = Add(std::string("Vendor ") + c.stored);
        // Every flag field holds the case's text.
        for (int field = 14; field <= 18; ++field)
            f4assign(d4fieldJ(vend.Table(), field), c.stored);
        ASSERT_EQ(d4flush(vend.Table()), 0);
        // The lock is given up so that the load and save below do not meet one left by the direct
        // write.
        d4unlock(vend.Table());

        CVendorRecord record;
        ASSERT_EQ(vend.LoadRecord(recNo, record), 1);
        EXPECT_EQ(record.bSales, c.loaded);
        EXPECT_EQ(record.bLeasing, c.loaded);
        EXPECT_EQ(record.bMaint, c.loaded);
        EXPECT_EQ(record.bRepair, c.loaded);
        EXPECT_EQ(record.bMaker, c.loaded);
        // The values are unchanged, so the flag has to be set by hand to ask for the rewrite.
        record.bChanged = 1;
        vend.SaveRecord(recNo, record);
        // Read raw, because "N", a blank and "X" would all load as 0 and hide what was written.
        for (int field = 14; field <= 18; ++field)
            EXPECT_EQ(Stored(recNo, field), c.savedBack);
    }
}

TEST_F(CBVendTest, FindNameMatchesTheWholeNameExactly)
{
    const long bob = Add("BOB");
    const long bobby = Add("BOBBY");
    const long lower = Add("bob");
    const long gone = Add("OLD");
    CVendorRecord record;
    ASSERT_EQ(vend.LoadRecord(gone, record), 1);
    // The deleted vendor must no longer be found under its name, as the "OLD" case expects.
    record.bChanged = record.bDeleted = 1;
    vend.SaveRecord(gone, record);
    const std::string longName(30, 'L');
    const long longest = Add(longName);

    struct Case
    {
        std::string name;
        long recNo;
    };
    // GetRecNo gives -1 for a miss, where FindName gives 0. The last name has 33 characters and
    // still matches, because it is cut to the 30 that the field holds.
    const Case cases[] = {
        {"BOB", bob},   {"BOBBY", bobby}, {"BOBB", -1}, {"bob", lower},
        {"Bob", -1},    {"OLD", -1},      {"", -1},     {longName + "XYZ", longest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vend.GetRecNo(c.name), c.recNo);
        EXPECT_EQ(vend.FindName(c.name), c.recNo > 0 ? 1 : 0);
    }
}

TEST_F(CBVendTest, SaveRecordTellsWhetherTheWriteReachedTheTable)
{
    ASSERT_EQ(Add("Acme"), 1);
    struct Case
    {
        const char* what;
        long n;
        int bNew, bDeleted;
        int result;
        int records; // in the table afterwards
    } cases[] = {
        {"a new vendor is appended", 0, 1, 0, 1, 2},
        {"a stored vendor is rewritten", 1, 0, 0, 1, 2},
        {"a record number the table does not hold", 99, 0, 0, 0, 2},
        {"a new vendor deleted before it was stored", 0, 1, 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVendorRecord record;
        record.strName = "Globex";
        record.bNew = c.bNew;
        record.bChanged = 1;
        record.bDeleted = c.bDeleted;
        record.nRecNo = c.n;
        EXPECT_EQ(vend.SaveRecord(c.n, record), c.result);
        EXPECT_EQ(vend.GetRecCount(), c.records);
    }
    // The second row rewrote record 1, so its name has changed from "Acme" to "Globex".
    CVendorRecord first;
    ASSERT_EQ(vend.LoadRecord(1, first), 1);
    EXPECT_EQ(first.strName, "Globex");
}

} // namespace
