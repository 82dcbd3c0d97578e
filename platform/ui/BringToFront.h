// Bringing a program's main window to the front, as the first copy does when a second one
// starts.
#pragma once

class QWidget;

namespace qv::ui {

// Restores the window when minimised (keeping a maximised state), raises and activates it.
void BringToFront(QWidget* window);

} // namespace qv::ui
