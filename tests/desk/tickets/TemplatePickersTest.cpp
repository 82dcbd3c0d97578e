// Choosing a template of a kind (the list, the recent list of the profile) and creating a new
// print template of a record kind.
#include "CTemplatePickers.h"
#include "ScriptedUi.h"
#include "SearchFixture.h"
#include "TechProfile.h"
#include "TestSupport.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// Drives two dialogs by direct calls, with no event loop: set the kind or the name, run
// InitDialog, change the controls, then call OnOK. Template files lie in a REPORTS folder below
// the test's data directory, and the kind decides which extension counts. Results are read back
// from the dialog, the folder and the global profile, whose recent lists outlive each dialog. Any
// message box must be queued in the script before the call that shows it.
class TemplatePickers : public SearchFixture
{
protected:
    qvtest::ScriptedUi ui;

    void SetUp() override
    {
        SearchFixture::SetUp();
        fs::create_directories(env.dir / "REPORTS");
    }

    void TearDown() override
    {
        // Without this check a refusal that showed no box at all would go unnoticed.
        EXPECT_TRUE(ui.Done()) << "a scripted box was not shown";
        SearchFixture::TearDown();
    }
    void Touch(const std::string& name) { qvtest::WriteFile(env.dir / "REPORTS" / name, "x"); }
    // Names come in row order, so comparing them checks the sorting as well as the content.
    static QStringList Listed(const CChooseTemplateDlg& dlg)
    {
        QStringList names;
        auto* list = dlg.Item<QListWidget>(CChooseTemplateDlg::IDC_LIST);
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
    // A field is 25 bytes, and strnlen stops there even if a name has no terminator. The view
    // points into the live profile, so compare it before the next choice changes the list.
    static std::string_view Recent(int kind, int entry)
    {
        const char* field = CChooseTemplateDlg::RecentList(kind)[entry];
        return {field, strnlen(field, 25)};
    }
};

TEST_F(TemplatePickers, TheListHoldsTheKindsFilesOfAtMost24Characters)
{
    Touch("b.TPT");
    Touch("A.tpt"); // another letter case is the same extension
    Touch("Letter.TES");
    Touch(std::string(20, 'x') + ".TPT");  // 24 characters
    Touch(std::string(21, 'y') + ".TPT");  // 25 characters: left out
    CChooseTemplateDlg dlg;
    // The kind is set before InitDialog, which fills the list by it; kind 2 stands for the .TPT
    // files here.
    dlg.SetKind(2);
    dlg.InitDialog();
    EXPECT_EQ(Listed(dlg), (QStringList {QStringLiteral("A.tpt"), QStringLiteral("b.TPT"),
                                         QString::fromStdString(std::string(20, 'x') + ".TPT")}));
    // The first row is already selected, so OK works without a click.
    EXPECT_EQ(dlg.Item<QListWidget>(CChooseTemplateDlg::IDC_LIST)->currentRow(), 0);
}

TEST_F(TemplatePickers, AnEmptyListAsksForATemplateAndStaysOpen)
{
    Touch("Letter.TES");
    CChooseTemplateDlg dlg;
    // The only file present is a .TES one, so the list for kind 6 stays empty.
    dlg.SetKind(6);
    dlg.InitDialog();
    EXPECT_TRUE(Listed(dlg).isEmpty());
    ui.ExpectMessage(QStringLiteral("Please choose a template."));
    dlg.OnOK();
    EXPECT_FALSE(dlg.IsEnded());
    // A refused OK must leave the recent list as it was.
    EXPECT_TRUE(Recent(6, 0).empty());
}

TEST_F(TemplatePickers, EachChoiceGoesFirstInItsKindsRecentList)
{
    Touch("Closed.TES");
    Touch("Open.TES");
    std::strcpy(CChooseTemplateDlg::RecentList(1)[0], "Old1.TES");
    std::strcpy(CChooseTemplateDlg::RecentList(1)[3], "Old4.TES");
    std::strcpy(CChooseTemplateDlg::RecentList(2)[0], "Ticket.TPT");
    // The list goes from Old1, empty, empty, Old4 to Open, Old1, empty, empty in the first pass,
    // then to Open, Open, Old1, empty in the second. Each pass uses a new dialog, so only the
    // profile carries the names over.
    for (int pass = 0; pass < 2; ++pass) {
        CChooseTemplateDlg dlg;
        dlg.SetKind(1);
        dlg.InitDialog();
        // Row 1 is Open.TES, since Closed.TES sorts before it.
        dlg.Item<QListWidget>(CChooseTemplateDlg::IDC_LIST)->setCurrentRow(1);
        dlg.OnOK();
        EXPECT_EQ(dlg.ModalResult(), IDOK);
        EXPECT_EQ(dlg.GetTemplateName(), QStringLiteral("Open.TES"));
    }
    // The same name twice, the older names moved down and the fourth dropped.
    EXPECT_EQ(Recent(1, 0), "Open.TES");
    EXPECT_EQ(Recent(1, 1), "Open.TES");
    EXPECT_EQ(Recent(1, 2), "Old1.TES");
    EXPECT_EQ(Recent(1, 3), "");
    // The bytes sit where the profile keeps the e-mail list, and no other list moved.
    const char* profile = reinterpret_cast<const char*>(g_pTechProfile);
    // Entries lie 25 bytes apart: 1434, 1459 and 1484 are the first three of kind 1, while 584 and
    // 609 are the first two of kind 2.
    EXPECT_EQ(std::string_view(profile + 1434), "Open.TES");
    EXPECT_EQ(std::string_view(profile + 1459), "Open.TES");
    EXPECT_EQ(std::string_view(profile + 1484), "Old1.TES");
    EXPECT_EQ(std::string_view(profile + 584), "Ticket.TPT");
    EXPECT_EQ(std::string_view(profile + 609), "");
}

TEST_F(TemplatePickers, ANewTemplateIsCreatedEmptyUnderItsKindsExtension)
{
    // Blocks "asset" as equipment despite the other letter case, but not "Asset" as a user
    // template, which becomes Asset.TPU.
    Touch("Asset.TPE");
    const struct
    {
        const char* name;
        int kind;
        const char* message; // null: created
        const char* file;
    } cases[] = {
        {"", CTemplateTypeDlg::IDC_TICKET, "Please enter a template name you would like to use.",
         nullptr},
        {"asset", CTemplateTypeDlg::IDC_EQUIPMENT,
         "A template with that name already exist. Please enter a different template name you "
         "would like to use.",
         nullptr},
        {"Asset", CTemplateTypeDlg::IDC_USER, nullptr, "Asset.TPU"},
        {"Call sheet", CTemplateTypeDlg::IDC_TICKET, nullptr, "Call sheet.TPT"},
        {"..\\..\\evil", CTemplateTypeDlg::IDC_TICKET, "Unable to create template file.", nullptr},
        {"../evil", CTemplateTypeDlg::IDC_VENDOR, "Unable to create template file.", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTemplateTypeDlg dlg;
        dlg.InitDialog();
        EXPECT_EQ(dlg.IsDlgButtonChecked(CTemplateTypeDlg::IDC_TICKET), BST_CHECKED);
        // The default choice is cleared before the case's own is set, so that one button is
        // checked; a ticket case checks it again.
        dlg.CheckDlgButton(CTemplateTypeDlg::IDC_TICKET, BST_UNCHECKED);
        dlg.CheckDlgButton(c.kind, BST_CHECKED);
        dlg.SetDlgItemText(CTemplateTypeDlg::IDC_NAME, QString::fromLatin1(c.name));
        if (c.message)
            ui.ExpectMessage(QString::fromLatin1(c.message));
        dlg.OnOK();
        EXPECT_EQ(dlg.IsEnded(), c.message == nullptr);
        if (c.file) {
            const fs::path file = env.dir / "REPORTS" / c.file;
            EXPECT_EQ(dlg.m_strPath, file.string());
            // Stops here if the file is missing, because file_size would throw.
            ASSERT_TRUE(fs::exists(file));
            EXPECT_EQ(fs::file_size(file), 0u);
        }
    }
    // From REPORTS, two steps up lead to the parent of the data directory and one step up to the
    // data directory itself, so these are the places where the last two names would have landed.
    EXPECT_FALSE(fs::exists(env.dir.path().parent_path() / "evil.TPT"));
    EXPECT_FALSE(fs::exists(env.dir / "evil.TPV"));
}

} // namespace
