// Drives a modal dialog from a test: the steps run once a dialog of the class is the active
// modal window. The look is queued and queued again until the dialog shows, so a dialog that
// opens after more work of its caller is found too; one that never shows fails the test and the
// modal window in its place is closed, so the test ends instead of waiting.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

template<class T> void WhenModal(std::function<void(T*)> steps, int turns = 200)
{
    QTimer::singleShot(0, [steps = std::move(steps), turns]() mutable {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            steps(dialog);
            return;
        }
        if (turns > 0) {
            WhenModal<T>(std::move(steps), turns - 1);
            return;
        }
        ADD_FAILURE() << "no " << T::staticMetaObject.className() << " was shown";
        if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            other->reject();
    });
}

// The same with the dialog by reference; `steps` closes it.
template<class T> void WhenModalShown(std::function<void(T&)> steps)
{
    WhenModal<T>([steps = std::move(steps)](T* dialog) { steps(*dialog); });
}

// Runs `check` on the modal dialog of class T, then cancels it.
template<class T> void WhenModalThenCancel(std::function<void(T&)> check)
{
    WhenModal<T>([check = std::move(check)](T* dialog) {
        check(*dialog);
        dialog->template Item<QPushButton>(IDCANCEL)->click();
    });
}
