// "Create New Audit Configuration": what the audit collector gathers on a user's PC and when,
// written as QVAUDIT.INI beside a copy of the collector in a folder the technician picks.
#pragma once

#include "CDeskHelpers.h"
#include "CDialog.h"

#include <string>

class CAuditConfigDlg : public CDialog, public CDeskHelpers
{
    Q_OBJECT
public:
    static constexpr int IDD = 32042;
    // Information to Retrieve
    static constexpr int IDC_SYSTEM = 9331;
    static constexpr int IDC_MEMORY = 1097;
    static constexpr int IDC_DRIVES = 1107;
    static constexpr int IDC_NETWORK = 1118;
    static constexpr int IDC_SOFTWARE = 9332;
    static constexpr int IDC_SELECT_INFO = 9337;
    // Days to Run
    static constexpr int IDC_MONDAY = 9333;
    static constexpr int IDC_TUESDAY = 1100;
    static constexpr int IDC_WEDNESDAY = 1111;
    static constexpr int IDC_THURSDAY = 1119;
    static constexpr int IDC_FRIDAY = 9334;
    static constexpr int IDC_SATURDAY = 1121;
    static constexpr int IDC_SUNDAY = 9335;
    static constexpr int IDC_SELECT_DAYS = 1033;
    // Options
    static constexpr int IDC_RUN_ONCE = 9336;
    static constexpr int IDC_STACK_TABS = 1102;
    static constexpr int IDC_GATHER = 1113;
    static constexpr int IDC_AUTO_EXIT = 1122;
    static constexpr int IDC_SELECT_OPTIONS = 1035;
    // Folders
    static constexpr int IDC_RETURN_TO = 1014;
    static constexpr int IDC_BROWSE_RETURN = 9338;
    static constexpr int IDC_SAVE_TO = 1019;
    static constexpr int IDC_BROWSE_SAVE = 1149;
    static constexpr int IDC_SELECT_ALL = 3;
    static constexpr int IDC_HELP = 10171;
    static constexpr int kHelpContextId = 2001;

    explicit CAuditConfigDlg(QWidget* parent = nullptr);

    void SetUserName(const std::string& name) { m_strUserName = name; }
    void SetUserNumber(const std::string& number) { m_strUserNumber = number; }

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id) override;

    // The default configuration of the data directory into the boxes and the results folder.
    void LoadDefaults();
    // Copies the collector and the default configuration into the target folder and writes the
    // dialog's keys into the copy; 1 when done, 0 after a message (the dialog stays open).
    int WriteConfiguration();

private:
    std::string m_strUserName;
    std::string m_strUserNumber;
};

// The keys the dialog writes after the three texts, in the order written, with their boxes.
struct AuditSwitchKey
{
    const char* key;
    int id;
};
extern const AuditSwitchKey kAuditSwitchKeys[16];
