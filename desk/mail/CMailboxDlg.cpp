/*
 * Lists the messages of a POP3 mailbox and carries out commands on the selected ones. OnInitDialog
 * sets up the mail session, then ReadMailbox fills m_messages and builds one row per message. Each
 * row stores the index of its message, and the selection, delete, reply and attachment code uses
 * that index to get back to the message. A change of selection runs ShowSelected, which fills the
 * fields below the list. The attachments window borrows the selected message and the same session,
 * and has the session write a file when one is to be saved or opened.
 */
#include "CMailboxDlg.h"

#include "Cp1252.h"
#include "DeskPaths.h"
#include "LaunchFile.h"
#include "MailCommands.h"
#include "MessageBox.h"
#include "Paths.h"
#include "UiHost.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QTreeWidget>

#include <cstdio>
#include <filesystem>

using qv::os::FromCp1252;

namespace {

// Keeps the wait cursor while the server is asked.
struct WaitCursor
{
    // Qt keeps override cursors on a stack, so each push needs exactly one restore. Tying the pair
    // to a scope keeps it balanced on early returns too, as in OnDelete when no mailbox opens.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

CMailboxDlg::CMailboxDlg(QWidget* parent) : CDialog(parent, 400, 280)
{
    setObjectName(QStringLiteral("CMailboxDlg"));
    setWindowTitle(QStringLiteral("Email Message"));
    CreateControls();
}

CMailboxDlg::~CMailboxDlg() = default;

void CMailboxDlg::CreateControls()
{
    m_pMenu = new QMenuBar(this);
    auto add = [this](QMenu* menu, const QString& text, int id) { return AddMenuCommand(menu, text, id); };
    QMenu* file = m_pMenu->addMenu(QStringLiteral("&File"));
    add(file, QStringLiteral("Create Message"), ID_CREATE);
    add(file, QStringLiteral("Delete Message"), ID_DELETE);
    add(file, QStringLiteral("Exit"), ID_EXIT);
    add(m_pMenu->addMenu(QStringLiteral("&View")), QStringLiteral("Refresh\tF5"), ID_REFRESH);
    QMenu* message = m_pMenu->addMenu(QStringLiteral("&Message"));
    add(message, QStringLiteral("New\tCtrl+N"), ID_CREATE);
    add(message, QStringLiteral("Reply\tCtrl+R"), ID_REPLY);
    add(message, QStringLiteral("Forward\tCtrl+F"), ID_FORWARD);
    // A new ticket from a message needs the ticket window's new-ticket entry, not there yet.
    add(message, QStringLiteral("Make Ticket\tCtrl+T"), ID_MAKE_TICKET)->setEnabled(false);
    add(message, QStringLiteral("Delete\tCtrl+D"), ID_DELETE);
    Place(m_pMenu, 0, 0, 400, 12);
    m_pList = AddControl<QTreeWidget>(IDC_LIST, 0, 14, 400, 110);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setHeaderLabels({QStringLiteral("From"), QStringLiteral("Date"),
                              QStringLiteral("Subject"), QStringLiteral("Size")});
    m_pList->header()->setSectionsMovable(true);
    for (int c = 0; c < 4; ++c)
        m_pList->setColumnWidth(c, 150);
    AddStatic(QStringLiteral("From:"), 4, 128, 36, 10);
    AddControl<QLineEdit>(IDC_FROM, 44, 127, 352, 12)->setReadOnly(true);
    AddStatic(QStringLiteral("To:"), 4, 142, 36, 10);
    AddControl<QLineEdit>(IDC_TO, 44, 141, 352, 12)->setReadOnly(true);
    AddStatic(QStringLiteral("CC:"), 4, 156, 36, 10);
    AddControl<QLineEdit>(IDC_CC, 44, 155, 352, 12)->setReadOnly(true);
    AddStatic(QStringLiteral("Subject:"), 4, 170, 36, 10);
    AddControl<QLineEdit>(IDC_SUBJECT, 44, 169, 290, 12)->setReadOnly(true);
    AddButton(IDC_ATTACHMENTS, QStringLiteral("Attachments"), 338, 168, 58, 14);
    m_pBody = AddControl<QPlainTextEdit>(IDC_BODY, 0, 186, 400, 94);
    m_pBody->setReadOnly(true);
    SetResize(IDC_LIST, {0, 0}, {1, 0.4});
    SetResize(IDC_BODY, {0, 0.4}, {1, 1});
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] { ShowSelected(); });
    auto* del = new QShortcut(QKeySequence::Delete, m_pList);
    // Limits the key to the moments when the list itself has the focus, so pressing Delete in one
    // of the text fields does not start a mail deletion.
    del->setContext(Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, [this] { OnDelete(); });
    // The key named after the tab in a menu text is display only; these calls make the keys work.
    // A changed key must therefore be changed here and in the menu text.
    AddAccelerator(QKeySequence(Qt::Key_F5), ID_REFRESH);
    AddAccelerator(QKeySequence(QStringLiteral("Ctrl+N")), ID_CREATE);
    AddAccelerator(QKeySequence(QStringLiteral("Ctrl+R")), ID_REPLY);
    AddAccelerator(QKeySequence(QStringLiteral("Ctrl+F")), ID_FORWARD);
    AddAccelerator(QKeySequence(QStringLiteral("Ctrl+D")), ID_DELETE);
}

// Without usable settings the dialog shows the session's error text, ends with IDCANCEL and
// returns false before ReadMailbox asks the server for anything.
bool CMailboxDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Sending needs no POP3 settings, but the mailbox does.
    if (!ConfigureMailSession(m_session) || !ProfileMailSettings().szPop3Server[0]) {
        if (!ProfileMailSettings().szPop3Server[0])
            m_session.SetPop3Server({});
        AfxMessageBox(FromCp1252(m_session.GetErrorText(1))
                          + QStringLiteral(".\nPlease check your email settings."),
                      MB_OK);
        EndDialog(IDCANCEL);
        return false;
    }
    ReadMailbox();
    return true;
}

// Also serves as the refresh, so it starts by dropping the old state. The rows go before the
// messages, because clearing the list can signal a selection change, and ShowSelected then looks
// up messages through the indexes in the rows.
void CMailboxDlg::ReadMailbox()
{
    WaitCursor wait;
    m_pList->clear();
    CMailSession::FreeMessageList(m_messages);
    m_session.ReceiveMessages(m_messages);
    // The newest message comes first.
    for (size_t i = 0; i < m_messages.size(); ++i) {
        const MailMessage& msg = *m_messages[i];
        auto* item = new QTreeWidgetItem;
        // A message without a sender name is listed under its address, so the From column is not
        // left blank for it.
        item->setText(
            0, FromCp1252(msg.strSenderName.empty() ? msg.strSenderAddress : msg.strSenderName));
        item->setText(1, FromCp1252(msg.strDate));
        item->setText(2, FromCp1252(msg.strSubject));
        item->setText(3, FromCp1252(msg.strSize));
        // Inserting at the top makes row and index differ: of three messages, index 0 ends in row
        // 2 and index 2 in row 0. Storing the index keeps the link right when rows are later
        // deleted.
        item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
        m_pList->insertTopLevelItem(0, item);
    }
    if (m_pList->topLevelItemCount())
        m_pList->setCurrentItem(m_pList->topLevelItem(0));
    // Needed for an empty mailbox, where no row becomes current and the fields still have to be
    // blanked.
    ShowSelected();
}

// A row outside the list gives null. The pointer still belongs to m_messages, so it must not be
// kept across a ReadMailbox, which frees the messages.
const MailMessage* CMailboxDlg::MessageOfRow(int row) const
{
    QTreeWidgetItem* item = m_pList->topLevelItem(row);
    if (!item)
        return nullptr;
    return m_messages[item->data(0, Qt::UserRole).toULongLong()].get();
}

const MailMessage* CMailboxDlg::Selected() const
{
    QTreeWidgetItem* item = m_pList->currentItem();
    // The current item can be unselected, for instance after a Ctrl+click on it, and then counts
    // as no selection. With several rows selected, the current one is the message that is shown
    // and replied to.
    if (!item || !item->isSelected())
        return nullptr;
    return MessageOfRow(m_pList->indexOfTopLevelItem(item));
}

// Without a selected message every field is emptied and the Attachments button hidden, so nothing
// of a deleted or deselected message stays on screen.
void CMailboxDlg::ShowSelected()
{
    const MailMessage* msg = Selected();
    SetDlgItemText(IDC_FROM, msg ? FromCp1252(msg->strSenderName) : QString());
    SetDlgItemText(IDC_TO, msg ? FromCp1252(msg->strTo) : QString());
    SetDlgItemText(IDC_CC, msg ? FromCp1252(msg->strCc) : QString());
    SetDlgItemText(IDC_SUBJECT, msg ? FromCp1252(msg->strSubject) : QString());
    m_pBody->setPlainText(msg ? FromCp1252(msg->strBody) : QString());
    ShowItem(IDC_ATTACHMENTS, msg && msg->nAttachments > 0);
}

void CMailboxDlg::OnDelete()
{
    // This is a copy of the item pointers, so the loop below can delete items while the tree's own
    // selection shrinks.
    const QList<QTreeWidgetItem*> selected = m_pList->selectedItems();
    if (selected.isEmpty()) {
        AfxMessageBox(QStringLiteral("Please select a message or messages to delete."));
        return;
    }
    const QString question = selected.size() == 1
        ? QStringLiteral("Are you sure you want to delete this message?")
        : QStringLiteral("Are you sure you want to delete these messages?");
    if (AfxMessageBox(question, MB_YESNO) != IDYES)
        return;
    WaitCursor wait;
    // One connection serves the whole batch. If it cannot be opened, the method leaves with all
    // rows still in place.
    Pop3Handle mailbox = m_session.OpenPop3(0);
    if (!mailbox)
        return;
    for (QTreeWidgetItem* item : selected) {
        // The message stays in m_messages after its row is gone. Erasing it here would shift the
        // later indexes and make the remaining rows point at the wrong messages.
        const MailMessage& msg = *m_messages[item->data(0, Qt::UserRole).toULongLong()];
        m_session.DeleteMessageById(msg.strKey, *mailbox);
        delete item;
    }
    m_session.ClosePop3(std::move(mailbox));
    ShowSelected();
}

// Starts from the selected message and leaves the caller's object untouched when it returns false.
// A reply is addressed to the sender's address; a forward keeps an empty recipient for the
// technician to fill in.
bool CMailboxDlg::BuildReply(bool forward, MailMessage& reply) const
{
    const MailMessage* msg = Selected();
    if (!msg)
        return false;
    // Clears whatever the caller's object held, so only the fields set below are filled.
    reply = MailMessage {};
    if (!forward)
        reply.strTo = msg->strSenderAddress;
    reply.strSubject = (forward ? "Fw: " : "Re: ") + msg->strSubject;
    const std::string eol = "\r\n";
    // The leading line end leaves an empty line above the quoted text for the answer. The header
    // lines and the original body follow, separated by one blank line.
    reply.strBody = eol + "***** Orginal Message *****" + eol + "From: " + msg->strSenderName + eol
        + "To: " + msg->strTo + eol + "Date: " + msg->strDate + eol + "Subject: " + msg->strSubject
        + eol + eol + msg->strBody;
    return true;
}

void CMailboxDlg::OnReply()
{
    MailMessage reply;
    if (BuildReply(false, reply))
        OpenComposeWindow(this, &reply, {});
}

void CMailboxDlg::OnForward()
{
    MailMessage forward;
    if (BuildReply(true, forward))
        OpenComposeWindow(this, &forward, {});
}

void CMailboxDlg::OnRefresh()
{
    ReadMailbox();
}

void CMailboxDlg::OnAttachments()
{
    if (const MailMessage* msg = Selected()) {
        // The window holds references to the message and to m_session, so both must outlive it. It
        // lives on the stack and runs modally within this call.
        CMailAttachmentsDlg attachments(*msg, m_session, this);
        attachments.DoModal();
    }
}

bool CMailboxDlg::OnCommand(int id)
{
    switch (id) {
    case ID_CREATE:
        OpenComposeWindow(this, nullptr, {});
        return true;
    case ID_DELETE:
        OnDelete();
        return true;
    case ID_REPLY:
        OnReply();
        return true;
    case ID_FORWARD:
        OnForward();
        return true;
    case ID_REFRESH:
        OnRefresh();
        return true;
    case ID_EXIT:
        OnCancel();
        return true;
    case IDC_ATTACHMENTS:
        OnAttachments();
        return true;
    default:
        return CDialog::OnCommand(id);
    }
}

// Keeps references, not copies: the caller must not free the message or the session while this
// window exists. The list and folder are filled later, in OnInitDialog.
CMailAttachmentsDlg::CMailAttachmentsDlg(const MailMessage& message, CMailSession& session,
                                         QWidget* parent)
    : CDialog(parent, 320, 160), m_message(message), m_session(session)
{
    setObjectName(QStringLiteral("CMailAttachmentsDlg"));
    setWindowTitle(QStringLiteral("Email Attachments"));
    m_pList = AddControl<QListWidget>(IDC_LIST, 4, 4, 312, 110);
    AddStatic(QStringLiteral("Save To"), 4, 120, 30, 10);
    AddControl<QLineEdit>(IDC_FOLDER, 36, 118, 258, 13);
    AddButton(IDC_BROWSE, QStringLiteral("..."), 298, 118, 18, 13);
    AddButton(IDC_SAVE, QStringLiteral("Save"), 200, 140, 54, 14);
    AddButton(IDC_LAUNCH, QStringLiteral("Launch"), 262, 140, 54, 14);
}

CMailAttachmentsDlg::~CMailAttachmentsDlg() = default;

bool CMailAttachmentsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The parser takes its entries from a string it may change, so it gets a copy and the const
    // message stays as it is.
    std::string list = m_message.strAttachments;
    for (int i = 0; i < m_message.nAttachments; ++i) {
        MailAttachmentEntry entry;
        if (!CMailSession::ParseAttachmentEntry(list, entry))
            break;
        // Entry and list row are added together, so a row number is also the index into m_entries.
        // OnSave and OnLaunch rely on this.
        m_entries.push_back(entry);
        m_pList->addItem(FromCp1252(entry.strName));
    }
    if (m_pList->count())
        m_pList->setCurrentRow(0);
    std::string folder = "ATTACH";
    PrefixDataFolder(folder);
    SetDlgItemText(IDC_FOLDER, FromCp1252(qv::os::HostPath(folder)));
    return true;
}

// Cuts at the last slash or backslash, whichever system the name was written on: "docs\a/b.txt"
// gives "b.txt". A name ending in a separator, and "." or "..", give an empty string, which the
// callers treat as a failure.
std::string CMailAttachmentsDlg::PlainName(const std::string& name)
{
    const size_t cut = name.find_last_of("/\\");
    std::string plain = cut == std::string::npos ? name : name.substr(cut + 1);
    if (plain == "." || plain == "..")
        plain.clear();
    return plain;
}

QString CMailAttachmentsDlg::CacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
        + QStringLiteral("/Internet");
}

void CMailAttachmentsDlg::OnSave()
{
    const int row = m_pList->currentRow();
    if (row < 0 || row >= static_cast<int>(m_entries.size()))
        return;
    const MailAttachmentEntry& entry = m_entries[static_cast<size_t>(row)];
    const std::string name = PlainName(entry.strName);
    const QString folder = GetDlgItemText(IDC_FOLDER);
    // The tests run left to right, so with an empty name or folder the session is not asked at
    // all, and the same message reports all three failures.
    if (name.empty() || folder.isEmpty()
        || !m_session.SaveAttachment(m_message.strKey, entry.nIndex,
                                     qv::os::ToCp1252(QDir(folder).filePath(FromCp1252(name))),
                                     0)) {
        AfxMessageBox(QStringLiteral("Unable to save attachment"));
    }
}

// Writes the attachment to the cache folder first and opens that copy. Declining the question
// below leaves the copy there unopened.
void CMailAttachmentsDlg::OnLaunch()
{
    const int row = m_pList->currentRow();
    if (row < 0 || row >= static_cast<int>(m_entries.size()))
        return;
    const MailAttachmentEntry& entry = m_entries[static_cast<size_t>(row)];
    const std::string name = PlainName(entry.strName);
    QDir().mkpath(CacheFolder());
    const QString path = QDir(CacheFolder()).filePath(FromCp1252(name));
    // With an empty name the path would be the folder itself, so this test has to come before the
    // save.
    if (name.empty()
        || !m_session.SaveAttachment(m_message.strKey, entry.nIndex, qv::os::ToCp1252(path), 1)) {
        AfxMessageBox(QStringLiteral("Unable to launch attachment"));
        return;
    }
    // A mailed program or script runs only when the technician says so.
    static const QStringList kRunnable
        = {QStringLiteral("exe"), QStringLiteral("com"),     QStringLiteral("bat"),
           QStringLiteral("cmd"), QStringLiteral("sh"),      QStringLiteral("py"),
           QStringLiteral("pl"),  QStringLiteral("js"),      QStringLiteral("vbs"),
           QStringLiteral("jar"), QStringLiteral("desktop"), QStringLiteral("msi"),
           QStringLiteral("ps1"), QStringLiteral("scr")};
    // The suffix is what follows the last dot, in lower case to match the list: "Report.pdf.EXE"
    // gives "exe" and is asked about.
    if (kRunnable.contains(QFileInfo(path).suffix().toLower())
        && AfxMessageBox(QStringLiteral("%1 is a program or script. Do you want to open it?")
                             .arg(QFileInfo(path).fileName()),
                         MB_YESNO | MB_ICONQUESTION)
            != IDYES)
        return;
    qv::ui::LaunchFile(path);
}

bool CMailAttachmentsDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_SAVE:
        OnSave();
        return true;
    case IDC_LAUNCH:
        OnLaunch();
        return true;
    case IDC_BROWSE: {
        const QString folder = qv::ui::AskExistingDirectory(
            this, QStringLiteral("Choose the directory you want to save your attachment(s)."),
            GetDlgItemText(IDC_FOLDER));
        // An empty result means no folder was chosen, and the one already entered is kept.
        if (!folder.isEmpty())
            SetDlgItemText(IDC_FOLDER, folder);
        return true;
    }
    default:
        return CDialog::OnCommand(id);
    }
}
