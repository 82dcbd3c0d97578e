// The locations table: round trips with the billing block, flags, exact finds, the cache walk
// and the billing updates, also from two processes at once.
#include "CBLoc.h"
#include "DataTestUtil.h"
#include "TableSchemas.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Gives a child process the engine state and table folder that the parent test has. The lock wait
// is set after the engine is initialised again, and it is long so that a child waits for the
// other's lock rather than giving up.
void UseFolder(const std::string& folder)
{
    CODE4& c4 = g_Code4();
    code4initUndo(&c4);
    code4initLow(&c4);
    c4.lockWaitMs = 30000;
    DataEnvironment::SetFolder(g_szTableDir, folder);
}

// Each test gets an empty locations table in its own folder. The helpers work through the object
// under test, apart from Stored, which looks at the raw field.
class CBLocTest : public ::testing::Test
{
protected:
    DataEnvironment env;
    CBLoc loc;

    void SetUp() override
    {
        ASSERT_EQ(CreateCBLOC((env.dir.str() + "/CBLOC").c_str()), 1);
    }
    void TearDown() override { loc.Close(); }

    // Record number 0 together with bNew appends a record, and SaveRecord puts the new number into
    // the record, which is what the caller gets back.
    long Add(const std::string& id, long balance = 0)
    {
        CLocationRecord record;
        record.strLocationID = id;
        record.strCompany = "Company " + id;
        record.billing.nTCurBal = balance;
        record.bNew = 1;
        loc.SaveRecord(0, record);
        return record.nRecNo;
    }
    // Deleting goes through a normal save: the record is loaded first and then saved with both its
    // changed and its deleted flag set.
    void Delete(long recNo)
    {
        CLocationRecord record;
        ASSERT_EQ(loc.LoadRecord(recNo, record), 1);
        record.bChanged = record.bDeleted = 1;
        loc.SaveRecord(recNo, record);
    }
    // Returns the field at its full stored width, padding included, which is why the expected
    // values below look like "      -45" or "M ". It moves the table's current record. The text is
    // copied into a std::string because f4str reuses its buffer.
    std::string Stored(long recNo, int field)
    {
        EXPECT_EQ(d4goLow(loc.Table(), recNo, 0), 0);
        return f4str(d4fieldJ(loc.Table(), field));
    }
};

// Takes one fully filled record along each way of reading: raw fields, LoadRecord, the buffer, the
// summary and the list entry.
TEST_F(CBLocTest, EveryFieldRoundTripsWithBillingAndUserDefinedBlock)
{
    CLocationRecord record;
    record.strLocationID = "HQ";
    record.strLocKey = "HEAD";
    record.strCompany = "Head Office";
    record.strAddress1 = "1 Main";
    record.strAddress2 = "Floor 2";
    record.strCity = "Town";
    record.strState = "ST";
    record.strZip = "12345";
    record.strCountry = "Land";
    record.strContact = "Pat";
    record.strPhone = "555";
    record.strPhoneExt = "9";
    record.bLocSupport = 1;
    record.strHelpTech = "JD";
    record.bRmNrUsed = 0;
    record.strStatus = "A";
    record.strPriority = "2";
    record.products[5] = {"router", "R-1"};
    record.strComment = "main site";
    record.udf.UDFS[0] = "u1";
    record.udf.UDFD[1] = COleDateTime(2022, 6, 1, 0, 0, 0);
    record.udf.UDFC[1] = "Y";
    record.strMap = "map.png";
    record.strMapX = "10";
    record.strMapY = "20";
    record.strWebPW = "pw";
    CLocationBilling& b = record.billing;
    b.strBillType = "T";
    b.nTaxRate = 7;
    b.nTimeUsed = 120;
    b.strChargedBy = "M";
    b.nMinTime = 15;
    b.nFreeIncdn = 3;
    b.nTBegBal = 600;
    b.nTCurBal = -45;
    b.strBillgRate = "$95.00/hour";
    b.nDBegBal = 1000;
    b.nDCurBal = 900;
    b.nBillgRate = 95;
    b.dtStart = COleDateTime(2024, 1, 1, 0, 0, 0);
    record.strAttach = {"x", "", "z"};
    record.bNew = 1;
    loc.SaveRecord(0, record);
    // Record numbers start at 1, and the checks below address the record by that number.
    ASSERT_EQ(record.nRecNo, 1);

    // The billing fields sit where every program reads them.
    struct Field
    {
        int n;
        const char* stored;
    };
    // Numbers are right-aligned in nine places, so 7 is eight blanks and a digit. Field 61 is the
    // end date, which was not set and is stored as eight blanks.
    const Field fields[] = {
        {13, "Y"},          {15, "N"},           {49, "T"},           {50, "        7"},
        {51, "      600"},  {52, "      -45"},   {53, "     1000"},   {54, "      900"},
        {55, "      120"},  {56, "M "},          {57, "       95"},   {58, "       15"},
        {59, "        3"},  {60, "20240101"},    {61, "        "},    {62, "$95.00/hour"},
    };
    for (const Field& f : fields)
        EXPECT_EQ(Stored(1, f.n), f.stored) << "field " << f.n;

    CLocationRecord read;
    ASSERT_EQ(loc.LoadRecord(1, read), 1);
    // Joined into one text so that a single check covers twelve fields; two swapped fields would
    // change it.
    EXPECT_EQ(read.strLocationID + read.strLocKey + read.strCompany + read.strAddress1
                  + read.strAddress2 + read.strCity + read.strState + read.strZip
                  + read.strCountry + read.strContact + read.strPhone + read.strPhoneExt,
              "HQHEADHead Office1 MainFloor 2TownST12345LandPat5559");
    EXPECT_EQ(read.bLocSupport, 1);
    EXPECT_EQ(read.bRmNrUsed, 0);
    EXPECT_EQ(read.strHelpTech + read.strStatus + read.strPriority, "JDA2");
    EXPECT_EQ(read.products, record.products);
    EXPECT_EQ(read.strComment, "main site");
    EXPECT_EQ(read.udf, record.udf);
    EXPECT_EQ(read.strMap + read.strMapX + read.strMapY + read.strWebPW, "map.png1020pw");
    EXPECT_EQ(read.billing, record.billing);
    // Eight blanks must come back as a null date, not as an invalid one.
    EXPECT_EQ(read.billing.dtEnd.GetStatus(), COleDateTime::null);
    EXPECT_EQ(read.strAttach, record.strAttach);

    // Through the buffer and back, texts and numbers keep their stored form.
    ASSERT_EQ(loc.ReadRecord(1), 1);
    // The buffer gives "M" without its padding, and Update must still write the two-place "M "
    // back.
    EXPECT_EQ(loc.Slot(56), "M");
    EXPECT_EQ(loc.Number(52), -45);
    loc.Update();
    for (const Field& f : fields)
        EXPECT_EQ(Stored(1, f.n), f.stored) << "field " << f.n << " after the buffer";

    CLocationSummary summary;
    ASSERT_EQ(loc.LoadSummary(1, summary), 1);
    EXPECT_EQ(summary.strLocationID + summary.strCompany + summary.strHelpTech, "HQHead OfficeJD");
    EXPECT_EQ(summary.bLocSupport, 1);
    EXPECT_EQ(summary.udf.UDFS[0], "u1");
    EXPECT_EQ(summary.nRecNo, 1);

    LocationListEntry entry;
    // The walk returns record numbers, with 0 to start and 1 to go on, and gives -1 when there is
    // no further location.
    ASSERT_EQ(loc.ReadNextListEntry(entry, 0), 1);
    EXPECT_STREQ(entry.szID, "HQ");
    EXPECT_STREQ(entry.szHelpTech, "JD");
    EXPECT_STREQ(entry.szComment, "main site");
    EXPECT_STREQ(entry.szUDFD[1], "20220601");
    EXPECT_STREQ(entry.szUDFC[1], "Y");
    EXPECT_EQ(loc.ReadNextListEntry(entry, 1), -1);
}

// Any stored value other than Y or y loads as 0, and saving brings the field to a capital letter:
// "y" becomes "Y", a blank becomes "N".
TEST_F(CBLocTest, FlagsLoadFromYOrLowerYAndSaveAsYOrN)
{
    struct Case
    {
        const char* stored;
        int loaded;
        const char* savedBack;
    };
    const Case cases[] = {{"Y", 1, "Y"}, {"y", 1, "Y"}, {" ", 0, "N"}, {"n", 0, "N"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const long recNo = Add(std::string("L") + c.stored);
        // Assigned straight to the field, because SaveRecord writes Y or N and could not produce
        // "y" or a blank. This relies on the table still standing on the record just added.
        f4assign(d4fieldJ(loc.Table(), 13), c.stored);
        f4assign(d4fieldJ(loc.Table(), 15), c.stored);
        ASSERT_EQ(d4flush(loc.Table()), 0);
        // Lets go of the record after the flush, so that the load and save below start without a
        // lock held from here.
        d4unlock(loc.Table());

        CLocationRecord record;
        ASSERT_EQ(loc.LoadRecord(recNo, record), 1);
        EXPECT_EQ(record.bLocSupport, c.loaded);
        EXPECT_EQ(record.bRmNrUsed, c.loaded);
        CLocationSummary summary;
        ASSERT_EQ(loc.LoadSummary(recNo, summary), 1);
        EXPECT_EQ(summary.bLocSupport, c.loaded);
        EXPECT_EQ(summary.bRmNrUsed, c.loaded);
        record.bChanged = 1;
        loc.SaveRecord(recNo, record);
        EXPECT_EQ(Stored(recNo, 13), c.savedBack);
        EXPECT_EQ(Stored(recNo, 15), c.savedBack);
    }
}

// The ids are chosen to overlap: BOB begins BOBBY, bob differs by case alone, and OLD exists but
// is deleted. A record number of 0 in a case means the find must miss.
TEST_F(CBLocTest, FindsMatchTheWholeIdExactly)
{
    const long bob = Add("BOB");
    const long bobby = Add("BOBBY");
    const long lower = Add("bob");
    Delete(Add("OLD"));

    struct Case
    {
        const char* id;
        long recNo;
    };
    const Case cases[] = {{"BOB", bob}, {"BOBBY", bobby}, {"BOBB", 0}, {"bob", lower},
                          {"Bob", 0},   {"OLD", 0},       {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(loc.FindID(c.id), c.recNo ? 1 : 0);
        CLocationRecord record;
        EXPECT_EQ(loc.FindAndLoad(c.id, record), c.recNo ? 1 : 0);
        // The record is new in each round, so after a miss its number must still be 0.
        EXPECT_EQ(record.nRecNo, c.recNo);
        env.boxes.clear();
        EXPECT_EQ(loc.Exists(c.id, 0), c.recNo && *c.id ? 1 : 0);
        EXPECT_TRUE(env.boxes.empty());
        if (c.recNo && *c.id) {
            // After a hit, Exists leaves the found record in the buffer, which callers can go on
            // to use.
            EXPECT_EQ(loc.BufferRecNo(), c.recNo);
        } else {
            // The second argument decides whether a miss shows a box; with 0 above the same miss
            // was silent.
            EXPECT_EQ(loc.Exists(c.id, 1), 0);
            ASSERT_EQ(env.boxes.size(), 1u);
            EXPECT_EQ(env.boxes[0].text, "Record not found");
        }
    }
}

TEST_F(CBLocTest, TheMinuteChargeCountsWholeMinutesOnly)
{
    struct Case
    {
        long seconds;
        long minutes;
    };
    // Seconds are divided by 60 and the rest is dropped: 119 gives 1. With the opening balance of
    // 10, 3600 seconds charge 60 minutes and leave -50.
    const Case cases[] = {{0, 0}, {59, 0}, {60, 1}, {61, 1}, {119, 1}, {3600, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const long recNo = Add("C" + std::to_string(c.seconds), 10);
        CLocationRecord record;
        ASSERT_EQ(loc.LoadRecord(recNo, record), 1);
        ASSERT_EQ(loc.ChargeMinutes(record, c.seconds), 1);
        EXPECT_EQ(record.billing.nTimeUsed, c.minutes);
        EXPECT_EQ(record.billing.nTCurBal, 10 - c.minutes); // may go below zero
        // The caller's record was updated in place; this second load checks that the table holds
        // the same numbers.
        CLocationRecord read;
        ASSERT_EQ(loc.LoadRecord(recNo, read), 1);
        EXPECT_EQ(read.billing.nTimeUsed, c.minutes);
        EXPECT_EQ(read.billing.nTCurBal, 10 - c.minutes);
    }
    CLocationRecord missing;
    // There is no record 99, so both updates must report 0.
    missing.nRecNo = 99;
    EXPECT_EQ(loc.ChargeMinutes(missing, 600), 0);
    EXPECT_EQ(loc.UpdateBalance(99, 5), 0);
}

// Shows that a charge is worked out from the stored billing and not from the caller's older copy.
// The other desk takes 100 to 70 with 30 minutes used; charging 10 more gives 60 and 40. From the
// held copy it would have been 90 and 10.
TEST_F(CBLocTest, BillingUpdatesKeepWhatAnotherDeskStoredMeanwhile)
{
    const long recNo = Add("HQ", 100);
    CLocationRecord held; // the ticket dialog's copy, loaded earlier
    ASSERT_EQ(loc.LoadRecord(recNo, held), 1);

    // Another desk charges 30 minutes and renames the contact meanwhile.
    {
        CBLoc other;
        CLocationRecord theirs;
        ASSERT_EQ(other.LoadRecord(recNo, theirs), 1);
        ASSERT_EQ(other.ChargeMinutes(theirs, 30 * 60), 1);
        // Loaded again so that the save of the whole record below carries the billing as it is now
        // stored.
        ASSERT_EQ(other.LoadRecord(recNo, theirs), 1);
        theirs.strContact = "New contact";
        theirs.bChanged = 1;
        other.SaveRecord(recNo, theirs);
        other.Close();
    }

    ASSERT_EQ(loc.ChargeMinutes(held, 10 * 60), 1);
    // The held record is brought up to the stored result too, so the dialog goes on with the true
    // balance.
    EXPECT_EQ(held.billing.nTCurBal, 60);
    EXPECT_EQ(held.billing.nTimeUsed, 40);
    CLocationRecord read;
    ASSERT_EQ(loc.LoadRecord(recNo, read), 1);
    EXPECT_EQ(read.billing.nTCurBal, 60);
    EXPECT_EQ(read.billing.nTimeUsed, 40);
    EXPECT_EQ(read.strContact, "New contact");

    // UpdateBalance sets the balance instead of adding to it: 60 becomes 500, and the time used
    // stays 40.
    ASSERT_EQ(loc.UpdateBalance(recNo, 500), 1);
    ASSERT_EQ(loc.LoadRecord(recNo, read), 1);
    EXPECT_EQ(read.billing.nTCurBal, 500);
    EXPECT_EQ(read.billing.nTimeUsed, 40);
    EXPECT_EQ(read.strContact, "New contact");
}

// Charges one minute to record 1, `count` times, each from a fresh load as a ticket save does.
QV_TEST_CHILD(charge_location)
{
    UseFolder(args[0]);
    CBLoc loc;
    for (int i = 0; i < std::stoi(args[1]); ++i) {
        CLocationRecord record;
        // 61 seconds count as one whole minute. A failed load or charge ends the child with code
        // 1, which the parent's exit code check catches.
        if (loc.LoadRecord(1, record) != 1 || loc.ChargeMinutes(record, 61) != 1)
            return 1;
    }
    loc.Close();
    return 0;
}

TEST_F(CBLocTest, TwoProcessesChargingTheSameLocationKeepEveryCharge)
{
    // The children charge record 1, so the new location must have that number.
    ASSERT_EQ(Add("HQ", 1000), 1);
    loc.Close();
    std::vector<std::unique_ptr<qvtest::ChildProcess>> children;
    // Both children are started before either is waited for, so that their charges overlap.
    for (int i = 0; i < 2; ++i)
        children.push_back(std::make_unique<qvtest::ChildProcess>(
            qvtest::ChildCommand("charge_location", {env.dir.str(), "100"})));
    for (auto& child : children)
        EXPECT_EQ(child->Wait().exitCode, 0);

    CLocationRecord read;
    ASSERT_EQ(loc.LoadRecord(1, read), 1);
    // Two children with 100 charges each make 200 minutes, and 1000 - 200 = 800. A charge lost
    // between load and save would leave fewer minutes used.
    EXPECT_EQ(read.billing.nTimeUsed, 200);
    EXPECT_EQ(read.billing.nTCurBal, 800);
}

TEST_F(CBLocTest, TheCacheWalkPassesOverDeletedLocations)
{
    LocationListEntry entry;
    // On an empty table the first step already returns -1.
    EXPECT_EQ(loc.ReadNextListEntry(entry, 0), -1);
    const long b = Add("B");
    const long a = Add("A");
    Delete(Add("C"));
    std::vector<long> walked;
    for (long recNo = loc.ReadNextListEntry(entry, 0); recNo != -1;
         recNo = loc.ReadNextListEntry(entry, 1))
        walked.push_back(recNo);
    // B was added first but comes second, so the walk goes by id and not by record number; C, last
    // by id, is passed over because it is deleted.
    EXPECT_EQ(walked, (std::vector<long> {a, b}));
}

} // namespace
