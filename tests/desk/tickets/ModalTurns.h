// Finds a modal dialog once it shows, without a test framework: the look is queued and queued
// again until a dialog of the class is the active modal window, so a dialog that opens after
// more work of its caller is found too. Tests take it through ModalSteps.h; benchmarks that
// drive the real windows use it as it stands.
#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

// Runs `steps` on the dialog of class T once it is the active modal window; after `turns` looks
// without one, `missing` runs instead, so that the caller can close what stands in its place.
template<class T>
void WhenModalOr(std::function<void(T*)> steps, std::function<void()> missing, int turns = 200)
{
    QTimer::singleShot(0,
                       [steps = std::move(steps), missing = std::move(missing), turns]() mutable {
                           auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
                           if (dialog && dialog->isVisible()) {
                               steps(dialog);
                               return;
                           }
                           if (turns > 0) {
                               WhenModalOr<T>(std::move(steps), std::move(missing), turns - 1);
                               return;
                           }
                           missing();
                       });
}
