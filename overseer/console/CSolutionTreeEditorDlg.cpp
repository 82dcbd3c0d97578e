/*
 * Runs the dialog in which a supervisor edits the four-level tree of categories, products,
 * symptoms and resolution codes. Rows carry an index into the shared array g_ppTreeItems, so they
 * can move, sort and vanish while the array only grows until it is freed. Selecting another row
 * writes the edits back into the item shown before, which m_pShown marks, and then loads the new
 * one. The tree control turns mouse and key events into signals that the dialog acts on. OK stores
 * the open item, rebuilds names and order from the rows, saves and may offer a ticket update;
 * Cancel frees the array unsaved.
 */
#include "CSolutionTreeEditorDlg.h"

#include "CBKB.h"
#include "CBSync.h"
#include "CBTick.h"
#include "CBalloonPopup.h"
#include "CFindTreeItemDlg.h"
#include "CThemedButton.h"
#include "Cp1252.h"
#include "FixedText.h"
#include "SupervisorAttachments.h"
#include "SupervisorDialogs.h"
#include "SupervisorSwitches.h"
#include "TreeReclassify.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <unordered_set>
#include <vector>

using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace {

// The supervisor's attachment operations behind the three slots.
using Attach = qv::overseer::CAttachIcon;

// Data role under which a row keeps its position in g_ppTreeItems. Because it is a plain index,
// nothing may erase or reorder entries of the array while the tree still has rows.
constexpr int kIndexRole = Qt::UserRole;
// Indexed by level, from 0 for the category to 3 for the resolution code; the constructor and
// ShowItem both rely on this order.
constexpr int kPathIds[4]
    = {CSolutionTreeEditorDlg::IDC_PATH_CATEGORY, CSolutionTreeEditorDlg::IDC_PATH_PRODUCT,
       CSolutionTreeEditorDlg::IDC_PATH_SYMPTOM, CSolutionTreeEditorDlg::IDC_PATH_RESCODE};

const char kInstructions[]
    = "Solution Tree Edit\n\nClick on an item to select it. The item will be highlighted if it is "
      "selected.\n\nDouble click on an item to open it.\n\nYou may add a Standard Problem and/or "
      "a standard Resolution description for any item after it has been selected.\n\nClick the "
      "right mouse button for a menu.\n\nItems may be dragged to other items by clicking and "
      "holding the mouse button down while dragging.\n\nNOTE: Items colored blue have other "
      "information (problem description, resolution description and/or attachments).\n\nPress "
      "ESC or click here to close these instructions.";

// A level's icon: a small coloured tile with the level's letter, one colour per level.
QIcon LevelIcon(int level)
{
    // Both tables are indexed by level, so callers have to pass 0 to 3; LoadTree clamps the item's
    // level before it asks for an icon.
    static const QColor colours[4] = {QColor(0xC0, 0x80, 0x00), QColor(0x00, 0x80, 0x40),
                                      QColor(0x20, 0x60, 0xC0), QColor(0x80, 0x40, 0xA0)};
    static const char letters[4] = {'C', 'P', 'S', 'R'};
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colours[level]);
    p.setPen(colours[level].darker(140));
    // The half-pixel inset puts the one-pixel outline on pixel centres: running from 0.5 to 15.5
    // it covers pixels 0 to 15 and is not clipped at the tile's edge.
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(QChar(letters[level])));
    return QIcon(pixmap);
}

// Labels hold at most the 50 characters of an item's name.
class LabelDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Caps the line edit that the base class makes, so typing stops exactly where StoredName would
    // cut. Without the cap a user could enter a long label and see its end disappear on storing.
    // An editor of another kind passes through unchanged.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(static_cast<int>(kTreeNameSize) - 1);
        return editor;
    }
};

// A slot button shows its picture where the owner-drawn button draws a caption.
class CSlotButton : public CThemedButton
{
public:
    using CThemedButton::CThemedButton;

protected:
    void DrawCaption(QPainter& p, const QRect& area) override
    {
        // Leaves two pixels free on each side and shrinks the picture only when it doesn't fit: an
        // icon size of 16 by 16 in an area of 18 by 14 gives a box of 14 by 10, centred on the
        // area.
        const QSize size = iconSize().boundedTo(area.size() - QSize(4, 4));
        const QRect target(area.center() - QPoint(size.width() / 2, size.height() / 2), size);
        icon().paint(&p, target, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
};

// A name as the item stores it: Windows-1252, cut to 50 characters.
std::string StoredName(const QString& label)
{
    return ToCp1252(label.left(static_cast<int>(kTreeNameSize) - 1));
}

} // namespace

// ---- the tree control

CSolutionTreeCtrl::CSolutionTreeCtrl(QWidget* parent) : QTreeWidget(parent) { }

// F3 repeats the search from inside the tree, with or without Shift. With Ctrl or Alt held the key
// goes to the base class like any other.
void CSolutionTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F3
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        Q_EMIT FindNextKey();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CSolutionTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first so that it has already handled selection when the pressed row is
    // noted. The position and row are only candidates for a drag; mouseMoveEvent decides whether
    // one starts.
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_pressPos = event->position().toPoint();
        m_pPressed = itemAt(m_pressPos);
    }
}

// Starts a drag once the pointer has moved far enough from the press with the left button down,
// and from then on reports each move as a signal. The base class sees no moves during a drag, so
// it can't change the selection under the pointer.
void CSolutionTreeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QTreeWidget::mouseMoveEvent(event);
        return;
    }
    // The distance is horizontal plus vertical travel: with a threshold of 10, a move of 6 across
    // and 4 down starts the drag. A press on empty space leaves m_pPressed null and so never
    // starts one.
    if (!m_bDragging && m_pPressed
        && (event->position().toPoint() - m_pressPos).manhattanLength()
            >= QApplication::startDragDistance()) {
        m_bDragging = true;
        Q_EMIT DragStarted(m_pPressed);
    }
    if (m_bDragging)
        Q_EMIT DragMoved(event->globalPosition().toPoint());
    else
        QTreeWidget::mouseMoveEvent(event);
}

void CSolutionTreeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_bDragging && event->button() == Qt::LeftButton) {
        // The state is reset before the signal goes out, so the control is ready for a new press
        // even if the handler rebuilds part of the tree. The base class doesn't get this release,
        // since it ends a drag and not a click.
        m_bDragging = false;
        m_pPressed = nullptr;
        Q_EMIT DragEnded(event->globalPosition().toPoint());
        return;
    }
    m_pPressed = nullptr;
    QTreeWidget::mouseReleaseEvent(event);
}

void CSolutionTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // Only the position is passed on; the dialog's menu works on the selected row, not on whatever
    // lies at that point.
    Q_EMIT ContextMenuAt(event->globalPos());
}

// ---- the dialog

CSolutionTreeEditorDlg::CSolutionTreeEditorDlg(QWidget* parent) : CDialog(parent, 470, 300)
{
    setWindowTitle(QStringLiteral("Solution Tree"));
    setObjectName(QStringLiteral("SolutionTreeEditorDlg"));

    m_pTree = new CSolutionTreeCtrl(this);
    m_pTree->setObjectName(QStringLiteral("SolutionTree"));
    Place(m_pTree, 7, 7, 220, 265);
    RegisterItem(IDC_TREE, m_pTree);

    const char* levels[4] = {"Category", "Product", "Symptom", "Resolution Code"};
    for (int i = 0; i < 4; ++i) {
        AddStatic(QString::fromLatin1(levels[i]), 234, 9 + 11 * i, 64, 8, 3518 + i);
        AddStatic(QString(), 300, 9 + 11 * i, 163, 8, kPathIds[i]);
    }
    AddStatic(QStringLiteral("Standard Problem Description"), 234, 56, 229, 8);
    AddControl<QPlainTextEdit>(IDC_PROBLEM, 234, 66, 229, 55);
    AddStatic(QStringLiteral("Standard Resolution Description"), 234, 125, 229, 8);
    AddControl<QPlainTextEdit>(IDC_RESOLUTION, 234, 135, 229, 55);
    AddStatic(QStringLiteral("Attachments"), 234, 195, 150, 8);

    const QIcon icons[3] = {style()->standardIcon(QStyle::SP_DialogOpenButton),
                            style()->standardIcon(QStyle::SP_FileIcon),
                            style()->standardIcon(QStyle::SP_DialogDiscardButton)};
    const char* tips[3] = {"Attach", "Launch", "Detach"};
    // Builds one line per attachment slot, 16 units apart, at 205, 221 and 237. The edit is
    // read-only because its text is parsed back into a path by ReadAttachments; only the slot's
    // buttons are meant to change it.
    for (int slot = 0; slot < 3; ++slot) {
        const int y = 205 + 16 * slot;
        AddControl<QLineEdit>(IDC_ATTACH_EDIT1 + slot, 234, y + 1, 160, 12)->setReadOnly(true);
        // Attach, Launch and Detach of the slot, in the order of their ids' groups.
        const int ids[3] = {IDC_ATTACH1 + slot, IDC_LAUNCH1 + slot, IDC_DETACH1 + slot};
        // The positions follow the order of kinds, not the order on screen: from left to right the
        // user sees Attach at 397, Detach at 414 and Launch at 431.
        const int xs[3] = {397, 431, 414};
        const int widths[3] = {15, 18, 15};
        for (int kind = 0; kind < 3; ++kind) {
            auto* button = new CSlotButton(this);
            button->setIcon(icons[kind]);
            button->setToolTip(QString::fromLatin1(tips[kind]));
            Place(button, xs[kind], y, widths[kind], kind == 1 ? 15 : 14);
            RegisterItem(ids[kind], button);
            // Buttons are grouped by kind and then by slot, so Launch of the second slot is 1 * 3
            // + 1 = 4.
            m_pButtons[kind * 3 + slot] = button;
            connect(button, &QPushButton::clicked, this,
                    [this, slot, kind] { AttachmentCommand(slot, kind); });
        }
    }

    AddButton(IDC_SHOW_INSTRUCTIONS, QStringLiteral("Show Instructions"), 7, 279, 80, 14);
    AddButton(IDOK, QStringLiteral("OK"), 303, 279, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 358, 279, 50, 14);
    AddButton(IDC_HELP_BUTTON, QStringLiteral("Help"), 413, 279, 50, 14);
    connect(Item<QPushButton>(IDC_SHOW_INSTRUCTIONS), &QPushButton::clicked, this,
            &CSolutionTreeEditorDlg::OnShowInstructions);
    connect(Item<QPushButton>(IDC_HELP_BUTTON), &QPushButton::clicked, this,
            &CSolutionTreeEditorDlg::OnHelp);

    connect(m_pTree, &QTreeWidget::itemSelectionChanged, this,
            &CSolutionTreeEditorDlg::OnSelectionChanged);
    connect(m_pTree, &CSolutionTreeCtrl::FindNextKey, this, &CSolutionTreeEditorDlg::OnFindNext);
    connect(m_pTree, &CSolutionTreeCtrl::ContextMenuAt, this,
            &CSolutionTreeEditorDlg::OnContextMenu);
    connect(m_pTree, &CSolutionTreeCtrl::DragStarted, this, &CSolutionTreeEditorDlg::OnBeginDrag);
    connect(m_pTree, &CSolutionTreeCtrl::DragMoved, this, [this](const QPoint& global) {
        // The image trails the pointer by 8 pixels, the same offset OnBeginDrag uses, so it
        // doesn't jump on the first move.
        if (m_pDragImage)
            m_pDragImage->move(global + QPoint(8, 8));
        QWidget* under = QApplication::widgetAt(global);
        // widgetAt usually returns the tree's viewport and not the tree itself, so descendants
        // count as the tree too. Comparing with m_pTree alone would treat a pointer over the rows
        // as outside.
        const bool overTree = under && (under == m_pTree || m_pTree->isAncestorOf(under));
        // itemAt expects viewport coordinates; mapping through the tree widget instead would be
        // off by the height of the header. Over empty space the row is null while overTree stays
        // true, and OnDragMove treats the two cases differently.
        QTreeWidgetItem* row
            = overTree ? m_pTree->itemAt(m_pTree->viewport()->mapFromGlobal(global)) : nullptr;
        OnDragMove(row, overTree);
    });
    connect(m_pTree, &CSolutionTreeCtrl::DragEnded, this, [this](const QPoint& global) {
        QWidget* under = QApplication::widgetAt(global);
        OnDragEnd(under && (under == m_pTree || m_pTree->isAncestorOf(under)));
    });
    connect(m_pTree->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Rows are sorted by label only; a click on the count column leaves their order alone.
        if (column != 0)
            return;
        const Qt::SortOrder order = m_pTree->header()->sortIndicatorOrder() == Qt::AscendingOrder
                && m_pTree->header()->isSortIndicatorShown()
            ? Qt::DescendingOrder
            : Qt::AscendingOrder;
        m_pTree->header()->setSortIndicatorShown(true);
        m_pTree->header()->setSortIndicator(0, order);
        // This sorts at every level of the tree. SaveTree writes in tree order, so the new order
        // is also what gets saved.
        m_pTree->sortItems(0, order);
    });
    // The limit is read from the member on each change and not captured, because ShowItem may set
    // a different one for each item.
    for (int id : {IDC_PROBLEM, IDC_RESOLUTION}) {
        connect(Item<QPlainTextEdit>(id), &QPlainTextEdit::textChanged, this, [this, id] {
            LimitText(id, id == IDC_PROBLEM ? m_nProblemLimit : m_nResolutionLimit);
        });
    }
    // Only the interval is set here; OnDragMove starts the timer and OnDragEnd stops it.
    m_autoExpand.setInterval(kAutoExpandMs);
    connect(&m_autoExpand, &QTimer::timeout, this, &CSolutionTreeEditorDlg::OnDragTimer);
}

CSolutionTreeEditorDlg::~CSolutionTreeEditorDlg()
{
    // The rows go with the tree after this object; their selection changes must not reach it.
    m_pTree->disconnect(this);
    m_pShown = nullptr;
    m_autoExpand.stop();
    // Both windows are deleted explicitly; the drag image in particular is created without a
    // parent, so no other widget would delete it.
    delete m_pDragImage;
    delete m_pInstructions;
}

bool CSolutionTreeEditorDlg::OnInitDialog()
{
    const bool themed = qv::overseer::CThemeHelper().IsAppThemed();
    for (CThemedButton* button : m_pButtons) {
        button->SetThemed(themed);
        if (themed) {
            // A theme draws the face; the hover background is the face colour lightened.
            const QRgb face = palette().color(QPalette::Button).rgb() & 0xFFFFFF;
            button->SetColor(COwnerDrawButton::BTNST_COLOR_BK_IN, QColor::fromRgb(face + 0x1E1E1E));
        } else {
            button->SetFlat(false);
        }
    }
    LoadTree();
    m_pTree->show();
    return true;
}

// Cuts the edit's text to the limit after a change, since QPlainTextEdit has no maximum length of
// its own. Text within the limit is left untouched, which keeps the cursor where the user is
// typing.
void CSolutionTreeEditorDlg::LimitText(int editId, int& limit)
{
    auto* edit = Item<QPlainTextEdit>(editId);
    const QString text = edit->toPlainText();
    if (text.size() <= limit)
        return;
    // Setting the text would emit textChanged and call this method again from within itself; the
    // blocker prevents that. It also silences the edit's other signals until the method returns.
    const QSignalBlocker block(edit);
    edit->setPlainText(text.left(limit));
    edit->moveCursor(QTextCursor::End);
}

// ---- loading and showing

int CSolutionTreeEditorDlg::RowIndex(const QTreeWidgetItem* row)
{
    // A null row gives -1, which ItemOf turns into a null item.
    return row ? row->data(0, kIndexRole).toInt() : -1;
}

// Maps a row to its item, or to null when the row is null, the array isn't there or the index is
// out of range. Callers count on that null and test it instead of checking the array themselves.
// The pointer stays owned by the array.
SolutionTreeItem* CSolutionTreeEditorDlg::ItemOf(const QTreeWidgetItem* row)
{
    const int index = RowIndex(row);
    if (!g_ppTreeItems || index < 0 || index >= static_cast<int>(g_ppTreeItems->size()))
        return nullptr;
    return (*g_ppTreeItems)[static_cast<size_t>(index)].get();
}

// Fills the tree from the item array, loading the array first if there is none. Must run while no
// row is shown, because clear() deletes the rows and m_pShown isn't reset here.
void CSolutionTreeEditorDlg::LoadTree()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Keeps OnSelectionChanged quiet while rows come and go; otherwise it could store half-loaded
    // edits into an item. It has to be false again before the first row is selected below, or that
    // row's details would not be shown.
    m_bLoading = true;
    m_pTree->clear();
    m_pTree->setColumnCount(2);
    m_pTree->setHeaderLabels(
        {QStringLiteral("Solution Tree (click to sort)"), QStringLiteral("Last Ticket Count")});
    m_pTree->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // The label column takes what the count column leaves, and never less than 145 pixels.
    m_pTree->header()->setStretchLastSection(false);
    m_pTree->header()->setMinimumSectionSize(40);
    m_pTree->setColumnWidth(0, 145);
    m_pTree->setColumnWidth(1, 115);
    m_pTree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_pTree->header()->setSectionsClickable(true);
    m_pTree->setRootIsDecorated(true);
    m_pTree->setSelectionMode(QAbstractItemView::SingleSelection);
    // Labels are edited through the edit key or the menu. Double click is left out since it opens
    // and closes a row.
    m_pTree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_pTree->setItemDelegateForColumn(0, new LabelDelegate(m_pTree));
    m_pTree->setIconSize(QSize(16, 16));
    m_pTree->setExpandsOnDoubleClick(true);

    if (!g_ppTreeItems)
        g_CBKB().LoadTreeFile(1);
    // The last row of each level so far: the parent of the next deeper item.
    QTreeWidgetItem* lastRow[4] = {};
    if (g_ppTreeItems) {
        TreeItemList& items = *g_ppTreeItems;
        for (size_t i = 0; i < items.size(); ++i) {
            SolutionTreeItem& item = *items[i];
            const int level = std::clamp<int>(item.nLevel, 0, 3);
            // The array lists an item before the items below it, so the parent is the latest row
            // one level up. For levels 0, 1, 2, 1 the last item hangs under the row of the first,
            // next to the second.
            QTreeWidgetItem* parent = level == 0 ? nullptr : lastRow[level - 1];
            // An item without its parent row has no place in the tree.
            if (level > 0 && !parent)
                continue;
            auto* row = new QTreeWidgetItem;
            row->setText(0, FromCp1252(item.Name(level)));
            row->setIcon(0, LevelIcon(level));
            // Stores the array position i, not a count of rows: skipped items make the two differ.
            row->setData(0, kIndexRole, static_cast<int>(i));
            row->setFlags(row->flags() | Qt::ItemIsEditable);
            row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            const bool opens
                = level < 3 && i + 1 < items.size() && items[i + 1]->nLevel == item.nLevel + 1;
            row->setChildIndicatorPolicy(opens ? QTreeWidgetItem::ShowIndicator
                                               : QTreeWidgetItem::DontShowIndicatorWhenChildless);
            if (parent)
                parent->addChild(row);
            else
                m_pTree->addTopLevelItem(row);
            lastRow[level] = row;
            UpdateItemLook(row);
        }
    }
    m_pTree->clearSelection();
    m_bLoading = false;
    if (m_pTree->topLevelItemCount() > 0) {
        QTreeWidgetItem* first = m_pTree->topLevelItem(0);
        SelectRow(first);
    }
    QApplication::restoreOverrideCursor();
}

// Sets the row's colour and count from its item. Blue marks an item with a problem text, a
// resolution text or at least one attachment reference, and a count of zero is shown as blank.
// Call it after those fields change, as nothing else refreshes them.
void CSolutionTreeEditorDlg::UpdateItemLook(QTreeWidgetItem* row)
{
    const SolutionTreeItem* item = ItemOf(row);
    if (!item)
        return;
    const bool extra = item->bProbTextOwned || item->bResTextOwned || item->szSee[0][0]
        || item->szSee[1][0] || item->szSee[2][0];
    row->setForeground(0, extra ? QColor(0, 0, 192) : QColor(Qt::black));
    row->setText(1, item->nTicketCount ? QString::number(item->nTicketCount) : QString());
}

QTreeWidgetItem* CSolutionTreeEditorDlg::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = m_pTree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

// Makes the row the only selected one. Clearing first triggers OnSelectionChanged, which stores
// the item shown so far; selecting the new row then shows its item. A null row just leaves the
// tree without a selection.
void CSolutionTreeEditorDlg::SelectRow(QTreeWidgetItem* row)
{
    m_pTree->clearSelection();
    if (!row)
        return;
    m_pTree->scrollToItem(row);
    m_pTree->setCurrentItem(row);
    row->setSelected(true);
}

// Moves the edits from one item to the next. The old item must be stored before the new one is
// shown, because both use the same edits. When the selection returns to the row already shown
// nothing happens, so text being typed isn't overwritten from the item.
void CSolutionTreeEditorDlg::OnSelectionChanged()
{
    if (m_bLoading)
        return;
    QTreeWidgetItem* now = SelectedRow();
    if (now == m_pShown)
        return;
    if (m_pShown)
        StoreItem(m_pShown);
    // Set before ShowItem runs, so that m_pShown already names the row whose data is in the edits.
    // StoreItem relies on this match.
    m_pShown = now;
    if (now)
        ShowItem(now);
}

// Loads the item's texts, attachments and path into the controls. Whatever the edits held is
// overwritten, so earlier changes must have been stored first.
void CSolutionTreeEditorDlg::ShowItem(QTreeWidgetItem* row)
{
    const SolutionTreeItem* item = ItemOf(row);
    if (!item)
        return;
    // Counts the ancestors to find the row's own level, then fills the path upwards from there. A
    // symptom row has depth 2: its label goes to the symptom field, its parent's to the product
    // and the next one's to the category, while the resolution code stays blank.
    int depth = 0;
    for (const QTreeWidgetItem* up = row->parent(); up; up = up->parent())
        ++depth;
    for (int level = 0; level < 4; ++level)
        SetDlgItemText(kPathIds[level], QString());
    int level = depth;
    for (const QTreeWidgetItem* up = row; up && level >= 0; up = up->parent(), --level)
        SetDlgItemText(kPathIds[level], up->text(0));
    // Texts longer than the edits' limit, as old knowledge bases hold, pass through whole.
    const QString problem = item->bProbTextOwned ? FromCp1252(item->strProbText) : QString();
    const QString resolution = item->bResTextOwned ? FromCp1252(item->strResText) : QString();
    // The limits have to be set before the texts. Setting a text fires textChanged and so
    // LimitText, which would cut a long text to the previous item's limit. With a limit of 1000, a
    // stored text of 1500 characters raises it to 1500 for this item, and one of 20 leaves it at
    // 1000.
    m_nProblemLimit = std::max<int>(kTextLimit, static_cast<int>(problem.size()));
    m_nResolutionLimit = std::max<int>(kTextLimit, static_cast<int>(resolution.size()));
    Item<QPlainTextEdit>(IDC_PROBLEM)->setPlainText(problem);
    Item<QPlainTextEdit>(IDC_RESOLUTION)->setPlainText(resolution);
    for (int slot = 0; slot < 3; ++slot)
        m_strAttach[slot] = FixedText(item->szSee[slot]);
    ShowAttachments();
}

// Shows each slot's reference in its display form. An empty slot has its Launch button hidden and
// Detach disabled; a filled one gets both, with the file's associated icon on Launch.
void CSolutionTreeEditorDlg::ShowAttachments()
{
    for (int slot = 0; slot < 3; ++slot) {
        auto* launch = Item<QAbstractButton>(IDC_LAUNCH1 + slot);
        auto* detach = Item<QAbstractButton>(IDC_DETACH1 + slot);
        if (m_strAttach[slot].empty()) {
            detach->setEnabled(false);
            launch->hide();
            SetDlgItemText(IDC_ATTACH_EDIT1 + slot, QString());
            continue;
        }
        const std::string shown = Attach::ToAttachmentToken(m_strAttach[slot]);
        SetDlgItemText(IDC_ATTACH_EDIT1 + slot, FromCp1252(shown));
        launch->show();
        Attach::ShowAssociatedIcon(Attach::FromAttachmentToken(shown), launch);
        detach->setEnabled(true);
    }
}

// The reverse of ShowAttachments. The edits hold the current state while an item is open, and
// m_strAttach catches up only here.
void CSolutionTreeEditorDlg::ReadAttachments()
{
    for (int slot = 0; slot < 3; ++slot)
        m_strAttach[slot]
            = Attach::FromAttachmentToken(ToCp1252(GetDlgItemText(IDC_ATTACH_EDIT1 + slot)));
}

// Writes the controls back into the row's item. The edits must be showing this very row, since
// their content goes into whichever item the row names. The name comes from the row's label, so an
// edit in the tree reaches the item at this point and not earlier.
void CSolutionTreeEditorDlg::StoreItem(QTreeWidgetItem* row)
{
    SolutionTreeItem* item = ItemOf(row);
    if (!item)
        return;
    const int level = std::clamp<int>(item->nLevel, 0, 3);
    item->SetName(level, StoredName(row->text(0)));
    for (int id : kPathIds)
        SetDlgItemText(id, QString());
    // Text and flag are reset together and set again only for a non-empty edit. Emptying an edit
    // therefore removes the text, and the flag that UpdateItemLook reads for the colour goes with
    // it.
    item->strProbText.clear();
    item->bProbTextOwned = 0;
    item->strResText.clear();
    item->bResTextOwned = 0;
    const QString problem = Item<QPlainTextEdit>(IDC_PROBLEM)->toPlainText();
    if (!problem.isEmpty()) {
        item->strProbText = ToCp1252(problem);
        item->bProbTextOwned = 1;
    }
    const QString resolution = Item<QPlainTextEdit>(IDC_RESOLUTION)->toPlainText();
    if (!resolution.isEmpty()) {
        item->strResText = ToCp1252(resolution);
        item->bResTextOwned = 1;
    }
    ReadAttachments();
    // A path longer than the reference holds is cut, as the desk's references are.
    for (int slot = 0; slot < 3; ++slot)
        std::snprintf(item->szSee[slot], kSeeSize, "%s", m_strAttach[slot].c_str());
    // Comes last because it reads the flags and references just written.
    UpdateItemLook(row);
}

void CSolutionTreeEditorDlg::AttachmentCommand(int slot, int kind)
{
    auto* launch = Item<QAbstractButton>(IDC_LAUNCH1 + slot);
    auto* detach = Item<QAbstractButton>(IDC_DETACH1 + slot);
    const int edit = IDC_ATTACH_EDIT1 + slot;
    // Each operation works on the slot's edit and not on the item; StoreItem picks up the result
    // when the row loses the selection or OK is pressed.
    if (kind == 0)
        Attach::AttachFile(this, edit, launch, detach);
    else if (kind == 1)
        Attach::OpenAttachment(this, edit);
    else
        Attach::RemoveAttachment(this, edit, launch, detach);
}

// ---- commands

bool CSolutionTreeEditorDlg::OnCommand(int id)
{
    // Context menu entries arrive here through their ids. Unknown ids go on to the base class.
    switch (id) {
    case ID_EDIT_ITEM_TEXT:
        OnEditItemText();
        return true;
    case ID_ADD_SUBITEM:
        OnAddSubitem();
        return true;
    case ID_ADD_ITEM:
        OnAddItem();
        return true;
    case ID_DELETE_ITEM:
        OnDeleteItem();
        return true;
    case ID_EXPAND_THIS:
        OnExpandThisItem();
        return true;
    case ID_EXPAND_ALL:
        OnExpandAll();
        return true;
    case ID_COLLAPSE_ALL:
        OnCollapseAll();
        return true;
    case ID_SORT_SUBITEMS:
        OnSortSubitems();
        return true;
    case ID_FIND:
        OnFind();
        return true;
    case ID_FIND_NEXT:
        OnFindNext();
        return true;
    default:
        return CDialog::OnCommand(id);
    }
}

// Builds the menu for the selected row, or returns null without a selection, in which case
// OnContextMenu shows nothing. The caller owns the menu. An entry without text stands for a
// separator.
std::unique_ptr<QMenu> CSolutionTreeEditorDlg::BuildContextMenu()
{
    QTreeWidgetItem* row = SelectedRow();
    if (!row)
        return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("SolutionTreeMenu"));
    const std::pair<int, const char*> entries[] = {
        {ID_EDIT_ITEM_TEXT, "Edit Selected Item Text"},
        {ID_ADD_SUBITEM, "Add Subitem"},
        {ID_ADD_ITEM, "Add Item"},
        {ID_DELETE_ITEM, "Delete Selected Item"},
        {0, nullptr},
        {ID_EXPAND_THIS, "Expand This Item"},
        {ID_EXPAND_ALL, "Expand All Items"},
        {ID_COLLAPSE_ALL, "Collapse All Items"},
        {ID_SORT_SUBITEMS, "Sort Subitems"},
        {0, nullptr},
        {ID_FIND, "Find"},
        {ID_FIND_NEXT, "Find Next"},
    };
    for (const auto& [id, text] : entries) {
        if (!text) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setData(id);
        // A plain copy, because C++17 does not let a lambda capture a structured binding.
        const int cmd = id;
        connect(action, &QAction::triggered, this, [this, cmd] { OnCommand(cmd); });
        if (id == ID_ADD_SUBITEM) {
            const SolutionTreeItem* item = ItemOf(row);
            // Resolution codes, level 3, are the deepest level and can't have subitems;
            // OnAddSubitem checks the same rule again.
            action->setEnabled(item && item->nLevel < 3);
        }
    }
    return menu;
}

void CSolutionTreeEditorDlg::OnContextMenu(const QPoint& globalPos)
{
    if (auto menu = BuildContextMenu())
        menu->exec(globalPos);
}

// Appends a blank item to the array and a row for it as the last child of the parent, or at the
// top level when the parent is null. The array's order thus stops matching the tree's, which is
// fine because SaveTree follows the rows. It ends with the label open for typing.
void CSolutionTreeEditorDlg::AddTreeItem(QTreeWidgetItem* parent, int level)
{
    if (!g_ppTreeItems)
        return;
    TreeItemList& items = *g_ppTreeItems;
    // Items whose rows were deleted still sit in the array and count towards this maximum.
    if (items.size() >= kMaxTreeItems) {
        AfxMessageBox(QStringLiteral("List has reached maximum size"), MB_ICONSTOP);
        return;
    }
    auto item = std::make_unique<SolutionTreeItem>();
    item->nLevel = static_cast<int8_t>(level);
    items.push_back(std::move(item));
    auto* row = new QTreeWidgetItem;
    row->setIcon(0, LevelIcon(level));
    // The item was pushed first, so its index is the last one. With 12 items before, the new row
    // gets 12 and ItemOf finds it at once in the calls below.
    row->setData(0, kIndexRole, static_cast<int>(items.size() - 1));
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    if (parent) {
        parent->addChild(row);
        parent->setExpanded(true);
    } else {
        m_pTree->addTopLevelItem(row);
    }
    UpdateItemLook(row);
    // Selecting the row stores the item shown before and blanks the edits for the new one; opening
    // the label editor first would be disturbed by the selection change.
    SelectRow(row);
    m_pTree->editItem(row, 0);
}

void CSolutionTreeEditorDlg::OnAddSubitem()
{
    QTreeWidgetItem* row = SelectedRow();
    const SolutionTreeItem* item = ItemOf(row);
    if (!item || item->nLevel >= 3)
        return;
    AddTreeItem(row, item->nLevel + 1);
}

void CSolutionTreeEditorDlg::OnAddItem()
{
    QTreeWidgetItem* row = SelectedRow();
    const SolutionTreeItem* item = ItemOf(row);
    if (!item)
        return;
    // Adds a sibling: with a product selected, the new product becomes the last child of the same
    // category. A category has no parent row, so its sibling goes to the top level.
    AddTreeItem(item->nLevel == 0 ? nullptr : row->parent(), item->nLevel);
}

// Removes the row with everything below it. Because the items stay in the array, the indexes in
// the other rows remain valid, and SaveTree leaves the deleted ones out since it marks only items
// it reaches through rows.
void CSolutionTreeEditorDlg::OnDeleteItem()
{
    QTreeWidgetItem* row = SelectedRow();
    if (!row)
        return;
    Item<QPlainTextEdit>(IDC_PROBLEM)->clear();
    Item<QPlainTextEdit>(IDC_RESOLUTION)->clear();
    // The item stays in the array as it was; its row and the rows below it go.
    auto isGone = [row](QTreeWidgetItem* other) {
        for (QTreeWidgetItem* up = other; up; up = up->parent())
            if (up == row)
                return true;
        return false;
    };
    // The pointers are dropped before the row is deleted. Deleting can change the selection, and
    // OnSelectionChanged would then store into, and read from, a row that is being destroyed. Rows
    // below the deleted one count as well, hence the climb through the parents in isGone.
    if (isGone(m_pShown))
        m_pShown = nullptr;
    if (isGone(m_pDropTarget))
        m_pDropTarget = nullptr;
    if (isGone(m_pDropHilite))
        m_pDropHilite = nullptr;
    if (isGone(m_pDragSource))
        m_pDragSource = nullptr;
    delete row;
}

void CSolutionTreeEditorDlg::OnEditItemText()
{
    if (QTreeWidgetItem* row = SelectedRow())
        m_pTree->editItem(row, 0);
}

// Steps through all rows depth first, whether expanded or not; null starts at the first row, and
// null is returned after the last. For A with children A1 and A2, followed by B, the order is A,
// A1, A2, B. From A2 the loop finds no next sibling, climbs to A and returns its sibling B.
QTreeWidgetItem* CSolutionTreeEditorDlg::NextInTreeOrder(QTreeWidgetItem* row) const
{
    if (!row)
        return m_pTree->topLevelItem(0);
    if (row->childCount() > 0)
        return row->child(0);
    for (QTreeWidgetItem* at = row; at; at = at->parent()) {
        QTreeWidgetItem* parent = at->parent();
        const int index = parent ? parent->indexOfChild(at) : m_pTree->indexOfTopLevelItem(at);
        const int count = parent ? parent->childCount() : m_pTree->topLevelItemCount();
        if (index + 1 < count)
            return parent ? parent->child(index + 1) : m_pTree->topLevelItem(index + 1);
    }
    return nullptr;
}

void CSolutionTreeEditorDlg::OnExpandThisItem()
{
    QTreeWidgetItem* row = SelectedRow();
    const SolutionTreeItem* item = ItemOf(row);
    if (!item)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    row->setExpanded(true);
    for (QTreeWidgetItem* at = NextInTreeOrder(row); at; at = NextInTreeOrder(at)) {
        const SolutionTreeItem* next = ItemOf(at);
        if (next && next->nLevel == item->nLevel)
            break;
        at->setExpanded(true);
    }
    QApplication::restoreOverrideCursor();
}

void CSolutionTreeEditorDlg::OnExpandAll()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QTreeWidgetItem* at = NextInTreeOrder(nullptr); at; at = NextInTreeOrder(at))
        at->setExpanded(true);
    QApplication::restoreOverrideCursor();
}

void CSolutionTreeEditorDlg::OnCollapseAll()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Collapsing while walking is harmless, as NextInTreeOrder follows the parent and child links
    // and not what is visible.
    for (QTreeWidgetItem* at = NextInTreeOrder(nullptr); at; at = NextInTreeOrder(at))
        at->setExpanded(false);
    QApplication::restoreOverrideCursor();
}

void CSolutionTreeEditorDlg::OnSortSubitems()
{
    QTreeWidgetItem* row = SelectedRow();
    if (!row)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Only the row's own children move; their subtrees keep their order.
    QList<QTreeWidgetItem*> children = row->takeChildren();
    std::stable_sort(children.begin(), children.end(),
                     [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
                         return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
                     });
    row->addChildren(children);
    row->setExpanded(true);
    QApplication::restoreOverrideCursor();
}

bool CSolutionTreeEditorDlg::MatchesSearch(QTreeWidgetItem* row) const
{
    const SolutionTreeItem* item = ItemOf(row);
    if (!item)
        return false;
    // The stored name, which a row's label reaches when the row loses the selection.
    const QString name = FromCp1252(item->Name(std::clamp<int>(item->nLevel, 0, 3)));
    // Both sides are put in upper case, so "print" finds "Laser Printer".
    return name.toUpper().contains(m_strSearch.toUpper());
}

void CSolutionTreeEditorDlg::OnFind()
{
    // Cleared before the dialog opens, so after a cancelled search Find Next has nothing to look
    // for and reports no more items.
    m_strSearch.clear();
    CFindTreeItemDlg find(this);
    if (find.DoModal() != IDOK)
        return;
    m_strSearch = find.m_strText;
    // A new search begins at the first row, regardless of the selection.
    for (QTreeWidgetItem* at = NextInTreeOrder(nullptr); at; at = NextInTreeOrder(at)) {
        if (MatchesSearch(at)) {
            SelectRow(at);
            return;
        }
    }
    AfxMessageBox(QStringLiteral("No Items Found"), MB_ICONINFORMATION);
}

void CSolutionTreeEditorDlg::OnFindNext()
{
    if (!m_strSearch.isEmpty()) {
        // Starts with the row after the selected one and doesn't wrap round to the top. If no row
        // is selected it begins at the first.
        for (QTreeWidgetItem* at = NextInTreeOrder(SelectedRow()); at; at = NextInTreeOrder(at)) {
            if (MatchesSearch(at)) {
                SelectRow(at);
                return;
            }
        }
    }
    AfxMessageBox(QStringLiteral("No More Items Found"), MB_ICONINFORMATION);
}

// ---- drag and drop

void CSolutionTreeEditorDlg::OnBeginDrag(QTreeWidgetItem* row)
{
    // An image left from an earlier drag goes before a new one is made.
    delete m_pDragImage;
    QTreeWidgetItem* source = SelectedRow();
    if (row && row != source) {
        // Selecting the dragged row stores the edits of the item shown before, so the drag works
        // on the row whose details are visible.
        SelectRow(row);
        source = row;
    }
    if (!source)
        return;
    auto* image = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    image->setObjectName(QStringLiteral("SolutionTreeDragImage"));
    // The image is a window of its own near the pointer. Letting mouse events through also makes
    // widgetAt look past it, so the tree below is still found as the drop target.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QRect rect = m_pTree->visualItemRect(source);
    if (rect.isValid())
        image->setPixmap(m_pTree->viewport()->grab(rect));
    image->move(QCursor::pos() + QPoint(8, 8));
    image->show();
    m_pDragImage = image;
    m_pDragSource = source;
    m_bDragging = true;
    m_pDropTarget = nullptr;
}

// Moves the highlight from one row to another; null removes it. An invalid QVariant gives both
// columns their default background back. The row is remembered by pointer, which is why
// OnDeleteItem has to clear m_pDropHilite.
void CSolutionTreeEditorDlg::SetDropHighlight(QTreeWidgetItem* row)
{
    if (m_pDropHilite == row)
        return;
    if (m_pDropHilite) {
        m_pDropHilite->setData(0, Qt::BackgroundRole, QVariant());
        m_pDropHilite->setData(1, Qt::BackgroundRole, QVariant());
    }
    m_pDropHilite = row;
    if (row) {
        const QBrush brush(palette().color(QPalette::Highlight).lighter(160));
        row->setBackground(0, brush);
        row->setBackground(1, brush);
    }
}

void CSolutionTreeEditorDlg::OnDragMove(QTreeWidgetItem* row, bool overTree)
{
    if (!m_bDragging)
        return;
    if (!overTree) {
        // Off the tree there is no target. The timer may go on running, but OnDragTimer does
        // nothing without a highlighted row.
        if (m_pDropTarget) {
            SetDropHighlight(nullptr);
            m_pDropTarget = nullptr;
        }
        return;
    }
    // Over empty space inside the tree the last row stays highlighted and remains the target.
    if (!row)
        return;
    m_pDropTarget = row;
    // Stopping the timer here lets the start below begin a full interval again. Each move within
    // the same row restarts the wait, so a row opens only after the pointer has rested on it.
    if (row == m_pDropHilite)
        m_autoExpand.stop();
    else
        SetDropHighlight(row);
    if (!m_autoExpand.isActive())
        m_autoExpand.start();
}

void CSolutionTreeEditorDlg::OnDragTimer()
{
    if (m_pDropHilite && m_pDropHilite == m_pDropTarget && m_pDropHilite->childCount() > 0)
        m_pDropHilite->setExpanded(true);
}

// Finishes the drag by moving the source row, if the levels allow it. The level rule keeps every
// subtree consistent: no item changes its nLevel, only its place, and the full names follow in
// SaveTree.
void CSolutionTreeEditorDlg::OnDragEnd(bool overTree)
{
    if (!m_bDragging)
        return;
    delete m_pDragImage;
    m_bDragging = false;
    QTreeWidgetItem* source = m_pDragSource;
    m_pDragSource = nullptr;
    // The target has to be read before the highlight is removed, since SetDropHighlight clears
    // m_pDropHilite.
    QTreeWidgetItem* target = m_pDropHilite;
    SetDropHighlight(nullptr);
    m_autoExpand.stop();
    if (!overTree) {
        m_pDropTarget = nullptr;
        return;
    }
    if (!source)
        source = SelectedRow();
    const SolutionTreeItem* from = ItemOf(source);
    const SolutionTreeItem* onto = ItemOf(target);
    if (!from || !onto) {
        m_pDropTarget = nullptr;
        return;
    }
    // A symptom dropped on another symptom goes under that one's product; dropped on a product it
    // goes under the product itself. A category dropped on a category leaves parent null, which
    // means the top level.
    QTreeWidgetItem* parent = nullptr;
    if (from->nLevel == onto->nLevel)
        parent = target->parent();
    else if (from->nLevel == onto->nLevel + 1)
        parent = target;
    else
        return; // items never change level
    m_pDropTarget = nullptr;
    // A row cannot go under itself or below it.
    for (QTreeWidgetItem* up = parent; up; up = up->parent())
        if (up == source)
            return;
    if (parent)
        parent->setExpanded(true);
    QTreeWidgetItem* oldParent = source->parent();
    // Taking a row out of the tree loses its expanded state, so it is noted here and set again
    // after the row is back. The row is added as the last child of its new parent.
    const bool wasExpanded = source->isExpanded();
    if (oldParent)
        oldParent->removeChild(source);
    else
        m_pTree->takeTopLevelItem(m_pTree->indexOfTopLevelItem(source));
    if (parent)
        parent->addChild(source);
    else
        m_pTree->addTopLevelItem(source);
    source->setExpanded(wasExpanded);
    SelectRow(source);
    // The path fields may still show the old parents, so the item is shown again. The texts aren't
    // lost, because clearing the selection in SelectRow stored them before.
    if (m_pShown == source)
        ShowItem(source);
}

// ---- instructions and help

bool CSolutionTreeEditorDlg::event(QEvent* event)
{
    // Sent when the instructions close; until then the button stays disabled, so they can't be
    // opened twice.
    if (event->type() == kBalloonClosedEvent) {
        EnableItem(IDC_SHOW_INSTRUCTIONS, true);
        return true;
    }
    return CDialog::event(event);
}

void CSolutionTreeEditorDlg::OnShowInstructions()
{
    delete m_pInstructions;
    m_pInstructions = new CBalloonPopup(this, 250, 425, 20, 20, QString::fromLatin1(kInstructions),
                                        CBalloonPopup::Look::Supervisor);
    CBalloonPopup::MoveToScreenCorner(m_pInstructions);
    EnableItem(IDC_SHOW_INSTRUCTIONS, false);
}

void CSolutionTreeEditorDlg::OnHelp()
{
    if (g_Switches.bShowHelpContext == 1)
        AfxMessageBox(QStringLiteral("%1 - %2").arg(kHelpId).arg(QStringLiteral("lHelp_KBASE")),
                      MB_ICONINFORMATION);
    ShowHelpTopic(this, kHelpContext, kHelpId);
}

// ---- closing

void CSolutionTreeEditorDlg::OnCancel()
{
    // With m_pShown null, clearing the selection doesn't store the edits into the item.
    m_pShown = nullptr;
    m_pTree->clearSelection();
    FreeTreeItems();
    EndDialog(IDCANCEL);
}

void CSolutionTreeEditorDlg::OnOK()
{
    // The open item's edits and label are stored only on a selection change, so the last one has
    // to be stored by hand before saving.
    if (QTreeWidgetItem* row = SelectedRow())
        StoreItem(row);
    m_pShown = nullptr;
    m_pTree->clearSelection();
    // A load that left no item array has nothing to write.
    if (g_ppTreeItems) {
        // Anything but 1 keeps the dialog and the array alive, so the user can go on editing and
        // try again. After a duplicate the offending row is already selected.
        if (SaveTree() != 1)
            return;
        // Has to follow SaveTree, which fills in all four names of each item, and precede
        // FreeTreeItems, which ends the array the comparison reads.
        OfferTicketUpdate();
    }
    FreeTreeItems();
    EndDialog(IDOK);
}

// Rebuilds each item's full name from the rows' labels and saves the items in tree order. Returns
// 1 when saved, 0 when a duplicate was found and selected, and -1 when there is no array or the
// save fails.
int CSolutionTreeEditorDlg::SaveTree()
{
    if (!g_ppTreeItems)
        return -1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Every mark is cleared first and set again only for items reached through a row, which leaves
    // deleted items unmarked.
    for (const auto& item : *g_ppTreeItems)
        item->bSave = 0;
    std::vector<SolutionTreeItem*> order;
    std::vector<QTreeWidgetItem*> rows;
    order.reserve(g_ppTreeItems->size());
    QString path[4];
    for (QTreeWidgetItem* at = NextInTreeOrder(nullptr); at; at = NextInTreeOrder(at)) {
        SolutionTreeItem* item = ItemOf(at);
        if (!item)
            continue;
        const int level = std::clamp<int>(item->nLevel, 0, 3);
        // path holds the labels from the top down to the current row. Going from Hardware,
        // Printer, Jam to a second product Scanner, the product is replaced and the old symptom
        // Jam cleared, so Scanner doesn't inherit it.
        path[level] = at->text(0);
        for (int deeper = level + 1; deeper < 4; ++deeper)
            path[deeper].clear();
        for (int n = 0; n < 4; ++n) {
            std::string name = StoredName(path[n]);
            TrimTrailingBlanks(name, kTreeNameSize - 1);
            item->SetName(n, name);
        }
        item->bSave = 1;
        order.push_back(item);
        rows.push_back(at);
    }
    // Duplicates among the items in the tree; the later one in tree order is shown.
    std::unordered_set<std::string> seen;
    seen.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        std::string key = TreeItemKey(*order[i]);
        // The level is part of the key, since a blank name can make two levels look alike:
        // category A and an unnamed product below it both have the names A and three blanks, but
        // end in 0 and 1.
        key += static_cast<char>('0' + order[i]->nLevel);
        if (seen.insert(std::move(key)).second)
            continue;
        // The wait cursor is restored before the message box, which needs the normal pointer.
        QApplication::restoreOverrideCursor();
        AfxMessageBox(QStringLiteral("Found duplicate item"), MB_OK);
        SelectRow(rows[i]);
        return 0;
    }
    const int saved = g_CBKB().SaveTreeFile(order);
    QApplication::restoreOverrideCursor();
    return saved == 1 ? 1 : -1;
}

void CSolutionTreeEditorDlg::OfferTicketUpdate()
{
    if (!g_ppTreeItems)
        return;
    const TreeItemList& items = *g_ppTreeItems;
    // Only the items that came from the file can have tickets to carry over; new ones are appended
    // after them. A negative count becomes 0, and the array's size bounds the loop.
    const size_t loaded
        = std::min(items.size(), static_cast<size_t>(std::max(g_nTreeItemCount, 0)));
    for (size_t i = 0; i < loaded; ++i) {
        const SolutionTreeItem& item = *items[i];
        bool anyLoaded = false, changed = false;
        for (int n = 0; n < 4; ++n) {
            const std::string_view was = FixedText(item.szLoadedNames[n]);
            anyLoaded = anyLoaded || !was.empty();
            changed = changed || was != item.Name(n);
        }
        // Items without loaded names have nothing to compare with and are passed over.
        if (!anyLoaded || !changed)
            continue;
        if (AfxMessageBox(QStringLiteral("Would you like the existing tickets in the Quorvane "
                                         "updated to match the changes in the list?"),
                          MB_YESNO | MB_ICONQUESTION)
            == IDYES)
            UpdateTicketClassifications();
        // The first changed item is enough: the question is asked once, and the update then covers
        // the whole array.
        return;
    }
}

// Applies the renames to the stored tickets and reports how many records changed. It needs the
// item array, with loaded and current names side by side, so it runs before the array is freed.
void CSolutionTreeEditorDlg::UpdateTicketClassifications()
{
    CBTick& tickets = g_CBTick();
    if (tickets.ReadNext(0) != 0)
        return;
    // Tickets change under the supervisor's lock, as the renames do; a lock that was there
    // before stays with whoever set it.
    const bool lockedBefore = g_CBSync().FilesLocked() == 1;
    // The lock is taken only when it isn't already set; without it no ticket is touched.
    if (!lockedBefore && qv::overseer::LockDataFiles(1) == 0) {
        AfxMessageBox(QStringLiteral("The tickets were not updated."), MB_ICONINFORMATION);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TreeReclassifier reclassifier(*g_ppTreeItems, g_nTreeItemCount);
    const long changed = ReclassifyTickets(tickets, reclassifier);
    QApplication::restoreOverrideCursor();
    // Released before the result is shown, so the files don't stay locked while a message box
    // waits for the user.
    if (!lockedBefore)
        qv::overseer::LockDataFiles(0);
    if (changed < 0) {
        AfxMessageBox(QStringLiteral("The tickets could not all be updated."), MB_ICONSTOP);
        return;
    }
    AfxMessageBox(QStringLiteral("%1 ticket records changed.").arg(changed), MB_ICONINFORMATION);
}

namespace qv::overseer {

// Registers the function that opens the editor, to be called before the supervisor's menu asks for
// that dialog. It ignores both arguments and returns the dialog's result, and the dialog lives
// only for the length of the call.
void InstallSolutionTreeEditor()
{
    SetSupervisorDialog(SupervisorDialog::SolutionTree, [](QWidget*, int) {
        // The editor runs without a parent window.
        CSolutionTreeEditorDlg dialog(nullptr);
        return dialog.DoModal();
    });
}

} // namespace qv::overseer
