// The technician's POP3 mailbox: the messages on the server, newest first, with the selected
// one's text below; delete, reply, forward, write, and the attachments window to save or open
// attached files.
#pragma once

#include "CDeskHelpers.h"
#include "CDialog.h"
#include "CMailSession.h"

#include <QString>
#include <string>

class QListWidget;
class QMenuBar;
class QPlainTextEdit;
class QTreeWidget;

class CMailboxDlg : public CDialog, public CDeskHelpers
{
    Q_OBJECT
public:
    static constexpr int IDD = 32036;
    static constexpr int IDC_LIST = 1091;
    static constexpr int IDC_FROM = 1095;
    static constexpr int IDC_TO = 1062;
    static constexpr int IDC_CC = 1064;
    static constexpr int IDC_SUBJECT = 1083;
    static constexpr int IDC_BODY = 1076;
    static constexpr int IDC_ATTACHMENTS = 1093;
    static constexpr int ID_CREATE = 10113;
    static constexpr int ID_REPLY = 10114;
    static constexpr int ID_FORWARD = 10115;
    static constexpr int ID_MAKE_TICKET = 10116;
    static constexpr int ID_DELETE = 10117;
    static constexpr int ID_REFRESH = 10118;
    static constexpr int ID_EXIT = 10112;

    explicit CMailboxDlg(QWidget* parent = nullptr);
    ~CMailboxDlg() override;

    bool OnInitDialog() override;
    bool OnCommand(int id) override;

    void OnDelete();
    void OnReply();
    void OnForward();
    void OnRefresh();
    void OnAttachments();

    // The message a reply (or forward) of the selected message starts from; false without one.
    bool BuildReply(bool forward, MailMessage& reply) const;

    QTreeWidget* List() const { return m_pList; }
    // The received message of a list row.
    const MailMessage* MessageOfRow(int row) const;
    CMailSession& Session() { return m_session; }

private:
    void CreateControls();
    void ReadMailbox();
    void ShowSelected();
    const MailMessage* Selected() const;

    CMailSession m_session;
    MailMessageList m_messages;
    QMenuBar* m_pMenu = nullptr;
    QTreeWidget* m_pList = nullptr;
    QPlainTextEdit* m_pBody = nullptr;
};

class CMailAttachmentsDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 32034;
    static constexpr int IDC_LIST = 1101;
    static constexpr int IDC_FOLDER = 1061;
    static constexpr int IDC_BROWSE = 1116;
    static constexpr int IDC_SAVE = 1057;
    static constexpr int IDC_LAUNCH = 1112;

    CMailAttachmentsDlg(const MailMessage& message, CMailSession& session,
                        QWidget* parent = nullptr);
    ~CMailAttachmentsDlg() override;

    bool OnInitDialog() override;
    bool OnCommand(int id) override;
    void OnSave();
    void OnLaunch();

    const std::vector<MailAttachmentEntry>& Entries() const { return m_entries; }
    QListWidget* List() const { return m_pList; }
    // Where Launch puts the files it opens.
    static QString CacheFolder();
    // The plain file name of an attachment's name: no folders, never "." or "..".
    static std::string PlainName(const std::string& name);

private:
    const MailMessage& m_message;
    CMailSession& m_session;
    std::vector<MailAttachmentEntry> m_entries;
    QListWidget* m_pList = nullptr;
};
