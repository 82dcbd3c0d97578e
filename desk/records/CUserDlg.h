// Adds, edits, duplicates and deletes one user: a header with the name, title, key, location
// and picture over a sheet of pages; validated, then written through the user table.
#pragma once

#include "CBLoc.h"
#include "CBUser.h"
#include "CDialog.h"
#include "CPicture.h"

#include <QString>

#include <string>

class CEmbeddedSheet;
class CUserIdentificationDlg;
class CUserAddressDlg;
class CUserProductsDlg;
class CUserReferenceDlg;
class CUserPage;

class CUserDlg : public CDialog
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
        IDC_MEMO_MARKER = 9306,
        ID_DELETE = 32868,
    };
    static constexpr int kRightEditUser = 8;
    static constexpr int kRightDeleteUser = 9;
    static constexpr int kRightEditLocation = 10;
    static constexpr int kLastUserPage = 0; // slot of the technician profile's remembered pages

    CUserDlg(int bNew, const QString& strKey, int bCopy, int nSourceRecord,
             QWidget* pParent = nullptr);

    int DoModal() override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(int id) override;

    int Validate();
    bool StoreRecord(bool bSave);
    bool SaveRecord();
    void OnDelete();
    void OnPickLocation();
    void OnClearLocation();
    void OnEditLocation();

    // The location picker (the Search dialog in location mode); the chosen id, empty when
    // cancelled. Tests answer it.
    virtual std::string RunLocationPicker();

    CEmbeddedSheet* Sheet() const { return m_pSheet; }
    CUserIdentificationDlg* IdentificationPage() const { return m_pIdentification; }
    CPicture& Picture() { return m_Picture; }

    int m_nRecordNumber = -1;
    CUserRecord m_User;
    int m_bLocationFound = 0;
    CLocationRecord m_Location;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool LoadRecordForDialog();
    void ShowRecord();
    void ShowLocationButtons();
    void RememberActivePage();
    std::string HeaderText(int id) const;

    int m_bNew;
    QString m_strKey;
    int m_bCopy;
    int m_nSourceRecord;
    int m_bLoad;
    bool m_bRefused = false;

    CPicture m_Picture;
    CEmbeddedSheet* m_pSheet = nullptr;
    CUserIdentificationDlg* m_pIdentification = nullptr;
    CUserAddressDlg* m_pAddress = nullptr;
    CUserProductsDlg* m_pProducts = nullptr;
    CUserReferenceDlg* m_pReference = nullptr;
};

// Makes the Search dialog open users through this dialog.
void RegisterUserOpener();
