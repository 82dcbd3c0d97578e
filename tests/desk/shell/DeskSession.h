// A desk session for tests: the login answered by script, and a private bus and configuration
// folder so that the real user's are never touched.
#pragma once

#include "CBSync.h"
#include "CDeskApp.h"
#include "CLoginDlg.h"
#include "CMainFrame.h"
#include "DeskFixture.h"
#include "ScriptedUi.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

// Answers the login dialog once it runs: the id and password typed and OK pressed, or Cancel.
inline void AnswerLogin(const QString& id, const QString& password, bool ok = true)
{
    QTimer::singleShot(0, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<CLoginDlg*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            dialog->SetDlgItemText(IDC_LOGIN_TECHID, id);
            dialog->SetDlgItemText(IDC_LOGIN_PASSWORD, password);
            ok ? dialog->accept() : dialog->reject();
            return;
        }
        ADD_FAILURE() << "no login dialog";
    });
}

// A private bus folder and configuration folder, so the real user's are never used.
struct PrivateSession
{
    qvtest::TempDir home;
    qvtest::ScopedEnv runtime {"XDG_RUNTIME_DIR", (home / "run").string()};
    qvtest::ScopedEnv config {"XDG_CONFIG_HOME", (home / "config").string()};
    PrivateSession()
    {
        std::filesystem::create_directories(home / "run");
        std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
        std::filesystem::create_directories(home / "config");
    }
};

// Sets the open-ticket counts by priority of an assignment record, adding the record first
// when the counter table has none yet; true on success.
inline bool SetAssignCounts(int type, const std::string& key, const int values[5])
{
    if (g_CBSync().SeekAssignRecord(type, key) != 1)
        g_CBSync().AddAssignRecord(type, key);
    return g_CBSync().SetPrioCounts(type, key, values) == 0;
}

// Writes `text` into the file and sets its last-write time `minutes` from now.
inline void WriteFileAt(const std::filesystem::path& path, const std::string& text, int minutes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    QFile file(QString::fromStdString(path.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60 * minutes),
                                 QFileDevice::FileModificationTime));
}

// A running desk program after JD's scripted login, with its boxes answered by script.
class LoggedInTest : public DeskFixture
{
protected:
    PrivateSession session;
    qvtest::ScriptedUi ui;
    CDeskApp app;
    CMainFrame* frame = nullptr;

    void SetUp() override
    {
        DeskFixture::SetUp();
        AddSetting(1, "Main", dataDir, "", kSettingDefault);
        AnswerLogin("JD", "secret");
        ASSERT_TRUE(app.InitInstance());
        frame = app.MainFrame();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        EXPECT_TRUE(ui.Done()) << "a scripted box was not shown";
        app.ExitInstance();
    }
};
