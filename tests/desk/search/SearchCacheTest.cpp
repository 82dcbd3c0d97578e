// The record caches: what enters them, when a search reads them again (the 500-entry rule), the
// technician cache's department and unassigned rows with their work loads, and mode 7's list of
// components.
#include "SearchFixture.h"

#include <algorithm>

namespace {

// Writes records to the tables, lets CSearchCore::LoadCache read them into the caches, and checks
// what arrived through the g_Search functions and CacheSize. The caches outlive the search that
// filled them, so one search can be measured against what an earlier one left. LoadCache returns 1
// for the sole open search of a kind, even when it keeps the old rows, and 0 while a second one is
// open. The lifetime of each search object is therefore part of the test. Tests that set work
// loads write the settings file first, as the counter table is built from it.
class SearchCacheTest : public SearchFixture
{
protected:
    static FieldValues User(int i) { return {{"NAME", "User " + std::to_string(i)}}; }
    static FieldValues Tech(int i) { return {{"HELPDESKID", "T" + std::to_string(i)}}; }
    static FieldValues Item(int i) { return {{"EQUIPID", "PC" + std::to_string(i)}}; }
};

struct ReloadCase
{
    const char* name;
    int mode;
    int stored; // records in the table before the first search
    int departments; // technician searches: department names set
    bool alwaysRefresh;
    // Passed to the second LoadCache, as the Refresh command would ask for.
    bool force;
    // Whether the second LoadCache is expected to pick up the record appended after the first.
    bool reloads;
};

class SearchCacheReload : public SearchCacheTest, public ::testing::WithParamInterface<ReloadCase>
{
};

TEST_P(SearchCacheReload, FollowsTheSizeRule)
{
    const ReloadCase& c = GetParam();
    const char* table = c.mode == kSearchUsers ? "CBUSER"
        : c.mode == kSearchTechnicians         ? "CBTECH"
                                               : "CBEQUP";
    // The three helpers have one signature, so the conditional yields a plain function pointer.
    // Both equipment modes fall through to Item, just as they do to CBEQUP above.
    const auto values = c.mode == kSearchUsers ? User : c.mode == kSearchTechnicians ? Tech : Item;
    AppendRows(table, c.stored, values);
    // The modulo keeps the number to two digits, so the longest name, "Dept 99", fits the 11-byte
    // slot with its terminator.
    for (int i = 0; i < c.departments; ++i)
        std::snprintf(g_SystemSettings.aszDepartments[i], 11, "Dept %d", i % 100);
    ASSERT_EQ(g_SettingsFile().Write(), 1); // the counter table is built from it
    g_pTechProfile->bAlwaysRefresh = c.alwaysRefresh;

    // The first search must be gone before the second is made. With both open the second could not
    // load at all, and the size rule would not be reached.
    size_t first = 0;
    {
        CSearchCore search(c.mode);
        ASSERT_EQ(search.LoadCache(0), 1);
        first = search.CacheSize();
    }
    Append(table, values(c.stored)); // a record the cache has not seen
    CSearchCore search(c.mode);
    ASSERT_EQ(search.LoadCache(c.force), 1);
    // With 500 users the first load gives 500 and the second 501. With 501 users both give 501,
    // although the table then holds 502.
    EXPECT_EQ(search.CacheSize(), c.reloads ? first + 1 : first);
}

// The override cases use 501 rows, the smallest size that would otherwise be kept, so a reload
// there can come from nothing but the override.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchCacheReload,
    ::testing::Values(
        ReloadCase {"FiveHundredUsersAreReadAgain", kSearchUsers, 500, 0, false, false, true},
        ReloadCase {"FiveHundredAndOneUsersAreKept", kSearchUsers, 501, 0, false, false, false},
        ReloadCase {"AlwaysRefreshReadsLargeListsAgain", kSearchUsers, 501, 0, true, false, true},
        ReloadCase {"RefreshReadsRegardlessOfSize", kSearchUsers, 501, 0, false, true, true},
        // 489 technicians, 10 departments and the unassigned row make 500; one more makes 501.
        ReloadCase {"TechnicianRowsOfFiveHundredAreReadAgain", kSearchTechnicians, 489, 10, false,
                    false, true},
        ReloadCase {"DepartmentRowsCountTowardsTheLimit", kSearchTechnicians, 490, 10, false, false,
                    false},
        ReloadCase {"EquipmentWithComponentsAlwaysReads", kSearchEquipmentWithComponents, 501, 0,
                    false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchCacheTest, DeletedRecordsNeverEnterTheCache)
{
    AppendRows("CBUSER", 5, User, [](int i) { return i == 1 || i == 3; });
    CSearchCore search(kSearchUsers);
    ASSERT_EQ(search.LoadCache(0), 1);
    std::vector<std::string> names;
    for (const auto& entry : g_SearchUsers())
        names.push_back(entry->strName);
    EXPECT_EQ(names, (std::vector<std::string> {"User 0", "User 2", "User 4"}));
    // Record numbers start at 1 and count deleted records too: "User 2" is the second cache entry
    // but the third record.
    EXPECT_EQ(g_SearchUsers()[1]->nRecNo, 3);
}

TEST_F(SearchCacheTest, ASecondSearchOfTheKindLeavesTheCacheAlone)
{
    AppendRows("CBUSER", 3, User);
    CSearchCore first(kSearchUsers);
    ASSERT_EQ(first.LoadCache(0), 1);
    Append("CBUSER", User(3));
    // The count of open searches is read when asked, so the first search also stops being the sole
    // one as soon as this one exists.
    CSearchCore nested(kSearchUsers);
    EXPECT_EQ(nested.IsSoleSearch(), 0);
    EXPECT_EQ(first.IsSoleSearch(), 0);
    // Even a forced load is refused here, so the fourth user stays out and the cache keeps its
    // three entries.
    EXPECT_EQ(nested.LoadCache(1), 0);
    EXPECT_EQ(nested.CacheSize(), 3u);
    CSearchCore location(kSearchLocations); // another kind does not count
    EXPECT_EQ(location.IsSoleSearch(), 1);
}

TEST_F(SearchCacheTest, ASecondEquipmentSearchInModeSevenLoadsNoComponents)
{
    Append("CBEQUP", Item(1));
    Append("CBCMPNT", {{"EQUIPID", "PC1"}, {"CID", "C1"}});
    CSearchCore first(kSearchEquipment);
    ASSERT_EQ(first.LoadCache(0), 1);
    // Both equipment modes belong to one kind, so this search is a second one. It sees the shared
    // equipment cache, but m_Components is its own member and stays empty.
    CSearchCore withComponents(kSearchEquipmentWithComponents);
    EXPECT_EQ(withComponents.LoadCache(0), 0);
    EXPECT_EQ(withComponents.CacheSize(), 1u);
    EXPECT_TRUE(withComponents.m_Components.empty());
}

TEST_F(SearchCacheTest, ModeSevenListsTheLiveComponentsOfTheSelectedItem)
{
    Append("CBEQUP", Item(1));
    // C0 and C1 belong to "pc1", C2 to "PC2", and C3 is deleted. Three components are loaded, and
    // asking for "PC1" finds two of them because the ids are compared without regard to case.
    AppendRows(
        "CBCMPNT", 4,
        [](int i) -> FieldValues {
            return {{"EQUIPID", i == 2 ? "PC2" : "pc1"}, {"CID", "C" + std::to_string(i)}};
        },
        [](int i) { return i == 3; });
    CSearchCore search(kSearchEquipmentWithComponents);
    ASSERT_EQ(search.LoadCache(0), 1);
    ASSERT_EQ(search.m_Components.size(), 3u);
    const auto parts = search.ComponentsOf("PC1");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->strCID, "C0");
    EXPECT_EQ(parts[1]->strCID, "C1");
}

TEST_F(SearchCacheTest, TechnicianCacheAddsDepartmentsUnassignedAndWorkLoads)
{
    AppendRows("CBTECH", 2, [](int i) -> FieldValues {
        return {{"HELPDESKID", i ? "BOB" : "ANN"}, {"DEPARTMENT", "Net"}};
    });
    env.SetDepartments({"Net", "", "Desk"});
    ASSERT_EQ(g_SettingsFile().Write(), 1); // the counter table is built from it
    // Each row has five counters. The first two add up to red, the third is yellow and the last
    // counts as green: ANN gets 1 + 1 = 2 red, 2 yellow and 3 green.
    const int ann[5] = {1, 1, 2, 0, 3}, net[5] = {0, 0, 0, 0, 1}, none[5] = {4, 0, 0, 0, 0};
    ASSERT_EQ(g_CBSync().SetTechPrio("ANN", ann), 0);
    ASSERT_EQ(g_CBSync().SetDeptPrio("Net", net), 0);
    ASSERT_EQ(g_CBSync().SetUnassignedPrio(none), 0);

    CSearchCore search(kSearchTechnicians);
    ASSERT_EQ(search.LoadCache(0), 1);
    // Technicians come first in record order, then the departments in settings order, then the
    // unassigned row; the indexes below depend on that.
    const auto& rows = g_SearchTechnicians();
    ASSERT_EQ(rows.size(), 5u); // two technicians, two departments (the empty name skipped), one
    EXPECT_EQ(rows[0]->bTechnician, 1);
    EXPECT_EQ(rows[2]->strHelpDeskID, "@Net");
    EXPECT_EQ(rows[2]->strDepartment, "Net");
    // Rows that stand for no record carry a marker constant in nRecNo, not a position in CBTECH.
    EXPECT_EQ(rows[2]->nRecNo, kDepartmentRecNo);
    EXPECT_EQ(rows[2]->bDepartment, 1);
    EXPECT_EQ(rows[3]->strHelpDeskID, "@Desk");
    EXPECT_EQ(rows[4]->strHelpDeskID, "* Unassigned *");
    EXPECT_EQ(rows[4]->nRecNo, kUnassignedRecNo);
    EXPECT_EQ(rows[4]->bUnassigned, 1);
    EXPECT_EQ((std::vector<int> {rows[0]->nRed, rows[0]->nYellow, rows[0]->nGreen}),
              (std::vector<int> {2, 2, 3}));
    EXPECT_EQ(rows[2]->nGreen, 1);
    EXPECT_EQ(rows[4]->nRed, 4);
    // BOB was given no counters, which reads as a load of zero and not as an error.
    EXPECT_EQ(rows[1]->nRed + rows[1]->nYellow + rows[1]->nGreen, 0);
    // ANN's 2 + 2 + 3 is the largest total, ahead of 4 for the unassigned row and 1 for Net.
    EXPECT_EQ(search.m_nLargestLoad, 7);
}

TEST_F(SearchCacheTest, IncludeFlagsLeaveOutDepartmentsAndUnassigned)
{
    Append("CBTECH", Tech(1));
    env.SetDepartments({"Net"});
    CSearchCore search(kSearchTechnicians);
    // The flags decide which rows enter the cache, so they have to be set before the load.
    search.m_bIncludeDepartments = search.m_bIncludeUnassigned = 0;
    ASSERT_EQ(search.LoadCache(0), 1);
    EXPECT_EQ(search.CacheSize(), 1u);
}

TEST_F(SearchCacheTest, FreeSearchCachesEmptiesEveryKind)
{
    Append("CBUSER", User(1));
    Append("CBVEND", {{"NAME", "Acme"}});
    CSearchCore users(kSearchUsers);
    CSearchCore vendors(kSearchVendors);
    users.LoadCache(0);
    vendors.LoadCache(0);
    ASSERT_EQ(g_SearchUsers().size() + g_SearchVendors().size(), 2u);
    // Both searches are still open at this point; the caches are emptied regardless.
    FreeSearchCaches();
    EXPECT_TRUE(g_SearchUsers().empty());
    EXPECT_TRUE(g_SearchVendors().empty());
}

} // namespace
