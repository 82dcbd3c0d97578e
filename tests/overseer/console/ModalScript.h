// Answers the modal dialogs a dialog opens inside its own handlers: each step waits for a
// dialog of its type to be the active modal window and acts on it. A different modal window
// fails the test and is closed, so that nothing waits for a person.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

class ModalScript
{
public:
    ModalScript()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Step(); });
        m_timer.start();
    }

    // The next modal dialog must be a Dialog; `act` clicks or sets what the person would.
    template<class Dialog> ModalScript& Then(std::function<void(Dialog&)> act)
    {
        m_steps.push_back([act](QWidget* window) {
            auto* dialog = qobject_cast<Dialog*>(window);
            if (!dialog)
                return false;
            act(*dialog);
            return true;
        });
        return *this;
    }

    bool Done() const { return m_steps.empty(); }

private:
    void Step()
    {
        if (m_steps.empty())
            return;
        QWidget* window = QApplication::activeModalWidget();
        if (!window)
            return;
        if (m_steps.front()(window)) {
            m_steps.pop_front();
            return;
        }
        ADD_FAILURE() << "unexpected modal window " << window->metaObject()->className();
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
    }

    std::deque<std::function<bool(QWidget*)>> m_steps;
    QTimer m_timer;
};
