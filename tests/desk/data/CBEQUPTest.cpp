// The equipment table: the assignment held in USER, whole records with their dates and
// user-defined values, finding by id, and the proposal of a new item's id.
#include "CBEQUP.h"
#include "DataTestUtil.h"
#include "TableSchemas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test gets its own environment and a newly created, empty table, so record numbers start at
// 1 and can be relied on in the checks.
class CBEQUPTest : public ::testing::Test
{
protected:
    DataEnvironment env;
    CBEQUP equip;

    void SetUp() override
    {
        ASSERT_EQ(CreateCBEQUP((env.dir.str() + "/CBEQUP").c_str()), 1);
    }
    // A new record is saved with record number -1 and bNew set, and SaveRecord writes the number
    // it was given into nRecNo. A deleted item takes a second save under that number, with bNew
    // cleared so that the same record is updated instead of another being added.
    long Add(const std::string& id, const char* type = "PC", const char* model = "M1",
             int deleted = 0)
    {
        CEquipmentRecord r;
        r.strEquipID = id;
        r.strType = type;
        r.strModel = model;
        r.bNew = 1;
        EXPECT_EQ(equip.SaveRecord(-1, r), 1);
        if (deleted) {
            r.bNew = 0;
            r.bDeleted = 1;
            EXPECT_EQ(equip.SaveRecord(r.nRecNo, r), 1);
        }
        return r.nRecNo;
    }
};

// One stored field carries three cases: empty is unassigned, a leading "@" is a location whose
// name follows it, and the rest is a user. Just one of the three flags is set in each row.
TEST_F(CBEQUPTest, AssignmentTravelsThroughUser)
{
    struct Case
    {
        const char* stored;
        int user, location, unassigned;
        const char* assignee;
    };
    const Case cases[] = {
        {"", 0, 0, 1, ""},
        {"@MAIN", 0, 1, 0, "MAIN"},
        {"SMITH", 1, 0, 0, "SMITH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        CEquipmentRecord r;
        // The stored value is added to the id so that each row saves an item of its own.
        r.strEquipID = std::string("ID") + c.stored;
        r.assign.FromStored(c.stored);
        EXPECT_EQ(r.assign.bUser, c.user);
        EXPECT_EQ(r.assign.bLocation, c.location);
        EXPECT_EQ(r.assign.bUnassigned, c.unassigned);
        EXPECT_EQ(r.assign.strAssignee, c.assignee);
        r.bNew = 1;
        ASSERT_EQ(equip.SaveRecord(-1, r), 1);
        // Moves the table to the saved record, so that the next line sees the raw field with its
        // "@" and not the decoded assignment.
        ASSERT_EQ(d4goLow(equip.Table(), r.nRecNo, 0), 0);
        EXPECT_EQ(equip.GetFieldCString(equip.Table(), CBEQUP::USER), c.stored);
        CEquipmentRecord back;
        ASSERT_EQ(equip.LoadRecord(r.nRecNo, back), 1);
        EXPECT_EQ(back.assign.bLocation, c.location);
        EXPECT_EQ(back.assign.strAssignee, c.assignee);
    }
}

TEST_F(CBEQUPTest, WholeRecordRoundTrip)
{
    CEquipmentRecord r;
    r.strEquipID = "PC001";
    r.assign.FromStored("@MAIN");
    r.strUserNumber = "000042";
    r.strSerNr = "SER";
    r.strDesc = std::string(50, 'x');
    r.strPrice = "999.00";
    r.dtPurchDate = COleDateTime(2020, 2, 29, 0, 0, 0);
    r.dtRepairDate = COleDateTime(2024, 12, 31, 0, 0, 0);
    r.strLastShop = "Shop";
    r.udf.UDFS[6] = "seventh";
    r.udf.UDFD[2] = COleDateTime(2001, 1, 1, 0, 0, 0);
    r.udf.UDFC[1] = "Y";
    r.strAttachC = std::string(200, 'a');
    r.bNew = 1;
    ASSERT_EQ(equip.SaveRecord(-1, r), 1);

    CEquipmentRecord back;
    ASSERT_EQ(equip.FindAndLoad("PC001", back), 1);
    EXPECT_EQ(back.strUserNumber, r.strUserNumber);
    EXPECT_EQ(back.strDesc, r.strDesc);
    EXPECT_EQ(back.dtPurchDate, r.dtPurchDate);
    EXPECT_EQ(back.dtRepairDate, r.dtRepairDate);
    // This date was never set, so it has to come back as null and not as some default day.
    EXPECT_EQ(back.dtWrntExpire.GetStatus(), COleDateTime::null);
    EXPECT_EQ(back.strLastShop, "Shop");
    EXPECT_EQ(back.udf, r.udf);
    EXPECT_EQ(back.strAttachC, r.strAttachC);
    EXPECT_EQ(back.nRecNo, 1);

    CEquipmentSummary s;
    ASSERT_EQ(equip.LoadSummary(1, s), 1);
    EXPECT_EQ(s.assign.strAssignee, "MAIN");
    EXPECT_EQ(s.UDFS[6], "seventh");
    // The table holds a single record, so number 7 does not exist and the load reports 0.
    EXPECT_EQ(equip.LoadSummary(7, s), 0);
}

// The deleted SMITH is record 2 and the live one record 3, so the search has to go on past the
// first equal key. The beginning of an existing id is not a match, and neither is an id followed
// by 40 blanks.
TEST_F(CBEQUPTest, FindIDIsExactAndPassesOverDeletedItems)
{
    Add("SMITHSON");
    Add("SMITH", "PC", "M1", 1);
    const long live = Add("SMITH");
    EXPECT_EQ(equip.FindID("SMITH"), 1);
    EXPECT_EQ(d4recNoLow(equip.Table()), live);
    EXPECT_EQ(equip.FindID("SMITHS"), 0);
    EXPECT_EQ(equip.FindID("SMIT"), 0);
    EXPECT_EQ(equip.FindID(std::string("SMITHSON") + std::string(40, ' ')), 0);
}

// The rows fit one rule: leading zeros stay with the prefix and only the number behind them grows.
// PC009 is "PC00" and 9, hence PC0010; A000 has no number left, hence A0001. Ids already in the
// table are skipped.
TEST_F(CBEQUPTest, IncrementIDCases)
{
    Add("PC-8");
    struct Case
    {
        std::string id, next;
    };
    const Case cases[] = {
        {"PC009", "PC0010"},
        {"PC-7", "PC-9"}, // PC-8 is taken
        {"LAPTOP", "LAPTOP1"},
        {"A000", "A0001"},
        {"X99", "X100"},
        {"", "1"},
        // A digit run too long for any machine number still counts on.
        {"N" + std::string(25, '9'), "N1" + std::string(25, '0')},
        {"123456789012345678901234567890", "123456789012345678901234567891"},
        // A successor longer than 30 characters is no id.
        {std::string(30, '9'), ""},
        {"AB" + std::string(27, '0') + "9", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A preset value, so that an empty result proves the output was cleared and not just left
        // alone.
        std::string out = "unchanged";
        equip.IncrementID(c.id, out);
        EXPECT_EQ(out, c.next);
    }
}

// An empty table returns 0 but still proposes "1", whereas a table without a matching item returns
// 0 and leaves the output as it was. An empty type or model matches everything, case is ignored,
// and the deleted ZZ1 does not count.
TEST_F(CBEQUPTest, NextEquipmentIDFollowsTheLastMatchingItem)
{
    std::string out = "x";
    EXPECT_EQ(equip.NextEquipmentID(out, "", ""), 0);
    EXPECT_EQ(out, "1");

    Add("PC005", "Desktop", "OptiPlex");
    Add("LT07", "Laptop", "X1");
    Add("PC009", "Desktop", "OptiPlex");
    Add("ZZ1", "Desktop", "OptiPlex", 1);
    Add("LT99", "laptop", "T14");
    equip.SelectTag(nullptr); // record-number order

    struct Case
    {
        const char* type;
        const char* model;
        int result;
        const char* out;
    };
    const Case cases[] = {
        {"", "", 1, "LT100"},
        {"DESKTOP", "optiplex", 1, "PC0010"},
        {"Laptop", "X1", 1, "LT08"},
        {"Laptop", "", 1, "LT100"},
        {"Printer", "", 0, "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.model);
        // "Last" depends on the selected order, so it is set again before each call. By record
        // number the last live item is LT99; sorted by id it would be PC009.
        equip.SelectTag(nullptr);
        out = "kept";
        EXPECT_EQ(equip.NextEquipmentID(out, c.type, c.model), c.result);
        EXPECT_EQ(out, c.out);
    }
}

TEST_F(CBEQUPTest, ReadKeyFieldsWalksLiveItems)
{
    Add("A1");
    Add("B1", "PC", "M1", 1);
    Add("C1");
    std::string seen;
    // Argument 0 starts at the first item and 1 moves to the next; a result other than 0 ends the
    // walk. Buffer then gives the fields of the item just read.
    for (int rc = equip.ReadKeyFields(0); rc == 0; rc = equip.ReadKeyFields(1))
        seen += equip.Buffer(CBEQUP::EQUIPID) + ";";
    EXPECT_EQ(seen, "A1;C1;");
}

} // namespace
