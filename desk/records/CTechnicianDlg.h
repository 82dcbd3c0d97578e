// Adds, edits, copies and deletes one technician: its id and name over a sheet of pages;
// validated, then written through the technician table and registered in the counter table.
#pragma once

#include "CBTech.h"
#include "CRecordDlg.h"

#include <QString>

#include <string>

class CTechnicianSheet;
class CTechnicianIdentificationDlg;
class CTechnicianSkillDlg;
class CTechnicianUDFDlg;

class CTechnicianDlg : public CRecordDlg
{
    Q_OBJECT
public:
    enum {
        IDD = 32014,
        IDC_TECH_ID = 9200,
        IDC_TECH_NAME = 9201,
        IDC_TECH_ID_CAPTION = 2200,
        IDC_TECH_NAME_CAPTION = 2201,
    };
    static constexpr int kRightEditTechnician = 12;
    static constexpr int kRightDeleteTechnician = 13;
    static constexpr int kLastTechnicianPage
        = 2; // slot of the technician profile's remembered pages

    CTechnicianDlg(int bNew, const QString& strID, int bCopy, int nSourceRecord,
                   QWidget* pParent = nullptr);

    int DoModal() override;
    bool OnInitDialog() override;
    void OnOK() override;

    int Validate();
    bool StoreRecord(bool bSave) override;
    bool SaveRecord();
    void OnDelete() override;

    CTechnicianSheet* TechnicianSheet() const { return m_pTechnicianSheet; }
    CTechnicianIdentificationDlg* IdentificationPage() const;
    CTechnicianSkillDlg* SkillPage() const;
    CTechnicianUDFDlg* UDFPage() const;

    // The rights decided at opening.
    bool PasswordEditable() const { return m_bPasswordEditable; }
    bool LevelEditable() const { return m_bLevelEditable; }
    bool DeleteAllowed() const { return m_bDeleteAllowed; }

    int m_nRecordNumber = -1;
    CTechnicianRecord m_Technician;
    // After OK: the stored technician's id.
    std::string m_strStoredID;

protected:
    int HelpContext() const override { return 6001; }
    int RememberedTabSlot() const override { return kLastTechnicianPage; }
    std::string MemoKey() const override { return m_Technician.strHelpDeskID; }
    int MemoKind() const override;
    QString MemoSaveFirstText() const override;
    void RunPrintView(const std::string& templateName, int preview) override;
    void RunLink(const std::string& program, const std::string& parameters) override;

private:
    bool LoadRecord();
    bool InitNewRecord();
    void CreatePages();
    void DecideRights();

    const Opening m_opening;
    // The level a new technician starts with: 1, or the copied source's.
    int m_nNewLevel = 1;

    bool m_bPasswordEditable = false;
    bool m_bLevelEditable = false;
    bool m_bDeleteAllowed = false;

    CTechnicianSheet* m_pTechnicianSheet = nullptr;
};

// Makes the Search dialog and the other windows open technicians through this dialog.
void RegisterTechnicianOpener();
