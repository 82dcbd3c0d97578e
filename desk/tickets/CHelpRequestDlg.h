// Help requests that users drop as .HMR files into the folder the settings block names: listed
// with sender and date, turned into a ticket for that user, deleted by renaming to .HMD.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CFieldHelper.h"
#include "COleDateTime.h"

#include <QString>
#include <memory>
#include <string>
#include <vector>

class CommandBars;

struct HelpRequest
{
    std::string strSender;
    COleDateTime dtWhen;
    std::string strBody;
    QString strPath;
    int bDeleted = 0;
};

// The fixed layout of a request file: date, time, sender and body, each ended by a zero byte
// or by the end of its area; a file is read to at most this many bytes.
inline constexpr size_t kHelpRequestFileSize = 1056;
HelpRequest ParseFixedRequest(const std::string& bytes);
// "%m/%d/%Y %I:%M %p", empty for a null date.
QString FormatRequestDate(const COleDateTime& when);

class CHelpRequestDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 32040,
        IDC_LIST = 9307,
        IDC_FROM = 1095,
        IDC_BODY = 9308,
        IDC_TO = 1062,
        IDC_CC = 1064,
        IDC_SUBJECT = 1083,
        IDC_ATTACHMENTS = 1093,
        ID_MAKE_TICKET = 10148,
        ID_DELETE_REQUEST = 10147,
        ID_REFRESH = 10152,
        ID_EXIT = 10112,
        ID_HELP_CONTENTS = 10143,
        ID_HELP_INDEX = 10144,
        ID_HELP_SEARCH = 10145,
        ID_HELP_SCREEN = 10171,
    };
    static constexpr int kRightAddTickets = 6;

    explicit CHelpRequestDlg(QWidget* parent = nullptr);
    ~CHelpRequestDlg() override;

    bool OnInitDialog() override;
    bool OnCommand(int id) override;

    void LoadRequests();
    void OnItemChanged();
    void OnMakeTicket();
    void OnDeleteRequest();
    void OnRefresh() { LoadRequests(); }

    const std::vector<std::unique_ptr<HelpRequest>>& Requests() const { return m_requests; }

private:
    void ReadRequestFiles();
    HelpRequest* Selected() const;

    std::vector<std::unique_ptr<HelpRequest>> m_requests;
    int m_bListReady = 0;
    CommandBars* m_pBars = nullptr; // owned by the field helper
    CFieldHelper m_FieldHelper;
};
