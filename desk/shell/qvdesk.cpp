// qvdesk: the desk program every technician uses.
#include "AuditCommands.h"
#include "CDeskApp.h"

int main(int argc, char** argv)
{
    InstallAuditCommands();
    return CDeskApp::Run(argc, argv);
}
