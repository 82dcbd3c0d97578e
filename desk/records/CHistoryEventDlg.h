// Adds, edits and deletes equipment history events, several at once: the events handed in are
// rows at the top, the editor below changes the selected one through a working copy, and Apply
// or OK check every row and write each new, changed or deleted event to the history table.
#pragma once

#include "CBCMPNT.h"
#include "CBEqHist.h"
#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CFieldHelper.h"
#include "CRecordList.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CommandBars;
class QComboBox;

class CHistoryEventDlg : public CDialog, public CRecordList, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 206,
        IDC_LIST = 9270,
        IDC_EQUIPID = 3400,
        IDC_PICK_EQUIPID = 3401,
        IDC_DATETIME = 3402,
        IDC_TECHID = 3403,
        IDC_PICK_TECHID = 3404,
        IDC_TICKETNR = 3405,
        IDC_EVENTTYPE = 3406,
        IDC_EVALUATION = 3407,
        IDC_DESC = 3408,
        IDC_VENDOR_BUTTON = 2251, // its caption is the vendor field's
        IDC_VENDOR = 3409,
        IDC_PICK_VENDOR = 3410,
        IDC_CLEAR_VENDOR = 3411,
        IDC_AMOUNT = 3412,
        IDC_CID = 3413,
        IDC_PICK_CID = 3414,
        IDC_CLEAR_CID = 3415,
        IDC_CSERNO = 3416,
        IDC_CTYPE = 3417,
        IDC_CMPNTDESC = 3418,
        IDC_APPLY = 1078,
        ID_HISTORY_ADD = 10078,
        ID_HISTORY_DELETE = 10079,
        ID_HELP_CONTENTS = 10143,
        ID_HELP_INDEX = 10144,
        ID_HELP_SEARCH = 10145,
        ID_HELP_SCREEN = 10171,
    };
    static constexpr int kHelpContextId = 101;
    // Whoever edits history (this dialog, the Reference pages' Add, Edit and Delete) needs this
    // right and refuses with this text.
    static constexpr int kRightEditHistory = 31;
    static constexpr const char* kNoEditRightText
        = "Your security level does not allow editing Equipment History.";
    // The right's check; without it the refusal is shown (error icon) and false returned.
    static bool CheckEditRight();

    explicit CHistoryEventDlg(QWidget* parent = nullptr);
    ~CHistoryEventDlg() override;

    // Presets of new events.
    void SetVendor(const std::string& name);
    void SetEquipmentID(const std::string& id);
    // Before the modal run: one event per call, stored ones by record number, -1 for a new one.
    CEquipHistoryRecord* AddEventRecord(long recordNumber);

    int DoModal() override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id) override;

    void OnAdd();
    void OnDelete();
    void OnApply();

    // Reads a stored event, or prepares a new one: now, the own technician, the presets.
    void InitRecord(CEquipHistoryRecord& event);
    // The first row without an equipment id is selected and its picker offered; false then.
    bool ValidateRecords();
    // Writes every new, changed or deleted event; false, with a message, when a write fails:
    // that event and those after it keep their marks.
    bool SaveRecords();

    // The pickers: the Search dialog in equipment, technician, vendor or component mode; nothing
    // when cancelled. Tests answer them. An empty technician is "* Unassigned *".
    virtual std::optional<std::string> RunEquipmentPicker();
    virtual std::optional<std::string> RunTechnicianPicker();
    virtual std::optional<std::string> RunVendorPicker();
    virtual std::optional<CComponentRecord> RunComponentPicker();

    const std::vector<std::unique_ptr<CEquipHistoryRecord>>& Events() const { return m_Events; }
    const CEquipHistoryRecord& CurrentRecord() const { return m_Current; }
    CommandBars* Bars() const { return m_pBars; }

protected:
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
    void FillList();
    CEquipHistoryRecord* EventAt(int row) const;
    // What the editor's controls hold, as an event.
    CEquipHistoryRecord EditorEvent() const;
    // A change of an editing control: the row is marked and its cells follow the controls.
    void OnEditorChanged();
    // Stores the editor, then checks the events; false when one lacks its equipment id.
    bool StoreAndValidate();
    // Stores, checks and saves; what OK and Apply share.
    bool StoreRecords();
    void OnPickEquipment();
    void OnPickTechnician();
    // Opens the stored vendor the vendor field names.
    void OnVendorButton();
    void OnPickVendor();
    void OnPickComponent();
    void SetText(int id, const std::string& value);
    std::string Text(int id) const;
    QComboBox* Combo(int id) const;

    CFieldHelper m_FieldHelper;
    CommandBars* m_pBars = nullptr;
    std::vector<std::unique_ptr<CEquipHistoryRecord>> m_Events;
    CEquipHistoryRecord m_Current;
    std::string m_strVendor;
    std::string m_strEquipID;
};
