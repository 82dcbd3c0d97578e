// The dialogs that name a view: New View Model picks the view a new one starts from, New View
// Name asks for the new view's name, description and scope and proposes its number, and Save
// View saves the current view under its own name or, the same way, under a new one.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CViewDef.h"
#include "TechProfile.h"

#include <memory>

class QButtonGroup;
class QListWidget;

class CNewViewModelDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum { IDD = 238, IDC_MODEL = 3110, IDC_HELP_BUTTON = 3111 };
    static constexpr int kHelpId = 6511;

    explicit CNewViewModelDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // The chosen model: an entry of g_pViewList, or the technician's standard view 900.
    const ViewTreeEntry* m_pModel = nullptr;

private:
    ViewTreeEntry m_Standard {};
};

// What New View Name and Save View share: the two scopes' lists, the proposed number and the
// result entry.
class CViewNamingDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum {
        IDC_NAME = 3101,
        IDC_DESCRIPTION = 3102,
        IDC_VIEW_ID = 3103,
        IDC_PERSONAL = 3104,
        IDC_GLOBAL = 3105,
        IDC_NUMBER_LIST = 3106,
        IDC_NAME_LABEL = 3112,
        IDC_ID_LABEL = 3113,
        IDC_DESCRIPTION_LABEL = 3114,
        IDC_LIST_GROUP = 3115,
        IDC_LIST_HEADER = 3116,
        IDC_HELP_BUTTON = 3117,
    };
    static constexpr int kHelpId = 2001;

    static int NextFreeViewNumber(const ViewTreeList& list);
    void FillViewNumberList(const ViewTreeList& list);
    // Shows the list of the selected scope and its proposal.
    void OnScope();

    int ProposedNumber() const { return m_nProposed; }
    QListWidget* NumberList() const;

    ViewTreeEntry m_Entry {};

protected:
    CViewNamingDlg(QWidget* parent, int widthDu, int heightDu, int top);
    void MakeLists();
    void FreeLists();
    // Fills the result entry; false, after the message, when the scope has no number left.
    bool MakeEntry();

    std::unique_ptr<ViewTreeList> m_pPersonal, m_pGlobal;
    int m_nProposed = 0;
};

class CNewViewNameDlg : public CViewNamingDlg
{
    Q_OBJECT
public:
    enum { IDD = 239 };

    explicit CNewViewNameDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
};

class CSaveViewDlg : public CViewNamingDlg
{
    Q_OBJECT
public:
    enum { IDD = 384, IDC_SAME_NAME = 3107, IDC_NEW_NAME = 3108, IDC_CURRENT_NAME = 3109 };

    explicit CSaveViewDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnSaveMode();

    // Set by the caller before the dialog opens.
    const CViewDef* m_pViewDef = nullptr;
    // 1 same name, 0 new name.
    int m_nSaveMode = 1;

private:
    void ShowNewNameGroup(bool show);
};

// Whether a view of the view tree has exactly this name, personal and global alike.
bool ViewNameExists(const char* name);
