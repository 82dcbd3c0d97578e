/*
 * Prepares the settings store and the demo directory, then starts, drives and stops one desk
 * session at a time inside the test process. The constructor reports ready only when its whole
 * sequence succeeded, so Ready() is checked before the first StartDesk. Messages gather in env
 * until CheckQuiet turns them into failures.
 */
#include "Day.h"

#include "CDeskApp.h"
#include "CMainFrame.h"
#include "CPathSettings.h"
#include "CRegistryKey.h"
#include "DeskCommands.h"
#include "Screenshot.h"
#include "SecondDesk.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The desk's window libraries are put in place once per process, as the desk program does.
void InstallDeskCommandsOnce()
{
    static const bool installed = [] {
        InstallDeskCommands();
        return true;
    }();
    (void)installed;
}

} // namespace

Day::Day() : dataDir((env.dir / "demo").string()), m_unblock(std::make_unique<QTimer>())
{
    QObject::connect(m_unblock.get(), &QTimer::timeout, [] {
        // HasFailure also counts EXPECT failures, so one of those is enough for later dialogs to
        // be closed too.
        if (!::testing::Test::HasFailure())
            return;
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Past the dialog's own Cancel, which may ask again what the day can no longer answer.
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->QDialog::done(QDialog::Rejected);
            else
                modal->close();
        }
    });
    // Timeouts also arrive inside a modal dialog's own event loop, which is how a blocking window
    // is reached. Each tick closes one, so two nested dialogs take two ticks.
    m_unblock->start(500);
    SetRegistryFolder(store.str());
    CPathSettings::SetOldIniFile(store / "Quorvane.ini");
    // The directory is made by the tool that `make run` uses, in a process of its own.
    const qvtest::ProcessResult made = qvtest::RunProcess({QV_QVTOOL, "demo-data", dataDir});
    // A constructor cannot use the ASSERT macros; it records the failure and returns with m_ready
    // still false.
    if (made.exitCode != 0) {
        ADD_FAILURE() << "qvtool demo-data: " << made.output;
        return;
    }
    if (!RegisterDataDirectory(dataDir)) {
        ADD_FAILURE() << "the demo directory could not be registered";
        return;
    }
    InstallDeskCommandsOnce();
    m_ready = true;
}

Day::~Day()
{
    // Stopping comes first so that boxes scripted for the logoff count as shown.
    StopDesk();
    EXPECT_TRUE(ui.Done()) << "a scripted box was not shown";
    SetRegistryFolder(""); // a later session's private folder is not overruled
}

bool Day::StartDesk(const QString& id, const QString& password)
{
    StopDesk();
    m_desk = std::make_unique<CDeskApp>();
    AnswerLogin(id, password);
    if (!m_desk->InitInstance() || !m_desk->MainFrame()) {
        ADD_FAILURE() << id.toStdString() << " could not log in to the desk";
        m_desk.reset();
        return false;
    }
    return true;
}

void Day::StopDesk()
{
    if (!m_desk)
        return;
    m_desk->ExitInstance();
    m_desk.reset();
    g_CBSync().Close();
    // These globals outlive the application object and would carry the last technician into the
    // next login.
    g_szCurTechID[0] = g_szCurDept[0] = '\0';
    g_nCurSecurityLevel = -1;
}

CMainFrame* Day::Frame() const
{
    return m_desk ? m_desk->MainFrame() : nullptr;
}

void Day::Command(int id)
{
    ASSERT_NE(Frame(), nullptr) << "no desk runs";
    Frame()->Bars().UpdateCommands();
    QAction* action = Frame()->Bars().Action(id);
    ASSERT_TRUE(action->isEnabled()) << "command " << id << " is disabled";
    // Qt ignores trigger() on a disabled action, hence the check above. The call returns only
    // after the command's modal dialogs end, so their scripts must be set beforehand.
    action->trigger();
}

void Day::Snap(QWidget* window, const QString& name)
{
    EXPECT_FALSE(qvtest::SaveScreenshot(window, QStringLiteral("endtoend/") + name).empty())
        << name.toStdString();
}

void Day::CheckQuiet(const char* step)
{
    for (const RecordedMessage& box : env.boxes)
        ADD_FAILURE() << step << ": unexpected box \"" << box.text << '"';
    for (const std::string& text : env.engineMessages)
        ADD_FAILURE() << step << ": unexpected engine message \"" << text << '"';
    // Emptied so that the next step is not blamed for the same messages.
    env.boxes.clear();
    env.engineMessages.clear();
}
