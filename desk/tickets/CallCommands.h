// The main frame's call commands (User, Location, Equipment and Component Call): a record
// picked in the Search dialog, then the Handle Call dialog on it. Also installs the dialog for
// the frame's Return.
#pragma once

class QWidget;

void InstallCallCommands();

// One call command: the Search dialog in `searchMode`, then Handle Call for `callKind`.
void RunCallCommand(QWidget* frame, int searchMode, int callKind);
