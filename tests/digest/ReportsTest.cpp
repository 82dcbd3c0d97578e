// The reports program: its login check through the desk's login dialog, the reports right and
// the online mark, over a real data directory; the report list file read into the tree.
#include "CReportsApp.h"
#include "CReportsDlg.h"
#include "DeskFixture.h"
#include "DeskPaths.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "ShellRecorder.h"

#include <QAction>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>

namespace {

// Tests the reports program in two halves. The fixture's tests log in through the login dialog
// over a real data directory and follow the technician's online mark until RunReports ends. The
// ReportList tests need no login: they write a list file into a temporary directory, open
// CReportsDlg on it and compare the tree and the entries. Expected message boxes are queued in the
// scripted UI before the step that raises them, and ui.Done() then shows that they came.
class ReportsLoginTest : public DeskFixture
{
protected:
    qvtest::ScriptedUi ui;

    // Logs in through the reports program's login dialog; true when the dialog ended with OK.
    bool LogIn(const char* id, const char* password)
    {
        // Runs the dialog without a modal loop: fields are filled and OnOK is called directly. A
        // refused login leaves it without an IDOK result, so the function returns false.
        qv::digest::CLoginDlg dialog;
        dialog.InitDialog();
        dialog.SetDlgItemText(IDC_LOGIN_TECHID, QString::fromLatin1(id));
        dialog.SetDlgItemText(IDC_LOGIN_PASSWORD, QString::fromLatin1(password));
        dialog.OnOK();
        return dialog.IsEnded() && dialog.ModalResult() == IDOK;
    }
    // Sets right 4 of a security level in the stored settings block.
    void SetReportsRight(int level, bool on)
    {
        g_SystemSettings.aSecurityLevels[level].abRights[4] = on ? 1 : 0;
        // Written to the settings file as well, so memory and the stored block agree.
        ASSERT_EQ(g_SettingsFile().Write(), 1);
    }
};

// A report list: comment, two groups with their reports.
const char* const kList = "; Quorvane report list\r\n"
                          "1000       Ticket Reports\r\n"
                          "1001 p D A Open tickets by technician\r\n"
                          "1002 p C O Closed tickets\r\n"
                          "2500       Management\r\n"
                          "2501 p N A Workload\r\n";

// Must run before the dialog's InitDialog. The bytes go out as given, so line ends are part of
// what a test chooses.
void WriteList(const std::string& dataDir, const std::string& bytes,
               const char* name = "QVREPTS.QVW")
{
    std::filesystem::create_directories(std::filesystem::path(dataDir) / "reports");
    qvtest::WriteFile(std::filesystem::path(dataDir) / "reports" / name, bytes);
}

// Flattens the tree to one list. Children get two leading spaces, so a report inside a group can
// be told from one at the top level.
std::vector<std::string> TreeTexts(const QTreeWidget& tree)
{
    std::vector<std::string> texts;
    for (int g = 0; g < tree.topLevelItemCount(); ++g) {
        const QTreeWidgetItem* top = tree.topLevelItem(g);
        texts.push_back(top->text(0).toStdString());
        for (int r = 0; r < top->childCount(); ++r)
            texts.push_back("  " + top->child(r)->text(0).toStdString());
    }
    return texts;
}

} // namespace

TEST_F(ReportsLoginTest, TheLoginCheckRefusesUnknownIdsAndWrongPasswords)
{
    struct Case
    {
        const char* id;
        const char* password;
        const char* message; // null: logs in
    };
    const Case cases[] = {
        {"ZZ", "x", "Technician ID ZZ doesn't exist."},
        {"JD", "wrong", "Password Incorrect, Please try again!"},
        {"JD", "secret", nullptr},
        {"AL", "", nullptr}, // an empty password matches its own code
        {"NP", "anything", nullptr}, // no stored code: no password asked
    };
    AddSetting(1, "Main", dataDir, "", kSettingDefault);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Queued for the refused logins alone; a box in the other cases has no answer waiting.
        if (c.message)
            ui.ExpectMessage(QString::fromLatin1(c.message), IDOK, MB_ICONERROR);
        EXPECT_EQ(LogIn(c.id, c.password), c.message == nullptr);
        // A refused login must leave nobody marked online.
        EXPECT_EQ(OnlineList(), c.message ? "" : c.id);
        // Takes the mark off again, so that the next case starts with an empty online list.
        g_CBSync().SetOnline(c.id, 0);
        EXPECT_TRUE(ui.Done());
    }
}

TEST_F(ReportsLoginTest, TheReportsRightAndTheOnlineMarkAtTheEnd)
{
    struct Case
    {
        const char* name;
        bool deskRunning; // the technician is already marked online by a desk program
        bool expectedOnline;
    };
    const Case cases[] = {
        {"a mark the login set goes", false, false},
        {"a running desk's mark stays", true, true},
    };
    AddSetting(1, "Main", dataDir, "", kSettingDefault);
    // With the right switched off, RunReports ends at the message and no report dialog has to be
    // answered.
    SetReportsRight(2, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.deskRunning) {
            // The mark exists before the login here, as if the desk program were already running.
            ASSERT_EQ(g_CBSync().SetOnline("JD", 1), 1);
        }
        ASSERT_TRUE(LogIn("JD", "secret"));
        EXPECT_EQ(OnlineList(), "JD");
        // Tells whether this login made the mark. That decides the end: RunReports removes a mark
        // the login made and leaves one that was there before, or a running desk would look logged
        // out.
        EXPECT_EQ(ReportsLoginSetOnline(), !c.deskRunning);
        ui.ExpectMessage(QStringLiteral("Your security level does not allow access to reports."));
        CReportsApp app;
        EXPECT_FALSE(app.RunReports());
        EXPECT_EQ(OnlineList(), c.expectedOnline ? "JD" : "");
        EXPECT_TRUE(ui.Done());
        g_CBSync().SetOnline("JD", 0);
    }
}

TEST(ReportList, LinesBecomeGroupsAndReportsUntilAShortLine)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<std::string> tree;
    };
    // 120 characters push the line beyond one read. With the 11 characters in front of it the line
    // has 131: the first read takes 99, so 88 of the title, and the other 32 come as a line of
    // their own.
    const std::string longTitle(120, 'x');
    // The columns are fixed: the code in the first four, the kind at offset 5, the options at 7
    // and 9, the title from 11. The length limit counts the line break, so 8 characters and CR LF,
    // 10 bytes, end the list, while 9 and CR LF, 11 bytes, are read. It applies to comments too:
    // ";short" ends the list. A group's range is its first two characters with 99, so 2500 ends at
    // 2599. In the split line the 32 left over have x, not p, at offset 5 and become a group: 32 -
    // 11 = 21 title characters.
    const Case cases[] = {
        {"groups with their reports",
         kList,
         {"1000 - 1099  Ticket Reports", "  1001 - Open tickets by technician",
          "  1002 - Closed tickets", "2500 - 2599  Management", "  2501 - Workload"}},
        {"an 8-character line with CR LF ends the list",
         "1000       Tickets\r\n1000 p D\r\n1001 p D A Open\r\n",
         {"1000 - 1099  Tickets"}},
        {"a 9-character line with CR LF is long enough",
         "1000       Tickets\r\n1001 p D \r\n",
         {"1000 - 1099  Tickets", "  1001 - "}},
        {"an empty line ends the list",
         "1000       Tickets\r\n\r\n1001 p D A Open\r\n",
         {"1000 - 1099  Tickets"}},
        {"a short comment ends the list, a long one is skipped",
         "; long comment here\r\n1000       Tickets\r\n;short\r\n1001 p D A Open\r\n",
         {"1000 - 1099  Tickets"}},
        {"a report before any group stands at the top",
         "1001 p D A Loose report\r\n1000       Tickets\r\n",
         {"1001 - Loose report", "1000 - 1099  Tickets"}},
        {"a line of more than 99 characters reads as two",
         "1000       " + longTitle + "\r\n",
         {"1000 - 1099  " + std::string(88, 'x'), "xxxx - xx99  " + std::string(21, 'x')}},
        {"the last line needs no line break", "1000       Tickets", {"1000 - 1099  Tickets"}},
    };
    for (const Case& c : cases) {
        // A fresh directory for each case, so no list file is left from the one before.
        qvtest::TempDir dir;
        WriteList(dir.str(), c.bytes);
        CReportsDlg dialog(dir.str());
        ASSERT_TRUE(dialog.InitDialog()) << c.name;
        EXPECT_EQ(TreeTexts(*dialog.Tree()), c.tree) << c.name;
    }
}

TEST(ReportList, ReportEntriesKeepTheirOptionsAndEveryItemItsEntry)
{
    qvtest::TempDir dir;
    WriteList(dir.str(), kList, "qvrepts.qvw"); // found in any case
    CReportsDlg dialog(dir.str());
    ASSERT_TRUE(dialog.InitDialog());
    const auto& entries = dialog.Entries();
    // Two groups and three reports; the comment line makes no entry.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[1].cKind, 'p');
    EXPECT_EQ(entries[1].cOption1, 'D');
    EXPECT_EQ(entries[1].cOption2, 'A');
    EXPECT_EQ(entries[1].strCode, "1001");
    EXPECT_EQ(entries[0].cKind, 'g');
    // The range is stored in the entry, built from the code 1000.
    EXPECT_EQ(entries[0].strRange, "1000 - 1099");
    // Items carry the index of their entry, counted over groups and reports together: 0 is the
    // first group, 1 and 2 its reports, 3 the second group and 4 its report 2501.
    EXPECT_EQ(dialog.Tree()->topLevelItem(1)->child(0)->data(0, Qt::UserRole).toInt(), 4);
}

TEST(ReportList, MoreThanFourHundredEntriesAreKept)
{
    std::string bytes = "1000       Group\r\n";
    // Codes run from 1001 to 1450. Those above 1099 lie outside the group's range but still belong
    // under it, since a report goes to the group last read, whatever its code.
    for (int n = 0; n < 450; ++n)
        bytes += std::to_string(1001 + n).substr(0, 4) + " p D A Report\r\n";
    qvtest::TempDir dir;
    WriteList(dir.str(), bytes);
    CReportsDlg dialog(dir.str());
    ASSERT_TRUE(dialog.InitDialog());
    // 450 reports and their group.
    EXPECT_EQ(dialog.Entries().size(), 451u);
    EXPECT_EQ(dialog.Tree()->topLevelItem(0)->childCount(), 450);
}

TEST(ReportList, AMissingFileEndsTheDialogWithItsMessage)
{
    qvtest::TempDir dir;
    qvtest::ScriptedUi ui;
    ui.ExpectMessage(QStringLiteral("Can't read reports list file"), IDOK, MB_ICONERROR);
    CReportsDlg dialog(dir.str());
    EXPECT_FALSE(dialog.InitDialog());
    // Besides returning false the dialog must be ended, so that a caller who checks either one
    // stops.
    EXPECT_TRUE(dialog.IsEnded());
    EXPECT_TRUE(ui.Done());
}

TEST(ReportList, TheHelpButtonOpensTheDataDirectorysHelpPageAtItsContext)
{
    qvtest::TempDir dir;
    WriteList(dir.str(), kList);
    std::filesystem::create_directories(dir / "help");
    qvtest::WriteFile(dir / "help" / "Quorvane_Version_8.htm", "<html></html>");
    // Has to exist before the click, as it collects the addresses that the dialog opens.
    qvtest::ShellRecorder shell;
    CReportsDlg dialog(dir.str());
    ASSERT_TRUE(dialog.InitDialog());
    // 9 is the standard Windows ID of a Help button.
    dialog.Item<QPushButton>(9)->click();
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_TRUE(
        shell.opened[0].toLocalFile().endsWith(QStringLiteral("help/Quorvane_Version_8.htm")));
    // The help context travels as the fragment of the URL, apart from the file path checked above.
    EXPECT_EQ(shell.opened[0].fragment(), QStringLiteral("13001"));
}

TEST(ReportList, TheAboutItemSitsOnTheContextMenu)
{
    qvtest::TempDir dir;
    WriteList(dir.str(), kList);
    CReportsDlg dialog(dir.str());
    // Found by its object name and without InitDialog, so the action has to be made in the
    // constructor.
    auto* about = dialog.findChild<QAction*>(QStringLiteral("aboutAction"));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), QStringLiteral("&About Quorvane Reports..."));
    // With this policy Qt builds the context menu from the widget's own actions; under another one
    // the item would not show up by itself.
    EXPECT_EQ(dialog.contextMenuPolicy(), Qt::ActionsContextMenu);
    CReportsAboutDlg box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About Quorvane Reports"));
}

TEST(ReportList, RendersTheTree)
{
    qvtest::TempDir dir;
    WriteList(dir.str(), kList);
    CReportsDlg dialog(dir.str());
    ASSERT_TRUE(dialog.InitDialog());
    // Opens the groups, so that the picture shows the reports as well.
    dialog.Tree()->expandAll();
    dialog.resize(dialog.size() + QSize(80, 40)); // the tree grows with the dialog
    // An empty result would mean that no picture was saved.
    EXPECT_FALSE(qvtest::SaveScreenshot(&dialog, QStringLiteral("qvdigest")).empty());
}
