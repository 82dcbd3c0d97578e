// The pages of the equipment dialog's sheet. The editing pages read and write only the dialog's
// working copy and tell the dialog through their signals that something changed; the dialog
// connects them in one place. The Components page works on the component table itself.
#pragma once

#include "CBEQUP.h"
#include "CEmbeddedSheet.h"
#include "CRecordUDFPage.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class CDatePicker;
class CEquipmentReferenceDlg;
class QComboBox;
class QObject;
class QTreeWidget;
class QWidget;

// A caption id's text: the custom caption, else the default name of its field, else `fallback`
// (for the caption ids no catalogue field stands behind).
QString FieldCaptionText(int id, const char* fallback = nullptr);

// Calls `notify` whenever the value that `control` shows changes (edits, combo boxes, date
// pickers, check boxes).
void ConnectValueChanges(QObject* receiver, QWidget* control, const std::function<void()>& notify);

// The one service a vendor picker is limited to.
enum class VendorService { Maker, Sales, Leasing, Maintenance, Repair };

class CEquipmentPage : public CRecordPage
{
    Q_OBJECT
public:
    CEquipmentPage(int templateId, QWidget* parent);

    // The record dialogs' page operations map onto the equipment pages' own.
    void LoadFields() override { LoadPage(); }
    void StoreFields() override { StorePage(); }

    // Puts the working copy into the controls, with the loading flag set.
    virtual void LoadPage() { }
    // Reads the controls back into the working copy.
    virtual void StorePage() { }
    // Empties the controls when asked (pickers to no date), then enables or disables them.
    virtual void EnablePage(bool clear, bool disable);

    CEquipmentRecord* m_pRecord = nullptr;
    bool m_bLoading = false;
    // The Search dialog in vendor mode for one service; the chosen name, empty when cancelled.
    std::function<std::string(VendorService)> m_pickVendor;

Q_SIGNALS:
    void FieldChanged();
    void KeyChanged();
    void TypePicked();
    void GenerateID();

protected:
    // A label (its id the caption id) and an edit limited to `limit` characters.
    void AddEditField(int captionId, const QString& caption, int editId, int x, int y, int cx,
                      int limit, int labelWidth = 62);
    CDatePicker* AddDateField(int captionId, const QString& caption, int pickerId, int x, int y,
                              int cx, int labelWidth = 62);
    // A vendor row: the caption button, the read-only name edit, "..." and the clear button.
    struct VendorRow
    {
        int captionButton;
        int edit;
        int pick;
        int clear;
        VendorService service;
    };
    void AddVendorRow(const VendorRow& row, const QString& caption, int x, int y, int editWidth,
                      int buttonWidth = 62);
    void PickVendor(const VendorRow& row);
    void ShowDate(int id, const COleDateTime& value);
    COleDateTime Date(int id) const;
    // Any change of these controls tells the dialog through FieldChanged, unless loading.
    void NotifyFieldChanges(const std::vector<int>& ids);
    void NotifyField();

    std::vector<VendorRow> m_vendorRows;
    std::vector<int> m_inputIds; // what EnablePage clears and switches
};

class CEquipmentIdentificationDlg : public CEquipmentPage
{
    Q_OBJECT
public:
    enum {
        IDD = 193,
        IDC_EQUIPID = 3148,
        IDC_GENERATE = 9366,
        IDC_TYPE = 3150,
        IDC_MODEL = 3151,
        IDC_ASSIGNED = 1131,
        IDC_ASSIGN_MENU = 9249,
        IDC_DESC = 1160,
        IDC_MAKER_CAPTION = 2306,
        IDC_MAKER = 3159,
        IDC_PICK_MAKER = 1147,
        IDC_CLEAR_MAKER = 1151,
        IDC_SERNR = 3158,
        IDC_CAPACITY = 3160,
        IDC_STATUS = 3164,
        IDC_PLACE = 3168,
        IDC_LICENSE = 3171,
    };
    enum AssignChoice { AssignUser = 1, AssignLocation = 2, AssignNobody = 3 };

    explicit CEquipmentIdentificationDlg(QWidget* parent = nullptr);
    void InitPage() override;
    void LoadPage() override;
    void StorePage() override;

    // The "..." menu at the cursor, then OnAssign with the entry chosen.
    void OnAssignMenu();
    void OnAssign(int choice);
    // The id edit writable and Generate shown (enabled) or hidden by the switch, for a new
    // record or one that failed validation.
    void ShowIdEditable(bool editable);
    // The type or model as picked: the list's entry when it has one selected, else the text.
    QString PickedType() const;
    QString PickedModel() const;

    QString m_strUserCaption;
    QString m_strLocationCaption;
    // The user (AssignUser) or location (AssignLocation) picker; the chosen key, empty when
    // cancelled.
    std::function<std::string(int)> m_pickAssignee;

    // The assignment as the list and the history show it.
    static QString AssignmentText(const CEquipmentAssignment& assign, const QString& userCaption,
                                  const QString& locationCaption);
};

class CEquipmentPurchaseDlg : public CEquipmentPage
{
    Q_OBJECT
public:
    enum {
        IDD = 195,
        IDC_SALES_CAPTION = 2312,
        IDC_SALESVENDR = 9250,
        IDC_PICK_SALES = 9251,
        IDC_CLEAR_SALES = 1154,
        IDC_PO_NUMBER = 9081,
        IDC_PRICE = 9082,
        IDC_PURCHDATE = 9085,
        IDC_WRNTEXPIRE = 9254,
        IDC_LESSOR_CAPTION = 2317,
        IDC_LESSOR = 9252,
        IDC_PICK_LESSOR = 9253,
        IDC_CLEAR_LESSOR = 9268,
        IDC_LEASETERMS = 9084,
        IDC_LEASEEXPIR = 9255,
    };
    explicit CEquipmentPurchaseDlg(QWidget* parent = nullptr);
    void InitPage() override;
    void LoadPage() override;
    void StorePage() override;
};

class CEquipmentMaintenanceDlg : public CEquipmentPage
{
    Q_OBJECT
public:
    enum {
        IDD = 194,
        IDC_MAINT_CAPTION = 2320,
        IDC_MAINTVENDR = 9256,
        IDC_PICK_MAINT = 9257,
        IDC_CLEAR_MAINT = 9267,
        IDC_MAINTCNTRT = 9076,
        IDC_RENEWDATE = 1134,
        IDC_LASTMAINT = 1130,
        IDC_NEXTMAINT = 1194,
        IDC_SHOP_CAPTION = 2327,
        IDC_LASTSHOP = 9258,
        IDC_PICK_SHOP = 9259,
        IDC_CLEAR_SHOP = 1152,
        IDC_REPAIRDATE = 1191,
        IDC_REPAIRDESC = 9079,
    };
    explicit CEquipmentMaintenanceDlg(QWidget* parent = nullptr);
    void InitPage() override;
    void LoadPage() override;
    void StorePage() override;
};

// The item's components, listed on demand; deletes reach the component table at once and write
// no history event.
class CEquipmentComponentsDlg : public CEquipmentPage
{
    Q_OBJECT
public:
    enum {
        IDD = 196,
        IDC_LOAD = 9086,
        IDC_DELETE = 9087,
        IDC_EDIT = 9088,
        IDC_ADD = 9089,
        IDC_LIST = 9090,
    };
    explicit CEquipmentComponentsDlg(QWidget* parent = nullptr);
    void InitPage() override;
    // Another item shows: no rows, "Load" again, not loaded.
    void ResetComponentList();
    void EnablePage(bool clear, bool disable) override;

    void OnLoad();
    void LoadComponentList();
    void OnAdd();
    void OnEdit();
    void OnDelete();

    QTreeWidget* List() const;
    bool IsLoaded() const { return m_bLoaded; }

private:
    void EnableRowButtons();

    bool m_bLoaded = false;
    bool m_bColumnsBuilt = false;
};

// The user-defined fields of equipment.
class CEquipmentUDFDlg : public CRecordUDFPage
{
    Q_OBJECT
public:
    enum { IDD = 198 };
    explicit CEquipmentUDFDlg(QWidget* parent = nullptr);
    void InitPage() override;
    void EnablePage(bool clear, bool disable);

Q_SIGNALS:
    void FieldChanged();
};

class CEquipmentSheet : public CEmbeddedSheet
{
    Q_OBJECT
public:
    explicit CEquipmentSheet(QWidget* parent = nullptr);

    CEquipmentIdentificationDlg* m_pIdentification = nullptr;
    CEquipmentPurchaseDlg* m_pPurchase = nullptr;
    CEquipmentMaintenanceDlg* m_pMaintenance = nullptr;
    CEquipmentComponentsDlg* m_pComponents = nullptr;
    CEquipmentReferenceDlg* m_pReference = nullptr;
    CEquipmentUDFDlg* m_pUDF = nullptr; // null when the Other page is not shown
};
