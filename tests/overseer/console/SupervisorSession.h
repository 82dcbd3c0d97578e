// The supervisor program on a fresh demo directory: a private settings store and bus folder,
// the directory as connection setting 1, and a scripted login.
#pragma once

#include "CBSync.h"
#include "CDeskApp.h"
#include "CSupervisorApp.h"
#include "DataTestUtil.h"
#include "DemoDirectory.h"
#include "DeskSession.h"
#include "SupervisorDialogs.h"
#include "SupervisorMainFrame.h"
#include "SupervisorSwitches.h"
#include "SystemSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every dialog the frame can open, so that each test starts from the stand-ins.
inline void RemoveDialogRunners()
{
    for (int d = 0; d <= static_cast<int>(SupervisorDialog::PrintFieldLists); ++d)
        SetSupervisorDialog(static_cast<SupervisorDialog>(d), nullptr);
}

class SupervisorTest : public ::testing::Test
{
protected:
    DataEnvironment env;
    PrivateSession session;
    qvtest::TempDir store; // the settings store and the old INI file
    std::string dataDir = (env.dir / "demo").string();

    SupervisorTest()
    {
        SetRegistryFolder(store.str());
        CPathSettings::SetOldIniFile(store / "Quorvane.ini");
    }

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(CreateDemoDirectory(dataDir, error)) << error;
        ASSERT_TRUE(RegisterDataDirectory(dataDir));
        RemoveDialogRunners();
    }
    void TearDown() override
    {
        RemoveDialogRunners();
        SetRegistryFolder(""); // a later session's private folder is not overruled
        g_CBSync().Close();
        g_szCurTechID[0] = '\0';
        g_nCurSecurityLevel = -1;
    }
};

// A supervisor logged in as ADM with its main window up.
class LoggedInSupervisorTest : public SupervisorTest
{
protected:
    qvtest::ScriptedUi ui;
    std::unique_ptr<qv::overseer::CSupervisorApp> app;
    qv::overseer::CMainFrame* frame = nullptr;

    void SetUp() override
    {
        SupervisorTest::SetUp();
        app = std::make_unique<qv::overseer::CSupervisorApp>();
        AnswerLogin("ADM", "");
        ASSERT_TRUE(app->InitInstance());
        frame = app->MainFrame();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        EXPECT_TRUE(ui.Done()) << "a scripted box was not shown";
        app.reset();
        SupervisorTest::TearDown();
    }

    // Marks technicians on line as their desk programs do.
    static void MarkOnline(std::initializer_list<const char*> ids)
    {
        for (const char* id : ids) {
            if (g_CBSync().SeekTechRecord(id) != 1)
                g_CBSync().AddTechRecord(id);
            ASSERT_EQ(g_CBSync().SetOnline(id, 1), 1) << id;
        }
    }
};
