// The guards in front of the maintenance commands, against a counter table in which desk
// programs have marked technicians on line: each command's refusal, the backup question, and the
// lock of the data files held for exactly the time of a rename dialog.
#include "MessageBox.h"
#include "PeopleTables.h"
#include "SupervisorSession.h"

#include <QString>

namespace {

using SupervisorFrame = qv::overseer::CMainFrame;

// The archive, purge, structure report and table view cases expect this text. Resync has its own
// wording, and the rename commands list the technicians by id.
constexpr char kRefusal[] = "Technicians are on-line. Please have everyone log out!";
constexpr char kBackup[] = "Have you made a CURRENT backup???";
// Expected as the first question once two technicians are online; with one or none, kBackup comes
// first.
constexpr char kStillLoggedIn[]
    = "Quorvane has found technicians still logged in. This MAY be incorrect. Failure to log out "
      "of Quorvane before shutting off the computer can cause this. Are you are certain all "
      "technicians are really out of Quorvane?";

class GuardsTest : public LoggedInSupervisorTest
{
protected:
    // Counts the runs of every dialog the guarded commands open.
    std::map<SupervisorDialog, int> runs;
    // Puts a counting handler in place of five dialogs, so a command that gets past its guard runs
    // the handler and receives IDOK. An entry of runs is created by the first ++runs[d], so an
    // empty map proves that no handler ran. Reading runs[d] in a test also creates an entry, with
    // 0.
    void CountRuns()
    {
        for (SupervisorDialog d :
             {SupervisorDialog::Resync, SupervisorDialog::Archive, SupervisorDialog::Purge,
              SupervisorDialog::DatabaseTable, SupervisorDialog::ChangeName})
            SetSupervisorDialog(d, [this, d](QWidget*, int) {
                ++runs[d];
                return IDOK;
            });
    }
};

// One expected message box: its text, the answer handed back to the command, and its MB_ style
// flags.
struct Box
{
    const char* text;
    int answer;
    unsigned type;
};

// With one technician online, archive and purge still ask about the backup first: IDNO ends them
// with their cancel message, IDYES leads on to kRefusal. The rename commands offer Retry instead;
// JD is still marked, so the same box comes back until Cancel.
TEST_F(GuardsTest, EveryGuardedCommandRefusesWhileATechnicianIsOnline)
{
    MarkOnline({"JD"});
    CountRuns();
    const struct
    {
        const char* name;
        int command;
        std::vector<Box> boxes;
    } cases[] = {
        {"Resynchronize",
         32787,
         {{"Technicians are on-line. Resync NOT DONE!!!!", IDOK, MB_ICONSTOP}}},
        {"Archive, backup made",
         32789,
         {{kBackup, IDYES, MB_YESNO | MB_ICONQUESTION}, {kRefusal, IDOK, MB_ICONSTOP}}},
        {"Archive, no backup",
         32789,
         {{kBackup, IDNO, MB_YESNO | MB_ICONQUESTION}, {"Archive canceled", IDOK, MB_ICONSTOP}}},
        {"Purge, backup made",
         32926,
         {{kBackup, IDYES, MB_YESNO | MB_ICONQUESTION}, {kRefusal, IDOK, MB_ICONSTOP}}},
        {"Purge, no backup",
         32926,
         {{kBackup, IDNO, MB_YESNO | MB_ICONQUESTION},
          {"Advanced purge canceled", IDOK, MB_ICONSTOP}}},
        {"Report Database File Structures", 32794, {{kRefusal, IDOK, MB_ICONSTOP}}},
        {"User Names, cancelled",
         32920,
         {{"The following technicians are still online.\nJD\nPlease have them log out to "
           "continue.",
           IDCANCEL, MB_RETRYCANCEL | MB_ICONSTOP}}},
        {"Vendor Names, retried then cancelled",
         32924,
         {{"The following technicians are still online.\nJD\nPlease have them log out to "
           "continue.",
           IDRETRY, MB_RETRYCANCEL | MB_ICONSTOP},
          {"The following technicians are still online.\nJD\nPlease have them log out to "
           "continue.",
           IDCANCEL, MB_RETRYCANCEL | MB_ICONSTOP}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The answers are queued before the command runs, because the boxes come up inside
        // RunCommand.
        for (const Box& box : c.boxes)
            ui.ExpectMessage(QString::fromLatin1(box.text), box.answer, box.type);
        frame->RunCommand(c.command);
        // Checked in every pass, so that a box that did not appear is reported under the name of
        // its own case.
        EXPECT_TRUE(ui.Done());
        EXPECT_EQ(g_CBSync().FilesLocked(), 0) << "nothing is locked by a refused command";
    }
    // The table view commands are 32801 to 32810, and they refuse at once, without a backup
    // question.
    for (int table = 1; table <= 10; ++table) {
        SCOPED_TRACE(table);
        ui.ExpectMessage(QString::fromLatin1(kRefusal), IDOK, MB_ICONSTOP);
        frame->RunCommand(32800 + table);
    }
    EXPECT_TRUE(runs.empty()) << "no dialog ran";
    EXPECT_EQ(OnlineList(), "JD");
    EXPECT_NE(qv::overseer::g_CBTech().Table(), nullptr) << "a refusal leaves the tables open";
}

// Two marks change the first question. IDNO cancels the archive before the backup is mentioned.
// IDYES takes the purge on to the backup question, yet it still ends in kRefusal, because the
// answer does not clear the marks in the counter table.
TEST_F(GuardsTest, WithTwoTechniciansOnlineTheBackupQuestionAsksWhetherTheyAreReallyOut)
{
    MarkOnline({"JD", "MS"});
    CountRuns();
    ui.ExpectMessage(QString::fromLatin1(kStillLoggedIn), IDNO, MB_YESNO | MB_ICONQUESTION);
    ui.ExpectMessage("Archive canceled", IDOK, MB_ICONSTOP);
    frame->RunCommand(32789);

    ui.ExpectMessage(QString::fromLatin1(kStillLoggedIn), IDYES, MB_YESNO | MB_ICONQUESTION);
    ui.ExpectMessage(QString::fromLatin1(kBackup), IDYES, MB_YESNO | MB_ICONQUESTION);
    ui.ExpectMessage(QString::fromLatin1(kRefusal), IDOK, MB_ICONSTOP);
    frame->RunCommand(32926);

    ui.ExpectMessage("The following technicians are still online.\nJD,MS\nPlease have them log "
                     "out to continue.",
                     IDCANCEL);
    frame->RunCommand(32921);
    EXPECT_TRUE(runs.empty());
}

// The counterpart of the refusals: the maintenance commands ask only for the backup, while the
// table view and the rename open their dialog without a question.
TEST_F(GuardsTest, WithNobodyOnlineTheCommandsOpenTheirDialogs)
{
    CountRuns();
    const struct
    {
        const char* name;
        int command;
        std::vector<Box> boxes;
        SupervisorDialog dialog;
    } cases[] = {
        {"Resynchronize",
         32787,
         {{kBackup, IDYES, MB_YESNO | MB_ICONQUESTION}},
         SupervisorDialog::Resync},
        {"Archive",
         32789,
         {{kBackup, IDYES, MB_YESNO | MB_ICONQUESTION}},
         SupervisorDialog::Archive},
        {"Purge", 32926, {{kBackup, IDYES, MB_YESNO | MB_ICONQUESTION}}, SupervisorDialog::Purge},
        {"View DB Structures, Vendor", 32808, {}, SupervisorDialog::DatabaseTable},
        {"Location IDs", 32921, {}, SupervisorDialog::ChangeName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Box& box : c.boxes)
            ui.ExpectMessage(QString::fromLatin1(box.text), box.answer, box.type);
        // The counts run on from case to case, so each case is measured against the count before
        // it.
        const int before = runs[c.dialog];
        frame->RunCommand(c.command);
        EXPECT_TRUE(ui.Done());
        EXPECT_EQ(runs[c.dialog], before + 1);
    }
    // Resync declined at the backup question.
    ui.ExpectMessage(QString::fromLatin1(kBackup), IDNO);
    ui.ExpectMessage("Resync canceled", IDOK, MB_ICONSTOP);
    frame->RunCommand(32787);
    // Still the one run from the first case above: the declined command added none.
    EXPECT_EQ(runs[SupervisorDialog::Resync], 1);
}

TEST_F(GuardsTest, ARenameHoldsTheLockOfTheDataFilesForTheTimeOfItsDialogOnly)
{
    const struct
    {
        const char* name;
        int command;
        int kind;
        // True when the files are already locked before the command. The rename must then leave
        // that lock in place, and otherwise release its own.
        bool lockedBefore;
    } cases[] = {
        {"User Names on free files", 32920, 1, false},
        {"Location IDs on free files", 32921, 2, false},
        {"Equipment IDs on files locked through Lock/Unlock", 32923, 4, true},
        {"Vendor Names on free files", 32924, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.lockedBefore) {
            ASSERT_EQ(g_CBSync().SetLock(1, "ADM"), 0);
        }
        int kind = 0;
        std::string locker;
        // Starts at -1, and kind at 0, so that a dialog that never ran cannot pass for one that
        // ran with the files locked.
        int lockedDuring = -1;
        // Samples the lock from inside the dialog, the only moment at which it can be seen. The
        // handler refers to locals of this pass, so each pass installs its own.
        SetSupervisorDialog(SupervisorDialog::ChangeName, [&](QWidget*, int k) {
            kind = k;
            lockedDuring = g_CBSync().FilesLocked();
            g_CBSync().GetLockerID(locker);
            return IDOK;
        });
        frame->RunCommand(c.command);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(lockedDuring, 1);
        EXPECT_EQ(locker, "ADM");
        EXPECT_EQ(g_CBSync().FilesLocked(), c.lockedBefore ? 1 : 0);
        // The Equipment case ends with the files still locked; without this the Vendor case would
        // not start on free files.
        g_CBSync().SetLock(0, "ADM");
    }
}

TEST_F(GuardsTest, TheStructureReportClosesTheTablesAndWritesItsFileWhenNobodyIsOnline)
{
    ASSERT_NE(qv::overseer::g_CBTech().Table(), nullptr) << "opened by the login";
    frame->RunCommand(32794);
    EXPECT_EQ(qv::overseer::g_CBTech().Table(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dataDir) / "DBSumm.txt"));
}

// CountRuns is not called here, so the commands reach their built-in notice. The rename must
// release its lock on this path too.
TEST_F(GuardsTest, ADialogThatIsNotBuiltYetSaysSo)
{
    ui.ExpectMessage(QString::fromLatin1(kBackup), IDYES);
    ui.ExpectMessage("The Resynchronize dialog is not built yet.");
    frame->RunCommand(32787);
    ui.ExpectMessage("The Change Name dialog is not built yet.");
    frame->RunCommand(32920);
    EXPECT_EQ(g_CBSync().FilesLocked(), 0);
}

} // namespace
