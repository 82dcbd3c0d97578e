// My Preferences: the sheet and its five pages over a fixture profile, with the boxes scripted,
// the desktop recorded and the main window's theme calls recorded; the mail test runs against
// real servers on 127.0.0.1.
#include "CBPROFIL.h"
#include "CDeskApp.h"
#include "CEditFieldNameDlg.h"
#include "CEmailBlastDlg.h"
#include "CFieldLabel.h"
#include "CMailSession.h"
#include "CMyPreferencesDlg.h"
#include "CTemplatePickers.h"
#include "DemoDirectory.h"
#include "DeskPaths.h"
#include "FrameCommands.h"
#include "GdiTypes.h"
#include "MailCommands.h"
#include "MailPageFill.h"
#include "MailServers.h"
#include "Screenshot.h"
#include "ShellRecorder.h"
#include "TechProfile.h"
#include "ViewDialogsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTimer>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using Op = CMyProfileOperationDlg;
using Look = CMyProfileAppearanceDlg;
using Mail = CMyProfileCommunicationDlg;
using Link = CMyProfileLinkageDlg;
using Tpl = CMyProfileTemplatesDlg;

// The main window's side of a theme or skin click.
class ThemeRecorder final : public CProfileThemeTarget
{
public:
    // The constructor installs the recorder and keeps the target it replaced. The destructor puts
    // that one back, so no later theme call reaches a destroyed recorder.
    ThemeRecorder() : m_previous(SetProfileThemeTarget(this)) { }
    ~ThemeRecorder() override { SetProfileThemeTarget(m_previous); }
    void ResetLunaColour() override { calls.push_back("reset luna"); }
    void ApplyProfileTheme() override
    {
        // The index is read from the profile at the moment of the call, not passed in. An expected
        // "apply 4" therefore also proves that the page stored the theme before it asked the
        // window to apply it.
        calls.push_back("apply " + std::to_string(g_pTechProfile->nTheme));
    }
    void LoadSkin(int skinIndex) override { calls.push_back("skin " + std::to_string(skinIndex)); }
    void RefreshTheme() override { calls.push_back("refresh"); }
    std::vector<std::string> calls;

private:
    // Kept only to be reinstalled; the recorder does not own it.
    CProfileThemeTarget* m_previous;
};

// Every test starts from a default profile, technician JD at security level 0, mail switched on
// and one technician record on disk. The profile and the switches are globals, so each change a
// test makes must be undone here and not in the test.
class Preferences : public ViewDialogs
{
protected:
    // A copy of the whole profile as it was before the test; TearDown writes it back over the
    // global one.
    TechProfile saved {};
    // As a member it is installed before SetUp runs and removed after TearDown, so theme calls are
    // recorded during both as well.
    ThemeRecorder frame;

    void SetUp() override
    {
        // The base comes first, because the lines below already use env.dir.
        ViewDialogs::SetUp();
        EnsureTechProfile();
        // The copy must be taken before the defaults overwrite the profile, or TearDown would
        // restore the defaults and not the earlier state.
        saved = *g_pTechProfile;
        SetTechProfileDefaults(*g_pTechProfile);
        // Level 0 makes aSecurityLevels[0] the row of rights that applies. The tests on rights
        // change that row.
        g_nCurSecurityLevel = 0;
        std::strcpy(g_szCurTechID, "JD");
        g_SystemSettings.bUseEmail = 1;
        g_bEditFieldNames = 0;
        g_bSaveSettingsAtExit = 0;
        // The technician table has to exist before the record below can be saved into it.
        ASSERT_EQ(CreateCBTECH((env.dir / "CBTECH").c_str()), 1);
        // The only technician on file. JD resolves to a name and a department through this record,
        // while an ID such as ZZ finds nothing.
        CTechnicianRecord record;
        record.strHelpDeskID = "JD";
        record.strName = "Jane Doe";
        record.strDepartment = "IT";
        record.strStatus = "A";
        record.bNew = 1;
        g_CBTech().SaveRecord(0, record);
        // The folder whose files fill the lists of the Templates page; Touch writes into it.
        fs::create_directories(env.dir / "REPORTS");
    }
    void TearDown() override
    {
        *g_pTechProfile = saved;
        g_szCurTechID[0] = '\0';
        g_bEditFieldNames = 0;
        g_bSaveSettingsAtExit = 0;
        ViewDialogs::TearDown();
    }

    // The three readers below look at the profile as raw bytes, not through its fields. This pins
    // the layout of the structure: if a field moved, code that uses names on both sides would
    // still agree with itself, but these checks would fail.
    static uint8_t ByteAt(size_t offset)
    {
        return reinterpret_cast<const uint8_t*>(g_pTechProfile)[offset];
    }
    template<class T> static T ValueAt(size_t offset)
    {
        T value;
        // Copied rather than read through a cast pointer, because several of the offsets used,
        // such as 8377 and 9335, are odd and a direct int32_t read there would be misaligned.
        std::memcpy(&value, reinterpret_cast<const char*>(g_pTechProfile) + offset, sizeof value);
        return value;
    }
    static std::string TextAt(size_t offset)
    {
        // The text ends at the first zero byte, so a comparison also checks that the stored text
        // was terminated at the right length.
        return reinterpret_cast<const char*>(g_pTechProfile) + offset;
    }
    static QStringList Tabs(CMyPreferencesDlg& dlg)
    {
        QStringList tabs;
        for (int i = 0; i < dlg.Sheet().count(); ++i)
            tabs << dlg.Sheet().tabText(i);
        return tabs;
    }
    static QString Active(CMyPreferencesDlg& dlg)
    {
        return dlg.Sheet().tabText(dlg.Sheet().currentIndex());
    }
    // By default the content is a single letter, since most tests care only about the file's name
    // and extension.
    void Touch(const char* name, const std::string& text = "x")
    {
        qvtest::WriteFile(env.dir / "REPORTS" / name, text);
    }
};

// The sheet.

TEST_F(Preferences, TheStartPageAndTheRememberedPageChooseTheActiveTab)
{
    struct Case
    {
        const char* what;
        // startPage 0 asks for the remembered page, 1 for Communications and 2 for Templates.
        // remembered is a tab index counted from 0.
        int useEmail, startPage, remembered;
        int tabs;
        const char* active;
    };
    // The remembered value is an index into the tabs that are present, not a fixed page number.
    // With mail, Linkage is index 3 of five tabs; without mail the Communications tab is missing
    // and Linkage is index 2. Index 4 is Templates among five tabs but lies past the end of four,
    // and the sheet then opens on Operation.
    const Case cases[] = {
        {"remembered page", 1, 0, 3, 5, "Linkage"},
        {"start on Communications", 1, 1, 0, 5, "Communications"},
        {"start on Communications without mail opens the remembered page", 0, 1, 2, 4, "Linkage"},
        {"start on Templates", 1, 2, 0, 5, "Templates"},
        {"start on Templates without mail", 0, 2, 1, 4, "Templates"},
        {"remembered index beyond the tabs", 0, 0, 4, 4, "Operation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_SystemSettings.bUseEmail = static_cast<uint8_t>(c.useEmail);
        // Set before the dialog is built, because the opening page is chosen from it. Element 3 of
        // this array is the byte at offset 147.
        g_pTechProfile->abLastPage[3] = static_cast<uint8_t>(c.remembered);
        CMyPreferencesDlg dlg(c.startPage, nullptr);
        // InitDialog is called directly, so the controls can be checked without showing the dialog
        // or running a modal loop.
        dlg.InitDialog();
        EXPECT_EQ(dlg.Sheet().count(), c.tabs);
        EXPECT_EQ(Active(dlg), c.active);
    }
    // Without mail the page has no tab at all; it is not merely disabled.
    g_SystemSettings.bUseEmail = 0;
    CMyPreferencesDlg four;
    four.InitDialog();
    EXPECT_EQ(Tabs(four), (QStringList {"Operation", "Appearance", "Linkage", "Templates"}));
}

TEST_F(Preferences, TheActivePageIsRememberedAfterCancelAndAfterOk)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Reset for each pass, so that the byte read at the end can only come from that pass.
        g_pTechProfile->abLastPage[3] = 0;
        {
            // The dialog lives in its own block and is destroyed before the profile is read, so
            // the check holds whether the page is remembered on closing or on destruction.
            CMyPreferencesDlg dlg;
            dlg.InitDialog();
            // The two passes leave on different tabs, neither of them the starting one: Templates
            // (4) for Cancel and Appearance (1) for OK.
            dlg.Sheet().setCurrentIndex(ok ? 1 : 4);
            if (ok)
                dlg.Item<QPushButton>(IDOK)->click();
            else
                dlg.Item<QPushButton>(IDCANCEL)->click();
            EXPECT_EQ(dlg.ModalResult(), ok ? IDOK : IDCANCEL);
        }
        EXPECT_EQ(ByteAt(147), ok ? 1 : 4);
    }
}

TEST_F(Preferences, TheHeaderShowsTheTechnicianOrOnlyHisId)
{
    struct Case
    {
        const char* id;
        const char* name;
        const char* department;
    };
    // ZZ has no technician record: the ID is still shown, but name and department stay empty.
    for (const Case& c : {Case {"JD", "Jane Doe", "IT"}, Case {"ZZ", "", ""}}) {
        SCOPED_TRACE(c.id);
        std::strcpy(g_szCurTechID, c.id);
        CMyPreferencesDlg dlg;
        dlg.InitDialog();
        EXPECT_EQ(dlg.GetDlgItemText(CMyPreferencesDlg::IDC_TECH_ID), c.id);
        EXPECT_EQ(dlg.GetDlgItemText(CMyPreferencesDlg::IDC_TECH_NAME), c.name);
        EXPECT_EQ(dlg.GetDlgItemText(CMyPreferencesDlg::IDC_TECH_DEPARTMENT), c.department);
    }
    // A missing record is not reported to the user in a message box.
    EXPECT_TRUE(env.boxes.empty());
}

TEST_F(Preferences, OkStoresEveryPageCancelOnlyWhatActsAtOnce)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // The first pass has already changed the profile, so each pass starts from the defaults
        // again.
        SetTechProfileDefaults(*g_pTechProfile);
        // Theme and port get known values that differ from the ones entered below, so a stored
        // value cannot be mistaken for an old one.
        g_pTechProfile->nTheme = 0;
        g_pTechProfile->nSmtpPort = 25;
        frame.calls.clear();
        CMyPreferencesDlg dlg;
        dlg.InitDialog();
        CMyProfileSheet& sheet = dlg.Sheet();
        sheet.m_OperationPage.CheckDlgButton(Op::IDC_WANT_BEEP, BST_UNCHECKED);
        sheet.m_LinkagePage.SetDlgItemText(Link::IDC_MENU_TEXT, QStringLiteral("Open ticket"));
        sheet.m_CommunicationPage.SetDlgItemText(Mail::IDC_SMTP_PORT, QStringLiteral("2525"));
        // The theme and the field-name switch are clicked, not merely set, because the click is
        // what runs the handlers that act at once.
        sheet.m_AppearancePage.Item<QRadioButton>(Look::IDC_THEME_FIRST + 4)->click();
        sheet.m_OperationPage.Item<QCheckBox>(Op::IDC_EDIT_FIELD_NAMES)->click();
        if (ok)
            dlg.OnOK();
        else
            dlg.OnCancel();
        // The theme and the field-name switch act at once.
        EXPECT_EQ(ValueAt<int32_t>(9335), 4);
        EXPECT_EQ(g_bEditFieldNames, 1);
        // The beep is on by default, so 1 after Cancel means that the unticked box was dropped.
        EXPECT_EQ(g_pTechProfile->bWantBeep, ok ? 0 : 1);
        // Each linkage row takes 280 bytes from 9363 on: 255 for the command with its terminator,
        // then 25 for the menu text with its own. The first row's menu text therefore starts at
        // 9363 + 255 = 9618.
        EXPECT_EQ(TextAt(9363 + 255), ok ? "Open ticket" : "");
        EXPECT_EQ(ValueAt<int32_t>(8377), ok ? 2525 : 25);
        // This switch lives outside the profile, so resetting the defaults does not clear it. Left
        // at 1, the click in the next pass would turn it off and the check for 1 would fail.
        g_bEditFieldNames = 0;
    }
}

TEST_F(Preferences, TheFrameCommandsOpenTheDialogOnTheirPages)
{
    InstallPreferencesCommands();
    const auto& commands = FrameCommands();
    // Both commands must be registered before the table is read with at(), which throws for a
    // missing key.
    ASSERT_EQ(commands.count(10132), 1u);
    ASSERT_EQ(commands.count(10181), 1u);
    // Index 3 is Linkage while all five tabs are there, which is what command 10132 should open
    // on.
    g_pTechProfile->abLastPage[3] = 3;
    struct Case
    {
        int command;
        int useEmail;
        const char* active; // null: no dialog
    };
    const Case cases[] = {
        {10132, 1, "Linkage"},
        {10181, 1, "Communications"},
        {10181, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " mail " << c.useEmail);
        g_SystemSettings.bUseEmail = static_cast<uint8_t>(c.useEmail);
        QString shown;
        // The handler is armed before the command runs, because the command returns only after the
        // modal dialog has closed. In the case without a dialog nothing is armed and shown stays
        // empty.
        if (c.active)
            WhenModal<CMyPreferencesDlg>([&shown](CMyPreferencesDlg* dlg) {
                shown = Active(*dlg);
                // Closing the dialog remembers the active tab, so each run is sent back to Linkage
                // before it is cancelled, whichever page it opened on.
                dlg->Sheet().setCurrentIndex(3);
                dlg->Item<QPushButton>(IDCANCEL)->click();
            });
        commands.at(c.command)(nullptr);
        EXPECT_EQ(shown, c.active ? c.active : "");
    }
    // The command table outlives this test, so both entries are overwritten with empty handlers.
    RegisterFrameCommand(10132, {});
    RegisterFrameCommand(10181, {});
}

TEST_F(Preferences, TheBlastsQuestionOpensTheMailSettingsAndReadsThemAgain)
{
    g_pTechProfile->bUseEmail = 1;
    CEmailBlastDlg blast(CEmailBlastDlg::Users);
    // The answer to the question and the handler for the dialog behind it are both prepared before
    // the call, since AskToCorrectSettings runs through the two modal steps before it returns.
    ui.ExpectMessage(QStringLiteral("Email Settings are not valid.\n\nWould you like to correct this?"),
                     IDYES, MB_YESNO);
    QString shown;
    WhenModal<CMyPreferencesDlg>([&shown](CMyPreferencesDlg* dlg) {
        shown = Active(*dlg);
        // Only the edit box is filled here. The text reaches the profile through the OK click that
        // follows.
        dlg->Sheet().m_CommunicationPage.SetDlgItemText(Mail::IDC_SMTP_SERVER,
                                                        QStringLiteral("mail.example.org"));
        dlg->Item<QPushButton>(IDOK)->click();
    });
    EXPECT_EQ(blast.AskToCorrectSettings(), 1);
    EXPECT_EQ(shown, "Communications");
    // The server name was written to the profile by OK, so the blast dialog can read the corrected
    // settings from there.
    EXPECT_EQ(TextAt(8327), "mail.example.org");

    ui.ExpectMessage(QStringLiteral("Email Settings are not valid.\n\nWould you like to correct this?"),
                     IDNO, MB_YESNO);
    // Answering No opens no preferences dialog, so none is scripted, and the result is 0.
    EXPECT_EQ(blast.AskToCorrectSettings(), 0);
}

// The Operation page.

TEST_F(Preferences, EachOperationBoxStoresItsValueAtItsOffset)
{
    struct Case
    {
        int id;
        size_t offset;
        int value;
    };
    // Boxes that share an offset are bits of one byte. At 13 the technician's own tickets take 1
    // and 2 and the unassigned ones 4 and 8; at 2110 the six record kinds take 1 to 32. The other
    // boxes own a whole byte and store 1.
    const Case cases[] = {
        {Op::IDC_MY_HIGH, 13, 1},         {Op::IDC_MY_LOW, 13, 2},
        {Op::IDC_UNASSIGNED_HIGH, 13, 4}, {Op::IDC_UNASSIGNED_LOW, 13, 8},
        {Op::IDC_DEPT_HIGH, 121, 1},      {Op::IDC_DEPT_LOW, 121, 2},
        {Op::IDC_WANT_MESSAGE, 6, 1},     {Op::IDC_WANT_BEEP, 7, 1},
        {Op::IDC_UDF_TICKET, 2110, 1},    {Op::IDC_UDF_USER, 2110, 2},
        {Op::IDC_UDF_LOCATION, 2110, 4},  {Op::IDC_UDF_EQUIPMENT, 2110, 8},
        {Op::IDC_UDF_VENDOR, 2110, 16},   {Op::IDC_UDF_TECHNICIAN, 2110, 32},
        {Op::IDC_PROGRESS_BAR, 124, 1},   {Op::IDC_ALWAYS_REFRESH, 125, 1},
        {Op::IDC_OLD_STYLE_MENU, 12618, 1},
    };
    Op page;
    page.InitDialog();
    const auto clearAll = [&] {
        for (const Case& c : cases)
            page.CheckDlgButton(c.id, BST_UNCHECKED);
        // This box is stored inverted, as a "hide" byte at offset 131. It has to be ticked for
        // that byte to be 0 like the others.
        page.CheckDlgButton(Op::IDC_SHOW_HOW_DO_I, BST_CHECKED);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        clearAll();
        page.CheckDlgButton(c.id, BST_CHECKED);
        page.Store();
        // Every listed byte is checked after each box, not just the box's own, so a value that
        // lands in a neighbouring field is caught. With only the vendor box ticked, byte 2110 is
        // 16 and the rest are 0.
        for (size_t offset : {6, 7, 13, 121, 124, 125, 131, 2110, 12618})
            EXPECT_EQ(ByteAt(offset), offset == c.offset ? c.value : 0) << "offset " << offset;
    }
    // The values of one field add up; an unticked How-Do-I box hides the button.
    clearAll();
    // With everything ticked the bits add up to 1+2+4+8 = 15, 1+2 = 3 and 1+2+4+8+16+32 = 63.
    for (const Case& c : cases)
        page.CheckDlgButton(c.id, BST_CHECKED);
    page.CheckDlgButton(Op::IDC_SHOW_HOW_DO_I, BST_UNCHECKED);
    page.Store();
    EXPECT_EQ(ByteAt(13), 15);
    EXPECT_EQ(ByteAt(121), 3);
    EXPECT_EQ(ByteAt(2110), 63);
    EXPECT_EQ(ByteAt(131), 1);
}

TEST_F(Preferences, OperationLoadShowsTheProfileAndThePollIntervalIsStoredAsANumber)
{
    // 4 + 2 stands for unassigned high and own low, so the two other boxes of this byte must load
    // unticked.
    g_pTechProfile->bAlertBits = 4 + 2;
    g_pTechProfile->bDeptAlertBits = 1;
    g_pTechProfile->bHideHowDoI = 0;
    g_pTechProfile->wPollSeconds = 300;
    Op page;
    page.InitDialog();
    EXPECT_EQ(page.IsDlgButtonChecked(Op::IDC_MY_HIGH), BST_UNCHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(Op::IDC_MY_LOW), BST_CHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(Op::IDC_UNASSIGNED_HIGH), BST_CHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(Op::IDC_DEPT_HIGH), BST_CHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(Op::IDC_SHOW_HOW_DO_I), BST_CHECKED);
    auto* poll = page.Item<QComboBox>(Op::IDC_CHECK_EVERY);
    ASSERT_EQ(poll->count(), 10);
    EXPECT_EQ(poll->itemText(0), "30");
    EXPECT_EQ(poll->currentText(), "300");
    // The profile is changed behind the loaded page. Store must write the 300 still shown in the
    // list; if it wrote nothing, the 60 would remain.
    g_pTechProfile->wPollSeconds = 60;
    page.Store();
    // The interval takes two bytes at offset 11. 300 does not fit into one, so a store of a single
    // byte would show here.
    EXPECT_EQ(ValueAt<uint16_t>(11), 300);
    EXPECT_EQ(ByteAt(131), 0);
}

TEST_F(Preferences, TheMasterBoxFollowsTheSixRecordKinds)
{
    // 63 has all six kind bits set, so the master box must already be ticked when the page loads.
    g_pTechProfile->bUdfPageMask = 63;
    Op page;
    page.InitDialog();
    const auto master = [&] { return page.IsDlgButtonChecked(Op::IDC_UDF_ALL); };
    EXPECT_EQ(master(), BST_CHECKED);
    page.Item<QCheckBox>(Op::IDC_UDF_VENDOR)->click();
    EXPECT_EQ(master(), BST_UNCHECKED);
    // Ticket is unticked while vendor is still off, and then vendor is ticked again. The master
    // must look at all six boxes and not just at the one clicked last.
    page.Item<QCheckBox>(Op::IDC_UDF_TICKET)->click();
    page.Item<QCheckBox>(Op::IDC_UDF_VENDOR)->click();
    EXPECT_EQ(master(), BST_UNCHECKED) << "one kind is still unticked";
    page.Item<QCheckBox>(Op::IDC_UDF_TICKET)->click();
    EXPECT_EQ(master(), BST_CHECKED);
    // A click on the ticked master clears all six kinds; the second click below ticks them all,
    // and Store then writes 63 again.
    page.Item<QCheckBox>(Op::IDC_UDF_ALL)->click();
    for (const Op::KindBox& k : Op::kKindBoxes)
        EXPECT_EQ(page.IsDlgButtonChecked(k.id), BST_UNCHECKED);
    page.Item<QCheckBox>(Op::IDC_UDF_ALL)->click();
    page.Store();
    EXPECT_EQ(ByteAt(2110), 63);

    // 63 - 16 = 47 leaves out only the vendor bit, which is enough to load the master box
    // unticked.
    g_pTechProfile->bUdfPageMask = 63 - 16;
    Op partial;
    partial.InitDialog();
    EXPECT_EQ(partial.IsDlgButtonChecked(Op::IDC_UDF_ALL), BST_UNCHECKED);
}

TEST_F(Preferences, TheFieldNamesBoxNeedsRightZeroAndMarksNoSettingsChange)
{
    // The switch is on, yet without right 0 the box shows unticked and disabled: the right decides
    // before the switch does.
    g_bEditFieldNames = 1;
    g_SystemSettings.aSecurityLevels[0].abRights[0] = 0;
    {
        Op page;
        page.InitDialog();
        EXPECT_EQ(page.IsDlgButtonChecked(Op::IDC_EDIT_FIELD_NAMES), BST_UNCHECKED);
        EXPECT_FALSE(page.GetDlgItem(Op::IDC_EDIT_FIELD_NAMES)->isEnabled());
    }
    // The right is read when a page is initialised, so a second page is built after the change.
    g_SystemSettings.aSecurityLevels[0].abRights[0] = 1;
    Op page;
    page.InitDialog();
    EXPECT_EQ(page.IsDlgButtonChecked(Op::IDC_EDIT_FIELD_NAMES), BST_CHECKED);
    EXPECT_TRUE(page.GetDlgItem(Op::IDC_EDIT_FIELD_NAMES)->isEnabled());
    auto* box = page.Item<QCheckBox>(Op::IDC_EDIT_FIELD_NAMES);
    // Each click flips the global switch at once, without Store: from 1 to 0, then back to 1.
    box->click();
    EXPECT_EQ(g_bEditFieldNames, 0);
    box->click();
    EXPECT_EQ(g_bEditFieldNames, 1);
    // Only a renamed caption makes the settings block worth writing at exit.
    EXPECT_EQ(g_bSaveSettingsAtExit, 0);
    // Accepting the rename dialog sets the very flag that the two clicks above left at 0.
    CEditFieldNameDlg rename;
    rename.SetFieldId(2001);
    rename.InitDialog();
    rename.OnOK();
    EXPECT_EQ(g_bSaveSettingsAtExit, 1);
}

// The Appearance page.

TEST_F(Preferences, AThemeClickStoresTheIndexAtOnceAndCallsTheMainWindow)
{
    struct Case
    {
        int index;
        std::vector<std::string> calls;
    };
    // The calls are compared as an ordered list. Themes 0, 2 and 8 reset the Luna colour before
    // the theme is applied, 5 and 7 do not, and the refresh comes last in each case.
    const Case cases[] = {
        {0, {"reset luna", "apply 0", "refresh"}}, {2, {"reset luna", "apply 2", "refresh"}},
        {5, {"apply 5", "refresh"}},              {7, {"apply 7", "refresh"}},
        {8, {"reset luna", "apply 8", "refresh"}},
    };
    Look page;
    page.InitDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // The recorder collects across clicks, so it is emptied before each one.
        frame.calls.clear();
        page.Item<QRadioButton>(Look::IDC_THEME_FIRST + c.index)->click();
        EXPECT_EQ(ValueAt<int32_t>(9335), c.index);
        EXPECT_EQ(frame.calls, c.calls);
    }
}

TEST_F(Preferences, NoThemeSelectedStoresZeroAndASkinDisablesBothPickers)
{
    // 42 matches none of the theme buttons, so the page loads with none selected, and Store then
    // falls back to 0 rather than keeping the 42.
    g_pTechProfile->nTheme = 42;
    g_pTechProfile->nSkin = 3;
    Look page;
    page.InitDialog();
    for (int i = 0; i < Look::kThemes; ++i)
        EXPECT_FALSE(page.Item<QRadioButton>(Look::IDC_THEME_FIRST + i)->isChecked());
    page.Store();
    EXPECT_EQ(ValueAt<int32_t>(9335), 0);

    struct Case
    {
        int skin;
        bool pickers;
    };
    // Of the skins tried, only 3 leaves the colour pickers enabled. It is clicked between others,
    // so the pickers are seen to come back and to go off again.
    for (const Case& c : {Case {1, false}, Case {5, false}, Case {3, true}, Case {0, false}}) {
        SCOPED_TRACE(c.skin);
        frame.calls.clear();
        page.Item<QRadioButton>(Look::IDC_SKIN_FIRST + c.skin)->click();
        // The skin is stored by the click itself, as a single byte; Store is not called in this
        // loop.
        EXPECT_EQ(ByteAt(13020), c.skin);
        EXPECT_EQ(page.GetDlgItem(Look::IDC_NAME_COLOR)->isEnabled(), c.pickers);
        EXPECT_EQ(page.GetDlgItem(Look::IDC_DATA_COLOR)->isEnabled(), c.pickers);
        EXPECT_EQ(frame.calls,
                  (std::vector<std::string> {"skin " + std::to_string(c.skin), "refresh"}));
    }
    // A page opened on a skin starts with its pickers disabled.
    Look skinned;
    // The last click above stored skin 0, and this new page takes its state from the profile.
    skinned.InitDialog();
    EXPECT_FALSE(skinned.GetDlgItem(Look::IDC_NAME_COLOR)->isEnabled());
}

TEST_F(Preferences, APickedColourIsStoredAtOnceAndRevertsAnUnstoredBold)
{
    // The colour buttons are enabled on skin 3, and a disabled button would ignore the clicks
    // below.
    g_pTechProfile->nSkin = 3;
    g_pTechProfile->crFieldName = RGB(0, 0, 128);
    g_pTechProfile->bFieldNameBold = 0;
    g_pTechProfile->bDataItalic = 1;
    Look page;
    page.InitDialog();
    EXPECT_EQ(page.IsDlgButtonChecked(Look::IDC_DATA_ITALIC), BST_CHECKED);
    EXPECT_TRUE(page.Item<QLabel>(Look::IDC_DATA_PREVIEW)->font().italic());
    // The bold tick changes the preview straight away but is not yet in the profile.
    page.Item<QCheckBox>(Look::IDC_NAME_BOLD)->click();
    EXPECT_EQ(page.Item<QLabel>(Look::IDC_NAME_PREVIEW)->font().weight(), QFont::Bold);

    // The chooser's answer must be queued before the click, which opens the chooser and waits for
    // it.
    ui.ExpectColor(QColor(10, 20, 30));
    page.Item<QPushButton>(Look::IDC_NAME_COLOR)->click();
    ASSERT_EQ(ui.colorsOffered.size(), 1u);
    // The chooser was opened on the colour currently stored, so the user starts from that one.
    EXPECT_EQ(ui.colorsOffered[0], QColor(0, 0, 128));
    // RGB packs red into the lowest byte, so the stored number is 10 + 20 * 256 + 30 * 65536 =
    // 1971210.
    EXPECT_EQ(ValueAt<uint32_t>(9339), RGB(10, 20, 30));
    // Storing the colour brings the page back to what the profile holds. The bold tick had never
    // been stored, so it is lost, and the profile still says not bold.
    EXPECT_EQ(page.IsDlgButtonChecked(Look::IDC_NAME_BOLD), BST_UNCHECKED);
    EXPECT_EQ(g_pTechProfile->bFieldNameBold, 0);
    EXPECT_EQ(page.Item<QLabel>(Look::IDC_NAME_PREVIEW)->palette().color(QPalette::WindowText),
              QColor(10, 20, 30));

    // A cancelled chooser changes nothing.
    ui.ExpectColor(std::nullopt);
    page.Item<QPushButton>(Look::IDC_DATA_COLOR)->click();
    EXPECT_EQ(ValueAt<uint32_t>(9351), g_pTechProfile->crData);
}

TEST_F(Preferences, TheDialogIsRenderedOnEachPage)
{
    // Theme, skin, colours and one template file are set so that the pictures show selected
    // buttons, coloured previews and a filled list instead of bare defaults.
    g_pTechProfile->nTheme = 2;
    g_pTechProfile->nSkin = 3;
    g_pTechProfile->crFieldName = RGB(0, 0, 160);
    g_pTechProfile->bFieldNameBold = 1;
    g_pTechProfile->crData = RGB(128, 0, 0);
    Touch("TICKET.TPT");
    CMyPreferencesDlg dlg;
    dlg.InitDialog();
    // The names follow the tab order with mail on, as SetUp leaves it. The loop runs over the
    // sheet's tabs and uses the same index here, so this list must have an entry for each tab.
    const char* const names[] = {"Operation", "Appearance", "Communications", "Linkage",
                                 "Templates"};
    for (int i = 0; i < dlg.Sheet().count(); ++i) {
        dlg.Sheet().setCurrentIndex(i);
        const fs::path png = qvtest::SaveScreenshot(
            &dlg, QStringLiteral("MyPreferencesDlg_") + QString::fromLatin1(names[i]));
        EXPECT_FALSE(png.empty());
    }
}

// The Communications page.

TEST_F(Preferences, NumbersAreStoredWholeAndAnEmptyBoxStoresZero)
{
    struct Case
    {
        int id;
        const char* text;
        size_t offset;
        int32_t value;
    };
    // 50000 does not fit a signed 16-bit number, so this row shows that the whole 32-bit value is
    // kept. The time-out gets 120 first and is then emptied, which must overwrite the 120 with 0.
    const Case cases[] = {
        {Mail::IDC_SMTP_PORT, "50000", 8377, 50000}, {Mail::IDC_SMTP_TIMEOUT, "120", 8381, 120},
        {Mail::IDC_SMTP_TIMEOUT, "", 8381, 0},       {Mail::IDC_POP3_PORT, "995", 8639, 995},
        {Mail::IDC_POP3_TIMEOUT, "", 8643, 0},
    };
    Mail page;
    page.InitDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        page.SetDlgItemText(c.id, QString::fromLatin1(c.text));
        page.Store();
        EXPECT_EQ(ValueAt<int32_t>(c.offset), c.value);
    }
    EXPECT_EQ(page.Item<QLineEdit>(Mail::IDC_SMTP_PORT)->maxLength(), 5);
    EXPECT_EQ(page.Item<QLineEdit>(Mail::IDC_SMTP_TIMEOUT)->maxLength(), 3);
    // 49 characters and a terminator fill the 50 bytes between the server name at 8327 and the
    // port at 8377.
    EXPECT_EQ(page.Item<QLineEdit>(Mail::IDC_SMTP_SERVER)->maxLength(), 49);
}

TEST_F(Preferences, PasswordsAreMaskedAndReachTheProfileInMemory)
{
    // Written before InitDialog, because the page copies the profile into its boxes there.
    std::strcpy(g_pTechProfile->szSmtpPassword, "smtp pw");
    std::strcpy(g_pTechProfile->szPop3Password, "pop pw");
    Mail page;
    page.InitDialog();
    for (int id : {Mail::IDC_SMTP_PASSWORD, Mail::IDC_POP3_PASSWORD})
        EXPECT_EQ(page.Item<QLineEdit>(id)->echoMode(), QLineEdit::Password);
    // Masking affects only what is drawn; reading the box still gives the real text, so Store can
    // keep the password intact.
    EXPECT_EQ(page.GetDlgItemText(Mail::IDC_SMTP_PASSWORD), "smtp pw");
    page.SetDlgItemText(Mail::IDC_POP3_PASSWORD, QStringLiteral("new pw"));
    page.Store();
    EXPECT_EQ(TextAt(8697), "new pw");
}

TEST_F(Preferences, TheSwitchesEnableTheBoxesAndUntickingMailClearsTheDefault)
{
    struct Case
    {
        const char* what;
        int useEmail, useDefault, auth;
        bool defaultShown, serverEnabled, userEnabled;
    };
    // The server boxes need mail on and the default mail switch off. The user box needs SMTP
    // authentication on top of that. The default box shows only when its own switch is set.
    const Case cases[] = {
        {"mail on, authentication", 1, 0, 1, false, true, true},
        {"mail on, no authentication", 1, 0, 0, false, true, false},
        {"mail off", 0, 0, 1, false, false, false},
        {"a run with usemapi", 1, 1, 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_pTechProfile->bUseEmail = c.useEmail;
        g_pTechProfile->bUseDefaultEmail = c.useDefault;
        g_pTechProfile->bSmtpAuth = c.auth;
        Mail page;
        page.InitDialog();
        // The page itself is never shown, so isVisible would be false for every control.
        // isVisibleTo asks whether the control would appear if the page did.
        EXPECT_EQ(page.GetDlgItem(Mail::IDC_DEFAULT_EMAIL)->isVisibleTo(&page), c.defaultShown);
        EXPECT_FALSE(page.GetDlgItem(Mail::IDC_DEFAULT_EMAIL)->isEnabled());
        EXPECT_EQ(page.IsDlgButtonChecked(Mail::IDC_DEFAULT_EMAIL), c.useDefault);
        // A sample from both servers' settings together with the Test button, since they are all
        // switched together.
        for (int id : {Mail::IDC_SMTP_SERVER, Mail::IDC_SMTP_PORT_SPIN, Mail::IDC_POP3_PASSWORD,
                       Mail::IDC_TEST})
            EXPECT_EQ(page.GetDlgItem(id)->isEnabled(), c.serverEnabled) << id;
        EXPECT_EQ(page.GetDlgItem(Mail::IDC_SMTP_USER)->isEnabled(), c.userEnabled);
        // The group with the test results stays hidden until a test has been started.
        EXPECT_FALSE(page.GetDlgItem(Mail::IDC_TEST_GROUP)->isVisibleTo(&page));
    }
    // Unticking the interface takes the desktop's mail away too.
    g_pTechProfile->bUseEmail = 1;
    g_pTechProfile->bUseDefaultEmail = 1;
    Mail page;
    page.InitDialog();
    // A click, because its handler must also clear the default-mail box, which is disabled and
    // cannot be unticked by the user.
    page.Item<QCheckBox>(Mail::IDC_USE_EMAIL)->click();
    page.Store();
    EXPECT_EQ(ValueAt<int32_t>(8323), 0);
    EXPECT_EQ(ValueAt<int32_t>(8747), 0);
}

TEST_F(Preferences, ARefusedSetterBeepsFocusesItsBoxAndShowsTheSessionsError)
{
    // The boxes emptied from the named one on: the first refusal names the first setter in the
    // order the session is filled, and the authentication pair only counts while ticked.
    struct Case
    {
        const char* what;
        std::vector<int> emptied;
        bool auth;
        int refused;
        // The setter that should refuse. Calling it separately with an empty value yields the
        // message to expect, so no error text is written into the table.
        int (CMailSession::*setter)(const std::string&);
    };
    // Read from top to bottom, the rows give the order of the setters: SMTP server, port,
    // time-out, sender, user and password, then POP3 server, port, time-out, user and password.
    // Most rows also empty a later box, which must not be the one reported. In the row without
    // authentication the SMTP user is empty too, but the POP3 server is the first one refused.
    const Case cases[] = {
        {"all empty", {Mail::IDC_SMTP_SERVER, Mail::IDC_SMTP_PORT, Mail::IDC_POP3_SERVER}, true,
         Mail::IDC_SMTP_SERVER, &CMailSession::SetSmtpServer},
        {"port", {Mail::IDC_SMTP_PORT, Mail::IDC_SMTP_TIMEOUT, Mail::IDC_SENDER}, true,
         Mail::IDC_SMTP_PORT, &CMailSession::SetSmtpPortText},
        {"time-out", {Mail::IDC_SMTP_TIMEOUT, Mail::IDC_SENDER}, true, Mail::IDC_SMTP_TIMEOUT,
         &CMailSession::SetSmtpTimeoutText},
        {"sender", {Mail::IDC_AUTHOR, Mail::IDC_SENDER, Mail::IDC_SMTP_USER}, true,
         Mail::IDC_SENDER, &CMailSession::SetSenderAddress},
        {"SMTP user", {Mail::IDC_SMTP_USER, Mail::IDC_POP3_SERVER}, true, Mail::IDC_SMTP_USER,
         &CMailSession::SetSmtpUser},
        {"SMTP password", {Mail::IDC_SMTP_PASSWORD, Mail::IDC_POP3_SERVER}, true,
         Mail::IDC_SMTP_PASSWORD, &CMailSession::SetSmtpPassword},
        {"no authentication, POP3 server", {Mail::IDC_SMTP_USER, Mail::IDC_POP3_SERVER}, false,
         Mail::IDC_POP3_SERVER, &CMailSession::SetPop3Server},
        {"POP3 port", {Mail::IDC_POP3_PORT, Mail::IDC_POP3_PASSWORD}, true, Mail::IDC_POP3_PORT,
         &CMailSession::SetPop3PortText},
        {"POP3 time-out", {Mail::IDC_POP3_TIMEOUT}, true, Mail::IDC_POP3_TIMEOUT,
         &CMailSession::SetPop3TimeoutText},
        {"POP3 user", {Mail::IDC_POP3_USER, Mail::IDC_POP3_PASSWORD}, true, Mail::IDC_POP3_USER,
         &CMailSession::SetPop3User},
        {"POP3 password", {Mail::IDC_POP3_PASSWORD}, true, Mail::IDC_POP3_PASSWORD,
         &CMailSession::SetPop3Password},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new page for each case, because the focus and the visible result group would otherwise
        // carry over from the previous one.
        Mail page;
        page.InitDialog();
        // Every box first gets a usable value, so that only the boxes emptied below can be
        // refused.
        FillMailPage(page, 25, 110, c.auth);
        for (int id : c.emptied)
            page.SetDlgItemText(id, QString());
        // A separate session is made to refuse the same empty value, and its error text is what
        // the page has to show.
        CMailSession expected;
        ASSERT_EQ((expected.*c.setter)(""), 0);
        // Beeps pile up across the cases, so the list is emptied to expect exactly one.
        ui.beeps.clear();
        // Queued before the click, because the message box is answered while the click is still
        // being handled.
        ui.ExpectMessage(QString::fromStdString(expected.GetErrorText(1)), IDOK, MB_OK);
        page.Item<QPushButton>(Mail::IDC_TEST)->click();
        // Confirms that the queued message was really shown; otherwise it would wait for the next
        // case.
        EXPECT_TRUE(ui.Done());
        EXPECT_EQ(ui.beeps, std::vector<unsigned> {MB_ICONWARNING});
        // focusWidget gives the child that last received the focus within the page, which works
        // even though the page is not the active window.
        EXPECT_EQ(page.focusWidget(), page.GetDlgItem(c.refused));
        // The result line stays empty, because a refused setting ends the test before there is a
        // result to show. The group around it is visible all the same.
        EXPECT_TRUE(page.GetDlgItemText(Mail::IDC_SMTP_RESULT).isEmpty());
        EXPECT_TRUE(page.GetDlgItem(Mail::IDC_TEST_GROUP)->isVisibleTo(&page));
    }
}

// Adds what a real connection needs: the page's mail session has to accept the certificate of the
// local test servers.
class MailTest : public Preferences
{
protected:
    void SetUp() override
    {
        Preferences::SetUp();
        // The hook gives the session the test certificate as its CA file. Without it the TLS
        // handshake with the local servers could not be verified, and a good configuration would
        // fail.
        SetMailSessionHook(
            [](CMailSession& session) { session.SetCaFile(mailtest::CertificateFile().string()); });
    }
    void TearDown() override
    {
        // The hook is global, so it is emptied again; later tests then run without the test
        // certificate.
        SetMailSessionHook({});
        Preferences::TearDown();
    }
};

TEST_F(MailTest, TheTestPassesAgainstRealServersAndWritesNothing)
{
    // The servers are started first, because their port numbers are only known then and go into
    // the page's boxes.
    mailtest::SmtpServer smtp;
    mailtest::Pop3Server pop3;
    // A full copy for the byte comparison at the end: the test must work from the text in the
    // boxes without storing any of it.
    const TechProfile before = *g_pTechProfile;
    Mail page;
    page.InitDialog();
    FillMailPage(page, smtp.port(), pop3.port(), true);
    // The click returns only when both servers have been tried, so the result labels can be read
    // on the next line.
    page.Item<QPushButton>(Mail::IDC_TEST)->click();
    EXPECT_EQ(page.GetDlgItemText(Mail::IDC_SMTP_RESULT), "Passed");
    EXPECT_EQ(page.GetDlgItemText(Mail::IDC_POP3_RESULT), "Passed");
    EXPECT_FALSE(qvtest::SaveScreenshot(&page, QStringLiteral("MyProfileCommunicationDlg_Passed"))
                     .empty());
    // Passing SMTP means that one message was really delivered, over TLS and to one recipient, and
    // not just that a login succeeded.
    const auto records = smtp.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].tls);
    EXPECT_EQ(records[0].recipients, std::vector<std::string> {"desk@example.org"});
    EXPECT_EQ(std::memcmp(&before, g_pTechProfile, sizeof before), 0);
    // Success is shown in the result labels alone, without a message box.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MailTest, AClosedPortOrAServerWithoutTlsFailsQuietly)
{
    int closedPort = 0;
    {
        // The probe listens on a port chosen by the system and gives it up at the end of the
        // block. That yields a port number on which nothing is listening any more.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    Mail page;
    page.InitDialog();
    // Both servers point to the closed port, and both results must read "Failed": the failed SMTP
    // part does not keep the POP3 part from reporting.
    FillMailPage(page, closedPort, closedPort, true);
    page.Item<QPushButton>(Mail::IDC_TEST)->click();
    EXPECT_EQ(page.GetDlgItemText(Mail::IDC_SMTP_RESULT), "Failed");
    EXPECT_EQ(page.GetDlgItemText(Mail::IDC_POP3_RESULT), "Failed");

    // The password is never sent over a connection without TLS.
    mailtest::SmtpServer plain(mailtest::SmtpServer::NoTls);
    // Only the SMTP side changes; POP3 stays on the closed port.
    FillMailPage(page, plain.port(), closedPort, true);
    page.Item<QPushButton>(Mail::IDC_TEST)->click();
    EXPECT_EQ(page.GetDlgItemText(Mail::IDC_SMTP_RESULT), "Failed");
    // This server can be reached, so the failure has to come from the missing TLS. It must come
    // before any login and before any message is handed over.
    EXPECT_EQ(plain.LoginAttempts(), 0u);
    EXPECT_TRUE(plain.Records().empty());
    // A failed connection is reported in the labels only, unlike a refused setting, which brings
    // up a message box.
    EXPECT_TRUE(ui.messages.empty());
}

// The Linkage page.

TEST_F(Preferences, EachRowOffersItsMergeNamesInOrder)
{
    struct Case
    {
        int row;
        int count;
        const char* first;
        const char* last;
    };
    // The counts are sums: the ticket row has 15 ticket names, 15 user names and 11 location
    // names, which makes 41. The user row has the last two groups, 26, and the location row only
    // its own 11.
    const Case cases[] = {
        {0, 41, "%Ticket.Number%", "%Location.UDFS7%"},
        {1, 26, "%User.Name%", "%Location.UDFS7%"},
        {2, 11, "%Location.ID%", "%Location.UDFS7%"},
        {3, 12, "%Technician.ID%", "%Technician.UDFS7%"},
        {4, 21, "%Equipment.AssetNumber%", "%Equipment.UDFS7%"},
        {5, 11, "%Vendor.Name%", "%Vendor.UDFS7%"},
    };
    Link page;
    page.InitDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The six lists have consecutive control IDs, so the row number is added to the first one.
        auto* list = page.Item<QComboBox>(Link::IDC_PARAMETERS + c.row);
        ASSERT_EQ(list->count(), c.count);
        EXPECT_EQ(list->itemText(0), c.first);
        EXPECT_EQ(list->itemText(c.count - 1), c.last);
    }
    // The ticket row: ticket, then user, then location names.
    auto* ticket = page.Item<QComboBox>(Link::IDC_PARAMETERS);
    // These are the seams between the groups: ticket names fill 0 to 14, user names 15 to 29 and
    // location names 30 to 40.
    EXPECT_EQ(ticket->itemText(14), "%Ticket.UDFS7%");
    EXPECT_EQ(ticket->itemText(15), "%User.Name%");
    EXPECT_EQ(ticket->itemText(30), "%Location.ID%");
    EXPECT_EQ(page.Item<QComboBox>(Link::IDC_PARAMETERS + 4)->itemText(13),
              "%Equipment.RepairShop%");
}

TEST_F(Preferences, LinkageBoxesStoreUpToTheirLimits)
{
    struct Case
    {
        const char* what;
        int id;
        int length;
        size_t offset;
        int limit;
    };
    // Row n's command starts at 9363 + n * 280, so the vendor's, row 5, is at 10763. Texts longer
    // than the limit, such as 300 characters for 254 or 40 for 24, are cut, and shorter ones are
    // kept whole.
    const Case cases[] = {
        {"ticket command", Link::IDC_COMMAND, 254, 9363, 254},
        {"vendor command", Link::IDC_COMMAND + 5, 300, 9363 + 5 * 280, 254},
        {"user menu text", Link::IDC_MENU_TEXT + 1, 24, 9363 + 280 + 255, 24},
        {"location menu text", Link::IDC_MENU_TEXT + 2, 40, 9363 + 560 + 255, 24},
        {"knowledge base", Link::IDC_KNOWLEDGE_BASE, 254, 11528, 254},
        {"web browser", Link::IDC_WEB_BROWSER, 260, 11783, 254},
        {"word processor", Link::IDC_WORD_PROCESSOR, 10, 11273, 254},
    };
    Link page;
    page.InitDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page.SetDlgItemText(c.id, QString(c.length, QLatin1Char('k')));
        page.Store();
        // An exact match also shows that the terminator lies inside the field; otherwise the text
        // would run on into the next one.
        EXPECT_EQ(TextAt(c.offset), std::string(std::min(c.length, c.limit), 'k'));
    }
    // Parameters typed by hand are kept as typed, to 29 characters.
    auto* parameters = page.Item<QComboBox>(Link::IDC_PARAMETERS + 3);
    // The list is editable, so the text need not be one of the offered names. It is stored as it
    // stands, with the merge name not yet replaced.
    parameters->setEditText(QStringLiteral("-id %Technician.ID% --x"));
    auto* equipment = page.Item<QComboBox>(Link::IDC_PARAMETERS + 4);
    equipment->setEditText(QString(40, QLatin1Char('p')));
    page.Store();
    // Parameters lie in their own block of 30 bytes per row: row 3 starts at 12128 and row 4 at
    // 12158. That leaves 29 characters and the terminator.
    EXPECT_EQ(TextAt(12038 + 3 * 30), "-id %Technician.ID% --x");
    EXPECT_EQ(TextAt(12038 + 4 * 30), std::string(29, 'p'));
    EXPECT_EQ(equipment->lineEdit()->maxLength(), 29);

    // A second page built from the same profile shows that the stored texts load again, including
    // one that fills its field to the limit.
    Link reloaded;
    reloaded.InitDialog();
    EXPECT_EQ(reloaded.Item<QComboBox>(Link::IDC_PARAMETERS + 3)->currentText(),
              "-id %Technician.ID% --x");
    EXPECT_EQ(reloaded.GetDlgItemText(Link::IDC_COMMAND), QString(254, QLatin1Char('k')));
}

TEST_F(Preferences, BrowseOpensOnAllFilesAndCancelLeavesTheBox)
{
    Link page;
    page.InitDialog();
    ui.ExpectFileName(QStringLiteral("/usr/local/bin/asset-viewer"));
    // Browse buttons are numbered like the rows, so + 4 is the equipment row and must fill that
    // row's command box.
    page.Item<QPushButton>(Link::IDC_BROWSE + 4)->click();
    EXPECT_EQ(page.GetDlgItemText(Link::IDC_COMMAND + 4), "/usr/local/bin/asset-viewer");
    ASSERT_EQ(ui.fileFilters.size(), 1u);
    // The first filter is the one a file dialog starts with. The closing bracket is left out of
    // the comparison, so both (*) and (*.*) would match.
    EXPECT_TRUE(ui.fileFilters[0].startsWith(QStringLiteral("All files (*")))
        << ui.fileFilters[0].toStdString();
    EXPECT_TRUE(ui.fileFilters[0].contains(QStringLiteral("Executables (*.EXE)")));

    // Cancelling is tried on an empty and on a filled box, because a page that copied the missing
    // file name into the box would go unnoticed on the empty one.
    for (const char* before : {"", "/opt/kb/kb"}) {
        SCOPED_TRACE(before);
        page.SetDlgItemText(Link::IDC_KNOWLEDGE_BASE, QString::fromLatin1(before));
        ui.ExpectFileName(QString());
        page.Item<QPushButton>(Link::IDC_BROWSE_KNOWLEDGE_BASE)->click();
        EXPECT_EQ(page.GetDlgItemText(Link::IDC_KNOWLEDGE_BASE), before);
    }
}

// The Templates page.

TEST_F(Preferences, RightThirtyFourAndMailEnableTheTemplateRows)
{
    struct Case
    {
        int rights;
        int useEmail;
        std::vector<int> enabledKinds;
        bool createEmail;
    };
    // The right is a set of bits. 1 enables the six print kinds together, while further bits
    // enable single mail kinds: 2 gives kind 7, 8 gives kind 9 and 32 gives kind 11. So 33 = 1 +
    // 32 enables 1 to 6 and 11. With mail switched off, 63 still leaves only the print kinds.
    const Case cases[] = {
        {0, 1, {}, false},
        {1, 1, {1, 2, 3, 4, 5, 6}, false},
        {33, 1, {1, 2, 3, 4, 5, 6, 11}, false},
        {2 + 8, 1, {7, 9}, false},
        {63, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, true},
        {63, 0, {1, 2, 3, 4, 5, 6}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rights << " mail " << c.useEmail);
        g_SystemSettings.aSecurityLevels[0].abRights[34] = static_cast<uint8_t>(c.rights);
        g_SystemSettings.bUseEmail = static_cast<uint8_t>(c.useEmail);
        Tpl page;
        page.InitDialog();
        std::vector<int> enabled;
        // Kinds count from 1 and control IDs from 0, hence the kind - 1 throughout these tests.
        for (int kind = 1; kind <= Tpl::kKinds; ++kind) {
            const bool list = page.GetDlgItem(Tpl::IDC_LIST + kind - 1)->isEnabled();
            // The Edit button of a row is enabled or disabled together with its list.
            EXPECT_EQ(page.GetDlgItem(Tpl::IDC_EDIT + kind - 1)->isEnabled(), list);
            if (list)
                enabled.push_back(kind);
        }
        EXPECT_EQ(enabled, c.enabledKinds);
        EXPECT_EQ(page.GetDlgItem(Tpl::IDC_CREATE_EMAIL)->isEnabled(), c.createEmail);
        // Creating a print template goes with the print templates' right.
        EXPECT_EQ(page.GetDlgItem(Tpl::IDC_CREATE_PRINT)->isEnabled(), (c.rights & 1) != 0);
    }
}

TEST_F(Preferences, ListsAreSortedAndShowTheChoiceOrUseDefault)
{
    // The files are created out of order and with mixed case in the extension, so the list has to
    // sort them and match .tpt as well as .TPT.
    Touch("b.TPT");
    Touch("A.tpt");
    Touch("c.TPT");
    Touch("USER.TPU");
    Touch("Closed.TES");
    // The stored name differs from the file's in case, and the list must still select the file.
    std::strcpy(g_pTechProfile->szPrintTicket, "B.TPT");
    // No such file is created, so this choice cannot be found in the list.
    std::strcpy(g_pTechProfile->szPrintUser, "gone.TPU");
    std::strcpy(g_pTechProfile->aszEmailTemplates[1], "closed.tes");
    Tpl page;
    page.InitDialog();
    // Reads a whole list of one kind, "Use Default" included, to compare content and order in one
    // step.
    const auto items = [&](int kind) {
        QStringList out;
        auto* list = page.Item<QComboBox>(Tpl::IDC_LIST + kind - 1);
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    };
    const auto current = [&](int kind) {
        return page.Item<QComboBox>(Tpl::IDC_LIST + kind - 1)->currentText();
    };
    EXPECT_EQ(items(1), (QStringList {"Use Default", "A.tpt", "b.TPT", "c.TPT"}));
    EXPECT_EQ(current(1), "b.TPT");
    EXPECT_EQ(current(2), "Use Default") << "the stored file has gone";
    // A kind without any files still offers its one fixed entry.
    EXPECT_EQ(items(3), QStringList {"Use Default"});
    EXPECT_EQ(current(8), "Closed.TES");
    // Kind 11 offers the same .TES file as kind 8, so two kinds can share an extension.
    EXPECT_EQ(items(11), (QStringList {"Use Default", "Closed.TES"}));

    page.Store();
    // Store writes the name as the list shows it, so the old spelling B.TPT becomes b.TPT.
    EXPECT_EQ(TextAt(559), "b.TPT");
    // "Use Default" is stored as an empty text, which also clears the name of the file that has
    // gone.
    EXPECT_EQ(TextAt(684), "");
    EXPECT_EQ(TextAt(1334), "Closed.TES");
    EXPECT_EQ(TextAt(1409), "");
}

// Gives the page a desktop of its own in temporary folders, with one text editor and one mail
// template editor, and records the programs that would be started. The result does not depend on
// what the machine has installed.
class TemplateLaunch : public Preferences
{
protected:
    qvtest::TempDir desktop;
    qvtest::TempDir programs;
    qvtest::ShellRecorder shell;
    // Held by pointers because they can only be created once the folders exist in SetUp; they then
    // last as long as the fixture.
    std::unique_ptr<qvtest::ScopedEnv> env1, env2, env3, env4, env5, env6;

    void SetUp() override
    {
        Preferences::SetUp();
        // The desktop's plain-text editor, and no editor of the user's own.
        const fs::path editor = desktop / "bin" / "qvtestedit";
        // The etc and share folders named further down are never created, so the system-wide
        // search paths lead nowhere.
        for (const char* folder : {"bin", "config", "data/applications"})
            fs::create_directories(desktop / folder);
        qvtest::WriteFile(editor, "#!/bin/sh\n");
        // A file has to be executable to count as a program when the editor is looked up.
        fs::permissions(editor, fs::perms::owner_all);
        // The first choice for plain text names an entry that does not exist, so the search has to
        // go on to the second. The text/html line must not be picked for a template.
        qvtest::WriteFile(desktop / "config" / "mimeapps.list",
                          "[Default Applications]\ntext/html=web.desktop\n"
                          "text/plain=missing.desktop;qvtestedit.desktop\n");
        // The Exec line carries an option and the %F field code, which stands for the files to
        // open. The option must survive, and the code must be replaced by the path.
        qvtest::WriteFile(desktop / "data" / "applications" / "qvtestedit.desktop",
                          "[Desktop Entry]\nType=Application\nName=Test editor\nExec="
                              + editor.string() + " --new-window %F\n");
        env1 = std::make_unique<qvtest::ScopedEnv>("XDG_CONFIG_HOME", (desktop / "config").string());
        env2 = std::make_unique<qvtest::ScopedEnv>("XDG_CONFIG_DIRS", (desktop / "etc").string());
        env3 = std::make_unique<qvtest::ScopedEnv>("XDG_DATA_HOME", (desktop / "data").string());
        env4 = std::make_unique<qvtest::ScopedEnv>("XDG_DATA_DIRS", (desktop / "share").string());
        // With no value given the variable is unset, so an editor configured on the developer's
        // machine cannot take over.
        env5 = std::make_unique<qvtest::ScopedEnv>("VISUAL", std::nullopt);
        env6 = std::make_unique<qvtest::ScopedEnv>("EDITOR", std::nullopt);
        // The mail template editor is looked for in the program folder, so that folder is pointed
        // at the temporary one.
        DataEnvironment::SetFolder(g_szProgramDir, programs.str());
        qvtest::WriteFile(programs / "qvcomposer", "#!/bin/sh\n");
        fs::permissions(programs / "qvcomposer", fs::perms::owner_all);
        // 63 grants every bit of the template right, so all Edit and Create buttons can be
        // clicked.
        g_SystemSettings.aSecurityLevels[0].abRights[34] = 63;
    }
    void TearDown() override
    {
        // The folder it names is removed with the fixture, so the global path must not keep
        // pointing at it.
        g_szProgramDir[0] = '\0';
        Preferences::TearDown();
    }
};

TEST_F(TemplateLaunch, EditAndCreateStartTheirEditorsWithThePathAsOneArgument)
{
    // Spaces and quotes in the name would split or corrupt a command line put together as text.
    // The path must arrive as one unchanged argument.
    Touch("My ticket \"short\".TPT");
    Touch("Closed.TES");
    std::strcpy(g_pTechProfile->szPrintTicket, "My ticket \"short\".TPT");
    std::strcpy(g_pTechProfile->aszEmailTemplates[1], "Closed.TES");
    Tpl page;
    page.InitDialog();
    const std::string reports = (env.dir / "REPORTS").string();

    page.Item<QPushButton>(Tpl::IDC_EDIT)->click();
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].program, QString::fromStdString((desktop / "bin" / "qvtestedit").string()));
    EXPECT_EQ(shell.started[0].arguments,
              (QStringList {"--new-window",
                            QString::fromStdString(reports + "/My ticket \"short\".TPT")}));
    // Compared as folders and not as text, so a different spelling of the same path, through a
    // symbolic link for instance, still counts.
    EXPECT_TRUE(fs::equivalent(shell.started[0].workingFolder.toStdString(), reports));

    // Button 7 belongs to kind 8, a mail template, so the composer from the program folder is
    // started and not the text editor.
    page.Item<QPushButton>(Tpl::IDC_EDIT + 7)->click();
    ASSERT_EQ(shell.started.size(), 2u);
    EXPECT_EQ(shell.started[1].program, QString::fromStdString((programs / "qvcomposer").string()));
    EXPECT_EQ(shell.started[1].arguments, QStringList {QString::fromStdString(reports + "/Closed.TES")});

    page.Item<QPushButton>(Tpl::IDC_CREATE_EMAIL)->click();
    ASSERT_EQ(shell.started.size(), 3u);
    EXPECT_EQ(shell.started[2].program, QString::fromStdString((programs / "qvcomposer").string()));
    // A new mail template starts the composer with exactly one argument, an empty one, and not
    // with no arguments at all.
    EXPECT_EQ(shell.started[2].arguments, QStringList {QString()});

    // A new print template is named and typed in its dialog, created empty and opened in the
    // text editor.
    QTimer::singleShot(0, [&] {
        // This runs from the timer inside the type dialog's modal loop, which is why it is queued
        // before the click that opens the dialog. The dialog is found as a child of the page.
        auto* type = page.findChild<CTemplateTypeDlg*>();
        ASSERT_NE(type, nullptr);
        type->SetDlgItemText(CTemplateTypeDlg::IDC_NAME, QStringLiteral("Asset"));
        // Exactly one type is to be chosen: the ticket box is cleared before the equipment box is
        // ticked. The type decides the extension, so "Asset" becomes Asset.TPE.
        type->CheckDlgButton(CTemplateTypeDlg::IDC_TICKET, BST_UNCHECKED);
        type->CheckDlgButton(CTemplateTypeDlg::IDC_EQUIPMENT, BST_CHECKED);
        type->OnOK();
    });
    page.Item<QPushButton>(Tpl::IDC_CREATE_PRINT)->click();
    ASSERT_EQ(shell.started.size(), 4u);
    EXPECT_EQ(shell.started[3].arguments,
              (QStringList {"--new-window", QString::fromStdString(reports + "/Asset.TPE")}));
    // The file already exists, with no content, when the editor is started on it.
    EXPECT_EQ(fs::file_size(reports + "/Asset.TPE"), 0u);
    // Since an editor was found each time, nothing was handed to the desktop's general way of
    // opening files.
    EXPECT_TRUE(shell.opened.empty());
}

TEST_F(TemplateLaunch, EditNeedsAChosenTemplateThatStillExists)
{
    Touch("Gone.TPE");
    std::strcpy(g_pTechProfile->szPrintEquipment, "Gone.TPE");
    Tpl page;
    page.InitDialog();
    // The user row, button 1, still stands on "Use Default", so there is no file to edit and the
    // page asks for a choice.
    ui.ExpectMessage(QStringLiteral("Please select a template."), IDOK, MB_OK);
    page.Item<QPushButton>(Tpl::IDC_EDIT + 1)->click();
    EXPECT_TRUE(ui.Done());

    // Deleted after the page has filled its lists, so row 4 still shows the name. Edit must notice
    // that the file is gone and start nothing.
    fs::remove(env.dir / "REPORTS" / "Gone.TPE");
    page.Item<QPushButton>(Tpl::IDC_EDIT + 4)->click();
    EXPECT_TRUE(shell.started.empty());
    EXPECT_TRUE(shell.opened.empty());
}

TEST_F(TemplateLaunch, WithoutATextEditorTheDesktopOpensTheFile)
{
    // Without this list no program is assigned to plain text any more, and with VISUAL and EDITOR
    // unset there is no editor left to find.
    fs::remove(desktop / "config" / "mimeapps.list");
    Touch("A.TPV");
    std::strcpy(g_pTechProfile->szPrintVendor, "A.TPV");
    Tpl page;
    page.InitDialog();
    page.Item<QPushButton>(Tpl::IDC_EDIT + 5)->click();
    EXPECT_TRUE(shell.started.empty());
    ASSERT_EQ(shell.opened.size(), 1u);
    // The desktop is given a file URL, which is turned back into a path for the comparison.
    EXPECT_EQ(shell.opened[0].toLocalFile().toStdString(), (env.dir / "REPORTS" / "A.TPV").string());
}

TEST_F(Preferences, TheDemoDirectoryOffersEveryPageAndItsTemplatesToJaneDoe)
{
    const std::string demo = (env.dir / "demo").string();
    std::string error;
    // The technician table is a shared object still open on the fixture's own files, so it is
    // closed before the demo directory takes over.
    g_CBTech().CloseTable();
    ASSERT_TRUE(CreateDemoDirectory(demo, error)) << error;
    // No login runs in this test, so the security level and the technician ID that a login would
    // set are set by hand.
    g_nCurSecurityLevel = 3;
    std::strcpy(g_szCurTechID, "JD");
    {
        // Her profile as her login loads it.
        CBPROFIL profile;
        // The paths are built before LoadCurrent, which then loads the profile of the technician
        // whose ID was set above.
        profile.BuildPaths();
        ASSERT_EQ(profile.LoadCurrent(), 1);
    }
    // The start page is given explicitly, so the first picture shows Templates whatever page the
    // demo profile remembers.
    CMyPreferencesDlg dlg(CMyPreferencesDlg::kStartTemplates, nullptr);
    dlg.InitDialog();
    EXPECT_EQ(dlg.Sheet().count(), 5);
    EXPECT_EQ(dlg.GetDlgItemText(CMyPreferencesDlg::IDC_TECH_NAME), "Jane Doe");
    Tpl& page = dlg.Sheet().m_TemplatesPage;
    auto* tickets = page.Item<QComboBox>(Tpl::IDC_LIST);
    // "Use Default" and two ticket templates make three entries.
    EXPECT_EQ(tickets->count(), 3);
    EXPECT_EQ(tickets->currentText(), "Ticket for the user.TPT");
    for (int kind = 1; kind <= Tpl::kKinds; ++kind)
        EXPECT_TRUE(page.GetDlgItem(Tpl::IDC_LIST + kind - 1)->isEnabled()) << kind;
    // List 7 is kind 8 and list 10 is kind 11.
    EXPECT_EQ(page.Item<QComboBox>(Tpl::IDC_LIST + 7)->currentText(), "Ticket closed.TES");
    EXPECT_EQ(page.Item<QComboBox>(Tpl::IDC_LIST + 10)->count(), 3);
    EXPECT_FALSE(qvtest::SaveScreenshot(&dlg, QStringLiteral("DemoMyPreferencesDlg")).empty());
    Link& links = dlg.Sheet().m_LinkagePage;
    EXPECT_EQ(links.GetDlgItemText(Link::IDC_MENU_TEXT + 1), "Write to the user");
    EXPECT_EQ(links.Item<QComboBox>(Link::IDC_PARAMETERS + 1)->currentText(),
              "%User.EmailAddress%");
    Mail& mail = dlg.Sheet().m_CommunicationPage;
    EXPECT_EQ(mail.IsDlgButtonChecked(Mail::IDC_USE_EMAIL), BST_CHECKED);
    EXPECT_EQ(mail.GetDlgItemText(Mail::IDC_SMTP_SERVER), "localhost");
    // An enabled Test button means that the demo profile has mail on and does not use the
    // desktop's default mail.
    EXPECT_TRUE(mail.GetDlgItem(Mail::IDC_TEST)->isEnabled());
    // All five tabs are present, so index 3 is Linkage and index 2 is Communications.
    dlg.Sheet().setCurrentIndex(3);
    EXPECT_FALSE(qvtest::SaveScreenshot(&dlg, QStringLiteral("DemoMyPreferencesDlg_Linkage")).empty());
    dlg.Sheet().setCurrentIndex(2);
    EXPECT_FALSE(qvtest::SaveScreenshot(&dlg, QStringLiteral("DemoMyPreferencesDlg_Mail")).empty());
    FreeViewTreeEntries();
    // Closed again so that the shared table does not stay open on the demo files when the fixture
    // cleans up.
    g_CBTech().CloseTable();
}

} // namespace
