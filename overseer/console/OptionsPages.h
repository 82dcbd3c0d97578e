// The pages of the Options dialog that switch features, choose templates, describe a group,
// name user-defined fields, set up user-entered tickets and edit the priorities.
#pragma once

#include "CPrefsDlg.h"
#include "SupervisorHelpers.h"
#include "SystemSettings.h"

#include <QStringList>
#include <cstddef>
#include <functional>
#include <span>

class CEditListCtrl;
class CRtfEditCtrl;
class QComboBox;

namespace qv::overseer {

// One check box of a switch page and the settings byte it stands for.
struct SwitchRow
{
    int id;
    const char* label;
    size_t offset;
    bool inverted = false; // the byte is 0 while the box is ticked
    int x = 14; // dialog units; an indented box sits further right
    int y = 0;
};

// A page of check boxes, one settings byte each (1 ticked, 0 cleared unless inverted).
class CSwitchPage : public CSAPrefsSubDlg, public CDeskHelpers
{
    Q_OBJECT
public:
    CSwitchPage(int templateId, const QString& group, std::span<const SwitchRow> rows,
                int helpContext, const char* helpTopic, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    int LoadPage(const QString& topic) override;
    int StorePage(int reason) override;
    void OnPageHelp() override;

    std::span<const SwitchRow> Rows() const { return m_rows; }
    bool Loaded() const { return m_bLoaded; }

protected:
    static uint8_t& Byte(size_t offset);

    bool m_bLoaded = false;

private:
    QString m_strGroup;
    std::span<const SwitchRow> m_rows;
    int m_nHelpContext;
    const char* m_pszHelpTopic;
};

class COperationsPage : public CSwitchPage
{
    Q_OBJECT
public:
    explicit COperationsPage(QWidget* parent = nullptr);
    int LoadPage(const QString& topic) override;
};

class CTicketOptionsPage : public CSwitchPage
{
    Q_OBJECT
public:
    explicit CTicketOptionsPage(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    int LoadPage(const QString& topic) override;
    int StorePage(int reason) override;
};

class CUserOptionsPage : public CSwitchPage
{
    Q_OBJECT
public:
    explicit CUserOptionsPage(QWidget* parent = nullptr);
};

class CLocationOptionsPage : public CSwitchPage
{
    Q_OBJECT
public:
    explicit CLocationOptionsPage(QWidget* parent = nullptr);
};

class CEquipmentOptionsPage : public CSwitchPage
{
    Q_OBJECT
public:
    explicit CEquipmentOptionsPage(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    int LoadPage(const QString& topic) override;
    void OnAutoAssignClicked();
};

// The default print and e-mail templates, files of the data directory's REPORTS folder.
class CTemplatesPage : public CSAPrefsSubDlg, public CDeskHelpers
{
    Q_OBJECT
public:
    explicit CTemplatesPage(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    int LoadPage(const QString& topic) override;
    int StorePage(int reason) override;
    void OnPageHelp() override;

    // Kinds 1-6 print templates, 7-11 e-mail templates.
    void FillTemplateCombo(int kind, int comboId);
    void EditTemplate(int kind, int comboId);
    void OnCreateEmailTemplate();

private:
    bool m_bLoaded = false;
};

// The explanation of a group of pages: the group's RTF file of the docs folder on a gradient.
class CDescriptionPage : public CSAPrefsSubDlg, public CDeskHelpers
{
    Q_OBJECT
public:
    enum { IDC_DESCRIPTION = 3009 };
    static constexpr long kMaxBytes = 99999;

    explicit CDescriptionPage(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    int LoadPage(const QString& topic) override;
    CRtfEditCtrl* Text() const { return m_pText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CRtfEditCtrl* m_pText = nullptr;
};

// The ten values of one user-defined list field.
class CUDFListDlg : public CDialog
{
    Q_OBJECT
public:
    enum { IDC_LIST = 3080 };

    CUDFListDlg(const QString& title, const char (&values)[10][21], QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;

    CEditListCtrl* List() const { return m_pList; }
    char m_aszValues[10][21] = {};

private:
    QString m_strTitle;
    CEditListCtrl* m_pList = nullptr;
};

// The captions of one record kind's user-defined fields and its two lists.
class CUDFPage : public CSAPrefsSubDlg, public CDeskHelpers
{
    Q_OBJECT
public:
    enum {
        IDC_FIRST_CAPTION = 3400,
        IDC_LIST1 = 3410,
        IDC_LIST2 = 3411,
        IDC_EDIT_LIST1 = 3428,
        IDC_EDIT_LIST2 = 3429
    };

    // kind: 1 ticket, 2 user, 3 location, 4 technician, 5 equipment, 6 vendor.
    explicit CUDFPage(int kind, QWidget* parent = nullptr);
    static UDFLabelBlock& Block(int kind);

    bool OnInitDialog() override;
    int LoadPage(const QString& topic) override;
    int StorePage(int reason) override;
    void OnPageHelp() override;
    // Runs the list editor for list 1 or 2 on the working copy; `runner` stands in for its
    // modal run in tests.
    void EditList(int list);
    std::function<int(CUDFListDlg&)> m_runListDialog;

    UDFLabelBlock m_work = {};

private:
    void UpdateEditListButtons();

    int m_nKind;
    bool m_bLoaded = false;
};

// Whether users file tickets themselves, which technician gets them and where they arrive.
class CUserTicketsPage : public CSAPrefsSubDlg, public CDeskHelpers
{
    Q_OBJECT
public:
    enum {
        IDC_USER_FILES = 3048,
        IDC_TECH = 3049,
        IDC_DIRECTORY = 3050,
        IDC_DIR_LABEL = 3051,
        IDC_TECH_LABEL = 3052
    };

    explicit CUserTicketsPage(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    int LoadPage(const QString& topic) override;
    int StorePage(int reason) override;
    void OnPageHelp() override;
    void OnUserFilesClicked();

private:
    void FillControls();
    void ShowControls(bool show);
};

// The name and exception days of one priority; the escalation controls stay hidden but are
// loaded and stored with the page.
class CPriorityPage : public CSAPrefsSubDlg, public CDeskHelpers
{
    Q_OBJECT
public:
    enum {
        IDC_CODE = 3304,
        IDC_NAME = 3305,
        IDC_DAYS_TEXT = 3307,
        IDC_DAYS = 3308,
        IDC_ESCALATE = 3309,
        IDC_EMAIL_TEXT = 3310,
        IDC_ESC_DAYS = 3311,
        IDC_ESC_HOURS = 3312,
        IDC_EMAIL = 3313,
        IDC_REASSIGN = 3314,
        IDC_DISPLAY = 3315,
        IDC_REASSIGN_TECH = 3316,
        IDC_HOURS_LABEL = 3317,
        IDC_DAYS_LABEL = 3319
    };

    explicit CPriorityPage(int index, QWidget* parent = nullptr);
    bool OnInitDialog() override;
    int LoadPage(const QString& topic) override;
    int StorePage(int reason) override;
    void OnPageHelp() override;

private:
    int m_nIndex;
    bool m_bLoaded = false;
};

} // namespace qv::overseer
