// The pages of the Location dialog's sheet. Each edits fields of the dialog's record through the
// pointer the dialog gives it: LoadFields fills the controls, StoreFields reads them back.
#pragma once

#include "CAttachIcon.h"
#include "CBLoc.h"
#include "CEmbeddedSheet.h"
#include "CRecordDlg.h"
#include "CRecordPage.h"
#include "CRecordUDFPage.h"

#include <vector>

class CLocationEquipmentDlg;

class CLocationPage : public CRecordPage
{
    Q_OBJECT
public:
    CLocationPage(int templateId, QWidget* parent);

    CLocationRecord* m_pLocation = nullptr;

protected:
    // An edit with its caption at a place of the page, limited to `limit` characters.
    QWidget* AddField(int captionId, const QString& caption, int editId, int x, int y, int limit);
};

class CLocationIdentificationDlg : public CLocationPage
{
    Q_OBJECT
public:
    enum { IDD = 188, IDC_MAP = 3139 };
    explicit CLocationIdentificationDlg(QWidget* parent = nullptr);
    void LoadFields() override;
    void StoreFields() override;
    void OnLocationMap();
};

class CLocationContactDlg : public CLocationPage
{
    Q_OBJECT
public:
    enum {
        IDD = 189,
        IDC_HELPTECH = 9151,
        IDC_PICK_TECH = 9155,
        IDC_CLEAR_TECH = 9339,
        IDC_STATUS = 9152,
        IDC_PRIORITY = 9153,
        IDC_ROOMS = 2112,
        IDC_LOCAL_SUPPORT = 2110,
        IDC_COMMENT = 9154,
    };
    explicit CLocationContactDlg(QWidget* parent = nullptr);
    void LoadFields() override;
    void StoreFields() override;
    // 0 with the focus on the first list without a selection.
    int CheckFields();
    void OnPickTechnician();
    // What the technician picker chose: its key, or nothing for "* Unassigned *".
    void TakeTechnician(const std::string& techKey, int isUnassigned);
    void OnClearTechnician();
};

class CLocationProductsDlg : public CLocationPage
{
    Q_OBJECT
public:
    enum { IDD = 190 };
    static constexpr int kProductIds[6] = {9359, 9360, 9362, 9364, 9367, 9369};
    static constexpr int kSerialFirstId = 9162;
    explicit CLocationProductsDlg(QWidget* parent = nullptr);
    void InitPage() override;
    void LoadFields() override;
    void StoreFields() override;
};

class CLocationBillingDlg : public CLocationPage
{
    Q_OBJECT
public:
    enum {
        IDD = 32037,
        IDC_BALANCE = 9230,
        IDC_TIME_USED = 9231,
        IDC_CHARGED_BY = 9232,
        IDC_RATE = 9144,
        IDC_CHANGE = 9233,
    };
    static constexpr int kRightEditBilling = 29;
    explicit CLocationBillingDlg(QWidget* parent = nullptr);
    void InitPage() override;
    void LoadFields() override;
    // The balance is stored by Change Billing itself; nothing here goes to the record.
    void StoreFields() override { }
    void OnChange();
};

class CLocationReferenceDlg : public CLocationPage
{
    Q_OBJECT
public:
    enum { IDD = 191, IDC_WEBPW = 9168 };
    static constexpr int kAttachEditIds[3] = {3185, 3186, 3187};
    static constexpr int kAttachIds[3] = {1207, 1208, 1209};
    static constexpr int kRemoveIds[3] = {1213, 1214, 1215};
    static constexpr int kOpenIds[3] = {1210, 1211, 1212};
    explicit CLocationReferenceDlg(QWidget* parent = nullptr);
    static CAttachIcon::RowIds AttachRow(int i);
    void InitPage() override;
    void LoadFields() override;
    void StoreFields() override;
};

class CLocationUDFDlg : public CRecordUDFPage
{
    Q_OBJECT
public:
    enum { IDD = 187 };
    explicit CLocationUDFDlg(QWidget* parent = nullptr);
};

// The Location dialog's sheet: Identification, Contact and Reference always, Equipment,
// Products, Billing and Other as their presence flags say.
class CLocationSheet : public CEmbeddedSheet
{
    Q_OBJECT
public:
    explicit CLocationSheet(QWidget* parent = nullptr);

    // Builds the pages present, in tab order, each with its default title and page caption
    // number.
    std::vector<CRecordDlg::SheetPage> AddPages();

    int m_bEquipment = 1;
    int m_bProducts = 1;
    int m_bBilling = 1;
    int m_bOther = 1;

    CLocationIdentificationDlg* m_pIdentification = nullptr;
    CLocationContactDlg* m_pContact = nullptr;
    CLocationEquipmentDlg* m_pEquipment = nullptr;
    CLocationProductsDlg* m_pProducts = nullptr;
    CLocationBillingDlg* m_pBilling = nullptr;
    CLocationReferenceDlg* m_pReference = nullptr;
    CLocationUDFDlg* m_pUDF = nullptr;
};
