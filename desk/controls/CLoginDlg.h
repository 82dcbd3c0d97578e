// The login: the technician picks a connection setting and gives id and password; the login
// sequence points the program at the setting's data directory, checks the technician and marks
// the technician online. Three failed attempts end the dialog as if cancelled.
#pragma once

#include "CDialog.h"
#include "CPathSettings.h"

#include <string>

namespace qv::os {
class MessageBus;
}

// Control ids of the dialog.
inline constexpr int IDC_LOGIN_TECHID = 11000;
inline constexpr int IDC_LOGIN_PASSWORD = 11001;
inline constexpr int IDC_LOGIN_SETTING = 11002;
inline constexpr int IDC_LOGIN_REMEMBER = 11003;
inline constexpr int IDC_LOGIN_MODIFY = 11004;

// The message the path-settings program sends when it has changed the settings.
quint32 ReloadPathSettingsMessage();

// The stored password code of a technician id, password and security level: empty for an
// empty id, else the 19 letters of the password code with the level.
std::string EncodeTechPassword(const std::string& id, const std::string& password, int level);

struct CTechnicianRecord;

// How a login program checks the technician: the reports program checks some logins quietly.
struct TechnicianCheck
{
    bool showMessages = true;
    bool checkPassword = true;
    bool moveFocus = true;
};

// The check every login program shares: the technician exists and is read into `record`, his
// security level goes into g_nCurSecurityLevel and the password matches the stored code (an
// empty code needs none). A failure shows its message and focuses the field at fault on `dialog`.
bool VerifyTechnician(const std::string& techId, const std::string& password, CDialog* dialog,
                      CTechnicianRecord& record, TechnicianCheck how = {});

class CLoginDlg : public CDialog
{
    Q_OBJECT
public:
    // The dialog answers the path-settings program's reload message on `bus` when one is given.
    explicit CLoginDlg(QWidget* parent = nullptr, qv::os::MessageBus* bus = nullptr);
    ~CLoginDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;

    void OnSelChangeSetting();
    void OnModify();
    void OnRememberMe();
    qint64 OnReloadPathSettings(qint64 wParam, qint64 lParam);

    void LoadSettings();
    void FillSettingCombo();
    void EnableControls(bool fields, bool modify);
    void ClearFields();
    void CheckAttempts();

    // The steps behind OK; the supervisor program's login replaces them with its own.
    virtual bool RunLogin(int setting, const std::string& techId, const std::string& password);
    virtual bool OpenDataDirectory(const std::string& path, const std::string& serverId,
                                   const std::string& processId, const std::string& csFiles);
    virtual bool CheckTechnician(const std::string& techId, const std::string& password);

    const CPathSettings& Settings() const { return m_Settings; }
    int SettingUsed() const { return m_nSettingUsed; }
    int Attempts() const { return m_nAttempts; }

protected:
    void SetSettingUsed(int number) { m_nSettingUsed = number; }

private:
    int SelectedSetting() const;

    CPathSettings m_Settings;
    qv::os::MessageBus* m_pBus;
    bool m_bSettingsChanged = false;
    int m_nSettingUsed = -1;
    std::string m_strTechID;
    std::string m_strPassword;
    int m_nAttempts = 0;
    int m_nListFileServer = 1;
    int m_nListClientServer = 1;
};
