// The Other page: the ticket's user-defined fields.
#pragma once

#include "CTicketPage.h"

class CTicketUDFDlg : public CTicketPage
{
    Q_OBJECT
public:
    enum { IDD = 117 };
    static constexpr int kEditUdfRight = 22;

    explicit CTicketUDFDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ShowUDFValues();
    void StoreUDFValues();
    void DisableControls() override;
    void OnDontShowAgain();
    void OnSettings();

private:
    // Without right 22 the fields are shown but cannot be changed.
    void ApplyEditRight();
};
