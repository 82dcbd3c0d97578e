// qvdesk: the desk program every technician uses.
#include "CDeskApp.h"
#include "TicketDialogInstall.h"

int main(int argc, char** argv)
{
    InstallTicketDialog();
    return CDeskApp::Run(argc, argv);
}
