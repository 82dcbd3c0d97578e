// The About box with the technicians online and Reset Tech, and the Contact Us dialog.
#include "CDeskAboutDlg.h"
#include "CDeskApp.h"
#include "CFieldLabel.h"
#include "DeskFixture.h"
#include "Screenshot.h"
#include "ScriptedUi.h"

#include <QLineEdit>
#include <QListWidget>

namespace {

// Drives the About and Contact Us dialogs without running them modally: InitDialog fills them, and
// the tests then call handlers such as OnResetTech themselves. SetUp makes a real login first,
// because the dialog lists the technicians marked online and the right it checks belongs to the
// current security level. A reset is checked in two places, the dialog's list and the online marks
// that OnlineList reads. ScriptedUi holds the message boxes a test expects.
class AboutTest : public DeskFixture
{
protected:
    qvtest::ScriptedUi ui;

    // JD logged in, AL online as well; JD's level gets right 0 when asked.
    void SetUp() override
    {
        DeskFixture::SetUp();
        AddSetting(1, "Main", dataDir, "", kSettingDefault);
        CLoginDlg login;
        login.InitDialog();
        login.SetDlgItemText(IDC_LOGIN_TECHID, "JD");
        login.SetDlgItemText(IDC_LOGIN_PASSWORD, "secret");
        login.OnOK();
        ASSERT_EQ(login.ModalResult(), IDOK);
        g_CBSync().SetOnline("AL", 1);
    }
    static void GiveSupervisorRight(bool give)
    {
        // g_nCurSecurityLevel indexes the levels, so this may be called only after a login has set
        // it. The tests call it before InitDialog, after which the Reset button's visibility is
        // checked.
        g_SystemSettings.aSecurityLevels[g_nCurSecurityLevel].abRights[0] = give ? 255 : 0;
    }
    static QStringList Listed(CDeskAboutDlg& dialog)
    {
        QStringList ids;
        auto* list = dialog.Item<QListWidget>(IDC_ABOUT_TECHS);
        for (int i = 0; i < list->count(); ++i)
            ids << list->item(i)->text();
        return ids;
    }
    static void Select(CDeskAboutDlg& dialog, const QString& id)
    {
        auto* list = dialog.Item<QListWidget>(IDC_ABOUT_TECHS);
        // MatchFixedString ignores letter case. An id that is not listed, such as the empty one,
        // gives no match, and the null item then clears the selection.
        const auto found = list->findItems(id, Qt::MatchFixedString);
        list->setCurrentItem(found.isEmpty() ? nullptr : found.first());
    }
};

TEST_F(AboutTest, TheBoxShowsVersionDirectoriesLinksAndTheTechniciansOnline)
{
    std::snprintf(g_szVersion, sizeof g_szVersion, "%s", "8.01.2573.0008");
    GiveSupervisorRight(true);
    CDeskAboutDlg dialog;
    dialog.InitDialog();
    EXPECT_EQ(dialog.GetDlgItemText(IDC_ABOUT_VERSION), "8.01.2573.0008");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_ABOUT_PROGRAMDIR), QString::fromStdString(dataDir));
    EXPECT_EQ(dialog.GetDlgItemText(IDC_ABOUT_DATADIR), QString::fromStdString(dataDir));
    EXPECT_EQ(Listed(dialog), QStringList({"AL", "JD"}));
    for (int id : {IDC_LINK_MARKETING, IDC_LINK_SUPPORT, IDC_LINK_WEBSITE})
        EXPECT_TRUE(dialog.Item<CFieldLabel>(id)->IsLink()) << id;
    // The dialog is never shown, so isVisible would be false in any case; isVisibleTo tells
    // whether the button itself is hidden.
    EXPECT_TRUE(dialog.GetDlgItem(IDC_ABOUT_RESET)->isVisibleTo(&dialog));
    qvtest::SaveScreenshot(&dialog, "about-dialog");

    CContactUsDlg contact;
    contact.InitDialog();
    for (int id : {IDC_LINK_MARKETING, IDC_LINK_SUPPORT, IDC_LINK_WEBSITE})
        EXPECT_TRUE(contact.Item<CFieldLabel>(id)->IsLink()) << id;
    qvtest::SaveScreenshot(&contact, "contact-us-dialog");
}

TEST_F(AboutTest, ResetTechNeedsTheSupervisorRightEvenWhenTheButtonIsReached)
{
    GiveSupervisorRight(false);
    CDeskAboutDlg dialog;
    dialog.InitDialog();
    EXPECT_FALSE(dialog.GetDlgItem(IDC_ABOUT_RESET)->isVisibleTo(&dialog));
    Select(dialog, "AL");
    // Called directly, since the hidden button cannot be clicked: the handler checks the right
    // itself and returns without a box or a change, even with AL selected.
    dialog.OnResetTech();
    EXPECT_EQ(OnlineList(), "AL,JD");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(AboutTest, ResetTechRefusesNoSelectionAndOneselfAndClearsAnother)
{
    GiveSupervisorRight(true);
    std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "%s", "jd"); // any capitalisation
    CDeskAboutDlg dialog;
    dialog.InitDialog();
    Select(dialog, "");
    ui.ExpectMessage("Please select a technician.");
    dialog.OnResetTech();
    Select(dialog, "JD");
    // The box quotes the id as it stands in g_szCurTechID, "jd", while the comparison with the
    // listed "JD" ignores case.
    ui.ExpectMessage("Can't reset jd, you are logged in as that technician!");
    dialog.OnResetTech();
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(Listed(dialog), QStringList({"AL", "JD"}));

    Select(dialog, "AL");
    dialog.OnResetTech();
    EXPECT_EQ(Listed(dialog), QStringList({"JD"}));
    EXPECT_EQ(OnlineList(), "JD");
}

} // namespace
