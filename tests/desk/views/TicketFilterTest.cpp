// The ticket filter: one case per rule of the view test and of the filter test, relative date
// bounds under a fixed clock, and a list load of real tickets through the filter.
#include "CBCMPNT.h"
#include "CBEQUP.h"
#include "CBLoc.h"
#include "CBTick.h"
#include "CBUser.h"
#include "CTicketFilter.h"
#include "DataTestUtil.h"
#include "DateKeys.h"
#include "FakeClock.h"
#include "QuickFind.h"
#include "SystemSettings.h"
#include "TableSchemas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>

namespace {

using Ticket = std::map<CBTick::Field, std::string>;

// One index serves the security level, its rights and its special department, so a right set by
// Grant applies to the technician that ResetGlobals signs in.
constexpr int kLevel = 3;

// The filter reads process-wide globals as well as the view, so the fixture puts those globals
// into a known state before and after each test. The cases then change only what they are about.
class TicketFilterTest : public ::testing::Test
{
protected:
    // Collects the message boxes raised during a test and supplies the directory for the ticket
    // table. Tests that expect no error check that its box list is empty.
    DataEnvironment env;
    // Wednesday, 16 December 2026.
    qvtest::FakeClock clock {2026, 12, 16, 10, 30};

    void SetUp() override { ResetGlobals(); }
    // The ticket table object is shared by the whole process, so an open table or a filled buffer
    // would otherwise carry over into the next test.
    void TearDown() override
    {
        ResetGlobals();
        g_CBTick().Close();
        g_CBTick().ClearBuffer();
    }

    // Runs before each case of a table as well as around each test, because cases grant rights,
    // start quick finds and blank the department without undoing any of it. It does not touch the
    // user, location, equipment and component buffers, so a history case must fill the one it
    // relies on.
    static void ResetGlobals()
    {
        std::memset(&g_QuickFind, 0, sizeof g_QuickFind);
        std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
        // Exception days for priorities '1' to '5' in order, so priority 3 falls due after 7 days.
        // Other codes, such as the '9' used below, have no entry.
        const int days[5] = {1, 3, 7, 14, 30};
        for (int i = 0; i < 5; ++i) {
            g_SystemSettings.aPriorities[i].cCode = static_cast<char>('1' + i);
            g_SystemSettings.aPriorities[i].wExceptionDays = static_cast<uint16_t>(days[i]);
        }
        std::strcpy(g_SystemSettings.aszSpecialDepartments[kLevel], "EXEC");
        g_nCurSecurityLevel = kLevel;
        std::strcpy(g_szCurTechID, "AB");
        std::strcpy(g_szCurDept, "IT");
    }

    // Call it from a case's setUp, after ResetGlobals, which wipes every right again. The right
    // therefore lasts for that one case.
    static void Grant(int right) { g_SystemSettings.aSecurityLevels[kLevel].abRights[right] = 1; }

    // An open ticket of the technician's own, entered last Thursday.
    static Ticket BaseTicket()
    {
        // A fresh view accepts this ticket, so a case expecting 0 owes that to its own change.
        // DATE_OUT is filled although the ticket is open, which gives the resolved-date cases
        // something to test. REVIEWDATE is left out, so review cases start without a date.
        return {
            {CBTick::TICKETNR, "000500"},   {CBTick::STATUS, "O"},
            {CBTick::PRIORITY, "3"},        {CBTick::ASSIGN_TO, "AB"},
            {CBTick::DEPARTMENT, "IT"},     {CBTick::DATE_IN, "20261210"},
            {CBTick::FLAGS, "N0N00NN"},     {CBTick::USER_NAME, "SMITH"},
            {CBTick::LOCATION, "MAIN"},     {CBTick::COMP_NAME, "Front desk"},
            {CBTick::CATEGORY, "Hardware"}, {CBTick::PRODUCT, "Printer"},
            {CBTick::SYMPTOM, "Jam"},       {CBTick::RES_CODE, "Cleared"},
            {CBTick::TAKEN_BY, "JD"},       {CBTick::RESOLVEDBY, "KL"},
            {CBTick::DATE_OUT, "20261215"}, {CBTick::EQUIPTYPE, "Laptop"},
            {CBTick::CMPNTTYPE, "Drive"},   {CBTick::EQUIPNR, "PC1"},
            {CBTick::CMPNTID, "C1"},        {CBTick::CMPNTSERNO, "S1"},
        };
    }

    // Puts the ticket where the filter reads it. Both long texts are set directly and flagged as
    // loaded, since the cases that use this helper have no table open to load them from.
    static void ToBuffer(const Ticket& ticket)
    {
        CBTick& tick = g_CBTick();
        // Fields missing from the map must end up empty. Without the clearing, a REVIEWDATE set by
        // one case would still be there for the next.
        tick.ClearBuffer();
        for (const auto& [field, value] : ticket)
            tick.Buffer(field) = value;
        tick.strProblem = "Paper stuck in the printer-queue tray";
        tick.strResolution = "Cleared";
        tick.bProblemLoaded = tick.bResolutionLoaded = 1;
    }

    // One row of a rule table: setUp alters the base ticket, the new view or the globals, and
    // expected is the 1 or 0 that MatchesView must return.
    struct Case
    {
        const char* name;
        std::function<void(Ticket&, CViewDef&)> setUp;
        int expected;
    };

    // Each case gets reset globals, a new base ticket and a new view, so cases can be added or
    // reordered freely. EXPECT_EQ lets the remaining cases run after a failure, and the trace
    // names the one that failed.
    void RunViewCases(std::initializer_list<Case> cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ResetGlobals();
            Ticket ticket = BaseTicket();
            ViewDefPtr view = CViewFilter::NewViewDef();
            c.setUp(ticket, *view);
            // Must follow setUp, because the filter sees the buffer and not the local ticket;
            // changes made to the map later would have no effect.
            ToBuffer(ticket);
            EXPECT_EQ(g_TicketFilter().MatchesView(view.get()), c.expected);
        }
    }
};

int32_t Key(const char* yyyymmdd)
{
    return YYYYMMDDToDateKey(yyyymmdd);
}

TEST_F(TicketFilterTest, HistoryRightsAndQuickFindComeFirst)
{
    // These rules are decided before the view's own switches. The view is left untouched except in
    // the case that proves a quick find ignores it.
    RunViewCases({
        {"history of the ticket's user",
         [](Ticket&, CViewDef&) {
             // The user has to be in the slot before SetCallQuickFind runs, because that call
             // fixes whose history is wanted.
             g_CBUser().Slot(1) = "SMITH";
             SetCallQuickFind(2, 0);
         },
         1},
        {"history of another user",
         [](Ticket&, CViewDef&) {
             // Begins with the ticket's SMITH, so a comparison by prefix would wrongly accept it;
             // the whole name has to match.
             g_CBUser().Slot(1) = "SMITHSON";
             SetCallQuickFind(2, 0);
         },
         0},
        {"history of a location",
         [](Ticket&, CViewDef&) {
             g_CBLoc().Slot(1) = "EAST";
             SetCallQuickFind(3, 0);
         },
         0},
        {"history of the equipment",
         [](Ticket&, CViewDef&) {
             g_CBEQUP().Buffer(CBEQUP::EQUIPID) = "PC1";
             SetCallQuickFind(5, 0);
         },
         1},
        {"history of another component",
         [](Ticket&, CViewDef&) {
             // C12 starts with the ticket's C1, which again rules out a prefix comparison.
             g_CBCMPNT().szCID = "C12";
             SetCallQuickFind(14, 0);
         },
         0},
        {"open-only history leaves a closed ticket out",
         [](Ticket& t, CViewDef&) {
             g_CBUser().Slot(1) = "SMITH";
             // The second argument of 1 restricts the history to open tickets. The user matches
             // here, so the closed status alone causes the refusal.
             SetCallQuickFind(2, 1);
             t[CBTick::STATUS] = "C";
         },
         0},
        {"history keeps the user whose view was asked for when the table reads another",
         [](Ticket&, CViewDef&) {
             g_CBUser().Slot(1) = "SMITH";
             SetCallQuickFind(2, 0);
             // Overwrites the slot after the history was requested. The ticket of SMITH must still
             // match, so the filter has to compare with the name kept at the time of the call.
             g_CBUser().Slot(1) = "JONES";
         },
         1},
        {"history of the equipment read later is not the equipment asked for",
         [](Ticket&, CViewDef&) {
             g_CBEQUP().Buffer(CBEQUP::EQUIPID) = "PC9";
             SetCallQuickFind(5, 0);
             // The reverse check: the buffer now holds the ticket's own PC1, but PC9 was asked
             // for, so the ticket is refused.
             g_CBEQUP().Buffer(CBEQUP::EQUIPID) = "PC1";
         },
         0},
        {"own department only: another department",
         [](Ticket& t, CViewDef&) {
             Grant(27);
             t[CBTick::DEPARTMENT] = "HR";
         },
         0},
        {"own department only: no department",
         [](Ticket& t, CViewDef&) {
             Grant(27);
             // With right 27 a ticket from another department is hidden, but one without a
             // department stays visible.
             t[CBTick::DEPARTMENT] = "";
         },
         1},
        {"own department only, technician without one",
         [](Ticket& t, CViewDef&) {
             Grant(27);
             // With no department of their own, the technician has nothing to be limited to, so
             // the HR ticket passes despite right 27.
             g_szCurDept[0] = '\0';
             t[CBTick::DEPARTMENT] = "HR";
         },
         1},
        {"special department barred",
         [](Ticket& t, CViewDef&) {
             // Right 28 bars the department stored for the technician's level, here EXEC. The next
             // case shows the same ticket passing without the right.
             Grant(28);
             t[CBTick::DEPARTMENT] = "EXEC";
         },
         0},
        {"special department not barred",
         [](Ticket& t, CViewDef&) { t[CBTick::DEPARTMENT] = "EXEC"; }, 1},
        {"quick find on another status",
         [](Ticket&, CViewDef&) {
             g_QuickFind.nListMode = 4;
             std::strcpy(g_QuickFind.szStatus, "C");
         },
         0},
        {"quick find ignores the view",
         [](Ticket&, CViewDef& v) {
             g_QuickFind.nListMode = 4;
             // Only the filled quick find fields are compared; the status, for one, stays empty
             // and does not count against the ticket.
             std::strcpy(g_QuickFind.szCategory, "Hardware");
             std::strcpy(g_QuickFind.szCompSerNo, "S1");
             // On its own this switch would refuse the open ticket, so the expected 1 proves that
             // the view is not consulted during a quick find.
             v.bStatusClosed = 1;
         },
         1},
        {"quick find of unassigned, assigned ticket",
         [](Ticket&, CViewDef&) {
             g_QuickFind.nListMode = 4;
             // Four asterisks stand for an empty assignee: the ticket assigned to AB is refused,
             // and in the next case the one with a blank field is accepted.
             std::strcpy(g_QuickFind.szAssignTo, "****");
         },
         0},
        {"quick find of unassigned, unassigned ticket",
         [](Ticket& t, CViewDef&) {
             g_QuickFind.nListMode = 4;
             std::strcpy(g_QuickFind.szAssignTo, "****");
             t[CBTick::ASSIGN_TO] = "";
         },
         1},
    });
}

TEST_F(TicketFilterTest, TheViewsSwitchesEachDecide)
{
    // No quick find or history is active here, so the result comes from the view's switches. Most
    // rules appear in pairs, with one ticket just inside and one just outside.
    RunViewCases({
        {"filtered, filter refuses",
         [](Ticket&, CViewDef& v) {
             v.bFiltered = 1;
             v.filter.use.bUseStatuses = 1;
             v.filter.szStatuses[0] = 'C';
         },
         0},
        {"filter set but view not filtered",
         [](Ticket&, CViewDef& v) {
             // The criterion would refuse the open ticket, but with bFiltered off the filter block
             // is not consulted.
             v.filter.use.bUseStatuses = 1;
             v.filter.szStatuses[0] = 'C';
         },
         1},
        {"due review today",
         [](Ticket& t, CViewDef& v) {
             v.bDueReview = 1;
             // A review date equal to the clock's day already counts as due; the next case moves
             // it one day ahead and is refused.
             t[CBTick::REVIEWDATE] = "20261216";
         },
         1},
        {"due review tomorrow",
         [](Ticket& t, CViewDef& v) {
             v.bDueReview = 1;
             t[CBTick::REVIEWDATE] = "20261217";
         },
         0},
        {"due review, no date", [](Ticket&, CViewDef& v) { v.bDueReview = 1; }, 0},
        {"open and closed both", [](Ticket&, CViewDef& v) { v.bStatusOpen = v.bStatusClosed = 1; },
         0},
        {"closed only, open ticket", [](Ticket&, CViewDef& v) { v.bStatusClosed = 1; }, 0},
        {"open only, closed ticket",
         [](Ticket& t, CViewDef& v) {
             v.bStatusOpen = 1;
             t[CBTick::STATUS] = "C";
         },
         0},
        {"mine or unassigned, another's",
         [](Ticket& t, CViewDef& v) {
             v.bMineOrUnassigned = 1;
             t[CBTick::ASSIGN_TO] = "XY";
         },
         0},
        {"mine or unassigned, unassigned",
         [](Ticket& t, CViewDef& v) {
             v.bMineOrUnassigned = 1;
             t[CBTick::ASSIGN_TO] = "";
         },
         1},
        {"mine and none, another's",
         [](Ticket& t, CViewDef& v) {
             // The assignment switches widen each other: with both set, a ticket passes if it is
             // the technician's own or unassigned, and only another technician's is refused.
             v.bAssignedMine = v.bAssignedNone = 1;
             t[CBTick::ASSIGN_TO] = "XY";
         },
         0},
        {"mine and none, unassigned",
         [](Ticket& t, CViewDef& v) {
             v.bAssignedMine = v.bAssignedNone = 1;
             t[CBTick::ASSIGN_TO] = "";
         },
         1},
        {"mine and none, mine", [](Ticket&, CViewDef& v) { v.bAssignedMine = v.bAssignedNone = 1; },
         1},
        {"none alone, mine", [](Ticket&, CViewDef& v) { v.bAssignedNone = 1; }, 0},
        {"department alone, another department",
         [](Ticket& t, CViewDef& v) {
             v.bAssignedDept = 1;
             t[CBTick::DEPARTMENT] = "HR";
         },
         0},
        {"mine or department, another's in the department",
         [](Ticket& t, CViewDef& v) {
             v.bAssignedMine = v.bAssignedDept = 1;
             // Assigned to XY, so the "mine" switch fails, but the ticket's IT department equals
             // the technician's and that is enough.
             t[CBTick::ASSIGN_TO] = "XY";
         },
         1},
        {"high priority, priority 2",
         [](Ticket& t, CViewDef& v) {
             v.bHighPriority = 1;
             // Priority 2 counts as high, while the base ticket's 3 in the next case does not.
             t[CBTick::PRIORITY] = "2";
         },
         1},
        {"high priority, priority 3", [](Ticket&, CViewDef& v) { v.bHighPriority = 1; }, 0},
        {"flagged",
         [](Ticket& t, CViewDef& v) {
             v.bFlagged = 1;
             // Differs from the base flags only in the fourth character, 1 instead of 0, which is
             // the one the flagged switch reads.
             t[CBTick::FLAGS] = "N0N10NN";
         },
         1},
        {"flagged, not flagged", [](Ticket&, CViewDef& v) { v.bFlagged = 1; }, 0},
        {"action due: priority 3 after six days", [](Ticket&, CViewDef& v) { v.bActionDue = 1; },
         0},
        {"action due: priority 3 after seven days",
         [](Ticket& t, CViewDef& v) {
             v.bActionDue = 1;
             // 9 December is exactly seven days before the clock's 16 December, which reaches the
             // limit for priority 3. The base ticket's 10 December gives six days and is not yet
             // due.
             t[CBTick::DATE_IN] = "20261209";
         },
         1},
        {"action due: no entry date",
         [](Ticket& t, CViewDef& v) {
             v.bActionDue = 1;
             t[CBTick::DATE_IN] = "";
         },
         0},
        {"action due: no entry date but review passed",
         [](Ticket& t, CViewDef& v) {
             v.bActionDue = 1;
             t[CBTick::DATE_IN] = "";
             // A passed review date makes the ticket due by itself, even though its age cannot be
             // worked out without an entry date.
             t[CBTick::REVIEWDATE] = "20261201";
         },
         1},
        {"action due: unknown priority",
         [](Ticket& t, CViewDef& v) {
             v.bActionDue = 1;
             // No priority entry has this code, so there is no limit to exceed and even an entry
             // date in 1999 does not make the ticket due.
             t[CBTick::PRIORITY] = "9";
             t[CBTick::DATE_IN] = "19990101";
         },
         0},
    });
}

TEST_F(TicketFilterTest, EachCriterionOfTheFilterDecides)
{
    // Builds the setUp for a date range case. The index must be that of a "from" bound: the
    // matching "to" bound is stored right after it, and index / 2 picks the switch, so index 2
    // gives use[1], bUseResolved.
    auto bounds = [](int index, ViewDateBound from, ViewDateBound to) {
        return [=](Ticket&, CViewDef& v) {
            uint8_t ViewCriteriaFlags::*const use[]
                = {&ViewCriteriaFlags::bUseEntered, &ViewCriteriaFlags::bUseResolved,
                   &ViewCriteriaFlags::bUseReview};
            v.bFiltered = 1;
            v.filter.use.*use[index / 2] = 1;
            v.filter.dates[index] = from;
            v.filter.dates[index + 1] = to;
        };
    };
    const ViewDateBound latest {0, kDateLatest};
    // The date cases compare entry on 10 December and resolution on 15 December with a clock at
    // the 16th. Minus 7 days gives the 9th and admits the entry, minus 5 gives the 11th and
    // refuses it, and the week starts on the 13th, after the entry but before the resolution.
    RunViewCases({
        {"ticket range below",
         [](Ticket&, CViewDef& v) {
             v.bFiltered = v.filter.use.bUseTicketRange = 1;
             std::strcpy(v.filter.szTicketTo, "000499");
         },
         0},
        {"ticket range inside",
         [](Ticket&, CViewDef& v) {
             v.bFiltered = v.filter.use.bUseTicketRange = 1;
             // Both ends equal the ticket's number, so the range has to include its limits.
             std::strcpy(v.filter.szTicketFrom, "000500");
             std::strcpy(v.filter.szTicketTo, "000500");
         },
         1},
        {"entered on a fixed day",
         bounds(kEnteredFrom, {Key("20261210"), kDateFixed}, {Key("20261210"), kDateFixed}), 1},
        {"entered after a fixed day", bounds(kEnteredFrom, {Key("20261211"), kDateFixed}, latest),
         0},
        {"entered in the last seven days", bounds(kEnteredFrom, {-7, kDateTodayPlus}, latest), 1},
        {"entered in the last five days", bounds(kEnteredFrom, {-5, kDateTodayPlus}, latest), 0},
        {"entered this week", bounds(kEnteredFrom, {0, kDateWeekStart}, latest), 0},
        {"entered this month", bounds(kEnteredFrom, {0, kDateMonthStart}, latest), 1},
        {"entered this year", bounds(kEnteredFrom, {0, kDateYearStart}, latest), 1},
        {"entered until the year began",
         bounds(kEnteredFrom, {0, kDateEarliest}, {0, kDateYearStart}), 0},
        {"entered, earliest to latest, no date",
         [&](Ticket& t, CViewDef& v) {
             // Applies the widest possible range and then removes the date, showing that an
             // undated ticket fails any active date criterion rather than passing an open one.
             bounds(kEnteredFrom, {0, kDateEarliest}, latest)(t, v);
             t[CBTick::DATE_IN] = "";
         },
         0},
        {"resolved this week", bounds(kResolvedFrom, {0, kDateWeekStart}, latest), 1},
        {"resolved until two days ago",
         bounds(kResolvedFrom, {0, kDateEarliest}, {-2, kDateTodayPlus}), 0},
        {"review date, none", bounds(kReviewFrom, {0, kDateEarliest}, latest), 0},
        {"statuses",
         [](Ticket&, CViewDef& v) {
             v.bFiltered = v.filter.use.bUseStatuses = 1;
             // The status may stand anywhere in the array; a scan that stopped at the first unset
             // position would miss it at 40.
             v.filter.szStatuses[40] = 'O';
         },
         1},
        {"priorities",
         [](Ticket&, CViewDef& v) {
             v.bFiltered = v.filter.use.bUsePriorities = 1;
             // Copies the two characters without a terminating zero, since the field is filled as
             // a set of codes. The ticket's priority 3 is not in it.
             std::memcpy(v.filter.szPriorities, "12", 2);
         },
         0},
        {"words, both present",
         [](Ticket&, CViewDef& v) {
             v.bFiltered = v.filter.use.bUseWords = 1;
             std::strcpy(v.filter.aszWords[0], "PRINTER");
             // Upper case matches the mixed-case ticket text, and an entry holding a space is
             // looked for as one phrase, found here in "printer-queue tray".
             std::strcpy(v.filter.aszWords[1], "QUEUE TRAY");
         },
         1},
        {"words, one missing",
         [](Ticket&, CViewDef& v) {
             v.bFiltered = v.filter.use.bUseWords = 1;
             std::strcpy(v.filter.aszWords[0], "PRINTER");
             // Placed in the fourth slot with two empty ones before it: the gap must not end the
             // search, and each filled slot has to be found.
             std::strcpy(v.filter.aszWords[3], "SCANNER");
         },
         0},
        {"words across fields",
         [](Ticket&, CViewDef& v) {
             v.bFiltered = v.filter.use.bUseWords = 1;
             // The phrase runs from the component name "Front desk" into the category "Hardware",
             // so the fields are searched as one text with a space between them.
             std::strcpy(v.filter.aszWords[0], "FRONT DESK HARDWARE");
         },
         1},
        {"list flag over no list",
         [](Ticket&, CViewDef& v) { v.bFiltered = v.filter.use.abLists[kListCategories] = 1; }, 1},
    });

    // Every list: a matching item passes, another item alone does not.
    struct ListCase
    {
        ViewListIndex list;
        const char* match;
        const char* other;
    };
    // The assigned and taken-by items carry a code, padding and a name, and only the code is
    // compared with the ticket. Several of the others extend the matching value, such as ABC, KLM
    // or MAINTENANCE, so that a prefix comparison would fail.
    const ListCase lists[] = {
        {kListCategories, "Hardware", "Software"},
        {kListProducts, "Printer", "Scanner"},
        {kListResCodes, "Cleared", "Replaced"},
        {kListSymptoms, "Jam", "Smudge"},
        {kListDepartments, "IT", "HR"},
        {kListEquipTypes, "Laptop", "Desktop"},
        {kListCompTypes, "Drive", "Memory"},
        {kListAssigned, "AB    Al Bo", "ABC   X"},
        {kListTakenBy, "JD    J D", "*Unassigned*    "},
        {kListResolvedBy, "KL", "KLM"},
        {kListUsers, "SMITH", "SMITHSON"},
        {kListLocations, "MAIN", "MAINTENANCE"},
    };
    for (const ListCase& l : lists) {
        for (const char* item : {l.match, l.other}) {
            SCOPED_TRACE(std::to_string(l.list) + " " + item);
            ViewDefPtr view = CViewFilter::NewViewDef();
            view->bFiltered = view->filter.use.abLists[l.list] = 1;
            // AddTextItem hands back the text buffer of the new list entry, which belongs to the
            // view's list, and the item is written straight into it.
            std::strcpy(CViewFilter::AddTextItem(&view->filter.aListSlots[l.list]), item);
            ToBuffer(BaseTicket());
            // Compares pointers, not text. That works because item is a copy of one of the two
            // pointers in the row.
            EXPECT_EQ(g_TicketFilter().MatchesView(view.get()), item == l.match ? 1 : 0);
        }
    }
    ViewDefPtr view = CViewFilter::NewViewDef();
    view->bFiltered = view->filter.use.abLists[kListTree] = 1;
    ViewTreeItem* node = CViewFilter::AddTreeItem(&view->filter.aListSlots[kListTree]);
    std::strcpy(node->szCategory, "Hardware");
    std::strcpy(node->szProduct, "Scanner");
    // At level 1 the product counts as well as the category, so Scanner against the ticket's
    // Printer refuses it.
    node->cLevel = 1;
    ToBuffer(BaseTicket());
    EXPECT_EQ(g_TicketFilter().MatchesView(view.get()), 0);
    // At level 0 only the category is compared, and Hardware matches. The node belongs to the
    // view, so the change takes effect on the next call without rebuilding anything.
    node->cLevel = 0;
    EXPECT_EQ(g_TicketFilter().MatchesView(view.get()), 1);
    EXPECT_TRUE(env.boxes.empty());
}

TEST_F(TicketFilterTest, RelativeBoundsFollowTheClock)
{
    struct Case
    {
        int y, m, d;
        uint8_t kind;
        int32_t value;
        // Null means that the bound resolves to its own value, as a fixed date does.
        const char* expected;
    };
    // The offsets are chosen to cross a boundary: 16 December minus 16 days is 30 November, and
    // plus 20 days is 5 January of the next year.
    const Case cases[] = {
        {2026, 12, 16, kDateWeekStart, 0, "20261213"}, // Wednesday: the Sunday before
        {2026, 12, 13, kDateWeekStart, 0, "20261213"}, // Sunday: that day
        {2026, 12, 19, kDateWeekStart, 0, "20261213"}, // Saturday
        {2027, 1, 2, kDateWeekStart, 0, "20261227"}, // across the year
        {2026, 12, 16, kDateMonthStart, 0, "20261201"},
        {2026, 3, 1, kDateMonthStart, 0, "20260301"},
        {2026, 12, 16, kDateYearStart, 0, "20260101"},
        {2026, 12, 16, kDateTodayPlus, 0, "20261216"},
        {2026, 12, 16, kDateTodayPlus, -16, "20261130"},
        {2026, 12, 16, kDateTodayPlus, 20, "20270105"},
        {2026, 12, 16, kDateEarliest, 0, "18000101"},
        {2026, 12, 16, kDateLatest, 0, "21000101"},
        {2026, 12, 16, kDateFixed, 12345, nullptr},
    };
    // A single filter resolves every row, so a day kept from an earlier row would show up as a
    // wrong result.
    CTicketFilter filter;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d)
                     + " kind " + std::to_string(c.kind));
        // Half a minute before midnight, so a calculation that rounds up to the next day is
        // caught.
        clock.Set(qvtest::FakeClock::FromLocal(c.y, c.m, c.d, 23, 59, 30));
        const ViewDateBound bound {c.value, c.kind};
        EXPECT_EQ(filter.ResolveDateBound(&bound), c.expected ? Key(c.expected) : c.value);
    }
    // The same view on the next day: resolved again, not remembered.
    const ViewDateBound today {0, kDateTodayPlus};
    clock.Set(qvtest::FakeClock::FromLocal(2026, 12, 16, 23, 59, 59));
    EXPECT_EQ(filter.ResolveDateBound(&today), Key("20261216"));
    // One second carries the clock past midnight, and the same bound must now give the 17th.
    clock.Advance(std::chrono::seconds(1));
    EXPECT_EQ(filter.ResolveDateBound(&today), Key("20261217"));
    EXPECT_TRUE(env.boxes.empty());
}

TEST_F(TicketFilterTest, AnUnknownBoundKindIsReportedOncePerLoad)
{
    CTicketFilter filter;
    // Value 5 with a kind the filter does not know. The result is day 0, not the 5, and the error
    // is reported once although the bound is resolved twice.
    const ViewDateBound odd {5, 3};
    EXPECT_EQ(filter.ResolveDateBound(&odd), 0);
    EXPECT_EQ(filter.ResolveDateBound(&odd), 0);
    // Stops the test if there is no box, since the lines below read the first element.
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].text, "Invalid Filter Date Format");
    EXPECT_EQ(env.boxes[0].type, qv::data::kBoxError);
    // Starting a load allows the message again, so the next use of the odd bound adds a second
    // box.
    filter.StartLoad();
    filter.ResolveDateBound(&odd);
    EXPECT_EQ(env.boxes.size(), 2u);
    // Day 0 as a lower bound admits every dated ticket.
    EXPECT_EQ(filter.DateInRange(&odd, &odd, Key("20261210")), 0);
    const ViewDateBound latest {0, kDateLatest};
    EXPECT_EQ(filter.DateInRange(&odd, &latest, Key("20261210")), 1);
    // A missing date is refused even though the range reaches from day 0 to the latest date.
    EXPECT_EQ(filter.DateInRange(&odd, &latest, kNoDateKey), 0);
}

// Real tickets through the list load, the filter reading what the load put in the buffer and
// the long texts loaded from the table.
TEST_F(TicketFilterTest, AListLoadKeepsTheTicketsTheFilteredViewSelects)
{
    ASSERT_EQ(CreateCBTICK((env.dir / "CBTICK").c_str()), 1);
    CBTick& tick = g_CBTick();
    struct Row
    {
        const char* number;
        const char* status;
        const char* category;
        const char* dateIn;
        const char* problem;
    };
    // The word comes after 400 other characters, so row 000006 is found only if the search covers
    // the whole long text and not just its beginning. The string must outlive the rows, which keep
    // a pointer into it.
    const std::string longProblem = std::string(400, 'x') + " PRINTER";
    // Each rejected row fails one condition: 000002 lacks the word, 000003 is closed, 000004 has
    // another category, and 000005 was entered on 1 December, before the week that began on the
    // 13th.
    const Row rows[] = {
        {"000001", "O", "Hardware", "20261214", "The printer is jammed"},
        {"000002", "O", "Hardware", "20261214", "Monitor flickers"},
        {"000003", "C", "Hardware", "20261214", "Printer again"},
        {"000004", "O", "Software", "20261214", "Printer driver"},
        {"000005", "O", "Hardware", "20261201", "Printer toner"},
        {"000006", "O", "Hardware", "20261215", longProblem.c_str()},
    };
    std::vector<std::string> problems;
    for (const Row& row : rows) {
        CTicketRecord r;
        r.strTicketNr = row.number;
        r.strStatus = row.status;
        r.strCategory = row.category;
        r.dtIn = CDeskHelpers::ParseDateTime(row.dateIn, "0900", 1, 1);
        r.strProblem = row.problem;
        r.bNew = 1;
        ASSERT_EQ(tick.SaveRecord(-1, r), 1);
    }
    ViewDefPtr view = CViewFilter::NewViewDef();
    view->bStatusOpen = view->bAssignedAll = view->bFiltered = 1;
    ViewFilterBlock& f = view->filter;
    // All three criteria are active together, and a ticket must satisfy each of them as well as
    // the open status.
    f.use.bUseWords = f.use.bUseEntered = f.use.abLists[kListCategories] = 1;
    std::strcpy(f.aszWords[0], "PRINTER");
    f.dates[kEnteredFrom] = {0, kDateWeekStart};
    std::strcpy(CViewFilter::AddTextItem(&f.aListSlots[kListCategories]), "Hardware");

    std::vector<std::unique_ptr<TicketListItem>> list;
    TicketLoadRequest request;
    // The request holds plain pointers to the list and the view, so both must stay alive until the
    // load has finished.
    request.pList = &list;
    request.pView = view.get();
    UseTicketFilter(request);
    tick.GetViewFieldFlags(request);
    ASSERT_EQ(tick.LoadViewRows(request), 1);
    // Collecting the numbers in a set keeps the comparison independent of the order in which the
    // rows were loaded.
    std::set<std::string> listed;
    for (const auto& item : list)
        listed.insert(item->pRow->szTicketNr);
    EXPECT_EQ(listed, (std::set<std::string> {"000001", "000006"}));
}

} // namespace
