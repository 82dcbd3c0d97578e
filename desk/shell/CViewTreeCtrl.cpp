/*
 * Shows stored view entries as a two-level tree and lets the user rearrange them. BuildTree turns
 * the list into items and keyed copies, later edits and moves work on items and copies, and
 * SnapshotTree writes the list anew; a rename or a move reaches g_pViewList only then. A drag
 * starts in the mouse handlers, is kept going by DragMoveTo and a timer, and ends in EndDrag,
 * which asks ViewDropRule for a verdict and leaves the move to MoveItem. The drop and scroll rules
 * are free functions on plain values, so they depend on no widget state.
 */
#include "CViewTreeCtrl.h"

#include "CViewDefFile.h"
#include "Cp1252.h"
#include "FixedText.h"
#include "MessageBox.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <cstring>

// Holds a key, not a pointer, so it can outlive its item: after a move or a rebuild it may match
// nothing, and ItemOfKey then returns null.
int g_hCurrentViewItem = 0;

namespace {

// An item without this data reads as key 0, which NewKey never hands out because its counter
// starts at 1.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kEditDefaultRole = Qt::UserRole + 1;
constexpr int kFolderStandard = 1, kFolderPersonal = 2, kFolderGlobal = 3;

bool IsStandardNumber(int number)
{
    return number >= 900 && number <= 999;
}

// szName is a fixed-size Windows-1252 buffer, so it goes through FixedText and a conversion before
// Qt can show it.
QString EntryName(const ViewTreeEntry& entry)
{
    return qv::os::FromCp1252(std::string(FixedText(entry.szName)));
}

// A folder name as stored: Windows-1252, at most 30 characters.
std::string FolderName(const QString& text)
{
    std::string bytes = qv::os::ToCp1252(text);
    // The cut is made on the converted bytes, since OnEndLabelEdit copies this many bytes into
    // szName.
    if (bytes.size() > CViewTreeCtrl::kFolderNameLength)
        bytes.resize(CViewTreeCtrl::kFolderNameLength);
    return bytes;
}

QPixmap DrawImage(CViewTreeCtrl::Image image)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The test relies on the order of the Image enum: 2 and 3 are the view letters, 0 and 1 the
    // plain folders, 4 and 5 the global ones. A new value has to keep global folders at or above
    // kGlobalFolder.
    const bool folder = image != CViewTreeCtrl::kPersonal && image != CViewTreeCtrl::kGlobal;
    if (folder) {
        const bool global = image >= CViewTreeCtrl::kGlobalFolder;
        const bool open
            = image == CViewTreeCtrl::kFolderOpen || image == CViewTreeCtrl::kGlobalFolderOpen;
        p.setPen(QColor(120, 90, 20));
        p.setBrush(global ? QColor(200, 30, 30) : QColor(30, 80, 200));
        p.drawRect(1, 2, 6, 3); // the tab
        p.setBrush(open ? QColor(255, 230, 140) : QColor(240, 200, 90));
        p.drawRect(1, 4, 13, 10);
        return pixmap;
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    p.setPen(image == CViewTreeCtrl::kGlobal ? QColor(210, 0, 0) : QColor(0, 0, 220));
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter,
               image == CViewTreeCtrl::kGlobal ? QStringLiteral("G") : QStringLiteral("P"));
    return pixmap;
}

QIcon FolderIcon(bool global)
{
    QIcon icon(CViewTreeCtrl::Icon(global ? CViewTreeCtrl::kGlobalFolder : CViewTreeCtrl::kFolder));
    // The open picture is tied to selection, not to expansion: a folder looks open while it is
    // selected, even when collapsed.
    icon.addPixmap(
        DrawImage(global ? CViewTreeCtrl::kGlobalFolderOpen : CViewTreeCtrl::kFolderOpen),
        QIcon::Selected);
    return icon;
}

// The label editor: an empty new folder's label opens with its default name, all of it
// selected, and the text reaches the tree only through OnEndLabelEdit.
class FolderLabelDelegate : public QStyledItemDelegate
{
public:
    explicit FolderLabelDelegate(CViewTreeCtrl* tree) : QStyledItemDelegate(tree), m_pTree(tree) { }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        // The default text lives on the item only between EditLabel and OnEndLabelEdit; without it
        // the editor opens with the current label, as in a plain rename.
        const QString preset = index.data(kEditDefaultRole).toString();
        if (!edit) {
            QStyledItemDelegate::setEditorData(editor, index);
            return;
        }
        edit->setMaxLength(CViewTreeCtrl::kFolderNameLength);
        edit->setText(preset.isEmpty() ? index.data(Qt::DisplayRole).toString() : preset);
        edit->selectAll();
    }
    // Writes nothing to the model itself. It finds the folder by key among the top-level items and
    // hands the text to OnEndLabelEdit, so that label and entry change together; a view, being a
    // child item, is never matched.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!edit)
            return;
        for (int i = 0; i < m_pTree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = m_pTree->topLevelItem(i);
            if (CViewTreeCtrl::Key(item) == index.data(kKeyRole).toInt()) {
                m_pTree->OnEndLabelEdit(item, edit->text());
                return;
            }
        }
    }

private:
    CViewTreeCtrl* m_pTree;
};

} // namespace

// The order of the tests matters: scope is checked before the own-folder test, so a forbidden kind
// is reported rather than ignored. Take a 'P' view in folder key 5: onto a folder of kind 3 it is
// refused, onto key 5 itself nothing happens, and onto a folder with key 8 and kind 1, 2 or 0 it
// moves. A 'G' view is accepted by kind 3 alone, so a kind 0 folder refuses it.
ViewDrop ViewDropRule(char draggedScope, int sourceFolderKey, bool targetIsFolder,
                      int targetFolderKind, int targetKey)
{
    if (targetKey == 0 || !targetIsFolder)
        return ViewDrop::None;
    if (draggedScope == 'P' && targetFolderKind == kFolderGlobal)
        return ViewDrop::RefusePersonalToGlobal;
    if (draggedScope == 'G' && targetFolderKind != kFolderGlobal)
        return ViewDrop::RefuseGlobalToPersonal;
    if (targetKey == sourceFolderKey)
        return ViewDrop::None;
    return ViewDrop::Move;
}

// Vertical steps win over horizontal ones, and only the vertical edges have a margin. With a
// client area 200 pixels high starting at 0, bottom() is 199, so scrolling down begins at y 210
// and scrolling up at y -11. A bar already at its end gives no step in that direction, and the
// column tests then still get their turn.
ViewScroll ViewAutoScrollStep(QPoint cursor, QRect client, int vertical, int verticalMax,
                              int horizontal, int horizontalMax)
{
    const int margin = CViewTreeCtrl::kScrollMargin;
    if (cursor.y() < client.top() - margin && vertical > 0)
        return ViewScroll::LineUp;
    if (cursor.y() > client.bottom() + margin && vertical < verticalMax)
        return ViewScroll::LineDown;
    if (cursor.x() < client.left() && horizontal > 0)
        return ViewScroll::ColumnLeft;
    if (cursor.x() > client.right() && horizontal < horizontalMax)
        return ViewScroll::ColumnRight;
    return ViewScroll::None;
}

CViewTreeCtrl::CViewTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("ViewTree"));
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    // Per-item scrolling makes one single step of the vertical bar equal one row, which
    // ScrollOneLine depends on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The drag is the control's own (see BeginDrag), so Qt's is off.
    setDragEnabled(false);
    // These triggers have effect on folders only, because InsertView takes the editable flag off
    // views.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // The view does not take ownership of a delegate; this one is freed because the tree is its
    // QObject parent.
    setItemDelegate(new FolderLabelDelegate(this));
    // A flat one-pixel border instead of the sunken frame.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    header()->setStretchLastSection(true);
}

CViewTreeCtrl::~CViewTreeCtrl()
{
    // The drag image is a top-level widget without a parent, so Qt would not delete it along with
    // the tree.
    delete m_pDragImage;
}

QIcon CViewTreeCtrl::Icon(Image image)
{
    return QIcon(DrawImage(image));
}

// Stores a copy of the entry under a fresh key. The counter only goes up, even across
// DeleteAllItems, so a key kept from an earlier build can't match a newer item.
int CViewTreeCtrl::NewKey(const ViewTreeEntry& entry)
{
    const int key = m_nNextKey++;
    m_entries[key] = entry;
    return key;
}

int CViewTreeCtrl::Key(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kKeyRole).toInt() : 0;
}

// The pointer refers to a map node: it stays valid while other entries come and go, but not after
// ForgetItems rekeys this item or DeleteAllItems clears the map.
ViewTreeEntry* CViewTreeCtrl::Entry(const QTreeWidgetItem* item)
{
    const auto found = m_entries.find(Key(item));
    return found == m_entries.end() ? nullptr : &found->second;
}

const ViewTreeEntry* CViewTreeCtrl::Entry(const QTreeWidgetItem* item) const
{
    const auto found = m_entries.find(Key(item));
    return found == m_entries.end() ? nullptr : &found->second;
}

QTreeWidgetItem* CViewTreeCtrl::ItemOfKey(int key) const
{
    // Key 0 means no view, and would otherwise match an item that carries no key.
    if (key == 0)
        return nullptr;
    for (QTreeWidgetItemIterator it(const_cast<CViewTreeCtrl*>(this)); *it; ++it)
        if (Key(*it) == key)
            return *it;
    return nullptr;
}

QTreeWidgetItem* CViewTreeCtrl::SelectedItem() const
{
    const auto items = selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

QTreeWidgetItem* CViewTreeCtrl::InsertFolder(int key)
{
    // The key must come from NewKey; operator[] would quietly create an empty entry for an unknown
    // one.
    const ViewTreeEntry& entry = m_entries[key];
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, EntryName(entry));
    item->setIcon(0, FolderIcon(entry.nNumber == kFolderGlobal));
    QFont bold = font();
    bold.setBold(true);
    item->setFont(0, bold);
    item->setData(0, kKeyRole, key);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

QTreeWidgetItem* CViewTreeCtrl::InsertView(QTreeWidgetItem* folder, int key)
{
    const ViewTreeEntry& entry = m_entries[key];
    auto* item = new QTreeWidgetItem(folder);
    item->setText(0, EntryName(entry));
    item->setIcon(0, Icon(entry.cScope == 'G' ? kGlobal : kPersonal));
    item->setData(0, kKeyRole, key);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// Relies on the list order, in which a folder comes before its views: each view goes under the
// last folder seen, and a view ahead of the first folder is skipped. With a missing or empty list
// it returns early and leaves g_hCurrentViewItem as it was.
int CViewTreeCtrl::BuildTree()
{
    if (!g_pViewList || g_pViewList->empty())
        return 1;
    QTreeWidgetItem* folder = nullptr;
    int key900 = 0, keyCurrent = 0;
    for (auto& slot : *g_pViewList) {
        if (!slot)
            continue;
        ViewTreeEntry& entry = *slot;
        if (entry.cKind == 'F') {
            entry.nState = 0;
            // Ends the stored name at 30 bytes before it is copied and shown, whatever the buffer
            // held.
            entry.szName[kFolderNameLength] = '\0';
            folder = InsertFolder(NewKey(entry));
            // The stored flag: 1 collapsed, 0 expanded.
            folder->setExpanded(entry.bCollapsed == 0);
            continue;
        }
        if (entry.cKind != 'V' || !folder)
            continue;
        entry.nState = 0;
        const std::string file(FixedText(entry.szFileName));
        // A view whose file is gone is left out, and so drops from the list at the snapshot.
        if (!ViewFileExists(file))
            continue;
        // The header read gets a local for the number, so entry.nNumber keeps its stored value. It
        // has to run before NewKey, which copies the entry as it stands.
        int number = entry.nNumber;
        CViewDefFile().ReadViewHeader(file.c_str(), entry.szName, entry.szDescription, &number);
        const bool current = entry.bCurrent == 1;
        // The flag is read and then cleared, so the copies carry no stale mark; SnapshotTree works
        // it out again from g_hCurrentViewItem.
        entry.bCurrent = 0;
        const int key = NewKey(entry);
        InsertView(folder, key);
        if (entry.nNumber == 900 && key900 == 0)
            key900 = key;
        if (current && keyCurrent == 0)
            keyCurrent = key;
    }
    // The first view flagged current wins, then the first one numbered 900, else the result is 0.
    // Views skipped above can't be chosen, so a current view whose file is gone falls back to 900.
    g_hCurrentViewItem = keyCurrent ? keyCurrent : key900;
    return 1;
}

// The iterator visits a folder and then its children, which yields the order BuildTree needs to
// read the list back. Removed items simply don't appear in the new list.
void CViewTreeCtrl::SnapshotTree()
{
    auto list = std::make_unique<ViewTreeList>();
    list->reserve(10);
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        const ViewTreeEntry* entry = Entry(*it);
        if (!entry)
            continue;
        auto copy = std::make_unique<ViewTreeEntry>(*entry);
        copy->bCollapsed = IsFolder(*it) && !(*it)->isExpanded() ? 1 : 0;
        copy->bCurrent = Key(*it) == g_hCurrentViewItem ? 1 : 0;
        list->push_back(std::move(copy));
    }
    // The old list is dropped only after the new one is complete. The items are not affected,
    // since they refer to m_entries.
    FreeViewTreeEntries();
    g_pViewList = std::move(list);
}

void CViewTreeCtrl::DeleteAllItems()
{
    clear();
    m_entries.clear();
    // clear() has deleted the items, so the pointers to them must go too, or a later drag step
    // would use a dead item.
    m_pDropTarget = m_pHighlighted = m_pDragItem = m_pPressItem = nullptr;
}

void CViewTreeCtrl::SelectCurrentItem()
{
    QTreeWidgetItem* item = ItemOfKey(g_hCurrentViewItem);
    if (!item)
        return;
    if (item->parent())
        item->parent()->setExpanded(true);
    setCurrentItem(item);
    scrollToItem(item);
}

void CViewTreeCtrl::AddViewEntry(const ViewTreeEntry& entry)
{
    EnsureFolders();
    // Scope is tested before the number: a 'G' view numbered 905 goes to the global folder, a 'P'
    // view numbered 905 to the standard one and a 'P' view numbered 1000 to the personal one.
    const int kind = entry.cScope == 'G'  ? kFolderGlobal
        : IsStandardNumber(entry.nNumber) ? kFolderStandard
                                          : kFolderPersonal;
    QTreeWidgetItem* folder = nullptr;
    for (int i = 0; i < topLevelItemCount() && !folder; ++i)
        if (const ViewTreeEntry* e = Entry(topLevelItem(i)); e && e->nNumber == kind)
            folder = topLevelItem(i);
    if (!folder)
        return;
    ViewTreeEntry copy = entry;
    copy.nState = 0;
    if (!g_pViewList)
        g_pViewList = std::make_unique<ViewTreeList>();
    // The list entry goes to the end whatever folder the item lands in; the next snapshot puts it
    // in tree order.
    g_pViewList->push_back(std::make_unique<ViewTreeEntry>(copy));
    QTreeWidgetItem* item = InsertView(folder, NewKey(copy));
    setCurrentItem(item);
    folder->setExpanded(true);
}

// The entry holds the name at once, while the label is blanked and opened for editing with
// editText as its default. List and tree each get their own copy, so the edit that follows changes
// the tree's copy only.
QTreeWidgetItem* CViewTreeCtrl::AddFolderItem(int kind, const char* name, const QString& editText)
{
    ViewTreeEntry entry {};
    entry.cKind = 'F';
    entry.nLevel = 1;
    entry.nNumber = kind;
    std::snprintf(entry.szName, sizeof entry.szName, "%s", name);
    if (!g_pViewList)
        g_pViewList = std::make_unique<ViewTreeList>();
    g_pViewList->push_back(std::make_unique<ViewTreeEntry>(entry));
    QTreeWidgetItem* item = InsertFolder(NewKey(entry));
    item->setText(0, QString());
    EditLabel(item, editText);
    return item;
}

void CViewTreeCtrl::AddNewFolder(int kind)
{
    static const char* const kNames[]
        = {"New Standard Folder", "New Personal Folder", "New Global Folder"};
    // Guards the index into kNames: kind 1 reads element 0 and kind 3 reads element 2.
    if (kind < 1 || kind > 3)
        return;
    AddFolderItem(kind, kNames[kind - 1], QString::fromLatin1(kNames[kind - 1]));
}

// Turns folders of kind 0 into personal ones first. In the other order, a tree whose only personal
// folder is still kind 0 would count none and get a second one.
void CViewTreeCtrl::EnsureFolders()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (ViewTreeEntry* e = Entry(topLevelItem(i)); e && e->nNumber == 0)
            e->nNumber = kFolderPersonal;
    for (int kind : {kFolderStandard, kFolderPersonal, kFolderGlobal})
        if (CountFolders(kind) == 0)
            AddNewFolder(kind);
}

bool CViewTreeCtrl::IsFolder(const QTreeWidgetItem* item)
{
    // Decided by position alone: a top-level item is a folder, whatever its entry's cKind says.
    // Null gives false, so a drop over no item needs no test of its own.
    return item && !item->parent();
}

bool CViewTreeCtrl::HasChildren(const QTreeWidgetItem* item)
{
    return item && item->childCount() > 0;
}

int CViewTreeCtrl::CountFolders(int kind) const
{
    int count = 0;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (const ViewTreeEntry* e = Entry(topLevelItem(i)); e && e->nNumber == kind)
            ++count;
    return count;
}

// Looks at views in all folders but not at folder names, so a view may share its name with a
// folder.
bool CViewTreeCtrl::ViewNameExists(const char* name) const
{
    for (QTreeWidgetItemIterator it(const_cast<CViewTreeCtrl*>(this)); *it; ++it)
        if (const ViewTreeEntry* e = Entry(*it);
            e && !IsFolder(*it) && FixedText(e->szName) == std::string_view(name))
            return true;
    return false;
}

// Gives the item and its descendants new keys while keeping their entries. If the view with key 7
// is current and its move makes it key 12, g_hCurrentViewItem still says 7, so SelectCurrentItem
// does nothing and a snapshot marks no view as current.
void CViewTreeCtrl::ForgetItems(QTreeWidgetItem* item)
{
    // The moved item is a new item: g_hCurrentViewItem no longer names it.
    const int old = Key(item);
    if (const auto found = m_entries.find(old); found != m_entries.end()) {
        // Passing a reference into the map is fine here, as inserting into a std::map leaves
        // existing elements in place; the old entry is erased only after the copy.
        const int key = NewKey(found->second);
        m_entries.erase(old);
        item->setData(0, kKeyRole, key);
    }
    for (int i = 0; i < item->childCount(); ++i)
        ForgetItems(item->child(i));
}

void CViewTreeCtrl::MoveItem(QTreeWidgetItem* target, QTreeWidgetItem* dragged)
{
    // Dropping onto the present parent changes nothing, so the item keeps both its place and its
    // key.
    if (!target || !dragged || dragged->parent() == target)
        return;
    // Walks up from the target to the root; taking out an ancestor of the target would detach the
    // target along with it.
    for (QTreeWidgetItem* p = target; p; p = p->parent())
        if (p == dragged) {
            MessageBox(this,
                       QStringLiteral(
                           "invalid drag & drop : destination can't be a child of source (infinite "
                           "loop)"),
                       QStringLiteral("cancelled"), MB_ICONWARNING);
            return;
        }
    // The expanded state belongs to the view and is lost when the item is taken out, so it is
    // saved here and set again after the insertion.
    const bool expanded = dragged->isExpanded();
    QTreeWidgetItem* parent = dragged->parent();
    QTreeWidgetItem* item = parent ? parent->takeChild(parent->indexOfChild(dragged))
                                   : takeTopLevelItem(indexOfTopLevelItem(dragged));
    ForgetItems(item);
    target->addChild(item);
    item->setExpanded(expanded);
    setCurrentItem(item);
    scrollToItem(item);
}

void CViewTreeCtrl::EditLabel(QTreeWidgetItem* item, const QString& defaultText)
{
    if (!item)
        return;
    // Must be stored before editItem, because the delegate reads it while the editor is being
    // opened.
    item->setData(0, kEditDefaultRole, defaultText);
    setCurrentItem(item);
    scrollToItem(item);
    editItem(item, 0);
}

void CViewTreeCtrl::OnEndLabelEdit(QTreeWidgetItem* item, const QString& text)
{
    if (!IsFolder(item))
        return;
    // Clears the default so that the next rename starts from the folder's real label.
    item->setData(0, kEditDefaultRole, QVariant());
    const std::string name = FolderName(text);
    item->setText(0, qv::os::FromCp1252(name));
    if (ViewTreeEntry* entry = Entry(item)) {
        // Zeroing the whole buffer first supplies the terminator, since at most 30 bytes are
        // copied and BuildTree already uses index 30 for it. It also leaves no tail of a longer
        // old name.
        std::memset(entry->szName, 0, sizeof entry->szName);
        std::memcpy(entry->szName, name.data(), name.size());
    }
}

QMenu* CViewTreeCtrl::BuildContextMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ViewTreeMenu"));
    const auto add = [this, menu](int id, const char* text) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setData(id);
        // The menu only announces the id through Command; no action is carried out here.
        connect(action, &QAction::triggered, this, [this, id] { Q_EMIT Command(id); });
    };
    add(32907, "Add View Item");
    add(32908, "Remove View Item");
    if (QTreeWidgetItem* selected = SelectedItem(); selected && !IsFolder(selected)) {
        menu->addSeparator();
        add(10355, "Add as Tab");
    }
    menu->addSeparator();
    add(32909, "Add New Personal Folder");
    add(32910, "Add New Global Folder");
    return menu;
}

void CViewTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = BuildContextMenu();
    // popup() returns at once, so the menu can't be deleted here; it deletes itself on closing
    // instead of piling up as a child of the tree.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QWidget* CViewTreeCtrl::DragImage() const
{
    return m_pDragImage;
}

// Only a view can be dragged, and only one at a time. On false no drag state has been set, and the
// caller may treat the mouse event as an ordinary one.
bool CViewTreeCtrl::BeginDrag(QTreeWidgetItem* item, QPoint at)
{
    if (!item || IsFolder(item) || m_bDragging)
        return false;
    setCurrentItem(item);
    // The drag image: the item's icon and text, following the cursor.
    const QString text = item->text(0);
    const QFontMetrics metrics(font());
    // Leaves 20 pixels for the icon and 4 after the text: a 60-pixel name gives a width of 84. The
    // minimum height of 18 leaves a pixel above and below the 16-pixel icon.
    QPixmap pixmap(20 + metrics.horizontalAdvance(text) + 4, std::max(18, metrics.height() + 2));
    if (pixmap.isNull())
        return false;
    pixmap.fill(QColor(255, 255, 255, 200));
    {
        // The inner block ends the painter before the pixmap is handed to the label.
        QPainter p(&pixmap);
        item->icon(0).paint(&p, QRect(1, (pixmap.height() - 16) / 2, 16, 16));
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRect(20, 0, pixmap.width() - 20, pixmap.height()), Qt::AlignVCenter, text);
    }
    delete m_pDragImage;
    m_pDragImage = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    m_pDragImage->setObjectName(QStringLiteral("ViewDragImage"));
    // The image moves right beside the cursor and must not take the mouse events that steer the
    // drag.
    m_pDragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pDragImage->setPixmap(pixmap);
    m_pDragImage->resize(pixmap.size());
    m_pDragImage->move(viewport()->mapToGlobal(at) + QPoint(8, 8));
    m_pDragImage->show();
    m_pDragItem = item;
    m_bDragging = true;
    m_cursor = at;
    viewport()->setCursor(Qt::BlankCursor);
    if (isVisible())
        grabMouse();
    m_pDropTarget = nullptr;
    m_dragTimer.start(kDragTimerMs, this);
    return true;
}

void CViewTreeCtrl::ShowDropHighlight(QTreeWidgetItem* item)
{
    if (m_pHighlighted == item)
        return;
    if (m_pHighlighted) {
        // Empty values remove the item's own colours, so it falls back to the normal palette.
        m_pHighlighted->setData(0, Qt::BackgroundRole, QVariant());
        m_pHighlighted->setData(0, Qt::ForegroundRole, QVariant());
    }
    m_pHighlighted = item;
    if (item) {
        item->setBackground(0, palette().brush(QPalette::Highlight));
        item->setForeground(0, palette().brush(QPalette::HighlightedText));
    }
}

// Gives quick feedback between ticks: it notes the cursor and highlights the item below it.
// m_pDropTarget is left for OnDragTimer to set.
void CViewTreeCtrl::DragMoveTo(QPoint at)
{
    if (!m_bDragging)
        return;
    m_cursor = at;
    QTreeWidgetItem* item = viewport()->rect().contains(at) ? itemAt(at) : nullptr;
    if (item && item != m_pDropTarget)
        ShowDropHighlight(item);
    if (m_pDragImage)
        m_pDragImage->move(viewport()->mapToGlobal(at) + QPoint(8, 8));
}

void CViewTreeCtrl::ScrollOneLine(bool down)
{
    verticalScrollBar()->triggerAction(down ? QAbstractSlider::SliderSingleStepAdd
                                            : QAbstractSlider::SliderSingleStepSub);
}

void CViewTreeCtrl::ScrollOneColumn(bool right)
{
    horizontalScrollBar()->triggerAction(right ? QAbstractSlider::SliderSingleStepAdd
                                               : QAbstractSlider::SliderSingleStepSub);
}

// Runs every 25 ms, so scrolling goes on while the mouse is held still outside the tree and sends
// no events. Over a new item it scrolls that item into view and makes it the drop target; over
// none it takes one scroll step. The drag image is hidden while the content shifts.
void CViewTreeCtrl::OnDragTimer()
{
    if (!m_bDragging)
        return;
    const QPoint at = m_cursor;
    QTreeWidgetItem* item = viewport()->rect().contains(at) ? itemAt(at) : nullptr;
    if (item) {
        if (item != m_pDropTarget) {
            if (m_pDragImage)
                m_pDragImage->hide();
            scrollToItem(item);
            ShowDropHighlight(item);
            if (m_pDragImage)
                m_pDragImage->show();
            m_pDropTarget = item;
        }
    } else {
        const QScrollBar* v = verticalScrollBar();
        const QScrollBar* h = horizontalScrollBar();
        const ViewScroll step = ViewAutoScrollStep(at, viewport()->rect(), v->value(), v->maximum(),
                                                   h->value(), h->maximum());
        if (step != ViewScroll::None && m_pDragImage)
            m_pDragImage->hide();
        switch (step) {
        case ViewScroll::LineUp:
            ScrollOneLine(false);
            break;
        case ViewScroll::LineDown:
            ScrollOneLine(true);
            break;
        case ViewScroll::ColumnLeft:
            ScrollOneColumn(false);
            break;
        case ViewScroll::ColumnRight:
            ScrollOneColumn(true);
            break;
        case ViewScroll::None:
            break;
        }
        if (step != ViewScroll::None && m_pDragImage)
            m_pDragImage->show();
    }
    if (m_pDragImage)
        m_pDragImage->move(viewport()->mapToGlobal(at) + QPoint(8, 8));
}

// Decides by the release point, not by m_pDropTarget, which may still name the last item hovered.
// Outside the viewport the target is null and its key 0, so nothing moves.
void CViewTreeCtrl::EndDrag(QPoint at)
{
    if (!m_bDragging)
        return;
    // The drag state is torn down before the drop is acted on, so neither a tick nor a mouse event
    // can continue the drag while a message box is open.
    m_dragTimer.stop();
    m_bDragging = false;
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    viewport()->unsetCursor();
    delete m_pDragImage;
    m_pDragImage = nullptr;
    ShowDropHighlight(nullptr);
    QTreeWidgetItem* dragged = m_pDragItem;
    m_pDragItem = nullptr;
    m_pDropTarget = nullptr;
    if (!dragged)
        return;
    setCurrentItem(dragged);
    QTreeWidgetItem* target = viewport()->rect().contains(at) ? itemAt(at) : nullptr;
    const ViewTreeEntry* moved = Entry(dragged);
    const ViewTreeEntry* onto = Entry(target);
    if (!moved)
        return;
    switch (ViewDropRule(moved->cScope, Key(dragged->parent()), IsFolder(target),
                         onto ? onto->nNumber : 0, Key(target))) {
    case ViewDrop::RefusePersonalToGlobal:
        MessageBox(this, QStringLiteral("Can't move Personal views to Global folder"), {},
                   MB_ICONERROR);
        break;
    case ViewDrop::RefuseGlobalToPersonal:
        MessageBox(this, QStringLiteral("Can't move Global views to Personal folders"), {},
                   MB_ICONERROR);
        break;
    case ViewDrop::Move:
        // MoveItem gives the dragged item a new key and erases the old entry, so moved must not be
        // used after this call.
        MoveItem(target, dragged);
        break;
    case ViewDrop::None:
        break;
    }
}

void CViewTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressPos = event->position().toPoint();
        m_pPressItem = itemAt(m_pressPos);
    }
    QTreeWidget::mousePressEvent(event);
}

void CViewTreeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (m_bDragging) {
        DragMoveTo(at);
        return;
    }
    if ((event->buttons() & Qt::LeftButton) && m_pPressItem
        && (at - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        QTreeWidgetItem* item = m_pPressItem;
        // Cleared before the attempt, so a refused drag, such as one begun on a folder, is not
        // tried again on every further move.
        m_pPressItem = nullptr;
        if (BeginDrag(item, at))
            return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CViewTreeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    m_pPressItem = nullptr;
    // Only the left button ends a drag; releasing another one goes to the base class and the drag
    // continues.
    if (m_bDragging && event->button() == Qt::LeftButton) {
        EndDrag(event->position().toPoint());
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void CViewTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    // Sent for folders as well as views, after the base class has handled the double click.
    if (QTreeWidgetItem* item = itemAt(event->position().toPoint()))
        Q_EMIT Opened(item);
}

void CViewTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    // Ctrl during a drag opens or closes the last drop target set by the timer, so a folder can be
    // unfolded without dropping.
    if (m_bDragging && event->key() == Qt::Key_Control) {
        if (m_pDropTarget)
            m_pDropTarget->setExpanded(!m_pDropTarget->isExpanded());
        viewport()->repaint();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CViewTreeCtrl::timerEvent(QTimerEvent* event)
{
    // The base class runs timers of its own through this handler, so other ids have to be passed
    // on.
    if (event->timerId() == m_dragTimer.timerId()) {
        OnDragTimer();
        return;
    }
    QTreeWidget::timerEvent(event);
}
