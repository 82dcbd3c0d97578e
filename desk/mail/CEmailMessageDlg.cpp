/*
 * Builds the message window, fills it and sends what it holds. The constructor only creates the
 * controls; OnInitDialog configures the mail session from the technician's settings and then fills
 * the boxes from a given message or from the addresses collected by AddRecipient. Menu entries,
 * buttons and Alt+S arrive as ids in OnCommand, which hands them to the methods below. OnSend
 * reads the boxes back into a new message, so the boxes hold the current state. Text is converted
 * between Qt strings and Windows-1252 bytes on the way in and out.
 */
#include "CEmailMessageDlg.h"

#include "CSpellEdit.h"
#include "Cp1252.h"
#include "FieldCaptions.h"
#include "MailCommands.h"
#include "MessageBox.h"
#include "SpellDictionaries.h"
#include "UiHost.h"

#include <QCursor>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>

using qv::os::FromCp1252;
using qv::os::ToCp1252;

// Settings and message are kept by reference and by pointer, not copied, and are first read in
// OnInitDialog, so both must still exist then.
CEmailMessageDlg::CEmailMessageDlg(TechMailSettings& settings, const MailMessage* message,
                                   QWidget* parent)
    : CDialog(parent, 360, 300), m_settings(settings), m_pMessage(message)
{
    setObjectName(QStringLiteral("CEmailMessageDlg"));
    setWindowTitle(QStringLiteral("Email Message"));
    CreateControls();
}

CEmailMessageDlg::~CEmailMessageDlg() = default;

// Positions are on the 360 by 300 grid given to CDialog. The body, for example, ends at 4 + 352 =
// 356 and 108 + 188 = 296, leaving a margin of 4 on both sides.
void CEmailMessageDlg::CreateControls()
{
    m_pMenu = new QMenuBar(this);
    auto add = [this](QMenu* menu, const QString& text, int id) { return AddMenuCommand(menu, text, id); };
    QMenu* file = m_pMenu->addMenu(QStringLiteral("&File"));
    add(file, QStringLiteral("Send Message\tAlt+S"), ID_SEND);
    add(file, QStringLiteral("Exit"), ID_EXIT);
    add(m_pMenu->addMenu(QStringLiteral("&Insert")), QStringLiteral("Attachment..."),
        ID_INSERT_ATTACHMENT);
    QAction* spelling = add(m_pMenu->addMenu(QStringLiteral("&Tools")),
                            QStringLiteral("Check Spelling"), ID_CHECK_SPELLING);
    // Decided once, while the menu is built; a spell checker that appears later does not enable
    // the entry in an open window.
    spelling->setEnabled(g_pSpellChecker != nullptr);
    Place(m_pMenu, 0, 0, 360, 12);

    AddButton(IDC_PICK_TO, QStringLiteral("To:"), 4, 16, 36, 13);
    AddButton(IDC_PICK_CC, QStringLiteral("CC:"), 4, 32, 36, 13);
    AddButton(IDC_PICK_BCC, QStringLiteral("BCC:"), 4, 48, 36, 13);
    AddControl<QLineEdit>(IDC_TO, 44, 16, 312, 13);
    AddControl<QLineEdit>(IDC_CC, 44, 32, 312, 13);
    AddControl<QLineEdit>(IDC_BCC, 44, 48, 312, 13);
    AddStatic(QStringLiteral("Subject:"), 4, 66, 36, 10);
    AddControl<QLineEdit>(IDC_SUBJECT, 44, 64, 312, 13);
    AddButton(IDC_ATTACH, QStringLiteral("Attach"), 4, 80, 36, 13);
    m_pAttachments = AddControl<QListWidget>(IDC_ATTACHMENTS, 44, 80, 312, 24);
    m_pAttachments->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pAttachments->setFlow(QListView::LeftToRight);
    m_pBody = AddControl<CSpellEdit>(IDC_BODY, 4, 108, 352, 188);
    SetResize(IDC_TO, {0, 0}, {1, 0});
    SetResize(IDC_CC, {0, 0}, {1, 0});
    SetResize(IDC_BCC, {0, 0}, {1, 0});
    SetResize(IDC_SUBJECT, {0, 0}, {1, 0});
    SetResize(IDC_ATTACHMENTS, {0, 0}, {1, 0});
    SetResize(IDC_BODY, {0, 0}, {1, 1});

    // Delete in the attachment list drops every selected file.
    auto* del = new QShortcut(QKeySequence::Delete, m_pAttachments);
    // Limits the shortcut to the list having the focus, so Delete keeps its editing meaning in the
    // text boxes. Deleting a QListWidgetItem also takes it out of its list, and selectedItems
    // returns a separate list, so the loop is not disturbed.
    del->setContext(Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this,
            [this] { qDeleteAll(m_pAttachments->selectedItems()); });
    AddAccelerator(QKeySequence(QStringLiteral("Alt+S")), ID_SEND);
}

// Joins addresses with ";": "a" and then "b" give "a;b". It must be called before OnInitDialog,
// the one place that reads the result, and has no effect when a message was passed to the
// constructor.
void CEmailMessageDlg::AddRecipient(const std::string& address)
{
    if (!m_strRecipients.empty())
        m_strRecipients += ';';
    m_strRecipients += address;
}

bool CEmailMessageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without a usable session the window could not send, so it reports the reason and closes
    // before any box is filled.
    if (!m_session.ConfigureFromProfile(m_settings)) {
        AfxMessageBox(FromCp1252(m_session.GetErrorText(1))
                          + QStringLiteral(".\nPlease check your email settings."),
                      MB_OK);
        EndDialog(IDCANCEL);
        return false;
    }
    ConfigureMailSession(m_session);
    if (m_pMessage) {
        SetDlgItemText(IDC_TO, FromCp1252(m_pMessage->strTo));
        SetDlgItemText(IDC_CC, FromCp1252(m_pMessage->strCc));
        SetDlgItemText(IDC_BCC, FromCp1252(m_pMessage->strBcc));
        SetDlgItemText(IDC_SUBJECT, FromCp1252(m_pMessage->strSubject));
        m_pBody->setPlainText(FromCp1252(m_pMessage->strBody));
    } else {
        SetDlgItemText(IDC_TO, FromCp1252(m_strRecipients));
    }
    return true;
}

// Returns true for a handled id; unknown ids go on to CDialog.
bool CEmailMessageDlg::OnCommand(int id)
{
    switch (id) {
    case ID_SEND:
        OnSend();
        return true;
    case ID_EXIT:
        OnCancel();
        return true;
    case IDC_ATTACH:
    case ID_INSERT_ATTACHMENT:
        OnAttach();
        return true;
    case ID_CHECK_SPELLING:
        m_pBody->UnderlineMisspelled();
        return true;
    case IDC_PICK_TO:
    case IDC_PICK_CC:
    case IDC_PICK_BCC: {
        // Maps the pressed button to the box beside it, so one menu serves To, CC and BCC.
        const int box = id == IDC_PICK_TO ? IDC_TO : id == IDC_PICK_CC ? IDC_CC : IDC_BCC;
        QMenu menu(this);
        QAction* users = menu.addAction(FromCp1252(GetFieldCaption(2007, 0)));
        QAction* techs = menu.addAction(QStringLiteral("Technician"));
        // Returns null when the menu is dismissed, which matches neither action, so nothing is
        // picked.
        QAction* chosen = menu.exec(QCursor::pos());
        if (chosen == users || chosen == techs)
            PickRecipient(box, chosen == techs);
        return true;
    }
    default:
        return CDialog::OnCommand(id);
    }
}

// An empty result leaves the box as it was, without a stray ";".
void CEmailMessageDlg::PickRecipient(int boxId, bool technicians)
{
    const std::string picked = PickEmailAddresses(this, technicians);
    if (!picked.empty())
        AppendAddresses(boxId, picked);
}

void CEmailMessageDlg::AppendAddresses(int boxId, const std::string& addresses)
{
    std::string text = ToCp1252(GetDlgItemText(boxId));
    if (!text.empty())
        text += ';';
    SetDlgItemText(boxId, FromCp1252(text + addresses));
}

void CEmailMessageDlg::OnAttach()
{
    const QString file = qv::ui::AskOpenFileName(this, QStringLiteral("File to Attach"), {},
                                                 QStringLiteral("All Files(*.*)|*.*||"));
    if (!file.isEmpty() && QFileInfo(file).isFile())
        AddAttachment(file);
}

// The list shows the bare file name while the full path travels in the item's user data, where
// AttachmentPaths finds it. Passing the list as parent inserts the item and gives the list
// ownership.
void CEmailMessageDlg::AddAttachment(const QString& path)
{
    auto* item = new QListWidgetItem(QFileInfo(path).fileName(), m_pAttachments);
    item->setData(Qt::UserRole, QFileInfo(path).absoluteFilePath());
}

QStringList CEmailMessageDlg::AttachmentPaths() const
{
    QStringList paths;
    for (int i = 0; i < m_pAttachments->count(); ++i)
        paths << m_pAttachments->item(i)->data(Qt::UserRole).toString();
    return paths;
}

// To, body and, if present, attachments must be accepted by the session before anything is sent;
// empty CC, BCC and subject boxes are skipped.
void CEmailMessageDlg::OnSend()
{
    auto msg = CMailSession::NewMessage();
    msg->strSenderAddress = m_session.GetSenderAddress();
    const std::string to = ToCp1252(GetDlgItemText(IDC_TO));
    const std::string body = ToCp1252(m_pBody->toPlainText());
    bool ready = m_session.SetMsgTo(*msg, to) == 1;
    if (const std::string cc = ToCp1252(GetDlgItemText(IDC_CC)); !cc.empty())
        m_session.SetMsgCc(*msg, cc);
    if (const std::string bcc = ToCp1252(GetDlgItemText(IDC_BCC)); !bcc.empty())
        m_session.SetMsgBcc(*msg, bcc);
    if (const std::string subject = ToCp1252(GetDlgItemText(IDC_SUBJECT)); !subject.empty())
        m_session.SetMsgSubject(*msg, subject);
    // The setter stands before "&& ready" so that it runs even when the To box was refused.
    ready = m_session.SetMsgBody(*msg, body) == 1 && ready;
    const QStringList paths = AttachmentPaths();
    // "?" cannot occur in a Windows file name, so it separates the paths unambiguously.
    if (!paths.isEmpty())
        ready = m_session.SetMsgAttachments(*msg, 1, ToCp1252(paths.join(QLatin1Char('?')))) == 1
            && ready;
    // On failure the window stays open with the text and attachments intact, ready for another
    // try.
    if (!ready || !m_session.SendMessage(*msg, 0, 1))
        return;
    m_pAttachments->clear();
    EndDialog(IDOK);
}
