// The print of an audit: the chosen blocks one below the other, the software lists on pages of
// their own, page numbers written once the layout is done.
#include "AuditTexts.h"
#include "AuditViewer.h"
#include "Cp1252.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace {

constexpr char kFont[] = "Times New Roman";
constexpr int kLeft = 100;
constexpr int kRight = 2060;
// The lowest top edge at which a software row may still start; such a row ends at 2740 on a page
// 2970 high.
constexpr int kPageBottom = 2700;

QString Text(const std::string& bytes)
{
    return qv::os::FromCp1252(bytes);
}

// Text of 1000 characters or more is not cut but left out, with a message; the rest of the layout
// goes on. The longest text written has 999.
void WriteCheckedText(VpeHandle doc, int x1, int y1, int x2, int y2, const QString& text)
{
    if (text.size() >= 1000) {
        AfxMessageBox(kStringTooLongText);
        return;
    }
    VpeWrite(doc, x1, y1, x2, y2, text);
}

// The font and its attributes stay set in the document until the next call, so each writer chooses
// its own before it writes.
void Font(VpeHandle doc, int size, int align, int bold, int underlined)
{
    VpeSelectFont(doc, kFont, size);
    VpeSetFontAttr(doc, align, bold, underlined, 0);
}

// The rule lies 30 below y, so a block's content has to start lower than that; the callers begin
// at y + 40 or below.
void BlockTitle(VpeHandle doc, int y, const QString& title)
{
    Font(doc, 12, ALIGN_CENTER, 1, 0);
    WriteCheckedText(doc, kLeft, y - 20, kRight, y + 50, title);
    VpeLine(doc, kLeft, y + 30, kRight, y + 30);
}

// Right-aligned bold label and plain value, in the left (0) or right (1) column.
void LabelRow(VpeHandle doc, int column, int y, const QString& label, const QString& value)
{
    // The left column has its label from 125 to 525 and its value from 525 to 1030; the right
    // column is the same, moved by 1000.
    const int x = column == 0 ? 125 : 1125;
    Font(doc, 10, ALIGN_RIGHT, 1, 0);
    WriteCheckedText(doc, x, y, x + 400, y + 40, label);
    Font(doc, 10, ALIGN_LEFT, 0, 0);
    WriteCheckedText(doc, x + 400, y, x + 905, y + 40, value);
}

// Leaves bold and underline switched on, so values written after it need their own Font call.
void Heading(VpeHandle doc, int x1, int y1, int x2, int y2, const QString& text, int align)
{
    Font(doc, 10, align, 1, 1);
    WriteCheckedText(doc, x1, y1, x2, y2, text);
}

// The date comes from the system values, the same one that the system block prints as the audit
// run time. With y at 130 the last row ends at 310, clear of the next block at 360.
void PrintSummarySection(VpeHandle doc, int y, const AuditData& a, const QString& userName)
{
    VpeSetPen(doc, 4, 0, 0);
    Font(doc, 20, ALIGN_CENTER, 1, 0);
    WriteCheckedText(doc, kLeft, y - 40, kRight, y + 60, "Audit Summary for " + userName);
    VpeLine(doc, kLeft, y + 40, kRight, y + 40);
    LabelRow(doc, 0, y + 60, "Audit Date and Time: ", Text(a.system[16]));
    LabelRow(doc, 0, y + 100, "Quorvane User Name: ", userName);
    LabelRow(doc, 0, y + 140, "Quorvane User Number: ", Text(a.strUserNumber));
}

void PrintSystemSection(VpeHandle doc, int y, const AuditData& a)
{
    BlockTitle(doc, y, "System Information");
    struct Group
    {
        int column, top;
        const char* title;
        std::vector<std::pair<const char*, int>> rows;
    };
    // The numbers beside the labels count from 1 and the loop takes one off: "Name: " with 5 reads
    // a.system[4]. The tops are offsets from y and leave room for the rows above: four rows under
    // a heading at 60 end at 270, before the next group at 290.
    const Group groups[] = {
        {0,
         60,
         "User Information",
         {{"Registered User: ", 1},
          {"Registered Company: ", 2},
          {"User Name: ", 3},
          {"Computer Name: ", 4}}},
        {1,
         60,
         "Drive Summary",
         {{"Removable: ", 11}, {"Fixed: ", 12}, {"CD-ROM: ", 13}, {"Network: ", 14}}},
        {0,
         290,
         "Operating System Information",
         {{"Name: ", 5}, {"Version: ", 6}, {"Build Number: ", 7}}},
        {1,
         290,
         "Time Information",
         {{"Time Zone: ", 15}, {"GMT Offset: ", 16}, {"Audit Run Time: ", 17}}},
        {0, 480, "Processor Information", {{"Type: ", 8}, {"Speed: ", 9}, {"Number: ", 10}}},
        {1, 480, "Video Settings", {{"Resolution: ", 18}, {"Colors: ", 19}, {"Font size: ", 20}}},
    };
    for (const Group& g : groups) {
        const int x = g.column == 0 ? 125 : 1125;
        Heading(doc, x, y + g.top, x + 905, y + g.top + 50, g.title, ALIGN_CENTER);
        int row = y + g.top + 50;
        for (const auto& [label, n] : g.rows) {
            LabelRow(doc, g.column, row, label, Text(a.system[n - 1]));
            row += 40;
        }
    }
}

void PrintNetworkSection(VpeHandle doc, int y, const AuditData& a)
{
    BlockTitle(doc, y, "Network Information");
    LabelRow(doc, 0, y + 45, "Host Name: ", Text(a.network[0]));
    LabelRow(doc, 0, y + 85, "IP Address: ", Text(a.network[1]));
}

void PrintMemorySection(VpeHandle doc, int y, const AuditData& a)
{
    BlockTitle(doc, y, "Memory Information");
    Font(doc, 10, ALIGN_CENTER, 1, 0);
    // Stands above the Used and Free headings, the two columns that hold percentages.
    WriteCheckedText(doc, 1072, y + 40, 1340, y + 80, "Percentage");
    const std::pair<int, const char*> columns[]
        = {{400, "Total"}, {716, "Available"}, {1074, "Used"}, {1232, "Free"}};
    const int ends[] = {716, 1074, 1232, 1560};
    for (int c = 0; c < 4; ++c)
        Heading(doc, columns[c].first, y + 80, ends[c], y + 125, columns[c].second, ALIGN_CENTER);
    const char* rows[] = {"Physical: ", "Virtural: ", "Page File: "};
    for (int r = 0; r < 3; ++r) {
        const int row = y + 130 + r * 40;
        // The memory values come in pairs of total and available, so the page file in row 2 reads
        // entries 4 and 5.
        const int64_t total = AuditNumber(a.memory[r * 2]);
        const int64_t available = AuditNumber(a.memory[r * 2 + 1]);
        std::string used, availablePercent;
        MemoryPercentages(total, available, used, availablePercent);
        Font(doc, 10, ALIGN_RIGHT, 1, 0);
        WriteCheckedText(doc, 100, row, 300, row + 40, rows[r]);
        Font(doc, 10, ALIGN_CENTER, 0, 0);
        // The cells follow the order of the column headings; the available percentage is what
        // stands under "Free".
        const std::string cells[]
            = {FormatMegabytes(total), FormatMegabytes(available), used, availablePercent};
        for (int c = 0; c < 4; ++c)
            WriteCheckedText(doc, columns[c].first, row, ends[c], row + 40, Text(cells[c]));
    }
}

void PrintDriveSection(VpeHandle doc, int y, const AuditData& a)
{
    BlockTitle(doc, y, "Drive Information");
    // Column edges, headings and the cells of each row share one index, so a change to one of the
    // three needs the same change in the others.
    const std::pair<int, int> xs[]
        = {{120, 240},   {240, 540},   {540, 720},   {720, 920},   {920, 1050},
           {1050, 1250}, {1250, 1450}, {1450, 1650}, {1750, 1900}, {1900, 2050}};
    const char* headings[]
        = {"Letter",     "Label",      "Type",       "Serial Number", "File System",
           "Total Size", "Total Used", "Total Free", "Used",          "Free"};
    for (int c = 0; c < 10; ++c)
        Heading(doc, xs[c].first, y + 50, xs[c].second, y + 100, headings[c], ALIGN_LEFT);
    int row = y + 100;
    int count = 0;
    for (const AuditDriveRecord& d : a.drives) {
        // The first record without a drive letter ends the list, even if others follow. The limit
        // of 27 keeps the table on the page: below all other blocks y is 1560, the rows start at
        // 1660 and 27 of them end at 2740.
        if (d.Value(1).empty() || count == 27)
            break;
        const int64_t total = AuditNumber(d.Value(7));
        const int64_t used = AuditNumber(d.Value(8));
        // Sizes are formatted from the stored text, while the percentages need numbers. The free
        // share is worked out as total less used, not from value 9, so the two shares rest on the
        // same pair of numbers.
        const QString cells[] = {Text(d.Value(1)),
                                 Text(d.Value(2)),
                                 Text(d.Value(3)),
                                 Text(d.Value(4)),
                                 Text(d.Value(5)),
                                 Text(FormatAuditSize(d.Value(7))),
                                 Text(FormatAuditSize(d.Value(8))),
                                 Text(FormatAuditSize(d.Value(9))),
                                 Text(FormatPercent(used, total)),
                                 Text(FormatPercent(total - used, total))};
        Font(doc, 10, ALIGN_LEFT, 0, 0);
        for (int c = 0; c < 10; ++c)
            WriteCheckedText(doc, xs[c].first, row, xs[c].second, row + 40, cells[c]);
        row += 40;
        ++count;
    }
}

// What stays the same in the head on every page of one list; the folder is passed separately
// because it changes along the way.
struct SoftwareHead
{
    VpeHandle doc;
    QString userName;
    QString listTitle;
};

// The head of a software page; `top` is the title's top edge, the rest follows it.
void SoftwarePageHead(const SoftwareHead& h, int titleTop, int titleBottom, int line, int listTop,
                      int listLine, int columnsTop, int folderTop, const QString& folder)
{
    Font(h.doc, 20, ALIGN_CENTER, 1, 0);
    WriteCheckedText(h.doc, kLeft, titleTop, kRight, titleBottom,
                     "Audit Software Information for " + h.userName);
    VpeLine(h.doc, kLeft, line, kRight, line);
    Font(h.doc, 12, ALIGN_CENTER, 1, 0);
    WriteCheckedText(h.doc, kLeft, listTop, kRight, listTop + 50, h.listTitle);
    VpeLine(h.doc, kLeft, listLine, kRight, listLine);
    // These edges match those of the rows in PrintSoftwareList. The file name has no heading of
    // its own; its column lies below the folder line.
    const std::pair<int, int> columns[] = {{750, 880}, {900, 1030}, {1050, 1250}, {1260, 2080}};
    const char* titles[] = {"Date", "File Size", "Version", "Location"};
    for (int c = 0; c < 4; ++c)
        Heading(h.doc, columns[c].first, columnsTop, columns[c].second, columnsTop + 50, titles[c],
                ALIGN_LEFT);
    Heading(h.doc, 100, folderTop, 1100, folderTop + 50, folder, ALIGN_LEFT);
}

// The records are taken by value, so the sort leaves the caller's list in its order. A folder
// heading is written at each change of r[1], so a folder whose records did not stand together
// would be headed more than once.
void PrintSoftwareList(VpeHandle doc, int y, const QString& userName, const char* title,
                       std::vector<AuditSoftwareRecord> records)
{
    // The stable sort keeps records that compare equal in the order in which they came.
    std::stable_sort(records.begin(), records.end(), CompareSoftwareRecords);
    const SoftwareHead head {doc, userName, title};
    QString folder = records.empty() ? QString() : Text(records.front()[1]);
    // With y at 130 these positions come out as the fixed ones used after a page break below: 90,
    // 190, 170, 180, 225, 230 and 280, with the rows starting at 330. A change to one set needs
    // the same change in the other.
    SoftwarePageHead(head, y - 40, y + 60, y + 40, y + 50, y + 95, y + 100, y + 150, folder);
    int pos = y + 200;
    bool first = true;
    for (const AuditSoftwareRecord& r : records) {
        // The page head has already written the first record's folder, so the first round writes
        // no heading.
        if (!first && Text(r[1]) != folder) {
            folder = Text(r[1]);
            Heading(doc, 100, pos + 10, 500, pos + 60, folder, ALIGN_LEFT);
            pos += 60;
        }
        first = false;
        // Tested after the folder heading, which may itself push the row over the limit: from 2680
        // the heading moves pos to 2740, the page breaks, and the new page's head names the folder
        // again.
        if (pos > kPageBottom) {
            VpePageBreak(doc);
            SoftwarePageHead(head, 90, 190, 170, 180, 225, 230, 280, folder);
            pos = 330;
        }
        // The page head and the folder heading both change the font, so it is set again for each
        // row.
        Font(doc, 8, ALIGN_LEFT, 0, 0);
        WriteCheckedText(doc, 120, pos, 750, pos + 40, Text(r[0]));
        WriteCheckedText(doc, 750, pos, 880, pos + 40, Text(r[3]));
        WriteCheckedText(doc, 900, pos, 1030, pos + 40, Text(r[4]));
        WriteCheckedText(doc, 1050, pos, 1250, pos + 40, Text(r[2]));
        WriteCheckedText(doc, 1260, pos, 2080, pos + 40, Text(r[7]));
        pos += 30;
    }
}

} // namespace

CPrintOptions::CPrintOptions(QWidget* parent) : CDialog(parent, 200, 150)
{
    setWindowTitle("Print Configuration");
    // The array order is the order on screen; the ids do not rise evenly, as 1039 for the drives
    // stands before 1037 and 1038.
    const std::pair<int, const char*> boxes[]
        = {{1033, "Print Audit Information"},         {1034, "Print System Information"},
           {1035, "Print Network Information"},       {1036, "Print Memory Information"},
           {1039, "Print Drive Information"},         {1037, "Print Software Information (exe)"},
           {1038, "Print Software Information (dll)"}};
    int y = 7;
    for (const auto& [id, text] : boxes) {
        AddControl<QCheckBox>(id, 7, y, 140, 10)->setText(text);
        y += 14;
    }
    AddButton(1, "OK", 150, 7, 45, 14, true);
    AddButton(2, "Cancel", 150, 24, 45, 14);
    AddButton(3, "Select All", 150, 41, 45, 14);
    // Offers every block unless the caller sets `offered`, which has to happen before DoModal
    // because OnInitDialog reads it.
    offered = {true, true, true, true, true, true, true};
}

bool CPrintOptions::OnInitDialog()
{
    const std::pair<int, bool> boxes[]
        = {{1033, offered.summary}, {1034, offered.system}, {1035, offered.network},
           {1036, offered.memory},  {1039, offered.drives}, {1037, offered.executables},
           {1038, offered.dlls}};
    for (const auto& [id, shown] : boxes) {
        // Boxes that are not offered are hidden and unchecked, so OnOK reads them as not chosen.
        CheckDlgButton(id, BST_UNCHECKED);
        ShowItem(id, shown);
    }
    connect(Item<QPushButton>(3), &QPushButton::clicked, this, &CPrintOptions::OnSelectAll);
    return true;
}

void CPrintOptions::OnSelectAll()
{
    // The summary box is ticked without a look at `offered`; PrintOffer always offers it. The
    // others are ticked only when shown, so no hidden block gets chosen.
    CheckDlgButton(1033, BST_CHECKED);
    const std::pair<int, bool> boxes[]
        = {{1034, offered.system}, {1035, offered.network},     {1036, offered.memory},
           {1039, offered.drives}, {1037, offered.executables}, {1038, offered.dlls}};
    for (const auto& [id, shown] : boxes)
        if (shown)
            CheckDlgButton(id, BST_CHECKED);
}

void CPrintOptions::OnOK()
{
    chosen.summary = IsDlgButtonChecked(1033);
    chosen.system = IsDlgButtonChecked(1034);
    chosen.network = IsDlgButtonChecked(1035);
    chosen.memory = IsDlgButtonChecked(1036);
    chosen.drives = IsDlgButtonChecked(1039);
    chosen.executables = IsDlgButtonChecked(1037);
    chosen.dlls = IsDlgButtonChecked(1038);
    // With nothing ticked the dialog stays open after the message, so IDOK means that at least one
    // block was chosen.
    if (!chosen.Any()) {
        AfxMessageBox(kSelectPrintTypesText);
        return;
    }
    CDialog::OnOK();
}

// Offers the blocks that the audit settings collect, plus the summary in every case.
AuditPrintChoice CFenwix_k7Dlg::PrintOffer() const
{
    AuditPrintChoice offer;
    offer.summary = true;
    offer.system = settings.getSystem;
    offer.network = settings.getNetwork;
    offer.memory = settings.getMemory;
    offer.drives = settings.getHarddrive;
    // The two software boxes go together: if either list is empty, neither is offered.
    const bool software
        = settings.getSoftware && !softwarePage->executables.empty() && !softwarePage->dlls.empty();
    offer.executables = offer.dlls = software;
    return offer;
}

void CFenwix_k7Dlg::OnPrint()
{
    // Item 1031 holds the user name that PrintAudit puts into the titles; while it is empty there
    // is no audit to print.
    if (GetDlgItemText(1031).isEmpty()) {
        AfxMessageBox(kNoSelectedUserText);
        return;
    }
    CPrintOptions options(this);
    options.offered = PrintOffer();
    if (options.DoModal() != IDOK)
        return;
    // The preview is a window of its own: as a child it would cover the dialog.
    const VpeHandle doc = PrintAudit(options.chosen, nullptr);
    // Numbering the pages leaves the last one current, so the preview is set back to the first.
    VpeGotoPage(doc, 1);
    if (VpeNotifier* notifier = VpeGetNotifier(doc))
        connect(notifier, &VpeNotifier::PreviewClosed, qApp, [](VpeHandle closed) {
            // The zero timer puts off the close until control is back in the event loop, so the
            // document is not destroyed while its own signal is still being delivered. Using qApp
            // as the context keeps this working when the dialog is gone before the preview.
            QTimer::singleShot(0, qApp, [closed] { VpeCloseDoc(closed); });
        });
    VpePreviewDoc(doc, nullptr, 1);
}

// Lays out the whole document without showing it. The caller owns the returned handle and has to
// close it with VpeCloseDoc, as OnPrint does once the preview closes.
VpeHandle CFenwix_k7Dlg::PrintAudit(const AuditPrintChoice& choice, QWidget* parent)
{
    const QString userName = GetDlgItemText(1031);
    const VpeHandle doc = VpeOpenDoc(parent, "Audit Summary for " + userName, 2100, 2970, 0);
    VpeSetPen(doc, 4, 0, 0);
    VpeSetTextColor(doc, 0);
    // The top of the next block; each printed block moves it down by its own height. With all of
    // them chosen the tops are 130, 360, 1070, 1250 and 1560; without the summary the system block
    // moves up to 130.
    int y = 130;
    // Remembers whether the first page holds anything, so that the software lists break to a new
    // page only when it does.
    bool blocks = false;
    if (choice.summary) {
        PrintSummarySection(doc, y, audit, userName);
        y = 360;
        blocks = true;
    }
    if (choice.system) {
        PrintSystemSection(doc, y, audit);
        y += 710;
        blocks = true;
    }
    if (choice.network) {
        PrintNetworkSection(doc, y, audit);
        y += 180;
        blocks = true;
    }
    if (choice.memory) {
        PrintMemorySection(doc, y, audit);
        y += 310;
        blocks = true;
    }
    // The last block of the first page, so y need not move on; the software lists start again at
    // 130.
    if (choice.drives) {
        PrintDriveSection(doc, y, audit);
        blocks = true;
    }
    if (settings.getSoftware) {
        // The lists are tested again here, so an empty one prints no page whatever the choice
        // says.
        const bool exes = choice.executables && !softwarePage->executables.empty();
        const bool dlls = choice.dlls && !softwarePage->dlls.empty();
        if (blocks && exes)
            VpePageBreak(doc);
        if (exes)
            PrintSoftwareList(doc, 130, userName, "Executables", softwarePage->executables);
        if (dlls) {
            // A page of its own, but never after a page left empty.
            if (blocks || exes)
                VpePageBreak(doc);
            PrintSoftwareList(doc, 130, userName, "DLL's", softwarePage->dlls);
        }
    }
    // The total for "1 of 3" is known only when the layout is complete, so the numbers are written
    // in a second pass over the finished pages.
    const int pages = VpeGetPageCount(doc);
    for (int i = 1; i <= pages; ++i) {
        VpeGotoPage(doc, i);
        Font(doc, 10, ALIGN_LEFT, 0, 0);
        WriteCheckedText(doc, 1850, 70, 2000, 110, QString("%1 of %2").arg(i).arg(pages));
    }
    return doc;
}
