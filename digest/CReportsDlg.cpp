/*
 * Shows the tree of reports that the report list file describes. OnInitDialog drives the work:
 * ReadReportList loads the file and passes its bytes to ParseReportList, then FillReportTree turns
 * the entries into groups with their reports below them. Tree items carry an index into m_Entries,
 * so the tree has to be filled again whenever the entries are replaced. If the file cannot be
 * read, the dialog ends before anything is shown in the tree.
 */
#include "CReportsDlg.h"

#include "Cp1252.h"
#include "Launcher.h"
#include "Paths.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr size_t kPiece = 99;
constexpr size_t kShortLine = 10;

// The character at `column`, or 0 past the end of the line.
char At(const std::string& line, size_t column)
{
    return column < line.size() ? line[column] : '\0';
}

std::string From(const std::string& line, size_t column, size_t length = std::string::npos)
{
    return column < line.size() ? line.substr(column, length) : std::string();
}

} // namespace

std::vector<REPORT_LIST_ENTRY> ParseReportList(const std::string& bytes)
{
    std::vector<REPORT_LIST_ENTRY> entries;
    size_t at = 0;
    while (at < bytes.size()) {
        // One piece: up to a line feed (CR LF reads as one) or 99 characters.
        std::string line;
        // A longer line is not dropped but cut, and the rest is parsed as a line of its own: 150
        // characters give a piece of 99, then one of 51 with the line feed.
        while (at < bytes.size() && line.size() < kPiece) {
            char c = bytes[at++];
            // Only a CR directly before a line feed is swallowed; a lone CR stays in the text as a
            // character.
            if (c == '\r' && at < bytes.size() && bytes[at] == '\n')
                c = bytes[at++];
            line += c;
            if (c == '\n')
                break;
        }
        // The line feed still counts here: nine characters and a line feed make 10 and pass, while
        // a blank line ends the whole list, not just itself.
        if (line.size() < kShortLine)
            break;
        if (line.back() == '\n')
            line.pop_back();
        // At least nine characters are left at this point, so the first character and the four of
        // the code exist.
        if (line[0] == ';')
            continue;
        REPORT_LIST_ENTRY entry;
        // Fields sit at fixed columns: "1001 p a b Sales" gives code "1001", kind 'p' from column
        // 5, options 'a' and 'b' from columns 7 and 9, and title "Sales" from column 11.
        entry.strCode = From(line, 0, 4);
        entry.strTitle = From(line, 11);
        if (At(line, 5) == 'p') {
            entry.cKind = 'p';
            entry.cOption1 = At(line, 7);
            entry.cOption2 = At(line, 9);
        } else {
            // Anything but 'p' in column 5 makes a group. Its range runs to 99 within the first
            // two digits: code "2300" gives "2300 - 2399".
            entry.cKind = 'g';
            entry.strRange = entry.strCode + " - " + entry.strCode.substr(0, 2) + "99";
        }
        entries.push_back(entry);
    }
    return entries;
}

CReportsAboutDlg::CReportsAboutDlg(QWidget* parent) : CDialog(parent, 200, 70)
{
    setObjectName(QStringLiteral("CReportsAboutDlg"));
    setWindowTitle(QStringLiteral("About Quorvane Reports"));
    AddStatic(QStringLiteral("Advanced Reports for Quorvane 8"), 40, 10, 150, 8);
    AddStatic(QStringLiteral("Version: 8.01.1005.0001"), 40, 22, 150, 8);
    AddButton(IDOK, QStringLiteral("OK"), 143, 48, 50, 14, true);
}

CReportsDlg::CReportsDlg(std::string dataDir, QWidget* parent)
    : CDialog(parent, 260, 220), m_strDataDir(std::move(dataDir))
{
    setObjectName(QStringLiteral("CReportsDlg"));
    setWindowTitle(QStringLiteral("Quorvane Reports"));
    m_pTree = AddControl<QTreeWidget>(IDC_REPORT_TREE, 7, 40, 246, 150);
    m_pTree->setObjectName(QStringLiteral("reportTree"));
    m_pTree->setHeaderHidden(true);
    m_pTree->setRootIsDecorated(true);
    m_pTree->setDragDropMode(QAbstractItemView::NoDragDrop);
    auto* picture = AddControl<QLabel>(IDC_REPORT_PICTURE, 213, 5, 40, 30);
    QPixmap mark(64, 48);
    mark.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap goes to the label; a pixmap must not
        // be copied while it is still being painted on.
        QPainter painter(&mark);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(40, 90, 160));
        painter.setPen(Qt::NoPen);
        // Each bar's top and height add up to 48, the pixmap's lower edge: the first is 40 + 8,
        // the last 10 + 38.
        for (int bar = 0; bar < 4; ++bar)
            painter.drawRect(6 + bar * 14, 40 - bar * 10, 10, 8 + bar * 10);
    }
    picture->setPixmap(mark);
    picture->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AddButton(IDOK, QStringLiteral("Done"), 7, 199, 50, 14, true);
    connect(AddButton(9, QStringLiteral("Help"), 203, 199, 50, 14), &QPushButton::clicked, this,
            [this] { OnCommand(9); });

    // The window manager's menu cannot take items; the About box sits on the context menu.
    auto* about = new QAction(QStringLiteral("&About Quorvane Reports..."), this);
    about->setObjectName(QStringLiteral("aboutAction"));
    connect(about, &QAction::triggered, this, [this] { OnAbout(); });
    addAction(about);
    // With this policy Qt builds the context menu from the widget's own actions, here the About
    // action added above.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

bool CReportsDlg::OnInitDialog()
{
    // ReadReportList has already shown the error, so the dialog only has to end.
    if (!ReadReportList()) {
        EndDialog(IDCANCEL);
        return false;
    }
    FillReportTree();
    SetResize(IDC_REPORT_TREE, ANCHOR_TOPLEFT, ANCHOR_BOTTOMRIGHT);
    SetResize(IDC_REPORT_PICTURE, ANCHOR_TOPRIGHT, ANCHOR_TOPRIGHT);
    SetResize(IDOK, ANCHOR_BOTTOMLEFT, ANCHOR_BOTTOMLEFT);
    SetResize(9, ANCHOR_BOTTOMRIGHT, ANCHOR_BOTTOMRIGHT);
    return true;
}

bool CReportsDlg::OnCommand(int id)
{
    if (id == 9) {
        OnHelp();
        return true;
    }
    return CDialog::OnCommand(id);
}

int CReportsDlg::ReadReportList()
{
    const auto found
        = qv::os::FindExisting(qv::os::HostPath(m_strDataDir + "\\reports\\QVREPTS.QVW"));
    QFile file;
    if (found)
        file.setFileName(QString::fromStdString(found->string()));
    // Without a match the QFile has no name; testing found first keeps it from being opened.
    if (!found || !file.open(QIODevice::ReadOnly)) {
        AfxMessageBox(QStringLiteral("Can't read reports list file"), MB_ICONERROR);
        return 0;
    }
    const QByteArray bytes = file.readAll();
    m_Entries = ParseReportList(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    return 1;
}

void CReportsDlg::FillReportTree()
{
    m_pTree->clear();
    // The list is flat, and its order decides the nesting: a report goes under the last group seen
    // before it.
    QTreeWidgetItem* group = nullptr;
    for (size_t n = 0; n < m_Entries.size(); ++n) {
        const REPORT_LIST_ENTRY& entry = m_Entries[n];
        QTreeWidgetItem* item = nullptr;
        if (entry.cKind == 'g') {
            // The parent given to the constructor inserts the item and owns it, so clear() above
            // is enough to delete the old items.
            item = new QTreeWidgetItem(m_pTree);
            item->setText(0, qv::os::FromCp1252(entry.strRange + "  " + entry.strTitle));
            group = item;
        } else {
            // A report before any group has no group to go under: it stands at the top.
            item = group ? new QTreeWidgetItem(group) : new QTreeWidgetItem(m_pTree);
            item->setText(0, qv::os::FromCp1252(entry.strCode + " - " + entry.strTitle));
        }
        // The index leads from a tree item back to its entry, including the options that the text
        // does not show.
        item->setData(0, Qt::UserRole, static_cast<int>(n));
    }
}

void CReportsDlg::OnHelp()
{
    qv::os::OpenHelpPage(
        QString::fromStdString(qv::os::HostPath(m_strDataDir + "\\help\\Quorvane_Version_8.htm")),
        13001);
}

void CReportsDlg::OnAbout()
{
    CReportsAboutDlg about(this);
    about.DoModal();
}
