// A list of texts the user edits in place: a title bar, a tool bar with New, Delete, Move Up and
// Move Down, and an empty row at the end where a new entry is typed. The owner sets the most
// entries and the longest text, fills it, and reads the rows back.
#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolBar;
class QAction;

class CEditListCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit CEditListCtrl(QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    QString Title() const;
    // The most entries, the empty row not counted; 0: no limit.
    void SetMaxItems(int count);
    // The longest text an entry keeps; longer ones are cut when the edit ends. 0: no limit.
    void SetMaxTextLength(int length);

    // Removes every row, the empty one too; AddItem then appends entries and the empty row
    // follows them.
    void RemoveAll();
    void AddItem(const QString& text);
    // Puts an entry at a row of the entries (0 the top).
    void InsertItem(int row, const QString& text);
    // When off, an edit to a text another entry has, ignoring case, is refused with a message
    // and the entry's earlier text returns.
    void SetAllowDuplicates(bool allow) { m_allowDuplicates = allow; }
    // The entries in order, the empty row for a new entry left out.
    QStringList Items() const;
    // Every row, the empty one included.
    int RowCount() const;
    void SetTextColor(const QColor& colour);

    int CurrentRow() const;
    void SetCurrentRow(int row);
    // The tool bar's commands; each does nothing where it cannot apply.
    void OnNew();
    void OnDelete();
    void OnMoveUp();
    void OnMoveDown();
    // Ends an edit of a row with a text, as the user's typing would.
    void CommitEdit(int row, const QString& text);

    QListWidget* List() const { return m_pList; }
    QAction* NewAction() const { return m_pNew; }
    QAction* DeleteAction() const { return m_pDelete; }
    QAction* UpAction() const { return m_pUp; }
    QAction* DownAction() const { return m_pDown; }

Q_SIGNALS:
    void ItemInserted(int row);
    void ItemDeleted(int row);
    void BeginEdit(int row);
    void ItemChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void EnsureNewRow();
    bool IsNewRow(int row) const;
    int EntryCount() const;
    void UpdateActions();
    void OnItemChanged(QListWidgetItem* item);

    QLabel* m_pTitle;
    QToolBar* m_pBar;
    QListWidget* m_pList;
    QAction *m_pNew, *m_pDelete, *m_pUp, *m_pDown;
    int m_maxItems = 0;
    int m_maxText = 0;
    bool m_allowDuplicates = true;
    bool m_updating = false;
};
