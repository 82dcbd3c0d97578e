// The desk program's application object: start-up (one instance per user, login, the steps
// before the main window), the run, and the clean-up that runs once at the end.
#pragma once

#include "CDeskHelpers.h"
#include "DeskProgram.h"

#include <QtGlobal>
#include <functional>
#include <memory>
#include <string>

class CMainFrame;
class QWidget;
namespace qv::os {
class MessageBus;
class SingleInstance;
} // namespace qv::os
namespace qv::data {
class CMailPasswordFile;
}

// The name of the lock that keeps the program to one instance per user.
inline constexpr char kDeskInstanceName[] = "Quorvane-088FA840-B23D-11D3-BC36-006067709674";

// The registered question a second instance asks; the main window answers it with its id.
quint32 AreYouMeMessage();
// The message between the desk program and the listener program.
quint32 QvComMessage();

class CDeskApp : public CDeskHelpers
{
public:
    CDeskApp();
    ~CDeskApp() override;

    // The start-up sequence; true when the program is to run.
    bool InitInstance(int argc = 0, char** argv = nullptr);
    // True when no other instance runs; otherwise that one is brought to the front.
    bool EnsureSingleInstance();
    // True when a technician logged in.
    bool Login();
    // Clean-up after the run, also after a failed start-up; the exit code.
    int ExitInstance();
    // Runs at most once; clears the technician's online mark when clearOnline is 1.
    int Shutdown(int clearOnline);
    void OnAbout();

    CMainFrame* MainFrame() const { return m_pMainFrame.get(); }
    bool UsesMapi() const { return m_bMapi; }

    // Runs the whole program: start-up, the message loop, the clean-up.
    static int Run(int argc, char** argv);

    // The one-time date shift of a data directory (the data layer's by default); start-up runs
    // it when the settings block says the dates are not shifted yet. 1 when done: a shift that
    // failed half-way leaves the block unmarked, so the next start finishes it.
    static std::function<int()>& DateShift();

private:
    int m_bShutdownDone = 0;
    bool m_bMapi = false;
    std::unique_ptr<qv::os::SingleInstance> m_pInstance;
    std::unique_ptr<qv::os::MessageBus> m_pBus;
    std::unique_ptr<qv::data::CMailPasswordFile> m_pMailPasswords;
    std::unique_ptr<CMainFrame> m_pMainFrame;
};

// Registers a data directory as connection setting 1 "Default" when this user has no setting
// yet; true when the user has one afterwards.
bool RegisterDataDirectory(const std::string& dir);
