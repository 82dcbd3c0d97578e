// The part of the dialogs that edit a list of records at once (equipment items, their
// components, history events): the rows at the top, one working copy that the controls below
// show and edit, the rules for leaving and entering a row, and the modified mark that Apply and
// OK act on. The dialog carrying it owns the records, puts a pointer to each into its row and
// answers the hooks that copy, show and store the working copy.
#pragma once

#include "MessageBox.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

class CDialog;

// Writes every record of `items` marked new, changed or deleted through `write`, which shows
// its own message and returns false when the write failed; a deleted record that was never
// stored is only dropped. The first failure stops the run: that record and those after it keep
// their marks for the next Apply or OK. The deleted records written (or never stored) leave
// `items`. False when a write failed.
template<class Item, class RecordOf, class Write>
bool SaveMarkedRecords(std::vector<std::unique_ptr<Item>>& items, RecordOf recordOf, Write write)
{
    size_t done = 0;
    bool failed = false;
    for (; done < items.size(); ++done) {
        auto& r = recordOf(*items[done]);
        if (!r.bNew && !r.bChanged && !r.bDeleted)
            continue;
        if (!(r.bDeleted && r.nRecNo < 1) && !write(*items[done])) {
            failed = true;
            break;
        }
        r.bNew = 0;
        r.bChanged = 0;
    }
    std::vector<std::unique_ptr<Item>> kept;
    for (size_t i = 0; i < items.size(); ++i)
        if (i >= done || !recordOf(*items[i]).bDeleted)
            kept.push_back(std::move(items[i]));
    items = std::move(kept);
    return !failed;
}

// The same for a list of plain records.
template<class Record, class Write>
bool SaveMarkedRecords(std::vector<std::unique_ptr<Record>>& records, Write write)
{
    return SaveMarkedRecords(
        records, [](Record& r) -> Record& { return r; }, write);
}

// Prepares every record through `init` (a stored one is read, a new one set up). A stored
// record that cannot be read is left out with `unreadable` (its record number for %1): saving
// it would write empty texts over it.
template<class Item, class RecordOf, class Init>
void InitRecords(std::vector<std::unique_ptr<Item>>& items, RecordOf recordOf, Init init,
                 const QString& unreadable)
{
    for (auto it = items.begin(); it != items.end();) {
        const long number = recordOf(**it).nRecNo;
        init(**it);
        if (number >= 1 && recordOf(**it).nRecNo != number) {
            AfxMessageBox(unreadable.arg(number), MB_OK | MB_ICONERROR);
            it = items.erase(it);
        } else {
            ++it;
        }
    }
}

// The same for a list of plain records.
template<class Record, class Init>
void InitRecords(std::vector<std::unique_ptr<Record>>& records, Init init,
                 const QString& unreadable)
{
    InitRecords(
        records, [](Record& r) -> Record& { return r; }, init, unreadable);
}

// After a save the working copy takes its record's marks and record number, also when a later
// record failed: copied back as still new, a written record would be appended a second time.
template<class Record> void TakeSavedMarks(Record& current, const Record& saved)
{
    current.bNew = saved.bNew;
    current.bChanged = saved.bChanged;
    current.nRecNo = saved.nRecNo;
}

class CRecordList
{
public:
    // `host` is the dialog carrying the list; its controls are the list and the Apply button.
    explicit CRecordList(CDialog& host) : m_host(host) { }
    virtual ~CRecordList() = default;
    CRecordList(const CRecordList&) = delete;
    CRecordList& operator=(const CRecordList&) = delete;

    QTreeWidget* List() const { return m_pList; }
    int CurrentRow() const { return m_nCurrentRow; }
    bool IsRowModified() const { return m_bRowModified; }
    bool IsUpdating() const { return m_bUpdating; }
    bool PagesEnabled() const { return m_bPagesEnabled; }
    int RowCount() const;

    // Selects and focuses a row, which shows it; -1 clears the selection.
    void SelectRow(int row);
    // The first selected row, -1 for none.
    int SelectedRow() const;

    // A page changed a field of the working copy: Apply is enabled and the row marked
    // modified; false when no row is current or the dialog itself fills the controls.
    bool OnFieldChanged();

protected:
    // The list control under its id, single selection, full rows, movable columns, with the
    // columns' captions and widths built once.
    QTreeWidget* CreateRecordList(int id, int x, int y, int cx, int cy);
    void BuildColumns(const QStringList& captions, const std::vector<int>& widths);
    // A row showing `record` (its texts from DisplayListItemData), appended or inserted at
    // `at`; its index.
    int InsertRow(void* record, int at = -1);
    void* RowRecord(int row) const;
    void SetRowText(int row, int column, const QString& text);
    // Leaves the current row: when marked modified, the working copy is marked changed, stored
    // from the pages and copied back into the row's record. The pages are then cleared and
    // disabled and no row is current.
    void LeaveCurrentRow();
    // Stores the pages into the working copy and copies it back, without leaving the row;
    // nothing when no row is current.
    void StoreCurrentRow();
    // Shows a row in the pages and makes it current.
    void EnterRow(int row);
    // Takes a deleted record's row out: the row below, else the one above, is selected and
    // becomes current; with none left the pages are cleared and disabled. Apply is enabled.
    void RemoveRow(int row);
    void EnablePages(bool enable);
    void SetApplyEnabled(bool enable);
    // While set, the pages' notifications are ignored.
    struct UpdatingScope
    {
        explicit UpdatingScope(CRecordList& dlg) : m_dlg(dlg), m_old(dlg.m_bUpdating)
        {
            dlg.m_bUpdating = true;
        }
        ~UpdatingScope() { m_dlg.m_bUpdating = m_old; }
        UpdatingScope(const UpdatingScope&) = delete;
        UpdatingScope& operator=(const UpdatingScope&) = delete;
        CRecordList& m_dlg;
        bool m_old;
    };

    // Hooks of the derived dialog.
    virtual bool CopyItemToCurrentRecord(int row) = 0;
    virtual void CopyCurrentRecordToItem(int row) = 0;
    // The row's texts from its record.
    virtual bool DisplayListItemData(int row) = 0;
    // The controls show the working copy.
    virtual bool DisplayCurrentData() = 0;
    // The controls store into the working copy.
    virtual void ReadCurrentData() = 0;
    virtual void MarkCurrentChanged() = 0;
    // Every editing control: cleared (when asked) and enabled or disabled.
    virtual void EnableEveryPage(bool clear, bool enable) = 0;
    virtual int ApplyButtonId() const = 0;

    int m_nCurrentRow = -1;
    bool m_bListLoaded = false;
    bool m_bRowModified = false;
    bool m_bUpdating = false;
    bool m_bPagesEnabled = true;

private:
    void OnSelectionChanged();

    CDialog& m_host;
    QTreeWidget* m_pList = nullptr;
    bool m_bColumnsBuilt = false;
};
