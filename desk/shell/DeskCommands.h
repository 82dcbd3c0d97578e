// The desk program's window libraries register their commands and openers with the shell; this
// puts all of them in place, as the desk program starts with them.
#pragma once

void InstallDeskCommands();
