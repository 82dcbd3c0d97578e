// What the main frame's commands demand before they run: the security right each one needs,
// with the message shown when it is missing, and the switches and states that enable them.
// The frame checks the right again when a command runs, since the grid's context menu and the
// tool bars reach some handlers without the menus' enable pass.
#pragma once

#include <QString>

class CCmdUI;
class QWidget;

// The right a command needs when it runs; -1 for none.
int CommandRight(int id);
// The message shown when that right is missing; empty for a command without a right.
QString CommandRightMessage(int id);
// Shows the message (error icon) and answers false when the right is missing.
bool CheckCommandRight(int id, QWidget* parent);
// False for a command that its settings switch makes inert even when sent anyway (the
// equipment and vendor records while "Use Equipment Screens" is off).
bool CommandAvailable(int id);

// True when the frame decides the command's enable state from rights, switches or the mail
// settings; UpdateFrameCommand then sets it.
bool HasFrameUpdate(int id);
void UpdateFrameCommand(CCmdUI& ui);
