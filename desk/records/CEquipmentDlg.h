// Adds, edits and deletes equipment items, several at once: the items handed in are rows at
// the top, the sheet below edits the selected one through a working copy, and Apply or OK check
// every row and write each changed item with its history events.
#pragma once

#include "CBEQUP.h"
#include "CEquipmentPages.h"
#include "CRecordListDlg.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

// One item of the dialog: the record and what was last loaded or saved of it, which the
// history events compare against.
struct EquipmentListItem
{
    CEquipmentRecord record;
    std::string strStoredID;
    CEquipmentAssignment storedAssign;
};

class CEquipmentDlg : public CRecordListDlg
{
    Q_OBJECT
public:
    enum {
        IDD = 192,
        IDC_LIST = 9061,
        IDC_APPLY = 1078,
        ID_EQ_PRINT = 10080,
        ID_EQ_PRINT_PREVIEW = 10097,
        ID_EQ_LINK = 10167,
        ID_EQ_ADD = 10078,
        ID_EQ_DELETE = 10079,
    };
    static constexpr int kRightEditEquipment = 14;
    static constexpr int kRightDeleteEquipment = 15;
    static constexpr int kLastEquipmentPage = 6; // the profile's remembered tab, byte 150
    enum AssignKind { AssignUser = 1, AssignLocation = 2, AssignNobody = 3 };

    explicit CEquipmentDlg(QWidget* parent = nullptr);
    ~CEquipmentDlg() override;

    // Before the modal run: one item per call, stored ones by record number, -1 for a new one.
    CEquipmentRecord* AddEquipmentRecord(long recordNumber);
    // The assignment and id of new items.
    void SetAssignment(const std::string& text, int kind);
    void SetNewEquipmentID(const std::string& id);

    int DoModal() override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id) override;

    void OnAdd();
    void OnDelete() override;
    void OnApply();

    void InitRecord(EquipmentListItem& item);
    std::string ProposeEquipmentID(const std::string& type, const std::string& model, bool forced);
    // The rows' fallback for a proposal; true when the walk found an answer (which may be
    // empty).
    bool ProposeIDFromList(const std::string& type, const std::string& model,
                           std::string& proposal);
    bool IsIDInList(const std::string& id, bool tolerateOne, bool skipCurrent) const;
    bool ValidateRecords(bool showMessages, bool selectOffender);
    // Writes every new, changed or deleted item, each followed by its events; false, with a
    // message, when a write fails: that item and those after it keep their marks.
    bool SaveRecords();
    void WriteHistoryEvents(EquipmentListItem& item);
    QString AssignmentText(const CEquipmentAssignment& assign) const;

    bool StoreRecord(bool bSave) override;

    // The page notifications.
    void OnEquipmentFieldChanged();
    void OnEquipmentKeyChanged();
    void OnEquipmentTypePicked();
    void OnEquipmentGenerateID();

    // The pickers: the Search dialog in user, location or vendor mode; tests answer them.
    virtual std::string RunAssigneePicker(int kind);
    virtual std::string RunVendorPicker(VendorService service);

    CEquipmentSheet* EquipmentSheet() const { return m_pEquipmentSheet; }
    CEquipmentIdentificationDlg* IdentificationPage() const;
    CEquipmentPurchaseDlg* PurchasePage() const;
    CEquipmentMaintenanceDlg* MaintenancePage() const;
    CEquipmentComponentsDlg* ComponentsPage() const;
    CEquipmentReferenceDlg* ReferencePage() const;
    CEquipmentUDFDlg* UDFPage() const;
    const std::vector<std::unique_ptr<EquipmentListItem>>& Records() const { return m_Records; }
    std::vector<std::unique_ptr<EquipmentListItem>>& Records() { return m_Records; }
    const CEquipmentRecord& CurrentRecord() const { return m_Current; }

protected:
    int HelpContext() const override { return 4001; }
    int RememberedTabSlot() const override { return kLastEquipmentPage; }
    void RunPrintView(const std::string& templateName, int preview) override;
    void RunLink(const std::string& program, const std::string& parameters) override;

    bool CopyItemToCurrentRecord(int row) override;
    void CopyCurrentRecordToItem(int row) override;
    bool DisplayListItemData(int row) override;
    bool DisplayCurrentData() override;
    void ReadCurrentData() override;
    void MarkCurrentChanged() override { m_Current.bChanged = 1; }
    void EnableEveryPage(bool clear, bool enable) override;
    int ApplyButtonId() const override { return IDC_APPLY; }

private:
    void CreatePages();
    void InstallCommands();
    void FillList();
    EquipmentListItem* ItemAt(int row) const;
    // The id into the Identification page's edit and the current row's first column.
    void ShowProposedID(const std::string& id);

    std::vector<std::unique_ptr<EquipmentListItem>> m_Records;
    CEquipmentRecord m_Current;
    CEquipmentSheet* m_pEquipmentSheet = nullptr;
    int m_nAssignKind = AssignNobody;
    std::string m_strAssignText;
    std::string m_strNewID;
    QString m_strUserCaption;
    QString m_strLocationCaption;
};
