// qvdigest: the reports program.
#include "CReportsApp.h"

int main(int argc, char** argv)
{
    return CReportsApp::Run(argc, argv);
}
