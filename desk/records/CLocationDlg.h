// Adds, edits, copies and deletes one location: its code and key over a sheet of pages;
// validated, then written through the location table.
#pragma once

#include "CBLoc.h"
#include "CRecordDlg.h"

#include <QString>

#include <string>

class CLocationSheet;
class CLocationIdentificationDlg;
class CLocationContactDlg;
class CLocationEquipmentDlg;
class CLocationProductsDlg;
class CLocationBillingDlg;
class CLocationReferenceDlg;
class CLocationUDFDlg;

class CLocationDlg : public CRecordDlg
{
    Q_OBJECT
public:
    enum {
        IDD = 183,
        IDC_CODE = 9065,
        IDC_KEY = 9066,
        IDC_CODE_CAPTION = 2100,
        IDC_KEY_CAPTION = 2125,
    };
    static constexpr int kRightEditLocation = 10;
    static constexpr int kRightDeleteLocation = 11;
    static constexpr int kLastLocationPage = 1; // slot of the technician profile's remembered pages

    CLocationDlg(int bNew, const QString& strID, int bCopy, int nSourceRecord,
                 QWidget* pParent = nullptr);

    int DoModal() override;
    bool OnInitDialog() override;
    void OnOK() override;

    int Validate();
    bool StoreRecord(bool bSave) override;
    bool SaveRecord();
    void OnDelete() override;

    CLocationSheet* LocationSheet() const { return m_pLocationSheet; }
    CLocationIdentificationDlg* IdentificationPage() const;
    CLocationContactDlg* ContactPage() const;
    CLocationEquipmentDlg* EquipmentPage() const;
    CLocationProductsDlg* ProductsPage() const;
    CLocationBillingDlg* BillingPage() const;
    CLocationReferenceDlg* ReferencePage() const;
    CLocationUDFDlg* UDFPage() const;

    int m_nRecordNumber = -1;
    CLocationRecord m_Location;
    // After OK: the stored location's id.
    std::string m_strStoredID;

protected:
    int HelpContext() const override { return 1001; }
    int RememberedTabSlot() const override { return kLastLocationPage; }
    std::string MemoKey() const override { return m_Location.strLocationID; }
    int MemoKind() const override;
    QString MemoSaveFirstText() const override;
    void RunPrintView(const std::string& templateName, int preview) override;
    void RunLink(const std::string& program, const std::string& parameters) override;

private:
    bool LoadRecord();
    bool InitNewRecord();
    void CreatePages();
    std::vector<CRecordPage*> FieldPages() const;
    std::string CodeText() const;

    const Opening m_opening;

    CLocationSheet* m_pLocationSheet = nullptr;
};

// Makes the Search dialog and the other windows open locations through this dialog.
void RegisterLocationOpener();
