// The window for writing one e-mail and sending it over SMTP with the technician's settings.
#pragma once

#include "CDeskHelpers.h"
#include "CDialog.h"
#include "CMailSession.h"

#include <string>

class CSpellEdit;
class QLineEdit;
class QListWidget;
class QMenuBar;

class CEmailMessageDlg : public CDialog, public CDeskHelpers
{
    Q_OBJECT
public:
    static constexpr int IDD = 108;
    static constexpr int IDC_PICK_TO = 9372;
    static constexpr int IDC_PICK_CC = 9373;
    static constexpr int IDC_PICK_BCC = 9374;
    static constexpr int IDC_TO = 1062;
    static constexpr int IDC_CC = 1064;
    static constexpr int IDC_BCC = 1067;
    static constexpr int IDC_SUBJECT = 1083;
    static constexpr int IDC_ATTACH = 9375;
    static constexpr int IDC_ATTACHMENTS = 1081;
    static constexpr int IDC_BODY = 1076;
    static constexpr int ID_SEND = 10105;
    static constexpr int ID_EXIT = 10106;
    static constexpr int ID_INSERT_ATTACHMENT = 10107;
    static constexpr int ID_CHECK_SPELLING = 10108;

    // The caller keeps `message`; it only pre-fills the boxes.
    CEmailMessageDlg(TechMailSettings& settings, const MailMessage* message,
                     QWidget* parent = nullptr);
    ~CEmailMessageDlg() override;

    void AddRecipient(const std::string& address);
    bool OnInitDialog() override;
    bool OnCommand(int id) override;

    void OnSend();
    void OnAttach();
    // Appends the addresses picked in the Search dialog to the box `boxId`.
    void PickRecipient(int boxId, bool technicians);
    // Appends `addresses` to a box, after a ";" when it holds something.
    void AppendAddresses(int boxId, const std::string& addresses);
    void AddAttachment(const QString& path);
    QStringList AttachmentPaths() const;

private:
    void CreateControls();

    TechMailSettings& m_settings;
    const MailMessage* m_pMessage;
    CMailSession m_session;
    std::string m_strRecipients;
    QMenuBar* m_pMenu = nullptr;
    QListWidget* m_pAttachments = nullptr;
    CSpellEdit* m_pBody = nullptr;
};
