// qvdesk: the desk program every technician uses.
#include "CDeskApp.h"
#include "ViewCommands.h"

int main(int argc, char** argv)
{
    InstallViewCommands();
    return CDeskApp::Run(argc, argv);
}
