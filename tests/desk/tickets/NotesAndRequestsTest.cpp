// The Notes shelf with its viewer, and the help requests users leave as .HMR files: listing,
// reading the fixed layout safely, making a ticket for the sender and deleting by renaming.
#include "CBSync.h"
#include "CHelpRequestDlg.h"
#include "CNotesDlg.h"
#include "CSpellEdit.h"
#include "ModalSteps.h"
#include "Screenshot.h"
#include "SystemSettings.h"
#include "TicketDlgFixture.h"
#include "TicketOpening.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Exercises the Notes shelf and the help request list against real files in the test's own folder.
// Each test writes its files first and then calls InitDialog, which is when the dialogs fill their
// lists; files added later need OnRefresh. Handlers are called directly rather than by clicks.
// Expected messages are announced through ui before the call that raises them, and steps for a
// nested dialog are queued before the call that opens it, because that call returns only after the
// dialog closes.
class NotesAndRequestsTest : public TicketDlgFixture
{
protected:
    fs::path Dir() const { return fs::path(env.dir.str()); }
    // Creates the parent folders first, so a test can write "NOTES/zeta.NTS" without preparing
    // NOTES.
    void Put(const fs::path& relative, const std::string& bytes)
    {
        const fs::path p = Dir() / relative;
        fs::create_directories(p.parent_path());
        qvtest::WriteFile(p, bytes);
    }
    // Looks once, on the next turn of the event loop, which comes inside the call that opens the
    // dialog. Arrange it directly before that call, and let `steps` close the dialog so that the
    // call can return. Unlike WhenModal it accepts a visible top-level window of class T that is
    // not the active modal one, and it does not look again.
    template<class T> static void WhenShown(std::function<void(T*)> steps)
    {
        // `steps` is captured by value because the timer fires after this function has returned.
        QTimer::singleShot(0, [steps] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) {
                    steps(d);
                    return;
                }
            ADD_FAILURE() << "no " << T::staticMetaObject.className() << " was shown";
        });
    }
    static QStringList Names(CNotesDlg& dlg)
    {
        QStringList names;
        auto* list = dlg.Item<QListWidget>(CNotesDlg::IDC_LIST);
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
    static void Select(CNotesDlg& dlg, const QString& name)
    {
        auto* list = dlg.Item<QListWidget>(CNotesDlg::IDC_LIST);
        // value(0) gives a null pointer when no entry has the name, which leaves the list without
        // a current item instead of reading past an empty result.
        list->setCurrentItem(list->findItems(name, Qt::MatchExactly).value(0));
    }

    // A request in the fixed layout: each area filled from its start, the rest zero bytes.
    static std::string FixedRequest(const std::string& date, const std::string& time,
                                    const std::string& sender, const std::string& body)
    {
        // The header takes 55 bytes: date at 0 to 9, time at 10 to 19, sender at 20 to 54.
        // "12/25/06" fills 8 bytes and leaves 8 and 9 zero. The texts must fit their areas of 10,
        // 10 and 35 bytes, or they spill into the next one. The body starts at 55 and ends with
        // one zero byte.
        std::string bytes(55, '\0');
        bytes.replace(0, date.size(), date);
        bytes.replace(10, time.size(), time);
        bytes.replace(20, sender.size(), sender);
        return bytes + body + std::string(1, '\0');
    }
    // Call this before InitDialog, so that the dialog finds its folder in the settings.
    void UseRequestFolder()
    {
        fs::create_directories(Dir() / "requests");
        std::snprintf(g_SystemSettings.szHelpRequestDir, sizeof g_SystemSettings.szHelpRequestDir,
                      "%s", (Dir() / "requests").c_str());
    }
    static QStringList Rows(CHelpRequestDlg& dlg)
    {
        QStringList rows;
        auto* list = dlg.Item<QTreeWidget>(CHelpRequestDlg::IDC_LIST);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0) + QLatin1Char('|')
                    + list->topLevelItem(i)->text(1);
        return rows;
    }
    // The current item and the selection are separate states in a tree widget, so both are put on
    // the same row after the old selection is cleared. The row must exist, since topLevelItem
    // returns null for one out of range.
    static void SelectRow(CHelpRequestDlg& dlg, int row)
    {
        auto* list = dlg.Item<QTreeWidget>(CHelpRequestDlg::IDC_LIST);
        list->clearSelection();
        list->setCurrentItem(list->topLevelItem(row));
        list->topLevelItem(row)->setSelected(true);
    }
};

TEST_F(NotesAndRequestsTest, NotesListsNamesSortedWithoutDotNames)
{
    Put("NOTES/zeta.NTS", "z");
    Put("NOTES/alpha.doc", "a");
    Put("NOTES/Beta.nts", "b");
    Put("NOTES/.hidden", "h");
    // A subfolder is listed like a file. "Beta.nts" after "alpha.doc" shows that the order ignores
    // case: by character code, B (66) would come before a (97).
    fs::create_directories(Dir() / "NOTES" / "procedures");
    CNotesDlg dlg;
    dlg.InitDialog();
    EXPECT_EQ(Names(dlg), (QStringList {QStringLiteral("alpha.doc"), QStringLiteral("Beta.nts"),
                                        QStringLiteral("procedures"), QStringLiteral("zeta.NTS")}));
}

TEST_F(NotesAndRequestsTest, AnEmptyOrMissingNotesFolderSaysSo)
{
    for (bool make : {false, true}) {
        SCOPED_TRACE(make ? "empty folder" : "no folder");
        // The folder is removed under any spelling, because "NOTES" and "notes" are two folders on
        // a case-sensitive file system.
        for (const auto& entry : fs::directory_iterator(Dir()))
            if (QString::fromStdString(entry.path().filename().string())
                    .compare(QStringLiteral("notes"), Qt::CaseInsensitive)
                == 0)
                fs::remove_all(entry.path());
        // The dot name is left out of the list, so a folder holding just this file counts as
        // empty.
        if (make)
            Put("notes/.only-hidden", "");
        ui.ExpectMessage(QStringLiteral("The Notes directory is empty"), IDOK,
                         MB_OK | MB_ICONERROR);
        CNotesDlg dlg;
        dlg.InitDialog();
        EXPECT_TRUE(Names(dlg).isEmpty());
    }
}

// A note file, whatever the case of its extension, opens in the viewer with its text; an empty
// one gives an empty viewer and no message; anything else goes to the desktop.
TEST_F(NotesAndRequestsTest, LaunchShowsNotesInTheViewerAndHandsOthersToTheDesktop)
{
    Put("NOTES/NAME.NtS", "Call the vendor first.\r\nThen reboot.");
    Put("NOTES/empty.nts", "");
    Put("NOTES/b.doc", "doc");
    CNotesDlg dlg;
    dlg.InitDialog();
    struct Case
    {
        const char* name;
        const char* text; // nullptr: not a note
    };
    const Case cases[] = {
        {"NAME.NtS", "Call the vendor first.\r\nThen reboot."},
        {"empty.nts", ""},
        {"b.doc", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the count of one below covers this launch alone.
        shell.opened.clear();
        Select(dlg, QString::fromLatin1(c.name));
        bool shown = false;
        // An empty text is still a note and must open the viewer; a null pointer marks a file that
        // must not.
        if (c.text) {
            WhenShown<CNtsViewerDlg>([&](CNtsViewerDlg* viewer) {
                shown = true;
                auto* edit = viewer->Item<QPlainTextEdit>(CNtsViewerDlg::IDC_TEXT);
                // QPlainTextEdit hands back its lines parted by a single line feed, so the
                // expected text drops the carriage returns.
                EXPECT_EQ(edit->toPlainText(), QString::fromLatin1(c.text).replace("\r\n", "\n"));
                EXPECT_TRUE(edit->isReadOnly());
                viewer->OnCancel();
            });
        }
        dlg.OnLaunch();
        EXPECT_EQ(shown, c.text != nullptr);
        if (c.text) {
            EXPECT_TRUE(shell.opened.empty());
        } else {
            ASSERT_EQ(shell.opened.size(), 1u);
            EXPECT_EQ(fs::path(shell.opened[0].toLocalFile().toStdString()).filename(), c.name);
        }
    }
}

TEST_F(NotesAndRequestsTest, RequestsAreListedInReverseNameOrderWithMonthFirstDates)
{
    UseRequestFolder();
    // The switch for day-first dates is on, yet the rows below keep the month first: 12/25/06
    // becomes 12/25/2006.
    g_SystemSettings.bInternationalDates = 1;
    Put("requests/a.HMR", FixedRequest("12/25/06", "02:15 PM", "Ann Smith", "No sound"));
    // These 14 bytes are shorter than the 55-byte header. The file keeps its row, with sender and
    // date blank, which Rows gives as "|".
    Put("requests/b.hmr", std::string("HR7 newer form"));
    // Every area filled to its end, no zero byte anywhere, and longer than the layout.
    std::string full(2000, 'x');
    full.replace(0, 10, "01/02/2007");
    // The explicit length of 10 keeps the two zero bytes after the 8 characters; without it the
    // string would end at the first zero.
    full.replace(10, 10, std::string("09:05 AM\0\0", 10));
    Put("requests/c.HMR", full);
    Put("requests/old.HMD", FixedRequest("01/01/06", "01:00 AM", "Gone", "deleted"));
    CHelpRequestDlg dlg;
    dlg.InitDialog();
    // The order is c, b, a, and old.HMD is not listed. The 35 x's show that a sender without a
    // zero byte ends at its area's edge and does not run on into the body.
    EXPECT_EQ(Rows(dlg), (QStringList {QString(35, u'x') + QStringLiteral("|01/02/2007 09:05 AM"),
                                       QStringLiteral("|"),
                                       QStringLiteral("Ann Smith|12/25/2006 02:15 PM")}));
    ASSERT_EQ(dlg.Requests().size(), 3u);
    // Requests() has c.HMR at index 2 although it is row 0, so a row number is not an index into
    // it. The file has 2000 bytes, but the body stops where the layout ends.
    EXPECT_EQ(dlg.Requests()[2]->strBody.size(), kHelpRequestFileSize - 55);
    SelectRow(dlg, 2);
    EXPECT_EQ(dlg.GetDlgItemText(CHelpRequestDlg::IDC_FROM), QStringLiteral("Ann Smith"));
    EXPECT_EQ(dlg.GetDlgItemText(CHelpRequestDlg::IDC_BODY), QStringLiteral("No sound"));
    // The dialog is never shown here, so isVisible would be false for every control. isVisibleTo
    // tells whether this one would appear along with the dialog.
    EXPECT_FALSE(dlg.GetDlgItem(CHelpRequestDlg::IDC_ATTACHMENTS)->isVisibleTo(&dlg));
    qvtest::SaveScreenshot(&dlg, QStringLiteral("HelpRequestDlg"));
}

// Make Ticket is refused for an unknown sender, without the right to add tickets, and while
// the files are locked.
TEST_F(NotesAndRequestsTest, MakeTicketIsRefusedWhenItCannotAddTheTicket)
{
    UseRequestFolder();
    AddUser("Ann Smith", "", "2");
    // Nine characters and 26 blanks fill the sender's 35 bytes completely. The blanks must not
    // count when the user is looked up.
    Put("requests/a.HMR", FixedRequest("12/25/06", "02:15 PM", "Ann Smith" + std::string(26, ' '),
                                       "No sound"));
    Put("requests/b.HMR", FixedRequest("12/25/06", "02:15 PM", "Nobody Here", "?"));
    CHelpRequestDlg dlg;
    dlg.InitDialog();
    ASSERT_EQ(Rows(dlg).size(), 2);

    SelectRow(dlg, 0); // b.HMR
    ui.ExpectMessage(QStringLiteral("Unable to add ticket for this help request.\n\nReason: "
                                    "Unable to find user Nobody Here"));
    dlg.OnMakeTicket();

    // a.HMR has a known sender, so the two refusals that follow come from the missing right and
    // from the lock.
    SelectRow(dlg, 1);
    auto& rights = g_SystemSettings.aSecurityLevels[g_nCurSecurityLevel].abRights;
    rights[CHelpRequestDlg::kRightAddTickets] = 0;
    ui.ExpectMessage(QStringLiteral("Your security level does not allow adding tickets."));
    dlg.OnMakeTicket();
    // The right is given back before the lock is set, so that the lock is the one reason left.
    rights[CHelpRequestDlg::kRightAddTickets] = 1;

    ASSERT_EQ(g_CBSync().SetLock(1, "SUP"), 0);
    ASSERT_EQ(g_CBSync().FilesLocked(), 1);
    ui.ExpectMessage(QString::fromLatin1(FilesLockedText("SUP")));
    dlg.OnMakeTicket();
    g_CBSync().SetLock(0, "");
}

// Make Ticket opens a new ticket of the sender with the request's text as its problem; OK saves
// it, Cancel writes nothing.
TEST_F(NotesAndRequestsTest, MakeTicketOpensANewTicketOfTheSender)
{
    g_SystemSettings.bLocationNotRequired = 1;
    UseRequestFolder();
    AddUser("Ann Smith", "", "2");
    Put("requests/a.HMR",
        FixedRequest("12/25/06", "02:15 PM", "Ann Smith" + std::string(26, ' '), "No sound"));
    CHelpRequestDlg dlg;
    dlg.InitDialog();
    SelectRow(dlg, 0);
    // Cancel goes first, so the record count is 0 after it and 1 after OK. The same row serves
    // both rounds, as a cancelled ticket leaves the request in place.
    for (const int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
        QString user, problem;
        bool isNew = false;
        // The values are copied out while the ticket is open and compared once OnMakeTicket has
        // returned. Capturing by reference works because the steps run inside that call.
        WhenModal<CTicketDlg>([&](CTicketDlg* ticket) {
            user = ticket->GetDlgItemText(CTicketDlg::IDC_USER_NAME);
            problem = ticket->Sheet().m_ResolutionPage.ProblemEdit()->toPlainText();
            isNew = ticket->m_bNewTicket != 0;
            button == IDOK ? ticket->OnOK() : ticket->OnCancel();
        });
        dlg.OnMakeTicket();
        EXPECT_EQ(user, QStringLiteral("Ann Smith"));
        EXPECT_EQ(problem, QStringLiteral("No sound"));
        EXPECT_TRUE(isNew);
        EXPECT_EQ(g_CBTick().GetRecCount(), button == IDOK ? 1 : 0);
    }
    CTicketRecord saved;
    ASSERT_EQ(g_CBTick().LoadRecord(1, saved), 1);
    EXPECT_EQ(saved.strUserName, "Ann Smith");
    EXPECT_EQ(saved.strProblem, "No sound");
    EXPECT_EQ(saved.strTicketNr, "000001");
}

// Delete renames .HMR to .HMD; an older .HMD of the same name is kept and the row stays.
TEST_F(NotesAndRequestsTest, DeleteRenamesTheFileAndKeepsAnExistingHmd)
{
    UseRequestFolder();
    Put("requests/a.HMR", FixedRequest("12/25/06", "02:15 PM", "Ann", "new"));
    Put("requests/b.HMR", FixedRequest("12/25/06", "02:15 PM", "Bob", "new"));
    Put("requests/b.HMD", "older");
    CHelpRequestDlg dlg;
    dlg.InitDialog();
    // Rows run in reverse name order, so b.HMR is row 0 and a.HMR row 1. Once a.HMR is gone, b.HMR
    // is still row 0.
    SelectRow(dlg, 1); // a.HMR
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this help request?"), IDYES);
    dlg.OnDeleteRequest();
    EXPECT_FALSE(fs::exists(Dir() / "requests/a.HMR"));
    EXPECT_TRUE(fs::exists(Dir() / "requests/a.HMD"));
    EXPECT_EQ(Rows(dlg).size(), 1);

    SelectRow(dlg, 0); // b.HMR
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this help request?"), IDYES);
    // The new name differs in its last letter, so the expected text swaps R for D. The
    // two-argument arg fills both places in one pass, so a percent sign in the path is not taken
    // for a placeholder.
    const QString b = QString::fromStdString((Dir() / "requests/b.HMR").string());
    ui.ExpectMessage(QStringLiteral("Unable to rename %1 to %2: Destination file exists")
                         .arg(b, b.left(b.size() - 1) + QLatin1Char('D')),
                     IDOK, MB_OK | MB_ICONERROR);
    dlg.OnDeleteRequest();
    EXPECT_EQ(qvtest::ReadFile(Dir() / "requests/b.HMD"), "older");
    EXPECT_TRUE(fs::exists(Dir() / "requests/b.HMR"));
    EXPECT_EQ(Rows(dlg).size(), 1);

    // Another desk deleted the rest: Refresh shows an empty list.
    fs::remove(Dir() / "requests/b.HMR");
    dlg.OnRefresh();
    EXPECT_TRUE(Rows(dlg).isEmpty());
}

} // namespace
