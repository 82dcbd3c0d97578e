/*
 * Fills a list from the *.HMR files of one folder and lets the technician start a ticket from the
 * selected entry or remove it. LoadRequests rebuilds m_requests and then the rows; each row
 * carries a raw pointer to a request that m_requests owns, so the two have to be renewed together.
 * Menu and toolbar commands come through OnCommand, and the actions work on whatever Selected
 * returns. m_bListReady holds back the selection handler while rows and requests are out of step.
 */
#include "CHelpRequestDlg.h"

#include "CBUser.h"
#include "CTicketDlg.h"
#include "CommandBars.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "MessageBox.h"
#include "Paths.h"
#include "SystemSettings.h"
#include "TicketOpening.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <cstring>

namespace {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

constexpr int kHelpContextRequests = 15200;

// The text of an area: up to its first zero byte, never past its end.
std::string AreaText(const std::string& bytes, size_t begin, size_t end)
{
    // Without this test end - begin would wrap round for a short file, and substr throws when its
    // start lies past the end. A 30-byte file has no body this way, as the body's area begins at
    // 55.
    if (begin >= bytes.size())
        return {};
    end = std::min(end, bytes.size());
    const std::string area = bytes.substr(begin, end - begin);
    // With no zero byte find gives npos and the whole area is kept: "01/02/2003" fills the ten
    // bytes of the date area, while "09:30" and a zero byte in the time area give just "09:30".
    return area.substr(0, area.find('\0'));
}

// Make Ticket and the delete command stand in two menus under the same ids, so one case in
// OnCommand serves both places. A new id also has to join the constructor's loop that connects the
// bars to OnCommand.
std::vector<MenuEntry> RequestMenu()
{
    using M = MenuEntry;
    using D = CHelpRequestDlg;
    return {
        M(QStringLiteral("&File"),
          {M(D::ID_MAKE_TICKET, QStringLiteral("Make Ticket\tCtrl+T")),
           M(D::ID_DELETE_REQUEST, QStringLiteral("Delete Help Request\tCtrl+D")), MenuSeparator(),
           M(D::ID_EXIT, QStringLiteral("Exit"))}),
        M(QStringLiteral("&View"), {M(D::ID_REFRESH, QStringLiteral("Refresh\tF5"))}),
        M(QStringLiteral("&Request"),
          {M(D::ID_MAKE_TICKET, QStringLiteral("Make Ticket\tCtrl+T")),
           M(D::ID_DELETE_REQUEST, QStringLiteral("Delete\tCtrl+D"))}),
        M(QStringLiteral("&Help"),
          {M(D::ID_HELP_CONTENTS, QStringLiteral("Contents")),
           M(D::ID_HELP_INDEX, QStringLiteral("Index")),
           M(D::ID_HELP_SEARCH, QStringLiteral("Search")), MenuSeparator(),
           M(D::ID_HELP_SCREEN, QStringLiteral("About this screen\tF1"))}),
    };
}

std::vector<ToolEntry> RequestToolBar()
{
    using D = CHelpRequestDlg;
    return {
        ToolEntry(D::ID_MAKE_TICKET, QStringLiteral("Make Ticket")),
        ToolEntry(D::ID_DELETE_REQUEST, QStringLiteral("Delete")),
        ToolEntry(D::ID_REFRESH, QStringLiteral("Refresh")),
    };
}

} // namespace

// The areas are date 0-9, time 10-19, sender 20-54 and body from 55 on, which leaves at most 1001
// bytes of body. A file that ends early gives empty or shortened texts instead of an error.
HelpRequest ParseFixedRequest(const std::string& bytes)
{
    HelpRequest request;
    request.strSender = AreaText(bytes, 20, 55);
    request.dtWhen
        = CDeskHelpers::ParseDateTime(AreaText(bytes, 0, 10), AreaText(bytes, 10, 20), 0, 1);
    request.strBody = AreaText(bytes, 55, kHelpRequestFileSize);
    return request;
}

QString FormatRequestDate(const COleDateTime& when)
{
    if (when.GetStatus() != COleDateTime::valid)
        return {};
    // Hours 0 and 12 both give 12, and the half of the day comes from the 24-hour value: 0:05
    // becomes 12:05 AM, 12:05 becomes 12:05 PM and 13:05 becomes 01:05 PM.
    const int hour12 = when.GetHour() % 12 == 0 ? 12 : when.GetHour() % 12;
    return QString::asprintf("%02d/%02d/%04d %02d:%02d %s", when.GetMonth(), when.GetDay(),
                             when.GetYear(), hour12, when.GetMinute(),
                             when.GetHour() < 12 ? "AM" : "PM");
}

CHelpRequestDlg::CHelpRequestDlg(QWidget* parent) : CDialog(parent, 470, 300)
{
    setObjectName(QStringLiteral("HelpRequestDlg"));
    setWindowTitle(QStringLiteral("Help Request"));
    // The shared message layout's To, CC and Subject, which requests never fill.
    for (int id : {IDC_TO, IDC_CC, IDC_SUBJECT})
        AddControl<QLineEdit>(id, 0, 0, 10, 10)->hide();
    auto* list = AddControl<QTreeWidget>(IDC_LIST, 7, 30, 456, 110);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setHeaderLabels({QStringLiteral("From"), QStringLiteral("Date")});
    list->setColumnWidth(0, 300);
    list->setColumnWidth(1, 300);
    list->header()->setSectionsMovable(true);
    AddStatic(QStringLiteral("From:"), 7, 148, 30, 8);
    AddControl<QLineEdit>(IDC_FROM, 40, 146, 200, 12)->setReadOnly(true);
    AddButton(IDC_ATTACHMENTS, QStringLiteral("Attachments"), 400, 146, 63, 14)->hide();
    AddControl<QPlainTextEdit>(IDC_BODY, 7, 164, 456, 129)->setReadOnly(true);
    // The signal also comes when rows are cleared or deleted, not just on a click, so the handler
    // must cope with no selection and with a list that is being rebuilt.
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { OnItemChanged(); });
    m_pBars = m_FieldHelper.AddMenuBar(*this, RequestMenu());
    // The toolbar is added to the bars that AddMenuBar returned, so the menu has to be made first.
    m_FieldHelper.AddToolBar(*m_pBars, QStringLiteral("Help Request"), RequestToolBar(), *this);
    for (int id : {ID_MAKE_TICKET, ID_DELETE_REQUEST, ID_REFRESH, ID_EXIT, ID_HELP_CONTENTS,
                   ID_HELP_INDEX, ID_HELP_SEARCH, ID_HELP_SCREEN})
        m_pBars->OnCommand(id, [this, id] { OnCommand(id); });
    AddAccelerator(QKeySequence(Qt::Key_F1), ID_HELP_SCREEN);
}

CHelpRequestDlg::~CHelpRequestDlg() = default;

bool CHelpRequestDlg::OnInitDialog()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LoadRequests();
    QApplication::restoreOverrideCursor();
    return CDialog::OnInitDialog();
}

bool CHelpRequestDlg::OnCommand(int id)
{
    switch (id) {
    case ID_MAKE_TICKET:
        OnMakeTicket();
        return true;
    case ID_DELETE_REQUEST:
        OnDeleteRequest();
        return true;
    case ID_REFRESH:
        OnRefresh();
        return true;
    case ID_EXIT:
        OnCancel();
        return true;
    case ID_HELP_SCREEN:
        ShowHelpTopic(this, kHelpContext, kHelpContextRequests);
        return true;
    default:
        // The base class gets the command only if RunHelpMenuCommand did not take it. The help
        // screen id is handled above because it needs this dialog's own topic number.
        return RunHelpMenuCommand(this, id) || CDialog::OnCommand(id);
    }
}

void CHelpRequestDlg::ReadRequestFiles()
{
    const std::string pattern = BuildPath(g_SystemSettings.szHelpRequestDir, "*.HMR");
    if (pattern.empty())
        return;
    for (const auto& path : qv::os::ListMatching(pattern)) {
        QFile file(QString::fromStdString(path.string()));
        // A file that cannot be opened is left out without a message, so one locked file does not
        // keep the others from being listed.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.read(kHelpRequestFileSize);
        auto request = std::make_unique<HelpRequest>();
        if (!bytes.left(3).toUpper().startsWith("HR7"))
            *request = ParseFixedRequest(std::string(bytes.constData(), bytes.size()));
        // The path is set after the parse, because the assignment above replaces the whole
        // request. OnDeleteRequest needs it for the rename.
        request->strPath = file.fileName();
        m_requests.push_back(std::move(request));
    }
}

void CHelpRequestDlg::LoadRequests()
{
    // Must come before the requests are freed: the old rows still point to them until
    // list->clear(), and a selection change in between would make OnItemChanged read freed memory.
    m_bListReady = 0;
    m_requests.clear();
    ReadRequestFiles();
    auto* list = Item<QTreeWidget>(IDC_LIST);
    list->clear();
    SetDlgItemText(IDC_FROM, QString());
    SetDlgItemText(IDC_BODY, QString());
    // Holds back repainting until the rows are all in.
    list->setUpdatesEnabled(false);
    for (const auto& request : m_requests) {
        if (request->bDeleted)
            continue;
        auto* row = new QTreeWidgetItem(
            {FromCp1252(request->strSender), FormatRequestDate(request->dtWhen)});
        // The pointer stays good while m_requests grows, since the vector moves the unique_ptrs
        // and not the requests they own. It ends with the next LoadRequests.
        row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(request.get())));
        // Each row goes in front of the one before.
        list->insertTopLevelItem(0, row);
    }
    list->setUpdatesEnabled(true);
    m_bListReady = 1;
}

// Gives the selected row's request or null. The caller does not own it and must not keep it across
// a refresh.
HelpRequest* CHelpRequestDlg::Selected() const
{
    const auto rows = Item<QTreeWidget>(IDC_LIST)->selectedItems();
    if (rows.isEmpty())
        return nullptr;
    return static_cast<HelpRequest*>(rows.first()->data(0, Qt::UserRole).value<void*>());
}

void CHelpRequestDlg::OnItemChanged()
{
    if (!m_bListReady)
        return;
    const HelpRequest* request = Selected();
    // With no selection both texts are blanked, so the details of a deleted row do not stay on
    // screen.
    SetDlgItemText(IDC_FROM, request ? FromCp1252(request->strSender) : QString());
    SetDlgItemText(IDC_BODY, request ? FromCp1252(request->strBody) : QString());
    ShowItem(IDC_ATTACHMENTS, false);
}

// The checks run from cheap to costly: a selection, the user's right, the file lock, then the
// lookup of the sender. Making a ticket leaves the request in the list; deleting it is a separate
// command.
void CHelpRequestDlg::OnMakeTicket()
{
    const HelpRequest* request = Selected();
    if (!request)
        return;
    if (!HasRight(kRightAddTickets)) {
        AfxMessageBox(QStringLiteral("Your security level does not allow adding tickets."));
        return;
    }
    if (RefuseWhileFilesLocked())
        return;
    std::string name = request->strSender;
    // A longer name is looked up by its first 30 characters, which the user table's name
    // field holds; their padding blanks go too.
    if (name.size() > 31)
        name.resize(30);
    TrimTrailingBlanks(name, 31);
    CUserRecord user;
    if (!g_CBUser().FindAndLoad(name, user)) {
        AfxMessageBox(QStringLiteral("Unable to add ticket for this help request.\n\nReason: "
                                     "Unable to find user %1")
                          .arg(FromCp1252(name)),
                      MB_OK);
        return;
    }
    // CurrentRecNo is read right after FindAndLoad succeeded, so it names the sender's record.
    // Another lookup in between could move it.
    CTicketDlg ticket(g_CBUser().CurrentRecNo(), FromCp1252(request->strBody), this);
    ticket.DoModal();
}

void CHelpRequestDlg::OnDeleteRequest()
{
    const auto rows = Item<QTreeWidget>(IDC_LIST)->selectedItems();
    HelpRequest* request = Selected();
    if (!request)
        return;
    if (AfxMessageBox(QStringLiteral("Are you sure you want to delete this help request?"),
                      MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return;
    // Changing only the last character turns CALL1.HMR into CALL1.HMD, which the *.HMR pattern no
    // longer finds at the next refresh.
    QString renamed = request->strPath;
    renamed[renamed.size() - 1] = QLatin1Char('D');
    // QFile::rename refuses to replace an existing file, so an earlier .HMD is kept.
    QFile file(request->strPath);
    if (!file.rename(renamed)) {
        AfxMessageBox(QStringLiteral("Unable to rename %1 to %2: %3")
                          .arg(request->strPath, renamed, file.errorString()),
                      MB_OK | MB_ICONERROR);
        // A failed rename leaves both the row and the request as they were, so the list still
        // agrees with the folder.
        return;
    }
    request->bDeleted = 1;
    // Deleting the item takes it out of the tree, and the selection change then refreshes the
    // detail fields. The request itself stays in m_requests until the next load, so no pointer
    // dangles meanwhile.
    delete rows.first();
}
