// Giving the ticket's user a location from the ticket dialog: the button beside an unassigned
// location, and the question validation asks while a required location is missing.
#include "CSearchDlg.h"
#include "CTicketDlg.h"
#include "MessageBox.h"
#include "SystemSettings.h"

void CTicketDlg::OnPickUserLocation()
{
    if (m_bReadOnly)
        return;
    if (!HasRight(kRightEditUser)) {
        AfxMessageBox(QStringLiteral("Your security level does not allow adding or editing Users."),
                      MB_OK | MB_ICONERROR);
        return;
    }
    CSearchDlg search(2, 0, 0, this);
    if (search.DoModal() != IDOK)
        return;
    // The user keeps the location even when the ticket is cancelled afterwards.
    m_User.strLocation = search.m_strLocationID;
    m_User.bChanged = 1;
    if (m_User.nRecNo >= 0)
        g_CBUser().SaveRecord(m_User.nRecNo, m_User);
    if (LoadLocation(1) == 1)
        ShowLocation();
}
