// Billing transactions, components and equipment history: buffers and records through the
// tables, the save by flags, the finders and the automatic history events.
#include "CBCMPNT.h"
#include "CBEqHist.h"
#include "CBTRANS.h"
#include "DataTestUtil.h"
#include "SystemSettings.h"
#include "TableSchemas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test gets its own newly created tables, so the record numbers it expects start at 1.
class EquipmentTablesTest : public ::testing::Test
{
protected:
    DataEnvironment env;

    std::string Path(const char* name) const { return env.dir.str() + "/" + name; }
    void SetUp() override
    {
        ASSERT_EQ(CreateCBTRANS(Path("CBTRANS").c_str()), 1);
        ASSERT_EQ(CreateCBCMPNT(Path("CBCMPNT").c_str()), 1);
        ASSERT_EQ(CreateCBEQHIST(Path("CBEQHIST").c_str()), 1);
        // AddEvent stamps its events with this technician, and the last test looks for "JD" in
        // them.
        std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "%s", "JD");
    }
    void TearDown() override { g_szCurTechID[0] = '\0'; }
};

// Returns a component flagged as new, which SaveRecord(-1, ...) appends. A test that wants to
// change or delete one must clear bNew first.
CComponentRecord Component(const char* equip, const char* id, const char* desc = "Card")
{
    CComponentRecord c;
    c.strEquipID = equip;
    c.strType = "NIC";
    c.strCID = id;
    c.strDesc = desc;
    c.strSerNo = "SN-1";
    c.bNew = 1;
    return c;
}

TEST_F(EquipmentTablesTest, TransactionsKeepFullWidthTextsAndStoreANullDateEmpty)
{
    CBTRANS trans;
    CBillingTransaction t;
    t.strTransID = "000000042";
    t.strLocID = "MAIN";
    // Stored as "20240309" and "0705": both are padded with zeros, and the time has no seconds.
    t.dtDateTime = COleDateTime(2024, 3, 9, 7, 5, 0);
    t.strTechID = "JD";
    t.strTickNr = "000123";
    t.strType = "Time";
    t.strAmount = "1234567.89";                   // ten characters, the field's width
    // The differing last character shows whether the field holds all fifty.
    t.strReason = std::string(49, 'r') + "!";     // fifty characters
    t.bNew = 1;
    ASSERT_EQ(trans.SaveRecord(-1, t), 1);
    EXPECT_EQ(t.nRecNo, 1);

    // The copy still carries record number 1 and the new flag. It is appended as record 2 all the
    // same, and its own number is updated.
    CBillingTransaction undated = t;
    undated.strTransID = "000000043";
    undated.dtDateTime = COleDateTime();
    ASSERT_EQ(trans.SaveRecord(-1, undated), 1);
    EXPECT_EQ(undated.nRecNo, 2);

    ASSERT_EQ(trans.ReadRecord(1), 1);
    EXPECT_EQ(trans.szCurDate, "20240309");
    EXPECT_EQ(trans.szCurTime, "0705");
    EXPECT_EQ(trans.szTransAmou, t.strAmount);
    EXPECT_EQ(trans.szTransReas, t.strReason);
    EXPECT_EQ(trans.szTickNr, "000123");
    ASSERT_EQ(trans.ReadRecord(2), 1);
    EXPECT_EQ(trans.szCurDate, "");
    EXPECT_EQ(trans.szCurTime, "");

    // A change rewrites record n, a deletion marks it.
    t.bNew = 0;
    t.bChanged = 1;
    t.strAmount = "-5.00";
    ASSERT_EQ(trans.SaveRecord(1, t), 1);
    ASSERT_EQ(trans.ReadRecord(1), 1);
    EXPECT_EQ(trans.szTransAmou, "-5.00");
    undated.bNew = 0;
    undated.bDeleted = 1;
    ASSERT_EQ(trans.SaveRecord(2, undated), 1);
    // Goes to the record in the table itself, because a deletion only sets a mark: the record
    // stays readable and the count stays at 2.
    ASSERT_EQ(d4goLow(trans.Table(), 2, 0), 0);
    EXPECT_TRUE(d4deleted(trans.Table()));
    EXPECT_EQ(trans.GetRecCount(), 2);
}

TEST_F(EquipmentTablesTest, SaveByFlagsWritesOnlyWhatIsAsked)
{
    CBCMPNT cmp;
    CComponentRecord a = Component("PC1", "0123456789", std::string(30, 'd').c_str());
    ASSERT_EQ(cmp.SaveRecord(-1, a), 1);
    CComponentRecord loaded;
    ASSERT_EQ(cmp.LoadRecord(1, loaded), 1);
    EXPECT_EQ(loaded.strCID, "0123456789");
    EXPECT_EQ(loaded.strDesc, std::string(30, 'd'));
    // A loaded record is no longer new and knows its number, so it can be changed and saved back
    // without touching bNew.
    EXPECT_EQ(loaded.bNew, 0);
    EXPECT_EQ(loaded.nRecNo, 1);

    struct Case
    {
        const char* name;
        int isNew, changed, deleted;
        long recordCount;
        const char* desc; // of record 1 afterwards
        bool deletedAfter;
    };
    // A record both new and deleted was never stored, so there is nothing to write. Deletion wins
    // over change: the last case marks the record and leaves "before" in it. All four saves return
    // 1, even when they write nothing.
    const Case cases[] = {
        {"neither new, changed nor deleted", 0, 0, 0, 1, "before", false},
        {"new and deleted stores nothing", 1, 0, 1, 1, "before", false},
        {"changed rewrites record 1", 0, 1, 0, 1, "after", false},
        {"deleted marks record 1", 0, 1, 1, 1, "before", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Deleting goes to record 1 and recalling then lifts the mark from that current record, so
        // each case starts undeleted whatever the one before it did.
        cmp.DeleteRecord(1);
        d4recall(cmp.Table());
        CComponentRecord rec;
        ASSERT_EQ(cmp.LoadRecord(1, rec), 1);
        rec.strDesc = "before";
        // Without this flag the save below would succeed but write nothing, and the "before" text
        // would be missing.
        rec.bChanged = 1;
        ASSERT_EQ(cmp.SaveRecord(1, rec), 1);

        rec.strDesc = "after";
        rec.bNew = c.isNew;
        rec.bChanged = c.changed;
        rec.bDeleted = c.deleted;
        ASSERT_EQ(cmp.SaveRecord(1, rec), 1);
        EXPECT_EQ(cmp.GetRecCount(), c.recordCount);
        ASSERT_EQ(cmp.LoadRecord(1, rec), 1);
        EXPECT_EQ(rec.strDesc, c.desc);
        EXPECT_EQ(rec.bDeleted == 1, c.deletedAfter);
    }

    // A record that cannot be reached is never written over another one.
    CComponentRecord missing = Component("PC1", "X");
    missing.bNew = 0;
    missing.bChanged = 1;
    // Number 99 does not exist. The save must fail, neither appending the record nor writing to
    // the one the table happens to stand on.
    EXPECT_EQ(cmp.SaveRecord(99, missing), 0);
    EXPECT_EQ(cmp.LoadRecord(99, missing), 0);
}

TEST_F(EquipmentTablesTest, FindByEquipmentComparesTheWholeId)
{
    CBCMPNT cmp(TableBuild::Supervisor);
    for (const char* equip : {"SMITHSON", "SMITH", "SMITH"}) {
        // equip[5] is the letter after "SMITH": 'S' in SMITHSON, the terminator in SMITH. The ids
        // are therefore S1, A1 and A1 for records 1 to 3.
        CComponentRecord c = Component(equip, equip[5] ? "S1" : "A1");
        ASSERT_EQ(cmp.SaveRecord(-1, c), 1);
    }
    CComponentRecord dead;
    ASSERT_EQ(cmp.LoadRecord(2, dead), 1);
    // With record 2 deleted, a search for SMITH has to pass over it and arrive at record 3.
    dead.bDeleted = 1;
    ASSERT_EQ(cmp.SaveRecord(2, dead), 1);

    struct Case
    {
        const char* id;
        int found;
        long recNo;
    };
    // SMIT and SMITHS are beginnings of stored ids and must not match. With 1 as the second
    // argument, each miss also shows exactly one message box.
    for (const Case& c : {Case {"SMITH", 1, 3}, Case {"SMITHSON", 1, 1}, Case {"SMIT", 0, -1},
                          Case {"SMITHS", 0, -1}}) {
        SCOPED_TRACE(c.id);
        env.boxes.clear();
        EXPECT_EQ(cmp.FindByEquipment(c.id, 1), c.found);
        if (c.found)
            EXPECT_EQ(cmp.nRecNo, c.recNo);
        else
            ASSERT_EQ(env.boxes.size(), 1u);
    }
    EXPECT_EQ(cmp.FindByEquipment("NONE", 0), 0);
    // Clearing leaves -1 as the record number, meaning that no record is loaded.
    cmp.ClearBuffer();
    EXPECT_EQ(cmp.nRecNo, -1);
    EXPECT_EQ(cmp.szEquipID, "");
}

TEST_F(EquipmentTablesTest, HistoryKeepsComponentFieldsApartAndNullDatesSortFirst)
{
    CBEqHist hist;
    CEquipHistoryRecord e;
    e.strEquipID = "PC1";
    e.dtDateTime = COleDateTime(2023, 12, 31, 23, 59, 0);
    e.strEventType = "Repair";
    e.strCType = "Drive";
    e.strCID = "D1";
    e.strCmpntDesc = "Disk";
    e.strCSerNo = "S9";
    e.bNew = 1;
    ASSERT_EQ(hist.SaveRecord(-1, e), 1);
    CEquipHistoryRecord undated = e;
    undated.dtDateTime = COleDateTime();
    ASSERT_EQ(hist.SaveRecord(-1, undated), 1);

    CEquipHistoryRecord back;
    ASSERT_EQ(hist.LoadRecord(1, back), 1);
    EXPECT_EQ(back.dtDateTime, e.dtDateTime);
    // Loading and saving back shows that the four component fields return to their own columns and
    // do not land in one another's.
    back.bChanged = 1;
    back.strDesc = "changed";
    ASSERT_EQ(hist.SaveRecord(1, back), 1);
    // The columns are read straight from the table, past the buffer of CBEqHist. Values there are
    // padded with blanks to the field's width, hence the blanks after "Drive" and the shortened
    // comparisons below.
    DATA4* t = hist.Table();
    ASSERT_EQ(d4goLow(t, 1, 0), 0);
    EXPECT_STREQ(f4memoStr(d4field(t, "CTYPE")), "Drive                         ");
    EXPECT_EQ(std::string(f4memoStr(d4field(t, "CID"))).substr(0, 2), "D1");
    EXPECT_EQ(std::string(f4memoStr(d4field(t, "CMPNTDESC"))).substr(0, 4), "Disk");

    // Also moves the table to record 2, so the field read through t below belongs to the undated
    // event.
    ASSERT_EQ(hist.LoadRecord(2, back), 1);
    EXPECT_EQ(back.dtDateTime.GetStatus(), COleDateTime::null);
    EXPECT_EQ(std::string(f4memoStr(d4field(t, "TRANTIME"))), "    ");
    hist.SelectTag("EQTRAN");
    // Here 0 means success. Record 2 comes first in this order because its blank date sorts before
    // "20231231".
    ASSERT_EQ(hist.ReadNext(0), 0);
    EXPECT_EQ(hist.nRecNo, 2);

    // The supervisor's positioning reads the record and never reports a failure.
    EXPECT_EQ(hist.GoToRecord(1, 1), 1);
    EXPECT_EQ(hist.nRecNo, 1);
    EXPECT_EQ(hist.szTranDesc, "changed");
    // The result is 1 even for a missing record, and nRecNo stays at 1. Only the number tells
    // whether the move took place.
    EXPECT_EQ(hist.GoToRecord(99, 1), 1);
    EXPECT_EQ(hist.nRecNo, 1);
}

TEST_F(EquipmentTablesTest, AddEventStoresEachKindsTextDatedNowByTheTechnician)
{
    CBEqHist hist;
    // Kinds 0 and 8 lie just outside the known range. Their events are stored all the same, with
    // an empty type.
    const std::vector<std::pair<int, std::string>> kinds = {
        {1, "Ticket Opened"}, {2, "Ticket Closed"}, {3, "Ticket Reopened"}, {4, "Added"},
        {5, "Assigned"},      {6, "Transfered"},    {7, "Deleted"},         {0, ""},
        {8, ""},
    };
    // The times before and after enclose the loop. Stored times stop at the minute, so every event
    // must equal one of the two, even if the minute changes once in between.
    const COleDateTime before = CCBase::CurrentDateTime();
    for (const auto& [kind, text] : kinds)
        ASSERT_EQ(hist.AddEvent("PC1", kind, "desc", "000007", "T", "C", "D", "S", "V", "9.50"),
                  1);
    const COleDateTime after = CCBase::CurrentDateTime();
    ASSERT_EQ(hist.GetRecCount(), static_cast<int>(kinds.size()));
    for (size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].first);
        CEquipHistoryRecord e;
        ASSERT_EQ(hist.LoadRecord(static_cast<long>(i + 1), e), 1);
        EXPECT_EQ(e.strEventType, kinds[i].second);
        EXPECT_EQ(e.strTechID, "JD");
        EXPECT_EQ(e.strTicketNr, "000007");
        EXPECT_EQ(e.strVendor, "V");
        EXPECT_EQ(e.strAmount, "9.50");
        // AddEvent takes no evaluation, so the field stays empty.
        EXPECT_EQ(e.strEvaluation, "");
        // Joined in this order, the four one-letter arguments read TCDS only if none has been
        // swapped.
        EXPECT_EQ(e.strCType + e.strCID + e.strCmpntDesc + e.strCSerNo, "TCDS");
        EXPECT_TRUE(e.dtDateTime == before || e.dtDateTime == after);
    }
}

} // namespace
