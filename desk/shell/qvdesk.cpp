// qvdesk: the desk program every technician uses.
#include "AuditCommands.h"
#include "CDeskApp.h"
#include "CMyPreferencesDlg.h"
#include "CallCommands.h"
#include "EquipmentDialogInstall.h"
#include "LocationDialogInstall.h"
#include "MailCommands.h"
#include "TechnicianDialogInstall.h"
#include "TicketDialogInstall.h"
#include "UserDialogInstall.h"
#include "VendorDialogInstall.h"
#include "ViewCommands.h"

int main(int argc, char** argv)
{
    InstallAuditCommands();
    InstallTicketDialog();
    InstallViewCommands();
    InstallMailCommands();
    InstallPreferencesCommands();
    InstallCallCommands();
    InstallUserDialog();
    InstallEquipmentDialog();
    InstallLocationDialog();
    InstallTechnicianDialog();
    InstallVendorDialog();
    return CDeskApp::Run(argc, argv);
}
