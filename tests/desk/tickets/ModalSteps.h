// Drives a modal dialog from a test, found as ModalTurns.h finds it: one that never shows fails
// the test and the modal window in its place is closed, so the test ends instead of waiting.
#pragma once

#include "ModalTurns.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

template<class T> void WhenModal(std::function<void(T*)> steps, int turns = 200)
{
    WhenModalOr<T>(
        std::move(steps),
        [] {
            ADD_FAILURE() << "no " << T::staticMetaObject.className() << " was shown";
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->reject();
        },
        turns);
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
