/*
 * Calls the install functions of the window libraries one after another; this has to happen before
 * the main frame is built, because their commands must be registered by then.
 */
#include "DeskCommands.h"

#include "AuditCommands.h"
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

void InstallDeskCommands()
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
}
