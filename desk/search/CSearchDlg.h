// The Search dialog: the one record picker and browser of the desk program. A caller builds it
// with a mode, sets the inputs of the search core, runs it and reads the results after IDOK.
// It lists one kind's cached records, narrows them as the technician types, and offers Add,
// Duplicate, Edit, Delete and Refresh through the kind's own commands.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CSearchCore.h"
#include "SearchCommands.h"

#include <QString>

#include <vector>

class CommandBars;
class CComponentListModel;
class CSearchListModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QTableView;

class CSearchDlg : public CDialog, public CSearchCore, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    static constexpr int IDD = 212;
    static constexpr int IDC_KEY_GROUP = 8098;
    static constexpr int IDC_SEARCH_KEY = 9109;
    static constexpr int IDC_STARTING = 10306;
    static constexpr int IDC_CONTAINING = 10307;
    static constexpr int IDC_INCLUDE_BLANKS = 10304;
    static constexpr int IDC_IGNORE_CASE = 10305;
    static constexpr int IDC_PHONETIC = 10308;
    static constexpr int IDC_SEARCH_BY_GROUP = 9346;
    static constexpr int IDC_SEARCH_BY = 9110;
    static constexpr int IDC_SEVERAL_SEARCHES = 9355;
    static constexpr int IDC_LIST = 9108;
    static constexpr int IDC_COMPONENT_LIST = 9116;
    static constexpr int IDC_HELP = kSearchHelpCommand;
    static constexpr int kMaxOpenSearches = 5;

    CSearchDlg(int mode, int browse = 0, int multiSelect = 0, QWidget* parent = nullptr);
    ~CSearchDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(int id) override;

    void OnAdd();
    void OnDuplicate();
    void OnEdit();
    void OnDelete();
    void OnRefresh();
    void OnResetColumnList();
    void OnResetColumnWidths();
    void OnHelp();

    // Rebuilds the main list from the cache (while the dialog is ready).
    void FillList();
    // The options and layout of the kind into the technician profile.
    void SaveSettings();

    // The caption; a caller may set it before the dialog opens, else the mode gives one.
    QString m_strTitle;
    int m_bBrowse;

    // What tests and callers look at.
    QTableView* List() const { return m_pList; }
    QTableView* ComponentList() const { return m_pComponentList; }
    CSearchListModel* ListModel() const { return m_pModel; }
    CComponentListModel* ComponentModel() const { return m_pComponentModel; }
    CommandBars* Bars() const { return m_pBars; }
    QWidget* BarHost() const;
    int CommandId(SearchCommand command) const { return SearchCommandId(Kind(), command); }
    // The selected rows of the main list, in list order.
    std::vector<SearchRow> SelectedRows() const;
    // The context menu of the main list as it would open now (the caller owns it).
    QMenu* BuildContextMenu();
    // Enables the command bars' commands as they stand now.
    void UpdateCommands();

private:
    void CreateControls();
    void CreateCommandBars();
    void SetUpComponentList();
    void ApplyColors();
    void InitSearch();
    void BuildColumns();
    void OnKeyChange();
    void OnOptionChange();
    void OnPhoneticClicked();
    void OnSearchByChange(int index);
    void OnHeaderClick(int column);
    void OnMainSelectionChange();
    void ShowSortArrow();
    void EnableKeyControls(bool enable);
    void RunCommand(SearchCommand command);
    void ShowContextMenu(const QPoint& pos);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Deletion of one row; false ends a run of deletions.
    bool DeleteRow(int row);
    bool RefuseTechnicianDeletion(const CTechnicianSummary& tech);
    const CComponentRecord* SelectedComponent() const;
    QString ChosenRowMissingText() const;

    QMainWindow* m_pBarHost = nullptr;
    CommandBars* m_pBars = nullptr;
    QLineEdit* m_pKey = nullptr;
    QComboBox* m_pSearchBy = nullptr;
    QLabel* m_pWarning = nullptr;
    QTableView* m_pList = nullptr;
    QTableView* m_pComponentList = nullptr;
    CSearchListModel* m_pModel = nullptr;
    CComponentListModel* m_pComponentModel = nullptr;
    bool m_bReady = false;
    bool m_bRefused = false; // the too-many refusal: nothing is stored
    bool m_bSorted = false; // an arrow shows on the sorted column
};
