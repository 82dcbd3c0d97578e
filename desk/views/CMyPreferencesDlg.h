// My Preferences: the logged-in technician's own settings in one sheet of up to five pages.
// The pages change the profile in memory only; it reaches the profile table when the program
// ends.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CEmbeddedSheet.h"
#include "CFieldHelper.h"
#include "CMyProfileAppearanceDlg.h"
#include "CMyProfileCommunicationDlg.h"
#include "CMyProfileLinkageDlg.h"
#include "CMyProfileOperationDlg.h"
#include "CMyProfileTemplatesDlg.h"

#include <vector>

class CMyProfileSheet : public CEmbeddedSheet
{
    Q_OBJECT
public:
    explicit CMyProfileSheet(QWidget* parent = nullptr);

    // Adds each page whose present flag is 1, in the fixed order, under its caption.
    void AddPages();
    // The added pages in tab order.
    const std::vector<CMyProfilePage*>& Pages() const { return m_pages; }

    int m_bHasOperation = 1;
    int m_bHasAppearance = 1;
    int m_bHasCommunication = 1;
    int m_bHasLinkage = 1;
    int m_bHasTemplates = 1;

    // Owned through Qt's parent chain; made with the sheet so that every page can be reached
    // before the sheet is placed.
    CMyProfileOperationDlg& m_OperationPage;
    CMyProfileAppearanceDlg& m_AppearancePage;
    CMyProfileCommunicationDlg& m_CommunicationPage;
    CMyProfileLinkageDlg& m_LinkagePage;
    CMyProfileTemplatesDlg& m_TemplatesPage;

private:
    std::vector<CMyProfilePage*> m_pages;
};

class CMyPreferencesDlg : public CDialog, public CDeskWindowHelpers, public CFieldHelper
{
    Q_OBJECT
public:
    enum {
        IDD = 207,
        IDC_TECH_ID = 3200,
        IDC_TECH_NAME = 3201,
        IDC_TECH_DEPARTMENT = 3202,
        IDC_SHEET_FRAME = 3203,
        IDC_HELP_BUTTON = 3204,
    };
    static constexpr int kHelpId = 7502;
    // Start pages.
    static constexpr int kStartNone = 0;
    static constexpr int kStartCommunications = 1;
    static constexpr int kStartTemplates = 2;

    explicit CMyPreferencesDlg(QWidget* parent = nullptr);
    CMyPreferencesDlg(int startPage, QWidget* parent);
    ~CMyPreferencesDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnHelp();

    CMyProfileSheet& Sheet() { return *m_pSheet; }

private:
    // The active page's index goes into the profile, however the dialog closes.
    void OnDestroy();

    CMyProfileSheet* m_pSheet;
    int m_nStartPage = kStartNone;
};

// Opens the dialog (on a start page) from the main window or a mail window; afterwards the
// frame takes the profile's theme. Registered as the frame's commands by the program.
void InstallPreferencesCommands();
