// The technician's view tree: folders of standard, personal and global views built from
// g_pViewList and written back into it by the snapshot, with drag and drop of views between
// folders, in-place renaming of folders and the context menu of the views pane.
//
// Each item carries a key into the control's own copies of the entries, never a pointer into
// g_pViewList, so replacing the list can never leave an item on a freed entry.
#pragma once

#include "TechProfile.h"

#include <QBasicTimer>
#include <QPoint>
#include <QRect>
#include <QTreeWidget>

#include <map>

class QLabel;
class QMenu;

// The key of the view item shown in the main view; 0 when none is.
extern int g_hCurrentViewItem;

// What a drop of a dragged view does.
enum class ViewDrop {
    None, // outside the tree, onto a view or onto the view's own folder
    Move,
    RefusePersonalToGlobal,
    RefuseGlobalToPersonal,
};

// The drop of a view of `draggedScope` ('P' or 'G') whose folder is `sourceFolderKey` onto
// `target`: `targetIsFolder` with `targetFolderKind`, `targetKey` 0 when over no item.
ViewDrop ViewDropRule(char draggedScope, int sourceFolderKey, bool targetIsFolder,
                      int targetFolderKind, int targetKey);

// One auto-scroll step of a drag.
enum class ViewScroll { None, LineUp, LineDown, ColumnLeft, ColumnRight };

// The step a tick takes with the cursor at `cursor` (client coordinates) over a client area of
// `client`: more than 10 pixels above or below it scrolls a line while the scroll bar can move,
// left or right of it a column.
ViewScroll ViewAutoScrollStep(QPoint cursor, QRect client, int vertical, int verticalMax,
                              int horizontal, int horizontalMax);

class CViewTreeCtrl : public QTreeWidget
{
    Q_OBJECT
public:
    enum { IDC_VIEW_TREE = 3802 };
    enum Image { kFolder = 0, kFolderOpen, kPersonal, kGlobal, kGlobalFolder, kGlobalFolderOpen };
    static constexpr int kDragTimerMs = 25;
    static constexpr int kScrollMargin = 10;
    static constexpr int kFolderNameLength = 30;

    explicit CViewTreeCtrl(QWidget* parent = nullptr);
    ~CViewTreeCtrl() override;

    // Inserts an item for every entry of g_pViewList; the caller empties the tree first.
    int BuildTree();
    // Replaces g_pViewList with the entries in tree order, with the collapsed and current flags
    // the tree shows.
    void SnapshotTree();
    // Settles the folders and adds the view under the first folder of its kind.
    void AddViewEntry(const ViewTreeEntry& entry);
    // A new folder of kind 1, 2 or 3 at the end, its label open for editing.
    void AddNewFolder(int kind);
    // A folder of kind 0 (personal, not yet settled) or 3 made by the pane's commands.
    QTreeWidgetItem* AddFolderItem(int kind, const char* name, const QString& editText);
    void EnsureFolders();
    void DeleteAllItems();

    static bool IsFolder(const QTreeWidgetItem* item);
    static bool HasChildren(const QTreeWidgetItem* item);
    int CountFolders(int kind) const;
    bool ViewNameExists(const char* name) const;
    // Moves the dragged item to the end of the target folder.
    void MoveItem(QTreeWidgetItem* target, QTreeWidgetItem* dragged);

    // The entry an item stands for; null for none.
    ViewTreeEntry* Entry(const QTreeWidgetItem* item);
    const ViewTreeEntry* Entry(const QTreeWidgetItem* item) const;
    static int Key(const QTreeWidgetItem* item);
    QTreeWidgetItem* ItemOfKey(int key) const;
    QTreeWidgetItem* SelectedItem() const;
    // Selects g_hCurrentViewItem (opening its folder); nothing when there is none.
    void SelectCurrentItem();

    // The drag, as mouse press, move and release drive it.
    bool IsDragging() const { return m_bDragging; }
    bool BeginDrag(QTreeWidgetItem* item, QPoint at);
    void DragMoveTo(QPoint at);
    void OnDragTimer();
    void EndDrag(QPoint at);
    QTreeWidgetItem* DropTarget() const { return m_pDropTarget; }
    QWidget* DragImage() const;
    bool DragTimerActive() const { return m_dragTimer.isActive(); }

    // The folder label editor: the default text shown in an empty label, and the end of an edit.
    void EditLabel(QTreeWidgetItem* item, const QString& defaultText);
    void OnEndLabelEdit(QTreeWidgetItem* item, const QString& text);

    // The right-click menu; its commands go out through Command().
    QMenu* BuildContextMenu();

    static QIcon Icon(Image image);

Q_SIGNALS:
    void Command(int id);
    void Opened(QTreeWidgetItem* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int NewKey(const ViewTreeEntry& entry);
    QTreeWidgetItem* InsertFolder(int key);
    QTreeWidgetItem* InsertView(QTreeWidgetItem* folder, int key);
    void ScrollOneLine(bool down);
    void ScrollOneColumn(bool right);
    void ShowDropHighlight(QTreeWidgetItem* item);
    void ForgetItems(QTreeWidgetItem* item);

    std::map<int, ViewTreeEntry> m_entries;
    int m_nNextKey = 1;

    bool m_bDragging = false;
    QTreeWidgetItem* m_pDragItem = nullptr;
    QTreeWidgetItem* m_pDropTarget = nullptr;
    QTreeWidgetItem* m_pHighlighted = nullptr;
    QLabel* m_pDragImage = nullptr;
    QBasicTimer m_dragTimer;
    QPoint m_pressPos;
    QTreeWidgetItem* m_pPressItem = nullptr;
    QPoint m_cursor; // the last cursor position of a drag, in viewport coordinates
};
