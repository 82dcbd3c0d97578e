/*
 * Merges a message per row from the chosen template, shows the rows in a list with their validity
 * or send result, and mails the ticked ones by SMTP or through the desktop's mail client. The rows
 * in m_rows are the master data: the tree is rebuilt from them, and a tree item's index is its row
 * index. Rows have to be added before OnInitDialog, which validates them through RunBlast. Sending
 * and validating use that same loop with different arguments, while ticking an invalid row goes
 * from ToggleRow through CheckRow and FixRow to RevalidateRow. User, location and technician
 * records live in caches, so rows naming the same person point at one record.
 */
#include "CEmailBlastDlg.h"

#include "CDeskWindowHelpers.h"
#include "CEmailComposer.h"
#include "CMailSession.h"
#include "CMyPreferencesDlg.h"
#include "CMapiMailer.h"
#include "CProgressWnd.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "FieldCaptions.h"
#include "MailCommands.h"
#include "MessageBox.h"
#include "Paths.h"
#include "SystemSettings.h"
#include "TicketOpening.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>
#include <QTreeWidget>

using qv::os::FromCp1252;

namespace {

// Holds the installed user window in a function-local static, which is built on first use, so
// installing an editor does not depend on the order in which globals are initialised. Until then
// the runner is empty and tests as false.
UserEditRunner& UserEditor()
{
    static UserEditRunner runner;
    return runner;
}

TechnicianEditRunner& TechnicianEditor()
{
    static TechnicianEditRunner runner;
    return runner;
}

constexpr char kUnassigned[] = "* Unassigned *";
// A row the desktop's mail client could not take: "Function failed to continue."
constexpr int kMailClientFailed = -5;
constexpr char kNoUserRightText[] = "Your security level does not allow adding or editing Users.";
constexpr char kSelectRecordText[] = "Please select a record to edit.";

} // namespace

// Install this before a dialog is constructed: CreateControls reads it once to enable the User
// menu entry, and a later install leaves that entry disabled in dialogs already built.
void SetBlastUserEditor(UserEditRunner runner)
{
    UserEditor() = std::move(runner);
}

void SetBlastTechnicianEditor(TechnicianEditRunner runner)
{
    TechnicianEditor() = std::move(runner);
}

CEmailBlastDlg::CEmailBlastDlg(Mode mode, QWidget* parent) : CDialog(parent, 420, 240), m_mode(mode)
{
    setObjectName(QStringLiteral("CEmailBlastDlg"));
    setWindowTitle(QStringLiteral("Email Blast"));
    CreateControls();
}

CEmailBlastDlg::~CEmailBlastDlg() = default;

// Builds the controls and fills the template combo. The combo must be filled before the first
// RunBlast, which reads the template name from it. Nothing listens to changes of the combo, so
// another template takes effect at the next run or single-row revalidation.
void CEmailBlastDlg::CreateControls()
{
    m_pMenu = new QMenuBar(this);
    auto add = [this](QMenu* menu, const QString& text, int id) { return AddMenuCommand(menu, text, id); };
    QMenu* file = m_pMenu->addMenu(QStringLiteral("&File"));
    add(file, QStringLiteral("Send Messages\tAlt+S"), ID_SEND_MESSAGES);
    add(file, QStringLiteral("Validate Messages"), ID_VALIDATE_MESSAGES);
    add(file, QStringLiteral("Exit"), ID_EXIT);
    QMenu* edit = m_pMenu->addMenu(QStringLiteral("&Edit"));
    if (m_mode == Tickets)
        add(edit, QStringLiteral("Ticket"), ID_EDIT_TICKET);
    // The user window is not part of this program yet.
    add(edit, QStringLiteral("User"), ID_EDIT_USER)->setEnabled(bool(UserEditor()));
    add(edit, QStringLiteral("Selected Template"), ID_EDIT_TEMPLATE)->setEnabled(CanEditTemplate());
    Place(m_pMenu, 0, 0, 200, 12);
    AddStatic(QStringLiteral("Template"), 204, 2, 34, 10);
    m_pTemplate = AddControl<QComboBox>(IDC_TEMPLATE, 240, 0, 140, 12);
    m_pTemplate->setToolTip(QStringLiteral("Email Template"));
    m_pList = AddControl<QTreeWidget>(IDC_LIST, 0, 16, 420, 224);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setAllColumnsShowFocus(true);
    SetResize(IDC_LIST, {0, 0}, {1, 1});
    // A click anywhere in the first column counts, not just on the check box. ToggleRow decides
    // whether the tick stands and redraws from m_rows, so a check mark that Qt has already flipped
    // does not survive a refusal.
    connect(m_pList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column == 0)
            ToggleRow(m_pList->indexOfTopLevelItem(item));
    });
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), m_pList);
    // Limits the shortcut to the list having the focus itself, so Space keeps its usual meaning in
    // the template combo.
    space->setContext(Qt::WidgetShortcut);
    connect(space, &QShortcut::activated, this, [this] {
        if (QTreeWidgetItem* item = m_pList->currentItem())
            ToggleRow(m_pList->indexOfTopLevelItem(item));
    });
    AddAccelerator(QKeySequence(QStringLiteral("Alt+S")), ID_SEND_MESSAGES);
    FillTemplates();
}

// Level 0 may always edit. Levels 1 to 9 need bit 0x80 of rights byte 34 in their own table entry:
// at level 3 a byte of 0x84 gives 0x80 and passes, while 0x04 gives 0 and is refused. The range
// test comes first because the level is used as an array index.
bool CEmailBlastDlg::CanEditTemplate()
{
    if (g_nCurSecurityLevel == 0)
        return true;
    if (g_nCurSecurityLevel < 1 || g_nCurSecurityLevel > 9)
        return false;
    return (g_SystemSettings.aSecurityLevels[g_nCurSecurityLevel].abRights[34] & 0x80) != 0;
}

void CEmailBlastDlg::FillTemplates()
{
    m_pTemplate->clear();
    for (const auto& path : qv::os::ListMatching(HostDataPath("REPORTS\\*.TES")))
        m_pTemplate->addItem(FromCp1252(path.filename().string()));
    if (m_pTemplate->count())
        m_pTemplate->setCurrentIndex(0);
}

// Turns the combo text back into the code page FillTemplates read it from, so the result matches
// the file name on disk. It is empty when no template was found.
std::string CEmailBlastDlg::TemplateName() const
{
    return qv::os::ToCp1252(m_pTemplate->currentText());
}

// Answers the cached record or loads it on first request. A name that is empty or not found is
// cached as null, so a list with many rows for one missing user searches the table once. The map
// owns the records through unique_ptr and no entry is erased, so the raw pointers kept in rows
// stay valid when the map grows.
CUserRecord* CEmailBlastDlg::FindOrLoadUser(const std::string& name)
{
    if (auto it = m_users.find(name); it != m_users.end())
        return it->second.get();
    auto user = std::make_unique<CUserRecord>();
    ++m_nTableReads;
    if (name.empty() || g_CBUser().FindAndLoad(name, *user) != 1)
        user.reset();
    return m_users.emplace(name, std::move(user)).first->second.get();
}

CLocationRecord* CEmailBlastDlg::FindOrLoadLocation(const std::string& id)
{
    if (auto it = m_locations.find(id); it != m_locations.end())
        return it->second.get();
    auto location = std::make_unique<CLocationRecord>();
    ++m_nTableReads;
    if (id.empty() || g_CBLoc().FindAndLoad(id, *location) != 1)
        location.reset();
    return m_locations.emplace(id, std::move(location)).first->second.get();
}

CTechnicianRecord* CEmailBlastDlg::FindOrLoadTechnician(const std::string& id)
{
    if (auto it = m_techs.find(id); it != m_techs.end())
        return it->second.get();
    auto tech = std::make_unique<CTechnicianRecord>();
    // The placeholder for an unassigned ticket is answered with a record made up in memory,
    // without a table read, so such a row gets a technician pointer instead of null.
    if (id == kUnassigned) {
        tech->strHelpDeskID = id;
        tech->strName = id;
    } else {
        ++m_nTableReads;
        if (id.empty() || g_CBTech().FindAndLoad(id, *tech) != 1)
            tech.reset();
    }
    return m_techs.emplace(id, std::move(tech)).first->second.get();
}

// Points the row at the cached records its ticket names. Without a ticket the user set by the
// caller is kept, which is how AddUserRows uses it, and just the location is derived. The user
// must be settled before the location, since the location id comes from the user record.
void CEmailBlastDlg::LinkRecords(EmailBlastRow& row)
{
    if (row.ticket) {
        row.user = FindOrLoadUser(row.ticket->strUserName);
        row.assigned = FindOrLoadTechnician(row.ticket->strAssignTo);
        row.enteredBy = FindOrLoadTechnician(row.ticket->strTakenBy);
        row.resolvedBy = FindOrLoadTechnician(row.ticket->strResolvedBy);
        row.transferredBy = FindOrLoadTechnician(row.ticket->strXferFrom);
    }
    row.location = row.user ? FindOrLoadLocation(row.user->strLocation) : nullptr;
}

void CEmailBlastDlg::AddTicketRows(const std::vector<long>& recNos)
{
    for (long recNo : recNos) {
        EmailBlastRow row;
        row.ticket = std::make_unique<CTicketRecord>();
        // A ticket that cannot be loaded still gets a row, with a null ticket and hence null user
        // and technicians, so the list keeps one line per record number passed in.
        if (g_CBTick().LoadRecord(recNo, *row.ticket) != 1)
            row.ticket.reset();
        LinkRecords(row);
        row.checked = 1;
        m_rows.push_back(std::move(row));
    }
    // Counted afresh over all rows, so the total is right when rows were already present from an
    // earlier call.
    m_nChecked = 0;
    for (const auto& row : m_rows)
        m_nChecked += row.checked;
}

void CEmailBlastDlg::AddUserRows(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        EmailBlastRow row;
        row.user = FindOrLoadUser(name);
        LinkRecords(row);
        row.checked = 1;
        m_rows.push_back(std::move(row));
        ++m_nChecked;
    }
}

bool CEmailBlastDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Validates all rows silently: with showProgress 0 there is no progress window and no question
    // about the mail settings while the dialog opens.
    RunBlast(1, 0);
    SetColumns(false);
    return true;
}

// Switches the last two columns between validation and send results, then redraws, because
// RedrawRows picks the cell texts by m_bSentColumns. It is therefore also the way to refresh the
// list after a run.
void CEmailBlastDlg::SetColumns(bool sent)
{
    m_bSentColumns = sent;
    QStringList headers;
    if (m_mode == Tickets)
        headers << QStringLiteral("Ticket");
    headers << FromCp1252(GetFieldCaption(2007, 0)) << QStringLiteral("Number")
            << QStringLiteral("Email Address")
            << (sent ? QStringLiteral("Sent") : QStringLiteral("Valid"))
            << QStringLiteral("Description");
    m_pList->setColumnCount(static_cast<int>(headers.size()));
    m_pList->setHeaderLabels(headers);
    // Counted from the end because tickets mode has one more column in front: the widths go to
    // columns 4 and 5 of six there, and to 3 and 4 of five in users mode.
    m_pList->setColumnWidth(static_cast<int>(headers.size()) - 2, 40);
    m_pList->setColumnWidth(static_cast<int>(headers.size()) - 1, 250);
    RedrawRows();
}

// Throws the items away and recreates them in m_rows order. Other methods take an item's index as
// the row index, so sorting the tree on its own would make them act on the wrong row.
void CEmailBlastDlg::RedrawRows()
{
    // Read before clear(), which deletes the items. It is a plain index, so it can be applied to
    // the new items afterwards.
    const int selected = SelectedRow();
    m_pList->clear();
    for (const EmailBlastRow& row : m_rows) {
        QStringList texts;
        if (m_mode == Tickets)
            texts << (row.ticket ? FromCp1252(row.ticket->strTicketNr) : QString());
        texts << (row.user ? FromCp1252(row.user->strName) : QString())
              << (row.user ? FromCp1252(row.user->strUserNumber) : QString())
              << FromCp1252(row.address);
        if (m_bSentColumns) {
            texts << (row.sent ? QStringLiteral("YES") : QStringLiteral("NO"))
                  << (row.sendError ? FromCp1252(MailErrorText(row.sendError))
                                    : QStringLiteral("NONE"));
        } else {
            texts << (row.invalid ? QStringLiteral("NO") : QStringLiteral("YES"))
                  << (row.composerError ? FromCp1252(ComposerErrorText(row.composerError, 0))
                                        : QStringLiteral("NONE"));
        }
        auto* item = new QTreeWidgetItem(m_pList, texts);
        item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
    }
    if (selected >= 0 && selected < m_pList->topLevelItemCount())
        m_pList->setCurrentItem(m_pList->topLevelItem(selected));
}

// The list allows several selected lines, but the edit commands work on the current one, and only
// while it is selected too. Otherwise the answer is -1.
int CEmailBlastDlg::SelectedRow() const
{
    QTreeWidgetItem* item = m_pList->currentItem();
    return item && item->isSelected() ? m_pList->indexOfTopLevelItem(item) : -1;
}

int CEmailBlastDlg::Compose(CMailSession& session, CEmailComposer& composer, EmailBlastRow& row,
                            MailMessage& msg, const std::string& templateText)
{
    // With template text at hand the name is left empty and the text itself is merged. With no
    // text the composer is given the name stadd.tes instead.
    return composer.ComposeFromTemplate(session, templateText.empty() ? "stadd.tes" : "", msg,
                                        row.ticket.get(), row.user, row.location, row.enteredBy,
                                        row.resolvedBy, row.assigned, row.transferredBy,
                                        templateText, 1);
}

// Composes the rows and, with validateAll 0, also sends them. Validation covers all rows, sending
// just those both ticked and valid. It answers 0 only when the user declines to correct the
// settings; a cancelled or partly failed run answers 1, so the caller still shows what was done.
int CEmailBlastDlg::RunBlast(int validateAll, int showProgress)
{
    CMailSession session;
    CEmailComposer composer;
    CProgressWnd progress;
    // The desktop's mail client brings its own settings; only SMTP needs ours.
    const bool useMailClient = ProfileMailSettings().bUseMapi == 1;
    m_bSettingsValid = ConfigureMailSession(session) == 1 || useMailClient;
    if (showProgress && !m_bSettingsValid) {
        if (!AskToCorrectSettings())
            return 0;
        // AskToCorrectSettings tries the new settings on a session of its own, so the session used
        // for sending has to be configured again here.
        m_bSettingsValid = ConfigureMailSession(session) == 1;
    }
    if (showProgress) {
        progress.Create(this, QStringLiteral("Email Blast Progress"));
        // The range is the number of rows expected to be processed: with 10 rows of which 4 are
        // ticked, validation gets 10 steps and sending 4.
        progress.SetRange(0, validateAll ? static_cast<int>(m_rows.size()) : m_nChecked, 1);
        progress.SetText(m_mode == Tickets ? QStringLiteral("Processing Tickets...")
                                           : QStringLiteral("Processing Users..."));
    }
    m_nInvalid = 0;
    m_nFailed = 0;
    std::string templateText;
    // Read once before the loop, so one run uses the same text throughout even if the file is
    // edited meanwhile.
    ReadTemplateFile(TemplateName(), templateText);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        EmailBlastRow& row = m_rows[i];
        // Rows passed over here keep the sent and sendError values of an earlier run.
        if (!validateAll && !(row.checked && row.valid))
            continue;
        auto msg = CMailSession::NewMessage();
        // Each row is composed again even when sending, since its records may have been edited
        // since validation. A row that now fails is unticked with its count lowered, marked
        // invalid with the composer's reason, and not sent.
        if (!Compose(session, composer, row, *msg, templateText)) {
            if (row.checked)
                --m_nChecked;
            row.checked = 0;
            row.valid = 0;
            row.invalid = 1;
            row.composerError = composer.GetLastError();
            row.address.clear();
            ++m_nInvalid;
        } else {
            row.valid = 1;
            row.invalid = 0;
            row.composerError = 0;
            row.address = msg->strTo;
            if (!validateAll && useMailClient) {
                CMapiMailer mailer;
                mailer.AddRecipients(msg->strTo);
                mailer.SetSubject(msg->strSubject);
                mailer.SetNoteText(msg->strBody);
                row.sent = mailer.Send();
                row.sendError = row.sent ? 0 : kMailClientFailed;
                if (!row.sent) {
                    // The client has said why; it will not start for the next rows either.
                    ++m_nFailed;
                    // Leaves the loop at once, so neither the hook nor the progress step below
                    // runs for this row.
                    break;
                }
            } else if (!validateAll) {
                if (session.SendMessage(*msg, 0, 0)) {
                    row.sent = 1;
                    row.sendError = 0;
                } else {
                    row.sent = 0;
                    row.sendError = session.GetLastError();
                    ++m_nFailed;
                    // A server that dropped the connection gets a new one for the next row.
                    session.Disconnect();
                }
            }
        }
        // Runs before the Cancelled test, so a cancel pressed from the hook ends the run at this
        // row.
        if (m_afterRow)
            m_afterRow(static_cast<int>(i), progress);
        if (showProgress) {
            progress.StepIt();
            progress.PeekAndPump();
            // Tested after the row is finished: its message may already have gone out, and
            // cancelling holds back only the rows after it.
            if (progress.Cancelled()) {
                progress.Hide();
                break;
            }
        }
    }
    progress.Close();
    return 1;
}

void CEmailBlastDlg::OnSendMessages()
{
    if (!RunBlast(0, 1))
        return;
    if (!m_bSettingsValid) {
        AfxMessageBox(QStringLiteral("Please correct email settings."));
        return;
    }
    // Redrawn before the message box, so the reasons it refers to are already in the list behind
    // it.
    SetColumns(true);
    if (m_nFailed)
        AfxMessageBox(QStringLiteral("Unable to send %1 messages. Please refer to column "
                                     "\"Error Description\" for more information.")
                          .arg(m_nFailed));
}

void CEmailBlastDlg::OnValidateMessages()
{
    if (!RunBlast(1, 1))
        return;
    if (!m_bSettingsValid) {
        AfxMessageBox(QStringLiteral("Please correct email settings."));
        return;
    }
    if (m_nInvalid)
        AfxMessageBox(QStringLiteral("%1 messages are invalid. Please refer to column \"Error "
                                     "Description\" for more information.")
                          .arg(m_nInvalid));
    else
        AfxMessageBox(QStringLiteral("All messages are valid."));
    SetColumns(false);
}

// Answers whether the user agreed to open the preferences, not whether the settings are now good;
// that result is left in m_bSettingsValid.
int CEmailBlastDlg::AskToCorrectSettings()
{
    if (AfxMessageBox(
            QStringLiteral("Email Settings are not valid.\n\nWould you like to correct this?"),
            MB_YESNO)
        != IDYES)
        return 0;
    CMyPreferencesDlg preferences(CMyPreferencesDlg::kStartCommunications, this);
    preferences.DoModal();
    CMailSession session;
    m_bSettingsValid = ConfigureMailSession(session) == 1;
    return 1;
}

// The one place where a click changes both the tick and m_nChecked. Unticking needs no permission;
// ticking needs a yes from CheckRow. With 4 rows ticked, ticking an invalid row that gets repaired
// gives 5, and a refusal leaves 4.
void CEmailBlastDlg::ToggleRow(int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    EmailBlastRow& r = m_rows[static_cast<size_t>(row)];
    if (r.checked) {
        r.checked = 0;
        --m_nChecked;
    } else if (CheckRow(row)) {
        r.checked = 1;
        ++m_nChecked;
    }
    RedrawRows();
}

// Answers 1 when the row may be ticked. Mail settings come first, and once they have been visited
// the row is composed again, because its earlier result was obtained under the old settings.
int CEmailBlastDlg::CheckRow(int row)
{
    EmailBlastRow& r = m_rows[static_cast<size_t>(row)];
    if (!m_bSettingsValid)
        return AskToCorrectSettings() && RevalidateRow(row);
    if (r.valid)
        return 1;
    // Neither valid nor invalid means no run has judged the row yet, so there is no reason to
    // refuse it.
    if (!r.invalid)
        return 1;
    const QString reason = FromCp1252(ComposerErrorText(r.composerError, 0));
    if (IsCorrectableComposerError(r.composerError)) {
        if (AfxMessageBox(QStringLiteral("Item is not valid.\n") + reason
                              + QStringLiteral("\n\nWould you like to correct this?"),
                          MB_YESNO)
            != IDYES)
            return 0;
        return FixRow(row);
    }
    AfxMessageBox(QStringLiteral("Item is not valid.\n") + reason);
    return 0;
}

// Opens the record that the composer's error code blames, then composes the row again. Codes -30,
// -40, -50 and -60 lead to the assigned, entering, resolving and transferring technician, and -20
// to the user. After a cancelled window or a null record the row is still revalidated, so the
// answer depends on whether it composes now.
int CEmailBlastDlg::FixRow(int row)
{
    EmailBlastRow& r = m_rows[static_cast<size_t>(row)];
    const int code = r.composerError;
    if (code == -30 || code == -40 || code == -50 || code == -60) {
        CTechnicianRecord* tech = code == -30 ? r.assigned
            : code == -40                     ? r.enteredBy
            : code == -50                     ? r.resolvedBy
                                              : r.transferredBy;
        if (!HasRight(12) || !TechnicianEditor()) {
            AfxMessageBox(QString::fromLatin1(kNoUserRightText), MB_ICONERROR);
            return 0;
        }
        if (tech && TechnicianEditor()(this, *tech) == IDOK)
            g_CBTech().FindAndLoad(tech->strHelpDeskID, *tech);
    } else if (code == -20) {
        if (!HasRight(8) || !UserEditor()) {
            AfxMessageBox(QString::fromLatin1(kNoUserRightText), MB_ICONERROR);
            return 0;
        }
        if (r.user && UserEditor()(this, *r.user) == IDOK) {
            // Copied first because the load overwrites the very record that holds the name.
            const std::string name = r.user->strName;
            g_CBUser().FindAndLoad(name, *r.user);
            // The edit may have moved the user to another location, so the row's link is looked up
            // again before it is composed.
            r.location = FindOrLoadLocation(r.user->strLocation);
        }
    }
    return RevalidateRow(row);
}

// Does for one row what the validating loop of RunBlast does, with a session, composer and
// template text of its own. It does not tick the row on success: ToggleRow does that and keeps
// m_nChecked in step.
int CEmailBlastDlg::RevalidateRow(int row)
{
    EmailBlastRow& r = m_rows[static_cast<size_t>(row)];
    CMailSession session;
    ConfigureMailSession(session);
    CEmailComposer composer;
    std::string templateText;
    ReadTemplateFile(TemplateName(), templateText);
    MailMessage msg;
    if (!Compose(session, composer, r, msg, templateText)) {
        r.checked = 0;
        r.invalid = 1;
        r.composerError = composer.GetLastError();
        r.address.clear();
        return 0;
    }
    r.valid = 1;
    r.invalid = 0;
    r.reserved = 0;
    r.sendError = 0;
    r.composerError = 0;
    --m_nInvalid;
    r.address = msg.strTo;
    return 1;
}

void CEmailBlastDlg::OnEditTicket()
{
    const int row = SelectedRow();
    if (row < 0) {
        AfxMessageBox(QString::fromLatin1(kSelectRecordText));
        return;
    }
    EmailBlastRow& r = m_rows[static_cast<size_t>(row)];
    if (!r.ticket) {
        AfxMessageBox(QStringLiteral("Ticket not found."));
        return;
    }
    TicketDialogOutcome outcome;
    // The outcome is not examined: the ticket is reloaded whatever happened in the window.
    OpenExistingTicket(this, r.ticket->nRecNo, outcome);
    g_CBTick().LoadRecord(r.ticket->nRecNo, *r.ticket);
    // The edited ticket may name another user or other technicians, so the links are rebuilt. The
    // validity and address shown remain those of the last composition until the row is validated
    // again.
    LinkRecords(r);
    RedrawRows();
}

void CEmailBlastDlg::OnEditUser()
{
    if (!HasRight(8)) {
        AfxMessageBox(QString::fromLatin1(kNoUserRightText), MB_ICONERROR);
        return;
    }
    const int row = SelectedRow();
    if (row < 0) {
        AfxMessageBox(QString::fromLatin1(kSelectRecordText));
        return;
    }
    EmailBlastRow& r = m_rows[static_cast<size_t>(row)];
    if (!r.user) {
        AfxMessageBox(QStringLiteral("User not found."));
        return;
    }
    // A cancelled window leaves the record and the location link as they were.
    if (UserEditor() && UserEditor()(this, *r.user) == IDOK) {
        const std::string name = r.user->strName;
        g_CBUser().FindAndLoad(name, *r.user);
        r.location = FindOrLoadLocation(r.user->strLocation);
    }
    RedrawRows();
}

// Checks the right again, independently of the menu entry's state, which was set when the dialog
// was built. Nothing is started when no template is chosen or its file has gone; otherwise the
// editor gets the bare file name, not the full path.
void CEmailBlastDlg::OnEditTemplate()
{
    if (!CanEditTemplate())
        return;
    const std::string name = TemplateName();
    if (!name.empty() && qv::os::FileExists(HostDataPath("REPORTS\\" + name)))
        CDeskWindowHelpers::LaunchProgram(kProgramTemplateEditor, name);
}

// Answers true for the blast's own commands and hands other ids to CDialog. Exit goes through
// OnCancel, so it closes the dialog the same way cancelling does.
bool CEmailBlastDlg::OnCommand(int id)
{
    switch (id) {
    case ID_SEND_MESSAGES:
        OnSendMessages();
        return true;
    case ID_VALIDATE_MESSAGES:
        OnValidateMessages();
        return true;
    case ID_EXIT:
        OnCancel();
        return true;
    case ID_EDIT_TICKET:
        OnEditTicket();
        return true;
    case ID_EDIT_USER:
        OnEditUser();
        return true;
    case ID_EDIT_TEMPLATE:
        OnEditTemplate();
        return true;
    default:
        return CDialog::OnCommand(id);
    }
}
