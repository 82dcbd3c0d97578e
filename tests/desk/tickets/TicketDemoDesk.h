// The demo desk with the ticket library's frame commands installed, as the desk program has them.
#pragma once

#include "DemoDesk.h"
#include "TicketDialogInstall.h"
#include "TicketOpening.h"

struct TicketDemoDesk : DemoDesk
{
    TicketDemoDesk() : DemoDesk(InstallTicketDialog, [] { SetTicketDialogRunner({}); }) { }
};
