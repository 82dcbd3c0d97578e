// The ticket list: field groups, scan order, the scan with the view filter, and row filling.
#include "CBCMPNT.h"
#include "CBEQUP.h"
#include "CBLoc.h"
#include "CBTick.h"
#include "CBUser.h"
#include "QuickFind.h"
#include "SystemSettings.h"

namespace {

// The rights that limit a technician to part of the tickets: own department only, no tickets of
// the special department. Both read the ticket's department.
constexpr int kRightOwnDepartment = 27;
constexpr int kRightNoSpecialDepartment = 28;

// The word search reads these fields and loads the long texts itself.
constexpr uint32_t kGroupWords = kGroupUser | kGroupLocation | kGroupCodes;

// Groups of the twenty criteria flags of a filtered view, in their stored order.
constexpr uint32_t kCriteriaGroups[20] = {
    0x0001, 0x0002, 0x0002, 0x0020, 0x0010, 0x0010, 0x0004, 0x0002, 0x0002, 0x0040,
    0x0080, 0x0100, 0x0004, 0x0800, 0x0100, 0x0100, 0x0100, 0x0100, 0x0800, kGroupWords,
};

// The first characters of a long text, trailing blanks cut.
template <size_t N> void SetShortText(char (&member)[N], std::string_view text)
{
    // One place is kept for the closing zero, because RowToBuffer later reads the member as a C
    // string: a char[11] takes ten characters at most.
    text = text.substr(0, N - 1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    qv::data::CopyField(member, text);
}

} // namespace

// Collects as bits the field groups the filter will look at, so that FillRow can pass over the
// others. A criterion whose group is missing would be tested against empty buffer fields. With a
// result of 0 AddListItem lists tickets without a row and without asking the filter.
void CBTick::GetViewFieldFlags(TicketLoadRequest& request)
{
    uint32_t groups = 0;
    if (HasRight(kRightOwnDepartment) || HasRight(kRightNoSpecialDepartment))
        groups |= kGroupAssign;
    switch (g_QuickFind.nRecordKind) {
    case 2: groups |= kGroupUser; break;
    case 3: groups |= kGroupLocation; break;
    case 5:
    case 14: groups |= kGroupEquipment; break;
    default: break;
    }
    if (const CViewDef* view = request.pView) {
        if (view->bHighPriority)
            groups |= kGroupFlags;
        if (view->bDueReview)
            groups |= kGroupReview;
        if (view->bActionDue)
            groups |= 0x0032;
        if (view->bFlagged)
            groups |= kGroupFlags;
        // Here a switch that is off calls for the group: when not everything is listed, the
        // ticket's own fields must be there to check.
        if (!view->bSearchAll)
            groups |= kGroupFlags;
        if (!view->bAssignedAll || view->bMineOrUnassigned)
            groups |= kGroupAssign;
        if (view->bFiltered) {
            // Flag i picks entry i of kCriteriaGroups, so the two orders must stay alike:
            // criteria[3] adds 0x0020, and criteria[19] the fields of the word search.
            const uint8_t* criteria = CriteriaFlags(*view);
            for (int i = 0; i < 20; ++i)
                if (criteria[i])
                    groups |= kCriteriaGroups[i];
        }
    }
    if (g_QuickFind.nListMode == 4) {
        const QuickFindState& q = g_QuickFind;
        if (q.szStatus[0] || q.szPriority[0])
            groups |= kGroupFlags;
        if (q.szAssignTo[0] || q.szDepartment[0])
            groups |= kGroupAssign;
        if (q.szCategory[0] || q.szProduct[0] || q.szSymptom[0] || q.szResCode[0])
            groups |= kGroupCodes;
        if (q.szEquipType[0] || q.szCompType[0] || q.szEquipNr[0] || q.szCompID[0]
            || q.szCompSerNo[0])
            groups |= kGroupEquipment;
    }
    request.nFieldFlags = groups;
}

// Picks the tag for the scan and, for a history list, the key to seek. Quick find comes first,
// then history, then the view; if none of them applies, tag stays null.
void CBTick::ChooseListOrder(const TicketLoadRequest& request, ListTemplate& templ)
{
    templ = ListTemplate();
    const QuickFindState& q = g_QuickFind;
    const char* tag = nullptr;
    if (q.nListMode == 4) {
        // The last criterion set decides the order.
        const std::pair<const char*, const char*> order[] = {
            {q.szAssignTo, "TTECH"}, {q.szPriority, "TPRIO"},   {q.szStatus, "TSTAT"},
            {q.szCategory, "TCAT"},  {q.szProduct, "TPROD"},    {q.szDepartment, "TDEPT"},
            {q.szEquipType, "TEQTYPE"}, {q.szCompType, "TCMPID"}, {q.szEquipNr, "TEQNR"},
            {q.szCompID, "TCMPID"},
        };
        // There is no break, so a later entry wins: with an assignee and a category set, "TTECH"
        // is replaced by "TCAT".
        for (const auto& [text, name] : order)
            if (text[0])
                tag = name;
    } else if (q.nListMode == 5) {
        templ.nKeyField = HistoryKey(q.nRecordKind, templ.strKey);
        switch (templ.nKeyField) {
        case USER_NAME:
            tag = "TUSER";
            qv::data::CopyField(templ.row.szUserName, templ.strKey);
            break;
        case LOCATION:
            tag = "TLOC";
            qv::data::CopyField(templ.row.szLocation, templ.strKey);
            break;
        case EQUIPNR:
            tag = "TEQNR";
            qv::data::CopyField(templ.row.szEquipNr, templ.strKey);
            break;
        case CMPNTID:
            tag = "TCMPID";
            qv::data::CopyField(templ.row.szCmpntID, templ.strKey);
            break;
        default: break;
        }
        // Without a tag for the kind there is no seek, and NextListTicket scans from the top
        // instead.
        templ.bSeek = tag ? 1 : 0;
    } else if (request.pView && request.pView->bStatusOpen) {
        tag = "TOpen";
    } else if (request.pView && request.pView->bStatusClosed) {
        tag = "TSTAT";
        qv::data::CopyField(templ.row.szStatus, "C");
    }
    SelectTag(tag);
}

// Takes the key that SetCallQuickFind stored, so moving through the user, location or equipment
// tables afterwards does not change it.
int CBTick::HistoryKey(int kind, std::string& key)
{
    key = FixedText(g_QuickFind.szCallKey);
    switch (kind) {
    case 2: return USER_NAME;
    case 3: return LOCATION;
    case 5: return EQUIPNR;
    case 14: return CMPNTID;
    default: key.clear(); return 0;
    }
}

// Copies the key of the record now in the kind's table buffer, so that record must be loaded
// before the call. Mode 5 later sends ChooseListOrder to this copy.
void SetCallQuickFind(int recordKind, int openOnly)
{
    std::string key;
    switch (recordKind) {
    case 2: key = g_CBUser().Slot(1); break;
    case 3: key = g_CBLoc().Slot(1); break;
    case 5: key = g_CBEQUP().Buffer(CBEQUP::EQUIPID); break;
    case 14: key = g_CBCMPNT().szCID; break;
    default: break;
    }
    g_QuickFind.nListMode = 5;
    g_QuickFind.nRecordKind = recordKind;
    g_QuickFind.bOpenOnly = openOnly;
    qv::data::CopyField(g_QuickFind.szCallKey, key);
}

// Lists the next passing ticket through AddListItem and returns its record number, or -1 at the
// end. With next set it skips on from the table's current record, so the table must not be moved
// between calls.
long CBTick::NextListTicket(TicketLoadRequest& request, int next, const ListTemplate& templ)
{
    if (!EnsureOpen())
        return -1;
    DATA4* t = m_pTable;
    if (templ.bSeek && g_QuickFind.nListMode == 5) {
        // The key padded to its field's width matches that record's tickets only, never those
        // of a record whose key merely begins with it.
        FIELD4* field = d4fieldJ(t, templ.nKeyField);
        if (!field)
            return -1;
        // Key "AB" in a field five wide is sought as "AB   ", which "ABC" does not match. A key
        // longer than the field is cut here, then fails the comparison with the full strKey, so
        // nothing is listed.
        std::string key = templ.strKey;
        key.resize(static_cast<size_t>(f4len(field)), ' ');
        int rc = next ? d4skip(t, 1) : d4seek(t, key.c_str());
        for (; rc == 0 && !d4eof(t); rc = d4skip(t, 1)) {
            // The tag keeps equal keys together, so the first different one ends the list.
            if (GetFieldCString(t, templ.nKeyField) != templ.strKey)
                return -1;
            if (!d4deleted(t) && AddListItem(request))
                return d4recNoLow(t);
        }
        return -1;
    }
    int rc = next ? d4skip(t, 1) : d4top(t);
    for (; rc == 0 && !d4eof(t); rc = d4skip(t, 1))
        if (!d4deleted(t) && AddListItem(request))
            return d4recNoLow(t);
    return -1;
}

// Uses request.nFieldFlags as it stands, so GetViewFieldFlags has to run first. The loop body is
// empty because AddListItem has already stored each ticket when its number comes back.
int CBTick::LoadViewRows(TicketLoadRequest& request)
{
    Refresh();
    ListTemplate templ;
    ChooseListOrder(request, templ);
    for (long n = NextListTicket(request, 0, templ); n != -1;
         n = NextListTicket(request, 1, templ)) {
    }
    return 1;
}

// A rejected item is freed on return, and the 0 makes NextListTicket go on to the following
// ticket. With no flags the item carries a record number and no row, which LoadRow can fill later.
int CBTick::AddListItem(TicketLoadRequest& request)
{
    auto item = std::make_unique<TicketListItem>();
    item->nRecNo = d4recNoLow(m_pTable);
    if (request.nFieldFlags != 0) {
        item->pRow = std::make_unique<TicketRowData>();
        FillRow(m_pTable, *item->pRow, request.nFieldFlags);
        // MatchesView is handed the view but not the row, so the ticket is put into the table's
        // buffer first, with the same groups that FillRow read.
        RowToBuffer(*item->pRow, request.nFieldFlags);
        if (request.MatchesView && request.pView && !request.MatchesView(*request.pView))
            return 0;
    }
    // Without a list the ticket still counts as found, so NextListTicket can be used to step
    // through the passing tickets.
    if (request.pList)
        request.pList->push_back(std::move(item));
    return 1;
}

// Moves the table to the item's record, so a call during a scan would make the next step start
// from there. In a row already present, fields outside the requested groups keep their contents.
int CBTick::LoadRow(const TicketLoadRequest& request, TicketListItem& item)
{
    if (!EnsureOpen() || d4goLow(m_pTable, item.nRecNo, 0) != 0)
        return 0;
    if (!item.pRow)
        item.pRow = std::make_unique<TicketRowData>();
    FillRow(m_pTable, *item.pRow, request.nFieldFlags);
    return 1;
}

// RowToBuffer mirrors this method group by group, so a field added to a group here needs its line
// there too.
void CBTick::FillRow(DATA4* t, TicketRowData& row, uint32_t groups)
{
    auto set = [t](auto& member, Field f) { qv::data::CopyField(member, FieldView(t, f)); };
    row.nRecNo = static_cast<int32_t>(d4recNoLow(t));
    row.bDeleted = d4deleted(t) ? 1 : 0;
    set(row.szTicketNr, TICKETNR);
    set(row.szStatus, STATUS);
    if (groups & kGroupTaken) {
        set(row.szTakenBy, TAKEN_BY);
        set(row.szDateIn, DATE_IN);
        set(row.szTimeIn, TIME_IN);
        set(row.szResolvedBy, RESOLVEDBY);
        set(row.szDateOut, DATE_OUT);
        set(row.szTimeOut, TIME_OUT);
    }
    if (groups & kGroupAssign) {
        set(row.szAssignTo, ASSIGN_TO);
        set(row.szDepartment, DEPARTMENT);
    }
    if (groups & kGroupFlags) {
        set(row.szFlags, FLAGS);
        set(row.szPriority, PRIORITY);
    }
    if (groups & kGroupReview)
        set(row.szReviewDate, REVIEWDATE);
    if (groups & kGroupUser) {
        set(row.szUserName, USER_NAME);
        set(row.szUserNumber, USERNUMBER);
    }
    if (groups & kGroupLocation) {
        set(row.szLocation, LOCATION);
        set(row.szCompName, COMP_NAME);
    }
    if (groups & kGroupCodes) {
        set(row.szCategory, CATEGORY);
        set(row.szProduct, PRODUCT);
        set(row.szSymptom, SYMPTOM);
        set(row.szResCode, RES_CODE);
    }
    // One of the three groups is enough for both short texts, but a whole text needs its own bit:
    // kGroupProblem alone fills both short texts and strProblem, and leaves strResolution as it
    // was.
    if (groups & (kGroupShortTexts | kGroupProblem | kGroupResolution)) {
        const std::string_view problem = FieldView(t, PROBLEM);
        SetShortText(row.szProblemShort, problem);
        if (groups & kGroupProblem)
            row.strProblem.emplace(problem);
        const std::string_view resolution = FieldView(t, RESOLUTION);
        SetShortText(row.szResolutionShort, resolution);
        if (groups & kGroupResolution)
            row.strResolution.emplace(resolution);
    }
    if (groups & kGroupUdf) {
        // The fourteen fields from UDFS1 lie in runs of seven, three, two and two: positions 26 to
        // 32, 33 to 35, 36 to 37 and 38 to 39. UDFI1 at 40 is not part of this group.
        for (int i = 0; i < 7; ++i)
            qv::data::CopyField(row.szUDFS[i], FieldView(t, UDFS1 + i));
        for (int i = 0; i < 3; ++i)
            qv::data::CopyField(row.szUDFD[i], FieldView(t, UDFS1 + 7 + i));
        for (int i = 0; i < 2; ++i) {
            qv::data::CopyField(row.szUDFL[i], FieldView(t, UDFS1 + 10 + i));
            qv::data::CopyField(row.szUDFC[i], FieldView(t, UDFS1 + 12 + i));
        }
    }
    if (groups & kGroupEquipment) {
        set(row.szEquipNr, EQUIPNR);
        set(row.szEquipType, EQUIPTYPE);
        set(row.szCmpntType, CMPNTTYPE);
        set(row.szCmpntID, CMPNTID);
        set(row.szCmpntDesc, CMPNTDESC);
        set(row.szCmpntSerNo, CMPNTSERNO);
    }
    if (groups & kGroupTimeSpent)
        row.nTimeSpent = static_cast<int32_t>(GetFieldLong(t, TIME_SPENT));
}

void CBTick::RowToBuffer(const TicketRowData& row, uint32_t groups)
{
    // Must come first: it resets nRecNo and bDeleted, which are then set from the row, and empties
    // the fields of groups that were not read.
    ClearBuffer();
    Buffer(TICKETNR) = row.szTicketNr;
    Buffer(STATUS) = row.szStatus;
    bDeleted = row.bDeleted;
    nRecNo = row.nRecNo;
    if (groups & kGroupTaken) {
        Buffer(TAKEN_BY) = row.szTakenBy;
        Buffer(DATE_IN) = row.szDateIn;
        Buffer(TIME_IN) = row.szTimeIn;
        Buffer(RESOLVEDBY) = row.szResolvedBy;
        Buffer(DATE_OUT) = row.szDateOut;
        Buffer(TIME_OUT) = row.szTimeOut;
    }
    if (groups & kGroupAssign) {
        Buffer(ASSIGN_TO) = row.szAssignTo;
        Buffer(DEPARTMENT) = row.szDepartment;
    }
    if (groups & kGroupFlags) {
        Buffer(FLAGS) = row.szFlags;
        Buffer(PRIORITY) = row.szPriority;
    }
    if (groups & kGroupReview)
        Buffer(REVIEWDATE) = row.szReviewDate;
    if (groups & kGroupUser) {
        Buffer(USER_NAME) = row.szUserName;
        Buffer(USERNUMBER) = row.szUserNumber;
    }
    if (groups & kGroupLocation) {
        Buffer(LOCATION) = row.szLocation;
        Buffer(COMP_NAME) = row.szCompName;
    }
    if (groups & kGroupCodes) {
        Buffer(CATEGORY) = row.szCategory;
        Buffer(PRODUCT) = row.szProduct;
        Buffer(SYMPTOM) = row.szSymptom;
        Buffer(RES_CODE) = row.szResCode;
    }
    if (groups & (kGroupShortTexts | kGroupProblem | kGroupResolution)) {
        Buffer(PROBLEM) = row.szProblemShort;
        Buffer(RESOLUTION) = row.szResolutionShort;
    }
    // Goes by the row, not by the groups. Where the row has no whole text the loaded mark stays 0,
    // and LoadMemos can still fetch it while the table is on this ticket.
    if (row.strProblem) {
        strProblem = *row.strProblem;
        bProblemLoaded = 1;
    }
    if (row.strResolution) {
        strResolution = *row.strResolution;
        bResolutionLoaded = 1;
    }
    if (groups & kGroupUdf) {
        // The offsets are one less than in FillRow because m_fields counts from 0: the field at
        // position 33 is element 32, which is UDFS1 + 6.
        for (int i = 0; i < 7; ++i)
            m_fields[static_cast<size_t>(UDFS1 - 1 + i)] = row.szUDFS[i];
        for (int i = 0; i < 3; ++i)
            m_fields[static_cast<size_t>(UDFS1 + 6 + i)] = row.szUDFD[i];
        for (int i = 0; i < 2; ++i) {
            m_fields[static_cast<size_t>(UDFS1 + 9 + i)] = row.szUDFL[i];
            m_fields[static_cast<size_t>(UDFS1 + 11 + i)] = row.szUDFC[i];
        }
    }
    if (groups & kGroupEquipment) {
        Buffer(EQUIPNR) = row.szEquipNr;
        Buffer(EQUIPTYPE) = row.szEquipType;
        Buffer(CMPNTTYPE) = row.szCmpntType;
        Buffer(CMPNTID) = row.szCmpntID;
        Buffer(CMPNTDESC) = row.szCmpntDesc;
        Buffer(CMPNTSERNO) = row.szCmpntSerNo;
    }
    // Sets the number alone; the text slot of TIME_SPENT stays empty, unlike after getCB.
    if (groups & kGroupTimeSpent)
        nTimeSpent = row.nTimeSpent;
}
