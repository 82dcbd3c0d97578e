// Adds, edits, copies and deletes one vendor: its name and vendor id over a sheet of pages;
// validated, then written through the vendor table. OK always rewrites a stored vendor.
#pragma once

#include "CBVend.h"
#include "CRecordDlg.h"

#include <QString>

#include <string>

class CVendorSheet;
class CVendorIdentificationDlg;
class CVendorStatusDlg;
class CVendorReferenceDlg;
class CVendorUDFDlg;

class CVendorDlg : public CRecordDlg
{
    Q_OBJECT
public:
    enum {
        IDD = 199,
        IDC_NAME = 9175,
        IDC_VENDOR_ID = 9176,
        IDC_NAME_CAPTION = 2250,
        IDC_VENDOR_ID_CAPTION = 2251,
    };
    static constexpr int kRightEditVendor = 16;
    static constexpr int kRightDeleteVendor = 17;
    static constexpr int kLastVendorPage = 8; // the profile's remembered tab, byte 152

    CVendorDlg(int bNew, const QString& strName, int bCopy, int nSourceRecord,
               QWidget* pParent = nullptr);

    int DoModal() override;
    bool OnInitDialog() override;
    void OnOK() override;

    int ValidateVendor();
    bool StoreRecord(bool bSave) override;
    bool SaveRecord();
    void OnDelete() override;

    CVendorSheet* VendorSheet() const { return m_pVendorSheet; }
    CVendorIdentificationDlg* IdentificationPage() const;
    CVendorStatusDlg* StatusPage() const;
    CVendorReferenceDlg* ReferencePage() const;
    CVendorUDFDlg* UDFPage() const;

    int m_nRecordNumber = -1;
    CVendorRecord m_Vendor;
    // After OK: the stored vendor's name.
    std::string m_strStoredName;

protected:
    int HelpContext() const override { return 3001; }
    int RememberedTabSlot() const override { return kLastVendorPage; }
    void RunPrintView(const std::string& templateName, int preview) override;
    void RunLink(const std::string& program, const std::string& parameters) override;

private:
    bool LoadVendor();
    bool InitNewVendor();
    void CreateSheet();

    const Opening m_opening;

    CVendorSheet* m_pVendorSheet = nullptr;
};

// Makes the Search dialog and the other windows open vendors through this dialog.
void RegisterVendorOpener();
