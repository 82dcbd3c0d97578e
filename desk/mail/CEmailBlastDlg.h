// The e-mail blast: one message merged from a template for each ticket (or user) of a list,
// rows that cannot be mailed shown with their reason and fixable in place, and the ticked rows
// sent over one SMTP connection.
#pragma once

#include "CBLoc.h"
#include "CBTech.h"
#include "CBTick.h"
#include "CBUser.h"
#include "CDeskHelpers.h"
#include "CDialog.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CEmailComposer;
class CMailSession;
class CProgressWnd;
struct MailMessage;
class QComboBox;
class QMenuBar;
class QTreeWidget;

struct EmailBlastRow
{
    int32_t checked = 0;
    int32_t valid = 0;
    int32_t reserved = 0;
    int32_t invalid = 0;
    int32_t composerError = 0;
    std::string address;
    std::unique_ptr<CTicketRecord> ticket; // the row's own; users mode has none
    CUserRecord* user = nullptr; // from the caches
    CLocationRecord* location = nullptr;
    CTechnicianRecord* assigned = nullptr;
    CTechnicianRecord* enteredBy = nullptr;
    CTechnicianRecord* resolvedBy = nullptr;
    CTechnicianRecord* transferredBy = nullptr;
    int32_t sent = 0;
    int32_t sendError = 0;
};

// Runs a record window on a record and answers IDOK when it was saved.
using UserEditRunner = std::function<int(QWidget* parent, CUserRecord& user)>;
using TechnicianEditRunner = std::function<int(QWidget* parent, CTechnicianRecord& tech)>;
// The user and technician windows install themselves here; without one, fixing is refused.
void SetBlastUserEditor(UserEditRunner runner);
void SetBlastTechnicianEditor(TechnicianEditRunner runner);

class CEmailBlastDlg : public CDialog, public CDeskHelpers
{
    Q_OBJECT
public:
    enum Mode { Tickets, Users };
    static constexpr int IDD = 32045;
    static constexpr int IDC_LIST = 3147;
    static constexpr int IDC_TEMPLATE = 10302;
    static constexpr int ID_SEND_MESSAGES = 10179;
    static constexpr int ID_VALIDATE_MESSAGES = 10180;
    static constexpr int ID_EXIT = 10106;
    static constexpr int ID_EDIT_TICKET = 10177;
    static constexpr int ID_EDIT_USER = 10176;
    static constexpr int ID_EDIT_TEMPLATE = 10303;

    CEmailBlastDlg(Mode mode, QWidget* parent = nullptr);
    ~CEmailBlastDlg() override;

    // The rows: tickets by record number in list order, or users by name. Every row starts
    // ticked.
    void AddTicketRows(const std::vector<long>& recNos);
    void AddUserRows(const std::vector<std::string>& names);

    bool OnInitDialog() override;
    bool OnCommand(int id) override;

    int RunBlast(int validateAll, int showProgress);
    void OnSendMessages();
    void OnValidateMessages();
    void OnEditTicket();
    void OnEditUser();
    void OnEditTemplate();
    int CheckRow(int row);
    int FixRow(int row);
    int RevalidateRow(int row);
    int AskToCorrectSettings();
    // Ticks (asking CheckRow) or unticks a row, as a click on its check image does.
    void ToggleRow(int row);

    CUserRecord* FindOrLoadUser(const std::string& name);
    CLocationRecord* FindOrLoadLocation(const std::string& id);
    CTechnicianRecord* FindOrLoadTechnician(const std::string& id);

    // True when "Selected Template" is open to the current security level.
    static bool CanEditTemplate();

    const std::vector<EmailBlastRow>& Rows() const { return m_rows; }
    int CheckedCount() const { return m_nChecked; }
    bool ShowsSentColumns() const { return m_bSentColumns; }
    QTreeWidget* List() const { return m_pList; }
    QComboBox* TemplateCombo() const { return m_pTemplate; }
    int TableReads() const { return m_nTableReads; }
    // Called after each row of a run with its index (tests press Cancel from here).
    std::function<void(int row, CProgressWnd& progress)> m_afterRow;

private:
    void CreateControls();
    void FillTemplates();
    void LinkRecords(EmailBlastRow& row);
    int Compose(CMailSession& session, CEmailComposer& composer, EmailBlastRow& row,
                MailMessage& msg, const std::string& templateText);
    void SetColumns(bool sent);
    void RedrawRows();
    int SelectedRow() const;
    std::string TemplateName() const;

    Mode m_mode;
    std::vector<EmailBlastRow> m_rows;
    int m_nChecked = 0;
    int m_nInvalid = 0;
    int m_nFailed = 0;
    bool m_bSentColumns = false;
    bool m_bSettingsValid = false;
    int m_nTableReads = 0;
    std::unordered_map<std::string, std::unique_ptr<CUserRecord>> m_users;
    std::unordered_map<std::string, std::unique_ptr<CLocationRecord>> m_locations;
    std::unordered_map<std::string, std::unique_ptr<CTechnicianRecord>> m_techs;
    QMenuBar* m_pMenu = nullptr;
    QComboBox* m_pTemplate = nullptr;
    QTreeWidget* m_pList = nullptr;
};
