// The search core over small cached tables: which rows a key lists, in which order, how
// columns sort, the search-by entries and cell texts.
#include "SearchFixture.h"

#include <algorithm>

namespace {

// Exercises the search logic without a window. LoadCache fills the cache of a kind, the public
// members describe the search, and FillList returns the matching rows, last cached first.
// OnHeaderClick then sorts that vector in place, while OnSearchByChange sets the column, refills
// the vector and sorts it in one call. The criteria are applied at each fill and not at the load,
// so a test can change them and fill again from the same cache. Unsorted expectations therefore
// run in reverse record order.
class SearchCoreTest : public SearchFixture
{
protected:
    // A row is turned into text by the search, which may add to the stored value: an equipment
    // user "Smith" is shown as "User Name: Smith".
    std::vector<std::string> Column(const CSearchCore& search, const std::vector<SearchRow>& rows,
                                    int column)
    {
        std::vector<std::string> texts;
        for (const SearchRow& row : rows)
            texts.push_back(search.CellText(row, column));
        return texts;
    }
    // The users are picked so that each rule changes the result: two names differ in case alone,
    // "main hall" starts with "MAIN" when case is ignored, one location is blank and one status is
    // X.
    void AddUsers()
    {
        // Record order: Smith, smith, Smyth, Schmidt, Jones (blank location), Xavier (status X).
        const std::vector<FieldValues> users
            = {{{"NAME", "Smith"}, {"LOCATION", "MAIN"}, {"STATUS", "A"}},
               {{"NAME", "smith"}, {"LOCATION", "Annex"}},
               {{"NAME", "Smyth"}, {"LOCATION", "MAIN"}},
               {{"NAME", "Schmidt"}, {"LOCATION", "main hall"}},
               {{"NAME", "Jones"}},
               {{"NAME", "Xavier"}, {"LOCATION", "MAIN"}, {"STATUS", "X"}}};
        AppendRows("CBUSER", static_cast<int>(users.size()), [&](int i) { return users[i]; });
    }
};

struct FillCase
{
    const char* name;
    // Column to search: 0 is the name, 1 the location, and -1 means that no column is chosen.
    int searchBy;
    const char* key;
    int containing, includeBlanks, ignoreCase, phonetic, hideStatusX;
    std::vector<std::string> names; // in list order
};

class SearchCoreFill : public SearchCoreTest, public ::testing::WithParamInterface<FillCase>
{
};

TEST_P(SearchCoreFill, ListsTheMatchingUsersLastCachedFirst)
{
    const FillCase& c = GetParam();
    AddUsers();
    g_SystemSettings.bHideStatusX = static_cast<uint8_t>(c.hideStatusX);
    CSearchCore search(kSearchUsers);
    ASSERT_EQ(search.LoadCache(0), 1);
    // Set after the load on purpose: the cache holds all six users in every case, and the fill
    // does the filtering.
    search.m_nSearchBy = c.searchBy;
    search.m_strKey = c.key;
    search.m_bContaining = c.containing;
    search.m_bIncludeBlanks = c.includeBlanks;
    search.m_bIgnoreCase = c.ignoreCase;
    search.m_bPhonetic = c.phonetic;
    EXPECT_EQ(Column(search, search.FillList(), 0), c.names);
}

// "Containing" searches for a lower-case "n" with case kept, so "Annex" and "main hall" match but
// "MAIN" does not. With -1 as the column, key, blank rule and status rule are all skipped: Xavier
// is listed although status X is hidden, and Jones although blanks are not asked for. Users have
// columns 0 to 7 when no user-defined field has a caption, so column 8 lists nothing, even with
// blanks included.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchCoreFill,
    ::testing::Values(
        FillCase {"EmptyKeyListsNonBlankValues",
                  1,
                  "",
                  0,
                  0,
                  0,
                  0,
                  0,
                  {"Xavier", "Schmidt", "Smyth", "smith", "Smith"}},
        FillCase {"IncludeBlanksListsBlankValuesToo",
                  1,
                  "",
                  0,
                  1,
                  0,
                  0,
                  0,
                  {"Xavier", "Jones", "Schmidt", "Smyth", "smith", "Smith"}},
        FillCase {"StartingKeepsCase", 1, "MAIN", 0, 0, 0, 0, 0, {"Xavier", "Smyth", "Smith"}},
        FillCase {"StartingIgnoringCase",
                  1,
                  "main",
                  0,
                  0,
                  1,
                  0,
                  0,
                  {"Xavier", "Schmidt", "Smyth", "Smith"}},
        FillCase {"Containing", 1, "n", 0 + 1, 0, 0, 0, 0, {"Schmidt", "smith"}},
        FillCase {
            "ByNameBySound", 0, "Smith", 0, 0, 0, 1, 0, {"Schmidt", "Smyth", "smith", "Smith"}},
        FillCase {"StatusXIsHidden", 1, "MAIN", 0, 0, 0, 0, 1, {"Smyth", "Smith"}},
        FillCase {"NoSearchByListsEverything",
                  -1,
                  "zzz",
                  0,
                  0,
                  0,
                  0,
                  1,
                  {"Xavier", "Jones", "Schmidt", "Smyth", "smith", "Smith"}},
        FillCase {"AColumnTheKindLacksListsNothing", 8, "", 0, 1, 0, 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchCoreTest, ARowDeletedThroughTheSearchIsNotListedAgain)
{
    AddUsers();
    CSearchCore search(kSearchUsers);
    search.LoadCache(0);
    auto rows = search.FillList();
    ASSERT_EQ(rows.size(), 6u);
    // The mark is set on the cache entry the row refers to, so later checks and fills see it
    // without a reload.
    CSearchCore::MarkDeleted(rows[0]);
    EXPECT_EQ(search.RowMatches(rows[0]), 0);
    EXPECT_EQ(search.FillList().size(), 5u);
    EXPECT_EQ(search.CacheSize(), 6u); // it stays until the cache is read again
}

TEST_F(SearchCoreTest, HeaderClicksSortAscendingDescendingAscending)
{
    AddUsers();
    CSearchCore search(kSearchUsers);
    search.LoadCache(0);
    auto rows = search.FillList();
    // The sort respects case, and capitals come before small letters, so "smith" lands after
    // "Xavier".
    search.OnHeaderClick(rows, 0);
    EXPECT_EQ(Column(search, rows, 0),
              (std::vector<std::string> {"Jones", "Schmidt", "Smith", "Smyth", "Xavier", "smith"}));
    EXPECT_EQ(search.m_nSortState, 1);
    search.OnHeaderClick(rows, 0);
    EXPECT_EQ(search.m_nSortState, 2);
    EXPECT_EQ(Column(search, rows, 0).front(), "smith");
    // A third click goes back to ascending; there is no return to the unsorted order.
    search.OnHeaderClick(rows, 0);
    EXPECT_EQ(search.m_nSortState, 1);
    EXPECT_EQ(Column(search, rows, 0).front(), "Jones");
    // Another column always starts ascending; blanks sort first.
    search.OnHeaderClick(rows, 1);
    EXPECT_EQ(search.m_nSortState, 1);
    EXPECT_EQ(Column(search, rows, 1),
              (std::vector<std::string> {"", "Annex", "MAIN", "MAIN", "MAIN", "main hall"}));
}

TEST_F(SearchCoreTest, ChoosingASearchColumnRefillsAndSortsByIt)
{
    AddUsers();
    CSearchCore search(kSearchUsers);
    search.LoadCache(0);
    std::vector<SearchRow> rows;
    // Starts from descending to show that choosing a column resets the direction.
    search.m_nSortState = 2;
    search.OnSearchByChange(rows, 1);
    EXPECT_EQ(search.m_nSearchBy, 1);
    EXPECT_EQ(search.m_nSortColumn, 1);
    EXPECT_EQ(search.m_nPrevSortColumn, 1);
    EXPECT_EQ(search.m_nSortState, 1);
    // Jones is missing because blank values are left out unless they are asked for.
    EXPECT_EQ(Column(search, rows, 1),
              (std::vector<std::string> {"Annex", "MAIN", "MAIN", "MAIN", "main hall"}));
}

TEST_F(SearchCoreTest, WorkLoadListsEveryRowAndSortsByTheTotal)
{
    AppendRows("CBTECH", 3, [](int i) -> FieldValues {
        return {{"HELPDESKID", std::string(1, static_cast<char>('A' + i))},
                {"STATUS", i == 2 ? "X" : "A"}};
    });
    env.SetDepartments({"Net"});
    // Has to precede the SetTechPrio calls, which work on the counter table built from this file.
    ASSERT_EQ(g_SettingsFile().Write(), 1);
    const int a[5] = {3, 0, 0, 0, 0}, b[5] = {0, 0, 1, 0, 0}, net[5] = {0, 0, 0, 2, 0};
    ASSERT_EQ(g_CBSync().SetTechPrio("A", a), 0);
    ASSERT_EQ(g_CBSync().SetTechPrio("B", b), 0);
    ASSERT_EQ(g_CBSync().SetDeptPrio("Net", net), 0);
    g_SystemSettings.bHideStatusX = 1;

    CSearchCore search(kSearchTechnicians);
    search.LoadCache(0);
    EXPECT_EQ(search.IsKeylessColumn(7), 1);
    EXPECT_EQ(search.IsKeylessColumn(6), 0);
    std::vector<SearchRow> rows;
    // A key that matches no row shows that the work load column ignores the key. The status rule
    // still applies, which removes C.
    search.m_strKey = "no such key";
    search.OnSearchByChange(rows, 7);
    // C has status X; the unassigned row has no load, then B (1), Net (2), A (3).
    EXPECT_EQ(Column(search, rows, 0),
              (std::vector<std::string> {"* Unassigned *", "B", "@Net", "A"}));
    // A load of zero is shown as an empty cell, not as "0".
    EXPECT_EQ(search.CellText(rows[0], 7), "");
}

TEST_F(SearchCoreTest, WorkLoadBarsScaleToTheLargestTotal)
{
    CSearchCore search(kSearchTechnicians);
    // The bar is computed from the row and m_nLargestLoad alone, so no cache is loaded.
    CTechnicianSummary row;
    row.nRed = 2;
    row.nYellow = 1;
    row.nGreen = -3;
    search.m_nLargestLoad = 5;
    const WorkLoadSegments bar = search.WorkLoadBar(row, 120); // unit (120 - 5) / 5 = 23
    // Two red calls at 23 each make 46, one yellow makes 23, and a negative count gets no segment.
    EXPECT_EQ(bar.red, 46);
    EXPECT_EQ(bar.yellow, 23);
    EXPECT_EQ(bar.green, 0);
    search.m_nLargestLoad = 0; // all counts 0: scaled as 1
    // The unit is (20 - 5) / 1 = 15, and the row's two red calls make 30.
    EXPECT_EQ(search.WorkLoadBar(row, 20).red, 30);
}

TEST_F(SearchCoreTest, VendorServicesFilterListAndSort)
{
    // V1 and V3 sell, V2 and V3 are makers. The small "y" counts as yes just like "Y".
    AppendRows("CBVEND", 4, [](int i) -> FieldValues {
        return {{"NAME", "V" + std::to_string(i)},
                {"SALES", i % 2 ? "Y" : "N"},
                {"MAKER", i >= 2 ? "y" : ""}};
    });
    CSearchCore search(kSearchVendors);
    search.LoadCache(0);
    // With every service asked for, all service entries are offered.
    auto entries = search.FillSearchByList();
    // Seven ordinary columns plus five services.
    EXPECT_EQ(entries.size(), 12u);
    EXPECT_EQ(entries[11].caption, "Maker");

    std::vector<SearchRow> rows;
    // Choosing a service column is a filter in itself: with no key given, the vendors without that
    // service drop out.
    search.OnSearchByChange(rows, 7); // Sales: only vendors that sell, listed
    EXPECT_EQ(Column(search, rows, 0), (std::vector<std::string> {"V3", "V1"}));
    // Back to the name column, so that all four vendors are listed before the sort. Their list
    // order V3, V2, V1, V0 is what the ties keep.
    search.m_nSearchBy = 0;
    rows = search.FillList();
    search.OnHeaderClick(rows, 11); // Maker: NO before YES, ties in list order
    EXPECT_EQ(Column(search, rows, 11), (std::vector<std::string> {"NO", "NO", "YES", "YES"}));
    EXPECT_EQ(Column(search, rows, 0), (std::vector<std::string> {"V1", "V0", "V3", "V2"}));

    // Limited to makers: no service entries and only makers listed.
    CSearchCore makers(kSearchVendors);
    makers.m_bVendorSales = makers.m_bVendorLeasing = makers.m_bVendorMaintenance
        = makers.m_bVendorRepair = 0;
    EXPECT_EQ(makers.FillSearchByList().size(), 7u);
    EXPECT_EQ(Column(makers, makers.FillList(), 0), (std::vector<std::string> {"V3", "V2"}));
    // Sales and makers: both service entries offered, vendors of either listed.
    makers.m_bVendorSales = 1;
    entries = makers.FillSearchByList();
    ASSERT_EQ(entries.size(), 9u);
    // An entry's position is not its column number. With three services left out, the entry at
    // position 8 stands for column 11.
    EXPECT_EQ(entries[7].column, 7);
    EXPECT_EQ(entries[8].column, 11);
    // V1 sells, V2 is a maker and V3 is both, so three vendors remain.
    EXPECT_EQ(makers.FillList().size(), 3u);
}

TEST_F(SearchCoreTest, EquipmentAssignmentCellsFiltersAndAStrictOrder)
{
    AppendRows("CBEQUP", 4, [](int i) -> FieldValues {
        // A leading "@" makes the assignment a location, and an empty text means unassigned.
        const char* users[] = {"Smith", "@MAIN", "", "Jones"};
        return {{"EQUIPID", "PC" + std::to_string(i)}, {"USER", users[i]}};
    });
    CSearchCore search(kSearchEquipmentWithComponents);
    // Both filters are compared without regard to case. They remove PC3, which belongs to Jones,
    // but keep the unassigned PC2.
    search.m_strFilterUser = "SMITH";
    search.m_strFilterLocation = "main";
    search.LoadCache(0);
    auto rows = search.FillList();
    EXPECT_EQ(Column(search, rows, 0), (std::vector<std::string> {"PC2", "PC1", "PC0"}));
    EXPECT_EQ(Column(search, rows, 1),
              (std::vector<std::string> {"* Unassigned *", "Location: MAIN", "User Name: Smith"}));

    // This search has no filters, so the shared cache now yields all four items.
    CSearchCore all(kSearchEquipment);
    rows = all.FillList();
    ASSERT_EQ(rows.size(), 4u);
    // Unassigned first, whichever side it is on; assigned rows by their text.
    for (const SearchRow& a : rows)
        for (const SearchRow& b : rows)
            EXPECT_EQ(all.CompareSearchRows(a, b, 1), -all.CompareSearchRows(b, a, 1));
    all.OnHeaderClick(rows, 1);
    // The order follows the bare names Jones, MAIN, Smith. Neither the cell texts nor the stored
    // values would give it: "Location: MAIN" and "@MAIN" both sort ahead of Jones.
    EXPECT_EQ(Column(all, rows, 0), (std::vector<std::string> {"PC2", "PC3", "PC1", "PC0"}));
}

TEST_F(SearchCoreTest, UserDefinedColumnsFollowTheCaptionedFields)
{
    // The caption array counts from 0 and the fields from 1: aszText[1] names UDFS2 and aszText[4]
    // names UDFS5.
    std::snprintf(g_SystemSettings.udfUser.aszText[1], 21, "Badge");
    std::snprintf(g_SystemSettings.udfUser.aszText[4], 21, "Floor");
    AppendRows("CBUSER", 2, [](int i) -> FieldValues {
        return {{"NAME", "U" + std::to_string(i)},
                {"UDFS2", i ? "B-7" : "A-1"},
                {"UDFS5", i ? "" : "3rd"}};
    });
    CSearchCore search(kSearchUsers);
    search.LoadCache(0);
    const auto entries = search.FillSearchByList();
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries[8].caption, "Badge");
    EXPECT_EQ(entries[8].column, 8);
    EXPECT_EQ(entries[9].caption, "Floor");
    EXPECT_EQ(entries[9].column, 9);
    // The map leads from the position among the captioned fields to the field number, so column 8
    // reads UDFS2 and column 9 reads UDFS5. Uncaptioned fields take up no column.
    EXPECT_EQ(search.m_nUdfMap[0], 2);
    EXPECT_EQ(search.m_nUdfMap[1], 5);
    const auto captions = search.BuildColumns();
    ASSERT_EQ(captions.size(), 10u);
    EXPECT_EQ(captions[9], "Floor");

    search.m_nSearchBy = 9;
    // U0 has "3rd" in this field and U1 has nothing, so one row is left.
    search.m_strKey = "3";
    auto rows = search.FillList();
    EXPECT_EQ(Column(search, rows, 0), (std::vector<std::string> {"U0"}));
    search.m_strKey = "";
    search.m_nSearchBy = 8;
    rows = search.FillList();
    search.OnHeaderClick(rows, 8);
    EXPECT_EQ(Column(search, rows, 8), (std::vector<std::string> {"A-1", "B-7"}));
    search.m_nSearchBy = 10; // beyond the captioned fields
    EXPECT_TRUE(search.FillList().empty());
}

} // namespace
