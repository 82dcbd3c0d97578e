/*
 * Decides whether the ticket now in the shared ticket table's buffers belongs in the list being
 * loaded. UseTicketFilter hooks the one global filter into a load request, whose callback then
 * runs MatchesView on the current record. History and department tests come first; after them a
 * quick-find list uses only its own criteria, while other lists go through the view's switches and
 * its stored filter. Every test can only reject, so a ticket has to pass all that apply. Relative
 * dates are worked out from today's day number, which is kept for a minute at a time.
 */
#include "CTicketFilter.h"

#include "CBTick.h"
#include "Clock.h"
#include "DataMessages.h"
#include "DateKeys.h"
#include "QuickFind.h"
#include "SystemSettings.h"
#include "TicketList.h"

#include <cctype>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr int kRightOwnDepartment = 27;
constexpr int kRightNoSpecialDepartment = 28;
constexpr int kListModeQuickFind = 4;
constexpr int kListModeHistory = 5;

// The result looks straight into the shared table's buffer, so it describes the current record
// only and must not be kept across a move to another one.
std::string_view Field(CBTick::Field f)
{
    return g_CBTick().Buffer(f);
}

bool IsClosed()
{
    return Field(CBTick::STATUS) == "C";
}

// A one-character code among the slots of a code set; empty slots never match.
bool InCodeSet(std::string_view code, const char* slots, size_t count)
{
    // An empty slot holds a NUL, which memchr would find for a NUL code; such codes are therefore
    // refused first.
    if (code.size() != 1 || code[0] == '\0')
        return false;
    return std::memchr(slots, code[0], count) != nullptr;
}

} // namespace

// Having right 27 or 28 narrows what is seen. A ticket without a department passes both tests, and
// right 27 has no effect on a technician who has no current department.
int DepartmentVisible(std::string_view department)
{
    if (g_szCurDept[0] && HasRight(kRightOwnDepartment) && !department.empty()
        && department != g_szCurDept)
        return 0;
    if (HasRight(kRightNoSpecialDepartment) && !department.empty()
        && department == FixedText(g_SystemSettings.aszSpecialDepartments[g_nCurSecurityLevel]))
        return 0;
    return 1;
}

// Created on first use and kept until the program ends, so its cached day and its message flags
// carry over from one load to the next.
CTicketFilter& g_TicketFilter()
{
    static CTicketFilter filter;
    return filter;
}

void UseTicketFilter(TicketLoadRequest& request)
{
    CTicketFilter& filter = g_TicketFilter();
    // Has to come before the load, so that a bad date kind is reported once for this load and not
    // once per ticket.
    filter.StartLoad();
    // Capturing by reference is sound here because the filter is a static object that outlives the
    // request.
    request.MatchesView = [&filter](const CViewDef& view) { return filter.MatchesView(&view); };
}

// The history test does not end the matter: a history list still goes through the view's switches
// and filter below. In quick-find mode the view is not touched at all.
int CTicketFilter::MatchesView(const CViewDef* view)
{
    const QuickFindState& q = g_QuickFind;
    if (q.nListMode == kListModeHistory) {
        std::string key;
        // A field number of 0 means there is no key to compare, and the ticket then passes this
        // part.
        const int field = CBTick::HistoryKey(q.nRecordKind, key);
        if (field && Field(static_cast<CBTick::Field>(field)) != key)
            return 0;
        if (q.bOpenOnly && IsClosed())
            return 0;
    }
    const std::string_view department = Field(CBTick::DEPARTMENT);
    if (!DepartmentVisible(department))
        return 0;
    if (q.nListMode == kListModeQuickFind)
        return MatchesQuickFind();

    if (view->bFiltered && !MatchesFilter(view->filter))
        return 0;
    if (view->bDueReview && !IsReviewDue())
        return 0;
    if (view->bStatusClosed && !IsClosed())
        return 0;
    if (view->bStatusOpen && IsClosed())
        return 0;
    const std::string_view assigned = Field(CBTick::ASSIGN_TO);
    const bool mine = assigned == g_szCurTechID;
    // Only a ticket assigned to somebody else is turned away here.
    if (view->bMineOrUnassigned && !assigned.empty() && !mine)
        return 0;
    // These switches widen each other: with mine and none both set, the technician's own tickets
    // and the unassigned ones pass. With all three off there is no limit on the assignment.
    if (view->bAssignedMine || view->bAssignedNone || view->bAssignedDept) {
        const bool inGroup = (view->bAssignedMine && mine)
            || (view->bAssignedNone && assigned.empty())
            || (view->bAssignedDept && department == g_szCurDept);
        if (!inGroup)
            return 0;
    }
    if (view->bHighPriority) {
        const std::string_view priority = Field(CBTick::PRIORITY);
        if (priority != "1" && priority != "2")
            return 0;
    }
    if (view->bFlagged) {
        // The flag is the fourth character; a shorter text counts as not flagged, which also keeps
        // the index within the text.
        const std::string_view flags = Field(CBTick::FLAGS);
        if (flags.size() < 4 || flags[3] != '1')
            return 0;
    }
    if (view->bActionDue && !IsActionDue())
        return 0;
    return 1;
}

int CTicketFilter::MatchesFilter(const ViewFilterBlock& filter)
{
    const ViewCriteriaFlags& use = filter.use;
    if (use.bUseTicketRange) {
        // The numbers are compared as text, which gives number order for values of equal length.
        // Both ends belong to the range.
        const std::string_view number = Field(CBTick::TICKETNR);
        if (number < FixedText(filter.szTicketFrom) || number > FixedText(filter.szTicketTo))
            return 0;
    }
    const std::pair<uint8_t, CBTick::Field> dated[] = {
        {use.bUseEntered, CBTick::DATE_IN},
        {use.bUseResolved, CBTick::DATE_OUT},
        {use.bUseReview, CBTick::REVIEWDATE},
    };
    // Criterion i owns the bounds 2i and 2i + 1: the review date, i = 2, is tested against
    // dates[4] and dates[5].
    for (int i = 0; i < 3; ++i)
        if (dated[i].first
            && !DateInRange(&filter.dates[2 * i], &filter.dates[2 * i + 1],
                            YYYYMMDDToDateKey(Field(dated[i].second))))
            return 0;
    if (use.bUseStatuses
        && !InCodeSet(Field(CBTick::STATUS), filter.szStatuses, sizeof filter.szStatuses))
        return 0;
    if (use.bUsePriorities
        && !InCodeSet(Field(CBTick::PRIORITY), filter.szPriorities, sizeof filter.szPriorities))
        return 0;

    // Lists in the order of the test; the ids compare by their first characters.
    struct ListTest
    {
        ViewListIndex list;
        CBTick::Field field;
        bool byId;
    };
    static constexpr ListTest lists[] = {
        {kListCategories, CBTick::CATEGORY, false},    {kListProducts, CBTick::PRODUCT, false},
        {kListResCodes, CBTick::RES_CODE, false},      {kListSymptoms, CBTick::SYMPTOM, false},
        {kListDepartments, CBTick::DEPARTMENT, false}, {kListEquipTypes, CBTick::EQUIPTYPE, false},
        {kListCompTypes, CBTick::CMPNTTYPE, false},    {kListAssigned, CBTick::ASSIGN_TO, true},
        {kListTakenBy, CBTick::TAKEN_BY, true},        {kListResolvedBy, CBTick::RESOLVEDBY, true},
        {kListUsers, CBTick::USER_NAME, false},        {kListLocations, CBTick::LOCATION, false},
    };
    CBTick& tick = g_CBTick();
    // A list counts only when its switch is on, and the ticket must be found in each list that
    // counts.
    for (const ListTest& t : lists) {
        if (!use.abLists[t.list])
            continue;
        const char* value = tick.Buffer(t.field).c_str();
        const ViewListSlot* slot = &filter.aListSlots[t.list];
        if (!(t.byId ? ListHasId(value, slot) : ListHasText(value, slot)))
            return 0;
    }
    // Placed after the tests above because it loads the ticket's long texts, which is needless for
    // a ticket already rejected.
    if (use.bUseWords && !MatchesWords(filter))
        return 0;
    if (use.abLists[kListTree] && !TreeListMatches(&filter.aListSlots[kListTree]))
        return 0;
    return 1;
}

int CTicketFilter::MatchesWords(const ViewFilterBlock& filter)
{
    CBTick& tick = g_CBTick();
    // Must precede the use of strProblem and strResolution, which would otherwise not be this
    // ticket's texts.
    tick.LoadMemos(1, 1);
    std::string text;
    // A space after each field stops a word from being found across the border of two fields.
    for (CBTick::Field f : {CBTick::USER_NAME, CBTick::LOCATION, CBTick::COMP_NAME,
                            CBTick::CATEGORY, CBTick::PRODUCT, CBTick::SYMPTOM, CBTick::RES_CODE})
        text.append(tick.Buffer(f)).push_back(' ');
    text.append(tick.strProblem).push_back(' ');
    text.append(tick.strResolution);
    for (char& c : text)
        c = IsWordChar(c) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : ' ';
    // Every filled word must occur, in any order and also inside a longer word: PRINT is found in
    // PRINTER. Only the ticket's text is raised to upper case here; the filter's words are used as
    // stored.
    for (const auto& word : filter.aszWords) {
        const std::string_view w = FixedText(word);
        if (!w.empty() && text.find(w) == std::string::npos)
            return 0;
    }
    return 1;
}

int CTicketFilter::IsWordChar(char c)
{
    const auto code = static_cast<unsigned char>(c);
    return code >= 21 && code <= 126 ? 1 : 0;
}

// A review date of today is already due, and a ticket without one is not.
int CTicketFilter::IsReviewDue()
{
    const int32_t review = YYYYMMDDToDateKey(Field(CBTick::REVIEWDATE));
    return review != kNoDateKey && review <= TodayKey() ? 1 : 0;
}

int CTicketFilter::IsActionDue()
{
    // A ticket without an entry date has no age, and one of a priority the settings do not
    // know has no action-due days: for them only the review date counts.
    const int32_t entered = YYYYMMDDToDateKey(Field(CBTick::DATE_IN));
    const std::string_view priority = Field(CBTick::PRIORITY);
    // With 5 exception days, a ticket entered on day 100 becomes due on day 105. One that is still
    // younger can be due through its review date.
    if (entered != kNoDateKey && priority.size() == 1) {
        for (const PriorityRecord& p : g_SystemSettings.aPriorities)
            if (p.cCode && p.cCode == priority[0] && TodayKey() - entered >= p.wExceptionDays)
                return 1;
    }
    return IsReviewDue();
}

int CTicketFilter::MatchesQuickFind()
{
    const QuickFindState& q = g_QuickFind;
    const std::pair<const char*, CBTick::Field> values[] = {
        {q.szStatus, CBTick::STATUS},        {q.szPriority, CBTick::PRIORITY},
        {q.szCategory, CBTick::CATEGORY},    {q.szProduct, CBTick::PRODUCT},
        {q.szResCode, CBTick::RES_CODE},     {q.szSymptom, CBTick::SYMPTOM},
        {q.szAssignTo, CBTick::ASSIGN_TO},   {q.szDepartment, CBTick::DEPARTMENT},
        {q.szEquipType, CBTick::EQUIPTYPE},  {q.szCompType, CBTick::CMPNTTYPE},
        {q.szEquipNr, CBTick::EQUIPNR},      {q.szCompID, CBTick::CMPNTID},
        {q.szCompSerNo, CBTick::CMPNTSERNO},
    };
    // Empty criteria are skipped; the filled ones must equal the field exactly.
    for (const auto& [value, field] : values) {
        if (!value[0])
            continue;
        // "****" stands for the unassigned tickets.
        const std::string_view wanted
            = field == CBTick::ASSIGN_TO && std::strcmp(value, "****") == 0 ? "" : value;
        if (Field(field) != wanted)
            return 0;
    }
    return 1;
}

int CTicketFilter::DateInRange(const ViewDateBound* from, const ViewDateBound* to, int32_t day)
{
    if (day == kNoDateKey)
        return 0;
    return ResolveDateBound(from) <= day && day <= ResolveDateBound(to) ? 1 : 0;
}

int32_t CTicketFilter::ResolveDateBound(const ViewDateBound* bound)
{
    switch (bound->cKind) {
    case kDateFixed:
        return bound->nValue;
    case kDateTodayPlus:
        return TodayKey() + bound->nValue;
    // With today as day 10, a Wednesday, the result is 10 - 3 = 7, the Sunday before. On a Sunday
    // the result is that same day.
    case kDateWeekStart: {
        const int32_t today = TodayKey();
        if (today == kNoDateKey) {
            if (!m_bBegWeekShown)
                DataMessageBox("Invalid Filter Date (Beg Week)", qv::data::kBoxError);
            // StartLoad does not reset this flag, so the message appears once in the filter's
            // lifetime.
            m_bBegWeekShown = 1;
            return 0;
        }
        // Day 1 of the keys is a Monday, so a multiple of 7 is a Sunday.
        return today - today % 7;
    }
    case kDateMonthStart:
    case kDateYearStart: {
        // From 20240517 the month start becomes 20240501 and the year start 20240101.
        const std::string today = CurrentDateYYYYMMDD();
        return YYYYMMDDToDateKey(bound->cKind == kDateMonthStart ? today.substr(0, 6) + "01"
                                                                 : today.substr(0, 4) + "0101");
    }
    // The open ends are ordinary far-off days, so DateInRange needs no special case for them.
    case kDateEarliest:
        return MMDDYYYYToDateKey("01011800");
    case kDateLatest:
        return MMDDYYYYToDateKey("01012100");
    default:
        if (!m_bBadKindShown)
            DataMessageBox("Invalid Filter Date Format", qv::data::kBoxError);
        m_bBadKindShown = 1;
        return 0;
    }
}

int32_t CTicketFilter::TodayKey()
{
    // Taken afresh each minute: day boundaries fall on whole minutes in every time zone.
    using namespace std::chrono;
    const int64_t minute
        = duration_cast<minutes>(qv::os::CurrentClock().Now().time_since_epoch()).count();
    // The stored minute starts at -1, which makes the first call fetch the day.
    if (minute != m_nTodayMinute) {
        m_nToday = YYYYMMDDToDateKey(CurrentDateYYYYMMDD());
        m_nTodayMinute = minute;
    }
    return m_nToday;
}
