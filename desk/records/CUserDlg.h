// Adds, edits, duplicates and deletes one user: a header with the name, title, key, location
// and picture over a sheet of pages; validated, then written through the user table.
#pragma once

#include "CBLoc.h"
#include "CBUser.h"
#include "CPicture.h"
#include "CRecordDlg.h"

#include <QString>

#include <string>

class CEmbeddedSheet;
class CUserIdentificationDlg;
class CUserAddressDlg;
class CUserProductsDlg;
class CUserReferenceDlg;
class CUserEquipmentDlg;
class CUserUDFDlg;
class CRecordPage;

class CUserDlg : public CRecordDlg
{
    Q_OBJECT
public:
    enum {
        IDD = 169,
        IDC_NAME = 8001,
        IDC_TITLE = 8002,
        IDC_KEY = 8004,
        IDC_LOCATION = 8006,
        IDC_PICTURE_FRAME = 8005,
        IDC_PICK_LOCATION = 9117,
        IDC_CLEAR_LOCATION = 9386,
        IDC_EDIT_LOCATION = 2153,
        ID_LOCATION_ADD = 10162,
        ID_LOCATION_EDIT = 10166,
    };
    static constexpr int kRightEditUser = 8;
    static constexpr int kRightDeleteUser = 9;
    static constexpr int kLastUserPage = 0; // slot of the technician profile's remembered pages

    CUserDlg(int bNew, const QString& strKey, int bCopy, int nSourceRecord,
             QWidget* pParent = nullptr);

    int DoModal() override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id) override;

    int Validate();
    bool StoreRecord(bool bSave) override;
    bool SaveRecord();
    void OnDelete() override;
    void OnPickLocation();
    void OnClearLocation();
    void OnEditLocation();
    void OnAddLocation();
    void OnViewAudit();

    // The location picker (the Search dialog in location mode); the chosen id, empty when
    // cancelled. Tests answer it.
    virtual std::string RunLocationPicker();

    CUserIdentificationDlg* IdentificationPage() const { return m_pIdentification; }
    CUserEquipmentDlg* EquipmentPage() const { return m_pEquipment; }
    CUserUDFDlg* UDFPage() const { return m_pUDF; }
    CPicture& Picture() { return m_Picture; }

    int m_nRecordNumber = -1;
    CUserRecord m_User;
    int m_bLocationFound = 0;
    CLocationRecord m_Location;

protected:
    void paintEvent(QPaintEvent* event) override;
    int HelpContext() const override { return 2001; }
    int RememberedTabSlot() const override { return kLastUserPage; }
    std::string MemoKey() const override { return m_User.strUserNumber; }
    int MemoKind() const override;
    QString MemoSaveFirstText() const override;
    std::string EmailAddress() const override;
    QString NoEmailAddressText() const override
    {
        return QStringLiteral("User does not have an email address.");
    }
    void RunPrintView(const std::string& templateName, int preview) override;
    void RunLink(const std::string& program, const std::string& parameters) override;

private:
    bool LoadRecordForDialog();
    void CreatePages();
    void InstallCommands();
    void ShowRecord();
    // The location's text and the buttons that work on it.
    void ShowLocation();
    // Makes the stored location with this id the user's; nothing when it is not found.
    void TakeLocation(const std::string& id);
    std::vector<CRecordPage*> FieldPages() const;

    const Opening m_opening;

    CPicture m_Picture;
    CUserIdentificationDlg* m_pIdentification = nullptr;
    CUserAddressDlg* m_pAddress = nullptr;
    CUserEquipmentDlg* m_pEquipment = nullptr;
    CUserProductsDlg* m_pProducts = nullptr;
    CUserReferenceDlg* m_pReference = nullptr;
    CUserUDFDlg* m_pUDF = nullptr;
};

// Makes the Search dialog and the other windows open users through this dialog.
void RegisterUserOpener();
