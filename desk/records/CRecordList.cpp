/*
 * Keeps the rows of a tree widget and one working copy in step. A selection change leaves the old
 * row, storing the working copy into its record if it was modified, then enters the new one
 * through the derived class's hooks. m_nCurrentRow tells which row the working copy belongs to,
 * and m_bUpdating silences the handlers while the rows are altered from here. CreateRecordList has
 * to run first, and selection changes count only once m_bListLoaded is set.
 */
#include "CRecordList.h"

#include "CDialog.h"

#include "MessageBox.h"

#include <QHeaderView>
#include <QTreeWidget>

QTreeWidget* CRecordList::CreateRecordList(int id, int x, int y, int cx, int cy)
{
    m_pList = m_host.AddControl<QTreeWidget>(id, x, y, cx, cy);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->header()->setSectionsMovable(true);
    m_pList->setMouseTracking(true);
    QObject::connect(m_pList, &QTreeWidget::itemSelectionChanged, m_pList,
                     [this] { OnSelectionChanged(); });
    return m_pList;
}

void CRecordList::BuildColumns(const QStringList& captions, const std::vector<int>& widths)
{
    if (m_bColumnsBuilt)
        return;
    m_bColumnsBuilt = true;
    m_pList->setHeaderLabels(captions);
    for (size_t i = 0; i < widths.size() && int(i) < captions.size(); ++i)
        m_pList->setColumnWidth(int(i), widths[i]);
}

int CRecordList::RowCount() const
{
    return m_pList ? m_pList->topLevelItemCount() : 0;
}

int CRecordList::InsertRow(void* record, int at)
{
    auto* item = new QTreeWidgetItem;
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(record)));
    {
        // A new row is not a selection change.
        UpdatingScope updating(*this);
        // With three rows, at = 1 pushes rows 1 and 2 down, while -1, 3 or 7 append the new one as
        // row 3.
        if (at < 0 || at >= RowCount())
            m_pList->addTopLevelItem(item);
        else
            m_pList->insertTopLevelItem(at, item);
    }
    // The text hook works by row index, so it can only run once the item is in the list.
    const int row = m_pList->indexOfTopLevelItem(item);
    DisplayListItemData(row);
    return row;
}

void* CRecordList::RowRecord(int row) const
{
    QTreeWidgetItem* item = row >= 0 ? m_pList->topLevelItem(row) : nullptr;
    return item ? reinterpret_cast<void*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

void CRecordList::SetRowText(int row, int column, const QString& text)
{
    if (QTreeWidgetItem* item = m_pList->topLevelItem(row); item && item->text(column) != text)
        item->setText(column, text);
}

void CRecordList::SelectRow(int row)
{
    QTreeWidgetItem* item = row >= 0 ? m_pList->topLevelItem(row) : nullptr;
    if (!item) {
        m_pList->clearSelection();
        return;
    }
    m_pList->setCurrentItem(item);
    item->setSelected(true);
    m_pList->scrollToItem(item);
}

int CRecordList::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = m_pList->selectedItems();
    return selected.isEmpty() ? -1 : m_pList->indexOfTopLevelItem(selected.front());
}

void CRecordList::OnSelectionChanged()
{
    if (m_bUpdating || !m_bListLoaded)
        return;
    // Qt tells one change of the selection; it is a leave of the old row and an enter of the
    // new one, in that order.
    const int selected = SelectedRow();
    if (selected == m_nCurrentRow)
        return;
    if (m_nCurrentRow >= 0)
        LeaveCurrentRow();
    if (selected >= 0)
        EnterRow(selected);
    else
        EnablePages(false);
}

void CRecordList::StoreCurrentRow()
{
    if (m_nCurrentRow < 0)
        return;
    ReadCurrentData();
    CopyCurrentRecordToItem(m_nCurrentRow);
}

void CRecordList::LeaveCurrentRow()
{
    if (m_nCurrentRow >= 0 && m_bRowModified) {
        // The mark is set first because StoreCurrentRow copies the working copy into the record,
        // and the mark has to travel with it.
        MarkCurrentChanged();
        StoreCurrentRow();
    }
    EnablePages(false);
    m_nCurrentRow = -1;
}

void CRecordList::EnterRow(int row)
{
    EnablePages(true);
    if (row < 0 || row >= RowCount())
        return;
    if (!CopyItemToCurrentRecord(row))
        AfxMessageBox(QStringLiteral("Unable to CopyItemToCurrentRecord"));
    if (!DisplayListItemData(row))
        AfxMessageBox(QStringLiteral("Unable to DisplayListItemData"));
    if (!DisplayCurrentData())
        AfxMessageBox(QStringLiteral("Unable to DisplayCurrentData"));
    m_bRowModified = false;
    // Coming from OnSelectionChanged, m_nCurrentRow is still -1 while the controls are filled, so
    // OnFieldChanged ignores their notifications.
    m_nCurrentRow = row;
    m_pList->setFocus();
}

void CRecordList::RemoveRow(int row)
{
    // Selecting the neighbour while the row still exists runs the normal leave and enter. Of rows
    // 0 to 3, removing 1 selects 2 and removing 3 selects 2; removing the only row passes -1,
    // which clears the selection.
    SelectRow(row + 1 < RowCount() ? row + 1 : row - 1);
    {
        UpdatingScope updating(*this);
        delete m_pList->takeTopLevelItem(row);
    }
    // The removal may have moved the entered row up by one while the handler was silenced, so its
    // index is read again.
    m_nCurrentRow = SelectedRow();
    if (m_nCurrentRow < 0)
        EnablePages(false);
    SetApplyEnabled(true);
}

void CRecordList::EnablePages(bool enable)
{
    if (enable == m_bPagesEnabled)
        return;
    m_bPagesEnabled = enable;
    EnableEveryPage(!enable, enable);
}

void CRecordList::SetApplyEnabled(bool enable)
{
    m_host.EnableItem(ApplyButtonId(), enable);
}

bool CRecordList::OnFieldChanged()
{
    if (m_nCurrentRow < 0 || m_bUpdating)
        return false;
    SetApplyEnabled(true);
    m_bRowModified = true;
    return true;
}
