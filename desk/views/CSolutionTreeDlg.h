// The Solution Tree dialog: browses the four-level classification of known problems with each
// item's standard texts and references, hands a classification and texts back to its caller,
// looks for tickets classified alike and adds a classification the tree lacks.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CFieldHelper.h"

#include <cstdint>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

#pragma pack(push, 1)
// What a caller hands in and takes back. The names run product, category, symptom, resolution
// code here, unlike the tree items' category first: every copy swaps the first two.
struct SolutionTreeExchange
{
    uint8_t bClassificationTaken;
    uint8_t bProblemTaken;
    uint8_t bResolutionTaken;
    char szProduct[51];
    char szCategory[51];
    char szSymptom[51];
    char szResCode[51];
    char szProblem[2000];
    char szResolution[2000];
    uint8_t bPasteAllowed;
    uint8_t bOfferToAdd;
};
#pragma pack(pop)
static_assert(sizeof(SolutionTreeExchange) == 4209);

class CSolutionTreeDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 252,
        IDC_TREE = 8010,
        IDC_PATH_CATEGORY = 8014,
        IDC_PATH_PRODUCT = 8015,
        IDC_PATH_SYMPTOM = 8017,
        IDC_PATH_RESCODE = 8019,
        IDC_SEARCH_TICKETS = 8070,
        IDC_REF1 = 8060,
        IDC_REF2,
        IDC_REF3,
        IDC_OPEN_REF1 = 8063,
        IDC_OPEN_REF2,
        IDC_OPEN_REF3,
        IDC_PROBLEM = 8319,
        IDC_RESOLUTION = 8320,
        IDC_PROBLEM_LABEL = 8321,
        IDC_RESOLUTION_LABEL = 8322,
        IDC_PASTE_GROUP = 8345,
        IDC_PASTE_PROBLEM = 8346,
        IDC_PASTE_CLASS = 8347,
        IDC_PASTE_RESOLUTION = 8348,
        IDC_PASTE = 8351,
        IDC_HELP_BUTTON = 10171,
    };
    static constexpr int kHelpId = 108;
    static constexpr int kRightSupervisor = 0;
    static constexpr int kRightClassification = 20;

    explicit CSolutionTreeDlg(QWidget* parent = nullptr);

    // Filled by the caller before the run, read afterwards.
    SolutionTreeExchange m_Exchange;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnSearchTickets();
    void OnPaste();

    QTreeWidget* Tree() const;
    // The loaded tree's index of the selected row; -1 for none.
    int SelectedIndex() const;
    bool TreeChanged() const { return m_bTreeChanged; }

private:
    void FindCallerItem();
    void OfferToAdd();
    void FillTree();
    void SetItemLook(int index);
    void OnSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void ShowTreeItem(int index);
    void DisableItemControls();

    CFieldHelper m_helper;
    std::vector<QTreeWidgetItem*> m_rows; // by index in the loaded tree
    std::string m_strSee[3];
    bool m_bTreeChanged = false;
    int m_nSelect = -1;
};
