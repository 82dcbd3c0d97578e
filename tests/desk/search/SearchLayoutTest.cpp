// The search's memory in the technician profile, at its offsets, and what OK hands back.
#include "SearchFixture.h"

#include <cstring>
#include <numeric>

namespace {

// These tests pin where the search settings sit in g_pTechProfile and what FillResults leaves in a
// CSearchCore. The layout tests save or mark records, read the raw bytes through IntAt and load
// them with another CSearchCore, so the profile carries the values between the two. The result
// tests append table rows, call LoadCache and pass rows from FillList to FillResults; the cache
// must be loaded first, since the rows come from it. IntAt copies bytes because offsets such as
// 6787 are not aligned for an int32_t.
int32_t IntAt(size_t offset)
{
    int32_t value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(g_pTechProfile) + offset, sizeof value);
    return value;
}

struct RecordCase
{
    int mode;
    size_t offset; // the kind's record in the profile
};

class SearchSettingsRecord : public SearchFixture, public ::testing::WithParamInterface<RecordCase>
{
};

TEST_P(SearchSettingsRecord, RoundTripsAtItsOffsets)
{
    const RecordCase& c = GetParam();
    {
        CSearchCore search(c.mode);
        search.m_nSearchBy = 3;
        search.m_bContaining = 1;
        search.m_bIncludeBlanks = 1;
        search.m_bIgnoreCase = 0;
        search.m_bPhonetic = 1;
        search.SaveSettings({2, 0, 1, 3}, {101, 102, 103, 104});
    }
    // The record is four integers, 29 column positions from 16, 29 widths from 132 and one last
    // integer: 16 + 4 * 29 = 132 and 132 + 4 * 29 = 248.
    const size_t at = c.offset;
    EXPECT_EQ(IntAt(at + 0), 3);
    EXPECT_EQ(IntAt(at + 4), 1);
    EXPECT_EQ(IntAt(at + 8), 1);
    // SaveSettings stores the 0 as it stands although phonetic search is on; it is LoadSettings
    // that turns it into 1 and writes that back to the profile.
    EXPECT_EQ(IntAt(at + 12), 0);
    EXPECT_EQ(IntAt(at + 16), 2);
    EXPECT_EQ(IntAt(at + 16 + 4 * 3), 3);
    EXPECT_EQ(IntAt(at + 16 + 4 * 4), -1); // beyond the columns saved
    EXPECT_EQ(IntAt(at + 16 + 4 * 28), -1);
    EXPECT_EQ(IntAt(at + 132), 101);
    EXPECT_EQ(IntAt(at + 132 + 4 * 3), 104);
    EXPECT_EQ(IntAt(at + 132 + 4 * 4), 0); // widths of further columns are kept
    EXPECT_EQ(IntAt(at + 248), 1);

    CSearchCore search(c.mode);
    search.LoadSettings();
    EXPECT_EQ(search.m_nSearchBy, 3);
    EXPECT_EQ(search.m_bContaining, 1);
    EXPECT_EQ(search.m_bIncludeBlanks, 1);
    EXPECT_EQ(search.m_bPhonetic, 1);
    EXPECT_EQ(search.m_bIgnoreCase, 1); // phonetic search ignores case
    EXPECT_EQ(search.m_bIgnoreCaseEnabled, 0);
    EXPECT_EQ(IntAt(at + 12), 1);
    EXPECT_EQ(search.ColumnOrder(4), (std::vector<int> {2, 0, 1, 3}));
    EXPECT_EQ(search.m_anColumnWidth[2], 103);
    EXPECT_EQ(search.m_anColumnWidth[4], 10); // a width of 0 opens as 10
}

// Eight modes map to six records: users share 6787 with the e-mail blast and both equipment modes
// share 7555, so saving in one mode of a pair changes what the other opens with.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SearchSettingsRecord,
    ::testing::Values(RecordCase {kSearchUsers, 6787}, RecordCase {kSearchEmailBlast, 6787},
                      RecordCase {kSearchLocations, 7043}, RecordCase {kSearchTechnicians, 7299},
                      RecordCase {kSearchEquipment, 7555},
                      RecordCase {kSearchEquipmentWithComponents, 7555},
                      RecordCase {kSearchVendors, 7811}, RecordCase {kSearchComponents, 8067}));

using SearchLayoutTest = SearchFixture;

// The width of column 1 tells whether a record was ever stored: record 1 is marked in spite of its
// width 77 and search field 5, while 60 in that slot keeps record 2 from being marked.
TEST_F(SearchLayoutTest, ARecordNeverStoredOpensWithTheDefaults)
{
    g_pTechProfile->aSearch[1].anColumnWidth[0] = 77; // column 1's width stays 0
    g_pTechProfile->aSearch[1].nSearchField = 5;
    g_pTechProfile->aSearch[2].anColumnWidth[1] = 60;
    MarkUnusedSearchSettings(*g_pTechProfile);
    EXPECT_EQ(IntAt(7043), kSearchNeverStored);
    EXPECT_EQ(IntAt(6787), kSearchNeverStored);
    EXPECT_EQ(IntAt(7299), 0); // used: left alone

    CSearchCore search(kSearchLocations);
    search.m_bContaining = 1; // the template's state stays
    search.LoadSettings();
    EXPECT_EQ(search.m_nSearchBy, 0);
    EXPECT_EQ(search.m_bContaining, 1);
    EXPECT_EQ(search.ColumnOrder(8), (std::vector<int> {0, 1, 2, 3, 4, 5, 6, 7}));
    for (int width : search.m_anColumnWidth)
        EXPECT_EQ(width, kDefaultColumnWidth);
}

// LoadComponentLayout reads the profile at each call: the first finds a marked record and gives
// the natural order and default widths, the second finds what the components search saved in
// between. Order slots past the five saved hold -1.
TEST_F(SearchLayoutTest, ModeSevenTakesTheComponentListLayoutFromTheComponentsRecord)
{
    MarkUnusedSearchSettings(*g_pTechProfile);
    CSearchCore search(kSearchEquipmentWithComponents);
    int order[kSearchColumnSlots], widths[kSearchColumnSlots];
    search.LoadComponentLayout(order, widths);
    EXPECT_EQ(order[4], 4);
    EXPECT_EQ(widths[4], kDefaultColumnWidth);
    {
        CSearchCore components(kSearchComponents);
        components.SaveSettings({4, 3, 2, 1, 0}, {50, 60, 70, 80, 90});
    }
    search.LoadComponentLayout(order, widths);
    EXPECT_EQ(order[0], 4);
    EXPECT_EQ(order[5], -1);
    EXPECT_EQ(widths[1], 60);
}

struct OrderCase
{
    // Becomes the suffix of the test's name, so it has to be unique and made of letters and
    // digits.
    const char* name;
    std::vector<int> stored;
    int columns;
    std::vector<int> applied;
};

class SearchColumnOrder : public SearchFixture, public ::testing::WithParamInterface<OrderCase>
{
};

TEST_P(SearchColumnOrder, UsesOnlyAnOrderOfTheExistingColumns)
{
    const OrderCase& c = GetParam();
    CSearchCore search(kSearchUsers);
    // A stored order is kept only if its first `columns` slots hold each index from 0 once. With
    // {3, 1, 0, 2} and 5 columns the fifth slot is the -1 filled in here; in {4, 1, 0, 2, 3} with
    // 4 columns the 4 is out of range; {1, 1, 0, 2} lacks 3. These three give the natural order.
    std::fill(std::begin(search.m_anColumnOrder), std::end(search.m_anColumnOrder), -1);
    std::copy(c.stored.begin(), c.stored.end(), search.m_anColumnOrder);
    EXPECT_EQ(search.ColumnOrder(c.columns), c.applied);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchColumnOrder,
    ::testing::Values(
        OrderCase {"AStoredPermutationIsKept", {3, 1, 0, 2}, 4, {3, 1, 0, 2}},
        OrderCase {"AColumnAddedSinceGivesTheNaturalOrder", {3, 1, 0, 2}, 5, {0, 1, 2, 3, 4}},
        OrderCase {"AColumnRemovedSinceIsIgnored", {4, 1, 0, 2, 3}, 4, {0, 1, 2, 3}},
        OrderCase {"ARepeatedColumnIsIgnored", {1, 1, 0, 2}, 4, {0, 1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchLayoutTest, ResetsRestoreTheNaturalOrderAndWidths)
{
    CSearchCore search(kSearchUsers);
    std::fill(std::begin(search.m_anColumnOrder), std::end(search.m_anColumnOrder), 5);
    search.ResetColumnOrder();
    search.ResetColumnWidths();
    EXPECT_EQ(search.ColumnOrder(3), (std::vector<int> {0, 1, 2}));
    // Slot 28 is the last one, so the width reset reaches beyond the three columns asked for
    // above.
    EXPECT_EQ(search.m_anColumnWidth[28], kDefaultColumnWidth);
}

class SearchResultsTest : public SearchFixture
{
protected:
    // FillList gives the rows in the reverse of cache order; turned round, the first record
    // appended comes first and the tests can index rows by it.
    std::vector<SearchRow> Rows(const CSearchCore& search)
    {
        auto rows = search.FillList();
        std::reverse(rows.begin(), rows.end()); // cache order
        return rows;
    }
};

TEST_F(SearchResultsTest, SeveralSelectedUsersGiveTheirAddressesJoined)
{
    AppendRows("CBUSER", 3, [](int i) -> FieldValues {
        return {{"NAME", "U" + std::to_string(i)},
                {"E-MAILADDR", i == 1 ? "" : "u" + std::to_string(i) + "@x"}};
    });
    CSearchCore search(kSearchUsers);
    search.m_bMultiSelect = 1;
    search.SetReturnEmail(1);
    search.LoadCache(0);
    // U1 has no address and is left out of the joined list without failing the call; the
    // single-value fields come from the first row, U0 in record 1.
    ASSERT_EQ(search.FillResults(Rows(search), nullptr), 1);
    EXPECT_EQ(search.GetEmailList(), "u0@x;u2@x");
    EXPECT_EQ(search.m_strUserName, "U0");
    EXPECT_EQ(search.m_nRecordNo, 1);
}

TEST_F(SearchResultsTest, AChosenRowWithoutAnAddressKeepsTheSearchOpen)
{
    Append("CBUSER", {{"NAME", "Nomail"}, {"USERNUMBER", "000042"}});
    CSearchCore search(kSearchUsers);
    search.SetReturnEmail(1);
    search.LoadCache(0);
    EXPECT_EQ(search.FillResults(Rows(search), nullptr), 0);
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].text, "User has no email address");
    // The result fields are filled even though FillResults returns 0 for the missing address.
    EXPECT_EQ(search.m_strUserNumber, "000042");

    Append("CBUSER", {{"NAME", "Mailed"}, {"E-MAILADDR", "m@x"}});
    search.LoadCache(1);
    // Without the reversal Mailed, the record appended last, is in front; the cache was loaded
    // again so that it holds the new record.
    EXPECT_EQ(search.FillResults(search.FillList(), nullptr), 1);
    EXPECT_EQ(search.GetEmailAddress(), "m@x");
}

TEST_F(SearchResultsTest, TechnicianKeysAndRowKinds)
{
    Append("CBTECH", {{"HELPDESKID", "ANN"}, {"DEPARTMENT", "Net"}, {"E-MAILADDR", "ann@x"}});
    env.SetDepartments({"Net"});
    ASSERT_EQ(g_SettingsFile().Write(), 1);
    CSearchCore search(kSearchTechnicians);
    search.LoadCache(0);
    const auto rows = Rows(search); // ANN, @Net, * Unassigned *
    env.boxes.clear(); // the counter table's first build reports the empty tables
    ASSERT_EQ(rows.size(), 3u);

    ASSERT_EQ(search.FillResults({rows[0]}, nullptr), 1);
    EXPECT_EQ(search.m_strTechKey, "ANN@Net");
    EXPECT_EQ(search.m_strTechID, "ANN");
    EXPECT_EQ(search.m_nRecordNo, 1);
    EXPECT_EQ(search.m_bIsTechnician, 1);

    // A number no row has, set so that a department row overwriting m_nRecordNo would show.
    search.m_nRecordNo = 99;
    ASSERT_EQ(search.FillResults({rows[1]}, nullptr), 1);
    EXPECT_EQ(search.m_strTechKey, "@Net");
    EXPECT_EQ(search.m_strTechDept, "Net");
    EXPECT_EQ(search.m_bIsDepartment, 1);
    EXPECT_EQ(search.m_bIsTechnician, 0);
    EXPECT_EQ(search.m_nRecordNo, 99); // only technician rows carry a record

    search.SetReturnEmail(1);
    EXPECT_EQ(search.FillResults({rows[2]}, nullptr), 0);
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].text, "Technician has no email address");

    // Without department rows the key is the bare id.
    search.m_bIncludeDepartments = 0;
    ASSERT_EQ(search.FillResults({rows[0]}, nullptr), 1);
    EXPECT_EQ(search.m_strTechKey, "ANN");
    EXPECT_EQ(search.GetEmailAddress(), "ann@x");
}

TEST_F(SearchResultsTest, EquipmentComponentsAndVendors)
{
    Append("CBEQUP", {{"EQUIPID", "PC1"}, {"TYPE", "Laptop"}});
    Append("CBCMPNT",
           {{"EQUIPID", "PC1"},
            {"CID", "C7"},
            {"CTYPE", "Disk"},
            {"CMPNTDESC", "SSD"},
            {"CSERNO", "S-1"}});
    Append("CBVEND", {{"NAME", "Acme"}});
    CSearchCore equipment(kSearchEquipmentWithComponents);
    equipment.LoadCache(0);
    const auto parts = equipment.ComponentsOf("PC1");
    ASSERT_EQ(parts.size(), 1u);
    ASSERT_EQ(equipment.FillResults(equipment.FillList(), parts[0]), 1);
    EXPECT_EQ(equipment.m_strEquipmentID, "PC1");
    EXPECT_EQ(equipment.m_strEquipmentType, "Laptop");
    EXPECT_EQ(equipment.m_strComponentID, "C7");
    EXPECT_EQ(equipment.m_strComponentSerial, "S-1");
    EXPECT_EQ(equipment.m_strComponentType, "Disk");
    EXPECT_EQ(equipment.m_strComponentDesc, "SSD");

    CSearchCore vendors(kSearchVendors);
    vendors.LoadCache(0);
    ASSERT_EQ(vendors.FillResults(vendors.FillList(), nullptr), 1);
    EXPECT_EQ(vendors.m_strVendorName, "Acme");
    // A vendor is handed back by name, without a record number, although a row was chosen.
    EXPECT_EQ(vendors.m_nRecordNo, -1);
}

} // namespace
