// The desk program of a second machine, in a process of its own: a technician logged in with a
// poll every second, its own settings store and bus folder. It tells what its main window shows
// through a file in a folder of its own and carries out the commands written there, so that the
// day can check what another desk sees of the tickets saved here.
#pragma once

#include "TestSupport.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SecondDesk
{
public:
    // What the second desk's main window showed at its last report.
    struct Seen
    {
        int serial = 0; // reports so far; 0 before the first
        bool loggedIn = false;
        bool ended = false; // the program has ended
        int done = 0; // the last command carried out
        QString panes[4]; // the status bar's count panes: open, own, department, unassigned
        QString tab; // the selected view tab
        std::vector<std::string> rows; // the grid's ticket numbers, sorted
        std::vector<std::string> boxes; // every message box it was shown
    };

    explicit SecondDesk(std::string dataDir);
    ~SecondDesk(); // a desk still running is killed, so a failing day never waits for it
    SecondDesk(const SecondDesk&) = delete;
    SecondDesk& operator=(const SecondDesk&) = delete;

    // Starts the desk and waits until the technician is logged in; false, after a failure
    // that says why, when the login did not come.
    bool Start(const std::string& id, const std::string& password);
    // Waits, events processed, until what the desk shows satisfies `until`; false after a
    // failure that says what it showed last when that does not come within the deadline.
    bool WaitUntil(const std::function<bool(const Seen&)>& until, const char* what);
    const Seen& LastSeen() const { return m_seen; }
    // What the desk showed right after its login.
    const Seen& FirstSeen() const { return m_first; }
    // Refresh View, as the technician presses it; true once done.
    bool RefreshView();
    // Renders the main window into build/screenshots/endtoend/<name>.png; true once done.
    bool Snap(const QString& name);
    // Closes the main window as the technician does and waits for the program to end; true
    // when it ended cleanly, with no box nobody expected and the technician off line.
    bool LogOff();
    bool Running() const { return m_child != nullptr; }

private:
    bool Command(const std::string& verb);
    bool ReadSeen();

    std::string m_dataDir;
    std::string m_id;
    qvtest::TempDir m_machine; // its settings store, bus and configuration folders, and the talk
    std::unique_ptr<qvtest::ChildProcess> m_child;
    Seen m_seen;
    Seen m_first;
    int m_commands = 0;
};
