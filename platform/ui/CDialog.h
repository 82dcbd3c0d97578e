// The dialog base: a QDialog that runs like the class library's dialogs. Controls are
// registered under their numeric ids and placed in dialog units; OK and Cancel go through
// OnOK and OnCancel; DoModal returns the value given to EndDialog.
#pragma once

#include "MessageBox.h"

#include <QDialog>
#include <QKeySequence>
#include <QPointF>
#include <QRect>
#include <map>
#include <vector>

class QAction;
class QMenu;

class QPushButton;
class QLabel;

// The id of labels nobody looks up.
inline constexpr int IDC_STATIC = -1;

// Check states of buttons.
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;
inline constexpr int BST_INDETERMINATE = 2;

// Where a control's corners stay when a resizable dialog changes size: the fraction of the
// size change each corner moves by.
inline constexpr QPointF ANCHOR_TOPLEFT {0, 0};
inline constexpr QPointF ANCHOR_TOPCENTER {0.5, 0};
inline constexpr QPointF ANCHOR_TOPRIGHT {1, 0};
inline constexpr QPointF ANCHOR_MIDDLELEFT {0, 0.5};
inline constexpr QPointF ANCHOR_MIDDLERIGHT {1, 0.5};
inline constexpr QPointF ANCHOR_BOTTOMLEFT {0, 1};
inline constexpr QPointF ANCHOR_BOTTOMCENTER {0.5, 1};
inline constexpr QPointF ANCHOR_BOTTOMRIGHT {1, 1};

class CDialog : public QDialog
{
    Q_OBJECT
public:
    // A dialog of the given size in dialog units (0 leaves the size to the controls).
    explicit CDialog(QWidget* parent = nullptr, int widthDu = 0, int heightDu = 0);
    ~CDialog() override;

    // Initialises the dialog (once), runs it modally and returns the EndDialog value.
    virtual int DoModal();
    // Ends the dialog with `result`; a modal run returns it.
    void EndDialog(int result);
    // Runs OnInitDialog unless it already ran; DoModal does this, tests may call it to drive a
    // dialog without running it.
    bool InitDialog();
    // The value given to EndDialog, 0 while the dialog has not ended.
    int ModalResult() const { return m_result; }
    bool IsEnded() const { return m_ended; }

    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Commands from accelerators and from buttons without a handler of their own. Returns
    // true when handled.
    virtual bool OnCommand(int id);

    // Controls by id.
    void RegisterItem(int id, QWidget* control);
    QWidget* GetDlgItem(int id) const;
    // The registered ids in the order their controls were registered.
    const std::vector<int>& ItemIds() const { return m_order; }
    template<class T> T* Item(int id) const { return dynamic_cast<T*>(GetDlgItem(id)); }

    // Creates a control of type T (constructed with this dialog as parent), placed at a
    // rectangle in dialog units and registered under `id`.
    template<class T> T* AddControl(int id, int x, int y, int cx, int cy)
    {
        T* control = new T(this);
        Place(control, x, y, cx, cy);
        RegisterItem(id, control);
        return control;
    }
    QPushButton* AddButton(int id, const QString& text, int x, int y, int cx, int cy,
                           bool isDefault = false);
    QLabel* AddStatic(const QString& text, int x, int y, int cx, int cy, int id = IDC_STATIC);
    // Puts a control at a rectangle in dialog units; a combo box keeps its own height, as the
    // height of a template gives the dropped list.
    void Place(QWidget* control, int x, int y, int cx, int cy);

    void SetDlgItemText(int id, const QString& text);
    QString GetDlgItemText(int id) const;
    void SetDlgItemInt(int id, int value);
    int GetDlgItemInt(int id, bool* ok = nullptr) const;
    void CheckDlgButton(int id, int check);
    int IsDlgButtonChecked(int id) const;
    void EnableItem(int id, bool enable = true);
    void ShowItem(int id, bool show = true);
    void FocusItem(int id);

    // Dialog units → pixels, from the dialog's font (4 horizontal units per average character
    // width, 8 vertical units per line height).
    QRect MapDialogRect(const QRect& du) const;
    int DuToPixelsX(int du) const;
    int DuToPixelsY(int du) const;

    // Resizable dialogs: the control's corners follow the dialog's size change by the anchors.
    // The layout at the first call is the one anchors work from, and the smallest size.
    void SetResize(int id, QPointF topLeft, QPointF bottomRight);

    // A key of this dialog that issues a command (OnCommand). A key that is also a button's
    // mnemonic is ambiguous to Qt and issues nothing.
    void AddAccelerator(const QKeySequence& key, int commandId);
    // A menu item of this dialog's menu bar that carries its command id and issues it (OnCommand).
    QAction* AddMenuCommand(QMenu* menu, const QString& text, int commandId);

    // QDialog's own ends lead through OnOK and OnCancel.
    void accept() override;
    void reject() override;
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Anchor
    {
        QWidget* control;
        QRect start;
        QPointF topLeft, bottomRight;
    };
    std::map<int, QWidget*> m_items;
    std::vector<int> m_order;
    std::vector<Anchor> m_anchors;
    QLabel* m_pendingBuddy = nullptr;
    QSize m_anchorBase;
    int m_result = 0;
    bool m_ended = false;
    bool m_initialised = false;
};
