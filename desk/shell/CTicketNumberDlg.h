// The "Edit" dialog that asks for the number of a ticket to open.
#pragma once

#include "CDialog.h"

#include <QString>

inline constexpr int IDD_TICKET_NUMBER = 294;
inline constexpr int IDC_TICKET_NUMBER = 1013;

class CTicketNumberDlg : public CDialog
{
    Q_OBJECT
public:
    explicit CTicketNumberDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // An empty entry keeps the dialog open; a shorter number is padded to six digits.
    void OnOK() override;
    // The number entered, six digits after OK.
    QString GetTicketNumber() const { return m_strNumber; }

private:
    QString m_strNumber;
};
