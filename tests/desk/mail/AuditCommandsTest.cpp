// The main frame's audit commands in a running desk program: enabled once installed, the user
// picked in the Search dialog, the configuration dialog or the viewer for that user.
#include "AuditCommands.h"
#include "AuditLaunch.h"
#include "CAuditConfigDlg.h"
#include "CBUser.h"
#include "CSearchDlg.h"
#include "DeskSession.h"
#include "FrameCommands.h"
#include "IniFile.h"
#include "SearchListModel.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Starts a whole desk program with two users and an audit folder, and records viewer starts in
// `starts` so that no real viewer is run. The commands are triggered through the frame's own
// actions, as a menu click would do.
class AuditCommands : public LoggedInTest
{
protected:
    std::vector<AuditViewerStart> starts;

    void SetUp() override
    {
        // The commands are installed before the main frame exists. The base fixture is then called
        // directly and the login made further down, so the users and the audit files are in place
        // when the program starts.
        InstallAuditCommands();
        DeskFixture::SetUp();
        CBUser users;
        // One number is short and the other already has six digits, so the tests can see whether a
        // number is padded.
        for (const auto& [name, number] : {std::pair {"Ann Lee", "42"}, {"Bob Roe", "000007"}}) {
            CUserRecord user;
            user.strName = name;
            user.strUserNumber = number;
            user.bNew = 1;
            users.SaveRecord(0, user);
        }
        users.Close();
        fs::create_directories(env.dir / "QVAUDIT");
        qvtest::WriteFile(env.dir / "QVAUDIT" / "QVUAUDIT.EXE", "collector");
        qvtest::WriteFile(env.dir / "QVAUDIT" / "QVAUDIT.INI",
                          "[Quorvane Audit Settings]\r\nGetSystem=TRUE\r\n");
        AddSetting(1, "Main", dataDir, "", kSettingDefault);
        // Given before InitInstance, which runs the login and returns only when that is over.
        AnswerLogin("JD", "secret");
        ASSERT_TRUE(app.InitInstance());
        frame = app.MainFrame();
        ASSERT_NE(frame, nullptr);
        // Stands in for the real start of the viewer. The function holds a pointer to this
        // fixture, so TearDown has to remove it before the object goes away.
        SetAuditViewerStarter([this](const AuditViewerStart& start) {
            starts.push_back(start);
            return 42;
        });
    }
    void TearDown() override
    {
        SetAuditViewerStarter({});
        // Registered commands are not tied to the fixture, so an empty handler takes each one back
        // and later tests do not find them installed.
        for (int id : {ID_AUDIT_CREATE, ID_AUDIT_VIEW_FOR, ID_AUDIT_SEARCH})
            RegisterFrameCommand(id, {});
        LoggedInTest::TearDown();
    }

    // The Search dialog the command opens picks the user of that name, or is cancelled; then
    // `next` runs in the window that follows.
    static void AnswerSearch(const char* name, std::function<void()> next = {})
    {
        QTimer::singleShot(0, [name, next] {
            auto* search = qobject_cast<CSearchDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(search, nullptr) << "no Search dialog";
            if (!name) {
                search->OnCancel();
                return;
            }
            const auto& rows = search->ListModel()->Rows();
            // Clears whatever the dialog selected on opening, so that the row matched by name
            // below is the only one picked.
            search->List()->selectionModel()->clearSelection();
            for (size_t i = 0; i < rows.size(); ++i)
                if (search->CellText(rows[i], 0) == name)
                    search->List()->selectionModel()->select(
                        search->ListModel()->index(static_cast<int>(i), 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
            search->OnOK();
            // Posted and not called directly, because the next window opens only after this
            // handler has returned and the search has ended.
            if (next)
                QTimer::singleShot(0, next);
        });
    }
};

TEST_F(AuditCommands, TheThreeCommandsAreEnabled)
{
    // Brings the actions up to date first, since the enabled state is read straight from them.
    frame->Bars().UpdateCommands();
    for (int id : {ID_AUDIT_CREATE, ID_AUDIT_VIEW_FOR, ID_AUDIT_SEARCH})
        EXPECT_TRUE(frame->Bars().Action(id)->isEnabled()) << id;
}

TEST_F(AuditCommands, SearchAuditStartsTheViewerWithoutAUser)
{
    frame->Bars().Action(ID_AUDIT_SEARCH)->trigger();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(starts[0].arguments.isEmpty());
}

TEST_F(AuditCommands, ViewAuditForStartsTheViewerForThePickedUser)
{
    AnswerSearch("Ann Lee");
    frame->Bars().Action(ID_AUDIT_VIEW_FOR)->trigger();
    ASSERT_EQ(starts.size(), 1u);
    // The stored number 42 is padded to six digits and gets a U in front.
    EXPECT_EQ(starts[0].arguments, QStringList {"U000042"});
    AnswerSearch(nullptr);
    frame->Bars().Action(ID_AUDIT_VIEW_FOR)->trigger();
    // Still the one start from the first search; cancelling the second must not add another.
    EXPECT_EQ(starts.size(), 1u) << "a cancelled search starts nothing";
}

TEST_F(AuditCommands, CreateOpensTheConfigurationForThePickedUser)
{
    const fs::path target = env.dir / "target";
    fs::create_directories(target);
    // The function runs later, from a timer, so it takes its own copy of the path.
    AnswerSearch("Bob Roe", [target] {
        auto* dialog = qobject_cast<CAuditConfigDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no configuration dialog";
        // The audit folder's QVAUDIT.INI has GetSystem=TRUE, and the dialog is expected to open
        // with that box checked.
        EXPECT_EQ(dialog->IsDlgButtonChecked(CAuditConfigDlg::IDC_SYSTEM), BST_CHECKED);
        dialog->SetDlgItemText(CAuditConfigDlg::IDC_SAVE_TO,
                               QString::fromStdString(target.string()));
        dialog->OnOK();
    });
    // Returns only after both dialogs have closed, so the files in the target folder can be read
    // straight away.
    frame->Bars().Action(ID_AUDIT_CREATE)->trigger();
    const fs::path ini = target / "QVAUDIT.INI";
    EXPECT_EQ(qv::os::GetPrivateProfileString("Quorvane Audit Settings", "UserName", "", ini),
              "Bob Roe");
    // The number is written here as stored, without the U that the viewer's argument carries.
    EXPECT_EQ(qv::os::GetPrivateProfileString("Quorvane Audit Settings", "UserNumber", "", ini),
              "000007");
    // The collector program is copied from the audit folder next to the new settings, with its
    // contents unchanged.
    EXPECT_EQ(qvtest::ReadFile(target / "QVUAUDIT.EXE"), "collector");
}

} // namespace
