// The User dialog on a fixture directory: adding, duplicating, the name and location checks,
// the drawn user number, deleting, records that cannot be read or written, Edit Location, and
// the pages.
#include "CBSync.h"
#include "CEmbeddedSheet.h"
#include "CFlatListCombo.h"
#include "CSettingsFile.h"
#include "CUserDlg.h"
#include "CUserPages.h"
#include "CommandBars.h"
#include "Paths.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "SearchFixture.h"
#include "SystemSettings.h"
#include "UserDlgFixture.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <optional>

namespace {

using UserDlgTest = UserDlgFixture;

TEST_F(UserDlgTest, AddStartsWithTheKeyEditableAndPriorityThree)
{
    // Declared before the dialog, so the scripted UI is destroyed after it and outlives every box
    // or beep the dialog may raise.
    qvtest::ScriptedUi ui;
    // The first argument, 1, asks for a new user and the second is the name it starts with. Tests
    // that edit a stored user pass 0 and an empty name, then set m_nRecordNumber before
    // InitDialog.
    CUserDlg dlg(1, QStringLiteral("Bob"), 0, -1);
    ASSERT_TRUE(dlg.InitDialog());
    auto* name = dlg.Item<QLineEdit>(CUserDlg::IDC_NAME);
    EXPECT_EQ(name->text(), QStringLiteral("Bob"));
    EXPECT_FALSE(name->isReadOnly());
    EXPECT_EQ(dlg.GetDlgItemText(CUserDlg::IDC_LOCATION), QStringLiteral("* Unassigned *"));
    auto* priority
        = dlg.IdentificationPage()->Item<QComboBox>(CUserIdentificationDlg::IDC_PRIORITY);
    // A combo box with nothing selected has index -1, so this stops the test before the text of an
    // empty selection is judged.
    ASSERT_GE(priority->currentIndex(), 0);
    // Only the leading digit is compared, which leaves the wording after it in the list entry free
    // to change.
    EXPECT_TRUE(priority->currentText().startsWith(QLatin1Char('3')));
    qvtest::SaveScreenshot(&dlg, QStringLiteral("UserDlgIdentification"));
}

TEST_F(UserDlgTest, FirstSaveDrawsASixDigitNumberAndEditingKeepsTheNameReadOnly)
{
    // Seeds the counter that the first save draws from. 42 comes back padded with zeros to six
    // digits, as 000042.
    ASSERT_EQ(g_CBSync().SetNextUserNumber(42), 1);
    qvtest::ScriptedUi ui;
    {
        // The inner scope destroys the adding dialog before the editing one is built on the same
        // record.
        CUserDlg dlg(1, QStringLiteral("Alice"), 0, -1);
        ASSERT_TRUE(dlg.InitDialog());
        dlg.SetDlgItemText(CUserDlg::IDC_TITLE, QStringLiteral("Clerk"));
        // The handler is called directly, with no modal loop running, so the result is read from
        // ModalResult() instead of from DoModal().
        dlg.OnOK();
        EXPECT_EQ(dlg.ModalResult(), IDOK);
    }
    auto users = StoredUsers();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].strUserNumber, "000042");
    EXPECT_EQ(users[0].strTitle, "Clerk");
    // The test never touches the priority, so this shows that the default shown by a new user is
    // also what gets stored.
    EXPECT_EQ(users[0].strPriority, "3");

    CUserDlg edit(0, QString(), 0, -1);
    // The record to edit must be set before InitDialog, which loads the fields from it.
    edit.m_nRecordNumber = 1;
    ASSERT_TRUE(edit.InitDialog());
    EXPECT_TRUE(edit.Item<QLineEdit>(CUserDlg::IDC_NAME)->isReadOnly());
    edit.SetDlgItemText(CUserDlg::IDC_TITLE, QStringLiteral("Head clerk"));
    edit.OnOK();
    EXPECT_EQ(edit.ModalResult(), IDOK);
    users = StoredUsers();
    ASSERT_EQ(users.size(), 1u);
    // An edit keeps the number drawn at the first save; only the title differs between the two
    // stored states.
    EXPECT_EQ(users[0].strUserNumber, "000042");
    EXPECT_EQ(users[0].strTitle, "Head clerk");
    EXPECT_TRUE(ui.Done());
}

TEST_F(UserDlgTest, NewNamesMustDifferInTheirFirstThirtyCharacters)
{
    // Exactly 30 characters, the length that counts for uniqueness. The 31-character name in the
    // first case is this one plus an X, so its first 30 characters match the stored user.
    const std::string longName(30, 'N');
    // The predicate picks the rows to mark deleted: index 1 is Gone, which becomes record 2.
    AddUsers({{{"NAME", longName}, {"USERNUMBER", "000001"}},
              {{"NAME", "Gone"}, {"USERNUMBER", "000002"}}},
             [](int i) { return i == 1; });
    // Accepted names are saved and stay in the table for the cases after them, so a name may be
    // accepted only once here. NNN is merely a prefix of the long name, which does not count as a
    // match.
    struct Case
    {
        QString name;
        bool refused;
    } cases[] = {
        {QString::fromStdString(longName) + QStringLiteral("X"), true},
        {QString::fromStdString(longName), true},
        {QStringLiteral("Gone"), false}, // only a deleted user has it
        {QStringLiteral("NNN"), false},
    };
    for (const Case& c : cases) {
        qvtest::ScriptedUi ui;
        // The message is scripted only for refused names; the accepted ones are to end the dialog
        // without one.
        if (c.refused)
            ui.ExpectMessage(
                QStringLiteral("User name already used. Please enter a different one."), IDOK,
                MB_OK | MB_ICONINFORMATION);
        CUserDlg dlg(1, c.name, 0, -1);
        ASSERT_TRUE(dlg.InitDialog());
        dlg.OnOK();
        // A refusal leaves the dialog open so that another name can be typed, while an accepted
        // name ends it.
        EXPECT_EQ(dlg.IsEnded(), !c.refused) << c.name.toStdString();
        if (c.refused) {
            // After a refusal the whole name is selected, so the next typed character replaces it.
            EXPECT_EQ(dlg.Item<QLineEdit>(CUserDlg::IDC_NAME)->selectedText(),
                      dlg.GetDlgItemText(CUserDlg::IDC_NAME));
        }
        EXPECT_TRUE(ui.Done()) << c.name.toStdString();
    }
}

TEST_F(UserDlgTest, EmptyNameOnlyBeepsAndWritesNothing)
{
    qvtest::ScriptedUi ui;
    CUserDlg dlg(1, QString(), 0, -1);
    ASSERT_TRUE(dlg.InitDialog());
    dlg.OnOK();
    // An empty name is stopped before the dialog ends or a record is written. The only sign is one
    // beep, with no message box to dismiss.
    EXPECT_FALSE(dlg.IsEnded());
    EXPECT_EQ(ui.beeps.size(), 1u);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(StoredUsers().empty());
}

TEST_F(UserDlgTest, RequiredLocationAsksThenOpensThePicker)
{
    // The flag is worded as a negative, so 0 is what makes a location required. Alice was saved
    // above while still unassigned, which would be refused under this setting.
    g_SystemSettings.bLocationNotRequired = 0;
    WriteSettings();
    // Stands in for the location dialog as long as it lives. Edit Location needs such an opener to
    // be enabled further down.
    RecordingLocationOpener locations;
    qvtest::ScriptedUi ui;
    ui.ExpectMessage(QStringLiteral("Please pick a location for this user."), IDOK,
                     MB_OK | MB_ICONINFORMATION);
    PickingUserDlg dlg(1, QStringLiteral("Carol"), 0, -1);
    // The location that the overridden picker hands back instead of showing a list.
    dlg.answer = "HQ";
    ASSERT_TRUE(dlg.InitDialog());
    // The first OK shows the message, runs the picker and stops there. It takes over the picked
    // location but does not go on to save.
    dlg.OnOK();
    EXPECT_FALSE(dlg.IsEnded()); // the technician presses OK again
    EXPECT_EQ(dlg.pickerRuns, 1);
    EXPECT_EQ(dlg.GetDlgItemText(CUserDlg::IDC_LOCATION), QStringLiteral("HQ"));
    EXPECT_TRUE(dlg.GetDlgItem(CUserDlg::IDC_EDIT_LOCATION)->isEnabled());
    // The picked name was also looked up and its record found, which is more than showing its text
    // in the field.
    EXPECT_EQ(dlg.m_bLocationFound, 1);
    // With a location now set, the second OK passes the check without another message and writes
    // the user.
    dlg.OnOK();
    EXPECT_EQ(dlg.ModalResult(), IDOK);
    ASSERT_EQ(StoredUsers().size(), 1u);
    EXPECT_EQ(StoredUsers()[0].strLocation, "HQ");
    EXPECT_TRUE(ui.Done());
}

TEST_F(UserDlgTest, DuplicateCopiesAllButTheNameAndStartsWithoutItsLocation)
{
    AddUsers({{{"NAME", "Dave"},
               {"USERKEY", "DK"},
               {"LOCATION", "HQ"},
               {"PHONE", "123"},
               {"USERNUMBER", "000007"},
               {"STATUS", "A"},
               {"PRIORITY", "2"}}});
    RecordingLocationOpener locations;
    qvtest::ScriptedUi ui;
    // The refusal that OnEditLocation is to give below, although a location name is visible in the
    // dialog.
    ui.ExpectMessage(QStringLiteral("Please choose a location first"));
    // The third argument, 1, asks for a duplicate and the fourth is the record to copy, here
    // Dave's record 1. Plain additions pass 0 and -1.
    CUserDlg dlg(1, QStringLiteral("Dave 2"), 1, 1);
    ASSERT_TRUE(dlg.InitDialog());
    EXPECT_EQ(dlg.GetDlgItemText(CUserDlg::IDC_KEY), QStringLiteral("DK"));
    EXPECT_EQ(dlg.GetDlgItemText(CUserDlg::IDC_LOCATION), QStringLiteral("HQ"));
    EXPECT_EQ(dlg.IdentificationPage()->GetDlgItemText(CUserIdentificationDlg::IDC_PHONE),
              QStringLiteral("123"));
    // The button is enabled because the copied name fills the field, but the command still
    // refuses: the duplicate shows HQ without having that location's record at hand.
    EXPECT_TRUE(dlg.GetDlgItem(CUserDlg::IDC_EDIT_LOCATION)->isEnabled());
    dlg.OnEditLocation();
    // The opener is registered and could have been called, so an empty list shows that the command
    // stopped at the message.
    EXPECT_TRUE(locations.requests.empty());
    EXPECT_TRUE(ui.Done());
}

TEST_F(UserDlgTest, EditLocationIsOfferedOnlyWithALocationDialogToOpen)
{
    // The user's location is the table's second record, the user the first of his.
    AppendRows("CBLOC", 1, [](int) { return FieldValues {{"LOCATIONID", "Annex"}}; });
    AddUsers({{{"NAME", "Kai"}, {"LOCATION", "Annex"}, {"USERNUMBER", "000011"}}});
    struct Case
    {
        const char* what;
        bool opener;
    } cases[] = {
        {"no location dialog registered", false},
        {"a location dialog registered", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Being optional, the opener exists only in the case that wants it, and it goes away at
        // the end of each pass. The check after the loop confirms that its registration went with
        // it.
        std::optional<RecordingLocationOpener> locations;
        if (c.opener)
            locations.emplace();
        qvtest::ScriptedUi ui;
        CUserDlg dlg(0, QString(), 0, -1);
        dlg.m_nRecordNumber = 1;
        ASSERT_TRUE(dlg.InitDialog());
        // The location is found in both cases, so the opener is the only thing that can make the
        // button differ.
        ASSERT_EQ(dlg.m_bLocationFound, 1);
        auto* button = dlg.Item<QPushButton>(CUserDlg::IDC_EDIT_LOCATION);
        QAction* command = dlg.Bars()->Action(CUserDlg::ID_LOCATION_EDIT);
        // The action's enabled state is worked out on request, so it has to be refreshed before it
        // is read.
        dlg.Bars()->UpdateCommands();
        EXPECT_EQ(button->isEnabled(), c.opener);
        EXPECT_EQ(command->isEnabled(), c.opener);
        if (c.opener) {
            button->click();
            command->trigger();
            // The button and the menu command each make one request, hence two.
            ASSERT_EQ(locations->requests.size(), 2u);
            for (const SearchOpenRequest& request : locations->requests) {
                EXPECT_EQ(request.bNew, 0);
                // 2 is the location's record number. The user's own number is 1, so passing the
                // wrong one of the two would show here.
                EXPECT_EQ(request.recordNumbers, std::vector<long> {2});
            }
        }
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_FALSE(dlg.IsEnded());
    }
    EXPECT_FALSE(HasSearchOpener(SearchKind::Locations));
}

TEST_F(UserDlgTest, WithoutTheLocationRightEditAndAddLocationAreRefused)
{
    AddUsers({{{"NAME", "Lou"}, {"LOCATION", "HQ"}, {"USERNUMBER", "000012"}}});
    RecordingLocationOpener locations;
    struct Case
    {
        const char* what;
        // Both commands have the same signature, so a member pointer lets one loop body run either
        // of them.
        void (CUserDlg::*command)();
    } cases[] = {
        {"Edit Location", &CUserDlg::OnEditLocation},
        {"Add Location", &CUserDlg::OnAddLocation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::ScriptedUi ui;
        CUserDlg dlg(0, QString(), 0, -1);
        dlg.m_nRecordNumber = 1;
        ASSERT_TRUE(dlg.InitDialog());
        ASSERT_EQ(dlg.m_bLocationFound, 1);
        // The right is withdrawn only after InitDialog has succeeded, so the refusal comes from
        // the command itself at the moment it runs, not from opening the dialog.
        g_SystemSettings.aSecurityLevels[0].abRights[10] = 0;
        ui.ExpectMessage(
            QStringLiteral("Your security level does not allow adding or editing Locations."), IDOK,
            MB_OK | MB_ICONERROR);
        (dlg.*c.command)();
        // Restored before the checks, and nothing since the withdrawal can leave the test early,
        // so the next case opens with the right in place.
        g_SystemSettings.aSecurityLevels[0].abRights[10] = 1;
        EXPECT_TRUE(locations.requests.empty());
        // A refused Add Location must also leave the location the user already had.
        EXPECT_EQ(dlg.m_User.strLocation, "HQ");
        EXPECT_TRUE(ui.Done());
    }
}

TEST_F(UserDlgTest, DeletingAUserNeverStoredWritesNothing)
{
    qvtest::ScriptedUi ui;
    // The answer to the question is scripted as Yes, so the deletion goes ahead.
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this record?"), IDYES);
    CUserDlg dlg(1, QStringLiteral("Eve"), 0, -1);
    ASSERT_TRUE(dlg.InitDialog());
    dlg.OnCommand(CUserDlg::ID_DELETE);
    // Deleting ends the dialog with IDOK, the same result as saving, even when there was no stored
    // record to delete.
    EXPECT_EQ(dlg.ModalResult(), IDOK);
    EXPECT_TRUE(StoredUsers().empty());
    EXPECT_TRUE(ui.Done());
}

TEST_F(UserDlgTest, DeletingAStoredUserMarksItDeleted)
{
    AddUsers({{{"NAME", "Fred"}, {"USERNUMBER", "000003"}}});
    qvtest::ScriptedUi ui;
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this record?"), IDYES);
    CUserDlg dlg(0, QString(), 0, -1);
    dlg.m_nRecordNumber = 1;
    ASSERT_TRUE(dlg.InitDialog());
    dlg.OnCommand(CUserDlg::ID_DELETE);
    EXPECT_EQ(dlg.ModalResult(), IDOK);
    // Deletion sets a mark on the record instead of removing it, so record 1 can still be asked
    // for by its number afterwards.
    EXPECT_EQ(g_CBUser().IsDeleted(1), 1);
}

TEST_F(UserDlgTest, AWriteThatFailsKeepsTheDialogOpenAndTheTableAsItWas)
{
    AddUsers({{{"NAME", "Lou"}, {"TITLE", "Clerk"}, {"USERNUMBER", "000012"}}});
    struct Case
    {
        const char* what;
        int bNew;
        QString name;
    } cases[] = {
        {"a new user", 1, QStringLiteral("Max")},
        {"a stored user", 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::ScriptedUi ui;
        CUserDlg dlg(c.bNew, c.name, 0, -1);
        // Set in both cases, though only the stored user is opened from it; the new one is told
        // apart by bNew.
        dlg.m_nRecordNumber = 1;
        ASSERT_TRUE(dlg.InitDialog());
        dlg.SetDlgItemText(CUserDlg::IDC_TITLE, QStringLiteral("Head clerk"));
        // The user table goes away under the open dialog: the write cannot reach it.
        const std::optional<std::filesystem::path> found
            = qv::os::FindExisting(env.dir / "CBUSER.DBF");
        ASSERT_TRUE(found);
        const std::filesystem::path table = *found;
        const std::filesystem::path away = table.string() + ".away";
        // Closed first so that the write has to open the file anew. A handle left open could
        // follow the renamed file on some systems, and the write would succeed; on others it would
        // block the rename.
        g_CBUser().Close();
        std::filesystem::rename(table, away);
        ui.ExpectMessage(QStringLiteral("The user could not be saved."), IDOK,
                         MB_OK | MB_ICONERROR);
        dlg.OnOK();
        // Put back before the checks, because StoredUsers() reads this table and the next case
        // needs it too.
        std::filesystem::rename(away, table);
        EXPECT_TRUE(ui.Done());
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_NE(dlg.ModalResult(), IDOK);
        const auto users = StoredUsers();
        // One user is right for both cases: Max was not appended, and Lou was not changed to Head
        // clerk.
        ASSERT_EQ(users.size(), 1u);
        EXPECT_EQ(users[0].strName, "Lou");
        EXPECT_EQ(users[0].strTitle, "Clerk");
    }
}

TEST_F(UserDlgTest, ARecordThatCannotBeReadIsNotOpened)
{
    AddUsers({{{"NAME", "Gina"}}});
    qvtest::ScriptedUi ui;
    ui.ExpectMessage(QStringLiteral("The user record 9 cannot be read."));
    CUserDlg dlg(0, QString(), 0, -1);
    // The table holds a single record, so 9 lies past its end.
    dlg.m_nRecordNumber = 9;
    // DoModal() must return by itself when the record cannot be read; no step is queued here that
    // would close an open dialog.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(StoredUsers().size(), 1u);
    EXPECT_EQ(StoredUsers()[0].strName, "Gina");
    EXPECT_TRUE(ui.Done());
}

TEST_F(UserDlgTest, WithoutTheRightTheDialogRefusesToOpen)
{
    // -1 is not the index of any security level, so no level grants the right.
    g_nCurSecurityLevel = -1;
    qvtest::ScriptedUi ui;
    ui.ExpectMessage(QStringLiteral("Your security level does not allow adding or editing Users."),
                     IDOK, MB_OK | MB_ICONERROR);
    CUserDlg dlg(1, QStringLiteral("Hal"), 0, -1);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(ui.Done());
}

TEST_F(UserDlgTest, CancelRemembersTheActivePage)
{
    // Switches on the Address page, which brings the sheet to four pages and puts Address at index
    // 1.
    g_SystemSettings.bUserAddress = 1;
    WriteSettings();
    AddUsers({{{"NAME", "Ivy"}, {"CITY", "Leeds"}}});
    qvtest::ScriptedUi ui;
    {
        CUserDlg dlg(0, QString(), 0, -1);
        dlg.m_nRecordNumber = 1;
        ASSERT_TRUE(dlg.InitDialog());
        // Identification, Address, Reference and Other.
        ASSERT_EQ(dlg.Sheet()->count(), 4);
        // Page 1 is chosen because a sheet that remembered nothing could also come up on page 0.
        dlg.Sheet()->setCurrentIndex(1);
        qvtest::SaveScreenshot(&dlg, QStringLiteral("UserDlgAddress"));
        // Leaving by Cancel is enough to store the page in the profile, although the user record
        // is not saved.
        dlg.OnCancel();
    }
    EXPECT_EQ(g_pTechProfile->abLastPage[CUserDlg::kLastUserPage], 1);
    CUserDlg again(0, QString(), 0, -1);
    again.m_nRecordNumber = 1;
    ASSERT_TRUE(again.InitDialog());
    EXPECT_EQ(again.Sheet()->currentIndex(), 1);
}

TEST_F(UserDlgTest, AttachmentsInTheAttachFolderRoundTripInTheirStoredForm)
{
    AddUsers({{{"NAME", "Jo"}, {"ATTACHA", "<1>manual.pdf"}, {"HUB", "H1"}}});
    qvtest::ScriptedUi ui;
    CUserDlg dlg(0, QString(), 0, -1);
    dlg.m_nRecordNumber = 1;
    ASSERT_TRUE(dlg.InitDialog());
    // The page is looked up by its type, not by its position, which depends on the pages switched
    // on in the settings.
    auto* page = dlg.Sheet()->findChild<CUserReferenceDlg*>();
    ASSERT_NE(page, nullptr);
    // The stored prefix <1> is shown as readable text in the edit field.
    EXPECT_TRUE(page->GetDlgItemText(CUserReferenceDlg::kAttachEditIds[0])
                    .startsWith(QStringLiteral("<Quorvane Attachment's Directory>")));
    dlg.Sheet()->setCurrentWidget(page);
    qvtest::SaveScreenshot(&dlg, QStringLiteral("UserDlgReference"));
    // Saved without an edit, so the shown text has to be turned back: the file must again be
    // <1>manual.pdf and not carry the readable prefix.
    dlg.OnOK();
    ASSERT_EQ(dlg.ModalResult(), IDOK);
    EXPECT_EQ(StoredUsers()[0].strAttach[0], "<1>manual.pdf");
    EXPECT_EQ(StoredUsers()[0].strHub, "H1");
}

} // namespace

namespace {

TEST_F(UserDlgTest, AStatusTheListNoLongerHoldsGivesWayToTheFirstEntryAtTheNextSave)
{
    AddUsers({{{"NAME", "Sid"}, {"STATUS", "Z"}, {"PRIORITY", "3"}}});
    qvtest::ScriptedUi ui;
    // The message belongs to loading: the replacement is already selected once InitDialog returns,
    // but the stored record changes only with OnOK.
    ui.ExpectMessage(QStringLiteral(
        "The status for this record does not exist, we have changed it to the default."));
    CUserDlg dlg(0, QString(), 0, -1);
    dlg.m_nRecordNumber = 1;
    ASSERT_TRUE(dlg.InitDialog());
    auto* status = dlg.IdentificationPage()->Item<QComboBox>(CUserIdentificationDlg::IDC_STATUS);
    ASSERT_EQ(status->currentIndex(), 0);
    // The stored status is the first character of the entry's text, so the expected value is read
    // from the list and not fixed here.
    const std::string first = status->itemText(0).left(1).toStdString();
    // If the list began with Z, the save would look the same whether or not the status had been
    // replaced.
    ASSERT_NE(first, "Z");
    dlg.OnOK();
    ASSERT_EQ(dlg.ModalResult(), IDOK);
    EXPECT_EQ(StoredUsers()[0].strStatus, first);
    EXPECT_TRUE(ui.Done());
}

TEST_F(UserDlgTest, ProductsTakeTypedTextOnlyWithTheFreeTypeRight)
{
    g_SystemSettings.bUserProductList = 1;
    WriteSettings();
    // A product the list no longer holds still shows, without a word.
    AddUsers({{{"NAME", "Tia"}, {"PRODUCT_1", "Old Gadget"}, {"SERNR_1", "S-1"}}});
    struct Case
    {
        bool right;
        const char* stored;
    } cases[] = {
        {false, "Old Gadget"}, // first: the second case saves its typed text
        {true, "Gizmo 2000"},
    };
    for (const Case& c : cases) {
        // Right 23 of the first security level decides whether a product may be typed freely.
        g_SystemSettings.aSecurityLevels[0].abRights[23] = c.right ? 1 : 0;
        qvtest::ScriptedUi ui;
        if (!c.right)
            ui.ExpectMessage(QStringLiteral("You must select an item from the list"));
        CUserDlg dlg(0, QString(), 0, -1);
        dlg.m_nRecordNumber = 1;
        ASSERT_TRUE(dlg.InitDialog());
        auto* page = dlg.Sheet()->findChild<CUserProductsDlg*>();
        ASSERT_NE(page, nullptr);
        auto* product = page->Item<CFlatListCombo>(CUserProductsDlg::kProductIds[0]);
        EXPECT_EQ(product->currentText(), QStringLiteral("Old Gadget"));
        product->setEditText(QStringLiteral("Gizmo 2000"));
        // Setting the text from code moves no focus, so the handler that accepts or rejects typed
        // text is called by hand.
        product->OnKillFocus();
        dlg.OnOK();
        ASSERT_EQ(dlg.ModalResult(), IDOK);
        // Without the right the typed text gives way to the earlier product, even though Old
        // Gadget is not in the list either. With it, Gizmo 2000 is stored as typed.
        EXPECT_EQ(StoredUsers()[0].products[0].strProduct, c.stored) << c.right;
        EXPECT_EQ(StoredUsers()[0].products[0].strSerialNr, "S-1");
        EXPECT_TRUE(ui.Done()) << c.right;
    }
    g_SystemSettings.aSecurityLevels[0].abRights[23] = 1;
}

} // namespace
