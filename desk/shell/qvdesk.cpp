// qvdesk: the desk program every technician uses.
#include "CDeskApp.h"

int main(int argc, char** argv)
{
    return CDeskApp::Run(argc, argv);
}
