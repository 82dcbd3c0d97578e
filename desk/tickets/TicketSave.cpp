// The ticket dialog's validation and save: the controls read back into the ticket, the checks
// the options ask for, then the record, its number, the change log, the equipment history, the
// open-ticket counts and the time charged to the location.
#include "CBEqHist.h"
#include "CBSync.h"
#include "CBTRANS.h"
#include "CDatePicker.h"
#include "CTicketDlg.h"
#include "ChangeLog.h"
#include "Clock.h"
#include "Cp1252.h"
#include "FixedText.h"
#include "MessageBox.h"
#include "SystemSettings.h"
#include "TechProfile.h"

#include <QComboBox>

#include <cstdio>

namespace {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

constexpr int kRightKeepOldText = 30;
// How often a save asks for a ticket number before it gives up.
constexpr int kNumberTries = 3;
// The first transaction number that is refused; 99999998 is the last that can be used.
constexpr long kTransactionLimit = 99999999;
constexpr int kNewMarker = 4; // FLAGS character 5

// std::tm counts years from 1900 and months from 0, so tm_year 100 with tm_mon 0 becomes January
// 2000.
COleDateTime Now()
{
    const std::tm t = qv::os::CurrentClock().LocalNow();
    return COleDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

// Gives the change log's time with the month first and a 24-hour clock, whatever
// bInternationalDates says. The 16 characters fit the buffer with room to spare.
std::string NowText()
{
    const std::tm t = qv::os::CurrentClock().LocalNow();
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M", &t);
    return text;
}

// Reduces a combo's text to its one-letter code: "Closed" gives "C", and an empty combo gives the
// fallback.
std::string FirstChar(const QString& text, const char* fallback)
{
    return text.isEmpty() ? std::string(fallback) : ToCp1252(text.left(1));
}

// Text at opening must still begin the text now.
bool KeepsOldText(const std::string& now, const std::string& old)
{
    // Adding at the end is allowed, changing or shortening is not: with old "ab", "abc" passes
    // while "xab" and "a" fail. An empty old text allows anything.
    return now.size() >= old.size() && now.compare(0, old.size(), old) == 0;
}

// One count in the column of a priority digit 1 to 5; none for any other priority.
void PriorityDeltas(const std::string& priority, int delta, int deltas[5])
{
    // Priority "3" with delta -1 gives 0, 0, -1, 0, 0. An empty priority or one such as "12"
    // leaves all five at 0, so the counts do not move.
    for (int i = 0; i < 5; ++i)
        deltas[i] = 0;
    if (priority.size() == 1 && priority[0] >= '1' && priority[0] <= '5')
        deltas[priority[0] - '1'] = delta;
}

// Adds the deltas to one assignment's counts; a technician, department or the unassigned
// tickets without a counter record get one, so that the count is not lost. 1 when written.
int AddCounts(int type, const std::string& key, const int deltas[5])
{
    CBSync& sync = g_CBSync();
    if (sync.SeekAssignRecord(type, key) != 1 && sync.AddAssignRecord(type, key) != 1)
        return 0;
    // The error code is cleared first, because one left from an earlier call would make a
    // successful count look refused.
    sync.SetLastError(kSyncOk);
    // The counter table answers 0 both for done and for a refusal; its error code tells.
    return sync.AddPrioCounts(type, key, deltas) == 0 && sync.LastError() == kSyncOk ? 1 : 0;
}

// The technician flag is tested first and wins over the other two. An assignment with no flag set
// has no counter and reports success.
int AddToAssignment(const TicketAssignment& a, const std::string& priority, int delta)
{
    int deltas[5];
    PriorityDeltas(priority, delta, deltas);
    if (a.bToTechnician)
        return AddCounts(kSyncTypeTech, a.strTechnician, deltas);
    if (a.bUnassigned)
        return AddCounts(kSyncTypeUnassigned, std::string(), deltas);
    if (a.bToDepartmentOnly)
        return AddCounts(kSyncTypeDept, a.strDepartment, deltas);
    return 1;
}

// Compares the whole text, which works because ValidateTicket has cut the status to one letter. An
// empty status counts as not closed.
bool IsClosed(const std::string& status)
{
    return status == "C";
}

} // namespace

// From 50 to 70 seconds gives 1 - 0 = 1 minute, from 70 to 110 gives 0, and from 110 to 130 gives
// 2 - 1 = 1. The 130 seconds have then cost 2 minutes in all. Time that was lowered gives 0 and no
// refund.
long CTicketDlg::ChargedMinutes(long oldSeconds, long newSeconds)
{
    if (newSeconds <= oldSeconds)
        return 0;
    // Whole minutes of the totals, so that seconds left over by one save count in the next.
    return newSeconds / 60 - oldSeconds / 60;
}

// Reads the controls into m_Ticket and checks them, then saves if save is nonzero. Returns 1 on
// success. On 0 the ticket may already hold part of the new values, and the next call reads the
// controls again.
int CTicketDlg::ValidateTicket(int save)
{
    if (m_bLockHeldByOther || m_bNoEditRight)
        return 0;
    CTicketRecord& t = m_Ticket;
    const bool dayFirst = g_SystemSettings.bInternationalDates != 0;
    // A date without a time, or a time without a date, counts as no date at all.
    const auto stamp = [&](int dateId, int timeId) {
        const std::string date = ToCp1252(GetDlgItemText(dateId));
        const std::string time = ToCp1252(GetDlgItemText(timeId));
        if (date.empty() || time.empty())
            return COleDateTime();
        return ParseDateTime(date, time, 0, 0, dayFirst);
    };
    t.strTakenBy = ToCp1252(GetDlgItemText(IDC_TAKEN_BY));
    t.dtIn = stamp(IDC_DATE_IN, IDC_TIME_IN);
    t.strResolvedBy = ToCp1252(GetDlgItemText(IDC_RESOLVED_BY));
    t.dtOut = stamp(IDC_DATE_OUT, IDC_TIME_OUT);
    t.strXferFrom = ToCp1252(GetDlgItemText(IDC_XFER_FROM));
    // With no user record loaded the name already in the ticket is kept.
    if (m_User.nRecNo != -1)
        t.strUserName = m_User.strName;

    if (!g_SystemSettings.bLocationNotRequired) {
        // The question repeats until the ticket has a location. A pick that brings none asks
        // again, and only Cancel leaves the loop, which fails the validation.
        while (t.strLocation.empty()) {
            const int answer = AfxMessageBox(
                QStringLiteral("A location must be assigned to (%1).\nClick OK to pick a location "
                               "now.\n\nReason: Require location option is set.")
                    .arg(FromCp1252(m_User.strName)),
                MB_OKCANCEL | MB_ICONWARNING);
            if (answer != IDOK)
                return 0;
            OnPickUserLocation();
        }
    }

    // Status and priority fall back to "O" and "3". The status has to be read before the checks
    // below, since a closed ticket must meet more of them.
    t.strStatus = FirstChar(Item<QComboBox>(IDC_STATUS)->currentText(), "O");
    t.strPriority = FirstChar(Item<QComboBox>(IDC_PRIORITY)->currentText(), "3");
    t.strCategory = ToCp1252(Item<QComboBox>(IDC_CATEGORY)->currentText());
    t.strProduct = ToCp1252(Item<QComboBox>(IDC_PRODUCT)->currentText());
    t.strSymptom = ToCp1252(Item<QComboBox>(IDC_SYMPTOM)->currentText());
    t.strResCode = ToCp1252(Item<QComboBox>(IDC_RES_CODE)->currentText());
    if (g_SystemSettings.bRequireClassification) {
        const std::pair<int, const std::string*> required[] = {
            {IDC_CATEGORY, &t.strCategory},
            {IDC_PRODUCT, &t.strProduct},
            {IDC_SYMPTOM, &t.strSymptom},
        };
        // The first empty list gets the focus and ends the validation. The resolution code is
        // demanded only once the ticket is closed.
        for (const auto& [id, value] : required)
            if (value->empty()) {
                FocusItem(id);
                return 0;
            }
        if (IsClosed(t.strStatus) && t.strResCode.empty()) {
            FocusItem(IDC_RES_CODE);
            return 0;
        }
    }

    // m_Assignment is the authority, not the control's text. An unassigned ticket loses its
    // technician but keeps its department. If both the technician and the department-only flag are
    // set, the technician wins, as in AddToAssignment.
    if (m_Assignment.bUnassigned) {
        t.strAssignTo.clear();
    } else {
        t.strAssignTo = m_Assignment.bToDepartmentOnly && !m_Assignment.bToTechnician
            ? std::string()
            : m_Assignment.strTechnician;
        t.strDepartment = m_Assignment.strDepartment;
    }

    QDateTime review;
    auto* picker = Item<CDatePicker>(IDC_REVIEW_DATE);
    // A blank or unreadable picker clears the review date. Otherwise only the day is kept, with
    // its time at midnight.
    if (picker->IsBlank() || !picker->GetTime(review))
        t.dtReview = COleDateTime();
    else
        t.dtReview = COleDateTime(review.date().year(), review.date().month(), review.date().day(),
                                  0, 0, 0);

    CTicketResolutionDlg& resolution = m_pSheet->m_ResolutionPage;
    // Must come before the tests on strProblem and strResolution, which look at the stored ticket
    // and not at the edits.
    resolution.StoreResolution();
    if (t.strProblem.empty()) {
        m_pSheet->setCurrentWidget(&resolution);
        resolution.FocusItem(CTicketResolutionDlg::IDC_PROBLEM);
        return 0;
    }
    // Without the right, old text may only be extended, which KeepsOldText checks against the
    // texts at opening. A new ticket has no old text to protect. Both edits are checked before the
    // message, so one message covers both.
    if (!HasRight(kRightKeepOldText) && !m_bNewTicket) {
        bool putBack = false;
        if (!KeepsOldText(t.strProblem, m_strOrigProblem)) {
            // Only the edit is put back, while m_Ticket still holds the refused text. Returning 0
            // below keeps it from being saved, and the next validation stores the restored edit
            // over it.
            resolution.SetDlgItemText(CTicketResolutionDlg::IDC_PROBLEM,
                                      FromCp1252(m_strOrigProblem));
            putBack = true;
        }
        if (!KeepsOldText(t.strResolution, m_strOrigResolution)) {
            resolution.SetDlgItemText(CTicketResolutionDlg::IDC_RESOLUTION,
                                      FromCp1252(m_strOrigResolution));
            putBack = true;
        }
        if (putBack) {
            AfxMessageBox(QStringLiteral("Security level prohibits changing old Problem or "
                                         "Resolution Description."),
                          MB_OK | MB_ICONERROR);
            return 0;
        }
    }
    if (g_SystemSettings.bRequireResolution && IsClosed(t.strStatus) && t.strResolution.empty()) {
        m_pSheet->setCurrentWidget(&resolution);
        resolution.FocusItem(CTicketResolutionDlg::IDC_RESOLUTION);
        return 0;
    }

    // The remaining pages are stored only after every check has passed. The last three are used
    // only when their flag says that the sheet has them.
    m_pSheet->m_AttachmentsPage.StoreAttachments();
    if (m_pSheet->m_bHasEquipment)
        m_pSheet->m_EquipmentPage.StoreEquipment();
    if (m_pSheet->m_bHasBilling)
        m_pSheet->m_BillingPage.StoreBilling();
    if (m_pSheet->m_bHasUDF)
        m_pSheet->m_UDFPage.StoreUDFValues();

    return save ? SaveTicket() : 1;
}

void CTicketDlg::SaveFailed(const QString& what)
{
    AfxMessageBox(QStringLiteral("Unable to save ticket %1: %2 could not be written. The ticket "
                                 "stays open; press OK to try again.")
                      .arg(FromCp1252(m_Ticket.strTicketNr), what),
                  MB_OK | MB_ICONERROR);
}

// The message boxes in WriteTicket run their own event loop, so another OK could arrive in the
// middle of a save; m_bSaving turns it away. WriteTicket returns here on each of its paths, so the
// flag is always lowered again.
int CTicketDlg::SaveTicket()
{
    if (m_bLockHeldByOther || m_bNoEditRight || m_bSaving)
        return 0;
    m_bSaving = 1;
    const int result = WriteTicket();
    m_bSaving = 0;
    return result;
}

// The record is written first, then the log, the equipment history, the counts and the charge. A
// step that fails returns 0 and ends the save there. The log and the history compare with the
// values at opening, so they must run before UpdateOpenCounts replaces those values.
int CTicketDlg::WriteTicket()
{
    CTicketRecord& t = m_Ticket;
    const bool isNew = t.bNew != 0;
    if (isNew) {
        // The loop runs only while the number is empty, so a new ticket whose record could not be
        // written keeps its number and does not use up another on the next OK.
        for (int i = 0; i < kNumberTries && t.strTicketNr.empty(); ++i)
            t.strTicketNr = g_CBSync().NextTicketNumber(1);
        if (t.strTicketNr.empty()) {
            AfxMessageBox(QStringLiteral("Unable to generate valid ticket number, Please try "
                                         "again!"),
                          MB_OK);
            return 0;
        }
        // A work timer started on this ticket's billing page began before the ticket had a number.
        // The profile now gets it, cut to six characters.
        if (TimerCanBeUsed() && IsWorkTimerActive() && m_pSheet->m_BillingPage.m_bTimerStartedHere
            && g_pTechProfile)
            qv::data::CopyField(g_pTechProfile->szTimerTicket, t.strTicketNr.substr(0, 6));
    }

    const bool closed = IsClosed(t.strStatus);
    const bool wasClosed = IsClosed(m_strOrigStatus);
    // "O" to "C" is closing, "C" to "O" is reopening, and "C" to "C" is neither. An empty original
    // status does not count as closing, so such a ticket keeps the resolver and closing date read
    // from the controls.
    const bool closing = closed && !m_strOrigStatus.empty() && !wasClosed;
    const bool reopening = !closed && wasClosed;
    const std::string me = g_szCurTechID;

    int& marker = t.nFlags[kNewMarker];
    // With the option off the marker is always cleared, and a closed ticket keeps the marker it
    // has. Otherwise a new ticket is marked. A set marker is cleared when the current technician
    // was the original assignee, and a clear one is set when the technician has changed; one save
    // does only one of these two.
    if (!g_SystemSettings.bFlagNewTickets) {
        marker = 0;
    } else if (!closed) {
        if (isNew)
            marker = 1;
        if (marker && m_OrigAssignment.strTechnician == me)
            marker = 0;
        else if (!marker && t.strAssignTo != m_OrigAssignment.strTechnician)
            marker = 1;
    }

    // Closing stamps the current technician and time over what the controls held, and an open
    // ticket has both cleared. A ticket that was closed before falls through, so changes made with
    // OnChangeTimeStamp survive the save.
    if (closing) {
        t.strResolvedBy = me;
        t.dtOut = Now();
    } else if (!closed) {
        t.strResolvedBy.clear();
        t.dtOut = COleDateTime();
    }

    if (g_CBTick().SaveRecord(t.nRecNo, t) != 1) {
        SaveFailed(QStringLiteral("the ticket"));
        return 0;
    }
    // The record exists now: a repeated OK rewrites it instead of adding a second one.
    t.bNew = 0;
    m_nTicketRecNo = t.nRecNo;

    if (g_SystemSettings.bKeepChangeLog) {
        // snprintf cuts a longer entry to 511 characters and still terminates it.
        char line[512];
        const std::string time = NowText();
        if (isNew && !t.strDepartment.empty())
            std::snprintf(line, sizeof line, "TICKET %s, %s NEW    %s, assigned %s@%s", me.c_str(),
                          time.c_str(), t.strTicketNr.c_str(), t.strAssignTo.c_str(),
                          t.strDepartment.c_str());
        else if (isNew)
            std::snprintf(line, sizeof line, "TICKET %s, %s NEW    %s, assigned %s", me.c_str(),
                          time.c_str(), t.strTicketNr.c_str(), t.strAssignTo.c_str());
        else if (t.strAssignTo != m_OrigAssignment.strTechnician && !t.strDepartment.empty())
            std::snprintf(line, sizeof line, "TICKET %s, %s CHANGE %s, assignment was %s, is %s@%s",
                          me.c_str(), time.c_str(), t.strTicketNr.c_str(),
                          m_OrigAssignment.strTechnician.c_str(), t.strAssignTo.c_str(),
                          t.strDepartment.c_str());
        else if (t.strAssignTo != m_OrigAssignment.strTechnician)
            std::snprintf(line, sizeof line, "TICKET %s, %s CHANGE %s, assignment was %s, is %s",
                          me.c_str(), time.c_str(), t.strTicketNr.c_str(),
                          m_OrigAssignment.strTechnician.c_str(), t.strAssignTo.c_str());
        else
            std::snprintf(line, sizeof line, "TICKET %s, %s CHANGE %s", me.c_str(), time.c_str(),
                          t.strTicketNr.c_str());
        if (AppendChangeLog(line, t.strTicketNr) != 1) {
            SaveFailed(QStringLiteral("the change log"));
            return 0;
        }
    }

    // The opening event is written when the ticket had no equipment before, which includes an
    // older ticket that gets its first. A failed event does not stop the others, as the results
    // are only gathered in ok.
    if (!t.strEquipNr.empty()) {
        const auto event = [&](int kind) {
            return g_CBEqHist().AddEvent(t.strEquipNr, kind, t.strResCode, t.strTicketNr,
                                         t.strCmpntType, t.strCmpntID, t.strCmpntDesc,
                                         t.strCmpntSerNo, std::string(), std::string());
        };
        int ok = 1;
        if (m_strOrigEquipNr.empty())
            ok &= event(CBEqHist::TicketOpened) == 1 ? 1 : 0;
        if (closing)
            ok &= event(CBEqHist::TicketClosed) == 1 ? 1 : 0;
        if (reopening)
            ok &= event(CBEqHist::TicketReopened) == 1 ? 1 : 0;
        if (!ok) {
            SaveFailed(QStringLiteral("the equipment history"));
            return 0;
        }
    }

    // When this succeeds, the values at opening are replaced by the present ones, so anything that
    // compares the two has to stand above it.
    if (!UpdateOpenCounts(isNew, closing, reopening)) {
        SaveFailed(QStringLiteral("the open-ticket counts"));
        return 0;
    }

    if (g_SystemSettings.bSimpleBilling) {
        // A gain that does not complete a further minute gives 0 and writes no transaction.
        const long minutes = ChargedMinutes(m_nOrigTimeSpent, t.nTimeSpent);
        if (minutes > 0 && !ChargeTime(minutes))
            return 0;
    }
    return 1;
}

// Keeps the counts per assignee and priority in step with the total of open tickets. A ticket
// moved from technician A at priority 2 to B at priority 3 takes one from A's second column and
// adds one to B's third, and the total stays. A ticket that stays closed changes nothing.
int CTicketDlg::UpdateOpenCounts(bool isNew, bool closing, bool reopening)
{
    const CTicketRecord& t = m_Ticket;
    CBSync& sync = g_CBSync();
    const bool closed = IsClosed(t.strStatus);
    const bool wasClosed = IsClosed(m_strOrigStatus);
    int ok = 1;
    if (t.bDeleted) {
        // A deleted open ticket leaves the open counts as a closed one does.
        if (!isNew && !wasClosed) {
            // Reached only by a ticket that was counted before: one that was neither new nor
            // closed.
            ok &= AddToAssignment(m_OrigAssignment, m_strOrigPriority, -1);
            ok &= sync.LowerOpenCount() >= 0 ? 1 : 0;
        }
    } else if (isNew) {
        if (!closed) {
            // Gathering with &= still runs the second call when the first has failed. The total
            // reports failure by a negative number.
            ok &= AddToAssignment(m_Assignment, t.strPriority, 1);
            ok &= sync.GetOpenCount(1) >= 0 ? 1 : 0;
        }
    } else if (closing) {
        // The count is taken from where it was entered, the original assignee and priority, even
        // if both were changed in the same save.
        ok &= AddToAssignment(m_OrigAssignment, m_strOrigPriority, -1);
        ok &= sync.LowerOpenCount() >= 0 ? 1 : 0;
    } else if (reopening) {
        // A closed ticket is in no open count, so there is nothing to take from the former
        // assignee.
        ok &= AddToAssignment(m_Assignment, t.strPriority, 1);
        ok &= sync.GetOpenCount(1) >= 0 ? 1 : 0;
    } else if (!closed
               && (t.strAssignTo != m_OrigAssignment.strTechnician
                   || t.strDepartment != m_OrigAssignment.strDepartment
                   || t.strPriority != m_strOrigPriority)) {
        ok &= AddToAssignment(m_OrigAssignment, m_strOrigPriority, -1);
        ok &= AddToAssignment(m_Assignment, t.strPriority, 1);
    }
    // After a failure the values at opening stay as they were, so the next save again compares
    // with them.
    if (ok) {
        // Counted: a repeated save compares against what the counts now say.
        m_OrigAssignment = m_Assignment;
        m_strOrigPriority = t.strPriority;
        m_strOrigStatus = t.strStatus;
        m_strOrigEquipNr = t.strEquipNr;
    }
    return ok;
}

// Writes a transaction for the minutes and then charges the location. ChargeMinutes is given
// minutes * 60, so 2 minutes go in as 120. Without a loaded location record the transaction is
// still written and the charge is left out.
int CTicketDlg::ChargeTime(long minutes)
{
    CTicketRecord& t = m_Ticket;
    // Zero or a negative number means that none could be had. Nothing has been written at that
    // point, so the time remains to be charged by the next save.
    const int number = g_CBSync().NextTransNumber(1);
    if (number <= 0) {
        AfxMessageBox(QStringLiteral("Unable to get a transaction number; the time spent was not "
                                     "charged. Press OK to try again."),
                      MB_OK | MB_ICONERROR);
        return 0;
    }
    if (number >= kTransactionLimit) {
        AfxMessageBox(QStringLiteral("Maximum number of transactions have been exceeded"), MB_OK);
        return 0;
    }
    CBillingTransaction trans;
    trans.strTransID = std::to_string(number);
    // Taken from the loaded location record, the same one that is charged below, so the
    // transaction and the charge name one location.
    trans.strLocID = m_Location.strLocationID;
    trans.dtDateTime = Now();
    trans.strTechID = g_szCurTechID;
    trans.strTickNr = t.strTicketNr;
    trans.strType = "Time Spent";
    trans.strAmount = std::to_string(minutes);
    trans.bNew = 1;
    if (g_CBTRANS().SaveRecord(-1, trans) != 1) {
        SaveFailed(QStringLiteral("the time transaction"));
        return 0;
    }
    // The transaction exists: its minutes are not charged again by a later save.
    m_nOrigTimeSpent = t.nTimeSpent;
    // Charged on the record as stored now, under its lock: the copy read at opening would undo
    // what other desks charged or edited on the location since.
    if (m_Location.nRecNo > 0 && g_CBLoc().ChargeMinutes(m_Location, minutes * 60) != 1) {
        // By now the transaction is written and m_nOrigTimeSpent has moved on, so a repeated OK
        // does not write the same minutes a second time.
        SaveFailed(QStringLiteral("the location's minutes"));
        return 0;
    }
    return 1;
}
