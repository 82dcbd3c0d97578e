/*
 * Lays one or more settings-block lists, or the import field lists, as text on the pages of a
 * print engine document and shows that document in a preview filling the dialog. OnInitDialog
 * opens the document, writes all the text and then starts the preview, so the choices must be set
 * before the dialog runs. PrintList and PrintFieldLists work out the row positions, StartPage
 * begins a page and leaves the row font selected, and output goes through WriteItem, which turns
 * attribute bits into engine calls. The document handle and the first-page flag are the state
 * these methods share.
 */
#include "CPrintPreviewDlg.h"

#include "Cp1252.h"
#include "FixedText.h"
#include "ImportFieldTable.h"
#include "SystemSettings.h"

#include <QResizeEvent>

namespace qv::overseer {

using qv::os::FromCp1252;

namespace {

// Vertical positions on the page, in tenths of a millimetre. A second title goes 50 below the
// first, at 150, which keeps it above the headings at 200.
constexpr int kTitleLine = 100;
constexpr int kHeadingLine = 200;
constexpr int kFirstRow = 250;
constexpr int kRowHeight = 40;
// The lowest position at which a list row may begin. Rows start at 250 and step by 40, so the last
// one fits at 2570 and a page holds 59 rows.
constexpr int kLastRow = 2600;

// The rows' size lets the longest caption and priority description fit their columns on one
// line; a wrapped one would run into the row below.
constexpr int kTitleSize = 12;
constexpr int kSecondTitleSize = 10;
constexpr int kRowSize = 8;

// Attribute words as WriteItem reads them: 0x40 aligns right and 0x80 centres. The title value 129
// is 0x80 + 1, centred and bold. The remaining bits of 0x420 are not tested there.
constexpr int kPlain = 0x420;
constexpr int kRight = 0x420 | 0x40;
constexpr int kTitle = 129;

// Indexed by the PrintList value, so the order must follow that enum.
const char* const kListNames[kPrintListCount] = {
    "Categories",        "Products",         "Symptoms",        "Resolutions",
    "Priorities",        "User Status",      "Ticket Status",   "Location Status",
    "Technician Status", "Equipment Status", "Equipment Types", "Equipment Models",
};

// The page titles of one exchange set; code is printed as the second, smaller title line.
struct SetTitles
{
    int set;
    const char* title;
    const char* code;
};

// Searched by set number, so the order of the entries does not matter.
const SetTitles kSetTitles[] = {
    {kSetTickets, "Ticket Export/Import Fields", "Set=TICK"},
    {kSetUsers, "User Export/Import Fields", "Set=USER"},
    {kSetLocations, "Location Export/Import Fields", "Set=LOC"},
    {kSetTechnicians, "Technician Export/Import Fields", "Set=TECH"},
    {kSetEquipment, "Equipment Export/Import Fields", "Set=EQUP"},
    {kSetVendors, "Vendor Export/Import Fields", "Set=VEND"},
    {kSetComponents, "Component Export/Import Fields", "Set=CMPNT"},
};

// Gives the array of a status list that has code letters, or null for any other list. PrintList
// and ListSize also use the null as the test for the kind of list. Equipment Status gives null
// because its entries are plain texts, read by PickEntry.
const StatusListEntry* StatusList(int list)
{
    switch (list) {
    case kPrintUserStatus:
        return g_SystemSettings.aUserStatuses;
    case kPrintTicketStatus:
        return g_SystemSettings.aTicketStatuses;
    case kPrintLocationStatus:
        return g_SystemSettings.aLocationStatuses;
    case kPrintTechnicianStatus:
        return g_SystemSettings.aTechnicianStatuses;
    default:
        return nullptr;
    }
}

// Entry i of a pick list; the lists differ in width, so each is read through its own array.
QString PickEntry(int list, int i)
{
    switch (list) {
    case kPrintCategories:
        return FromCp1252(FixedText(g_SystemSettings.aszCategories[i]));
    case kPrintProducts:
        return FromCp1252(FixedText(g_SystemSettings.aszProducts[i]));
    case kPrintSymptoms:
        return FromCp1252(FixedText(g_SystemSettings.aszSymptoms[i]));
    case kPrintResolutions:
        return FromCp1252(FixedText(g_SystemSettings.aszResolutionCodes[i]));
    case kPrintEquipmentStatus:
        return FromCp1252(FixedText(g_SystemSettings.aszEquipmentStatuses[i]));
    case kPrintEquipmentTypes:
        return FromCp1252(FixedText(g_SystemSettings.aszEquipmentTypes[i]));
    case kPrintEquipmentModels:
        return FromCp1252(FixedText(g_SystemSettings.aszEquipmentModels[i]));
    default:
        return {};
    }
}

// The number of entries PrintList may visit. Priorities and status lists are printed to this full
// size; the pick lists usually end sooner, at their first empty entry.
int ListSize(int list)
{
    if (list == kPrintPriorities)
        return 5;
    if (StatusList(list) || list == kPrintEquipmentStatus)
        return 52;
    return 300;
}

// An unknown type letter leaves the Type column blank.
QString TypeWord(char type)
{
    switch (type) {
    case 'A':
        return QStringLiteral("Alpha");
    case 'D':
        return QStringLiteral("Date");
    case 'N':
        return QStringLiteral("Numeric");
    case 'T':
        return QStringLiteral("Time");
    case 'M':
        return QStringLiteral("Memo");
    default:
        return {};
    }
}

// Joins the lookup rule and the format rule of a field. The two letters are separate codes: 'T' as
// lookup means a technician, 'T' as type means a time. Lookup 'T' with type 'D' gives "Technician
// must be valid; Format YYYYMMDD".
QString Remarks(const ImportField& row)
{
    QString text;
    switch (row.chLookup) {
    case 'T':
        text = QStringLiteral("Technician must be valid");
        break;
    case 'U':
        text = QStringLiteral("User must be valid");
        break;
    case 'L':
        text = QStringLiteral("Location must be valid");
        break;
    case 'E':
        text = QStringLiteral("Equipment ID must be valid");
        break;
    case 'C':
        text = QStringLiteral("Component ID must be valid");
        break;
    case 'S':
        text = QStringLiteral("Status must be on list");
        break;
    case 'P':
        text = QStringLiteral("Priority must be on list");
        break;
    case 'Y':
        text = QStringLiteral("Must be Y or N");
        break;
    case 'Z':
        text = QStringLiteral("If ticket number entered, it must be valid");
        break;
    default:
        break;
    }
    const QString format = row.chType == 'T' ? QStringLiteral("Format HH:MM")
        : row.chType == 'D'                  ? QStringLiteral("Format YYYYMMDD")
                                             : QString();
    // The separator is added only after a lookup text, so a format standing alone does not begin
    // with "; ".
    if (!format.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("; ")) + format;
    return text;
}

} // namespace

CPrintPreviewDlg::CPrintPreviewDlg(int mode, QWidget* parent)
    : CDialog(parent, 400, 300), m_nMode(mode)
{
    setWindowTitle(QStringLiteral("Print Tables"));
    setSizeGripEnabled(true);
}

CPrintPreviewDlg::~CPrintPreviewDlg()
{
    VpeCloseDoc(m_hDoc);
}

// A list number outside the enum is ignored, which keeps the array index in range.
void CPrintPreviewDlg::SetChoice(int list, bool chosen)
{
    if (list >= 0 && list < kPrintListCount)
        m_bChoice[static_cast<size_t>(list)] = chosen;
}

// The steps depend on their order: the document must be open before anything is written, and the
// notifier comes from the open document.
bool CPrintPreviewDlg::OnInitDialog()
{
    m_hDoc = VpeOpenDoc(this, QStringLiteral("title"), 2150, 2800, 0x1010);
    m_bFirstPage = true;
    if (m_nMode == 1) {
        PrintFieldLists();
    } else {
        // Several chosen lists print one after the other in enum order, each starting on a new
        // page.
        for (int list = 0; list < kPrintListCount; ++list)
            if (m_bChoice[static_cast<size_t>(list)])
                PrintList(list);
    }
    // Writing moves on through the pages, so the document is set back to its first page before it
    // is shown.
    VpeGotoPage(m_hDoc, 1);
    // The engine's closing of its preview ends the dialog, as OK would.
    connect(VpeGetNotifier(m_hDoc), &VpeNotifier::PreviewClosed, this, [this] { EndDialog(IDOK); });
    VpePreviewDoc(m_hDoc, nullptr, 1);
    return true;
}

// Keeps the preview as large as the dialog. The window is tested because a resize can arrive while
// there is no preview.
void CPrintPreviewDlg::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    if (QWidget* preview = VpeWindowHandle(m_hDoc))
        preview->setGeometry(rect());
}

// The single place where text and page breaks reach the engine. Centre wins when both alignment
// bits are set.
void CPrintPreviewDlg::WriteItem(const TextItem& item)
{
    if (item.nKind == TextItem::PageBreak) {
        VpePageBreak(m_hDoc);
        return;
    }
    const int align = (item.nAttr & 0x80) ? ALIGN_CENTER : (item.nAttr & 0x40) ? ALIGN_RIGHT : 0;
    // The engine call takes underline before italic, while the attribute word has italic in bit 1
    // and underline in bit 2; hence the shift by 2 comes first.
    VpeSetFontAttr(m_hDoc, align, item.nAttr & 1, (item.nAttr >> 2) & 1, (item.nAttr >> 1) & 1);
    VpeWrite(m_hDoc, item.x1, item.y1, item.x2, item.y2, item.text);
}

// Sets the top edge only; the bottom keeps the TextItem default of 2800. Text too long for its
// column can therefore wrap downwards instead of being confined to one row.
void CPrintPreviewDlg::Write(int attr, int x1, int x2, int y, const QString& text)
{
    TextItem item;
    item.nAttr = attr;
    item.x1 = x1;
    item.x2 = x2;
    item.y1 = y;
    item.text = text;
    WriteItem(item);
}

void CPrintPreviewDlg::PageBreak()
{
    TextItem item;
    item.nKind = TextItem::PageBreak;
    WriteItem(item);
}

// Uses the font already selected for nothing: it picks the title sizes itself and ends on the row
// size, on which the headings and rows written next by the callers rely.
void CPrintPreviewDlg::StartPage(const QString& title, const QString& second)
{
    // A new document already has its first page, so a break here would leave that page blank.
    if (!m_bFirstPage)
        PageBreak();
    m_bFirstPage = false;
    VpeSelectFont(m_hDoc, QStringLiteral("Arial"), kTitleSize);
    Write(kTitle, 0, 2100, kTitleLine, title);
    if (!second.isEmpty()) {
        VpeSelectFont(m_hDoc, QStringLiteral("Arial"), kSecondTitleSize);
        Write(kTitle, 0, 2100, kTitleLine + 50, second);
    }
    VpeSelectFont(m_hDoc, QStringLiteral("Arial"), kRowSize);
}

// Prints one list over as many pages as it needs, in one of three layouts: priorities, status
// lists with code letters, or numbered pick lists.
void CPrintPreviewDlg::PrintList(int list)
{
    m_bPrinting[static_cast<size_t>(list)] = true;
    const StatusListEntry* statuses = StatusList(list);
    const QString title = QString::fromLatin1(kListNames[list]);
    // Run again for each new page, so that continuation pages repeat the title and column
    // headings.
    auto pageHead = [&] {
        StartPage(title);
        if (list == kPrintPriorities) {
            Write(kRight, 100, 200, kHeadingLine, QStringLiteral("Code"));
            Write(kPlain, 250, 500, kHeadingLine, QStringLiteral("Description"));
            Write(kPlain, 550, 2100, kHeadingLine, QStringLiteral("Exception Days"));
        } else if (statuses) {
            Write(kRight, 100, 250, kHeadingLine, QStringLiteral("Code"));
            Write(kPlain, 300, 2100, kHeadingLine, QStringLiteral("Description"));
        } else {
            Write(kPlain, 300, 2100, kHeadingLine, QStringLiteral("Description"));
        }
    };
    const int size = ListSize(list);
    int y = 0;
    for (int i = 0; i < size; ++i) {
        // The first entry opens the first page; later a page starts when the next row would begin
        // below kLastRow. After a row at 2570 the next would be at 2610, over 2600, so it goes to
        // 250 on a new page.
        if (i == 0 || y + kRowHeight > kLastRow) {
            pageHead();
            y = kFirstRow;
        } else {
            y += kRowHeight;
        }
        if (list == kPrintPriorities) {
            const PriorityRecord& priority = g_SystemSettings.aPriorities[i];
            // The code is a single character without a terminator, so its length of 1 is given
            // explicitly.
            Write(kRight, 100, 200, y, FromCp1252(std::string_view(&priority.cCode, 1)));
            Write(kPlain, 250, 500, y, FromCp1252(FixedText(priority.szDescription)));
            Write(kPlain, 550, 700, y, QString::number(priority.wExceptionDays));
        } else if (statuses) {
            const StatusListEntry& entry = statuses[i];
            // Unused slots are printed too, with a blank code. A zero letter is replaced by an
            // empty text so that no NUL character gets into the output.
            Write(kRight, 100, 250, y,
                  entry.cLetter ? FromCp1252(std::string_view(&entry.cLetter, 1)) : QString());
            Write(kPlain, 300, 2100, y, FromCp1252(FixedText(entry.szDescription)));
        } else {
            // The first empty entry ends a pick list. The page head has been written by then, so
            // an empty list still gives a page with its title and heading.
            const QString entry = PickEntry(list, i);
            if (entry.isEmpty())
                break;
            Write(kPlain, 300, 2100, y, entry);
            // Entries are numbered from 1, while the array index starts at 0.
            Write(kRight, 100, 200, y, QString::number(i + 1));
        }
    }
    m_bPrinting.fill(false);
}

// Walks the field table from row 1, leaving out row 0, up to the end marker. A change of set
// number starts a page, so the rows of one set must stand together in the table.
void CPrintPreviewDlg::PrintFieldLists()
{
    const auto& rows = ImportFieldTable();
    int previousSet = -1;
    int y = kFirstRow;
    for (size_t r = 1; r < rows.size() && rows[r].nSet != kSetEnd; ++r) {
        const ImportField& row = rows[r];
        if (row.nSet != previousSet) {
            previousSet = row.nSet;
            QString title, code;
            // A set without an entry in kSetTitles gets an empty title, and StartPage then leaves
            // out the second line.
            for (const SetTitles& set : kSetTitles)
                if (set.set == row.nSet) {
                    title = QString::fromLatin1(set.title);
                    code = QString::fromLatin1(set.code);
                }
            StartPage(title, code);
            Write(kRight, 100, 250, kHeadingLine, QStringLiteral("Field"));
            Write(kPlain, 300, 650, kHeadingLine, QStringLiteral("Description"));
            Write(kPlain, 700, 800, kHeadingLine, QStringLiteral("Type"));
            Write(kRight, 850, 1000, kHeadingLine, QStringLiteral("Size"));
            Write(kPlain, 1050, 2100, kHeadingLine, QStringLiteral("Remarks"));
            y = kFirstRow;
        } else {
            y += kRowHeight;
        }
        Write(kRight, 100, 250, y, QString::number(row.nFieldNr));
        Write(kPlain, 300, 650, y, FromCp1252(FixedText(row.szCaption)));
        Write(kPlain, 700, 800, y, TypeWord(row.chType));
        Write(kRight, 850, 1000, y, QString::number(row.nMaxLen));
        Write(kPlain, 1050, 2100, y, Remarks(row));
    }
}

} // namespace qv::overseer
