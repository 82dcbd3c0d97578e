// Adds, edits and deletes equipment components, several at once: the components handed in are
// rows at the top, the five fields below edit the selected one through a working copy, and Apply
// or OK check every row and write each new, changed or deleted component.
#pragma once

#include "CBCMPNT.h"
#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CFieldHelper.h"
#include "CRecordList.h"

#include <memory>
#include <string>
#include <vector>

class CommandBars;
class QCloseEvent;

class CComponentDlg : public CDialog, public CRecordList, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 205,
        IDC_LIST = 9090,
        IDC_EQUIPID = 9091,
        IDC_CID = 9092,
        IDC_TYPE = 9093,
        IDC_SERIAL = 9094,
        IDC_DESC = 9095,
        IDC_PICK_EQUIPMENT = 32795,
        IDC_APPLY = 1078,
        ID_ADD = 32791,
        ID_DELETE = 32793,
        ID_HELP_CONTENTS = 10143,
        ID_HELP_INDEX = 10144,
        ID_HELP_SEARCH = 10145,
        ID_HELP_SCREEN = 10171, // the Help button too
    };
    static constexpr int kRightEditEquipment = 14;
    static constexpr int kRightDeleteEquipment = 15;
    static constexpr int kRightFreeTypeLists = 23;
    static constexpr int kHelpId = 101;

    explicit CComponentDlg(QWidget* parent = nullptr);
    ~CComponentDlg() override;

    // Before the modal run: one component per call, stored ones by record number, -1 for a new
    // one.
    CComponentRecord* AddComponentRecord(long recordNumber);
    // The equipment id and component id new components start with.
    void SetEquipmentID(const std::string& id);
    void SetNewComponentID(const std::string& id);

    int DoModal() override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(int id) override;
    // The close box and the system menu.
    void OnClose();

    void OnAdd();
    void OnDelete();
    void OnApply();
    void OnPickEquipment();

    void InitRecord(CComponentRecord& record);
    void FillList();
    bool ValidateRecords(bool showMessages, bool selectOffender);
    // Writes every new, changed or deleted component; false, with a message, when a write
    // fails: that component and those after it keep their marks.
    bool SaveRecords();
    // Enables or disables (and then clears) the fields; only a change of state acts.
    void EnableEditor(bool enable) { EnablePages(enable); }

    // The Search dialog in equipment mode; the chosen equipment id, empty when cancelled.
    // Tests answer it.
    virtual std::string RunEquipmentPicker();

    const std::vector<std::unique_ptr<CComponentRecord>>& Records() const { return m_Records; }
    const CComponentRecord& CurrentRecord() const { return m_Current; }
    CommandBars* Bars() const { return m_pBars; }
    bool IsEdited() const { return m_bEdited; }

protected:
    void closeEvent(QCloseEvent* event) override;

    bool CopyItemToCurrentRecord(int row) override;
    void CopyCurrentRecordToItem(int row) override;
    bool DisplayListItemData(int row) override;
    bool DisplayCurrentData() override;
    void ReadCurrentData() override;
    void MarkCurrentChanged() override { m_Current.bChanged = 1; }
    void EnableEveryPage(bool clear, bool enable) override;
    int ApplyButtonId() const override { return IDC_APPLY; }

private:
    void CreateControls();
    void InstallCommands();
    void OnFieldEdited();
    // Stores the current row and checks every row, then writes them; false leaves the dialog
    // open.
    bool StoreRecords();
    CComponentRecord* RecordAt(int row) const;

    std::vector<std::unique_ptr<CComponentRecord>> m_Records;
    CComponentRecord m_Current;
    CFieldHelper m_FieldHelper;
    CommandBars* m_pBars = nullptr;
    std::string m_strEquipIDPreset;
    std::string m_strComponentIDPreset;
    bool m_bEdited = false; // any field changed since the dialog opened
    bool m_bCancelPressed = false;
};
