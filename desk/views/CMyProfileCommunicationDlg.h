// The Communications page of My Preferences: the technician's own mail settings (SMTP for
// sending, POP3 for receiving) and a test of the values on the page against the servers.
#pragma once

#include "CMyProfilePage.h"

class CMyProfileCommunicationDlg : public CMyProfilePage
{
    Q_OBJECT
public:
    enum {
        IDD = 209,
        IDC_USE_EMAIL = 3500,
        IDC_SMTP_SERVER = 3501,
        IDC_SMTP_PORT = 3502,
        IDC_SMTP_PORT_SPIN = 3503,
        IDC_SMTP_TIMEOUT = 3504,
        IDC_SMTP_TIMEOUT_SPIN = 3505,
        IDC_AUTHOR = 3506,
        IDC_SENDER = 3507,
        IDC_SMTP_AUTH = 3508,
        IDC_SMTP_USER = 3509,
        IDC_SMTP_PASSWORD = 3510,
        IDC_POP3_SERVER = 3511,
        IDC_POP3_PORT = 3512,
        IDC_POP3_PORT_SPIN = 3513,
        IDC_POP3_TIMEOUT = 3514,
        IDC_POP3_TIMEOUT_SPIN = 3515,
        IDC_POP3_USER = 3516,
        IDC_POP3_PASSWORD = 3517,
        IDC_DEFAULT_EMAIL = 3518,
        IDC_TEST = 3519,
        IDC_TEST_GROUP = 3520,
        IDC_TEST_SMTP_LABEL = 3521,
        IDC_TEST_POP3_LABEL = 3522,
        IDC_SMTP_RESULT = 3523,
        IDC_POP3_RESULT = 3524,
    };

    explicit CMyProfileCommunicationDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void Load() override;
    void Store() override;

    void OnUseEmail();
    void OnSmtpAuth();
    void OnDefaultEmail();
    // "Test Email Settings": the values on the page, tried against the servers.
    void OnTest();
};
