/*
 * Shows the solution tree, with the knowledge base texts of the selected row, and hands names and
 * texts back to the caller through m_Exchange. OnInitDialog loads the shared item list if needed,
 * lets FindCallerItem look for the caller's names, and then has FillTree build the rows. The list
 * is flat, with an item's children following it, and rows, m_rows and m_nSelect refer to items by
 * their index in it. Items may therefore be inserted only before FillTree runs, as OfferToAdd
 * does. Selecting a row leads through OnSelectionChanged to ShowTreeItem; OnPaste and
 * OnSearchTickets fill the exchange and its taken flags.
 */
#include "CSolutionTreeDlg.h"

#include "CAttachIcon.h"

#include "CBKB.h"
#include "CSolutionTreeTicketsDlg.h"
#include "Cp1252.h"
#include "FixedText.h"
#include "Paths.h"
#include "SystemSettings.h"

#include <QCheckBox>
#include <QFileIconProvider>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

// Indexed by tree level, 0 for category to 3 for resolution code, the same order TreeOrder gives.
constexpr int kPathIds[4]
    = {CSolutionTreeDlg::IDC_PATH_CATEGORY, CSolutionTreeDlg::IDC_PATH_PRODUCT,
       CSolutionTreeDlg::IDC_PATH_SYMPTOM, CSolutionTreeDlg::IDC_PATH_RESCODE};
// Runs parallel to kOpenIds and m_strSee: index i is the same reference in all three.
constexpr int kRefIds[3]
    = {CSolutionTreeDlg::IDC_REF1, CSolutionTreeDlg::IDC_REF2, CSolutionTreeDlg::IDC_REF3};
constexpr int kOpenIds[3] = {CSolutionTreeDlg::IDC_OPEN_REF1, CSolutionTreeDlg::IDC_OPEN_REF2,
                             CSolutionTreeDlg::IDC_OPEN_REF3};
// Counted in characters. In code page 1252 a character is one byte, so a full text takes 2000
// bytes with its terminator.
constexpr int kTextLimit = 1999;

// The exchange's names in the tree's order: category, product, symptom, resolution code.
std::array<char*, 4> TreeOrder(SolutionTreeExchange& x)
{
    // The pointers lead into the exchange itself, so writing through the array changes what the
    // caller gets back.
    return {x.szCategory, x.szProduct, x.szSymptom, x.szResCode};
}

// Keeps at most 50 characters and always terminates. The precision is needed because a string_view
// need not end in a zero byte; the target must have room for kTreeNameSize bytes.
void CopyName(char* to, std::string_view name)
{
    std::snprintf(to, kTreeNameSize, "%.*s", static_cast<int>(std::min<size_t>(name.size(), 50)),
                  name.data());
}

// Must not be called while no list is loaded. ItemCount gives 0 then, so a loop or check bounded
// by it never gets here.
TreeItemList& Items()
{
    return *g_ppTreeItems;
}

int ItemCount()
{
    return g_ppTreeItems ? static_cast<int>(g_ppTreeItems->size()) : 0;
}

bool TreeFileExists()
{
    std::error_code ec;
    // With the error_code a missing path or a file system error gives false instead of an
    // exception.
    return std::filesystem::is_regular_file(qv::os::ResolvePath(g_szTreeFilePath), ec);
}

} // namespace

CSolutionTreeDlg::CSolutionTreeDlg(QWidget* parent) : CDialog(parent, 360, 300)
{
    // Clears bPasteAllowed as well, so pasting stays off unless the caller turns it on after
    // construction.
    std::memset(&m_Exchange, 0, sizeof m_Exchange);
    setWindowTitle(QStringLiteral("Solution Tree"));
    setObjectName(QStringLiteral("SolutionTreeDlg"));

    auto* tree = AddControl<QTreeWidget>(IDC_TREE, 7, 7, 170, 236);
    tree->setColumnCount(2);
    tree->setHeaderLabels({QStringLiteral("Solution Tree"), QStringLiteral("Last Ticket Count")});
    tree->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    tree->setColumnWidth(0, 160);
    tree->setColumnWidth(1, 100);
    tree->setRootIsDecorated(true);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setIconSize(QSize(16, 16));

    const char* levels[4] = {"Category", "Product", "Symptom", "Resolution"};
    for (int i = 0; i < 4; ++i) {
        AddStatic(QString::fromLatin1(levels[i]), 184, 9 + 11 * i, 40, 8);
        AddStatic(QString(), 226, 9 + 11 * i, 127, 8, kPathIds[i]);
    }
    AddStatic(QStringLiteral("Standard Problem Description"), 184, 56, 169, 8, IDC_PROBLEM_LABEL);
    AddControl<QPlainTextEdit>(IDC_PROBLEM, 184, 66, 169, 50)->setReadOnly(true);
    AddStatic(QStringLiteral("Standard Resolution Description"), 184, 120, 169, 8,
              IDC_RESOLUTION_LABEL);
    AddControl<QPlainTextEdit>(IDC_RESOLUTION, 184, 130, 169, 50)->setReadOnly(true);
    AddStatic(QStringLiteral("References"), 184, 184, 169, 8);
    for (int i = 0; i < 3; ++i) {
        AddControl<QLineEdit>(kRefIds[i], 184, 194 + 15 * i, 150, 12)->setReadOnly(true);
        auto* open = AddButton(kOpenIds[i], QString(), 337, 194 + 15 * i, 16, 12);
        open->setFlat(true);
        open->setIcon(QFileIconProvider().icon(QFileIconProvider::File));
        open->setEnabled(false);
        connect(open, &QPushButton::clicked, this,
                [this, i] { CAttachIcon::OpenAttachment(this, kRefIds[i]); });
    }
    AddButton(IDC_SEARCH_TICKETS, QStringLiteral("Search for Matching Tickets"), 7, 248, 120, 14);

    auto* paste = AddControl<QGroupBox>(IDC_PASTE_GROUP, 184, 240, 169, 34);
    paste->setTitle(QStringLiteral("Paste into current ticket"));
    AddControl<QCheckBox>(IDC_PASTE_CLASS, 189, 252, 58, 10)
        ->setText(QStringLiteral("Classification"));
    AddControl<QCheckBox>(IDC_PASTE_PROBLEM, 249, 252, 40, 10)->setText(QStringLiteral("Problem"));
    AddControl<QCheckBox>(IDC_PASTE_RESOLUTION, 291, 252, 58, 10)
        ->setText(QStringLiteral("Resolution"));
    AddButton(IDC_PASTE, QStringLiteral("&Paste"), 189, 262, 40, 11);

    AddButton(IDOK, QStringLiteral("OK"), 193, 280, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 248, 280, 50, 14);
    AddButton(IDC_HELP_BUTTON, QStringLiteral("&Help"), 303, 280, 50, 14);

    connect(Item<QPushButton>(IDC_SEARCH_TICKETS), &QPushButton::clicked, this,
            [this] { OnSearchTickets(); });
    connect(Item<QPushButton>(IDC_PASTE), &QPushButton::clicked, this, [this] { OnPaste(); });
    connect(Item<QPushButton>(IDC_HELP_BUTTON), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, kHelpContext, kHelpId); });
    // FillTree's setCurrentItem comes through here too, which is how the first row gets its texts
    // shown.
    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                OnSelectionChanged(current, previous);
            });
}

QTreeWidget* CSolutionTreeDlg::Tree() const
{
    return Item<QTreeWidget>(IDC_TREE);
}

// Qt keeps the current row and the selected row apart, so a current row that is not selected also
// gives -1.
int CSolutionTreeDlg::SelectedIndex() const
{
    QTreeWidgetItem* row = Tree()->currentItem();
    return row && row->isSelected() ? row->data(0, Qt::UserRole).toInt() : -1;
}

bool CSolutionTreeDlg::OnInitDialog()
{
    // Checked before anything is loaded, so a missing tree file ends the dialog with the shared
    // list untouched.
    if (!TreeFileExists()) {
        AfxMessageBox(QStringLiteral("Unable to open treefile.kbt."), MB_OK);
        EndDialog(IDCANCEL);
        return false;
    }
    m_helper.ApplyCaptions(this);
    m_helper.ApplyFonts(this);
    for (int id : {IDC_PASTE_CLASS, IDC_PASTE_PROBLEM, IDC_PASTE_RESOLUTION})
        CheckDlgButton(id, BST_UNCHECKED);

    // A level outside 0 to 9 would index past the table and counts as having no right.
    const int level = g_nCurSecurityLevel;
    const int right = level >= 0 && level < 10
        ? g_SystemSettings.aSecurityLevels[level].abRights[kRightClassification]
        : 0;
    // This can only take the permission away: if the caller passed 0, a sufficient right does not
    // bring pasting back.
    if (right != 1 && right != 3)
        m_Exchange.bPasteAllowed = 0;
    if (!m_Exchange.bPasteAllowed)
        for (int id : {IDC_PASTE, IDC_PASTE_CLASS, IDC_PASTE_PROBLEM, IDC_PASTE_RESOLUTION,
                       IDC_PASTE_GROUP}) {
            EnableItem(id, false);
            ShowItem(id, false);
        }

    // Without this setting, a list that an earlier opening left in memory is used again and the
    // file is not read.
    if (g_SystemSettings.bAlwaysReloadTree) {
        FreeTreeItems();
        g_CBKB().LoadTreeFile(1);
    } else if (!g_ppTreeItems) {
        g_CBKB().LoadTreeFile(1);
    }
    // Must run before FillTree: it sets the row to select, and through OfferToAdd it may replace
    // the list and insert items, which would shift the indexes held by the rows.
    FindCallerItem();
    if (ItemCount() == 0)
        DisableItemControls();
    else
        FillTree();
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    return true;
}

// Used when the list is empty. The ticket search stays available, as OnSearchTickets can work
// without a selected row.
void CSolutionTreeDlg::DisableItemControls()
{
    for (int i = 0; i < 3; ++i) {
        SetDlgItemText(kRefIds[i], QString());
        EnableItem(kOpenIds[i], false);
    }
    SetDlgItemText(IDC_PROBLEM, QString());
    SetDlgItemText(IDC_RESOLUTION, QString());
    for (int id : {IDC_PROBLEM, IDC_RESOLUTION, IDC_PASTE_CLASS, IDC_PASTE_PROBLEM,
                   IDC_PASTE_RESOLUTION, IDC_PASTE})
        EnableItem(id, false);
}

// All four names must be equal, empty ones included: a caller with just a category and a product
// matches the item whose symptom and resolution code are empty too. The loop runs to the end, so
// among duplicates the last one is selected.
void CSolutionTreeDlg::FindCallerItem()
{
    m_nSelect = -1;
    const auto names = TreeOrder(m_Exchange);
    for (int i = 0; i < ItemCount(); ++i) {
        const SolutionTreeItem& item = *Items()[static_cast<size_t>(i)];
        bool same = true;
        for (int level = 0; level < 4 && same; ++level)
            same = item.Name(level) == std::string_view(names[static_cast<size_t>(level)]);
        if (same)
            m_nSelect = i;
    }
    if (m_nSelect == -1 && m_Exchange.bOfferToAdd == 1)
        OfferToAdd();
}

// Adds the caller's names to the tree file after a question. Nothing is asked when the four names
// are all empty or the user lacks the supervisor right.
void CSolutionTreeDlg::OfferToAdd()
{
    const auto names = TreeOrder(m_Exchange);
    if ((!names[0][0] && !names[1][0] && !names[2][0] && !names[3][0])
        || !HasRight(kRightSupervisor))
        return;
    if (AfxMessageBox(QStringLiteral("Item not found; Add to list?"), MB_YESNO | MB_ICONERROR)
        != IDYES)
        return;
    // Set as soon as the answer is yes, so that OnCancel drops the list even if one of the returns
    // below adds nothing.
    m_bTreeChanged = true;
    // Without a category the deeper names have no place in the tree, so they are cleared in the
    // exchange and nothing is added.
    if (!names[0][0]) {
        names[1][0] = names[2][0] = names[3][0] = '\0';
        return;
    }
    // The names count up to the first gap and those behind it are cleared. Category and product
    // with an empty symptom give 1, and a resolution code that was passed along is dropped.
    int deepest = 0;
    if (!names[1][0]) {
        names[2][0] = names[3][0] = '\0';
    } else if (!names[2][0]) {
        names[3][0] = '\0';
        deepest = 1;
    } else {
        deepest = names[3][0] ? 3 : 2;
    }

    // The tree written back must be the file as it is now, with every item's texts: a tree
    // loaded without them, or before another program changed the file, would lose theirs.
    FreeTreeItems();
    // Loading replaces the items, so pointers or indexes taken before are no longer valid.
    // FindCallerItem has finished its loop by now and m_nSelect is still -1.
    if (g_CBKB().LoadTreeFile(1) != 1)
        return;
    TreeItemList& items = Items();

    // Where each level is found or goes; a level that is missing takes every deeper one with it.
    const auto scan = [&](int level, size_t& p) {
        // Searches from p and stops at the first item of a shallower level, which is the end of
        // the parent's block and so the place for a new child. With levels 0, 1, 1, 0, a search
        // for a new product from p = 1 stops at p = 3, just before the next category.
        for (; p < items.size() && p < kMaxTreeItems + 1 && items[p]->nLevel >= level; ++p)
            if (items[p]->Name(level) == std::string_view(names[static_cast<size_t>(level)]))
                return true;
        return false;
    };
    // The first pass only counts, so that a tree without enough room is left unchanged.
    int missing = 0;
    size_t p = 0;
    for (int level = 0; level <= deepest; ++level) {
        if (!scan(level, p)) {
            // If the product (level 1) is not found and the deepest name is at level 3, then 3 - 1
            // + 1 = 3 items are missing: product, symptom and resolution code.
            missing = deepest - level + 1;
            break;
        }
        ++p;
    }
    // Reaching the maximum exactly is still allowed.
    if (items.size() + static_cast<size_t>(missing) > kMaxTreeItems) {
        AfxMessageBox(QStringLiteral("Maximum tree items reached"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    // The second pass inserts. After an insertion p stands behind the new item, where the old
    // neighbour is no deeper than that item, so the next scan fails at once and the child lands
    // directly below its parent.
    p = 0;
    int inserted = 0;
    for (int level = 0; level <= deepest; ++level) {
        if (scan(level, p)) {
            // Overwritten at each level, so the deepest name ends up as the selected row.
            m_nSelect = static_cast<int>(p);
            ++p;
            continue;
        }
        auto item = std::make_unique<SolutionTreeItem>();
        item->nLevel = static_cast<int8_t>(level);
        // An item carries the names of its ancestors as well as its own. The loaded names get the
        // same values, so both sets start out equal.
        for (int l = 0; l <= level; ++l) {
            item->SetName(l, names[static_cast<size_t>(l)]);
            CopyName(item->szLoadedNames[l], names[static_cast<size_t>(l)]);
        }
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(p), std::move(item));
        m_nSelect = static_cast<int>(p);
        ++inserted;
        ++p;
    }
    g_nTreeItemCount = static_cast<int>(items.size());
    if (inserted == 0)
        return;
    // Marks the old items along with the new ones before the whole list is handed to SaveTreeFile.
    for (auto& item : items)
        item->bSave = 1;
    g_CBKB().SaveTreeFile(items);
}

// Turns the flat list into nested rows. last[] remembers the newest row of levels 0 to 2, and an
// item becomes a child of the remembered row one level above it.
void CSolutionTreeDlg::FillTree()
{
    QTreeWidget* tree = Tree();
    tree->clear();
    // Keeps one slot per item. It stays null for an item that gets no row, so users of m_rows must
    // check for that.
    m_rows.assign(static_cast<size_t>(ItemCount()), nullptr);
    if (!g_ppTreeItems)
        g_CBKB().LoadTreeFile(1);
    QFileIconProvider icons;
    const QIcon folder = icons.icon(QFileIconProvider::Folder);
    const QIcon file = icons.icon(QFileIconProvider::File);
    QTreeWidgetItem* last[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < ItemCount(); ++i) {
        SolutionTreeItem& item = *Items()[static_cast<size_t>(i)];
        const int level = item.nLevel;
        QTreeWidgetItem* row = nullptr;
        if (level == 0)
            row = new QTreeWidgetItem(tree);
        else if (level <= 3 && last[level - 1] && (level < 3 || !item.Name(3).empty()))
            row = new QTreeWidgetItem(last[level - 1]);
        if (!row)
            continue;
        row->setText(0, FromCp1252(item.Name(level)));
        row->setIcon(0, level == 3 ? file : folder);
        row->setData(0, Qt::UserRole, i);
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item.hDisplay = i + 1;
        m_rows[static_cast<size_t>(i)] = row;
        if (level < 3)
            last[level] = row;
        // Forgets the rows of the branch just left. With levels 0, 1, 2, 0, 2 the last item finds
        // no product row and is skipped; otherwise it would hang under the previous category's
        // product.
        for (int deeper = level + 1; deeper < 3; ++deeper)
            last[deeper] = nullptr;
        SetItemLook(i);
    }
    tree->clearSelection();
    QTreeWidgetItem* chosen = m_nSelect >= 0 && m_nSelect < static_cast<int>(m_rows.size())
        ? m_rows[static_cast<size_t>(m_nSelect)]
        : nullptr;
    // The first category is chosen when the caller's item was not found or has no row.
    if (!chosen && tree->topLevelItemCount() > 0)
        chosen = tree->topLevelItem(0);
    if (chosen) {
        for (QTreeWidgetItem* up = chosen->parent(); up; up = up->parent())
            up->setExpanded(true);
        // This raises currentItemChanged and so runs ShowTreeItem, which reads m_rows; the rows
        // must be complete by then.
        tree->setCurrentItem(chosen);
        chosen->setSelected(true);
        tree->scrollToItem(chosen);
    }
}

void CSolutionTreeDlg::SetItemLook(int index)
{
    if (index < 0 || index >= static_cast<int>(m_rows.size())
        || !m_rows[static_cast<size_t>(index)])
        return;
    const SolutionTreeItem& item = *Items()[static_cast<size_t>(index)];
    QTreeWidgetItem* row = m_rows[static_cast<size_t>(index)];
    // Blue marks an item that has a problem text, a resolution text or at least one of the three
    // references.
    const bool known = item.bProbTextOwned || item.bResTextOwned || item.szSee[0][0]
        || item.szSee[1][0] || item.szSee[2][0];
    row->setForeground(0, known ? QColor(0, 0, 192) : QColor(Qt::black));
    // A count of 0 is shown as an empty cell.
    row->setText(1, item.nTicketCount ? QString::number(item.nTicketCount) : QString());
}

void CSolutionTreeDlg::OnSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // There is no previous row at the first selection. The list is checked as well, because
    // OnCancel may free it while the tree widget still has its rows.
    if (previous && g_ppTreeItems) {
        const int index = previous->data(0, Qt::UserRole).toInt();
        if (index >= 0 && index < ItemCount()) {
            SolutionTreeItem& item = *Items()[static_cast<size_t>(index)];
            item.SetName(item.nLevel, ToCp1252(previous->text(0)));
        }
        // Cleared here so that no old path remains when there is no new current row.
        for (int id : kPathIds)
            SetDlgItemText(id, QString());
        SetItemLook(index);
    }
    if (current)
        ShowTreeItem(current->data(0, Qt::UserRole).toInt());
}

// Shows the knowledge base record for an item. The names go into the buffer that g_CBKB shares
// with its users, and Find looks up the record by them.
void CSolutionTreeDlg::ShowTreeItem(int index)
{
    if (index < 0 || index >= ItemCount())
        return;
    const SolutionTreeItem& item = *Items()[static_cast<size_t>(index)];
    CBKB& kb = g_CBKB();
    KBRecord& record = kb.Buffer();
    record.Clear();
    record.SetNames(item.szNames);
    // When nothing is found the buffer is reset to the bare names, so texts and references come
    // out empty instead of left over.
    if (kb.Find(0) != 0) {
        record.Clear();
        record.SetNames(item.szNames);
    }
    for (int id : {IDC_PROBLEM, IDC_RESOLUTION, IDC_PROBLEM_LABEL, IDC_RESOLUTION_LABEL}) {
        EnableItem(id, true);
        ShowItem(id, true);
    }
    SetDlgItemText(IDC_PROBLEM, FromCp1252(record.strProbText).left(kTextLimit));
    SetDlgItemText(IDC_RESOLUTION, FromCp1252(record.strResText).left(kTextLimit));
    const char* sees[3] = {record.szSee1, record.szSee2, record.szSee3};
    for (int i = 0; i < 3; ++i) {
        // Copied, because the next selection reuses the record buffer these pointers lead into.
        m_strSee[i] = sees[i];
        SetDlgItemText(kRefIds[i], FromCp1252(m_strSee[i]));
        ShowItem(kOpenIds[i], !m_strSee[i].empty());
        EnableItem(kOpenIds[i], !m_strSee[i].empty());
    }
    // The path: the row's own text at its level, its ancestors' above it.
    QTreeWidgetItem* row = m_rows[static_cast<size_t>(index)];
    for (int level = 0; level < 4; ++level)
        SetDlgItemText(kPathIds[level], QString());
    // Walks from the row to its ancestors while the level counts down. A symptom row (level 2)
    // fills symptom, product and category, and the resolution code stays blank.
    for (int level = item.nLevel; row && level >= 0; --level, row = row->parent())
        SetDlgItemText(kPathIds[level], row->text(0));
}

// Passes the selected item's names, with the caller's texts, to the ticket search and copies the
// block back afterwards. Without a selected row the name fields of the block are not filled in
// here.
void CSolutionTreeDlg::OnSearchTickets()
{
    CSolutionTreeTicketsDlg tickets(this);
    const int index = SelectedIndex();
    const auto names = TreeOrder(m_Exchange);
    if (index >= 0) {
        const SolutionTreeItem& item = *Items()[static_cast<size_t>(index)];
        for (int level = 0; level < 4; ++level)
            CopyName(names[static_cast<size_t>(level)], item.Name(level));
    }
    TreePasteBlock& block = tickets.m_Block;
    if (index >= 0) {
        block.strProduct = m_Exchange.szProduct;
        block.strCategory = m_Exchange.szCategory;
        block.strSymptom = m_Exchange.szSymptom;
        block.strResCode = m_Exchange.szResCode;
    }
    block.strProblem = std::string(FixedText(m_Exchange.szProblem));
    block.strResolution = std::string(FixedText(m_Exchange.szResolution));
    block.bPasteAllowed = m_Exchange.bPasteAllowed;
    tickets.m_nChosenItem = index;
    tickets.DoModal();

    // The three flags stand for classification, problem and resolution, in that order.
    const bool taken = tickets.m_bPasted[0] || tickets.m_bPasted[1] || tickets.m_bPasted[2];
    // Flags and fields are copied back whether or not something was taken, so the caller has to go
    // by the flags to know which fields count.
    m_Exchange.bClassificationTaken = static_cast<uint8_t>(tickets.m_bPasted[0]);
    m_Exchange.bProblemTaken = static_cast<uint8_t>(tickets.m_bPasted[1]);
    m_Exchange.bResolutionTaken = static_cast<uint8_t>(tickets.m_bPasted[2]);
    CopyName(m_Exchange.szProduct, block.strProduct);
    CopyName(m_Exchange.szCategory, block.strCategory);
    CopyName(m_Exchange.szSymptom, block.strSymptom);
    CopyName(m_Exchange.szResCode, block.strResCode);
    // snprintf cuts a text that is longer than the field and still terminates it.
    std::snprintf(m_Exchange.szProblem, sizeof m_Exchange.szProblem, "%s",
                  block.strProblem.c_str());
    std::snprintf(m_Exchange.szResolution, sizeof m_Exchange.szResolution, "%s",
                  block.strResolution.c_str());
    // A paste from the tickets ends this dialog too; the tree was written when items were added.
    if (taken)
        EndDialog(IDOK);
}

// Hands over the parts whose boxes are ticked and closes the dialog, even when none is. Each flag
// is cleared first, so one left from an earlier ticket search does not survive.
void CSolutionTreeDlg::OnPaste()
{
    const int index = SelectedIndex();
    const auto names = TreeOrder(m_Exchange);
    m_Exchange.bClassificationTaken = 0;
    if (IsDlgButtonChecked(IDC_PASTE_CLASS) == BST_CHECKED && index >= 0) {
        m_Exchange.bClassificationTaken = 1;
        const SolutionTreeItem& item = *Items()[static_cast<size_t>(index)];
        // Copies all four levels, so a category row also empties the exchange's product, symptom
        // and resolution code.
        for (int level = 0; level < 4; ++level)
            CopyName(names[static_cast<size_t>(level)], item.Name(level));
    }
    m_Exchange.bProblemTaken = 0;
    if (IsDlgButtonChecked(IDC_PASTE_PROBLEM) == BST_CHECKED) {
        m_Exchange.bProblemTaken = 1;
        // Takes the text from the field, so the caller gets what is shown, in code page 1252.
        const std::string text = ToCp1252(GetDlgItemText(IDC_PROBLEM).left(kTextLimit));
        std::snprintf(m_Exchange.szProblem, sizeof m_Exchange.szProblem, "%s", text.c_str());
    }
    m_Exchange.bResolutionTaken = 0;
    if (IsDlgButtonChecked(IDC_PASTE_RESOLUTION) == BST_CHECKED) {
        m_Exchange.bResolutionTaken = 1;
        const std::string text = ToCp1252(GetDlgItemText(IDC_RESOLUTION).left(kTextLimit));
        std::snprintf(m_Exchange.szResolution, sizeof m_Exchange.szResolution, "%s", text.c_str());
    }
    EndDialog(IDOK);
}

// Ends with the same result as Paste. The caller tells the two apart by the taken flags, which are
// still 0 if nothing was pasted.
void CSolutionTreeDlg::OnOK()
{
    EndDialog(IDOK);
}

// Does not undo an addition: OfferToAdd has already written the new items to the file.
void CSolutionTreeDlg::OnCancel()
{
    // The next opening reads the tree from the file again.
    if (m_bTreeChanged)
        FreeTreeItems();
    EndDialog(IDCANCEL);
}
