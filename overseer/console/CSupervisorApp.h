// The supervisor program's application object: the start-up with its refusals, the command
// line, and the run.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

class QWidget;

// The build number the About box and the start-up use.
extern std::string g_strBuild;

namespace qv::overseer {

class CMainFrame;

class CSupervisorApp
{
public:
    CSupervisorApp();
    ~CSupervisorApp();

    // The start-up; true when the program is to run. `arguments` are the words after the
    // program's name.
    bool InitInstance(const QStringList& arguments = {});
    // The login through the Login dialog; true when a technician logged in.
    bool Login();
    // Closes every table; the exit code.
    int ExitInstance();

    CMainFrame* MainFrame() const { return m_pMainFrame.get(); }

    static void OnAppAbout(QWidget* parent);
    // Puts in place the dialogs that the frame's commands open.
    static void InstallDialogs();
    static int Run(int argc, char** argv);

private:
    std::unique_ptr<CMainFrame> m_pMainFrame;
};

} // namespace qv::overseer
