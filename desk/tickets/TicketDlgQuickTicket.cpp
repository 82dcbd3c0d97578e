// Quick tickets: prepared patterns of the settings block applied to the open ticket's controls.
// Nothing is written until the technician presses OK.
#include "CDeskHelpers.h"
#include "CTicketResolutionDlg.h"
#include "CTicketUDFDlg.h"
#include "CTicketDlg.h"
#include "Cp1252.h"
#include "FixedText.h"
#include "SystemSettings.h"
#include "TechProfile.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

#include <cstring>

namespace {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

// Offers up to ten prepared tickets in a pop-up and copies the chosen one into the open dialog.
// InstallCommandPopups sends every pop-up of the dialog through OnInitCommandsPopup, which fills
// the quick ticket list itself and leaves the others to FillTemplatePopup. OnQuickTicket then
// turns the menu id back into a record number and sets lists, user-defined fields and texts. Lists
// are replaced, while the problem and resolution texts are added to what is already there.
constexpr int kQuickTickets = 10;
// Compared with menu titles after their "&" is removed, so it is written without one.
const QString kQuickTicketTitle = QStringLiteral("Quick Ticket");

// The search goes on behind the inserted value, so a value that contains the name itself is not
// replaced again and cannot cause an endless loop.
void ReplaceAll(std::string& text, std::string_view name, const std::string& value)
{
    size_t at = 0;
    while ((at = text.find(name, at)) != std::string::npos) {
        text.replace(at, name.size(), value);
        at += value.size();
    }
}

// The first entry at or after `from` that begins with `letter`, whatever its case; -1 when none.
int FindPrefix(const QComboBox* list, const QString& letter, int from)
{
    for (int i = from; i < list->count(); ++i)
        if (list->itemText(i).startsWith(letter, Qt::CaseInsensitive))
            return i;
    return -1;
}

} // namespace

// Runs each time a pop-up is about to open, so the entries reflect the current settings and
// profile.
void CTicketDlg::OnInitCommandsPopup(QMenu* popup)
{
    if (!popup)
        return;
    // Link: the technician's linkage caption, or disabled without one.
    if (m_pBars->HasAction(ID_LINK) && popup->actions().contains(m_pBars->Action(ID_LINK))) {
        EnsureTechProfile();
        const QString caption = FromCp1252(FixedText(g_pTechProfile->aExternal[0].szMenuText));
        QAction* link = m_pBars->Action(ID_LINK);
        if (!caption.isEmpty())
            link->setText(caption);
        link->setEnabled(!caption.isEmpty());
    }
    // Titles can hold a mnemonic "&", which would spoil the comparison with the plain captions.
    QString title = popup->title();
    title.remove(QLatin1Char('&'));
    if (popup != m_pQuickTicketPopup && title != kQuickTicketTitle) {
        FillTemplatePopup(popup, title);
        return;
    }
    // Cleared before the setting is tested, so entries from an earlier opening do not remain once
    // quick tickets are switched off.
    popup->clear();
    if (!g_SystemSettings.bAllowQuickTicket)
        return;
    for (int n = 1; n <= kQuickTickets; ++n) {
        const QuickTicketRecord& record = g_SystemSettings.QuickTicket(n);
        if (record.bActive != 1)
            continue;
        // Records count from 1: record 1 gets ID_QUICK_TICKET_FIRST and record 10 that id plus 9.
        // Inactive records leave gaps, so the id still names the right record.
        const unsigned id = static_cast<unsigned>(ID_QUICK_TICKET_FIRST - 1 + n);
        QAction* action = popup->addAction(FromCp1252(FixedText(record.szName)));
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { OnQuickTicket(id); });
    }
}

// Replaces the placeholders with the current technician, date and time at the moment of use. The
// leading space separates the result from the text it is appended to.
std::string CTicketDlg::ExpandQuickTicketText(const std::string& text)
{
    const bool international = g_SystemSettings.bInternationalDates != 0;
    std::string result = text;
    ReplaceAll(result, "%LOGSTAMP%", BuildStamp(g_szCurTechID, 1, 1, 0, 0, international));
    ReplaceAll(result, "%TECH%", g_szCurTechID);
    ReplaceAll(result, "%DATE%", BuildStamp({}, 1, 0, 0, 0, international));
    ReplaceAll(result, "%TIME%", BuildStamp({}, 0, 1, 0, 0, international));
    return " " + result;
}

// Changes the controls and m_Ticket only. It is refused while someone else holds the lock, without
// the right to edit, or when quick tickets are switched off.
void CTicketDlg::OnQuickTicket(unsigned id)
{
    if (id < ID_QUICK_TICKET_FIRST || id > ID_QUICK_TICKET_LAST)
        return;
    if (m_bLockHeldByOther || m_bNoEditRight || !g_SystemSettings.bAllowQuickTicket)
        return;
    // The reverse of the numbering in OnInitCommandsPopup; both must change together.
    const QuickTicketRecord& record
        = g_SystemSettings.QuickTicket(static_cast<int>(id) - (ID_QUICK_TICKET_FIRST - 1));

    const std::pair<int, const char*> classes[] = {
        {IDC_CATEGORY, record.szCategory},
        {IDC_PRODUCT, record.szProduct},
        {IDC_SYMPTOM, record.szSymptom},
        {IDC_RES_CODE, record.szResCode},
    };
    for (const auto& [control, value] : classes) {
        auto* combo = Item<QComboBox>(control);
        const QString text = FromCp1252(std::string_view(value, strnlen(value, sizeof record.szCategory)));
        // The whole text must match, including its case. A value missing from the list is typed in
        // where the list allows that, and otherwise the selection is cleared.
        const int index = combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (index >= 0)
            combo->setCurrentIndex(index);
        else if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(-1);
    }

    auto* status = Item<QComboBox>(IDC_STATUS);
    const QString letter = FromCp1252(FixedText(record.szStatus)).left(1);
    if (!letter.isEmpty()) {
        int found = FindPrefix(status, letter, 0);
        // An entry of the other case only counts when a later entry with the letter follows.
        if (found >= 0 && status->itemText(found).left(1) != letter) {
            found = FindPrefix(status, letter, found + 1);
            if (found < 0)
                return;
        }
        if (found >= 0)
            status->setCurrentIndex(found);
    }

    auto* priority = Item<QComboBox>(IDC_PRIORITY);
    const QString priorityChar = FromCp1252(FixedText(record.szPriority)).left(1);
    // A blank priority in the pattern, or one without an entry in the list, keeps the ticket's
    // present priority.
    if (!priorityChar.isEmpty())
        if (const int found = FindPrefix(priority, priorityChar, 0); found >= 0)
            priority->setCurrentIndex(found);

    if (m_pSheet->m_bHasUDF) {
        // These values go straight into the ticket, and the page is then told to show them.
        // Without the page they are left alone.
        for (int k = 0; k < 4; ++k)
            m_Ticket.udf.UDFS[k] = std::string(FixedText(record.aszUDF[k]));
        m_pSheet->m_UDFPage.ShowUDFValues();
    }

    CTicketResolutionDlg& page = m_pSheet->m_ResolutionPage;
    const std::pair<int, std::pair<std::string*, const char*>> texts[] = {
        {CTicketResolutionDlg::IDC_PROBLEM, {&m_Ticket.strProblem, record.szProblem}},
        {CTicketResolutionDlg::IDC_RESOLUTION, {&m_Ticket.strResolution, record.szResolution}},
    };
    // Starts from the page's text, not the ticket's, so unsaved typing is kept. "Paper jam" with
    // the pattern "Cleared by %TECH%" and technician AB becomes "Paper jam Cleared by AB".
    for (const auto& [control, target] : texts) {
        *target.first = ToCp1252(page.GetDlgItemText(control))
            + ExpandQuickTicketText(std::string(target.second, strnlen(target.second, sizeof record.szProblem)));
        page.SetDlgItemText(control, FromCp1252(*target.first));
    }
}

// Needs the bars and their menus to be built already, since only pop-ups that exist at this moment
// are connected. The quick ticket pop-up is a child of the dialog and is therefore found as well.
void CTicketDlg::InstallCommandPopups()
{
    // One pop-up serves the File menu and the tool-bar button, as both show the same action.
    m_pQuickTicketPopup = new QMenu(kQuickTicketTitle, this);
    m_pQuickTicketPopup->setObjectName(QStringLiteral("quickTicketPopup"));
    m_pBars->Action(ID_QUICK_TICKET)->setMenu(m_pQuickTicketPopup);
    m_pBars->OnUpdate(ID_QUICK_TICKET,
                      [](CCmdUI& ui) { ui.Enable(g_SystemSettings.bAllowQuickTicket != 0); });
    // Every pop-up of the bars passes through the one handler before it opens.
    for (QMenu* popup : findChildren<QMenu*>())
        connect(popup, &QMenu::aboutToShow, this, [this, popup] { OnInitCommandsPopup(popup); });
}
