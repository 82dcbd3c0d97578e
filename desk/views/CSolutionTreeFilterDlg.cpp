/*
 * Builds a tree view from the global g_ppTreeItems and lets the user gather nodes in a list beside
 * it. The two widgets and the tree share one key: the node's index in g_ppTreeItems, kept in each
 * row's UserRole data, so the array must not be reloaded or reordered while the dialog is open.
 * OnInitDialog loads the tree if needed and lists the items already stored in g_pEditViewDef.
 * Adding, removing and clearing change only the list widget. The view definition is rewritten as a
 * whole in OnOK, so leaving by Cancel keeps it as it was.
 */
#include "CSolutionTreeFilterDlg.h"

#include "CBKB.h"
#include "Cp1252.h"
#include "FixedText.h"
#include "Paths.h"

#include <QFileIconProvider>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

using qv::os::FromCp1252;

constexpr int kCurrentIds[4]
    = {CSolutionTreeFilterDlg::IDC_CUR_CATEGORY, CSolutionTreeFilterDlg::IDC_CUR_PRODUCT,
       CSolutionTreeFilterDlg::IDC_CUR_SYMPTOM, CSolutionTreeFilterDlg::IDC_CUR_RESCODE};
constexpr int kCurrentLabels[4] = {2448, 2449, 2450, 2451};
constexpr int kSelectedIds[4]
    = {CSolutionTreeFilterDlg::IDC_SEL_CATEGORY, CSolutionTreeFilterDlg::IDC_SEL_PRODUCT,
       CSolutionTreeFilterDlg::IDC_SEL_SYMPTOM, CSolutionTreeFilterDlg::IDC_SEL_RESCODE};
constexpr int kSelectedLabels[4] = {2460, 2461, 2462, 2463};
constexpr const char* kLevelNames[4] = {"Category", "Product", "Symptom", "Resolution"};

// Bounds-checked lookup: a missing tree or an index outside it gives null, which lets callers pass
// -1 for "nothing selected".
const SolutionTreeItem* TreeItemAt(int index)
{
    if (!g_ppTreeItems || index < 0 || index >= static_cast<int>(g_ppTreeItems->size()))
        return nullptr;
    return (*g_ppTreeItems)[static_cast<size_t>(index)].get();
}

// Joins the names from level 0 down to the item's own level, so an item of level 2 named A, B and
// C gives "A/B/C". Names below its level are left out.
QString PathText(const SolutionTreeItem& item)
{
    std::string text(item.Name(0));
    for (int level = 1; level <= item.nLevel && level < kTreeLevels; ++level)
        text += "/" + std::string(item.Name(level));
    return FromCp1252(text);
}

// The error_code overload does not throw: a path that can't be examined simply counts as no file.
bool TreeFileExists()
{
    std::error_code ec;
    return std::filesystem::is_regular_file(qv::os::ResolvePath(g_szTreeFilePath), ec);
}

} // namespace

CSolutionTreeFilterDlg::CSolutionTreeFilterDlg(QWidget* parent) : CDialog(parent, 340, 232)
{
    setWindowTitle(QStringLiteral("Solution Tree Filter"));
    setObjectName(QStringLiteral("SolutionTreeFilterDlg"));
    auto* tree = AddControl<QTreeWidget>(IDC_TREE, 7, 7, 140, 150);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(true);
    AddButton(IDC_ADD, QStringLiteral("Add >>"), 150, 50, 40, 14);
    AddButton(IDC_REMOVE, QStringLiteral("<<Remove"), 150, 70, 40, 14);
    AddButton(IDC_CLEAR, QStringLiteral("Clear"), 150, 90, 40, 14);
    AddStatic(QStringLiteral("Selected Items"), 193, 7, 140, 8);
    AddControl<QListWidget>(IDC_SELECTED, 193, 17, 140, 140);

    // Both panels share this layout, four rows 10 units apart from y 171 to 201. The level
    // captions get ids of their own so that ShowPanel can hide them one by one.
    const auto panel = [this](int x, const char* title, const int(&labels)[4],
                              const int(&values)[4]) {
        auto* box = AddControl<QGroupBox>(IDC_STATIC, x, 160, 160, 56);
        box->setTitle(QString::fromLatin1(title));
        for (int i = 0; i < 4; ++i) {
            AddStatic(QString::fromLatin1(kLevelNames[i]), x + 6, 171 + 10 * i, 40, 8, labels[i]);
            AddStatic(QString(), x + 48, 171 + 10 * i, 108, 8, values[i]);
        }
    };
    panel(7, "Current Item", kCurrentLabels, kCurrentIds);
    panel(173, "Selected Item", kSelectedLabels, kSelectedIds);

    AddButton(IDOK, QStringLiteral("OK"), 173, 218, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 228, 218, 50, 14);
    AddButton(IDC_HELP_BUTTON, QStringLiteral("&Help"), 283, 218, 50, 14);

    connect(Item<QPushButton>(IDC_ADD), &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(Item<QPushButton>(IDC_REMOVE), &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(Item<QPushButton>(IDC_CLEAR), &QPushButton::clicked, this, [this] { OnClear(); });
    connect(Item<QPushButton>(IDC_HELP_BUTTON), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, kHelpContext, kHelpId); });
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { OnAdd(); });
    // This also fires when OnInitDialog makes the first row current, and that is what fills the
    // Current Item panel at the start.
    connect(tree, &QTreeWidget::currentItemChanged, this, [this] { OnTreeSelection(); });
    auto* selected = Selected();
    connect(selected, &QListWidget::itemDoubleClicked, this, [this] { OnRemove(); });
    connect(selected, &QListWidget::currentRowChanged, this, [this] { OnListSelection(); });
}

QTreeWidget* CSolutionTreeFilterDlg::Tree() const
{
    return Item<QTreeWidget>(IDC_TREE);
}

QListWidget* CSolutionTreeFilterDlg::Selected() const
{
    return Item<QListWidget>(IDC_SELECTED);
}

bool CSolutionTreeFilterDlg::OnInitDialog()
{
    m_nItems = 0;
    if (!TreeFileExists()) {
        AfxMessageBox(QStringLiteral("Unable to open treefile.kbt"), MB_OK);
        EndDialog(IDCANCEL);
        return false;
    }
    // A tree that is already loaded is used as it stands. If loading leaves none, the count below
    // is 0 and the dialog opens with an empty tree.
    if (!g_ppTreeItems)
        g_CBKB().LoadTreeFile(0);
    const int count = g_ppTreeItems ? static_cast<int>(g_ppTreeItems->size()) : 0;

    // Stored items are shown only when a node with all four names still exists.
    if (g_pEditViewDef) {
        // An item that finds no node here is not listed, and since OnOK rewrites the slot from the
        // list, it is gone from the view after OK.
        for (const auto& stored :
             CViewFilter::TreeItems(&g_pEditViewDef->filter.aListSlots[kListTree])) {
            for (int i = 0; i < count; ++i) {
                const SolutionTreeItem& item = *(*g_ppTreeItems)[static_cast<size_t>(i)];
                // Names below the item's own level are compared too, so a stored category matches
                // the category's own node and not a product under it that carries a further name.
                if (item.Name(0) == FixedText(stored->szCategory)
                    && item.Name(1) == FixedText(stored->szProduct)
                    && item.Name(2) == FixedText(stored->szSymptom)
                    && item.Name(3) == FixedText(stored->szResCode)) {
                    auto* entry = new QListWidgetItem(PathText(item));
                    entry->setData(Qt::UserRole, i);
                    Selected()->addItem(entry);
                    break;
                }
            }
        }
    }

    QFileIconProvider icons;
    const QIcon levelIcons[4]
        = {icons.icon(QFileIconProvider::Folder), icons.icon(QFileIconProvider::Folder),
           icons.icon(QFileIconProvider::Folder), icons.icon(QFileIconProvider::File)};
    QTreeWidget* tree = Tree();
    tree->setIconSize(QSize(16, 16));
    // The latest row at each of the upper three levels, under which the next deeper item is hung.
    // This relies on parents standing before their children in g_ppTreeItems; an item without a
    // parent row is skipped.
    QTreeWidgetItem* last[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < count; ++i) {
        SolutionTreeItem& item = *(*g_ppTreeItems)[static_cast<size_t>(i)];
        const int level = item.nLevel;
        if (level < 0 || level > 3)
            continue;
        QTreeWidgetItem* row = nullptr;
        if (level == 0)
            row = new QTreeWidgetItem(tree);
        else if (last[level - 1])
            row = new QTreeWidgetItem(last[level - 1]);
        else
            continue;
        row->setText(0, FromCp1252(item.Name(level)));
        row->setIcon(0, levelIcons[level]);
        row->setData(0, Qt::UserRole, i);
        // One-based, unlike the zero-based index in the row's data: the first item gets 1.
        item.hDisplay = i + 1;
        if (level < 3)
            last[level] = row;
        // Forgetting the deeper rows keeps a child from landing under the wrong branch: with
        // levels 0, 1, 0, 2 the last item finds no level 1 row and is skipped instead of joining
        // the first branch.
        for (int deeper = level + 1; deeper < 3; ++deeper)
            last[deeper] = nullptr;
    }
    if (tree->topLevelItemCount() > 0) {
        tree->setCurrentItem(tree->topLevelItem(0));
        tree->scrollToItem(tree->topLevelItem(0));
    }
    ShowPanel(kSelectedIds, kSelectedLabels, -1);
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    return true;
}

// Fills one panel from a tree index. Levels below the item's own, or all four when the index is
// -1, get an empty value and a hidden caption.
void CSolutionTreeFilterDlg::ShowPanel(const int (&valueIds)[4], const int (&labelIds)[4],
                                       int treeIndex)
{
    const SolutionTreeItem* item = TreeItemAt(treeIndex);
    for (int level = 0; level < 4; ++level) {
        const bool shown = item && level <= item->nLevel;
        SetDlgItemText(valueIds[level], shown ? FromCp1252(item->Name(level)) : QString());
        ShowItem(labelIds[level], shown);
    }
}

void CSolutionTreeFilterDlg::OnTreeSelection()
{
    QTreeWidgetItem* row = Tree()->currentItem();
    ShowPanel(kCurrentIds, kCurrentLabels, row ? row->data(0, Qt::UserRole).toInt() : -1);
}

void CSolutionTreeFilterDlg::OnListSelection()
{
    QListWidgetItem* entry = Selected()->currentItem();
    ShowPanel(kSelectedIds, kSelectedLabels, entry ? entry->data(Qt::UserRole).toInt() : -1);
}

// Adds a node once, telling duplicates by index. A parent and its child are different nodes and
// may both be listed.
void CSolutionTreeFilterDlg::AddSelectedEntry(int treeIndex)
{
    const SolutionTreeItem* item = TreeItemAt(treeIndex);
    if (!item)
        return;
    QListWidget* list = Selected();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toInt() == treeIndex)
            return;
    auto* entry = new QListWidgetItem(PathText(*item));
    entry->setData(Qt::UserRole, treeIndex);
    list->addItem(entry);
    list->setCurrentItem(entry);
    OnListSelection();
}

void CSolutionTreeFilterDlg::OnAdd()
{
    if (QTreeWidgetItem* row = Tree()->currentItem())
        AddSelectedEntry(row->data(0, Qt::UserRole).toInt());
}

void CSolutionTreeFilterDlg::OnRemove()
{
    QListWidget* list = Selected();
    const int at = list->currentRow();
    if (at < 0)
        return;
    // takeItem hands ownership of the entry to the caller, so it must be deleted here.
    delete list->takeItem(at);
    // The selection stays at the same position or moves to the new last row: removing row 2 of
    // three leaves two entries and selects row 1.
    if (list->count() > 0)
        list->setCurrentRow(std::min(at, list->count() - 1));
    // Read once more after the list has settled, which also blanks the panel when the last entry
    // went.
    OnListSelection();
}

void CSolutionTreeFilterDlg::OnClear()
{
    Selected()->clear();
    ShowPanel(kSelectedIds, kSelectedLabels, -1);
}

// Replaces the stored criterion with the listed nodes. Without an edited view there is nothing to
// write and the dialog just closes.
void CSolutionTreeFilterDlg::OnOK()
{
    if (!g_pEditViewDef) {
        EndDialog(IDOK);
        return;
    }
    ViewFilterBlock& f = g_pEditViewDef->filter;
    ViewListSlot* slot = &f.aListSlots[kListTree];
    CViewFilter::FreeList(slot);
    // The flag starts at 0 and is set only by an item actually written, so an empty list switches
    // the criterion off.
    f.use.abLists[kListTree] = 0;
    m_nItems = 0;
    QListWidget* list = Selected();
    for (int i = 0; i < list->count(); ++i) {
        const SolutionTreeItem* item = TreeItemAt(list->item(i)->data(Qt::UserRole).toInt());
        if (!item)
            continue;
        f.use.abLists[kListTree] = 1;
        ViewTreeItem* out = CViewFilter::AddTreeItem(slot);
        // The order matches tree levels 0 to 3. All four names are written, even those below the
        // item's level, because OnInitDialog compares all four to find the node again.
        char* names[4] = {out->szCategory, out->szProduct, out->szSymptom, out->szResCode};
        for (int level = 0; level < 4; ++level)
            std::snprintf(names[level], kTreeNameSize, "%s",
                          std::string(item->Name(level)).c_str());
        out->cLevel = static_cast<uint8_t>(item->nLevel);
        // The two bytes after the level are the ticket count of the tree file's record.
        std::memcpy(out->abCarried, &item->nTicketCount, 2);
        ++m_nItems;
    }
    EndDialog(IDOK);
}
