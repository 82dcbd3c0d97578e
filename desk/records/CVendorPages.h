// The pages of the Vendor dialog's sheet. Each edits fields of the dialog's vendor through the
// pointer the dialog gives it: LoadFields fills the controls, StoreFields reads them back. They
// report no changes: the dialog rewrites the vendor on every OK.
#pragma once

#include "CBVend.h"
#include "CEmbeddedSheet.h"
#include "CRecordDlg.h"
#include "CRecordPage.h"
#include "CRecordUDFPage.h"

#include <vector>

class CVendorReferenceDlg;

class CVendorPage : public CRecordPage
{
    Q_OBJECT
public:
    CVendorPage(int templateId, QWidget* parent);

    CVendorRecord* m_pVendor = nullptr;
};

class CVendorIdentificationDlg : public CVendorPage
{
    Q_OBJECT
public:
    enum {
        IDD = 200,
        IDC_ADDRESS1 = 9177,
        IDC_ADDRESS2 = 9178,
        IDC_CITY = 9179,
        IDC_STATE = 9189,
        IDC_ZIP = 9181,
        IDC_CONTACT = 9182,
        IDC_PHONE = 9183,
        IDC_PHONE_EXT = 9184,
    };
    explicit CVendorIdentificationDlg(QWidget* parent = nullptr);
    void LoadFields() override;
    void StoreFields() override;
};

class CVendorStatusDlg : public CVendorPage
{
    Q_OBJECT
public:
    enum {
        IDD = 201,
        IDC_STATUS = 9186,
        IDC_PRODUCT = 9188,
        IDC_COMMENT = 9189,
        IDC_SALES = 9207,
        IDC_LEASING = 9208,
        IDC_MAINT = 1027,
        IDC_REPAIR = 1043,
        IDC_MAKER = 1071,
    };
    explicit CVendorStatusDlg(QWidget* parent = nullptr);
    void LoadFields() override;
    void StoreFields() override;
};

class CVendorUDFDlg : public CRecordUDFPage
{
    Q_OBJECT
public:
    enum { IDD = 204 };
    explicit CVendorUDFDlg(QWidget* parent = nullptr);
};

// The Vendor dialog's sheet: Identification, Status and Reference always, Other when shown.
class CVendorSheet : public CEmbeddedSheet
{
    Q_OBJECT
public:
    explicit CVendorSheet(QWidget* parent = nullptr);

    // Builds the pages present, in tab order, each with its default title and page caption
    // number.
    std::vector<CRecordDlg::SheetPage> AddPages();
    // Points every page present at the vendor.
    void SetVendor(CVendorRecord* vendor);

    int m_bShowUDF = 1;

    CVendorIdentificationDlg* m_pIdentification = nullptr;
    CVendorStatusDlg* m_pStatus = nullptr;
    CVendorReferenceDlg* m_pReference = nullptr;
    CVendorUDFDlg* m_pUDF = nullptr;
};
