// The ticket list: the scan order chosen for each kind of list, the field groups read, and the
// rows the views' ticket filter lets through against a brute-force walk of the table.
#include "CBCMPNT.h"
#include "CBEQUP.h"
#include "CBLoc.h"
#include "CBTick.h"
#include "CBUser.h"
#include "CTicketFilter.h"
#include "DataTestUtil.h"
#include "QuickFind.h"
#include "SystemSettings.h"
#include "TableSchemas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

namespace {

using Getter = std::function<std::string(CBTick::Field)>;
using RowTest = std::function<bool(const Getter&)>;

// Fills a real ticket table with 60 generated records through the shared ticket object. The tests
// compare what the list loader returns with a plain walk over the same table, so they need no
// hand-written lists of expected tickets.
class TicketListTest : public ::testing::Test
{
protected:
    DataEnvironment env;

    void SetUp() override
    {
        ASSERT_EQ(CreateCBTICK((env.dir / "CBTICK").c_str()), 1);
        std::memset(&g_QuickFind, 0, sizeof g_QuickFind);
        // In each of these lists one value is the beginning of another, such as SMITH and
        // SMITHSON. An index seek that stops at a prefix match would then list too many tickets,
        // and the comparison would show it.
        const char* users[] = {"SMITH", "SMITHSON", "JONES"};
        const char* locations[] = {"MAIN", "MAINTENANCE", "EAST"};
        const char* equipment[] = {"PC1", "PC10", "LT5"};
        const char* components[] = {"C1", "C12", "D7"};
        const char* departments[] = {"IT", "ITSEC", "HR", ""};
        CBTick& tick = g_CBTick();
        // The different divisors mix the values. Ticket 100007 (i = 7) is open, has priority 3 and
        // belongs to SMITHSON in EAST with PC1, C12 and no department. Status and user both go by
        // i % 3, so every SMITH ticket is closed and the list for that user also shows that closed
        // tickets are included.
        for (int i = 0; i < 60; ++i) {
            CTicketRecord r;
            r.strTicketNr = std::to_string(100000 + i);
            r.strStatus = i % 3 == 0 ? "C" : "O";
            r.strPriority = std::to_string(1 + i % 5);
            r.strUserName = users[i % 3];
            r.strLocation = locations[(i / 3) % 3];
            r.strEquipNr = equipment[(i / 2) % 3];
            r.strCmpntID = components[(i / 5) % 3];
            r.strDepartment = departments[i % 4];
            r.strProblem = "problem " + std::to_string(i);
            r.bNew = 1;
            ASSERT_EQ(tick.SaveRecord(-1, r), 1);
            // Every seventh ticket, nine of the 60, is saved a second time as deleted, which
            // leaves 51 live ones. The second save relies on the first having left the record
            // number in `r.nRecNo`.
            if (i % 7 == 0) {
                r.bNew = 0;
                r.bDeleted = 1;
                ASSERT_EQ(tick.SaveRecord(r.nRecNo, r), 1);
            }
        }
    }
    void TearDown() override
    {
        g_CBTick().Close();
        std::memset(&g_QuickFind, 0, sizeof g_QuickFind);
    }

    // The live tickets that pass `test`, read field by field from the table.
    std::set<long> BruteForce(const RowTest& test)
    {
        // A separate table object, so the walk does not move the position or change the order of
        // the shared one under test.
        CBTick walk;
        std::set<long> out;
        walk.EnsureOpen();
        DATA4* t = walk.Table();
        // Goes by record number, from 1 to the record count, and selects no tag. The result
        // therefore does not depend on the indexes the list loader scans.
        for (long n = 1; n <= d4recCountDo2(t); ++n) {
            d4goLow(t, n, 0);
            if (d4deleted(t))
                continue;
            if (test([&](CBTick::Field f) { return walk.GetFieldCString(t, f); }))
                out.insert(n);
        }
        walk.Close();
        return out;
    }
};

TEST_F(TicketListTest, EachListScansItsOrderAndListsWhatABruteForceWalkFinds)
{
    // Builds a test for one field that compares the whole value. The field and the value are
    // captured by copy because the returned function outlives this call.
    auto equals = [](CBTick::Field f, std::string value) {
        return RowTest([f, value](const Getter& get) { return get(f) == value; });
    };
    const RowTest all = [](const Getter&) { return true; };
    struct Case
    {
        const char* name;
        std::function<void(CViewDef&)> setUp;
        const char* tag;
        uint32_t groupsIncluded;
        RowTest test;
    };
    // Each case gives the view settings, the tag the scan must end up on, the field groups it must
    // at least ask for, and the condition that the brute-force walk applies. An empty tag means no
    // index order was chosen.
    const Case cases[] = {
        {"plain view needing no group", [](CViewDef& v) { v.bSearchAll = v.bAssignedAll = 1; }, "",
         0, all},
        {"open tickets", [](CViewDef& v) { v.bStatusOpen = v.bAssignedAll = 1; }, "TOpen",
         kGroupFlags, [](const Getter& get) { return get(CBTick::STATUS) != "C"; }},
        {"closed tickets", [](CViewDef& v) { v.bStatusClosed = v.bSearchAll = 1; }, "TSTAT",
         kGroupAssign, equals(CBTick::STATUS, "C")},
        {"quick find on the department",
         [](CViewDef& v) {
             v.bSearchAll = v.bAssignedAll = 1;
             g_QuickFind.nListMode = 4;
             std::strcpy(g_QuickFind.szDepartment, "IT");
         },
         "TDEPT", kGroupAssign, equals(CBTick::DEPARTMENT, "IT")},
        {"quick find on a component ID",
         [](CViewDef& v) {
             v.bSearchAll = v.bAssignedAll = 1;
             g_QuickFind.nListMode = 4;
             std::strcpy(g_QuickFind.szCompID, "C1");
         },
         "TCMPID", kGroupEquipment, equals(CBTick::CMPNTID, "C1")},
        {"tickets of user SMITH, not SMITHSON",
         [](CViewDef& v) {
             v.bSearchAll = v.bAssignedAll = 1;
             g_CBUser().Slot(1) = "SMITH";
             SetCallQuickFind(2, 0);
         },
         "TUSER", kGroupUser, equals(CBTick::USER_NAME, "SMITH")},
        {"tickets of location MAIN, not MAINTENANCE",
         [](CViewDef& v) {
             v.bSearchAll = v.bAssignedAll = 1;
             g_CBLoc().Slot(1) = "MAIN";
             SetCallQuickFind(3, 0);
         },
         "TLOC", kGroupLocation, equals(CBTick::LOCATION, "MAIN")},
        {"tickets of equipment PC1, not PC10",
         [](CViewDef& v) {
             v.bSearchAll = v.bAssignedAll = 1;
             g_CBEQUP().Buffer(CBEQUP::EQUIPID) = "PC1";
             SetCallQuickFind(5, 0);
         },
         "TEQNR", kGroupEquipment, equals(CBTick::EQUIPNR, "PC1")},
        {"tickets of component C1, not C12",
         [](CViewDef& v) {
             v.bSearchAll = v.bAssignedAll = 1;
             g_CBCMPNT().szCID = "C1";
             SetCallQuickFind(14, 0);
         },
         "TCMPID", kGroupEquipment, equals(CBTick::CMPNTID, "C1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The quick find is global, so the values of the case before would otherwise still narrow
        // this list.
        std::memset(&g_QuickFind, 0, sizeof g_QuickFind);
        CViewDef view {};
        c.setUp(view);
        std::vector<std::unique_ptr<TicketListItem>> list;
        TicketLoadRequest request;
        request.pList = &list;
        request.pView = &view;
        std::vector<std::string> statusesSeen;
        // The views' ticket filter, watched for the statuses it is shown.
        UseTicketFilter(request);
        // The capture copies the installed filter before the assignment replaces it, so the
        // wrapper calls the original and not itself. It reads the status from the shared ticket
        // buffer, which holds the record being judged at that moment.
        request.MatchesView = [&statusesSeen, filter = request.MatchesView](const CViewDef& v) {
            statusesSeen.push_back(g_CBTick().Buffer(CBTick::STATUS));
            return filter(v);
        };
        CBTick& tick = g_CBTick();
        // Works out the field groups from the view and leaves them in the request, where
        // LoadViewRows finds them.
        tick.GetViewFieldFlags(request);
        // Only the groups named in the case must be present and others may be too, so the plain
        // view, with 0, passes whatever is set.
        EXPECT_EQ(request.nFieldFlags & c.groupsIncluded, c.groupsIncluded);
        ASSERT_EQ(tick.LoadViewRows(request), 1);
        EXPECT_EQ(tick.CurrentTag(), c.tag);

        std::set<long> listed;
        for (const auto& item : list) {
            listed.insert(item->nRecNo);
            // Rows are filled during the scan only when some group is needed. Otherwise an item
            // carries just its record number.
            EXPECT_EQ(item->pRow != nullptr, request.nFieldFlags != 0);
            if (item->pRow) {
                EXPECT_EQ(item->pRow->nRecNo, item->nRecNo);
                EXPECT_STREQ(item->pRow->szProblemShort, ""); // long texts only on request
            }
        }
        // The set drops repeats, so equal sizes mean that no ticket was listed twice.
        EXPECT_EQ(listed.size(), list.size());
        const std::set<long> expected = BruteForce(c.test);
        // Guards against a case that passes only because both sides are empty.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(listed, expected);
        // The list alone cannot tell whether closed tickets were skipped by the index or thrown
        // out by the filter. The watched statuses can: on this tag the filter must never be shown
        // a closed ticket.
        if (std::string(c.tag) == "TOpen") {
            EXPECT_EQ(std::count(statusesSeen.begin(), statusesSeen.end(), "C"), 0);
        }
    }
}

TEST_F(TicketListTest, GroupsCoverWhatTheRightsAndTheWordSearchRead)
{
    struct Case
    {
        const char* name;
        int right;
        uint8_t ViewCriteriaFlags::*criterion;
        uint32_t groups;
    };
    // A case switches on either one right or one filter criterion. A right of -1 and a null member
    // pointer mean that the case does not use that half.
    const Case cases[] = {
        {"own department only", 27, nullptr, kGroupAssign},
        {"special department barred", 28, nullptr, kGroupAssign},
        {"word search", -1, &ViewCriteriaFlags::bUseWords,
         kGroupUser | kGroupLocation | kGroupCodes},
        {"entered dates", -1, &ViewCriteriaFlags::bUseEntered, kGroupTaken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
        // The rights are looked up by the current security level, so the level and the entry
        // filled below must have the same number.
        g_nCurSecurityLevel = 2;
        if (c.right >= 0)
            g_SystemSettings.aSecurityLevels[2].abRights[c.right] = 1;
        CViewDef view {};
        view.bSearchAll = view.bAssignedAll = 1;
        if (c.criterion) {
            // The case marks the view as filtered together with the one criterion it sets.
            view.bFiltered = 1;
            view.filter.use.*c.criterion = 1;
        }
        TicketLoadRequest request;
        request.pView = &view;
        g_CBTick().GetViewFieldFlags(request);
        // An exact comparison, unlike the one in the list test: a group read without need fails as
        // well.
        EXPECT_EQ(request.nFieldFlags, c.groups);
    }
    // Settings and security level are global, so they are put back for the tests that follow.
    std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
    g_nCurSecurityLevel = -1;
}

TEST_F(TicketListTest, RowsFilledLaterCarryTheGroupsAskedFor)
{
    CViewDef view {};
    view.bSearchAll = view.bAssignedAll = 1;
    std::vector<std::unique_ptr<TicketListItem>> list;
    TicketLoadRequest request;
    request.pList = &list;
    request.pView = &view;
    CBTick& tick = g_CBTick();
    tick.GetViewFieldFlags(request);
    // This view needs no group, so the load below yields items without rows, which is the starting
    // point for filling one later.
    ASSERT_EQ(request.nFieldFlags, 0u);
    ASSERT_EQ(tick.LoadViewRows(request), 1);
    ASSERT_FALSE(list.empty());
    TicketListItem& item = *list.front();
    EXPECT_EQ(item.pRow, nullptr);

    // Set by hand here in place of GetViewFieldFlags, as for a caller that wants more fields for a
    // row already listed.
    request.nFieldFlags = kGroupUser | kGroupProblem;
    ASSERT_EQ(tick.LoadRow(request, item), 1);
    ASSERT_NE(item.pRow, nullptr);
    // The full record, read separately, gives the values to compare with. The ticket number is
    // there although no group was requested for it.
    CTicketRecord r;
    ASSERT_EQ(tick.LoadRecord(item.nRecNo, r), 1);
    EXPECT_EQ(std::string(item.pRow->szTicketNr), r.strTicketNr);
    EXPECT_EQ(std::string(item.pRow->szUserName), r.strUserName);
    // Every generated ticket has a location, so an empty text shows that the group was left
    // unread.
    EXPECT_STREQ(item.pRow->szLocation, ""); // a group not asked for
    ASSERT_TRUE(item.pRow->strProblem.has_value());
    EXPECT_EQ(*item.pRow->strProblem, r.strProblem);
    // The long texts are optional values: one that was not requested has no value at all, which
    // differs from a text that is empty.
    EXPECT_FALSE(item.pRow->strResolution.has_value());

    TicketListItem gone;
    // The table has 60 records, so number 999 cannot be read and the call reports 0.
    gone.nRecNo = 999;
    EXPECT_EQ(tick.LoadRow(request, gone), 0);
}

} // namespace
