// A help desk's day on one data directory made by `qvtool demo-data`: the desk program of this
// process (one technician logged in at a time), the boxes answered by script so that any box
// nobody expected fails the day, and a picture of every step for a reviewer.
#pragma once

#include "DataTestUtil.h"
#include "DeskSession.h"
#include "ScriptedUi.h"
#include "TestSupport.h"

#include <QString>

#include <memory>
#include <string>

class CDeskApp;
class CMainFrame;
class QTimer;
class QWidget;
class SecondDesk;

class Day
{
public:
    Day();
    ~Day();
    Day(const Day&) = delete;
    Day& operator=(const Day&) = delete;

    // False, after a failure that says why, when the demo directory could not be made.
    bool Ready() const { return m_ready; }

    // The desk program in this process after a scripted login; false when the login failed.
    bool StartDesk(const QString& id, const QString& password);
    // Logs the desk off as closing its main window does; nothing when none runs.
    void StopDesk();
    CDeskApp* Desk() const { return m_desk.get(); }
    CMainFrame* Frame() const;
    // Picks the desk's command as from its menu or tool bar; fails when it is disabled.
    void Command(int id);

    // Renders the window into build/screenshots/endtoend/<name>.png.
    void Snap(QWidget* window, const QString& name);
    // Fails the running step on any box the data layer or the engine raised since the last
    // check (they reach the user in the programs, so the day expects none).
    void CheckQuiet(const char* step);

    DataEnvironment env;
    PrivateSession session;
    qvtest::TempDir store; // the settings store and the old INI file
    const std::string dataDir;
    qvtest::ScriptedUi ui; // expected boxes are scripted; any other fails the day

    std::string ticket; // the day's ticket: the number the call was saved under
    std::unique_ptr<SecondDesk> secondDesk; // MS's desk on another machine (started by step 1)

private:
    std::unique_ptr<CDeskApp> m_desk;
    // Once the day has failed, closes whatever modal window waits for a person, so that a
    // failure ends the run instead of leaving it waiting until its time runs out.
    std::unique_ptr<QTimer> m_unblock;
    bool m_ready = false;
};
