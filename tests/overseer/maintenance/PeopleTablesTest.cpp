// The supervisor's builds of the people and places tables: what they do differently from the
// desk's, the purge walks with DeleteAt, and the console's location and technician lists.
#include "DataTestUtil.h"
#include "PeopleTables.h"
#include "TableSchemas.h"

#include <gtest/gtest.h>

#include <vector>

namespace ov = qv::overseer;

namespace {

// Checks the supervisor's user, vendor, location and technician tables on table files made in the
// environment's directory. Each test creates its files first, fills them through Add and Delete,
// which both go through SaveRecord, and closes its table objects at the end. Record numbers follow
// the order of adding, and many expected values rest on that. The location and technician lists
// are globals in ov that do not belong to a table object, so the tests free them themselves.
class PeopleTablesTest : public ::testing::Test
{
protected:
    DataEnvironment env;

    std::string Path(const char* name) { return env.dir.str() + "/" + name; }

    // Saves the record as a new one and returns the number that SaveRecord put into it. The record
    // comes in as a copy, so a caller can change its own one and add it again.
    template<typename Table, typename Record>
    long Add(Table& table, Record record)
    {
        record.bNew = 1;
        table.SaveRecord(0, record);
        return record.nRecNo;
    }
    // Loads the record before marking it, so that the save carries the stored field values along
    // with the two flags. Record cannot be deduced from the arguments, which is why callers spell
    // out both types.
    template<typename Table, typename Record>
    void Delete(Table& table, long recNo)
    {
        Record record;
        ASSERT_EQ(table.LoadRecord(recNo, record), 1);
        record.bChanged = record.bDeleted = 1;
        table.SaveRecord(recNo, record);
    }
    static CTechnicianRecord Tech(const std::string& id, const std::string& pw = "")
    {
        CTechnicianRecord r;
        r.strHelpDeskID = id;
        r.strName = "Tech " + id;
        r.strPW = pw;
        r.strDepartment = "IT";
        return r;
    }
};

TEST_F(PeopleTablesTest, TheSupervisorsFindsTakeTheWholeKey)
{
    ASSERT_EQ(CreateCBTECH(Path("CBTECH").c_str()), 1);
    ASSERT_EQ(CreateCBVEND(Path("CBVEND").c_str()), 1);
    ov::CBTech tech;
    ::CBTech deskTech;
    const long bobb = Add(tech, Tech("BOBB"));
    ov::CBVend vend;
    ::CBVend deskVend;
    CVendorRecord vendor;
    vendor.strName = std::string(30, 'V');
    const long longest = Add(vend, vendor);

    struct Case
    {
        std::string key;
        int desk;
        int supervisor;
    };
    // BOBBY begins with the stored BOBB, which is enough for the desk's find but not for the
    // supervisor's. BOB is shorter than the stored id and found by neither, and lower case does
    // not match in either.
    const Case techCases[] = {{"BOBB", 1, 1}, {"BOBBY", 1, 0}, {"BOB", 0, 0}, {"bobb", 0, 0}};
    for (const Case& c : techCases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(deskTech.FindID(c.key), c.desk);
        EXPECT_EQ(tech.FindID(c.key), c.supervisor);
        if (c.supervisor) {
            EXPECT_EQ(tech.CurrentRecNo(), bobb);
        }
    }
    // The same rule on a stored name of 30 letters: a key of 33 is found by the desk alone, a key
    // of 29 by neither.
    const Case vendCases[] = {{std::string(30, 'V'), 1, 1}, {std::string(33, 'V'), 1, 0},
                              {std::string(29, 'V'), 0, 0}};
    for (const Case& c : vendCases) {
        SCOPED_TRACE(c.key.size());
        EXPECT_EQ(deskVend.FindName(c.key), c.desk);
        EXPECT_EQ(vend.FindName(c.key), c.supervisor);
        if (c.supervisor) {
            EXPECT_EQ(vend.CurrentRecNo(), longest);
        }
    }
    tech.Close();
    deskTech.Close();
    vend.Close();
    deskVend.Close();
}

TEST_F(PeopleTablesTest, BuffersCarryTheRecordNumberAndClearToMinusOne)
{
    ASSERT_EQ(CreateCBTECH(Path("CBTECH").c_str()), 1);
    ASSERT_EQ(CreateCBUSER(Path("CBUSER").c_str()), 1);
    ov::CBTech tech;
    Add(tech, Tech("AA"));
    Add(tech, Tech("BB"));
    ASSERT_EQ(tech.ReadRecord(2), 1);
    EXPECT_EQ(tech.BufferRecNo(), 2);
    EXPECT_EQ(tech.Slot(1), "BB");
    tech.ClearBuffer();
    EXPECT_EQ(tech.BufferRecNo(), -1);
    // The joined text is empty only if all three slots are.
    EXPECT_EQ(tech.Slot(1) + tech.Slot(2) + tech.Slot(26), "");

    // A cleared buffer filled by hand and appended through the shared frame, as the import
    // does.
    ov::CBUser user;
    user.ClearBuffer();
    EXPECT_EQ(user.BufferRecNo(), -1);
    user.Slot(1) = "Imported";
    user.Slot(5) = "HQ";
    ASSERT_EQ(user.AddRec(), 0);
    EXPECT_EQ(user.FindName("Imported"), 1);
    // The user's putCB notes the record it was written to.
    user.ClearBuffer();
    user.Slot(1) = "Renamed";
    // Update takes no record number and writes where the table stands, so the table is put on
    // record 1 first.
    ASSERT_EQ(d4goLow(user.Table(), 1, 0), 0);
    ASSERT_EQ(user.Update(), 0);
    EXPECT_EQ(user.BufferRecNo(), 1);
    EXPECT_EQ(user.FindName("Renamed"), 1);
    user.ClearBuffer();
    // Slots count from 1, so the last one is kFieldCount itself.
    for (int n = 1; n <= ::CBUser::kFieldCount; ++n)
        EXPECT_EQ(user.Slot(n), "") << n;
    tech.Close();
    user.Close();
}

TEST_F(PeopleTablesTest, PurgeWalksReadOnlyTheirFieldsAndDeleteAtWritesAtOnce)
{
    ASSERT_EQ(CreateCBUSER(Path("CBUSER").c_str()), 1);
    ASSERT_EQ(CreateCBLOC(Path("CBLOC").c_str()), 1);
    ov::CBUser user;
    // Added out of name order: Cy becomes record 1, Ann 2 and Bo 3. A walk in record order would
    // therefore give Cy first and fail the checks below.
    for (const char* name : {"Cy", "Ann", "Bo"}) {
        CUserRecord r;
        r.strName = name;
        r.strLocation = std::string("L-") + name;
        r.strTitle = "Title";
        Add(user, r);
    }
    Delete<ov::CBUser, CUserRecord>(user, 3); // Bo

    struct Row
    {
        std::string name, location;
        long recNo;
    };
    std::vector<Row> walked;
    // An argument of 0 starts the walk at the first name and 1 moves it on; a result other than 0
    // ends it.
    for (int rc = user.ReadNextNameLocation(0); rc == 0; rc = user.ReadNextNameLocation(1)) {
        walked.push_back({user.Slot(1), user.Slot(5), user.BufferRecNo()});
        EXPECT_EQ(user.Slot(4), ""); // only the two fields are read
    }
    ASSERT_EQ(walked.size(), 2u);
    EXPECT_EQ(walked[0].name + walked[0].location, "AnnL-Ann");
    EXPECT_EQ(walked[0].recNo, 2);
    EXPECT_EQ(walked[1].name + walked[1].location, "CyL-Cy");

    // Deleting during the walk: the mark is in the file at once for any other reader.
    ASSERT_EQ(user.ReadNextNameLocation(0), 0);
    // The walk has just started, so the buffer holds Ann and its number is 2, the record that the
    // second handle looks at below.
    user.DeleteAt(user.BufferRecNo());
    DATA4* other = d4open(&g_Code4(), Path("CBUSER").c_str());
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(d4goLow(other, 2, 0), 0);
    EXPECT_TRUE(d4deleted(other));
    d4close(other);
    // With Ann and Bo both deleted, a restarted walk finds Cy first and has nothing after it,
    // which it reports as -1.
    ASSERT_EQ(user.ReadNextNameLocation(0), 0);
    EXPECT_EQ(user.Slot(1), "Cy");
    EXPECT_EQ(user.ReadNextNameLocation(1), -1);

    ov::CBLoc loc;
    for (const char* id : {"B", "A", "C"}) {
        CLocationRecord r;
        r.strLocationID = id;
        r.strCompany = "Company";
        Add(loc, r);
    }
    // Record 1 is B. The walk then gives A and C in id order, with their record numbers 2 and 3.
    loc.DeleteAt(1);
    std::vector<std::string> ids;
    for (int rc = loc.ReadNextID(0); rc == 0; rc = loc.ReadNextID(1)) {
        ids.push_back(loc.Slot(1) + "@" + std::to_string(loc.BufferRecNo()));
        EXPECT_EQ(loc.Slot(3), "");
    }
    EXPECT_EQ(ids, (std::vector<std::string> {"A@2", "C@3"}));
    user.Close();
    loc.Close();
}

TEST_F(PeopleTablesTest, TheLocationListIsBuiltAnewAndItsColumnsOnlyGrow)
{
    ASSERT_EQ(CreateCBLOC(Path("CBLOC").c_str()), 1);
    ov::CBLoc loc;
    // Starts at a count that the empty table cannot give, so the 0 below shows that the build sets
    // it even without rows.
    int rows = 7;
    loc.BuildLocationList(rows);
    ASSERT_TRUE(ov::g_pLocationList);
    EXPECT_TRUE(ov::g_pLocationList->empty());
    EXPECT_EQ(rows, 0);

    CLocationRecord r;
    r.strLocationID = "HQ";
    r.strLocKey = "K";
    r.strCompany = std::string(40, 'C');
    r.strCity = "Town";
    r.strPhoneExt = "12";
    Add(loc, r);
    r.strLocationID = "GONE";
    // GONE takes record 2 and is deleted at once, which leaves BR as record 3 and two rows for the
    // list.
    Delete<ov::CBLoc, CLocationRecord>(loc, Add(loc, r));
    r.strLocationID = "BR";
    r.strCompany = "Branch";
    Add(loc, r);

    // The second build has to replace the rows of the first; adding to them would give four.
    for (int build = 0; build < 2; ++build) {
        loc.BuildLocationList(rows);
        EXPECT_EQ(rows, 2);
        ASSERT_EQ(ov::g_pLocationList->size(), 2u);
    }
    const ov::LocationListRow& first = (*ov::g_pLocationList)[0];
    EXPECT_STREQ(first.szID, "BR"); // location id order
    // HQ was added first but sorts after BR, so the second row carries record number 1.
    EXPECT_EQ((*ov::g_pLocationList)[1].nRecNo, 1);
    EXPECT_STREQ((*ov::g_pLocationList)[1].szCompany, std::string(40, 'C').c_str());
    EXPECT_STREQ((*ov::g_pLocationList)[1].szExt, "12");

    const std::vector<ov::LocationListColumn>& columns = ov::LocationListColumns();
    ASSERT_EQ(columns.size(), 9u);
    EXPECT_STREQ(columns[2].heading, "Name");
    // HQ's company name of 40 letters sets this width, and at 9 pixels a character the column
    // takes 360.
    EXPECT_EQ(columns[2].width, 40);
    EXPECT_EQ(ov::LocationListColumnPixels(columns[2]), 360);
    EXPECT_EQ(ov::LocationListColumnPixels(columns[0]), 9 * 15); // "Location ID" is 11
    ov::FreeLocationList();
    EXPECT_FALSE(ov::g_pLocationList);
    loc.Close();
}

TEST_F(PeopleTablesTest, TheTechniciansListIsBuiltOnceWithSecurityLevels)
{
    ASSERT_EQ(CreateCBTECH(Path("CBTECH").c_str()), 1);
    ov::CBTech tech;
    char coded[21] = "ABCDEFGHIJKLMNO";
    ASSERT_EQ(CDeskHelpers::EncodeSecurityLevel(3, coded), 1);
    Add(tech, Tech("AA", ""));
    Add(tech, Tech("BB", coded));
    Add(tech, Tech("CC", "NOTACODEATALL"));
    Delete<ov::CBTech, CTechnicianRecord>(tech, Add(tech, Tech("DD")));

    // A list that already exists would keep BuildTechList from reading the table, so any earlier
    // one has to go before the first build.
    ov::FreeTechList();
    int rows = 0;
    tech.BuildTechList(rows);
    ASSERT_TRUE(ov::g_pTechList);
    ASSERT_EQ(rows, 3);
    struct Expected
    {
        const char* id;
        int level;
        int recNo;
    };
    // BB's password decodes to the level 3 encoded above, while CC's is not a valid code and gives
    // -1. DD is deleted and has no row.
    const Expected expected[] = {{"AA", 9, 1}, {"BB", 3, 2}, {"CC", -1, 3}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        const ov::TechListRow& row = (*ov::g_pTechList)[i];
        SCOPED_TRACE(expected[i].id);
        EXPECT_STREQ(row.szID, expected[i].id);
        EXPECT_EQ(row.nSecurityLevel, expected[i].level);
        EXPECT_EQ(row.nRecNo, expected[i].recNo);
        EXPECT_STREQ(row.szDepartment, "IT");
    }

    // A second build keeps the first list and leaves the counter alone.
    Add(tech, Tech("EE"));
    rows = 42;
    tech.BuildTechList(rows);
    EXPECT_EQ(rows, 42);
    EXPECT_EQ(ov::g_pTechList->size(), 3u);
    // Only after the list is freed does a build read the table again and count EE as the fourth
    // row.
    ov::FreeTechList();
    tech.BuildTechList(rows);
    EXPECT_EQ(rows, 4);
    ov::FreeTechList();
    tech.Close();
}

} // namespace
