/*
 * Edits a table of fixed-size captions through a grid whose cells map to caption ids. OnSetup
 * copies the captions from g_SystemSettings into the grid's own block, FillCells shows that block,
 * and an edit passes through CaptionDelegate to OnEditEnd, which may also rename related captions
 * in the block. Text typed into a cell stays in that cell until CellBlock merges the cells over
 * the block, for OK or for an export. Here g_SystemSettings is written in StoreCaptions alone, so
 * Cancel leaves the captions there as they were.
 */
#include "CFieldNamesDlg.h"

#include "CBalloonPopup.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "FieldCaptions.h"
#include "FieldNameTable.h"
#include "MessageBox.h"
#include "SupervisorDialogs.h"
#include "SupervisorSwitches.h"
#include "SystemSettings.h"
#include "UiHost.h"

#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstring>

namespace qv::overseer {

namespace {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

// Counted in Windows-1252 bytes without the closing zero; an entry in the block is one byte
// longer.
constexpr int kMaxCaption = 20;
const char kMissing[] = "*MISSING*";
const char kNameTableFile[] = "Fnames.ntb";

const char kInstructions[]
    = "Field List\n\nYou can edit many of the field names shown on Quorvane's dialogs. Double "
      "click on an item to change its name.\n\nSome of the items have ampersands (&). These "
      "cause the letter that follows the ampersand to be underlined on the Quorvane screen so "
      "you can use the alt key to quickly navigate to that item. \n\n\n\nPress ESC or click "
      "here to close these instructions.";

const QColor kUnusedCell(0, 128, 128);

// The range is half open. Code that turns an id into a block offset relies on this test, because
// Caption does not check its id.
bool IsCaptionId(int id)
{
    return id >= kFirstCaptionId && id < kFirstCaptionId + kCaptionCount;
}

// The bounded length lets an entry that fills all 20 bytes without a zero be read without running
// into its neighbour.
std::string EntryText(const char* entry)
{
    return std::string(entry, strnlen(entry, kMaxCaption));
}

// Clearing first leaves no tail of a longer old text and guarantees the closing zero: 25 bytes
// copied into a 21-byte entry keep the first 20. The size must be at least 1, or size - 1 wraps
// around.
void CopyText(char* out, size_t size, std::string_view text)
{
    std::memset(out, 0, size);
    std::memcpy(out, text.data(), std::min(text.size(), size - 1));
}

// Edits of a cell end here, so that the grid decides what the cell keeps.
class CaptionDelegate : public QStyledItemDelegate
{
public:
    explicit CaptionDelegate(CFieldNamesGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) { }

    // The base class is not called, as it would write the editor's text to the model itself. A
    // text that OnEditEnd turns down therefore leaves the cell as it was.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            m_grid->OnEditEnd(index.row(), index.column(), edit->text());
    }

private:
    CFieldNamesGrid* m_grid;
};

QString NameTableStart()
{
    return QString::fromStdString(HostDataPath(kNameTableFile));
}

} // namespace

// ---- the grid

CFieldNamesGrid::CFieldNamesGrid(QWidget* parent)
    : QTableView(parent), m_pModel(new QStandardItemModel(this)),
      m_captions(static_cast<size_t>(kNameTableSize), '\0')
{
    setObjectName(QStringLiteral("FieldNamesGrid"));
    setModel(m_pModel);
    // A view does not take ownership of its delegate; the grid frees it as its parent object.
    setItemDelegate(new CaptionDelegate(this));
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

// The block is a parameter so that the same arithmetic serves the working captions and the copy
// CellBlock makes. The id two above kFirstCaptionId starts at byte 42.
char* CFieldNamesGrid::Caption(std::vector<char>& block, int id) const
{
    return block.data() + static_cast<size_t>(id - kFirstCaptionId) * kCaptionSize;
}

std::string CFieldNamesGrid::WorkingCaption(int id) const
{
    if (!IsCaptionId(id))
        return {};
    return EntryText(m_captions.data() + static_cast<size_t>(id - kFirstCaptionId) * kCaptionSize);
}

// Gives 0 outside the grid, the value FindRelatedNames also skips as an unused table cell.
int CFieldNamesGrid::CaptionId(int row, int column) const
{
    if (row < 0 || row >= m_nRows || column < 0 || column >= m_nCols)
        return 0;
    return FieldNameTable[row].anIds[column];
}

QString CFieldNamesGrid::CellText(int row, int column) const
{
    const QStandardItem* item = m_pModel->item(row, column);
    return item ? item->text() : QString();
}

void CFieldNamesGrid::OnSetup()
{
    // Working on a copy is what allows Cancel to drop the edits.
    std::memcpy(m_captions.data(), g_SystemSettings.aszCaptions, kNameTableSize);
    m_nRows = CountFieldNameRows();
    // Clearing the model drops its items and header labels too, so both are set again below.
    m_pModel->clear();
    m_pModel->setRowCount(m_nRows);
    m_pModel->setColumnCount(m_nCols);
    QStringList top, side;
    for (int c = 0; c < m_nCols; ++c)
        top << QString::fromLatin1(kFieldNameSectionNames[c]);
    for (int r = 0; r < m_nRows; ++r)
        side << QString::fromLatin1(FieldNameTable[r].szName);
    m_pModel->setHorizontalHeaderLabels(top);
    m_pModel->setVerticalHeaderLabels(side);
    FillCells();
    resizeColumnsToContents();
}

// Items are created on the first pass and reused later, so this can be called again whenever the
// block has changed. Cells without a caption id are coloured and lose the editable flag, which
// keeps the editor and ClearCurrentCell away from them.
void CFieldNamesGrid::FillCells()
{
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c) {
            QStandardItem* item = m_pModel->item(r, c);
            if (!item) {
                item = new QStandardItem;
                m_pModel->setItem(r, c, item);
            }
            const int id = CaptionId(r, c);
            if (!IsCaptionId(id)) {
                item->setText(QString());
                item->setBackground(kUnusedCell);
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                continue;
            }
            const std::string caption = WorkingCaption(id);
            item->setText(caption.empty() ? QString::fromLatin1(kMissing) : FromCp1252(caption));
            item->setBackground(Qt::white);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        }
    viewport()->update();
}

void CFieldNamesGrid::OnEditEnd(int row, int column, const QString& text)
{
    const int id = CaptionId(row, column);
    if (!IsCaptionId(id) || text.isEmpty())
        return;
    // Taken from the cell before anything changes, because FindRelatedNames looks for captions
    // that match the old text.
    m_strOldText = ToCp1252(CellText(row, column));
    m_strNewText = ToCp1252(text);
    ChangeRelatedNames(id, m_strNewText);
    // Must come last. The edited id is not among the related ones, so if the captions were
    // changed, FillCells has just put its old caption back: with "User" changed to "Client", the
    // cell shows "User" again until this line.
    if (QStandardItem* item = m_pModel->item(row, column))
        item->setText(text);
}

// Blanks the cell without passing through OnEditEnd, so no question about related names is asked.
// With no current cell the index is invalid and the item is null.
void CFieldNamesGrid::ClearCurrentCell()
{
    QStandardItem* item = m_pModel->itemFromIndex(currentIndex());
    if (item && (item->flags() & Qt::ItemIsEditable))
        item->setText(QString());
}

void CFieldNamesGrid::keyPressEvent(QKeyEvent* event)
{
    // Caught before the base class, since the edit triggers let a key press open the editor. While
    // a cell is being edited, the key is passed on.
    if (event->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
        ClearCurrentCell();
        return;
    }
    QTableView::keyPressEvent(event);
}

// Collects in two passes: first the other ids in table rows that contain this id, leaving out rows
// whose name starts with an asterisk, then captions anywhere whose normalized text equals that of
// m_strOldText. Entries are appended, so the caller empties the list first.
int CFieldNamesGrid::FindRelatedNames(int id, std::vector<RelatedName>& list) const
{
    const auto add = [&](int other, const char* rowName) {
        // Once the list is full, further names are dropped without notice.
        if (static_cast<int>(list.size()) >= kMaxRelatedNames)
            return;
        RelatedName entry {};
        entry.nId = other;
        CopyText(entry.szRowName, sizeof entry.szRowName, rowName);
        CopyText(entry.szCaption, sizeof entry.szCaption, WorkingCaption(other));
        list.push_back(entry);
    };
    // An id can turn up in several rows and in both passes; this keeps it to one entry.
    const auto listed = [&](int other) {
        return std::any_of(list.begin(), list.end(),
                           [other](const RelatedName& e) { return e.nId == other; });
    };
    for (int r = 0; r < m_nRows; ++r) {
        const FieldNameRow& row = FieldNameTable[r];
        if (row.szName[0] == '*'
            || std::find(row.anIds, row.anIds + m_nCols, id) == row.anIds + m_nCols)
            continue;
        for (int c = 0; c < m_nCols; ++c)
            if (row.anIds[c] != 0 && row.anIds[c] != id && !listed(row.anIds[c]))
                add(row.anIds[c], row.szName);
    }
    const std::string key = NormalizeCaption(m_strOldText);
    for (int other = kFirstCaptionId; other < kFirstCaptionId + kCaptionCount; ++other) {
        const std::string caption = WorkingCaption(other);
        if (other == id || caption.empty() || listed(other) || NormalizeCaption(caption) != key)
            continue;
        add(other, "");
    }
    return static_cast<int>(list.size());
}

// Changes the related captions in the block, not the edited one, whose new text OnEditEnd puts in
// its cell. An unchanged text returns before the question, and any answer but Yes leaves the block
// alone.
void CFieldNamesGrid::ChangeRelatedNames(int id, const std::string& newText)
{
    if (newText == m_strOldText)
        return;
    m_related.clear();
    FindRelatedNames(id, m_related);
    if (AfxMessageBox(QStringLiteral("Change all related field names?"), MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return;
    for (const RelatedName& entry : m_related)
        CopyText(Caption(m_captions, entry.nId), kCaptionSize, newText);
    FillCells();
}

std::vector<char> CFieldNamesGrid::CellBlock() const
{
    // Starting from the block keeps the captions of ids that no cell shows.
    std::vector<char> block = m_captions;
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c) {
            const int id = CaptionId(r, c);
            if (!IsCaptionId(id))
                continue;
            std::string text = ToCp1252(CellText(r, c));
            text.resize(std::min(text.size(), static_cast<size_t>(kMaxCaption)));
            // The comparison below reads up to 21 bytes. An entry without its zero therefore
            // differs from any cell text, which is at most 20 bytes, and is rewritten with one.
            char* entry = Caption(block, id);
            // An entry whose text stays keeps its bytes, so OK rewrites only what changed.
            if (std::string(entry, strnlen(entry, kCaptionSize)) != text)
                CopyText(entry, kCaptionSize, text);
        }
    return block;
}

// The working block is updated along with the settings, so both hold the same captions afterwards.
void CFieldNamesGrid::StoreCaptions()
{
    m_captions = CellBlock();
    std::memcpy(g_SystemSettings.aszCaptions, m_captions.data(), kNameTableSize);
}

void CFieldNamesGrid::ImportNameTable()
{
    const QString path = qv::ui::AskOpenFileName(this, QStringLiteral("Open"), NameTableStart(),
                                                 QStringLiteral("Data files (*.ntb)|*.ntb||"));
    if (!path.isEmpty()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            AfxMessageBox(QStringLiteral("Error: Cannot open file"), MB_ICONSTOP);
        } else {
            m_strFileName = path;
            // A short file replaces just the bytes it reaches. With 50 bytes read, the entries
            // starting at 0, 21 and 42 are reached and get their zeros at 20, 41 and 62; later
            // ones keep their captions. A failed read gives -1 and skips the loop.
            const qint64 got = file.read(m_captions.data(), kNameTableSize);
            // Every entry the file reached ends within its 21 bytes, so that a caption without
            // its zero does not run into the next one.
            for (qint64 entry = 0; got > 0 && entry * kCaptionSize < got; ++entry)
                m_captions[static_cast<size_t>(entry * kCaptionSize + kMaxCaption)] = '\0';
        }
    }
    FillCells();
}

void CFieldNamesGrid::ExportNameTable()
{
    const QString path = qv::ui::AskSaveFileName(this, QStringLiteral("Save As"), NameTableStart(),
                                                 QStringLiteral("Name Tables (*.ntb)|*.ntb||"));
    if (path.isEmpty())
        return;
    // The cells' texts, as the person sees them now.
    const std::vector<char> block = CellBlock();
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failed write
    // leaves an existing file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(block.data(), kNameTableSize) != kNameTableSize || !file.commit()) {
        AfxMessageBox(QStringLiteral("Error: Cannot create file"), MB_ICONSTOP);
        return;
    }
    m_strFileName = path;
    AfxMessageBox(QStringLiteral("File written"), MB_ICONINFORMATION);
}

// ---- the dialog

CFieldNamesDlg::CFieldNamesDlg(QWidget* parent)
    : CDialog(parent, 400, 282), m_pGrid(new CFieldNamesGrid(this))
{
    setObjectName(QStringLiteral("FieldNamesDlg"));
    setWindowTitle(QStringLiteral("Edit Field Names"));
    Place(m_pGrid, 7, 7, 386, 246);
    RegisterItem(IDC_GRID, m_pGrid);
    AddButton(IDC_IMPORT, QStringLiteral("Import"), 7, 261, 50, 14);
    AddButton(IDC_EXPORT, QStringLiteral("Export"), 61, 261, 50, 14);
    AddButton(IDC_SHOW_INSTRUCTIONS, QStringLiteral("Show Instructions"), 115, 261, 70, 14);
    AddButton(IDOK, QStringLiteral("OK"), 235, 261, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 289, 261, 50, 14);
    AddButton(IDC_HELP, QStringLiteral("Help"), 343, 261, 50, 14);
    connect(Item<QPushButton>(IDC_IMPORT), &QPushButton::clicked, m_pGrid,
            &CFieldNamesGrid::ImportNameTable);
    connect(Item<QPushButton>(IDC_EXPORT), &QPushButton::clicked, m_pGrid,
            &CFieldNamesGrid::ExportNameTable);
    connect(Item<QPushButton>(IDC_SHOW_INSTRUCTIONS), &QPushButton::clicked, this,
            &CFieldNamesDlg::OnShowInstructions);
    connect(Item<QPushButton>(IDC_HELP), &QPushButton::clicked, this, &CFieldNamesDlg::OnHelp);
}

CFieldNamesDlg::~CFieldNamesDlg()
{
    delete m_pBalloon;
}

bool CFieldNamesDlg::OnInitDialog()
{
    // Import and Export are offered only when this switch is on; the grid itself works either way.
    const bool exchange = g_Switches.bImportExport != 0;
    ShowItem(IDC_IMPORT, exchange);
    ShowItem(IDC_EXPORT, exchange);
    m_pGrid->OnSetup();
    return CDialog::OnInitDialog();
}

void CFieldNamesDlg::OnOK()
{
    m_pGrid->StoreCaptions();
    EndDialog(IDOK);
}

void CFieldNamesDlg::OnShowInstructions()
{
    // One balloon at a time: an earlier one is removed here, and the button stays disabled until
    // event() receives kBalloonClosedEvent.
    delete m_pBalloon;
    m_pBalloon = new CBalloonPopup(this, 250, 400, 20, 20, QString::fromLatin1(kInstructions),
                                   CBalloonPopup::Look::Supervisor);
    CBalloonPopup::MoveToScreenCorner(m_pBalloon);
    EnableItem(IDC_SHOW_INSTRUCTIONS, false);
}

void CFieldNamesDlg::OnHelp()
{
    ShowHelp(this, 12052, QStringLiteral("lHelp_SUPER_FldLists"));
}

bool CFieldNamesDlg::event(QEvent* event)
{
    if (event->type() == kBalloonClosedEvent) {
        EnableItem(IDC_SHOW_INSTRUCTIONS, true);
        return true;
    }
    return CDialog::event(event);
}

// Registers the function that opens the dialog. The dialog is a local object, so it and its grid
// last for one DoModal call, whose result goes back to the caller.
void InstallFieldNamesDialog()
{
    SetSupervisorDialog(SupervisorDialog::FieldNames, [](QWidget* parent, int) {
        CFieldNamesDlg dialog(parent);
        return dialog.DoModal();
    });
}

} // namespace qv::overseer
