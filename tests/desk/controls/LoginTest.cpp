// The login dialog and its sequence against a real data directory: the setting box, the id and
// password boxes, each failure with its message and the three-attempt limit, and the online
// mark of a technician who logged in.
#include "DeskFixture.h"
#include "DeskPaths.h"
#include "EngineContext.h"
#include "JobLock.h"
#include "MessageBox.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "ShellRecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <filesystem>

namespace {

// Drives the login dialog by calling its handlers directly, with no modal loop. A test stores path
// settings, opens the dialog over them, types into its boxes and calls OnOK. Message boxes are
// queued in ui beforehand, and the outcome is read from the dialog, the global session variables
// and the online list. The order matters: a setting stored after Open shows up once
// OnReloadPathSettings has run, and a message must be expected before the call that raises it.
class LoginTest : public DeskFixture
{
protected:
    // Expected messages are queued here before the action that raises them; Done() then tells
    // whether the queue has been used up.
    qvtest::ScriptedUi ui;

    // A dialog initialised over the stored settings, the id and password typed.
    std::unique_ptr<CLoginDlg> Open()
    {
        // InitDialog is called by hand, so control returns to the test, which can still inspect
        // the dialog after it has ended.
        auto dialog = std::make_unique<CLoginDlg>();
        dialog->InitDialog();
        return dialog;
    }
    static void Type(CLoginDlg& dialog, const QString& id, const QString& password)
    {
        // Replaces the whole text, so an id filled in from the selected setting does not mix with
        // the typed one.
        dialog.SetDlgItemText(IDC_LOGIN_TECHID, id);
        dialog.SetDlgItemText(IDC_LOGIN_PASSWORD, password);
    }
};

TEST_F(LoginTest, TheIdBoxTakesFourCapitalsAndThePasswordBoxEightHiddenCharacters)
{
    AddSetting(1, "Main", dataDir, "", kSettingDefault);
    auto dialog = Open();
    auto* id = dialog->Item<QLineEdit>(IDC_LOGIN_TECHID);
    auto* password = dialog->Item<QLineEdit>(IDC_LOGIN_PASSWORD);
    // Key clicks add to what is already in the box, and leftover text would use up part of the
    // four characters.
    id->clear();
    // Five small letters test both rules at once: they come out as capitals, and the fifth is
    // refused.
    QTest::keyClicks(id, "abcde");
    EXPECT_EQ(id->text(), "ABCD");
    QTest::keyClicks(password, "123456789");
    EXPECT_EQ(password->text(), "12345678");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // The dialog is not shown here, so isVisible() would be false in either case; isVisibleTo()
    // tells whether the box would appear along with the dialog.
    EXPECT_FALSE(dialog->Item<QCheckBox>(IDC_LOGIN_REMEMBER)->isVisibleTo(dialog.get()));
    qvtest::SaveScreenshot(dialog.get(), "login-dialog");
}

TEST_F(LoginTest, TheLastDefaultSettingIsSelectedAndASelectionFillsTheBoxes)
{
    // Settings 1 and 3 both carry the default flag. The later one wins, so the dialog opens on
    // "Third (3)" with its login AL.
    AddSetting(1, "First", dataDir, "JD", kSettingDefault | kSettingRemember);
    AddSetting(2, "Second", dataDir, "", 0);
    AddSetting(3, "Third", dataDir, "AL", kSettingDefault);
    auto dialog = Open();
    auto* combo = dialog->Item<QComboBox>(IDC_LOGIN_SETTING);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), "First (1)");
    EXPECT_EQ(combo->currentText(), "Third (3)");
    EXPECT_EQ(dialog->GetDlgItemText(IDC_LOGIN_TECHID), "AL");
    EXPECT_EQ(dialog->IsDlgButtonChecked(IDC_LOGIN_REMEMBER), BST_UNCHECKED);

    // A password is typed first so that the check below proves that changing the setting empties
    // the box.
    dialog->SetDlgItemText(IDC_LOGIN_PASSWORD, "typed");
    combo->setCurrentIndex(0);
    EXPECT_EQ(dialog->GetDlgItemText(IDC_LOGIN_TECHID), "JD");
    EXPECT_EQ(dialog->GetDlgItemText(IDC_LOGIN_PASSWORD), "");
    EXPECT_EQ(dialog->IsDlgButtonChecked(IDC_LOGIN_REMEMBER), BST_CHECKED);
}

TEST_F(LoginTest, WithoutSettingsOnlyModifyAndCancelWork)
{
    // Queued before Open because the message is raised while the dialog initialises.
    ui.ExpectMessage(
        "Login settings are missing.\nPlease click modify to add a new login setting.");
    auto dialog = Open();
    EXPECT_TRUE(ui.Done());
    for (int id : {IDC_LOGIN_TECHID, IDC_LOGIN_PASSWORD, IDC_LOGIN_SETTING, IDOK})
        EXPECT_FALSE(dialog->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_TRUE(dialog->GetDlgItem(IDC_LOGIN_MODIFY)->isEnabled());
    EXPECT_TRUE(dialog->GetDlgItem(IDCANCEL)->isEnabled());

    // The path-settings program adds a setting and tells the dialog.
    AddSetting(1, "Added", dataDir, "JD", kSettingDefault);
    // The message handler is called directly. It reads the stored settings again, selects the new
    // default and enables the boxes that were disabled for want of a setting.
    EXPECT_EQ(dialog->OnReloadPathSettings(0, 0), 1);
    EXPECT_EQ(dialog->Item<QComboBox>(IDC_LOGIN_SETTING)->currentText(), "Added (1)");
    EXPECT_TRUE(dialog->GetDlgItem(IDOK)->isEnabled());
}

TEST_F(LoginTest, RememberMeIsWrittenBackWhenOkIsPressed)
{
    AddSetting(1, "Main", dataDir, "JD", kSettingDefault);
    auto dialog = Open();
    // The setting is stored without the remember flag, so one click turns the box from unchecked
    // to checked.
    dialog->Item<QCheckBox>(IDC_LOGIN_REMEMBER)->click();
    ui.ExpectMessage("Login ID can't be blank.");
    // The blank id makes the login fail, which shows that the remember flag is stored even when OK
    // does not lead to a login.
    Type(*dialog, "", "");
    dialog->OnOK();
    // A fresh object reads the store itself, not the list held by the dialog.
    CPathSettings stored;
    stored.Load();
    ASSERT_EQ(stored.GetCount(), 1);
    EXPECT_TRUE(stored.GetAt(0)->bRemember);
}

TEST_F(LoginTest, ALoginSetsTheDirectoryTheTechnicianAndTheOnlineMark)
{
    struct Case
    {
        const char* id;
        const char* password;
        int level;
        const char* dept;
    };
    const Case cases[] = {
        {"JD", "secret", 2, "IT"},
        {"AL", "", 5, "SALES"}, // an empty password matches its own code
        {"NP", "anything", 9, ""}, // no code: no password asked, level 9
    };
    AddSetting(1, "Main", dataDir, "", kSettingDefault);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A successful login ends the dialog, so the next technician needs a new one.
        auto dialog = Open();
        Type(*dialog, c.id, c.password);
        dialog->OnOK();
        EXPECT_TRUE(dialog->IsEnded());
        EXPECT_EQ(dialog->ModalResult(), IDOK);
        EXPECT_EQ(dialog->SettingUsed(), 1);
        EXPECT_STREQ(g_szCurTechID, c.id);
        EXPECT_STREQ(g_szCurDept, c.dept);
        EXPECT_STREQ(g_szDataDir, dataDir.c_str());
        EXPECT_STREQ(g_szTableDir, dataDir.c_str());
        EXPECT_EQ(g_nCurSecurityLevel, c.level);
        // Commas around both the list and the id force a whole-entry match: in ",JD,AL," the
        // search for ",AL," succeeds, while a longer id that merely contains AL would not match.
        EXPECT_NE(("," + OnlineList() + ",").find(std::string(",") + c.id + ","), std::string::npos)
            << OnlineList();
    }
}

TEST_F(LoginTest, EachFailureHasItsMessageAndTheThirdEndsTheDialog)
{
    // noTickets stays an empty directory. noSettings gets a complete set of data files and then
    // loses ISHDR.FLE, so the two reach different messages.
    qvtest::TempDir noTickets, noSettings;
    BuildDataDirectory(noSettings.str());
    std::filesystem::remove(noSettings / "ISHDR.FLE");
    struct Case
    {
        std::string path;
        QString id, password;
        QString message;
        unsigned icon;
    };
    // The last two rows differ from the right password in the word and in case alone: "SECRET" is
    // refused where "secret" is stored.
    const std::vector<Case> cases = {
        {noTickets.str(), "JD", "secret", "Please run Quorvane Supervisor first.", MB_OK},
        {noSettings.str(), "JD", "secret",
         "Ishdr.fle not found in " + QString::fromStdString(noSettings.str()) + ".", MB_ICONERROR},
        {dataDir, "ZZ", "secret", "Technician ID ZZ doesn't exist.", MB_ICONERROR},
        {dataDir, "JD", "wrong", "Password Incorrect, Please try again!", MB_ICONERROR},
        {dataDir, "JD", "SECRET", "Password Incorrect, Please try again!", MB_ICONERROR},
    };
    // Settings are numbered from 1 in the order of the cases, so case i sits at index i of the
    // setting box.
    int n = 0;
    for (const Case& c : cases)
        AddSetting(++n, "Setting", c.path, "", 0);
    // Every run of three attempts ends the dialog; each case is met as first, second and third.
    for (size_t start = 0; start < cases.size(); ++start) {
        auto dialog = Open();
        for (size_t k = 0; k < 3; ++k) {
            // Wraps round the five cases: start 3 tries cases 3, 4 and 0. Over the five runs a
            // case takes each of the three places once.
            const size_t i = (start + k) % cases.size();
            SCOPED_TRACE(cases[i].message.toStdString());
            // The setting is chosen before typing, because a new selection refills the id and
            // clears the password.
            dialog->Item<QComboBox>(IDC_LOGIN_SETTING)->setCurrentIndex(static_cast<int>(i));
            Type(*dialog, cases[i].id, cases[i].password);
            ui.ExpectMessage(cases[i].message, IDOK, cases[i].icon);
            // The third failure shows two messages, its own first and then the one about the
            // limit.
            if (k == 2)
                ui.ExpectMessage("Login failed 3 times.");
            dialog->OnOK();
            EXPECT_TRUE(ui.Done());
            EXPECT_EQ(dialog->IsEnded(), k == 2);
        }
        // OK was pressed, but running out of attempts ends the dialog as a cancel.
        EXPECT_EQ(dialog->ModalResult(), IDCANCEL);
        EXPECT_EQ(OnlineList(), "");
    }
}

TEST_F(LoginTest, AnEmptyIdIsNotCountedAndLockedFilesNameTheLocker)
{
    AddSetting(1, "Main", dataDir, "", kSettingDefault);
    auto dialog = Open();
    // Five blank ids are more than the limit of three, so the dialog would have ended if they were
    // counted.
    for (int i = 0; i < 5; ++i) {
        ui.ExpectMessage("Login ID can't be blank.");
        Type(*dialog, "", "secret");
        dialog->OnOK();
    }
    EXPECT_EQ(dialog->Attempts(), 0);
    EXPECT_FALSE(dialog->IsEnded());

    // The lock belongs to a data directory, so the folder is set before SetLock, which returns 0
    // on success.
    g_CBSync().SetFolder(dataDir);
    ASSERT_EQ(g_CBSync().SetLock(1, "SUP"), 0);
    for (int i = 0; i < 3; ++i) {
        // Id and password are right, so the refusal comes from the lock alone. Unlike a blank id,
        // it counts as an attempt.
        Type(*dialog, "JD", "secret");
        ui.ExpectMessage("Files have been locked by SUP");
        if (i == 2)
            ui.ExpectMessage("Login failed 3 times.");
        dialog->OnOK();
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(dialog->ModalResult(), IDCANCEL);
    EXPECT_STREQ(g_szCurTechID, "");
}

} // namespace

// A maintenance job that locks the data files in the name "QVT" and dies as a power cut would end
// it, without unlocking them.
QV_TEST_CHILD(job_dies_locked)
{
    // The job runs in a process of its own, so it sets its folders and starts the database engine
    // itself. The data directory arrives as the first argument.
    std::snprintf(g_szDataDir, sizeof g_szDataDir, "%s", args.at(0).c_str());
    std::snprintf(g_szTableDir, sizeof g_szTableDir, "%s", args.at(0).c_str());
    code4initLow(&g_Code4Sync());
    g_CBSync().SetFolder(args.at(0));
    JobLock job(args.at(0), "QVT");
    // Both the job lock and the file lock must be in place before the process dies. Exit code 3
    // tells a failed setup apart from the intended kill.
    if (!job.Held() || g_CBSync().SetLock(1, "QVT") != 0 || g_CBSync().FilesLocked() != 1)
        return 3;
    // SIGKILL can't be caught and runs no destructors, so the lock held by job is not released on
    // the way out.
    std::raise(SIGKILL);
    return 4;
}

namespace {

TEST_F(LoginTest, TheLockOfAJobThatDiedIsClearedAtTheNextLoginWithAMessage)
{
    AddSetting(1, "Main", dataDir, "", kSettingDefault);
    const auto job = qvtest::RunProcess(qvtest::ChildCommand("job_dies_locked", {dataDir}));
    // A process ended by a signal is reported as 128 plus the signal number, here 128 + 9 = 137.
    ASSERT_EQ(job.exitCode, 128 + SIGKILL) << job.output;
    g_CBSync().SetFolder(dataDir);
    // Confirms that the lock outlived its process; without it the login below would prove nothing.
    ASSERT_EQ(g_CBSync().FilesLocked(), 1);
    g_CBSync().Close();

    auto dialog = Open();
    Type(*dialog, "JD", "secret");
    // Drops boxes recorded so far, so that the single box counted below comes from OnOK.
    env.boxes.clear();
    dialog->OnOK();
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(dialog->ModalResult(), IDOK);
    // The data layer's message, which the program shows in a box.
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(
        env.boxes[0].text,
        "The files were still locked by QVT for a job that has ended. They are unlocked again.");
    EXPECT_EQ(env.boxes[0].type, qv::data::kBoxInformation);
    EXPECT_EQ(g_CBSync().FilesLocked(), 0);
    // The job's lock file goes too, not just the lock on the data files.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dataDir) / "QVJOB.LCK"));
}

TEST_F(LoginTest, ATechnicianAddedAfterTheCounterTableWasBuiltIsMarkedOnline)
{
    g_CBSync().SetFolder(dataDir);
    ASSERT_EQ(g_CBSync().Open(), 1) << "the counter table is built from the three technicians";
    // A result of 0 means that NW has no counter record yet. The table must be built before the
    // technician is saved, or NW would already be in it.
    ASSERT_EQ(g_CBSync().SeekTechRecord("NW"), 0);
    CBTech tech;
    CTechnicianRecord record;
    record.strHelpDeskID = "NW";
    // The code is made from the id, the password and level 4 together.
    record.strPW = EncodeTechPassword("NW", "new", 4);
    record.bNew = 1;
    tech.SaveRecord(0, record);
    tech.Close();

    AddSetting(1, "Main", dataDir, "", kSettingDefault);
    auto dialog = Open();
    Type(*dialog, "NW", "new");
    dialog->OnOK();
    ASSERT_EQ(dialog->ModalResult(), IDOK);
    EXPECT_EQ(OnlineList(), "NW");
    EXPECT_EQ(g_CBSync().AnyoneOnline(), 1) << "the maintenance guards see the login";
    EXPECT_EQ(g_CBSync().CountOnline(), 1);
}

TEST_F(LoginTest, ALevelTheCodeDoesNotCarryRefusesThePasswordAndIsKept)
{
    CBTech tech;
    CTechnicianRecord record;
    record.strHelpDeskID = "XX";
    // A text that was not made by EncodeTechPassword, so no valid level comes out of it.
    record.strPW = "ABCDEFGHIJKLMNOPQRS";
    record.bNew = 1;
    tech.SaveRecord(0, record);
    tech.Close();
    AddSetting(1, "Main", dataDir, "", kSettingDefault);
    auto dialog = Open();
    Type(*dialog, "XX", "");
    ui.ExpectMessage("Password Incorrect, Please try again!");
    dialog->OnOK();
    // The level stays at -1 and does not fall back to 0, the level the demo supervisor has.
    EXPECT_EQ(g_nCurSecurityLevel, -1);
    EXPECT_FALSE(dialog->IsEnded());
}

} // namespace

namespace {

TEST_F(LoginTest, TheDemoDirectoryLetsItsSupervisorInWithAnEmptyPassword)
{
    qvtest::TempDir demo;
    const std::string dir = (demo / "demo").string();
    // The demo directory is made by the command-line tool in its own process, so this also checks
    // that the tool's output can be logged into.
    const auto made = qvtest::RunProcess(
        {(qvtest::BuildDir() / "tools/qvtool/qvtool").string(), "demo-data", dir});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    AddSetting(1, "Demo", dir, "", kSettingDefault);
    auto dialog = Open();
    Type(*dialog, "ADM", "");
    dialog->OnOK();
    EXPECT_EQ(dialog->ModalResult(), IDOK);
    EXPECT_EQ(g_nCurSecurityLevel, 0);
    EXPECT_TRUE(HasRight(0));
    EXPECT_EQ(OnlineList(), "ADM");
}

} // namespace

namespace {

TEST_F(LoginTest, ModifyWritesAChangedListStartsThePathSettingsProgramAndWaitsForItsMessage)
{
    // Records the programs the dialog starts, so the test can check path and arguments.
    qvtest::ShellRecorder shell;
    qvtest::TempDir programs;
    // An executable script without commands stands in the program folder under the expected name.
    qvtest::WriteFile(programs / "qvpathsettings", "#!/bin/sh\n");
    std::filesystem::permissions(programs / "qvpathsettings", std::filesystem::perms::owner_all);
    DataEnvironment::SetFolder(g_szProgramDir, programs.str());
    AddSetting(1, "Main", dataDir, "JD", kSettingDefault);
    auto dialog = Open();
    // Changes the list, so that OnModify has something to write before it starts the program.
    dialog->Item<QCheckBox>(IDC_LOGIN_REMEMBER)->click();
    dialog->OnModify();
    // Cleared before the first assertion that can leave the test, so the temporary folder does not
    // stay in the global for later tests.
    g_szProgramDir[0] = '\0';
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].program,
              QString::fromStdString((programs / "qvpathsettings").string()));
    EXPECT_TRUE(shell.started[0].arguments.isEmpty());
    CPathSettings stored;
    stored.Load();
    EXPECT_TRUE(stored.GetAt(0)->bRemember) << "the program gets the changed list";
    // While the path-settings program is at work the login is blocked and just Cancel is left,
    // until the reload message arrives.
    for (int id : {IDC_LOGIN_TECHID, IDC_LOGIN_SETTING, IDOK, IDC_LOGIN_MODIFY})
        EXPECT_FALSE(dialog->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_TRUE(dialog->GetDlgItem(IDCANCEL)->isEnabled());

    // Setting 1 is a default as well; the later default, 2, is selected after the reload.
    AddSetting(2, "Branch", dataDir, "AL", kSettingDefault);
    dialog->OnReloadPathSettings(0, 0);
    EXPECT_EQ(dialog->Item<QComboBox>(IDC_LOGIN_SETTING)->currentText(), "Branch (2)");
    EXPECT_EQ(dialog->GetDlgItemText(IDC_LOGIN_TECHID), "AL");
    EXPECT_TRUE(dialog->GetDlgItem(IDOK)->isEnabled());
}

} // namespace
