/*
 * Builds the audit viewer's window, loads one audit file at a time and spreads its sections over
 * the tab pages. A user chosen in the search list, or named on the command line, becomes a padded
 * number, the number becomes a file path, and ReadAuditFile copies the sections into the dialog's
 * audit data before the Show methods fill the pages. Software records go straight to their page,
 * where the tree is built on request. OnInitDialog creates the pages, so it has to run before
 * anything loads an audit. Holds counted by the automation object decide whether closing ends the
 * program or just hides the window.
 */
#include "AuditViewer.h"

#include "AuditExport.h"
#include "AuditTexts.h"
#include "Cp1252.h"
#include "IniFile.h"
#include "UiHost.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

// Audit values are Windows-1252 bytes. Building a QString from them directly would decode them as
// UTF-8 and spoil accented letters.
QString Text(const std::string& bytes)
{
    return qv::os::FromCp1252(bytes);
}

QLineEdit* ReadOnlyField(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

QTreeWidget* ReportList(QWidget* parent, const QStringList& columns, const QList<int>& widths)
{
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(columns);
    for (int i = 0; i < widths.size(); ++i)
        list->setColumnWidth(i, widths[i]);
    return list;
}

// Reads one value at `offset` of an open file, as far as the file goes.
std::string ReadValueAt(std::ifstream& in, int32_t offset, int64_t fileSize)
{
    if (offset <= 0 || offset + 8 > fileSize)
        return {};
    // The same stream serves several values, and a read that ran into the end of the file leaves
    // fail bits that would make the next read fail too.
    in.clear();
    in.seekg(offset);
    // Two 32-bit numbers precede the text. The first is its length; the second is read just to
    // step over it.
    int32_t head[2] {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head) || head[0] <= 0)
        return {};
    // A length that is too large is cut to what the file still holds: at offset 80 of a 100-byte
    // file, at most 12 bytes.
    const int64_t length = std::min<int64_t>(head[0], fileSize - offset - 8);
    std::string text(static_cast<size_t>(length), '\0');
    in.read(text.data(), length);
    text.resize(static_cast<size_t>(in.gcount()));
    // The text ends at its first NUL; without one, find returns npos and substr keeps everything
    // read.
    return text.substr(0, text.find('\0'));
}

// Only the word TRUE, in any letter case, switches on. A missing key comes back as NOSURE and so
// reads as off, as do "1" and "yes".
bool ReadSwitch(const fs::path& file, const char* key)
{
    return QString::fromStdString(
               qv::os::GetPrivateProfileString(kAuditSettingsSection, key, "NOSURE", file))
               .toUpper()
        == "TRUE";
}

AuditSettings ReadSettingsFile(const fs::path& file)
{
    AuditSettings s;
    auto text = [&](const char* key) {
        // The default word marks a missing key, which becomes a null string. A key that really
        // holds NOSURE is treated the same way.
        const std::string value
            = qv::os::GetPrivateProfileString(kAuditSettingsSection, key, "NOSURE", file);
        return value == "NOSURE" ? QString() : Text(value);
    };
    s.userName = text("UserName");
    s.userNumber = text("UserNumber");
    s.getSoftware = ReadSwitch(file, "GetSoftware");
    s.getHardware = ReadSwitch(file, "GetHardware");
    s.getMemory = ReadSwitch(file, "GetMemory");
    s.getSystem = ReadSwitch(file, "GetSystem");
    s.getNetwork = ReadSwitch(file, "GetNetwork");
    s.getHarddrive = ReadSwitch(file, "GetHarddrive");
    s.stackTabs = ReadSwitch(file, "StackTabs");
    s.returnInfoTo = text("ReturnInfoTo").toUpper();
    return s;
}

} // namespace

bool CheckAuditCommandLine(const QStringList& arguments, QString& userNumber)
{
    // Cleared first, so a refused or absent argument leaves no earlier number behind.
    userNumber.clear();
    if (arguments.isEmpty())
        return true;
    const QString& arg = arguments.front();
    // The size counts the "U", which must be a capital: "U12" is the shortest accepted form and
    // gives "12".
    if (!arg.startsWith('U') || arg.size() < 3 || arg.size() > 12)
        return false;
    // Characters after the seventh are accepted but dropped: "U001234XY" gives "001234".
    userNumber = arg.mid(1, 6);
    return true;
}

// "0042A7" gives 42. The leading zeros are lost here, and PadUserNumber puts them back when a file
// has to be found.
int LeadingNumber(const QString& text)
{
    int number = 0;
    for (QChar c : text) {
        if (c < '0' || c > '9')
            break;
        number = number * 10 + (c.unicode() - '0');
    }
    return number;
}

fs::path ViewerAuditFolder()
{
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("QVAUDIT_DIR"); dir && *dir)
        return dir;
    return QCoreApplication::applicationDirPath().toStdString();
}

AuditSettings ReadAuditSettings(const fs::path& auditFolder, const fs::path& currentFolder)
{
    AuditSettings s = ReadSettingsFile(auditFolder / kAuditSettingsFile);
    // The second read replaces the whole structure, so the names and the return target of the
    // first file are dropped as well, not merged.
    if (!s.getSoftware && !s.getHardware && !s.getMemory && !s.getSystem && !s.getNetwork
        && !s.getHarddrive && !s.stackTabs)
        s = ReadSettingsFile(currentFolder / kAuditSettingsFile);
    return s;
}

bool ReadAuditListing(const fs::path& file, AuditListing& listing)
{
    std::error_code ec;
    // The error-code form answers false for a file that is gone or cannot be examined, where the
    // other form would throw.
    if (!fs::is_regular_file(file, ec))
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    const int64_t size = static_cast<int64_t>(fs::file_size(file, ec));
    // Starting from 0 matters for files too short to hold all three: an offset that was not
    // reached stays 0, ReadValueAt turns that into empty text, and the file still gets a row.
    int32_t offsets[3] {};
    in.read(reinterpret_cast<char*>(offsets), sizeof offsets);
    listing.lastAudit = ReadValueAt(in, offsets[0], size);
    listing.userName = ReadValueAt(in, offsets[1], size);
    listing.userNumber = ReadValueAt(in, offsets[2], size);
    return true;
}

bool CompareSoftwareRecords(const AuditSoftwareRecord& a, const AuditSoftwareRecord& b)
{
    // Indexes into the record, in order of weight: the first one that differs decides, and the
    // later ones are not looked at.
    for (int n : {1, 0, 7}) {
        const int c = QString::compare(Text(a[n]), Text(b[n]), Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
    }
    // Equal records have to give false in both directions, since std::sort requires a strict weak
    // ordering.
    return false;
}

// ---- pages

CSearchAuditInfo::CSearchAuditInfo(QWidget* parent) : QWidget(parent)
{
    list = ReportList(this, {"User Name", "User Number", "Last Audit Date/Time"}, {120, 80, 140});
    // Several rows can be marked at once because the export takes all the selected users; loading
    // an audit goes by double-click.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* getUsers = new QPushButton("Get Users", this);
    // The export has no other control; this button is its only way in.
    exportButton = new QPushButton("Export", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(getUsers);
    buttons->addWidget(exportButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addLayout(buttons);
    connect(getUsers, &QPushButton::clicked, this, &CSearchAuditInfo::OnGetUsers);
    connect(exportButton, &QPushButton::clicked, this, &CSearchAuditInfo::ExportChosen);
    // The signal carries the number that OnGetUsers stored in the row's data, not the text of the
    // column.
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item)
            Q_EMIT UserChosen(item->data(0, Qt::UserRole).toInt());
    });
}

void CSearchAuditInfo::OnGetUsers()
{
    list->clear();
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty range, so the list is
    // just left empty.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string ext = entry.path().extension().string();
        if (ext.size() == 4
            && QString::fromStdString(ext).compare(".aci", Qt::CaseInsensitive) == 0)
            files.push_back(entry.path());
    }
    // The directory iterator promises no order; sorting by path keeps the rows in the same place
    // from one refresh to the next.
    std::sort(files.begin(), files.end());
    QList<QTreeWidgetItem*> rows;
    for (const fs::path& file : files) {
        AuditListing listing;
        if (!ReadAuditListing(file, listing))
            continue;
        auto* row = new QTreeWidgetItem(
            {Text(listing.userName), Text(listing.userNumber), Text(listing.lastAudit)});
        // Stored as a plain number: "000042" becomes 42 here and is padded again before the file
        // is opened.
        row->setData(0, Qt::UserRole, LeadingNumber(Text(listing.userNumber)));
        rows.append(row);
    }
    list->addTopLevelItems(rows);
}

CSystemConfig::CSystemConfig(QWidget* parent) : QWidget(parent)
{
    struct Group
    {
        const char* title;
        std::vector<std::pair<const char*, int>> rows; // label, system value number
    };
    const Group groups[] = {
        {"User",
         {{"Reg. User:", 1}, {"Reg. Company:", 2}, {"User Name:", 3}, {"Computer Name:", 4}}},
        {"Drive Information",
         {{"Removable:", 11}, {"Fixed:", 12}, {"CD-ROM:", 13}, {"Network:", 14}}},
        {"Operating System", {{"Name:", 5}, {"Version:", 6}, {"Build Number:", 7}}},
        {"Time Information", {{"Time Zone:", 15}, {"GMT Offset:", 16}, {"Audit Run Time:", 17}}},
        {"Processor", {{"Type:", 8}, {"Speed:", 9}, {"Number of:", 10}}},
        {"Video Settings", {{"Resolution:", 18}, {"Color:", 19}, {"Font Size:", 20}}},
    };
    auto* grid = new QGridLayout(this);
    int i = 0;
    for (const Group& g : groups) {
        auto* box = new QGroupBox(g.title, this);
        auto* form = new QFormLayout(box);
        // ShowSystemSection writes through these pointers without a check, so a value number
        // missing from the table would leave a null pointer there.
        for (const auto& [label, n] : g.rows) {
            fields[n - 1] = ReadOnlyField(box);
            form->addRow(label, fields[n - 1]);
        }
        // Two boxes to a row: the fourth group, with i at 3, goes to row 1, column 1.
        grid->addWidget(box, i / 2, i % 2);
        ++i;
    }
}

CMemoryConfig::CMemoryConfig(QWidget* parent) : QWidget(parent)
{
    auto* box = new QGroupBox("Memory", this);
    auto* grid = new QGridLayout(box);
    // This heading spans the last two columns, the used and available percentages. Two heading
    // rows and one label column explain the offsets of r + 2 and c + 1 further down.
    grid->addWidget(new QLabel("Percentage", box), 0, 3, 1, 2, Qt::AlignCenter);
    const char* columns[] = {"Total", "Available", "Used", "Available"};
    for (int c = 0; c < 4; ++c)
        grid->addWidget(new QLabel(columns[c], box), 1, c + 1);
    const char* rows[] = {"Physical", "Virtual", "Page File"};
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(rows[r], box), r + 2, 0);
        for (int c = 0; c < 4; ++c) {
            fields[r][c] = ReadOnlyField(box);
            grid->addWidget(fields[r][c], r + 2, c + 1);
        }
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addStretch();
}

CDriveInfo::CDriveInfo(QWidget* parent) : QWidget(parent)
{
    list = ReportList(this, {"Drive", "Label", "Type", "Total Size", "Used %", "Free %"},
                      {40, 150, 85, 85, 55, 55});
    auto* box = new QGroupBox("Drive Detail", this);
    auto* grid = new QGridLayout(box);
    const char* labels[]
        = {"Drive Letter", "Label",      "Type",       "Serial Number", "File System",
           "Total Size",   "Total Used", "Total Free", "Total Folders", "Total Files"};
    for (int i = 0; i < 10; ++i) {
        detail[i] = ReadOnlyField(box);
        // Ten fields in two blocks of five, each field beside its label: i = 7 goes to row 2, with
        // the label in column 2 and the field in column 3.
        grid->addWidget(new QLabel(labels[i], box), i % 5, (i / 5) * 2);
        grid->addWidget(detail[i], i % 5, (i / 5) * 2 + 1);
    }
    detail[8]->setEnabled(false);
    detail[9]->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addWidget(box);
    connect(list, &QTreeWidget::currentItemChanged, this, &CDriveInfo::OnItemChangedList);
}

void CDriveInfo::OnItemChangedList()
{
    QTreeWidgetItem* item = list->currentItem();
    if (!item)
        return;
    // The row carries its position in drives, which ShowDriveSection fills in the same order. The
    // check that follows keeps an index without a record from being used.
    const size_t index = item->data(0, Qt::UserRole).toUInt();
    if (index >= drives.size())
        return;
    const AuditDriveRecord& d = drives[index];
    // Value 6 has no field on this page, so the numbering shifts: values 1 to 5 go to fields 0 to
    // 4, 7 to 9 to fields 5 to 7, and 10 and 11 to the last two.
    for (int n = 1; n <= 5; ++n)
        detail[n - 1]->setText(Text(d.Value(n)));
    // Sizes are formatted only for drive types that have them and when the total is not the
    // incorrect-report text. Otherwise the stored text is shown as it is.
    const bool sized = IsSizedDriveType(d.Value(3)) && d.Value(7) != kIncorrectReportText;
    for (int n = 7; n <= 9; ++n)
        detail[n - 2]->setText(Text(sized ? FormatAuditSize(d.Value(n)) : d.Value(n)));
    detail[8]->setText(Text(d.Value(10)));
    detail[9]->setText(Text(d.Value(11)));
}

CNetworkConfig::CNetworkConfig(QWidget* parent) : QWidget(parent)
{
    auto* form = new QFormLayout(this);
    hostName = ReadOnlyField(this);
    ipAddress = ReadOnlyField(this);
    form->addRow("Host Name:", hostName);
    form->addRow("IP Address:", ipAddress);
}

CSoftwareConfig::CSoftwareConfig(QWidget* parent) : QWidget(parent)
{
    tree = new QTreeWidget(this);
    tree->setHeaderHidden(true);
    list = ReportList(this, {"Name", "Size", "Date", "Version", "Location"}, {80, 50, 50, 50, 80});
    loadButton = new QPushButton("Load Software", this);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(loadButton);
    left->addWidget(tree);
    layout->addLayout(left, 1);
    layout->addWidget(list, 2);
    connect(loadButton, &QPushButton::clicked, this, &CSoftwareConfig::OnLoadSoftware);
    connect(tree, &QTreeWidget::currentItemChanged, this, &CSoftwareConfig::OnSelChangedTree);
    // The page starts with a disabled button and no lists. ReadAuditFile enables the button once
    // an audit brings both software sections.
    ShowSoftwareControls(false, false);
}

// The button and the two lists exclude each other. With showTree false the button is visible,
// enabled or greyed by the first argument; with showTree true it is hidden and the first argument
// has no effect.
void CSoftwareConfig::ShowSoftwareControls(bool enableButton, bool showTree)
{
    tree->setVisible(showTree);
    list->setVisible(showTree);
    loadButton->setVisible(!showTree);
    loadButton->setEnabled(enableButton && !showTree);
}

void CSoftwareConfig::OnLoadSoftware()
{
    ShowSoftwareControls(false, true);
    // Qt keeps override cursors on a stack, so each set needs its own restore, or the wait cursor
    // would stay.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    FillSoftwareTree();
    QGuiApplication::restoreOverrideCursor();
}

void CSoftwareConfig::FillSoftwareTree()
{
    tree->clear();
    list->clear();
    // Builds one root with folders below it and files below those. OnSelChangedTree tells the
    // kinds of item apart by this depth.
    auto build = [this](const char* title, const std::vector<AuditSoftwareRecord>& records,
                        int kind) {
        auto* root = new QTreeWidgetItem(tree, {title});
        // Folders by exact text; inside a folder the names in order, each carrying its record.
        std::map<std::string, std::vector<size_t>> folders;
        // Folders are grouped by their exact bytes, so two spellings that differ in letter case
        // stay separate folders.
        for (size_t i = 0; i < records.size(); ++i)
            folders[records[i][1]].push_back(i);
        // The pointers lead into the map's own values. They stay valid because the map is not
        // changed after this point.
        std::vector<std::pair<QString, std::vector<size_t>*>> ordered;
        for (auto& [folder, indexes] : folders)
            ordered.emplace_back(Text(folder), &indexes);
        auto byText = [](const QString& a, const QString& b) {
            // Names that differ only in letter case are ordered by exact comparison, so their
            // sequence does not depend on the input.
            const int c = QString::compare(a, b, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a < b;
        };
        std::stable_sort(ordered.begin(), ordered.end(),
                         [&](const auto& a, const auto& b) { return byText(a.first, b.first); });
        QList<QTreeWidgetItem*> folderItems;
        for (auto& [folderText, indexes] : ordered) {
            auto* folderItem = new QTreeWidgetItem({folderText});
            std::vector<std::pair<QString, size_t>> names;
            names.reserve(indexes->size());
            for (size_t i : *indexes)
                names.emplace_back(Text(records[i][0]), i);
            std::stable_sort(names.begin(), names.end(), [&](const auto& a, const auto& b) {
                return byText(a.first, b.first);
            });
            QList<QTreeWidgetItem*> files;
            for (const auto& [name, i] : names) {
                auto* file = new QTreeWidgetItem({name});
                // The kind and the index lead back to the record. An index fits only the vectors
                // it was built from, which is why ReadAuditFile clears the tree together with
                // them.
                file->setData(0, Qt::UserRole, kind);
                file->setData(0, Qt::UserRole + 1, static_cast<qulonglong>(i));
                files.append(file);
            }
            folderItem->addChildren(files);
            folderItems.append(folderItem);
        }
        root->addChildren(folderItems);
    };
    build("Executables", executables, 0);
    build("Dlls", dlls, 1);
}

void CSoftwareConfig::AddRow(const AuditSoftwareRecord& r)
{
    // The columns follow the list's headings, not the order in the record: size is index 4, date
    // 3, version 2 and location 7.
    list->addTopLevelItem(
        new QTreeWidgetItem({Text(r[0]), Text(r[4]), Text(r[3]), Text(r[2]), Text(r[7])}));
}

void CSoftwareConfig::OnSelChangedTree()
{
    QTreeWidgetItem* item = tree->currentItem();
    // A root has no parent; selecting one leaves the list as it was.
    if (!item || !item->parent())
        return;
    // An item with a grandparent is a file and shows its single record. What gets past this block
    // is a folder, which lists all its records.
    if (item->parent()->parent()) {
        list->clear();
        const auto& records = item->data(0, Qt::UserRole).toInt() == 0 ? executables : dlls;
        const size_t i = item->data(0, Qt::UserRole + 1).toULongLong();
        if (i < records.size())
            AddRow(records[i]);
        return;
    }
    list->clear();
    // The root's title picks the vector, so this word has to stay the same as the title given in
    // FillSoftwareTree.
    const auto& records = item->parent()->text(0) == "Executables" ? executables : dlls;
    // The tree shows converted text while the records hold Windows-1252 bytes, so the folder name
    // is converted back before the exact comparison.
    const std::string folderText = qv::os::ToCp1252(item->text(0));
    for (const AuditSoftwareRecord& r : records)
        if (r[1] == folderText)
            AddRow(r);
}

// ---- main dialog

CFenwix_k7Dlg::CFenwix_k7Dlg(const QString& user, QWidget* parent)
    : CDialog(parent), commandLineUser(user)
{
    setWindowTitle("Quorvane Audit");
    // Settings, search page, audit loading and export all work from this one folder.
    folder = ViewerAuditFolder();
}

bool CFenwix_k7Dlg::OnInitDialog()
{
    // Has to come before the widgets are built, since the tab bar depends on stackTabs.
    ReadSettings();
    // Every page is shown and every section read, whatever the settings say.
    settings.getSoftware = settings.getHardware = settings.getMemory = settings.getSystem
        = settings.getNetwork = settings.getHarddrive = true;

    auto* layout = new QVBoxLayout(this);
    auto* info = new QGroupBox("Quorvane Information", this);
    auto* infoLayout = new QHBoxLayout(info);
    infoLayout->addWidget(new QLabel("Current User", info));
    auto* current = ReadOnlyField(info);
    // ReadAuditFile writes the user's name into this field through the same id.
    RegisterItem(1031, current);
    infoLayout->addWidget(current, 1);
    layout->addWidget(info);

    sheet = new QTabWidget(this);
    // Qt has no rows of tabs; stacked tabs at least never hide behind scroll buttons.
    sheet->setUsesScrollButtons(!settings.stackTabs);
    searchPage = new CSearchAuditInfo(sheet);
    // The page lists its own copy of the folder, so this must be set before the first OnGetUsers.
    searchPage->folder = folder;
    systemPage = new CSystemConfig(sheet);
    memoryPage = new CMemoryConfig(sheet);
    drivePage = new CDriveInfo(sheet);
    networkPage = new CNetworkConfig(sheet);
    softwarePage = new CSoftwareConfig(sheet);
    sheet->addTab(searchPage, "Search");
    sheet->addTab(systemPage, "System Information");
    sheet->addTab(memoryPage, "Memory Information");
    sheet->addTab(drivePage, "Drive Information");
    sheet->addTab(networkPage, "Network Information");
    sheet->addTab(softwarePage, "Software Information");
    layout->addWidget(sheet, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The ids are the link between this table and the connections made after it, which look the
    // buttons up by number.
    for (auto [id, text] : {std::pair {1001, "About"}, {1032, "Print"}, {1, "OK"}, {2, "Cancel"}}) {
        auto* button = new QPushButton(text, this);
        RegisterItem(id, button);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(Item<QPushButton>(1032), &QPushButton::clicked, this, &CFenwix_k7Dlg::OnPrint);
    connect(Item<QPushButton>(1001), &QPushButton::clicked, this, [this] {
        CDialog about(this);
        about.setWindowTitle("About Fenwix_k7");
        about.AddStatic("Quorvane Audit", 10, 10, 120, 10);
        about.AddButton(IDOK, "OK", 45, 30, 50, 14, true);
        about.DoModal();
    });
    connect(Item<QPushButton>(1), &QPushButton::clicked, this, &CFenwix_k7Dlg::OnOK);
    connect(Item<QPushButton>(2), &QPushButton::clicked, this, &CFenwix_k7Dlg::OnCancel);
    connect(searchPage, &CSearchAuditInfo::UserChosen, this, [this](int number) {
        // Set before the call, because OnGetUserInfo takes the user from this member and has no
        // parameter.
        selectedUserNumber = number;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        OnGetUserInfo();
        QGuiApplication::restoreOverrideCursor();
    });
    connect(searchPage, &CSearchAuditInfo::ExportChosen, this, &CFenwix_k7Dlg::OnExport);
    resize(800, 520);

    // With a user on the command line the audit is loaded at once and the search list stays empty
    // until Get Users is pressed. Without one, the list is filled and nothing is loaded.
    if (!commandLineUser.isEmpty()) {
        // At most six characters are converted, which keeps the number well inside an int.
        selectedUserNumber = LeadingNumber(commandLineUser.left(6));
        OnGetUserInfo();
        sheet->setCurrentWidget(systemPage);
    } else {
        sheet->setCurrentWidget(searchPage);
        searchPage->OnGetUsers();
    }
    return true;
}

void CFenwix_k7Dlg::ReadSettings()
{
    settings = ReadAuditSettings(folder, QDir::currentPath().toStdString());
    currentUserName = settings.userName;
    // The number from the settings is only a starting value: one that is already present is kept,
    // whereas the name is overwritten each time.
    if (currentUserNumber.isEmpty())
        currentUserNumber = settings.userNumber;
}

// 42 becomes "000042"; a number of seven digits or more passes through uncut.
QString CFenwix_k7Dlg::PadUserNumber(int number)
{
    QString text = QString::number(number);
    if (text.size() < 6)
        text.prepend(QString(6 - text.size(), '0'));
    return text;
}

void CFenwix_k7Dlg::OnGetUserInfo()
{
    // The padded form goes into currentUserNumber because ReadAuditFile derives the file from that
    // member.
    currentUserNumber = PadUserNumber(selectedUserNumber);
    ReadAuditFile();
    searchPage->update();
}

// Gives 1 once the file has been opened and read, and 0 when there is no path or it does not open.
// The software page is emptied before that is known, so its tree never refers to records of an
// earlier audit.
int CFenwix_k7Dlg::ReadAuditFile()
{
    softwarePage->ShowSoftwareControls(false, false);
    softwarePage->executables.clear();
    softwarePage->dlls.clear();
    softwarePage->tree->clear();
    softwarePage->list->clear();
    // Without a user number the audit is looked up under the name "qvaudit".
    const std::string number
        = currentUserNumber.isEmpty() ? "qvaudit" : qv::os::ToCp1252(currentUserNumber);
    const fs::path file = AuditFilePath(folder, number);
    CAuditFileReader reader;
    if (file.empty() || !reader.Open(file))
        return 0;
    AuditData data;
    reader.ReadAll(data);
    // From here on the name and number stored in the file replace the ones used to find it.
    currentUserName = Text(data.strUserName);
    currentUserNumber = Text(data.strUserNumber);
    SetDlgItemText(1031, currentUserName);
    audit.strUserName = data.strUserName;
    audit.strUserNumber = data.strUserNumber;
    audit.strLastAudit = data.strLastAudit;
    if (settings.getSystem && data.bSystem) {
        audit.bSystem = 1;
        audit.system = data.system;
        ShowSystemSection();
    }
    if (settings.getMemory && data.bMemory) {
        audit.bMemory = 1;
        audit.memory = data.memory;
        ShowMemorySection();
    }
    // A count of 0 still passes: the section then has no drives, and ShowDriveSection empties the
    // list.
    if (settings.getHarddrive && data.nDrives >= 0) {
        audit.nDrives = data.nDrives;
        audit.drives = data.drives;
        ShowDriveSection();
    }
    if (settings.getNetwork && data.bNetwork) {
        audit.bNetwork = 1;
        audit.network = data.network;
        ShowNetworkSection();
    }
    if (settings.getSoftware) {
        // Both lists keep every record the file holds.
        softwarePage->executables = data.executables;
        softwarePage->dlls = data.dlls;
        // The button needs both sections, although the records of a single one have already been
        // copied to the page.
        if (data.bExecutables && data.bDlls)
            softwarePage->ShowSoftwareControls(true, false);
    }
    return 1;
}

void CFenwix_k7Dlg::ShowSystemSection()
{
    for (int i = 0; i < kSystemValues; ++i)
        systemPage->fields[i]->setText(Text(audit.system[i]));
}

void CFenwix_k7Dlg::ShowMemorySection()
{
    for (int r = 0; r < 3; ++r) {
        // The values come in pairs of total and available, one pair to a row: the page file, row
        // 2, uses values 4 and 5.
        const int64_t total = AuditNumber(audit.memory[r * 2]);
        const int64_t available = AuditNumber(audit.memory[r * 2 + 1]);
        std::string used, availablePercent;
        // Worked out from the byte counts, not from the rounded megabytes: 1,073,741,824 total
        // with 268,435,456 available shows "1024 MB", "256 MB", "75.00%" and "25.00%".
        MemoryPercentages(total, available, used, availablePercent);
        memoryPage->fields[r][0]->setText(Text(FormatMegabytes(total)));
        memoryPage->fields[r][1]->setText(Text(FormatMegabytes(available)));
        memoryPage->fields[r][2]->setText(Text(used));
        memoryPage->fields[r][3]->setText(Text(availablePercent));
    }
}

void CFenwix_k7Dlg::ShowDriveSection()
{
    drivePage->list->clear();
    // The page keeps its own copy for the detail fields. The index stored in each row below refers
    // to it, so rows and records have to be replaced together.
    drivePage->drives = audit.drives;
    QList<QTreeWidgetItem*> rows;
    for (size_t i = 0; i < audit.drives.size(); ++i) {
        const AuditDriveRecord& d = audit.drives[i];
        // An empty total stays blank and does not go through the size rule.
        const QString total = d.Value(7).empty() ? QString() : Text(FormatAuditSize(d.Value(7)));
        auto* row = new QTreeWidgetItem({Text(d.Value(1)), Text(d.Value(2)), Text(d.Value(3)),
                                         total, Text(d.strUsedPercent), Text(d.strFreePercent)});
        row->setData(0, Qt::UserRole, static_cast<uint>(i));
        rows.append(row);
    }
    drivePage->list->addTopLevelItems(rows);
}

void CFenwix_k7Dlg::ShowNetworkSection()
{
    networkPage->hostName->setText(Text(audit.network[0]));
    networkPage->ipAddress->setText(Text(audit.network[1]));
}

// Fills the tree as OnLoadSoftware does, but leaves the visibility of the button and the lists
// alone.
void CFenwix_k7Dlg::LoadSoftwareTree()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    softwarePage->FillSoftwareTree();
    QGuiApplication::restoreOverrideCursor();
}

void CFenwix_k7Dlg::OnExport()
{
    std::vector<std::string> numbers;
    const QList<QTreeWidgetItem*> rows = searchPage->list->selectedItems();
    // Walking the rows from the top puts the numbers in the order the user sees, which
    // selectedItems does not promise.
    for (int i = 0; i < searchPage->list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = searchPage->list->topLevelItem(i);
        // Taken from the visible column, so the export gets the number as the audit file spells
        // it, without padding.
        if (rows.contains(row))
            numbers.push_back(qv::os::ToCp1252(row->text(1)));
    }
    if (numbers.empty()) {
        // An empty list is filled first, so there is something to select after the message. The
        // export itself still ends here.
        if (searchPage->list->topLevelItemCount() == 0)
            searchPage->OnGetUsers();
        AfxMessageBox(kExportNoUsersText);
        return;
    }
    const QString target
        = qv::ui::CurrentUiHost().GetSaveFileName(this, QString(), "export.txt", "*.*");
    // An empty name means that the file dialog was cancelled.
    if (target.isEmpty())
        return;
    std::string message;
    if (!ExportAuditFiles(numbers, folder, target.toStdString(), message))
        AfxMessageBox(Text(message));
}

// ---- closing and automation

bool CFenwix_k7Dlg::CanClose()
{
    // While a client holds the viewer, the window is just hidden and the caller is told not to go
    // on. The program then ends through LastHoldGone.
    if (m_proxy && m_proxy->Holds() > 0) {
        hide();
        return false;
    }
    return true;
}

void CFenwix_k7Dlg::CloseDialog()
{
    if (!CanClose())
        return;
    EndDialog(IDOK);
    Q_EMIT ProgramEnds();
}

// OK and Cancel take the same path, so neither can end the program past the clients' holds.
void CFenwix_k7Dlg::OnOK()
{
    CloseDialog();
}
void CFenwix_k7Dlg::OnCancel()
{
    CloseDialog();
}

// The pointer is kept but not owned. The object has to outlive its use in CanClose, which asks it
// for the holds.
void CFenwix_k7Dlg::SetAutomation(CFenwix_k7DlgAutoProxy* proxy)
{
    m_proxy = proxy;
    connect(proxy, &CFenwix_k7DlgAutoProxy::LastHoldGone, this, [this] {
        // A visible window means the user is still working, so the last release changes nothing
        // then. Only a window that is hidden, as CanClose leaves it, lets the program end.
        if (!isVisible())
            Q_EMIT ProgramEnds();
    });
}

CFenwix_k7DlgAutoProxy::CFenwix_k7DlgAutoProxy(QObject* parent) : QObject(parent) { }

bool CFenwix_k7DlgAutoProxy::Register(const QDBusConnection& connection, const QString& service)
{
    QDBusConnection bus = connection;
    // The object goes onto the bus before the service name, so a client that sees the name already
    // finds the object. The flag exports just the scriptable slots, Hold and Release.
    if (!bus.isConnected()
        || !bus.registerObject(kAutomationPath, this, QDBusConnection::ExportScriptableSlots)
        || !bus.registerService(service))
        return false;
    // The watcher exists only after a successful registration, which is why Hold and DropClient
    // test the pointer.
    m_watcher = new QDBusServiceWatcher(this);
    m_watcher->setConnection(bus);
    m_watcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
            &CFenwix_k7DlgAutoProxy::DropClient);
    return true;
}

int CFenwix_k7DlgAutoProxy::Holds() const
{
    int holds = 0;
    for (int n : m_holds)
        holds += n;
    return holds;
}

void CFenwix_k7DlgAutoProxy::Hold()
{
    // The message may be asked for only during a call from the bus. Calls from inside the program
    // are counted together under an empty name, which is not watched.
    const QString client = calledFromDBus() ? message().service() : QString();
    // Tested before the count goes up, so a client is put on watch with its first hold and not
    // again with later ones.
    if (m_watcher && !client.isEmpty() && !m_holds.contains(client))
        m_watcher->addWatchedService(client);
    ++m_holds[client];
}

void CFenwix_k7DlgAutoProxy::Release()
{
    const QString client = calledFromDBus() ? message().service() : QString();
    auto it = m_holds.find(client);
    // A client without holds changes nothing, so it cannot release those of another.
    if (it == m_holds.end())
        return;
    // After two holds, the first release leaves 1 and the second reaches 0, which removes the
    // entry and the watch.
    if (--it.value() == 0)
        DropClient(client);
}

// Reached from the final Release and also when a client leaves the bus. In the second case all its
// holds go at once, however many were left.
void CFenwix_k7DlgAutoProxy::DropClient(const QString& client)
{
    if (m_watcher && !client.isEmpty())
        m_watcher->removeWatchedService(client);
    // remove gives the number of entries taken out. It is 0 for a client that had none, so such a
    // call does not announce the end of the holds a second time.
    if (m_holds.remove(client) && Holds() == 0)
        Q_EMIT LastHoldGone();
}
