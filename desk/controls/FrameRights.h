// What the main frame's commands demand before they run: the security right each one needs,
// with the message shown when it is missing, and the switches and states that enable them.
// The frame checks the right again when a command runs, since the grid's context menu and the
// tool bars reach some handlers without the menus' enable pass.
#pragma once

class CCmdUI;

// Shows the message (error icon) and answers false when the right a command needs is missing.
bool CheckCommandRight(int id);
// False for a command that its settings switch makes inert even when sent anyway (the
// equipment and vendor records while "Use Equipment Screens" is off).
bool CommandAvailable(int id);

// True when the frame decides the command's enable state from rights, switches or the mail
// settings; UpdateFrameCommand then sets it.
bool HasFrameUpdate(int id);
void UpdateFrameCommand(CCmdUI& ui);
