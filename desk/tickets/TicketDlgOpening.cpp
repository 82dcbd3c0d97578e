// The ticket dialog's opening: the edit lock, the ticket, its user and location, the defaults of
// a new ticket, the rights and the pages that exist.
#include "CBTech.h"
#include "CDeskHelpers.h"
#include "CFlatListCombo.h"
#include "CTicketDlg.h"
#include "Clock.h"
#include "Cp1252.h"
#include "MessageBox.h"
#include "SystemSettings.h"

#include <QPushButton>

#include <cctype>
#include <initializer_list>

namespace {

// Fills the dialog's records when it opens, and again when it moves to another ticket. LoadTicket
// takes the edit lock and reads the ticket or prepares a new one; LoadUser, LoadLocation and
// InitAssignment each build on the record loaded before them, so their order is fixed.
// ApplySecurity then restricts the controls and may give the lock back. The outcome is kept in
// flags such as m_bReadOnly, m_bLockTaken and m_bLockHeldByOther, which the dialog's other
// commands check before they act.
bool SameIdNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i]))
            != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The tm structure counts years from 1900 and months from 0, hence the additions: January arrives
// as month 0 and is passed as 1.
COleDateTime Now()
{
    const std::tm t = qv::os::CurrentClock().LocalNow();
    return COleDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

} // namespace

// Exactly one of the three flags is set. A technician sets bToTechnician, whatever the department;
// a department alone sets bToDepartmentOnly; neither sets bUnassigned.
TicketAssignment TicketAssignment::FromTicket(const CTicketRecord& ticket)
{
    TicketAssignment a;
    a.strTechnician = ticket.strAssignTo;
    a.strDepartment = ticket.strDepartment;
    a.bToTechnician = ticket.strAssignTo.empty() ? 0 : 1;
    a.bUnassigned = ticket.strAssignTo.empty() && ticket.strDepartment.empty() ? 1 : 0;
    a.bToDepartmentOnly = ticket.strAssignTo.empty() && !ticket.strDepartment.empty() ? 1 : 0;
    return a;
}

bool CTicketDlg::HoldsLock() const
{
    return m_bLockTaken;
}

// Can be called repeatedly: without a lock of ours it does nothing. If the write fails, the flag
// stays set and a later call tries again.
void CTicketDlg::ReleaseLock()
{
    if (!m_bLockTaken)
        return;
    // Released only when the record is still ours; a later holder keeps it.
    if (g_CBTick().SetEditBy(m_nTicketRecNo, std::string()) == 1)
        m_bLockTaken = false;
}

void CTicketDlg::LoadTicket()
{
    CBTick& tickets = g_CBTick();
    if (m_bExistingTicket) {
        // A ticket number, when given, overrides the record number the dialog was opened with. If
        // it is not found, that record number is still used.
        if (!m_strOpenTicketNr.empty() && tickets.FindNumber(m_strOpenTicketNr))
            m_nTicketRecNo = tickets.CurrentRecNo();
        if (m_nTicketRecNo > 0) {
            // Test and take in one step under the record lock: of two technicians who open the
            // same free ticket at once, one gets it. A holder who is no longer on line (a
            // program that ended without releasing it) loses it to us.
            std::string holder;
            const std::string me = g_szCurTechID;
            if (tickets.SetEditBy(m_nTicketRecNo, me, &holder) == 1) {
                m_bLockTaken = true;
                m_bLockHeldByOther = 0;
            } else if (!holder.empty() && !SameIdNoCase(holder, me)) {
                AfxMessageBox(
                    QStringLiteral(
                        "You will not be able to edit this ticket, it is being edited by %1")
                        .arg(qv::os::FromCp1252(holder)),
                    MB_OK);
                m_bReadOnly = 1;
                m_bLockHeldByOther = 1;
            } else {
                // The record could not be locked or written: shown, never saved.
                m_bReadOnly = 1;
                m_bLockHeldByOther = 1;
            }
            // Read after the lock attempt, so a holder of the lock sees the record as it stands
            // once nobody else may edit it. It is loaded for a read-only view too.
            tickets.LoadRecord(m_nTicketRecNo, m_Ticket);
            m_Ticket.nRecNo = m_nTicketRecNo;
        } else {
            m_bReadOnly = 1;
        }
        // Timer data is cleared first, as it may belong to the ticket shown before. It is taken
        // over only when the running timer is on this ticket.
        m_bTimerTakenOver = 0;
        m_tTimerStart = 0;
        m_strTimerTicket.clear();
        if (TimerCanBeUsed() && IsWorkTimerActive()
            && GetWorkTimerTicket() == m_Ticket.strTicketNr) {
            m_bTimerTakenOver = 1;
            m_tTimerStart = GetWorkTimerStart();
            m_strTimerTicket = GetWorkTimerTicket();
        }
        m_Ticket.bChanged = 1;
    } else if (m_bNewTicket) {
        InitNewTicket();
        m_Ticket.strProblem = m_strInitialProblem;
        m_Ticket.bNew = 1;
    }
    // The pages work on the dialog's own m_Ticket through this pointer, not on copies.
    for (CTicketPage* page : std::initializer_list<CTicketPage*> {
             &m_pSheet->m_ResolutionPage, &m_pSheet->m_EquipmentPage, &m_pSheet->m_AttachmentsPage,
             &m_pSheet->m_BillingPage, &m_pSheet->m_UDFPage})
        page->m_pTicket = &m_Ticket;
}

// Starts an open ticket of priority 3 taken by the current technician. The record number -1 marks
// it as not yet stored. InitAssignment may replace the priority later.
void CTicketDlg::InitNewTicket()
{
    m_Ticket = CTicketRecord();
    m_Ticket.strTakenBy = g_szCurTechID;
    m_Ticket.dtIn = Now();
    m_Ticket.strPriority = "3";
    m_Ticket.strStatus = "O";
    m_Ticket.nTimeSpent = 0;
    m_Ticket.bNew = 1;
    m_Ticket.bChanged = 0;
    m_Ticket.bDeleted = 0;
    m_Ticket.nRecNo = -1;
}

// Looks for the user in this order: on a new ticket, recNo or else the user chosen beforehand;
// otherwise recNo; otherwise the user name in the ticket. Returns 0 with a blank m_User when none
// is found, and then leaves the ticket's user name and number alone.
int CTicketDlg::LoadUser(long recNo)
{
    CBUser& users = g_CBUser();
    m_User = CUserRecord();
    m_User.nRecNo = -1;
    int found = 0;
    if (m_bNewTicket && m_nUserRecNo != -1) {
        const long n = recNo != -1 ? recNo : m_nUserRecNo;
        found = users.LoadRecord(n, m_User);
        if (found)
            m_User.nRecNo = n;
    } else if (recNo != -1) {
        found = users.LoadRecord(recNo, m_User);
        if (found)
            m_User.nRecNo = recNo;
    } else if (!m_Ticket.strUserName.empty()) {
        found = users.FindAndLoad(m_Ticket.strUserName, m_User);
        if (found)
            m_User.nRecNo = users.CurrentRecNo();
    }
    // A failed load could leave parts of a record behind, so m_User is made blank again.
    if (!found) {
        m_User = CUserRecord();
        m_User.nRecNo = -1;
        return 0;
    }
    // The ticket follows the user record, so a name found by lookup is stored as the user file
    // spells it.
    m_Ticket.strUserName = m_User.strName;
    m_Ticket.strUserNumber = m_User.strUserNumber;
    return 1;
}

// Follows m_User.strLocation, so LoadUser must have run. A user without a location clears the
// ticket's location too. The result is 1 in every case, even when the location is not on file;
// m_Location.nRecNo of -1 tells that apart.
int CTicketDlg::LoadLocation(int force)
{
    (void)force;
    m_Location = CLocationRecord();
    m_Location.nRecNo = -1;
    if (m_User.strLocation.empty()) {
        m_Ticket.strLocation.clear();
        return 1;
    }
    CBLoc& locations = g_CBLoc();
    if (locations.FindAndLoad(m_User.strLocation, m_Location))
        m_Location.nRecNo = locations.CurrentRecNo();
    else {
        m_Location = CLocationRecord();
        m_Location.nRecNo = -1;
    }
    m_Ticket.strLocation = m_Location.strLocationID;
    return 1;
}

// Assigns a new ticket and then, for new and existing tickets alike, stores the starting values
// that HasUnsavedChanges compares with. A field added to that comparison must be stored here too.
void CTicketDlg::InitAssignment()
{
    if (m_bNewTicket) {
        m_Ticket.strAssignTo.clear();
        m_Ticket.strDepartment.clear();
        CTechnicianSummary tech;
        // The location's help technician comes first. Without a usable one, the ticket goes to the
        // current technician if automatic assignment is on, and otherwise stays unassigned.
        if (!m_Location.strHelpTech.empty()) {
            // A help technician who is not on file assigns nobody.
            if (g_CBTech().FindID(m_Location.strHelpTech)
                && g_CBTech().FindAndLoadSummary(m_Location.strHelpTech, tech)) {
                m_Ticket.strAssignTo = tech.strHelpDeskID;
                m_Ticket.strDepartment = tech.strDepartment;
            } else if (g_SystemSettings.bAutoAssignOnAdd) {
                m_Ticket.strAssignTo = g_szCurTechID;
                m_Ticket.strDepartment = g_szCurDept;
            }
        } else if (g_SystemSettings.bAutoAssignOnAdd) {
            m_Ticket.strAssignTo = g_szCurTechID;
            m_Ticket.strDepartment = g_szCurDept;
        }
        const std::string& user = m_User.strPriority;
        const std::string& location = m_Location.strPriority;
        // Priorities are compared as text and the smaller one wins: user "2" and location "4" give
        // "2". A location without a priority leaves the user's, and an empty result becomes "3".
        m_Ticket.strPriority = user < location || location.empty() ? user : location;
        if (m_Ticket.strPriority.empty())
            m_Ticket.strPriority = "3";
        EnableItem(IDC_NAVIGATOR, false);
        ShowItem(IDC_NAVIGATOR, false);
    }
    // Taken after the assignment above, so a automatic assignment does not count as a change by
    // the user.
    m_OrigAssignment = TicketAssignment::FromTicket(m_Ticket);
    m_Assignment = m_OrigAssignment;
    m_strOrigPriority = m_Ticket.strPriority;
    m_strOrigStatus = m_Ticket.strStatus;
    m_OrigReviewDate = m_Ticket.dtReview;
    m_strOrigEquipNr = m_Ticket.strEquipNr;
    m_strOrigProblem = m_Ticket.strProblem;
    m_strOrigResolution = m_Ticket.strResolution;
    m_nOrigTimeSpent = m_Ticket.nTimeSpent;
    m_strOrigCategory = m_Ticket.strCategory;
    m_strOrigProduct = m_Ticket.strProduct;
    m_strOrigSymptom = m_Ticket.strSymptom;
    m_strOrigResCode = m_Ticket.strResCode;
}

// Reads the ticket's values and assignment, so it must run after they are loaded.
void CTicketDlg::ApplySecurity()
{
    const bool editLists = g_SystemSettings.bUseFlatLists && HasRight(kRightEditLists);
    for (int id : {IDC_EDIT_CATEGORIES, IDC_EDIT_PRODUCTS, IDC_EDIT_SYMPTOMS, IDC_EDIT_RES_CODES})
        ShowItem(id, editLists);
    EnableItem(IDC_USER_BUTTON, HasRight(kRightEditUser));
    EnableItem(IDC_LOCATION_BUTTON, HasRight(kRightEditLocation));

    const bool freeType = HasRight(kRightFreeTypeLists);
    const std::pair<int, const std::string*> classes[] = {
        {IDC_CATEGORY, &m_Ticket.strCategory},
        {IDC_PRODUCT, &m_Ticket.strProduct},
        {IDC_SYMPTOM, &m_Ticket.strSymptom},
        {IDC_RES_CODE, &m_Ticket.strResCode},
    };
    // Without the right to type freely, the lists accept only their entries; the ticket's present
    // value is passed along with that restriction.
    for (const auto& [id, value] : classes)
        if (auto* combo = Item<CFlatListCombo>(id))
            combo->SetListOnly(freeType ? 0 : 1, freeType ? QString() : qv::os::FromCp1252(*value));

    // Applies to an existing ticket assigned to somebody else; an unassigned ticket stays
    // editable. The lock taken by LoadTicket is given back, since nothing will be edited.
    if (!HasRight(kRightOtherTechsTickets) && !m_bNewTicket && !m_Ticket.strAssignTo.empty()
        && !SameIdNoCase(m_Ticket.strAssignTo, g_szCurTechID)) {
        AfxMessageBox(QStringLiteral("You will not be able to edit this ticket, your security "
                                     "level prohibits changing other technician's ticket."),
                      MB_OK);
        ReleaseLock();
        m_bReadOnly = 1;
        m_bNoEditRight = 1;
    }

    // Right 20 is a value: bit 1 the solution tree, bit 2 the drop-down lists.
    const int classification = g_nCurSecurityLevel >= 0 && g_nCurSecurityLevel < 10
        ? g_SystemSettings.aSecurityLevels[g_nCurSecurityLevel].abRights[kRightClassification]
        : 0;
    // A value of 3 allows both, 1 only the tree and 2 only the lists. A security level outside 0
    // to 9 counts as 0 and allows neither.
    EnableItem(IDC_SOLUTION_TREE, g_SystemSettings.bUseSolutionTree && (classification & 1));
    for (const auto& [id, value] : classes)
        EnableItem(id, (classification & 2) != 0);
}

// The page flags are set before AddPages, and the pages are initialised only once the sheet exists
// inside the dialog. OnQuickTicket reads m_bHasUDF later.
void CTicketDlg::CreateSheet()
{
    CTicketTabSheet& sheet = *m_pSheet;
    sheet.m_bHasEquipment = g_SystemSettings.bUseEquipment ? 1 : 0;
    sheet.m_bHasUDF = sheet.m_UDFPage.m_FieldHelper.ShouldShowUDFPage(kUdfKindTicket);
    sheet.m_bHasBilling = g_SystemSettings.bUseTimer || g_SystemSettings.bAdvancedBilling ? 1 : 0;
    sheet.AddPages();
    sheet.CreateInDialog(this);
    for (CTicketPage* page : sheet.Pages())
        page->InitDialog();
    sheet.PlaceOverControl(this, IDC_SHEET_FRAME);
    sheet.SetTabTitles();
}

// Any of the three settings is enough. Simple billing allows the timer, though by itself it does
// not bring up the billing page in CreateSheet.
int CTicketDlg::TimerCanBeUsed() const
{
    return g_SystemSettings.bUseTimer || g_SystemSettings.bAdvancedBilling
            || g_SystemSettings.bSimpleBilling
        ? 1
        : 0;
}
