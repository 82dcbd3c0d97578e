// qvdesk: the desk program every technician uses.
#include "AuditCommands.h"
#include "CDeskApp.h"
#include "TicketDialogInstall.h"

int main(int argc, char** argv)
{
    InstallAuditCommands();
    InstallTicketDialog();
    return CDeskApp::Run(argc, argv);
}
