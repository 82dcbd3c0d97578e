// qvdesk: the desk program every technician uses.
#include "CDeskApp.h"
#include "DeskCommands.h"

int main(int argc, char** argv)
{
    InstallDeskCommands();
    return CDeskApp::Run(argc, argv);
}
