/*
 * Keeps a QListWidget of entries followed by one marked empty row, and reports changes to the
 * owner by signals. Tool bar, keys and the public calls share the same On methods, which check the
 * current row themselves. Finished edits arrive in OnItemChanged, which cuts, checks and stores
 * the text; EnsureNewRow then adds or drops the empty row to suit the limit. m_updating marks the
 * control's own changes to the list so that OnItemChanged ignores them. The marked row must stay
 * last, since EntryCount looks for it only there.
 */
#include "CEditListCtrl.h"

#include "MessageBox.h"

#include <QAction>
#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Marks the empty row for a new entry.
constexpr int kNewRowRole = Qt::UserRole + 1;
// The text an entry had before the edit, for a refused edit to go back to.
constexpr int kOldTextRole = Qt::UserRole + 2;
} // namespace

CEditListCtrl::CEditListCtrl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EditList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pTitle = new QLabel(this);
    m_pTitle->setObjectName(QStringLiteral("EditListTitle"));
    QFont bold = m_pTitle->font();
    bold.setBold(true);
    m_pTitle->setFont(bold);
    m_pTitle->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_pTitle);
    m_pBar = new QToolBar(this);
    m_pBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto action = [this](const char* text, const char* tip, auto handler) {
        QAction* a = m_pBar->addAction(QString::fromLatin1(text));
        a->setToolTip(QString::fromLatin1(tip));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    m_pNew = action("New", "Create a new item", [this] { OnNew(); });
    m_pDelete = action("Delete", "Delete the selected items (Delete)", [this] { OnDelete(); });
    m_pUp = action("Move Up", "Move the item one up (Alt+Up Arrow)", [this] { OnMoveUp(); });
    m_pDown
        = action("Move Down", "Move the item one down (Alt+Down Arrow)", [this] { OnMoveDown(); });
    layout->addWidget(m_pBar);
    m_pList = new QListWidget(this);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::SelectedClicked);
    // The filter sees Delete and Alt+arrow before the list acts on them.
    m_pList->installEventFilter(this);
    layout->addWidget(m_pList, 1);
    connect(m_pList, &QListWidget::itemChanged, this, &CEditListCtrl::OnItemChanged);
    connect(m_pList, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
    connect(m_pList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Q_EMIT BeginEdit(m_pList->row(item)); });
    // Comes last because it needs the list and, through UpdateActions, all four actions.
    EnsureNewRow();
}

void CEditListCtrl::SetTitle(const QString& title)
{
    m_pTitle->setText(title);
}

QString CEditListCtrl::Title() const
{
    return m_pTitle->text();
}

void CEditListCtrl::SetMaxItems(int count)
{
    m_maxItems = count;
    // Reaching the limit drops only the empty row; entries beyond a lowered limit stay.
    EnsureNewRow();
}

void CEditListCtrl::SetMaxTextLength(int length)
{
    // Applied when a text changes in the list; InsertItem does not cut, and entries already
    // present keep their length.
    m_maxText = length;
}

void CEditListCtrl::SetTextColor(const QColor& colour)
{
    QPalette p = m_pList->palette();
    p.setColor(QPalette::Text, colour);
    m_pList->setPalette(p);
}

bool CEditListCtrl::IsNewRow(int row) const
{
    const QListWidgetItem* item = m_pList->item(row);
    // A row out of range has no item and counts as not new.
    return item && item->data(kNewRowRole).toBool();
}

int CEditListCtrl::EntryCount() const
{
    int n = m_pList->count();
    if (n > 0 && IsNewRow(n - 1))
        --n;
    return n;
}

int CEditListCtrl::RowCount() const
{
    return m_pList->count();
}

void CEditListCtrl::EnsureNewRow()
{
    const int n = m_pList->count();
    const bool has = n > 0 && IsNewRow(n - 1);
    const bool room = m_maxItems <= 0 || EntryCount() < m_maxItems;
    // The flag is a plain bool, not a counter: this method leaves it false, so callers finish
    // their own guarded section before calling. Slots of the two signals below run with it set,
    // and item changes they make skip OnItemChanged.
    m_updating = true;
    if (!has && room) {
        auto* item = new QListWidgetItem(QString());
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setData(kNewRowRole, true);
        m_pList->addItem(item);
        Q_EMIT ItemInserted(n);
    } else if (has && !room) {
        delete m_pList->takeItem(n - 1);
        Q_EMIT ItemDeleted(n - 1);
    }
    m_updating = false;
    UpdateActions();
}

void CEditListCtrl::RemoveAll()
{
    m_updating = true;
    // Goes from the end, so the count after a removal is the row just removed: three rows report
    // 2, 1, 0. No empty row is put back here.
    while (m_pList->count() > 0) {
        delete m_pList->takeItem(m_pList->count() - 1);
        Q_EMIT ItemDeleted(m_pList->count());
    }
    m_updating = false;
    UpdateActions();
}

void CEditListCtrl::AddItem(const QString& text)
{
    // EntryCount is also the index of the empty row, so the entry lands just above it.
    InsertItem(EntryCount(), text);
}

void CEditListCtrl::InsertItem(int row, const QString& text)
{
    // A negative row becomes 0, and one past the entries goes above the empty row. With the limit
    // reached, the text is dropped without a signal.
    const int at = std::clamp(row, 0, EntryCount());
    if (m_maxItems > 0 && EntryCount() >= m_maxItems)
        return;
    m_updating = true;
    auto* item = new QListWidgetItem(text);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // Without this, a refused first edit would have no text to return to.
    item->setData(kOldTextRole, text);
    m_pList->insertItem(at, item);
    m_updating = false;
    Q_EMIT ItemInserted(at);
    // May remove the empty row: with a limit of 3, the third entry makes four rows and the last
    // one goes.
    EnsureNewRow();
    Q_EMIT ItemChanged();
}

QStringList CEditListCtrl::Items() const
{
    QStringList out;
    for (int i = 0; i < EntryCount(); ++i)
        out << m_pList->item(i)->text();
    return out;
}

int CEditListCtrl::CurrentRow() const
{
    return m_pList->currentRow();
}

void CEditListCtrl::SetCurrentRow(int row)
{
    m_pList->setCurrentRow(row);
    // Needed when the row is already current, as currentRowChanged is not sent then.
    UpdateActions();
}

void CEditListCtrl::UpdateActions()
{
    const int row = m_pList->currentRow();
    const int entries = EntryCount();
    // False for no selection (-1) and for the empty row. With three entries, row 2 can move up but
    // not down, as 2 < 2 fails, and row 3 allows neither.
    const bool entry = row >= 0 && row < entries;
    m_pNew->setEnabled(m_maxItems <= 0 || entries < m_maxItems);
    m_pDelete->setEnabled(entry);
    m_pUp->setEnabled(entry && row > 0);
    m_pDown->setEnabled(entry && row < entries - 1);
}

void CEditListCtrl::OnNew()
{
    // After RemoveAll the list has no empty row, so one is made here; at the limit there is none
    // and the method returns.
    EnsureNewRow();
    const int n = m_pList->count();
    if (n == 0 || !IsNewRow(n - 1))
        return;
    m_pList->setCurrentRow(n - 1);
    Q_EMIT BeginEdit(n - 1);
    m_pList->editItem(m_pList->item(n - 1));
}

void CEditListCtrl::OnDelete()
{
    const int row = m_pList->currentRow();
    if (row < 0 || row >= EntryCount())
        return;
    m_updating = true;
    delete m_pList->takeItem(row);
    m_updating = false;
    Q_EMIT ItemDeleted(row);
    // Deleting from a full list makes room, so the empty row comes back before the new current row
    // is chosen.
    EnsureNewRow();
    // The row that moved up becomes current; the bound matters when the last row went and no empty
    // row follows.
    m_pList->setCurrentRow(std::min(row, m_pList->count() - 1));
    Q_EMIT ItemChanged();
}

void CEditListCtrl::OnMoveUp()
{
    const int row = m_pList->currentRow();
    if (row <= 0 || row >= EntryCount())
        return;
    m_updating = true;
    // takeItem hands over the item without deleting it, so text and roles move along. The move is
    // reported as ItemChanged alone; an owner that tracks rows must read the order again.
    QListWidgetItem* item = m_pList->takeItem(row);
    m_pList->insertItem(row - 1, item);
    m_updating = false;
    m_pList->setCurrentRow(row - 1);
    Q_EMIT ItemChanged();
}

void CEditListCtrl::OnMoveDown()
{
    const int row = m_pList->currentRow();
    // Stops at the last entry, so nothing moves below the empty row.
    if (row < 0 || row >= EntryCount() - 1)
        return;
    m_updating = true;
    QListWidgetItem* item = m_pList->takeItem(row);
    m_pList->insertItem(row + 1, item);
    m_updating = false;
    m_pList->setCurrentRow(row + 1);
    Q_EMIT ItemChanged();
}

void CEditListCtrl::CommitEdit(int row, const QString& text)
{
    // setText raises itemChanged, so the text passes the same cut and duplicate check as typed
    // text.
    if (QListWidgetItem* item = m_pList->item(row))
        item->setText(text);
}

void CEditListCtrl::OnItemChanged(QListWidgetItem* item)
{
    if (m_updating)
        return;
    const int row = m_pList->row(item);
    QString text = item->text();
    if (m_maxText > 0 && text.size() > m_maxText) {
        m_updating = true;
        item->setText(text.left(m_maxText));
        m_updating = false;
    }
    // Compares the text after the cut: with a limit of 4, "Alphabet" becomes "Alph" and clashes
    // with "alph". Empty texts are exempt.
    if (!m_allowDuplicates && !item->text().isEmpty()) {
        for (int i = 0; i < m_pList->count(); ++i) {
            if (i == row || item->text().compare(m_pList->item(i)->text(), Qt::CaseInsensitive))
                continue;
            m_updating = true;
            // The empty row has no stored text, so a refused new entry goes back to empty and
            // keeps its mark.
            item->setText(item->data(kOldTextRole).toString());
            m_updating = false;
            MessageBox(this,
                       QStringLiteral("This item is already part of the list, please use another "
                                      "name"));
            return;
        }
    }
    m_updating = true;
    item->setData(kOldTextRole, item->text());
    m_updating = false;
    // Typing into the empty row makes it an entry and opens a new empty row below.
    if (IsNewRow(row) && !item->text().isEmpty()) {
        m_updating = true;
        // Cleared before EnsureNewRow, which would otherwise still take this row for the empty one
        // and add none. An entry later emptied stays an entry.
        item->setData(kNewRowRole, false);
        m_updating = false;
        EnsureNewRow();
    }
    Q_EMIT ItemChanged();
}

bool CEditListCtrl::eventFilter(QObject* watched, QEvent* e)
{
    // Keys of an open in-place editor go to the editor, not here.
    if (watched == m_pList && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Delete) {
            OnDelete();
            // The key is consumed even when the command could not apply, so the list does not act
            // on it as well.
            return true;
        }
        if ((key->modifiers() & Qt::AltModifier) && key->key() == Qt::Key_Up) {
            OnMoveUp();
            return true;
        }
        if ((key->modifiers() & Qt::AltModifier) && key->key() == Qt::Key_Down) {
            OnMoveDown();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
