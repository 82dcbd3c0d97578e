/*
 * Connects three frame commands to the audit dialog and viewer. Creating a configuration and
 * viewing one user's audit both begin with PickUser, while the search starts the viewer without a
 * user.
 */
#include "AuditCommands.h"

#include "AuditLaunch.h"
#include "CAuditConfigDlg.h"
#include "CSearchDlg.h"
#include "FrameCommands.h"

namespace {

// The user chosen in the Search dialog in user mode; false when cancelled.
bool PickUser(QWidget* parent, std::string& name, std::string& number)
{
    CSearchDlg search(1, 0, 0, parent);
    // The outputs are left untouched on cancel, and both callers then stop before opening
    // anything.
    if (search.DoModal() != IDOK)
        return false;
    name = search.m_strUserName;
    number = search.m_strUserNumber;
    return true;
}

} // namespace

void OnAuditCreate(QWidget* parent)
{
    std::string name, number;
    if (!PickUser(parent, name, number))
        return;
    CAuditConfigDlg dialog(parent);
    dialog.SetUserName(name);
    dialog.SetUserNumber(number);
    dialog.DoModal();
}

void OnViewAuditFor(QWidget* parent)
{
    std::string name, number;
    if (PickUser(parent, name, number))
        ViewUserAudit(number);
}

void InstallAuditCommands()
{
    // The IDs must match those the frame sends for these commands.
    RegisterFrameCommand(ID_AUDIT_CREATE, OnAuditCreate);
    RegisterFrameCommand(ID_AUDIT_VIEW_FOR, OnViewAuditFor);
    RegisterFrameCommand(ID_AUDIT_SEARCH, [](QWidget*) { SearchAudits(); });
}
