// qvoverseer: the supervisor program.
#include "CSupervisorApp.h"

int main(int argc, char** argv)
{
    return qv::overseer::CSupervisorApp::Run(argc, argv);
}
