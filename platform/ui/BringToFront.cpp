/*
 * Clears the minimised state before showing, raising and activating a window; a null window is
 * ignored.
 */
#include "BringToFront.h"

#include <QWidget>

namespace qv::ui {

void BringToFront(QWidget* window)
{
    if (!window)
        return;
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace qv::ui
