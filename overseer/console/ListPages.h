// The Options pages that edit lists of the settings block: the flat pick lists, the status
// lists and the billing options with their reasons.
#pragma once

#include "CPrefsDlg.h"
#include "SupervisorHelpers.h"
#include "SystemSettings.h"

#include <cstddef>

class CEditListCtrl;
class QComboBox;
class QLineEdit;
class QTreeWidget;

namespace qv::overseer {

// One flat list of the settings block: fixed-width NUL-terminated entries.
struct PickListLayout
{
    const char* label;
    const char* windowText;
    int maxEntries;
    int entryBytes;
    size_t offset;
    const char* instructionKey;
    int helpContext;
    const char* helpTopic;

    int TextLength() const { return entryBytes - 1; }
    char* Entry(int i) const;
};

// Kinds 1-4 the classification lists, 5-10 the equipment lists, 11 the departments.
const PickListLayout& PickListLayoutOf(int kind);

class CPickListPage : public CSAPrefsSubDlg, public CDeskHelpers
{
    Q_OBJECT
public:
    enum { IDC_LIST = 3148, IDC_SIZE = 3150, IDC_INSTRUCTIONS = 3158, IDC_REBUILD = 3700 };

    explicit CPickListPage(int kind, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    int LoadPage(const QString& topic) override;
    int StorePage(int reason) override;
    void OnPageHelp() override;
    bool OnCommand(int id) override;

    void OnRebuildFromTree();
    // Appends the tree's names of a level that the list lacks, each also put at the top of
    // the on-screen list.
    void MergeTreeLevel(int level);

    CEditListCtrl* List() const { return m_pList; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_nKind;
    bool m_bLoaded = false;
    bool m_bFilled = false;
    CEditListCtrl* m_pList = nullptr;
};

class CStatusListPage : public CSAPrefsSubDlg, public CDeskHelpers
{
    Q_OBJECT
public:
    enum {
        IDC_LIST = 3152,
        IDC_ADD = 3153,
        IDC_REMOVE = 3154,
        IDC_CODE = 3155,
        IDC_DESCRIPTION = 3156,
        IDC_INSTRUCTIONS = 3158
    };

    // kind: 1 ticket, 2 user, 3 location, 4 technician.
    explicit CStatusListPage(int kind, QWidget* parent = nullptr);
    static StatusListEntry* List(int kind);

    bool OnInitDialog() override;
    int LoadPage(const QString& topic) override;
    int StorePage(int reason) override;
    void OnPageHelp() override;
    bool OnCommand(int id) override;

    void FillList();
    void FillCodeCombo();
    void OnAdd();
    void OnRemove();
    // Makes item `index` current: its code among the free ones, its description in the edit.
    void SetCurrent(int index);
    // Chooses a code for the current item, as a pick in the combo does.
    void OnCodeChosen(const QString& code);
    // False, with the offending item selected and the message shown, when an item lacks a
    // description or a code.
    bool ValidateEntries();

    QTreeWidget* ListView() const { return m_pListView; }
    QComboBox* CodeCombo() const { return m_pCode; }
    QStringList ComboCodes() const;

private:
    int m_nKind;
    bool m_bLoaded = false;
    int m_nCurrent = -1;
    StatusListEntry m_work[52] = {};
    QTreeWidget* m_pListView = nullptr;
    QComboBox* m_pCode = nullptr;
    QLineEdit* m_pDescription = nullptr;
    bool m_bFilling = false;
};

class CBillingOptionsPage : public CSAPrefsSubDlg, public CDeskHelpers
{
    Q_OBJECT
public:
    enum {
        IDC_NONE = 3141,
        IDC_SIMPLE = 3142,
        IDC_ADVANCED = 3143,
        IDC_GROUP = 3146,
        IDC_ZERO_BALANCE = 3147,
        IDC_LIST = 3148,
        IDC_SIZE = 3150
    };

    explicit CBillingOptionsPage(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    int LoadPage(const QString& topic) override;
    int StorePage(int reason) override;
    void OnPageHelp() override;
    void OnModeClicked();

    CEditListCtrl* List() const { return m_pList; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_bLoaded = false;
    bool m_bFilled = false;
    CEditListCtrl* m_pList = nullptr;
};

} // namespace qv::overseer
