// A desk session on the demo directory for the ticket library's tests.
#pragma once

#include "CBSync.h"
#include "CDeskApp.h"
#include "DemoDirectory.h"
#include "DeskSession.h"
#include "ScriptedUi.h"
#include "TicketDialogInstall.h"
#include "TicketOpening.h"

#include <string>

// A desk session on the demo directory with JD logged in; the frame's commands of the ticket
// library are installed first, as the desk program does.
struct DemoDesk
{
    DataEnvironment env;
    PrivateSession session;
    std::string dataDir = (env.dir / "demo").string();
    qvtest::ScriptedUi ui;
    CDeskApp app;

    bool Start()
    {
        std::string error;
        if (!CreateDemoDirectory(dataDir, error) || !RegisterDataDirectory(dataDir))
            return false;
        InstallTicketDialog();
        AnswerLogin("JD", kDemoPassword);
        return app.InitInstance();
    }
    ~DemoDesk()
    {
        app.ExitInstance();
        SetTicketDialogRunner({});
        g_CBSync().Close();
        g_szCurTechID[0] = g_szCurDept[0] = '\0';
        g_nCurSecurityLevel = -1;
    }
};
