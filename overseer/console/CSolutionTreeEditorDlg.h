// The supervisor's editor of the solution tree: the four-level classification of known
// problems shown as a two-column tree over the program's item array, with each item's standard
// texts and three attachments. OK writes the tree file and the knowledge base in tree order and
// may carry renamed or moved classifications into the tickets.
#pragma once

#include "CDialog.h"
#include "SupervisorHelpers.h"

#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <string_view>

class CBalloonPopup;
class CThemedButton;
class QAbstractButton;
class QLabel;
class QMenu;
struct SolutionTreeItem;

// The tree control with columns: F3 asks for Find Next, and a press-and-move on a row drags it.
class CSolutionTreeCtrl : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CSolutionTreeCtrl(QWidget* parent);

Q_SIGNALS:
    void FindNextKey();
    void DragStarted(QTreeWidgetItem* row);
    void DragMoved(const QPoint& globalPos);
    void DragEnded(const QPoint& globalPos);
    void ContextMenuAt(const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QPoint m_pressPos;
    QTreeWidgetItem* m_pPressed = nullptr;
    bool m_bDragging = false;
};

class CSolutionTreeEditorDlg : public CDialog, public qv::overseer::CDeskHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 176,
        IDC_TREE = 3514,
        IDC_PROBLEM = 3515,
        IDC_RESOLUTION = 3516,
        IDC_PATH_CATEGORY = 3523,
        IDC_PATH_PRODUCT,
        IDC_PATH_SYMPTOM,
        IDC_PATH_RESCODE,
        IDC_SHOW_INSTRUCTIONS = 3529,
        IDC_ATTACH_EDIT1 = 3185,
        IDC_ATTACH1 = 1200,
        IDC_LAUNCH1 = 1203,
        IDC_DETACH1 = 1206,
        IDC_HELP_BUTTON = 9,
        ID_ADD_ITEM = 32775,
        ID_ADD_SUBITEM = 32777,
        ID_DELETE_ITEM = 32776,
        ID_COLLAPSE_ALL = 32779,
        ID_EXPAND_ALL = 32780,
        ID_EDIT_ITEM_TEXT = 32778,
        ID_EXPAND_THIS = 32782,
        ID_SORT_SUBITEMS = 32783,
        ID_FIND = 32784,
        ID_FIND_NEXT = 32785,
    };
    static constexpr int kHelpId = 8001;
    static constexpr int kTextLimit = 1999;
    static constexpr int kAutoExpandMs = 1000;
    static constexpr unsigned kLabelColor = 0xC00000; // RGB(0, 0, 192)

    explicit CSolutionTreeEditorDlg(QWidget* parent = nullptr);
    ~CSolutionTreeEditorDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(int id) override;

    void LoadTree();
    void UpdateItemLook(QTreeWidgetItem* row);
    void ShowItem(QTreeWidgetItem* row);
    void StoreItem(QTreeWidgetItem* row);
    void ShowAttachments();
    void ReadAttachments();
    // Adds an empty item of `level` as the last child of `parent` (top level for none).
    void AddTreeItem(QTreeWidgetItem* parent, int level);
    void OnAddSubitem();
    void OnAddItem();
    void OnDeleteItem();
    void OnEditItemText();
    void OnExpandThisItem();
    void OnExpandAll();
    void OnCollapseAll();
    void OnSortSubitems();
    void OnFind();
    void OnFindNext();
    bool MatchesSearch(QTreeWidgetItem* row) const;
    void OnShowInstructions();
    void OnHelp();

    // Dragging, in the steps the mouse drives: the row under the pointer (none outside rows)
    // and whether the pointer is over the tree.
    void OnBeginDrag(QTreeWidgetItem* row);
    void OnDragMove(QTreeWidgetItem* row, bool overTree);
    void OnDragTimer();
    void OnDragEnd(bool overTree);

    // The closing sequence. SaveTree: 1 written, 0 a duplicate, -1 a write failed.
    int SaveTree();
    void OfferTicketUpdate();
    void UpdateTicketClassifications();

    // The context menu with its enable states, for the selected row; none without one.
    std::unique_ptr<QMenu> BuildContextMenu();

    CSolutionTreeCtrl* Tree() const { return m_pTree; }
    QTreeWidgetItem* SelectedRow() const;
    QTreeWidgetItem* DropTarget() const { return m_pDropTarget; }
    QTreeWidgetItem* DropHighlight() const { return m_pDropHilite; }
    bool Dragging() const { return m_bDragging; }
    bool AutoExpandRunning() const { return m_autoExpand.isActive(); }
    const QString& SearchText() const { return m_strSearch; }
    CBalloonPopup* Instructions() const { return m_pInstructions; }
    // The row of an item of the array; none when the item has no row.
    static int RowIndex(const QTreeWidgetItem* row);
    static SolutionTreeItem* ItemOf(const QTreeWidgetItem* row);

protected:
    bool event(QEvent* event) override;

private:
    void OnSelectionChanged();
    void SelectRow(QTreeWidgetItem* row);
    void SetDropHighlight(QTreeWidgetItem* row);
    void OnContextMenu(const QPoint& globalPos);
    void AttachmentCommand(int slot, int kind);
    QTreeWidgetItem* NextInTreeOrder(QTreeWidgetItem* row) const;
    void LimitText(int editId, int& limit);

    CSolutionTreeCtrl* m_pTree = nullptr;
    QTreeWidgetItem* m_pShown = nullptr; // the row whose texts the edits hold
    std::string m_strAttach[3];
    QString m_strSearch;
    bool m_bDragging = false;
    QPointer<QWidget> m_pDragImage;
    QTreeWidgetItem* m_pDragSource = nullptr;
    QTreeWidgetItem* m_pDropTarget = nullptr;
    QTreeWidgetItem* m_pDropHilite = nullptr;
    QTimer m_autoExpand;
    CBalloonPopup* m_pInstructions = nullptr;
    CThemedButton* m_pButtons[9] = {};
    int m_nProblemLimit = kTextLimit;
    int m_nResolutionLimit = kTextLimit;
    bool m_bLoading = false;
};

namespace qv::overseer {
// Installs the editor as the console's Solution Tree dialog.
void InstallSolutionTreeEditor();
} // namespace qv::overseer
