// The supervisor's technician editor "Technician": id and name above a sheet of the pages
// Identification, Skills and, when technician user-defined fields are labelled, Other. OK
// writes the record and makes sure the technician has his counter record.
#pragma once

#include "CBTech.h"
#include "CDialog.h"
#include "CEmbeddedSheet.h"
#include "CFieldHelper.h"
#include "CPasswordEdit.h"
#include "SupervisorHelpers.h"

#include <QString>
#include <string>

class QLineEdit;

namespace qv::overseer {

// A page of the editor: a dialog shown inside the sheet, editing the dialog's record.
class CTechnicianPage : public CDialog, public CDeskHelpers
{
    Q_OBJECT
public:
    explicit CTechnicianPage(QWidget* parent);
    CTechnicianRecord* m_pTech = nullptr;

protected:
    void SetText(int id, const std::string& value);
    std::string Text(int id) const;
};

class CTechnicianIdentificationDlg : public CTechnicianPage
{
    Q_OBJECT
public:
    enum {
        IDD = 231,
        IDC_PHONE = 4005,
        IDC_PHONE_EXT = 4006,
        IDC_LOCATION = 4007,
        IDC_STATUS = 4009,
        IDC_PASSWORD = 4010,
        IDC_SECURITY_LEVEL = 4011,
        IDC_DEPARTMENT = 4012,
        IDC_COMMENT = 4013,
        IDC_EMAIL = 4014,
    };
    static constexpr const char* kHiddenPassword = CPasswordEdit::kMask;

    explicit CTechnicianIdentificationDlg(QWidget* parent = nullptr);

    void LoadFields();
    void SaveFields();
    // A Status and a Security Level chosen; else a beep and the focus on the combo.
    bool ValidateFields();

    int m_nShownLevel = 1;
    bool m_bNew = false;
};

class CTechnicianSkillDlg : public CTechnicianPage
{
    Q_OBJECT
public:
    enum { IDD = 233, IDC_SKILL1 = 4021 };
    explicit CTechnicianSkillDlg(QWidget* parent = nullptr);
    void LoadFields();
    void SaveFields();
};

class CTechnicianUDFDlg : public CTechnicianPage
{
    Q_OBJECT
public:
    enum { IDD = 234, IDC_LIST1 = 4710, IDC_LIST2 = 4711 };
    explicit CTechnicianUDFDlg(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void LoadFields();
    void SaveFields();

private:
    CFieldHelper m_FieldHelper {kSupervisorUdfPage};
};

class CTechnicianEditorSheet : public CEmbeddedSheet
{
    Q_OBJECT
public:
    explicit CTechnicianEditorSheet(QWidget* parent = nullptr);
    // The identification and skills pages, and the user-defined page when asked.
    void AddPages(bool withUdfPage);

    CTechnicianIdentificationDlg* m_pIdentification = nullptr;
    CTechnicianSkillDlg* m_pSkills = nullptr;
    CTechnicianUDFDlg* m_pUdf = nullptr;
};

class CTechnicianEditorDlg : public CDialog, public CDeskHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 230,
        IDC_TECH_ID = 4001,
        IDC_TECH_NAME = 4002,
        IDC_SHEET_FRAME = 4003,
        IDC_NEW_ICON = 4004,
    };

    // newFlag 1: a new technician with the initial id; else the one at m_nRecordNo.
    CTechnicianEditorDlg(int newFlag, const QString& initialId, QWidget* parent = nullptr);
    ~CTechnicianEditorDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;

    void InitNewRecord();
    bool ValidateEntries();
    void SaveTechnician();

    CTechnicianEditorSheet* Sheet() const { return m_pSheet; }
    const CTechnicianRecord& Record() const { return m_Tech; }

    long m_nRecordNo = -1;

private:
    CFieldHelper m_FieldHelper {kSupervisorUdfPage};
    CTechnicianEditorSheet* m_pSheet = nullptr;
    CTechnicianRecord m_Tech;
    int m_nMode = 0;
    QString m_strInitialId;
};

} // namespace qv::overseer
