// The Edit Field Name dialog: a caption with its default and its related captions, and a
// record kind's user-defined-field label.
#include "CEditFieldNameDlg.h"
#include "CSolutionTreeTicketsDlg.h"
#include "DataTestUtil.h"
#include "FieldCaptions.h"
#include "FixedText.h"
#include "ScriptedUi.h"
#include "ShellRecorder.h"
#include "SystemSettings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace {

using qv::data::CopyField;

// Zeroes the global settings block before and after each test, so an empty caption means that
// nothing was written to it and no label leaks into another test. The dialogs under test read and
// write that block directly, and Caption reads the result back without going through them.
class EditFieldNameTest : public ::testing::Test
{
protected:
    void SetUp() override { std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings); }
    void TearDown() override { std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings); }
    static std::string Caption(int id)
    {
        // Caption ids start at 2000, so id 2007 is slot 7.
        return std::string(FixedText(g_SystemSettings.aszCaptions[id - 2000]));
    }
};

TEST_F(EditFieldNameTest, ResetGivesTheDefaultCaption)
{
    for (int id : {2007, 2150, 2300}) {
        // Without this an empty default would match an empty caption and the test would pass for
        // nothing.
        ASSERT_FALSE(DefaultFieldCaption(id).empty()) << id;
        // The ampersand is a mnemonic mark inside the stored caption; the edit box shows the text
        // without it.
        CopyField(g_SystemSettings.aszCaptions[id - 2000], "Cus&tomer");
        CEditFieldNameDlg dialog;
        dialog.SetFieldId(id);
        dialog.InitDialog();
        auto* edit = dialog.Item<QLineEdit>(CEditFieldNameDlg::IDC_NAME);
        EXPECT_EQ(edit->text(), QStringLiteral("Customer")) << id;
        EXPECT_EQ(edit->maxLength(), 20);
        // The dialog is never shown, so isVisible would be false for every control. isVisibleTo
        // asks whether the control would appear if the dialog did.
        EXPECT_TRUE(dialog.GetDlgItem(CEditFieldNameDlg::IDC_RESET)->isVisibleTo(&dialog));
        dialog.OnReset();
        EXPECT_EQ(edit->text().toStdString(), DefaultFieldCaption(id)) << id;
        // Reset fills the edit box; the stored caption and GetResult are compared after OK.
        dialog.OnOK();
        EXPECT_EQ(dialog.ModalResult(), IDOK);
        EXPECT_EQ(Caption(id), DefaultFieldCaption(id));
        EXPECT_EQ(dialog.GetResult(), DefaultFieldCaption(id));
    }
}

TEST_F(EditFieldNameTest, ChangeAllSetsTheRelatedCaptions)
{
    struct Case
    {
        int id;
        bool changeAll;
        // 2007, 2469 and 2150 form one related group that can be changed from 2007 or from 2469;
        // 2493 goes with 2044. Without the box only the edited id changes.
        std::vector<int> changed;
        std::vector<int> untouched;
    };
    const Case cases[] = {
        {2007, true, {2007, 2469, 2150}, {2008}},
        {2007, false, {2007}, {2469, 2150}},
        {2469, true, {2469, 2007, 2150}, {}},
        {2493, true, {2493, 2044}, {2008, 2153}},
    };
    for (const Case& c : cases) {
        // The fixture clears the block around the whole test, not between cases, and the untouched
        // ids are recognised by being empty.
        std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
        CEditFieldNameDlg dialog;
        dialog.SetFieldId(c.id);
        dialog.InitDialog();
        dialog.SetDlgItemText(CEditFieldNameDlg::IDC_NAME, QStringLiteral("Client of ours"));
        dialog.CheckDlgButton(CEditFieldNameDlg::IDC_CHANGE_ALL, c.changeAll);
        dialog.OnOK();
        for (int id : c.changed)
            EXPECT_EQ(Caption(id), "Client of ours") << c.id << " -> " << id;
        for (int id : c.untouched)
            EXPECT_EQ(Caption(id), "") << c.id << " -> " << id;
    }
}

// Two limits apply in turn: of 26 letters the edit box keeps 20, up to T, and storing keeps 19, up
// to S. SetFieldCaption called directly with 30 characters also cuts to 19 and still returns 1.
TEST_F(EditFieldNameTest, ACaptionKeeps19Characters)
{
    CEditFieldNameDlg dialog;
    dialog.SetFieldId(2010);
    dialog.InitDialog();
    dialog.SetDlgItemText(CEditFieldNameDlg::IDC_NAME,
                          QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_EQ(dialog.GetDlgItemText(CEditFieldNameDlg::IDC_NAME).size(), 20);
    dialog.OnOK();
    EXPECT_EQ(Caption(2010), "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(SetFieldCaption(2011, std::string(30, 'z'), 0), 1);
    EXPECT_EQ(Caption(2011), std::string(19, 'z'));
}

TEST_F(EditFieldNameTest, UdfModeRenamesTheLabelOfTheOneKindGiven)
{
    struct Case
    {
        int kindIndex;
        int controlId;
        UDFLabelBlock SystemSettings::*block;
        // Together with `block` this addresses one label: the member pointer picks the record
        // kind's block, the function picks the text inside it. The lambdas capture nothing, so
        // they convert to plain function pointers.
        char* (*slot)(UDFLabelBlock&);
    };
    const Case cases[] = {
        {0, 3714, &SystemSettings::udfTicket, [](UDFLabelBlock& b) { return b.aszText[0]; }},
        {1, 3722, &SystemSettings::udfUser, [](UDFLabelBlock& b) { return b.aszDate[1]; }},
        {2, 3712, &SystemSettings::udfLocation, [](UDFLabelBlock& b) { return b.szCheck1; }},
        {3, 3725, &SystemSettings::udfEquipment, [](UDFLabelBlock& b) { return b.szList2; }},
        {4, 3706, &SystemSettings::udfVendor, [](UDFLabelBlock& b) { return b.aszText[6]; }},
        {5, 3713, &SystemSettings::udfTechnician, [](UDFLabelBlock& b) { return b.szCheck2; }},
    };
    const auto label = [](UDFLabelBlock& b, char* (*slot)(UDFLabelBlock&)) {
        const char* s = slot(b);
        // strnlen stops after 21 bytes even if a label has no terminator.
        return std::string(s, strnlen(s, 21));
    };
    for (const Case& c : cases) {
        std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
        // All six kinds start with the same text, so a rename that lands in another kind's block
        // is seen. For kind 1 and control 3722 only udfUser.aszDate[1] may turn into Renamed.
        for (const Case& each : cases)
            std::strcpy(each.slot(g_SystemSettings.*(each.block)), "Old");
        CEditFieldNameDlg dialog;
        dialog.SetUdfMode(c.kindIndex, c.controlId);
        dialog.InitDialog();
        EXPECT_EQ(dialog.GetDlgItemText(CEditFieldNameDlg::IDC_NAME), QStringLiteral("Old"));
        // Reset and Change All belong to the caption mode, and both are hidden here.
        EXPECT_FALSE(dialog.GetDlgItem(CEditFieldNameDlg::IDC_RESET)->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.GetDlgItem(CEditFieldNameDlg::IDC_CHANGE_ALL)->isVisibleTo(&dialog));
        dialog.SetDlgItemText(CEditFieldNameDlg::IDC_NAME, QStringLiteral("Renamed"));
        dialog.OnOK();
        EXPECT_EQ(dialog.GetResult(), "Renamed");
        for (const Case& each : cases)
            EXPECT_EQ(label(g_SystemSettings.*(each.block), each.slot),
                      each.kindIndex == c.kindIndex ? "Renamed" : "Old")
                << c.kindIndex << " looking at " << each.kindIndex;
    }
}

// Unlike a caption, a label that is too long is refused, not cut: 21 characters return 0 and leave
// Badge in place, 20 return 1 and are stored whole. The refusal is tried first, while the old text
// is still there to compare.
TEST_F(EditFieldNameTest, AUdfLabelOf21CharactersStoresNothing)
{
    CopyField(g_SystemSettings.udfUser.aszText[0], "Badge");
    CFieldHelper helper;
    EXPECT_EQ(helper.SetUDFLabel(3700, kUdfKindUser, std::string(21, 'L')), 0);
    EXPECT_EQ(FixedText(g_SystemSettings.udfUser.aszText[0]), "Badge");
    EXPECT_EQ(helper.SetUDFLabel(3700, kUdfKindUser, std::string(20, 'L')), 1);
    EXPECT_EQ(FixedText(g_SystemSettings.udfUser.aszText[0]), std::string(20, 'L'));
}

} // namespace

namespace {

// Help opens the help page at the dialog's context, after the help id's name when the help
// debug switch is on.
TEST(DialogHelp, HelpOpensTheDialogsContext)
{
    DataEnvironment env;
    qvtest::ScriptedUi ui;
    qvtest::ShellRecorder shell;
    std::filesystem::create_directories(env.dir.path() / "help");
    qvtest::WriteFile(env.dir.path() / "help" / "Quorvane_Version_8.htm", "<html></html>");
    struct Case
    {
        int debug;
        // Each call builds a dialog just for OnHelp, without InitDialog.
        std::function<void()> help;
        const char* context;
    };
    const Case cases[] = {
        {0, [] { CEditFieldNameDlg().OnHelp(); }, "100"},
        {1, [] { CEditFieldNameDlg().OnHelp(); }, "100"},
        {0, [] { CSolutionTreeTicketsDlg().OnHelp(); }, "8004"},
    };
    for (const Case& c : cases) {
        // The message must be announced before OnHelp runs, because the scripted interface answers
        // it during the call. Only the row with the switch on expects one.
        g_nHelpDebug = c.debug;
        if (c.debug)
            ui.ExpectMessage(QStringLiteral("lHelp_FieldName"), IDOK, MB_ICONINFORMATION);
        // Emptied for each row so that exactly one opening is counted for it.
        shell.opened.clear();
        c.help();
        ASSERT_EQ(shell.opened.size(), 1u);
        // The context number travels as the fragment of the opened address.
        EXPECT_EQ(shell.opened[0].fragment(), c.context);
        EXPECT_TRUE(ui.Done());
    }
    // The switch is global and would make later help calls show the message.
    g_nHelpDebug = 0;
}

} // namespace
