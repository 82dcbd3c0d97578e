// The maintenance dialogs over a demo directory: what each shows while its run works, how it
// ends, and that a failed run is shown as a failure.
#include "MaintenanceDialogs.h"
#include "FakeClock.h"
#include "MessageBox.h"
#include "Screenshot.h"
#include "SupervisorSession.h"
#include "TableSwap.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace qv::overseer;

// Drives the rebuild, archive, purge, lock and resync dialogs over a demo directory, with the
// answers to message boxes scripted before the dialog that raises them. Dialogs that start their
// own work go through RunToEnd, which waits inside the modal loop, lets the test look and then
// presses OK. Record is connected before such a run, so that Texts and InOrder can judge the
// progress texts afterwards. Whether work was really done is read from outside the dialog: the
// lock in g_CBSync and the files under dataDir. Scripts, hooks and recorders must be in place
// before DoModal, which returns only once the dialog has closed.
constexpr char kAskBackup[] = "Have you made a backup?";

// One progress text. okVisible is sampled when the text is signalled, so a later appearance of OK
// does not change it.
struct Shown
{
    int control;
    QString text;
    bool okVisible;
};

class MaintenanceDialogsTest : public LoggedInSupervisorTest
{
protected:
    void TearDown() override
    {
        // An empty hook removes the one a test installed. Doing it here also covers a test that
        // stopped early at a failed ASSERT; otherwise the failing rename would carry over into the
        // next test.
        SetRenameHook({});
        LoggedInSupervisorTest::TearDown();
    }

    // Every progress text of a dialog with whether OK could be seen at that moment.
    static void Record(CProgressTextDlg& dialog, std::vector<Shown>& shown)
    {
        // The dialog is also the context object, so the connection ends with it. The vector is
        // held by reference and must exist for as long as texts are shown.
        QObject::connect(&dialog, &CProgressTextDlg::TextShown, &dialog,
                         [&dialog, &shown](int control, const QString& text) {
                             shown.push_back({control, text, dialog.GetDlgItem(IDOK)->isVisible()});
                         });
    }

    // Runs a dialog that starts its work by itself; once the work has finished, `atEnd` looks
    // at it and OK closes it.
    template<class Dialog>
    static int RunToEnd(Dialog& dialog, const std::function<void()>& atEnd = {})
    {
        // With interval 0 the timer fires on each pass of the event loop, and so runs inside the
        // loop that DoModal starts below. It has to be started first, because DoModal does not
        // return until OnOK has closed the dialog.
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
            if (!dialog.Finished())
                return;
            // Stopped before anything else, so that the look and the OK happen once even if atEnd
            // or OnOK processes events.
            poll.stop();
            // atEnd is optional, and calling an empty std::function would throw.
            if (atEnd)
                atEnd();
            dialog.OnOK();
        });
        poll.start();
        return dialog.DoModal();
    }

    // The texts of one control, in the order shown.
    static std::vector<QString> Texts(const std::vector<Shown>& shown, int control)
    {
        std::vector<QString> texts;
        for (const Shown& s : shown)
            if (s.control == control)
                texts.push_back(s.text);
        return texts;
    }

    // True when `wanted` appear in `texts` in this order.
    static bool InOrder(const std::vector<QString>& texts, const std::vector<QString>& wanted)
    {
        // Counts how many wanted texts have been met so far; other texts in between are passed
        // over. For wanted {A, B}, the texts A, X, B move it 0, 1, 1, 2 and match, while B, A stop
        // at 1 and do not. An empty wanted list matches.
        size_t next = 0;
        for (const QString& text : texts)
            if (next < wanted.size() && text == wanted[next])
                ++next;
        return next == wanted.size();
    }

    // A backup slot gets its qvbkinfo.txt when a backup was made into it.
    bool BackupMade() const
    {
        const fs::path slots = fs::path(dataDir) / "QVBACKUP";
        // Without a backup there may be no folder, and the directory iterator would throw on a
        // missing one.
        if (!fs::exists(slots))
            return false;
        for (const auto& entry : fs::recursive_directory_iterator(slots))
            if (entry.path().filename() == "qvbkinfo.txt")
                return true;
        return false;
    }
};

TEST_F(MaintenanceDialogsTest, RebuildDeclinedBackupEndsCancelledWithNothingDone)
{
    ui.ExpectMessage(kAskBackup, IDNO, MB_YESNO | MB_ICONQUESTION);
    CRebuildDlg dialog;
    // Called directly and not through RunToEnd: answering No ends the dialog by itself, so there
    // is no OK to press.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(BackupMade());
    EXPECT_EQ(g_CBSync().FilesLocked(), 0);
}

TEST_F(MaintenanceDialogsTest, RebuildRefusesWhileSomeoneIsOnlineAndStaysOpen)
{
    MarkOnline({"JD"});
    ui.ExpectMessage(kAskBackup, IDYES);
    ui.ExpectMessage("Technicians are on-line. Rebuild NOT DONE!!!!", IDOK, MB_ICONSTOP);
    CRebuildDlg dialog;
    bool openAtEnd = false;
    // The look comes before RunToEnd presses OK, so openAtEnd shows that the refusal left the
    // dialog open. The IDOK result comes from that press, not from a rebuild.
    EXPECT_EQ(RunToEnd(dialog, [&] { openAtEnd = !dialog.IsEnded() && dialog.isVisible(); }), IDOK);
    EXPECT_TRUE(openAtEnd);
    EXPECT_FALSE(BackupMade());
    EXPECT_EQ(g_CBSync().FilesLocked(), 0);
}

TEST_F(MaintenanceDialogsTest, RebuildShowsItsStepsWithOkHiddenAndKeepsAnEarlierLock)
{
    // The lock is already held when the rebuild starts. The check at the end expects 1 again, so
    // the rebuild may release only a lock it took itself.
    ASSERT_EQ(g_CBSync().SetLock(1, "ADM"), 0);
    ui.ExpectMessage(kAskBackup, IDYES);
    CRebuildDlg dialog;
    std::vector<Shown> shown;
    Record(dialog, shown);
    bool okAtEnd = false;
    EXPECT_EQ(RunToEnd(dialog,
                       [&] {
                           okAtEnd = dialog.GetDlgItem(IDOK)->isVisible();
                           qvtest::SaveScreenshot(&dialog, "rebuild_databases");
                       }),
              IDOK);
    // The loop below would pass without checking anything if no text had been recorded.
    ASSERT_FALSE(shown.empty());
    for (const Shown& s : shown)
        EXPECT_FALSE(s.okVisible) << s.text.toStdString();
    EXPECT_TRUE(okAtEnd);
    // Only the order is fixed; further texts may come between these.
    EXPECT_TRUE(InOrder(Texts(shown, kStepControl),
                        {"Making Backup", "Rebuilding", "Cleaning Temporary Work Space",
                         "Resynchronize", "Resynchronization Successful", "Rebuild Successful"}));
    EXPECT_TRUE(
        InOrder(Texts(shown, kFileControl),
                {"Locations", "Technicians", "Users", "Tickets", "Archives", "Knowledge Base"}));
    EXPECT_EQ(dialog.GetDlgItemText(kStepControl), "Rebuild Successful");
    EXPECT_TRUE(BackupMade());
    EXPECT_EQ(g_CBSync().FilesLocked(), 1) << "the lock held before the rebuild stays";
}

TEST_F(MaintenanceDialogsTest, RebuildShowsTheFailureOfItsRun)
{
    // Returning false makes a rename fail. Only the one whose source is NEWTICK.DBT does, so the
    // run breaks at the ticket table while other renames go through.
    SetRenameHook(
        [](const fs::path& from, const fs::path&) { return from.filename() != "NEWTICK.DBT"; });
    const QString failure = QString::fromStdString("Rebuild NOT DONE!!!!\n\nUnable to replace "
                                                   + (fs::path(dataDir) / "CBTICK.DBT").string()
                                                   + "; the tables are as they were.");
    ui.ExpectMessage(kAskBackup, IDYES);
    ui.ExpectMessage(failure, IDOK, MB_ICONSTOP);
    CRebuildDlg dialog;
    std::vector<Shown> shown;
    Record(dialog, shown);
    QString last;
    RunToEnd(dialog, [&] { last = dialog.GetDlgItemText(kStepControl); });
    EXPECT_EQ(last, failure);
    // Looks at every text and not just the last, so a success shown briefly before the failure is
    // caught too.
    for (const Shown& s : shown)
        EXPECT_NE(s.text, "Rebuild Successful");
    EXPECT_EQ(g_CBSync().FilesLocked(), 0) << "the dialog's own lock is released";
}

TEST_F(MaintenanceDialogsTest, ArchivePickerStartsAtNewYearAndShowsOnlyForADate)
{
    // A day in mid-year tells 1 January of the current year apart from today's date.
    qvtest::FakeClock clock(2031, 6, 15, 10, 30);
    CArchiveDlg dialog;
    dialog.InitDialog();
    // A child of a hidden window is never visible, so without this the checks for a hidden picker
    // would prove nothing.
    dialog.show();
    EXPECT_EQ(dialog.Picker()->date(), QDate(2031, 1, 1));
    EXPECT_EQ(dialog.IsDlgButtonChecked(CArchiveDlg::IDC_TO_FIRST_OPEN), BST_CHECKED);
    // Each row starts from the state the row before left. The date choice comes twice, so the
    // picker has to appear again after it was hidden.
    const struct
    {
        int radio;
        bool pickerShown;
    } cases[] = {
        {CArchiveDlg::IDC_TO_DATE, true},
        {CArchiveDlg::IDC_ALL_CLOSED, false},
        {CArchiveDlg::IDC_TO_DATE, true},
        {CArchiveDlg::IDC_TO_FIRST_OPEN, false},
    };
    EXPECT_FALSE(dialog.Picker()->isVisible());
    for (const auto& c : cases) {
        dialog.Item<QRadioButton>(c.radio)->click();
        EXPECT_EQ(dialog.Picker()->isVisible(), c.pickerShown) << c.radio;
        EXPECT_EQ(dialog.GetDlgItem(CArchiveDlg::IDC_DATE_LABEL)->isVisible(), c.pickerShown);
    }
}

TEST_F(MaintenanceDialogsTest, ArchiveDescriptionFitsItsPlace)
{
    CArchiveDlg dialog;
    dialog.InitDialog();
    dialog.show();
    const QLabel* description = nullptr;
    // The label is found by its opening words.
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("Archiving removes")))
            description = label;
    ASSERT_NE(description, nullptr);
    // Too long for one line, the text wraps at the width of its place and fits its height.
    const QFontMetrics metrics(description->font());
    const int width = description->width();
    EXPECT_TRUE(metrics.horizontalAdvance(description->text()) <= width || description->wordWrap());
    // The height of 1000 is only room for the layout. The result is the height the text needs when
    // wrapped at the label's width, which must not exceed the label's own.
    EXPECT_LE(metrics.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, description->text())
                  .height(),
              description->height());
    qvtest::SaveScreenshot(&dialog, "archive_files");
}

TEST_F(MaintenanceDialogsTest, PurgeWarningCancelClosesThePurge)
{
    // Queued before the dialog exists, because the warning is modal and blocks DoModal. The lambda
    // then runs in the warning's own event loop, where the warning is the active modal window.
    QTimer::singleShot(0, [] {
        auto* warning = qobject_cast<CPurgeWarningDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(warning, nullptr) << "no warning";
        warning->OnCancel();
    });
    CPurgeDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(MaintenanceDialogsTest, PurgeWithoutAKindSaysSoAndDoesNothing)
{
    QTimer::singleShot(0, [] {
        auto* warning = qobject_cast<CPurgeWarningDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(warning, nullptr) << "no warning";
        warning->OnOK();
    });
    CPurgeDlg dialog;
    // Opens the warning and returns once the queued lambda has accepted it.
    dialog.InitDialog();
    ASSERT_FALSE(dialog.IsEnded());
    // isVisibleTo asks whether the button would show if the dialog did; the dialog is never shown
    // here, so isVisible would be false in any case.
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isVisibleTo(&dialog));
    ui.ExpectMessage("Neither check box is selected.", IDOK, MB_ICONSTOP);
    dialog.Item<QPushButton>(CPurgeDlg::IDC_START)->click();
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_FALSE(BackupMade());
    EXPECT_FALSE(fs::exists(fs::path(dataDir) / "PurgeLogU.txt"));
}

TEST_F(MaintenanceDialogsTest, LockControlOffersTheOtherStateAndReadsItAgainAtOk)
{
    // In "locked meanwhile" the dialog opens at 0 and offers Lock, which is ticked. The lock then
    // becomes 1 before OK, so there is nothing left to do: the result is IDCANCEL and the lock
    // stays 1.
    const struct
    {
        const char* name;
        bool lockedAtOpen;
        bool lockedAtOk; // another supervisor may change it while the dialog is open
        bool tick;
        int result;
        bool lockedAfter;
    } cases[] = {
        {"lock", false, false, true, IDOK, true},
        {"unlock", true, true, true, IDOK, false},
        {"nothing ticked", false, false, false, IDCANCEL, false},
        {"nothing ticked while locked", true, true, false, IDCANCEL, true},
        {"locked meanwhile", false, true, true, IDCANCEL, true},
        {"unlocked meanwhile", true, false, true, IDCANCEL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(g_CBSync().SetLock(c.lockedAtOpen ? 1 : 0, "ADM"), 0);
        CLockControlDlg dialog;
        dialog.InitDialog();
        const int offered = c.lockedAtOpen ? CLockControlDlg::IDC_ALLOW : CLockControlDlg::IDC_LOCK;
        const int other = c.lockedAtOpen ? CLockControlDlg::IDC_LOCK : CLockControlDlg::IDC_ALLOW;
        EXPECT_EQ(dialog.GetDlgItemText(CLockControlDlg::IDC_STATE),
                  c.lockedAtOpen ? "The files are Locked" : "The files are NOT Locked");
        EXPECT_TRUE(dialog.GetDlgItem(offered)->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.GetDlgItem(other)->isVisibleTo(&dialog));
        if (c.tick)
            dialog.CheckDlgButton(offered, BST_CHECKED);
        // Set under another id after the box is ticked, so OK meets a state the dialog has not
        // shown.
        ASSERT_EQ(g_CBSync().SetLock(c.lockedAtOk ? 1 : 0, "MS"), 0);
        dialog.OnOK();
        EXPECT_EQ(dialog.ModalResult(), c.result);
        EXPECT_EQ(g_CBSync().FilesLocked(), c.lockedAfter ? 1 : 0);
    }
    // Leaves the files unlocked whatever the last row ended with.
    g_CBSync().SetLock(0, "ADM");
}

TEST_F(MaintenanceDialogsTest, ResyncShowsOkOnlyAtTheEnd)
{
    CResyncDlg dialog;
    std::vector<Shown> shown;
    Record(dialog, shown);
    bool okAtEnd = false;
    // OK is looked at after the work has finished but before RunToEnd presses it.
    RunToEnd(dialog, [&] { okAtEnd = dialog.GetDlgItem(IDOK)->isVisible(); });
    ASSERT_FALSE(shown.empty());
    for (const Shown& s : shown)
        EXPECT_FALSE(s.okVisible) << s.text.toStdString();
    EXPECT_TRUE(okAtEnd);
    EXPECT_EQ(Texts(shown, kStepControl).back(), "Resynchronization Successful");
}

} // namespace
