// The Equipment dialog's commands that reach past its pages: Ctrl+A and Ctrl+D run Add and
// Delete from anywhere in the window, and Link starts the technician's program with each
// equipment value as one argument, never through a shell; a component another program holds
// stays listed when its delete fails.
#include "CUserDlg.h"
#include "CommandBars.h"
#include "EngineContext.h"
#include "EquipmentDlgFixture.h"
#include "ScriptedUi.h"
#include "ShellRecorder.h"
#include "TechProfile.h"
#include "TestSupport.h"
#include "d4all.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Holds the lock of one record of a table, as another desk program editing it does: says so
// through the first pipe, and lets go when the second one closes.
QV_TEST_CHILD(hold_component_lock)
{
    // The arguments are the table's path, the record number, the pipe that reports the lock and
    // the pipe that ends it.
    CODE4 c4;
    // A lock that is already taken fails at once, so the parent gets its answer without a wait.
    c4.lockWaitMs = 0;
    DATA4* d4 = d4open(&c4, args[0].c_str());
    // A table that did not open also reports '0', so the parent hears about either failure.
    const char held = d4 && d4lockInternal(d4, std::stol(args[1])) == r4success ? '1' : '0';
    // Opening a named pipe for writing waits for a reader, so both processes meet here after the
    // lock has been tried.
    const int ready = ::open(args[2].c_str(), O_WRONLY);
    [[maybe_unused]] const ssize_t written = ::write(ready, &held, 1);
    ::close(ready);
    const int release = ::open(args[3].c_str(), O_RDONLY);
    char byte;
    // The parent sends no bytes. The read blocks while the parent has yet to close its end and
    // returns 0 once it has, which is the signal to unlock.
    while (::read(release, &byte, 1) > 0) { }
    ::close(release);
    if (d4)
        d4unlock(d4);
    code4close(&c4);
    // The exit code repeats the lock's result, so the parent can check it again when it waits for
    // this process.
    return held == '1' ? 0 : 1;
}

class EquipmentDlgCommandsTest : public EquipmentDlgFixture
{
protected:
    // Records the links opened and the programs started, so the tests can count them and compare
    // their arguments.
    qvtest::ShellRecorder shell;

    void SetUp() override
    {
        EquipmentDlgFixture::SetUp();
        // In a fresh table these become records 1 and 2, the numbers OpenBoth asks for.
        StoreItems({{"PC1", "Desktop", "OptiPlex 7090"}, {"PC2", "Laptop", "Latitude 5440"}});
    }
    void TearDown() override
    {
        // The Link test writes into the global profile, so its command, caption and parameters are
        // emptied here before the next test. The pointer is checked because a test may end without
        // a profile.
        if (g_pTechProfile) {
            const int kind = kPrintEquipment;
            g_pTechProfile->aExternal[kind] = {};
            std::memset(g_pTechProfile->aszExternalParams[kind], 0,
                        sizeof g_pTechProfile->aszExternalParams[kind]);
        }
        EquipmentDlgFixture::TearDown();
    }
    // Both stored items open in the dialog, shown and active so that its keys reach it.
    std::unique_ptr<CEquipmentDlg> OpenBoth()
    {
        auto dlg = std::make_unique<CEquipmentDlg>();
        dlg->AddEquipmentRecord(1);
        dlg->AddEquipmentRecord(2);
        EXPECT_TRUE(dlg->InitDialog());
        dlg->show();
        dlg->activateWindow();
        // Shortcuts go to the active window; keys sent earlier could miss the dialog.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        return dlg;
    }
};

TEST_F(EquipmentDlgCommandsTest, CtrlAAddsANewRowAndCtrlDDeletesTheSelectedOne)
{
    qvtest::ScriptedUi ui;
    auto dlg = OpenBoth();
    ASSERT_EQ(dlg->RowCount(), 2);
    dlg->List()->setFocus();
    QTest::keyClick(dlg->List(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(dlg->RowCount(), 3);
    EXPECT_EQ(dlg->CurrentRecord().bNew, 1);
    EXPECT_TRUE(dlg->GetDlgItem(CEquipmentDlg::IDC_APPLY)->isEnabled());

    // Add has moved the selection to the new row, so PC1 has to be selected again before Ctrl+D.
    dlg->SelectRow(0);
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete PC1?"), IDYES,
                     MB_YESNO | MB_ICONQUESTION);
    QTest::keyClick(dlg->List(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(dlg->RowCount(), 2);
    EXPECT_EQ(dlg->List()->topLevelItem(0)->text(0), QStringLiteral("PC2"));
    EXPECT_TRUE(ui.Done());
    // Cancel drops both the added row and the deletion, which the count of two stored items then
    // confirms.
    dlg->OnCancel();
    // Nothing is stored before OK or Apply.
    EXPECT_EQ(StoredItems().size(), 2u);
}

// The keys are the dialog's wherever the focus is: an edit does not keep Ctrl+A as select-all.
TEST_F(EquipmentDlgCommandsTest, CtrlAAndCtrlDReachTheDialogFromTheIdEdit)
{
    qvtest::ScriptedUi ui;
    auto dlg = OpenBoth();
    ASSERT_EQ(dlg->RowCount(), 2);
    dlg->SelectRow(0);
    auto* id = dlg->IdentificationPage()->Item<QLineEdit>(CEquipmentIdentificationDlg::IDC_EQUIPID);
    id->setFocus();
    ASSERT_TRUE(id->hasFocus());
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete PC1?"), IDYES,
                     MB_YESNO | MB_ICONQUESTION);
    QTest::keyClick(id, Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(dlg->RowCount(), 1);

    id = dlg->IdentificationPage()->Item<QLineEdit>(CEquipmentIdentificationDlg::IDC_EQUIPID);
    id->setFocus();
    QTest::keyClick(id, Qt::Key_A, Qt::ControlModifier);
    // One row was left after the delete, so two means that Ctrl+A added a row and did not select
    // the edit's text.
    EXPECT_EQ(dlg->RowCount(), 2);
    EXPECT_EQ(dlg->CurrentRecord().bNew, 1);
    EXPECT_TRUE(ui.Done());
    dlg->OnCancel();
}

// F1 opens the dialog's help page, in the Equipment dialog as in the User dialog, whose menus
// both show the key.
TEST_F(EquipmentDlgCommandsTest, F1OpensTheHelpOfTheEquipmentAndUserDialogs)
{
    // Gives the User dialog below its record 1.
    AddUsers({{{"NAME", "Ann"}}});
    std::filesystem::create_directories(env.dir / "help");
    qvtest::WriteFile(env.dir / "help" / "Quorvane_Version_8.htm", "<html></html>");
    qvtest::ScriptedUi ui;
    struct Case
    {
        const char* name;
        // Each case builds and shows its own dialog and returns it as the common base, so one loop
        // can press the key in both.
        std::function<std::unique_ptr<CRecordDlg>()> open;
    };
    const Case cases[] = {
        {"Equipment", [&] { return std::unique_ptr<CRecordDlg>(OpenBoth()); }},
        {"User",
         [] {
             auto dlg = std::make_unique<CUserDlg>(0, QString(), 0, -1);
             dlg->m_nRecordNumber = 1;
             EXPECT_TRUE(dlg->InitDialog());
             dlg->show();
             dlg->activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
             return std::unique_ptr<CRecordDlg>(std::move(dlg));
         }},
    };
    for (const Case& c : cases) {
        // Emptied per case, so the count of one below belongs to this dialog alone.
        shell.opened.clear();
        std::unique_ptr<CRecordDlg> dlg = c.open();
        // A window may have no focus widget yet; the key then goes to the dialog itself.
        QWidget* focus = dlg->focusWidget() ? dlg->focusWidget() : dlg.get();
        QTest::keyClick(focus, Qt::Key_F1);
        ASSERT_EQ(shell.opened.size(), 1u) << c.name;
        EXPECT_TRUE(shell.opened[0].toString().contains(QStringLiteral("Quorvane_Version_8.htm")))
            << c.name << " " << shell.opened[0].toString().toStdString();
        dlg->OnCancel();
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(EquipmentDlgCommandsTest, LinkPutsEachValueIntoOneArgumentAndFollowsItsCaption)
{
    qvtest::ScriptedUi ui;
    auto dlg = OpenBoth();
    QAction* link = dlg->Bars()->Action(CEquipmentDlg::ID_EQ_LINK);
    dlg->Bars()->UpdateCommands();
    EXPECT_FALSE(link->isEnabled()); // no program named

    ASSERT_NE(g_pTechProfile, nullptr);
    const int kind = kPrintEquipment;
    // Written straight into the profile in memory, which is why TearDown has to clear it.
    std::strcpy(g_pTechProfile->aExternal[kind].szCommand, "/usr/bin/true");
    std::strcpy(g_pTechProfile->aExternal[kind].szMenuText, "Open in inventory");
    // The line is split at its space before the value goes in: "-m" and "%Equipment.Model%;rm".
    // With the model Latitude 5440 the second argument becomes "Latitude 5440;rm", where the
    // value's own space does not split it and the semicolon is plain text.
    std::strcpy(g_pTechProfile->aszExternalParams[kind], "-m %Equipment.Model%;rm");
    dlg->SelectRow(1);
    // The named program and its menu text reach the action in this refresh; until then it stays
    // disabled under its old caption.
    dlg->Bars()->UpdateCommands();
    EXPECT_TRUE(link->isEnabled());
    EXPECT_EQ(link->text(), QStringLiteral("Open in inventory"));
    link->trigger();
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].program, QStringLiteral("/usr/bin/true"));
    EXPECT_EQ(shell.started[0].arguments, (QStringList {"-m", QStringLiteral("Latitude 5440;rm")}));
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_TRUE(ui.messages.empty());
    dlg->OnCancel();
}

TEST_F(EquipmentDlgCommandsTest, AComponentAnotherProgramHoldsStaysListedWhenItsDeleteFails)
{
    // C1 becomes record 1 and C2 record 2, both parts of PC1.
    AppendRows("CBCMPNT", 2, [](int i) {
        return FieldValues {{"EQUIPID", "PC1"}, {"CID", i == 0 ? "C1" : "C2"}};
    });
    const auto ready = env.dir / "ready";
    const auto release = env.dir / "release";
    // Both pipes must exist before the other process starts, since it opens them by name.
    ASSERT_EQ(::mkfifo(ready.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(release.c_str(), 0600), 0);
    // The "2" is the record number to lock, which is C2.
    qvtest::ChildProcess holder(qvtest::ChildCommand(
        "hold_component_lock",
        {(env.dir / "CBCMPNT").string(), "2", ready.string(), release.string()}));
    char held = 0;
    {
        // Blocks until the other process has tried its lock and opened its end. After the read,
        // the lock is known to be held or refused.
        const int fd = ::open(ready.c_str(), O_RDONLY);
        ASSERT_EQ(::read(fd, &held, 1), 1);
        ::close(fd);
    }
    // Opening and closing the writing end gives the other process its end of file.
    const auto letGo = [&] { ::close(::open(release.c_str(), O_WRONLY)); };
    if (held != '1') {
        // The other process waits on the pipe even when its lock failed, so it is let go before
        // the test gives up.
        letGo();
        FAIL() << "the other program could not lock C2";
    }

    qvtest::ScriptedUi ui;
    {
        // The other program does not let go while the dialog asks: no waiting for it.
        struct NoLockWait
        {
            // The member initializer saves the old wait before the constructor's body sets it to
            // zero, and the destructor puts it back even if an ASSERT leaves the block early.
            int saved = g_Code4().lockWaitMs;
            NoLockWait() { g_Code4().lockWaitMs = 0; }
            ~NoLockWait() { g_Code4().lockWaitMs = saved; }
        } noWait;
        CEquipmentDlg dlg;
        dlg.AddEquipmentRecord(1);
        EXPECT_TRUE(dlg.InitDialog());
        CEquipmentComponentsDlg* page = dlg.ComponentsPage();
        page->Item<QPushButton>(CEquipmentComponentsDlg::IDC_LOAD)->click();
        QTreeWidget* list = page->List();
        EXPECT_EQ(list->topLevelItemCount(), 2);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            list->topLevelItem(i)->setSelected(true);
        // The boxes are expected in this order: the question first, then the error once the
        // deletes have been tried.
        ui.ExpectMessage(QStringLiteral("Are you sure you want to delete these records?"), IDYES);
        ui.ExpectMessage(QStringLiteral("The components still selected could not be deleted."),
                         IDOK, MB_OK | MB_ICONERROR);
        page->Item<QPushButton>(CEquipmentComponentsDlg::IDC_DELETE)->click();
        // The failure does not undo the rest: C1 leaves the list while C2 stays, still selected as
        // the message says.
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("C2"));
        EXPECT_TRUE(list->topLevelItem(0)->isSelected());
        EXPECT_TRUE(page->GetDlgItem(CEquipmentComponentsDlg::IDC_DELETE)->isEnabled());
        dlg.OnCancel();
    }
    letGo();
    // Has to follow letGo, because the other process exits only after the release pipe closes.
    // Exit code 0 confirms that the lock was held.
    EXPECT_EQ(holder.Wait().exitCode, 0);
    EXPECT_TRUE(ui.Done());
    // C1 is gone; C2 is still there, for its holder to go on with.
    std::vector<std::string> live;
    CBCMPNT& table = g_CBCMPNT();
    // With no index selected the records come in the order they were stored.
    table.SelectTag(nullptr);
    // ReadNext(0) reads the first record and ReadNext(1) the one after the current; any result but
    // 0 ends the loop.
    for (int rc = table.ReadNext(0); rc == 0; rc = table.ReadNext(1))
        live.push_back(table.szCID);
    EXPECT_EQ(live, (std::vector<std::string> {"C2"}));
}

} // namespace
