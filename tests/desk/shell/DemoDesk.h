// The demo directory that `make run` makes, and a desk program started on it, for tests.
#pragma once

#include "CBSync.h"
#include "CDeskApp.h"
#include "DemoDirectory.h"
#include "DeskSession.h"
#include "ScriptedUi.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

// Makes the demo directory and registers it as connection setting 1, as `make run` does; false,
// after a test failure that says why, when it cannot.
inline bool MakeDemoDirectory(const std::string& dir)
{
    std::string error;
    if (!CreateDemoDirectory(dir, error)) {
        ADD_FAILURE() << error;
        return false;
    }
    return RegisterDataDirectory(dir);
}

// Forgets a test's login: the counter table closed, no technician logged in.
inline void ForgetLogin()
{
    g_CBSync().Close();
    g_szCurTechID[0] = g_szCurDept[0] = '\0';
    g_nCurSecurityLevel = -1;
}

// A desk session on the demo directory with JD (or another demo technician) logged in. `install`
// puts a library's commands in place first, as the desk program does, and `uninstall` takes them
// away at the end.
struct DemoDesk
{
    DataEnvironment env;
    PrivateSession session;
    std::string dataDir = (env.dir / "demo").string();
    qvtest::ScriptedUi ui; // no box is expected: any box fails the test
    CDeskApp app;

    DemoDesk(std::function<void()> install, std::function<void()> uninstall)
        : m_install(std::move(install)), m_uninstall(std::move(uninstall))
    { }
    bool Start() { return StartAs("JD", kDemoPassword); }
    // The same with another demo technician logged in.
    bool StartAs(const QString& id, const QString& password)
    {
        if (!MakeDemoDirectory(dataDir))
            return false;
        m_install();
        AnswerLogin(id, password);
        return app.InitInstance();
    }
    ~DemoDesk()
    {
        app.ExitInstance();
        m_uninstall();
        ForgetLogin();
    }

private:
    std::function<void()> m_install;
    std::function<void()> m_uninstall;
};
