// Answers the modal dialogs a dialog opens inside its own handlers: each step waits for a
// dialog of its type to be the active modal window and acts on it. A different modal window
// fails the test and is closed, so that nothing waits for a person.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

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
        m_steps.push_back({[](QWidget* window) { return qobject_cast<Dialog*>(window) != nullptr; },
                           [act](QWidget* window) { act(*qobject_cast<Dialog*>(window)); }});
        return *this;
    }

    bool Done() const { return m_steps.empty(); }

private:
    void Step()
    {
        if (m_steps.empty())
            return;
        QWidget* window = QApplication::activeModalWidget();
        // A window whose step is still at work is left to it.
        if (!window || std::find(m_acting.begin(), m_acting.end(), window) != m_acting.end())
            return;
        // A step is taken before it acts, and acts outside this timer's event (Qt does not
        // deliver a timer again while its event runs), so that a dialog it opens meets the next
        // step.
        if (m_steps.front().matches(window)) {
            const auto act = m_steps.front().act;
            m_steps.pop_front();
            m_acting.push_back(window);
            QTimer::singleShot(0, window, [this, act, window] {
                act(window);
                std::erase(m_acting, window);
            });
            return;
        }
        ADD_FAILURE() << "unexpected modal window " << window->metaObject()->className();
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
    }

    struct StepOf
    {
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> act;
    };
    std::deque<StepOf> m_steps;
    std::vector<QWidget*> m_acting;
    QTimer m_timer;
};
