// The record dialog frame on the User dialog: its commands (print template choice, link, mail,
// memo, audit, help), field-name editing mode, the Equipment page and the Other page; and the
// rendered pages with a header picture.
#include "AuditLaunch.h"
#include "CBEQUP.h"
#include "CEmbeddedSheet.h"
#include "CFieldLabel.h"
#include "CInstructionsDlg.h"
#include "CRecordUDFPage.h"
#include "CEmailMessageDlg.h"
#include "CUserEquipmentDlg.h"
#include "CUserPages.h"
#include "CommandBars.h"
#include "EquipmentDialogOpener.h"
#include "MailCommands.h"
#include "MemoFiles.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "ShellRecorder.h"
#include "UserDlgFixture.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Records the print runs instead of opening the print window.
class PrintingUserDlg : public CUserDlg
{
public:
    using CUserDlg::CUserDlg;
    // Keeps both arguments, so a test can tell which template was chosen and whether a preview was
    // asked for.
    void RunPrintView(const std::string& templateName, int preview) override
    {
        printed.push_back({templateName, preview});
    }
    // One entry per print run, in order. An empty list means the command stopped before it reached
    // printing.
    std::vector<std::pair<std::string, int>> printed;
};

// gtest builds a fresh fixture for each test, so the recorder's lists of started programs and
// opened URLs begin empty, but they keep growing within one test. A test that loops over cases and
// counts starts has to clear them itself.
class UserDlgFrameTest : public UserDlgFixture
{
protected:
    qvtest::ShellRecorder shell;

    void TearDown() override
    {
        // These three outlive a test. An opener registered by a test captures that test's local
        // vector by reference, so leaving it in place would leave a dangling reference behind. The
        // page's sort order is static and would reorder the lists of later tests. The base class
        // goes last, as it undoes the setup these rest on.
        g_bEditFieldNames = 0;
        RegisterEquipmentDialogOpener({});
        CUserEquipmentDlg::Sort() = {};
        UserDlgFixture::TearDown();
    }
    // A stored user opened for editing.
    template<class Dlg = CUserDlg> std::unique_ptr<Dlg> OpenStored(long recNo)
    {
        // The record number has to be set before InitDialog, which loads the record. Numbers count
        // from 1, so the first row given to AddUsers is OpenStored(1). A failed InitDialog is only
        // recorded, because gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        auto dlg = std::make_unique<Dlg>(0, QString(), 0, -1);
        dlg->m_nRecordNumber = static_cast<int>(recNo);
        EXPECT_TRUE(dlg->InitDialog());
        return dlg;
    }
    static QStringList RowTexts(QTreeWidget* list, int column)
    {
        // Texts come in display order, so comparing the result checks the sorting as well as the
        // contents.
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(column);
        return texts;
    }
};

TEST_F(UserDlgFrameTest, PrintStoresWithoutSavingAndTakesTheTechniciansTemplateFirst)
{
    // The technician's template wins when both are set, the system's is used when the technician
    // has none, and with neither the command prints nothing. The third row is the one that proves
    // the precedence.
    struct Case
    {
        const char* technician;
        const char* system;
        const char* used; // nullptr: nothing printed
    } cases[] = {
        {"", "", nullptr},
        {"", "USERS.TPU", "USERS.TPU"},
        {"MINE.TPU", "USERS.TPU", "MINE.TPU"},
        {"MINE.TPU", "", "MINE.TPU"},
    };
    for (const Case& c : cases) {
        std::strcpy(g_pTechProfile->szPrintUser, c.technician);
        std::strcpy(g_SystemSettings.aszPrintTemplate[kPrintUser], c.system);
        qvtest::ScriptedUi ui;
        PrintingUserDlg dlg(1, QStringLiteral("Kim"), 0, -1);
        ASSERT_TRUE(dlg.InitDialog());
        // Typed after InitDialog, so "Clerk" can reach m_User only if the command itself stores
        // the controls first.
        dlg.SetDlgItemText(CUserDlg::IDC_TITLE, QStringLiteral("Clerk"));
        dlg.Bars()->Action(CRecordDlg::ID_PRINT_PREVIEW)->trigger();
        if (c.used) {
            ASSERT_EQ(dlg.printed.size(), 1u) << c.technician << "/" << c.system;
            // The 1 is the preview argument, since the action triggered is the print preview.
            EXPECT_EQ(dlg.printed[0], std::make_pair(std::string(c.used), 1));
        } else {
            EXPECT_TRUE(dlg.printed.empty());
        }
        // What is printed is what the technician sees; nothing reaches the table.
        EXPECT_EQ(dlg.m_User.strTitle, "Clerk");
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_TRUE(StoredUsers().empty());
    }
}

TEST_F(UserDlgFrameTest, CommandsThatStoreFirstDoNothingWhenTheStoreIsRefused)
{
    // Print and link are given a template and a program, so that they could go ahead if the store
    // succeeded. Without these the empty lists below would prove nothing about the refused store.
    std::strcpy(g_pTechProfile->szPrintUser, "MINE.TPU");
    std::strcpy(g_pTechProfile->aExternal[1].szCommand, "/usr/bin/true");
    std::strcpy(g_pTechProfile->aExternal[1].szMenuText, "CRM");
    for (int command : {int(CRecordDlg::ID_PRINT), int(CRecordDlg::ID_LINK),
                        int(CRecordDlg::ID_EMAIL)}) {
        qvtest::ScriptedUi ui;
        PrintingUserDlg dlg(1, QString(), 0, -1); // an empty name only beeps
        ASSERT_TRUE(dlg.InitDialog());
        // Called directly rather than through the bar's action, so the command's own handling is
        // reached whether or not its action is enabled.
        dlg.OnCommand(command);
        // Exactly one beep and no box: the store is tried once and the command gives up quietly.
        EXPECT_EQ(ui.beeps.size(), 1u) << command;
        EXPECT_TRUE(ui.messages.empty()) << command;
        EXPECT_TRUE(dlg.printed.empty());
        EXPECT_TRUE(shell.started.empty());
        EXPECT_TRUE(shell.opened.empty());
    }
}

TEST_F(UserDlgFrameTest, LinkPutsEachUserValueIntoOneArgumentAndFollowsItsCaption)
{
    qvtest::ScriptedUi ui;
    AddUsers({{{"NAME", "O'Neil \"Jr\" Smith"}, {"USERNUMBER", "000005"}}});
    auto dlg = OpenStored(1);
    QAction* link = dlg->Bars()->Action(CRecordDlg::ID_LINK);
    dlg->Bars()->UpdateCommands();
    // With no external command in the profile there is nothing to start, so the action is
    // disabled.
    EXPECT_FALSE(link->isEnabled());

    std::strcpy(g_pTechProfile->aExternal[1].szCommand, "/usr/bin/true");
    std::strcpy(g_pTechProfile->aExternal[1].szMenuText, "Open in CRM");
    // The template is split into arguments apart from the value put into it. "-u" and
    // "%User.Name%;rm" make two arguments; the spaces and quotes in O'Neil "Jr" Smith do not split
    // the second one, and the ";rm" stays glued to its end as plain text instead of becoming a
    // shell command.
    std::strcpy(g_pTechProfile->aszExternalParams[1], "-u %User.Name%;rm");
    // The profile was changed behind the bar's back; UpdateCommands is what brings both the
    // enabled state and the caption up to date.
    dlg->Bars()->UpdateCommands();
    EXPECT_TRUE(link->isEnabled());
    EXPECT_EQ(link->text(), QStringLiteral("Open in CRM"));
    link->trigger();
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].program, QStringLiteral("/usr/bin/true"));
    EXPECT_EQ(shell.started[0].arguments,
              (QStringList {"-u", QStringLiteral("O'Neil \"Jr\" Smith;rm")}));
}

TEST_F(UserDlgFrameTest, EmailUserNeedsAnAddressAndTheTechniciansMail)
{
    // An empty address is answered with a box. With an address but mail switched off, the command
    // does nothing and says nothing. Only the last row, with both present, starts a program.
    struct Case
    {
        const char* address;
        int mailOn;
        const char* message; // nullptr: no box
        bool mailed;
    } cases[] = {
        {"", 1, "User does not have an email address.", false},
        {"bob@example.com", 0, nullptr, false},
        {"bob@example.com", 1, nullptr, true},
    };
    for (const Case& c : cases) {
        ProfileMailSettings().bEnabled = c.mailOn;
        ProfileMailSettings().bUseMapi = 1; // the desktop's mail client, through a mailto: URL
        // The recorder is shared by all three rows, so it is emptied before each to keep the count
        // at 441 about this row alone.
        shell.started.clear();
        qvtest::ScriptedUi ui;
        if (c.message)
            ui.ExpectMessage(QString::fromLatin1(c.message));
        CUserDlg dlg(1, QStringLiteral("Lee"), 0, -1);
        ASSERT_TRUE(dlg.InitDialog());
        // The address is only typed into the page, never saved, so the mail can be addressed
        // correctly only if the command picks up the current contents of the controls.
        dlg.IdentificationPage()->SetDlgItemText(CUserIdentificationDlg::IDC_EMAIL,
                                                 QString::fromLatin1(c.address));
        dlg.Bars()->Action(CRecordDlg::ID_EMAIL)->trigger();
        EXPECT_TRUE(ui.Done()) << c.address;
        // Fatal on purpose: the checks below index the first entry, which must exist.
        ASSERT_EQ(shell.started.size(), c.mailed ? 1u : 0u) << c.address << c.mailOn;
        if (c.mailed) {
            EXPECT_EQ(shell.started[0].program, QStringLiteral("xdg-email"));
            EXPECT_TRUE(shell.started[0].arguments.join(' ').contains(
                QStringLiteral("bob@example.com")));
        }
    }
}

TEST_F(UserDlgFrameTest, MemoBelongsToTheUserNumberAndDrivesTheMarker)
{
    AddUsers({{{"NAME", "Mo"}, {"USERNUMBER", "000042"}}});
    std::filesystem::create_directory(env.dir / "MEMOS");
    std::strcpy(g_pTechProfile->szWordProcessor, "/usr/bin/true");
    {
        qvtest::ScriptedUi ui;
        ui.ExpectMessage(QStringLiteral("Please save the user first, then add the memo."), IDOK,
                         MB_OK | MB_ICONERROR);
        CUserDlg fresh(1, QStringLiteral("New"), 0, -1);
        ASSERT_TRUE(fresh.InitDialog());
        // A memo's file is named after the user number, so a user who has not been saved yet is
        // refused with a box.
        fresh.OnCommand(CRecordDlg::ID_MEMO);
        EXPECT_TRUE(ui.Done());
    }
    qvtest::ScriptedUi ui;
    auto dlg = OpenStored(1);
    QWidget* marker = dlg->GetDlgItem(CRecordDlg::IDC_MEMO_MARKER);
    // isVisibleTo tells whether the marker would show if the dialog did. isVisible would also
    // depend on the dialog itself being on screen, which this test does not arrange.
    EXPECT_FALSE(marker->isVisibleTo(dlg.get()));
    dlg->Bars()->UpdateCommands();
    EXPECT_FALSE(dlg->Bars()->Action(CRecordDlg::ID_DELETE_MEMO)->isEnabled());

    dlg->Bars()->Action(CRecordDlg::ID_MEMO)->trigger();
    const std::string path = MemoFilePath(kMemoUser, "000042");
    EXPECT_TRUE(std::filesystem::exists(path));
    // The recorder has been running since the test began, so a count of one also shows that the
    // refused attempt on the unsaved user started no word processor.
    ASSERT_EQ(shell.started.size(), 1u);
    // User number 000042 gives the file name 000042.USR.
    EXPECT_EQ(shell.started[0].arguments, QStringList {QStringLiteral("000042.USR")});
    EXPECT_TRUE(marker->isVisibleTo(dlg.get()));
    // The marker follows the memo by itself, but the state of the Delete Memo action is read only
    // after the commands have been updated.
    dlg->Bars()->UpdateCommands();
    EXPECT_TRUE(dlg->Bars()->Action(CRecordDlg::ID_DELETE_MEMO)->isEnabled());

    // The answer has to be queued before the trigger, because the question is asked while the
    // command runs.
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this memo?"), IDYES);
    dlg->Bars()->Action(CRecordDlg::ID_DELETE_MEMO)->trigger();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(marker->isVisibleTo(dlg.get()));
    EXPECT_TRUE(ui.Done());

    // A memo that exists when the dialog opens shows at once.
    std::ofstream(path) << "note";
    auto again = OpenStored(1);
    EXPECT_TRUE(again->GetDlgItem(CRecordDlg::IDC_MEMO_MARKER)->isVisibleTo(again.get()));
}

TEST_F(UserDlgFrameTest, ViewAuditStartsTheViewerForTheUserNumberAndHelpOpensItsContext)
{
    AddUsers({{{"NAME", "Al"}, {"USERNUMBER", "000042"}}});
    std::filesystem::create_directory(env.dir / "help");
    std::ofstream(env.dir / "help" / "Quorvane_Version_8.htm") << "<html></html>";
    qvtest::ScriptedUi ui;
    std::vector<AuditViewerStart> starts;
    // The starter captures the local vector by reference. It is taken out again right after the
    // trigger and before the first fatal assertion, so an early exit cannot leave it pointing at a
    // dead vector.
    SetAuditViewerStarter([&](const AuditViewerStart& start) {
        starts.push_back(start);
        return 33;
    });
    auto dlg = OpenStored(1);
    dlg->Bars()->Action(CRecordDlg::ID_VIEW_AUDIT)->trigger();
    SetAuditViewerStarter({});
    ASSERT_EQ(starts.size(), 1u);
    // The viewer gets one argument, the letter U followed by the user number.
    EXPECT_EQ(starts[0].arguments, QStringList {QStringLiteral("U000042")});

    dlg->Bars()->Action(CRecordDlg::ID_HELP_SCREEN)->trigger();
    ASSERT_EQ(shell.opened.size(), 1u);
    // The help context travels as the fragment of the opened URL.
    EXPECT_EQ(shell.opened[0].fragment(), QStringLiteral("2001"));
    EXPECT_TRUE(ui.Done());
}

TEST_F(UserDlgFrameTest, FieldNameModeShowsTheNoticeAndMakesCaptionsRenameable)
{
    // Must be set before InitDialog, since that is where the captions become renameable labels and
    // the notice is created.
    g_bEditFieldNames = 1;
    qvtest::ScriptedUi ui;
    CUserDlg dlg(1, QStringLiteral("Fay"), 0, -1);
    ASSERT_TRUE(dlg.InitDialog());
    ASSERT_NE(dlg.Instructions(), nullptr);
    EXPECT_TRUE(dlg.Instructions()->isVisible());
    for (int id : {2150, 2152, 2189}) {
        auto* label = dlg.Item<CFieldLabel>(id);
        ASSERT_NE(label, nullptr) << id;
        EXPECT_EQ(label->FieldId(), id);
    }
    EXPECT_EQ(dlg.Item<CFieldLabel>(2150)->text(), QStringLiteral("User Name"));
    EXPECT_NE(dlg.IdentificationPage()->Item<CFieldLabel>(2155), nullptr);
    // Cancelling hides the notice but does not destroy it, so the pointer can still be asked for
    // its visibility while the dialog lives.
    dlg.OnCancel();
    EXPECT_FALSE(dlg.Instructions()->isVisible());

    // The counterpart: with the mode off, the same caption id is no CFieldLabel, so the typed
    // lookup gives null, and no notice exists.
    g_bEditFieldNames = 0;
    CUserDlg plain(1, QStringLiteral("Fay"), 0, -1);
    ASSERT_TRUE(plain.InitDialog());
    EXPECT_EQ(plain.Instructions(), nullptr);
    EXPECT_EQ(plain.Item<CFieldLabel>(2150), nullptr);
}

class UserEquipmentPageTest : public UserDlgFrameTest
{
protected:
    void SetUp() override
    {
        UserDlgFrameTest::SetUp();
        // The base SetUp has to run first, as it prepares the settings and writes them. The switch
        // is then turned on and written again before any dialog is built, because the page exists
        // only when equipment is in use.
        g_SystemSettings.bUseEquipment = 1;
        WriteSettings();
        AddUsers({{{"NAME", "Bob"}, {"USERNUMBER", "000001"}}});
        // Record numbers follow the order of the rows, so E1 is record 1 and E6 is record 6. For
        // user "Bob" the owners "bob", "BOB" and "Bob" of E1, E3 and E6 match; "Bobby" only shares
        // the beginning, and "@HQ" names a location.
        const FieldValues items[] = {
            {{"EQUIPID", "E1"}, {"USER", "bob"}, {"TYPE", "PC"}, {"MODEL", "m2"}},
            {{"EQUIPID", "E2"}, {"USER", "Bobby"}, {"TYPE", "PC"}},
            {{"EQUIPID", "E3"}, {"USER", "BOB"}, {"TYPE", "Monitor"}, {"MODEL", "M1"}},
            {{"EQUIPID", "E4"}, {"USER", "@HQ"}, {"TYPE", "Printer"}},
            {{"EQUIPID", "E5"}, {"USER", "Bob"}, {"TYPE", "Desk"}},
            {{"EQUIPID", "E6"}, {"USER", "Bob"}, {"TYPE", "laptop"}, {"MODEL", "a9"}},
        };
        // Index 4 is E5: it belongs to Bob but is stored as deleted, so a list that forgot to skip
        // deleted records would show it.
        AppendRows(
            "CBEQUP", 6, [&](int i) { return items[i]; }, [](int i) { return i == 4; });
    }
    // The list is filled only by OnLoad, so tests that need rows go through here. The page belongs
    // to the dialog; callers must keep the dialog alive for as long as they use the pointer.
    CUserEquipmentDlg* LoadedPage(CUserDlg& dlg)
    {
        CUserEquipmentDlg* page = dlg.EquipmentPage();
        EXPECT_NE(page, nullptr);
        page->OnLoad();
        return page;
    }
};

TEST_F(UserEquipmentPageTest, LoadListsTheUsersItemsByNameInAnyCaseOnly)
{
    qvtest::ScriptedUi ui;
    auto dlg = OpenStored(1);
    CUserEquipmentDlg* page = dlg->EquipmentPage();
    ASSERT_NE(page, nullptr);
    // Before the first load there are no rows to act on, so the list and its buttons are disabled.
    EXPECT_FALSE(page->GetDlgItem(CUserEquipmentDlg::IDC_EDIT)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(CUserEquipmentDlg::IDC_DELETE)->isEnabled());
    EXPECT_FALSE(page->List()->isEnabled());
    page->OnLoad();
    EXPECT_EQ(page->GetDlgItemText(CUserEquipmentDlg::IDC_LOAD), QStringLiteral("Refresh"));
    EXPECT_TRUE(page->List()->isEnabled());
    // Not "Bobby", not a location's item, not a deleted one.
    EXPECT_EQ(RowTexts(page->List(), 0), (QStringList {"E1", "E3", "E6"}));
    // Delete needs no selection to be enabled; the handler itself asks for one when nothing is
    // selected.
    EXPECT_TRUE(page->GetDlgItem(CUserEquipmentDlg::IDC_DELETE)->isEnabled());
    // Edit and Add wait for the equipment dialog.
    EXPECT_FALSE(page->GetDlgItem(CUserEquipmentDlg::IDC_EDIT)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(CUserEquipmentDlg::IDC_ADD)->isEnabled());
    dlg->Sheet()->setCurrentWidget(page);
    qvtest::SaveScreenshot(dlg.get(), QStringLiteral("UserDlgEquipment"));
}

TEST_F(UserEquipmentPageTest, SortByCaseSensitiveBytesLastsForTheRun)
{
    qvtest::ScriptedUi ui;
    {
        auto dlg = OpenStored(1);
        CUserEquipmentDlg* page = LoadedPage(*dlg);
        // A first click on a column sorts upwards, a second on the same column reverses it, and a
        // click on another column starts upwards again. Comparison is by byte: M is 77, P is 80
        // and small l is 108, hence Monitor, PC, laptop. The steps build on each other, so their
        // order matters.
        struct Step
        {
            int column;
            QStringList types;
        } steps[] = {
            {1, {"Monitor", "PC", "laptop"}}, // capitals sort before small letters
            {1, {"laptop", "PC", "Monitor"}},
            {2, {"Monitor", "laptop", "PC"}}, // by model: "M1", "a9", "m2"
        };
        for (const Step& step : steps) {
            page->OnColumnClick(step.column);
            EXPECT_EQ(RowTexts(page->List(), 1), step.types) << step.column;
        }
    }
    // The next User dialog lists in the same order.
    auto next = OpenStored(1);
    // The last step left the sort on the model column, upwards. The first dialog is gone by now,
    // so the order must have been kept outside it.
    EXPECT_EQ(RowTexts(LoadedPage(*next)->List(), 2), (QStringList {"M1", "a9", "m2"}));
}

TEST_F(UserEquipmentPageTest, DeleteAsksOnceAndDeletesAtOnceEvenAfterCancel)
{
    qvtest::ScriptedUi ui;
    auto dlg = OpenStored(1);
    CUserEquipmentDlg* page = LoadedPage(*dlg);
    // Each expected box is queued just before the call that raises it; this one answers a delete
    // with nothing selected.
    ui.ExpectMessage(QStringLiteral("Please select a record to delete."), IDOK,
                     MB_OK | MB_ICONINFORMATION);
    page->OnDelete();
    // Rows 0 and 2 are E1 and E6, that is records 1 and 6. Two rows bring the plural question, and
    // answering No leaves all three rows in the list.
    page->List()->topLevelItem(0)->setSelected(true);
    page->List()->topLevelItem(2)->setSelected(true);
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete these records?"), IDNO);
    page->OnDelete();
    EXPECT_EQ(page->List()->topLevelItemCount(), 3);
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete these records?"), IDYES);
    page->OnDelete();
    EXPECT_EQ(RowTexts(page->List(), 0), QStringList {"E3"});
    // The cancel comes after the confirmed delete, so the records checked below show that deleting
    // does not wait for OK.
    dlg->OnCancel();
    EXPECT_TRUE(ui.Done());
    // Deleting only marks a record: LoadRecord still succeeds for records 1 and 6, and bDeleted
    // tells them from record 3.
    for (auto [recNo, deleted] : {std::pair {1L, true}, {3L, false}, {6L, true}}) {
        CEquipmentRecord record;
        ASSERT_EQ(g_CBEQUP().LoadRecord(recNo, record), 1);
        EXPECT_EQ(record.bDeleted != 0, deleted) << recNo;
    }
    // With a single row selected the question is worded in the singular.
    page->List()->topLevelItem(0)->setSelected(true);
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this record?"), IDNO);
    page->OnDelete();
    EXPECT_TRUE(ui.Done());
}

TEST_F(UserEquipmentPageTest, AddAndEditGoThroughTheEquipmentDialogOpener)
{
    std::vector<EquipmentDialogRequest> requests;
    // Registering an opener is what enables Add and Edit. The vector is declared first because the
    // opener holds a reference to it, and TearDown unregisters the opener.
    RegisterEquipmentDialogOpener([&](QWidget*, const EquipmentDialogRequest& request) {
        requests.push_back(request);
        return IDOK;
    });
    qvtest::ScriptedUi ui;
    {
        // A user never saved has no equipment and gets none.
        CUserDlg fresh(1, QStringLiteral("Bob"), 0, -1);
        ASSERT_TRUE(fresh.InitDialog());
        CUserEquipmentDlg* page = LoadedPage(fresh);
        // The new user has the same name as the owner of three items, yet the list stays empty: a
        // name that was only typed does not claim stored equipment.
        EXPECT_EQ(page->List()->topLevelItemCount(), 0);
        ui.ExpectMessage(QStringLiteral("Record must be saved first."));
        page->OnAdd();
    }
    auto dlg = OpenStored(1);
    CUserEquipmentDlg* page = LoadedPage(*dlg);
    EXPECT_TRUE(page->GetDlgItem(CUserEquipmentDlg::IDC_ADD)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(CUserEquipmentDlg::IDC_EDIT)->isEnabled());
    ui.ExpectMessage(QStringLiteral("Please select one or more pieces of equipment"));
    page->OnEdit();
    page->OnAdd();
    // Rows 1 and 2 are E3 and E6, so the edit request must carry records 3 and 6, in list order.
    page->List()->topLevelItem(1)->setSelected(true);
    page->List()->topLevelItem(2)->setSelected(true);
    page->OnEdit();
    // Two requests from four calls: the add for the unsaved user and the edit without a selection
    // were stopped before the opener.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].bAddNew);
    EXPECT_EQ(requests[0].strAssignUser, "Bob");
    EXPECT_EQ(requests[1].recordNumbers, (std::vector<long> {3, 6}));
    EXPECT_TRUE(ui.Done());

    // Without the rights the page refuses before anything opens.
    g_nCurSecurityLevel = -1;
    // The page was loaded while the rights were still held, so these refusals show that each
    // handler checks them when it is called. The boxes are queued in the order of the three calls
    // below: add, edit, delete.
    ui.ExpectMessage(
          QStringLiteral("Your security level does not allow adding or editing Equipment."), IDOK,
          MB_OK | MB_ICONERROR)
        .ExpectMessage(
            QStringLiteral("Your security level does not allow adding or editing Equipment."),
            IDOK, MB_OK | MB_ICONERROR)
        .ExpectMessage(QStringLiteral("Your security level does not allow Equipment to be deleted."),
                       IDOK, MB_OK | MB_ICONERROR);
    page->OnAdd();
    page->OnEdit();
    page->OnDelete();
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(page->List()->topLevelItemCount(), 3);
    EXPECT_TRUE(ui.Done());
}

TEST_F(UserDlgFrameTest, OtherPageShowsLabelledFieldsAndRoundTripsTheirValues)
{
    qvtest::ScriptedUi ui;
    CFieldHelper helper;
    // A label is what makes a field appear. 3700 gets one and shows, 3701 has none and stays
    // hidden, and with at least one label set the hint is not needed.
    ASSERT_EQ(helper.SetUDFLabel(3700, kUdfKindUser, "Badge"), 1);
    ASSERT_EQ(helper.SetUDFLabel(3712, kUdfKindUser, "Remote"), 1);
    WriteSettings();
    // UDFS1 is read back as UDFS[0] and UDFC1 as UDFC[0]. The check box field is stored as a
    // letter, so ticking 3712 turns "N" into "Y".
    AddUsers({{{"NAME", "Uma"}, {"UDFS1", "B-7"}, {"UDFC1", "N"}}});
    auto dlg = OpenStored(1);
    CUserUDFDlg* page = dlg->UDFPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(dlg->Sheet()->tabText(dlg->Sheet()->indexOf(page)), QStringLiteral("Other"));
    EXPECT_TRUE(page->GetDlgItem(3700)->isVisibleTo(page));
    EXPECT_FALSE(page->GetDlgItem(3701)->isVisibleTo(page));
    EXPECT_FALSE(page->GetDlgItem(kDeskUdfPage.hint)->isVisibleTo(page));
    EXPECT_EQ(page->GetDlgItemText(3700), QStringLiteral("B-7"));
    page->SetDlgItemText(3700, QStringLiteral("B-8"));
    page->CheckDlgButton(3712, BST_CHECKED);
    dlg->Sheet()->setCurrentWidget(page);
    qvtest::SaveScreenshot(dlg.get(), QStringLiteral("UserDlgOther"));
    dlg->OnOK();
    // Checked before the table is read, since a refused save would leave the old values there and
    // make the failures below misleading.
    ASSERT_EQ(dlg->ModalResult(), IDOK);
    EXPECT_EQ(StoredUsers()[0].udf.UDFS[0], "B-8");
    EXPECT_EQ(StoredUsers()[0].udf.UDFC[0], "Y");
}

TEST_F(UserDlgFrameTest, OtherPageWithoutLabelsOffersSettingsAndCanBeHidden)
{
    qvtest::ScriptedUi ui;
    // The supervisor program in a program folder of its own.
    qvtest::TempDir programs;
    const auto supervisor = programs / "qvoverseer";
    std::ofstream(supervisor) << "#!/bin/sh\n";
    std::filesystem::permissions(supervisor, std::filesystem::perms::owner_all);
    DataEnvironment::SetFolder(g_szProgramDir, programs.str());
    {
        CUserDlg dlg(1, QStringLiteral("Val"), 0, -1);
        ASSERT_TRUE(dlg.InitDialog());
        CUserUDFDlg* page = dlg.UDFPage();
        ASSERT_NE(page, nullptr);
        for (int id : {kDeskUdfPage.hint, kDeskUdfPage.settings, kDeskUdfPage.dontShow})
            EXPECT_TRUE(page->GetDlgItem(id)->isVisibleTo(page)) << id;
        EXPECT_FALSE(page->GetDlgItem(3700)->isVisibleTo(page));
        page->OnSettings();
        ASSERT_EQ(shell.started.size(), 1u);
        EXPECT_EQ(shell.started[0].program, QString::fromStdString(supervisor.string()));
        EXPECT_EQ(shell.started[0].arguments, QStringList {QStringLiteral("/UDFU")});
        // The choice outlasts the dialog: it is made here, the dialog is destroyed at the end of
        // the block, and the next one is built without the page.
        page->Item<QCheckBox>(kDeskUdfPage.dontShow)->setChecked(true);
    }
    CUserDlg next(1, QStringLiteral("Val"), 0, -1);
    ASSERT_TRUE(next.InitDialog());
    EXPECT_EQ(next.UDFPage(), nullptr);
    EXPECT_EQ(next.Sheet()->count(), 2); // Identification and Reference
    // The folder setting is global, while the directory belongs to this test, so the path is
    // emptied before leaving.
    g_szProgramDir[0] = '\0';
}

// A header picture: a framed disc, drawn here so the rendering needs no stored file.
std::string WriteHeaderPicture(const std::filesystem::path& folder)
{
    QImage image(120, 140, QImage::Format_RGB32);
    image.fill(QColor(230, 240, 250));
    QPainter painter(&image);
    painter.setBrush(QColor(70, 110, 170));
    painter.drawEllipse(30, 20, 60, 60);
    painter.drawRoundedRect(20, 85, 80, 50, 20, 20);
    // Drawing is ended before the image is saved, so the painter no longer holds the image.
    painter.end();
    const std::filesystem::path file = folder / "face.png";
    image.save(QString::fromStdString(file.string()));
    return file.string();
}

TEST_F(UserDlgFrameTest, EveryPageRendersUnderTheHeaderPicture)
{
    qvtest::ScriptedUi ui;
    // Identification, Reference and Other are there without these switches; address, equipment and
    // product list add one page each, which makes the six tabs expected below. The picture switch
    // adds none, as the picture sits in the header.
    g_SystemSettings.bUserAddress = 1;
    g_SystemSettings.bUseEquipment = 1;
    g_SystemSettings.bUserProductList = 1;
    g_SystemSettings.bUsePicture = 1;
    WriteSettings();
    const std::string photo = WriteHeaderPicture(env.dir.str());
    AddUsers({{{"NAME", "Pat Quinn"},
               {"TITLE", "Office manager"},
               {"LOCATION", "HQ"},
               {"USERNUMBER", "000009"},
               {"PHOTO", photo},
               {"PHONE", "555-0199"},
               {"E-MAILADDR", "pat@example.com"}}});
    auto dlg = OpenStored(1);
    ASSERT_TRUE(dlg->Picture().IsLoaded());
    ASSERT_EQ(dlg->Sheet()->count(), 6);
    for (int i = 0; i < dlg->Sheet()->count(); ++i) {
        // The page is brought to the front first, so that each screenshot shows a different one.
        dlg->Sheet()->setCurrentIndex(i);
        const QString name = QStringLiteral("UserDlgPage%1").arg(dlg->Sheet()->tabText(i));
        const auto shot = qvtest::SaveScreenshot(dlg.get(), name);
        // The file is read back, because a null QImage reveals a screenshot that is missing or
        // cannot be decoded.
        EXPECT_FALSE(QImage(QString::fromStdString(shot.string())).isNull())
            << name.toStdString();
    }
}

} // namespace

namespace {

TEST_F(UserDlgFrameTest, AttachmentRowsOfferRemoveOnlyWithAFileAndRemoveEmptiesTheRow)
{
    qvtest::ScriptedUi ui;
    // ATTACHB is the second attachment field and fills row index 1, leaving rows 0 and 2 empty for
    // comparison.
    AddUsers({{{"NAME", "Ray"}, {"ATTACHB", "<1>contract.pdf"}}});
    auto dlg = OpenStored(1);
    auto* page = dlg->Sheet()->findChild<CUserReferenceDlg*>();
    ASSERT_NE(page, nullptr);
    struct Row
    {
        int index;
        bool hasFile;
    } rows[] = {{0, false}, {1, true}, {2, false}};
    // The two buttons react differently to an empty row: Remove stays in place but is disabled,
    // while Open is hidden.
    for (const Row& row : rows) {
        EXPECT_EQ(page->GetDlgItem(CUserReferenceDlg::kRemoveIds[row.index])->isEnabled(),
                  row.hasFile)
            << row.index;
        EXPECT_EQ(page->GetDlgItem(CUserReferenceDlg::kOpenIds[row.index])->isVisibleTo(page),
                  row.hasFile)
            << row.index;
    }
    page->Item<QPushButton>(CUserReferenceDlg::kRemoveIds[1])->click();
    EXPECT_TRUE(page->GetDlgItemText(CUserReferenceDlg::kAttachEditIds[1]).isEmpty());
    EXPECT_FALSE(page->GetDlgItem(CUserReferenceDlg::kRemoveIds[1])->isEnabled());
    dlg->OnOK();
    ASSERT_EQ(dlg->ModalResult(), IDOK);
    // The stored field is empty after OK, so the removal has reached the table and not just the
    // edit box.
    EXPECT_EQ(StoredUsers()[0].strAttach[1], "");
    EXPECT_TRUE(ui.Done());
}

} // namespace

namespace {

TEST_F(UserDlgFrameTest, EmailUserOpensTheComposeWindowAddressedToTheUser)
{
    TechMailSettings& mail = ProfileMailSettings();
    mail.bEnabled = 1;
    // With this off, mail goes through the program's own compose window instead of xdg-email,
    // which is why no started program is expected at the end.
    mail.bUseMapi = 0;
    std::strcpy(mail.szSmtpServer, "localhost");
    mail.nSmtpPort = 25;
    std::strcpy(mail.szAuthor, "Jane Doe");
    std::strcpy(mail.szSenderAddress, "jane@example.com");
    qvtest::ScriptedUi ui;
    CUserDlg dlg(1, QStringLiteral("Lee"), 0, -1);
    ASSERT_TRUE(dlg.InitDialog());
    dlg.IdentificationPage()->SetDlgItemText(CUserIdentificationDlg::IDC_EMAIL,
                                             QStringLiteral("lee@example.com"));
    QString to;
    // Queued before the trigger, which does not return while the compose window is open; the timer
    // fires in that window's event loop. It notes the recipient and rejects the window, which lets
    // the trigger return, so the local captured by reference is filled before it is compared.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* compose = qobject_cast<CEmailMessageDlg*>(w); compose && compose->isVisible()) {
                to = compose->GetDlgItemText(CEmailMessageDlg::IDC_TO);
                compose->reject();
                return;
            }
        ADD_FAILURE() << "no compose window";
    });
    dlg.Bars()->Action(CRecordDlg::ID_EMAIL)->trigger();
    EXPECT_EQ(to, QStringLiteral("lee@example.com"));
    EXPECT_TRUE(shell.started.empty());
    EXPECT_TRUE(ui.Done());
    ProfileMailSettings().bEnabled = 0;
}

} // namespace

namespace {

TEST_F(UserDlgFrameTest, EachTabTakesItsOwnPageCaptionWhenEarlierPagesAreAbsent)
{
    g_SystemSettings.bUserAddress = 0; // page 7 absent
    g_SystemSettings.bUseEquipment = 1;
    // Captions are stored at their id minus 2000, so these go to slots 408 and 409, next to each
    // other.
    std::strcpy(g_SystemSettings.aszCaptions[2408 - 2000], "Postal");
    std::strcpy(g_SystemSettings.aszCaptions[2409 - 2000], "Assets");
    qvtest::ScriptedUi ui;
    CUserDlg dlg(1, QStringLiteral("Ned"), 0, -1);
    ASSERT_TRUE(dlg.InitDialog());
    QStringList tabs;
    for (int i = 0; i < dlg.Sheet()->count(); ++i)
        tabs << dlg.Sheet()->tabText(i);
    // "Postal" belongs to the absent address page and must not appear. If tabs took their captions
    // by position, the equipment tab would slide into the gap and read "Postal" instead of
    // "Assets". Tabs without a caption of their own keep the default text.
    EXPECT_EQ(tabs, (QStringList {"Identification", "Assets", "Reference", "Other"}));
    // A zero first character makes each caption an empty string again, so the global settings
    // carry no renamed tabs onwards.
    g_SystemSettings.aszCaptions[2408 - 2000][0] = '\0';
    g_SystemSettings.aszCaptions[2409 - 2000][0] = '\0';
}

} // namespace
