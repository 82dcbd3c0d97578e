// The ticket dialog's commands that open another dialog for the ticket and bring its result
// back: the time stamps and the four classification lists.
#include "CChangeTimeStampDlg.h"
#include "CEditListDlg.h"
#include "CSolutionTreeDlg.h"
#include "CTicketDlg.h"
#include "CTicketResolutionDlg.h"
#include "MemoFiles.h"
#include "MessageBox.h"
#include "Cp1252.h"
#include "SystemSettings.h"

#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

constexpr int kRightChangeStamps = 19;

} // namespace

void CTicketDlg::OnUpdateChangeTimeStamp(CCmdUI& ui)
{
    ui.Enable(HasRight(kRightChangeStamps));
}

// Repeats the right test of the update handler and adds the lock and edit-right tests. The result
// goes only into m_Ticket and the controls; no record is written until the ticket is saved.
void CTicketDlg::OnChangeTimeStamp()
{
    if (m_bLockHeldByOther || m_bNoEditRight || !HasRight(kRightChangeStamps))
        return;
    std::string enteredBy = m_Ticket.strTakenBy;
    std::string closedBy = m_Ticket.strResolvedBy;
    // Unless the option is set, both proposed names come from the assignment: its technician if
    // one is named, otherwise the current technician. An unassigned or department-only ticket
    // therefore proposes g_szCurTechID for both.
    if (!g_SystemSettings.bNotDefaultAssignedTech) {
        const bool toTechnician = !m_Assignment.bUnassigned && !m_Assignment.bToDepartmentOnly
            && !m_Assignment.strTechnician.empty();
        enteredBy = closedBy = toTechnician ? m_Assignment.strTechnician : g_szCurTechID;
    }
    const bool closed = !m_Ticket.strStatus.empty() && m_Ticket.strStatus[0] == 'C';
    // An open ticket hands the dialog an empty closing date, a 0 and no closing name. On OK it
    // leaves at the test of closed below, so its resolved fields stay untouched.
    CChangeTimeStampDlg dialog(enteredBy, m_Ticket.dtIn, closed ? m_Ticket.dtOut : COleDateTime(),
                               closed ? 1 : 0, closed ? closedBy : std::string(), this);
    if (dialog.DoModal() != IDOK)
        return;
    m_Ticket.strTakenBy = dialog.m_strEnteredBy;
    m_Ticket.dtIn = dialog.m_dtEntered;
    // The controls must follow the ticket, because ValidateTicket rebuilds strTakenBy and dtIn
    // from their text. Without this the next save would put the old values back.
    SetDlgItemText(IDC_TAKEN_BY, FromCp1252(m_Ticket.strTakenBy));
    SetDlgItemText(IDC_DATE_IN, FormatDate(m_Ticket.dtIn));
    SetDlgItemText(IDC_TIME_IN, FormatTime(m_Ticket.dtIn));
    if (!closed)
        return;
    m_Ticket.strResolvedBy = dialog.m_strResolvedBy;
    m_Ticket.dtOut = dialog.m_dtResolved;
    SetDlgItemText(IDC_RESOLVED_BY, FromCp1252(m_Ticket.strResolvedBy));
    SetDlgItemText(IDC_DATE_OUT, FormatDate(m_Ticket.dtOut));
    SetDlgItemText(IDC_TIME_OUT, FormatTime(m_Ticket.dtOut));
}

// kind is the index into the table below as well as the kind given to the dialog, so the rows must
// stay in the order of the kEdit constants, and the range test must grow with the table.
void CTicketDlg::OnEditList(int kind)
{
    const struct
    {
        int combo;
        const char* title;
        void (*fill)(QComboBox*, std::string_view, int);
    } lists[] = {
        {IDC_CATEGORY, "Categories", &CDeskWindowHelpers::FillCategoryCombo},
        {IDC_PRODUCT, "Products", &CDeskWindowHelpers::FillProductCombo},
        {IDC_SYMPTOM, "Symptoms", &CDeskWindowHelpers::FillSymptomCombo},
        {IDC_RES_CODE, "Resolution Codes", &CDeskWindowHelpers::FillResolutionCodeCombo},
    };
    if (kind < 0 || kind > 3)
        return;
    auto* combo = Item<QComboBox>(lists[kind].combo);
    // The text is taken before the dialog runs and handed to the refill, which would otherwise
    // have no record of what was selected. The refill does not depend on how the dialog was
    // closed.
    const std::string kept = ToCp1252(combo->currentText());
    CEditListDlg dialog(this);
    dialog.m_strTitle = QString::fromLatin1(lists[kind].title);
    dialog.m_nKind = kind;
    dialog.DoModal();
    if (g_SystemSettings.bUseFlatLists)
        lists[kind].fill(combo, kept, 0);
}

// One call installs the commands of the whole dialog, as it goes on to the tool and user commands.
// It must run once: a second call would connect the button clicks again, and one click would then
// open its dialog twice.
void CTicketDlg::InstallRecordCommands()
{
    const std::pair<int, int> editButtons[] = {
        {IDC_EDIT_CATEGORIES, kEditCategories},
        {IDC_EDIT_PRODUCTS, kEditProducts},
        {IDC_EDIT_SYMPTOMS, kEditSymptoms},
        {IDC_EDIT_RES_CODES, kEditResCodes},
    };
    // The lambda copies kind through an initializer, because a structured binding cannot be
    // captured by plain name before C++20.
    for (const auto& [id, kind] : editButtons)
        connect(Item<QPushButton>(id), &QPushButton::clicked, this,
                [this, kind = kind] { OnEditList(kind); });
    m_pBars->OnCommand(ID_CHANGE_TIME_STAMP, [this] { OnChangeTimeStamp(); });
    m_pBars->OnUpdate(ID_CHANGE_TIME_STAMP, [this](CCmdUI& ui) { OnUpdateChangeTimeStamp(ui); });
    InstallToolCommands();
    InstallUserCommands();
}

// With current "abc", stamp "S" and text "xyz" the result is "abc  S xyz", 10 characters. A limit
// of 8 cuts it to "abc  S x"; a limit of 2 is below the length of current, so exactly "abc" is
// left.
std::string CTicketDlg::AppendStandardText(const std::string& current, const std::string& text,
                                           const std::string& stamp, size_t limit)
{
    if (text.empty())
        return current;
    std::string result = current + " " + " " + stamp + " " + text;
    // What the technician wrote stays; only the addition is cut at the edit's limit.
    if (result.size() > limit)
        result.resize(std::max(limit, current.size()));
    return result;
}

// The exchange structure carries data both ways: the classifications go in before the dialog runs,
// and the chosen classifications and texts are picked up from it afterwards.
void CTicketDlg::OnSolutionTree()
{
    CSolutionTreeDlg dialog(this);
    SolutionTreeExchange& x = dialog.m_Exchange;
    // Zeroing matters twice: taken flags that the dialog does not set read as 0 below, and the
    // text fields are already terminated when nothing is copied into them.
    std::memset(&x, 0, sizeof x);
    // The range test guards the array index. A level outside 0 to 9 gives 0, which counts as
    // having no classification right.
    const int classification = g_nCurSecurityLevel >= 0 && g_nCurSecurityLevel < 10
        ? g_SystemSettings.aSecurityLevels[g_nCurSecurityLevel].abRights[kRightClassification]
        : 0;
    // With flat lists and a right other than 1 or 3, the classification fields stay empty in the
    // exchange.
    if (!g_SystemSettings.bUseFlatLists || classification == 1 || classification == 3) {
        const std::pair<std::string*, char*> classes[] = {
            {&m_Ticket.strCategory, x.szCategory},
            {&m_Ticket.strProduct, x.szProduct},
            {&m_Ticket.strSymptom, x.szSymptom},
            {&m_Ticket.strResCode, x.szResCode},
        };
        const int ids[] = {IDC_CATEGORY, IDC_PRODUCT, IDC_SYMPTOM, IDC_RES_CODE};
        for (size_t i = 0; i < std::size(ids); ++i) {
            *classes[i].first = ToCp1252(Item<QComboBox>(ids[i])->currentText());
            // strncpy writes no terminator when the text has 50 bytes or more, so the string then
            // ends at the zeroed byte behind the copy.
            std::strncpy(classes[i].second, classes[i].first->c_str(), 50);
        }
    }
    x.bPasteAllowed = 1;
    x.bOfferToAdd = 1;
    // The dialog's return value is not needed, since the taken flags alone decide what is brought
    // back.
    dialog.DoModal();

    if (x.bClassificationTaken) {
        const std::pair<int, std::pair<std::string*, const char*>> taken[] = {
            {IDC_CATEGORY, {&m_Ticket.strCategory, x.szCategory}},
            {IDC_PRODUCT, {&m_Ticket.strProduct, x.szProduct}},
            {IDC_SYMPTOM, {&m_Ticket.strSymptom, x.szSymptom}},
            {IDC_RES_CODE, {&m_Ticket.strResCode, x.szResCode}},
        };
        for (const auto& [id, field] : taken) {
            *field.first = std::string(field.second, strnlen(field.second, 51));
            auto* combo = Item<QComboBox>(id);
            const QString text = FromCp1252(*field.first);
            // The match is on the whole text and case-sensitive. A text that is not in the list
            // goes into an editable combo as typed text, while a fixed combo keeps its selection.
            const int index = combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
            if (index >= 0)
                combo->setCurrentIndex(index);
            else if (combo->isEditable())
                combo->setEditText(text);
        }
    }
    // Both texts share this one stamp, so a problem and a resolution taken together carry the same
    // mark.
    const std::string stamp = BuildStamp(g_szCurTechID, 1, 1, 0, 0,
                                         g_SystemSettings.bInternationalDates != 0);
    CTicketResolutionDlg& page = m_pSheet->m_ResolutionPage;
    const std::pair<bool, std::pair<int, const char*>> texts[] = {
        {x.bProblemTaken != 0, {CTicketResolutionDlg::IDC_PROBLEM, x.szProblem}},
        {x.bResolutionTaken != 0, {CTicketResolutionDlg::IDC_RESOLUTION, x.szResolution}},
    };
    for (const auto& [taken, edit] : texts) {
        if (!taken)
            continue;
        const std::string current = ToCp1252(page.GetDlgItemText(edit.first));
        const std::string text(edit.second, strnlen(edit.second, sizeof x.szProblem));
        // The text is added to the page's edit and not to m_Ticket; ValidateTicket has the page
        // store its edits before it checks them.
        page.SetDlgItemText(edit.first,
                            FromCp1252(AppendStandardText(current, text, stamp,
                                                          CTicketResolutionDlg::kTextLimit)));
    }
}

// A memo is filed under the ticket number, which a new ticket only gets in WriteTicket, so the
// first save has to come before the first memo.
void CTicketDlg::OnAddEditMemo()
{
    if (m_bLockHeldByOther || m_bNoEditRight)
        return;
    if (m_Ticket.strTicketNr.empty()) {
        AfxMessageBox(QStringLiteral("Please save the ticket first, then add the memo."),
                      MB_OK | MB_ICONERROR);
        return;
    }
    EditMemo(kMemoTicket, m_Ticket.strTicketNr);
    // The memo is looked up again because the editor may have been left without writing one. The
    // bitmap is only switched on here; OnDeleteMemo switches it off.
    if (MemoExists(kMemoTicket, m_Ticket.strTicketNr))
        ShowItem(IDC_MEMO_BITMAP, true);
}

void CTicketDlg::OnDeleteMemo()
{
    if (DeleteMemo(kMemoTicket, m_Ticket.strTicketNr) == 1)
        ShowItem(IDC_MEMO_BITMAP, false);
}

void CTicketDlg::InstallToolCommands()
{
    m_pBars->OnCommand(ID_SOLUTION_TREE, [this] { OnSolutionTree(); });
    // The menu command copies the enabled state of the button, so enabling or disabling the button
    // governs both ways in.
    m_pBars->OnUpdate(ID_SOLUTION_TREE, [this](CCmdUI& ui) {
        ui.Enable(GetDlgItem(IDC_SOLUTION_TREE)->isEnabled());
    });
    connect(Item<QPushButton>(IDC_SOLUTION_TREE), &QPushButton::clicked, this,
            [this] { OnSolutionTree(); });
    m_pBars->OnCommand(ID_MEMO, [this] { OnAddEditMemo(); });
    m_pBars->OnUpdate(ID_MEMO, [](CCmdUI& ui) { ui.Enable(true); });
    m_pBars->OnCommand(ID_DELETE_MEMO, [this] { OnDeleteMemo(); });
    // The number is tested first, so a ticket that has not been saved causes no memo lookup.
    m_pBars->OnUpdate(ID_DELETE_MEMO, [this](CCmdUI& ui) {
        ui.Enable(!m_Ticket.strTicketNr.empty() && MemoExists(kMemoTicket, m_Ticket.strTicketNr));
    });
}
