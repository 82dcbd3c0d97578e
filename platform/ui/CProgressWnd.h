// A small window with a status text, a progress bar and Cancel for long loops on the GUI
// thread. The loop calls PeekAndPump after each step, so that the program repaints and Cancel
// and Escape are seen, and stops once Cancelled() is true. While Begin's modal run lasts, the
// main window is disabled.
#pragma once

#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

class CProgressWnd
{
public:
    enum { IDC_CANCEL = 10, IDC_TEXT = 11, IDC_PROGRESS = 12 };

    CProgressWnd();
    // Creates the window at once, shown without taking the focus. `smooth` is accepted for the
    // callers' sake; Qt's styles draw one kind of bar.
    CProgressWnd(QWidget* parent, const QString& title, bool smooth = false);
    ~CProgressWnd();
    CProgressWnd(const CProgressWnd&) = delete;
    CProgressWnd& operator=(const CProgressWnd&) = delete;

    bool Create(QWidget* parent, const QString& title, bool smooth = false);
    // Creates the window when needed (owned by the main window, the active window unless one
    // was given) and disables the main window until Close. False when there is no window.
    bool Begin(const QString& title, bool smooth = false, QWidget* mainWindow = nullptr);

    void SetRange(int lower, int upper, int step = 1);
    void SetText(const QString& text);
    // Moves by the step; returns the new position.
    int StepIt();
    // Shows the window, sets the position and the caption "<title> [<n>%]".
    int SetPos(int pos);
    // Lets waiting events through; Escape cancels when asked to.
    void PeekAndPump(bool cancelOnEscape = true);
    bool Cancelled() const { return m_cancelled; }
    void Hide();
    // Re-enables the main window when Begin disabled it, and destroys the window.
    void Close();

    // The window, while it exists (tests and pictures).
    QWidget* Window() const { return m_wnd; }

private:
    void Cancel();
    class Popup;

    QPointer<QWidget> m_wnd;
    QPointer<QWidget> m_main;
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_button = nullptr;
    QString m_title;
    QString m_buttonText = QStringLiteral(" Cancel ");
    int m_lower = 0, m_upper = 100, m_step = 1, m_pos = 0, m_percent = 0;
    bool m_cancelled = false;
    bool m_modal = false;
    bool m_cancelOnEscape = false;
};
