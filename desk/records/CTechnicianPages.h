// The pages of the Technician dialog's sheet. Each edits fields of the dialog's record through
// the pointer the dialog gives it: LoadFields fills the controls, StoreFields reads them back.
#pragma once

#include "CBTech.h"
#include "CEmbeddedSheet.h"
#include "CRecordDlg.h"
#include "CRecordPage.h"
#include "CRecordUDFPage.h"

#include <string>
#include <vector>

class CPasswordEdit;

class CTechnicianPage : public CRecordPage
{
    Q_OBJECT
public:
    CTechnicianPage(int templateId, QWidget* parent);

    CTechnicianRecord* m_pTechnician = nullptr;
};

class CTechnicianIdentificationDlg : public CTechnicianPage
{
    Q_OBJECT
public:
    enum {
        IDD = 32016,
        IDC_LOCATION = 9191,
        IDC_PICK_LOCATION = 9206,
        IDC_CLEAR_LOCATION = 9387,
        IDC_PHONE = 9192,
        IDC_PHONE_EXT = 9193,
        IDC_STATUS = 9194,
        IDC_PASSWORD = 9187,
        IDC_SECURITY_LEVEL = 8107,
        IDC_DEPARTMENT = 8108,
        IDC_EMAIL = 9342,
        IDC_COMMENT = 9195,
    };
    explicit CTechnicianIdentificationDlg(QWidget* parent = nullptr);

    void LoadFields() override;
    void StoreFields() override;
    // 0 with the focus on the first list without a selection.
    int CheckFields();
    // What the dialog decided at opening: whether the password and the level may change.
    void EnableRights(bool passwordEditable, bool levelEditable);

    void OnPickLocation();
    void TakeLocation(const std::string& locationId);
    void OnClearLocation();

    CPasswordEdit* PasswordEdit() const;

    // The level the record had when loaded; the dialog sets it for a new technician.
    int m_nLoadedLevel = 1;
    bool m_bLevelEditable = true;

protected:
    // The Search dialog in location mode; the chosen location's id, empty when cancelled.
    virtual std::string RunLocationPicker();
};

class CTechnicianSkillDlg : public CTechnicianPage
{
    Q_OBJECT
public:
    enum { IDD = 32030 };
    static constexpr int kSkillIds[5] = {9190, 3665, 3666, 3667, 3668};
    static constexpr int kRightFreeTypeLists = 23;
    explicit CTechnicianSkillDlg(QWidget* parent = nullptr);
    void InitPage() override;
    void LoadFields() override;
    void StoreFields() override;
};

class CTechnicianUDFDlg : public CRecordUDFPage
{
    Q_OBJECT
public:
    enum { IDD = 32031 };
    explicit CTechnicianUDFDlg(QWidget* parent = nullptr);
};

// The Technician dialog's sheet: Identification and Skills always, Other as its flag says.
class CTechnicianSheet : public CEmbeddedSheet
{
    Q_OBJECT
public:
    explicit CTechnicianSheet(QWidget* parent = nullptr);

    // Builds the pages present, in tab order, each with its default title and page caption
    // number.
    std::vector<CRecordDlg::SheetPage> AddPages();

    int m_bOther = 1;

    CTechnicianIdentificationDlg* m_pIdentification = nullptr;
    CTechnicianSkillDlg* m_pSkills = nullptr;
    CTechnicianUDFDlg* m_pUDF = nullptr;
};
