// The Solution Tree Tickets dialog over real ticket and archive tables: the scan from the
// newest ticket, Prev and Next, the word search in the whole texts, the level boxes, the
// department rules of the ticket lists, and what Paste hands back.
#include "CBTick.h"
#include "CSolutionTreeTicketsDlg.h"
#include "DataTestUtil.h"
#include "DeskTables.h"
#include "Screenshot.h"
#include "SystemSettings.h"
#include "TableSchemas.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using Dlg = CSolutionTreeTicketsDlg;
using qv::data::CopyField;

// One ticket as a test describes it. Only the number has no default, so a test spells out just
// what it varies. The lists below fill the members by position, so a new member anywhere but at
// the end would shift their values. The defaults count in searches too: a word like PRINTER is
// found in the default product.
struct Ticket
{
    const char* number;
    const char* status = "O";
    const char* category = "Hardware";
    const char* product = "Printer";
    const char* symptom = "Jams";
    const char* resCode = "Cleaned";
    const char* department = "";
    std::string problem = "It does not work.";
    std::string resolution = "Fixed it.";
    bool significant = false;
    const char* user = "Ann Smith";
};

// Index of the security level in use. The rights and the special department are both kept under
// it.
constexpr int kLevel = 3;

// Works on a real ticket table and a real archive table, both empty at the start. Tests add their
// tickets first and open the dialog afterwards, since some controls, such as the archive button,
// are set from the tables when it opens.
class SolutionTreeTicketsTest : public ::testing::Test
{
protected:
    DataEnvironment env;

    void SetUp() override
    {
        ASSERT_EQ(CreateCBTICK((env.dir / "CBTICK").c_str()), 1);
        ASSERT_EQ(CreateCBTICK((env.dir / "CBARCH").c_str()), 1);
        SetNewSettingsDefaults(g_SystemSettings);
        g_nCurSecurityLevel = kLevel;
        // Comes after the defaults, which could otherwise set rights again. All 50 are cleared and
        // only the one for OK is given, so each test switches on what it needs.
        std::memset(g_SystemSettings.aSecurityLevels[kLevel].abRights, 0, 50);
        g_SystemSettings.aSecurityLevels[kLevel].abRights[Dlg::kRightOk] = 1;
    }
    // The settings, the level and the department are globals that outlive a test, so they are put
    // back here. The tables are closed while env still exists, because their files lie in its
    // folder.
    void TearDown() override
    {
        CloseDeskTables();
        g_nCurSecurityLevel = -1;
        g_szCurDept[0] = '\0';
        std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
    }

    // Saves one ticket as a new record in the given table, either the tickets or the archive. A
    // failing assertion ends only this helper, and the message names the ticket.
    static void Add(CBTick& table, const Ticket& t)
    {
        CTicketRecord r;
        r.strTicketNr = t.number;
        r.strStatus = t.status;
        r.strCategory = t.category;
        r.strProduct = t.product;
        r.strSymptom = t.symptom;
        r.strResCode = t.resCode;
        r.strDepartment = t.department;
        r.strProblem = t.problem;
        r.strResolution = t.resolution;
        r.strUserName = t.user;
        r.strLocation = "HQ";
        r.strAssignTo = "JD";
        // This flag is the one that the "significant only" choice filters on and that the
        // significant box displays.
        r.nFlags[2] = t.significant ? 1 : 0;
        r.bNew = 1;
        ASSERT_EQ(table.SaveRecord(-1, r), 1) << t.number;
    }
    // The tests list their tickets with rising numbers, so the last one in a list is the newest,
    // the one a scan reaches first.
    static void AddTickets(const std::vector<Ticket>& tickets)
    {
        for (const Ticket& t : tickets)
            Add(g_CBTick(), t);
    }

    // A dialog for the chosen names (category, product, symptom, resolution code).
    static std::unique_ptr<Dlg> Open(std::array<const char*, 4> names = {"", "", "", ""},
                                     int pasteAllowed = 1)
    {
        auto dialog = std::make_unique<Dlg>();
        dialog->m_Block.strCategory = names[0];
        dialog->m_Block.strProduct = names[1];
        dialog->m_Block.strSymptom = names[2];
        dialog->m_Block.strResCode = names[3];
        dialog->m_Block.bPasteAllowed = pasteAllowed;
        // The block must be complete by now: the level boxes take their state from the names as
        // the dialog opens, before any scan.
        dialog->InitDialog();
        return dialog;
    }
    // The dialog is never put on screen, so isVisible would be false throughout. isVisibleTo tells
    // whether the control would show if the dialog did, and takes hidden parents into account.
    static bool Shown(const Dlg& d, int id) { return d.GetDlgItem(id)->isVisibleTo(&d); }
    static std::string Number(const Dlg& d)
    {
        return d.GetDlgItemText(Dlg::IDC_TICKET_NR).toStdString();
    }
    static std::string Message(const Dlg& d)
    {
        return d.GetDlgItemText(Dlg::IDC_MESSAGE).toStdString();
    }
};

// Tickets 1, 3 and 4 are closed. The scan stops at 4, and Prev goes to 3 and then to 1, passing
// over the open ticket 2.
TEST_F(SolutionTreeTicketsTest, ClosedTicketsStartAtTheNewestClosedAndWalkWithPrevAndNext)
{
    AddTickets(
        {{"000001", "C"}, {"000002", "O"}, {"000003", "C"}, {"000004", "C"}, {"000005", "O"}});
    auto d = Open();
    // The status choice takes two calls, All off and Closed on, so that the scan does not find
    // both set.
    d->CheckDlgButton(Dlg::IDC_ALL_TICKETS, BST_UNCHECKED);
    d->CheckDlgButton(Dlg::IDC_CLOSED_TICKETS, BST_CHECKED);
    d->OnScanTickets();
    EXPECT_EQ(Number(*d), "000004");
    EXPECT_EQ(d->GetDlgItemText(Dlg::IDC_STATUS), QStringLiteral("C - Closed"));
    EXPECT_TRUE(Shown(*d, Dlg::IDC_PREV));
    // Nothing newer than the starting ticket has been passed yet, so there is nothing for Next to
    // return to.
    EXPECT_FALSE(Shown(*d, Dlg::IDC_NEXT));

    struct Step
    {
        void (Dlg::*command)();
        const char* shown;
        bool prev, next;
        const char* message;
    };
    // The buttons do not look ahead. Prev is still offered at 000001, although nothing older
    // matches, and disappears only once a step has failed.
    const Step steps[] = {
        {&Dlg::OnPrev, "000003", true, true, ""},
        {&Dlg::OnPrev, "000001", true, true, ""},
        {&Dlg::OnPrev, "000001", false, true, "No more matches"}, // the shown ticket stays
    };
    for (const Step& s : steps) {
        (d.get()->*s.command)();
        EXPECT_EQ(Number(*d), s.shown);
        EXPECT_EQ(Shown(*d, Dlg::IDC_PREV), s.prev) << s.shown;
        EXPECT_EQ(Shown(*d, Dlg::IDC_NEXT), s.next) << s.shown;
        // A step that finds a ticket must also hide the message line, not merely leave an old text
        // on it.
        if (*s.message) {
            EXPECT_EQ(Message(*d), s.message);
            EXPECT_TRUE(Shown(*d, Dlg::IDC_MESSAGE));
        } else {
            EXPECT_FALSE(Shown(*d, Dlg::IDC_MESSAGE));
        }
    }

    // From a new scan: one Prev, then Next back to the newest, then nothing newer.
    d->OnScanTickets();
    d->OnPrev();
    EXPECT_EQ(Number(*d), "000003");
    d->OnNext();
    EXPECT_EQ(Number(*d), "000004");
    EXPECT_TRUE(Shown(*d, Dlg::IDC_PREV));
    // The same rule at the other end: stepping past the newest ticket keeps 000004 on show,
    // reports the end and takes Next away.
    d->OnNext();
    EXPECT_EQ(Number(*d), "000004");
    EXPECT_EQ(Message(*d), "No more matches");
    EXPECT_FALSE(Shown(*d, Dlg::IDC_NEXT));
}

// Each case runs on a ticket table of its own. The third shows that status H does not count as
// closed, and the last that an empty table has its own message, different from a scan that matched
// nothing.
TEST_F(SolutionTreeTicketsTest, StatusChoicesAndEmptyTablesReportOnTheMessageLine)
{
    struct Case
    {
        int choice;
        bool significantOnly;
        std::vector<Ticket> tickets;
        const char* shown; // empty: no match
    };
    // Built apart from the list, because setting this flag by position would mean spelling out
    // every member before it.
    Ticket significantOpen {"000002", "O"};
    significantOpen.significant = true;
    const Case cases[] = {
        {Dlg::IDC_ALL_TICKETS, false, {{"000001", "C"}, {"000002", "O"}}, "000002"},
        {Dlg::IDC_OPEN_TICKETS, false, {{"000001", "O"}, {"000002", "C"}}, "000001"},
        {Dlg::IDC_CLOSED_TICKETS, false, {{"000001", "O"}, {"000002", "H"}}, ""},
        {Dlg::IDC_ALL_TICKETS, true, {{"000001", "O"}, significantOpen, {"000003", "O"}}, "000002"},
        {Dlg::IDC_ALL_TICKETS, false, {}, ""},
    };
    for (const Case& c : cases) {
        // The tables must be closed before their files are removed and created again.
        CloseDeskTables();
        // Data, index and memo file belong together. Leaving one behind would mix the previous
        // case's content with the new table.
        for (const char* file : {"CBTICK.DBF", "CBTICK.MDX", "CBTICK.DBT"})
            std::filesystem::remove(env.dir / file);
        ASSERT_EQ(CreateCBTICK((env.dir / "CBTICK").c_str()), 1);
        AddTickets(c.tickets);
        auto d = Open();
        d->CheckDlgButton(Dlg::IDC_ALL_TICKETS, BST_UNCHECKED);
        d->CheckDlgButton(c.choice, BST_CHECKED);
        d->CheckDlgButton(Dlg::IDC_SIGNIFICANT_ONLY, c.significantOnly);
        d->OnScanTickets();
        // The mode is 1 for a scan of the tickets even when nothing was found; a scan of the
        // archive sets 2.
        EXPECT_EQ(d->ScanMode(), 1);
        if (*c.shown) {
            EXPECT_EQ(Number(*d), c.shown);
            EXPECT_TRUE(Shown(*d, Dlg::IDC_RESULT_GROUP));
            // Comparing with the filter works because no case without it contains a significant
            // ticket. The box only displays the flag, hence the check that it is disabled.
            EXPECT_EQ(d->IsDlgButtonChecked(Dlg::IDC_SIGNIFICANT), c.significantOnly);
            EXPECT_FALSE(d->GetDlgItem(Dlg::IDC_SIGNIFICANT)->isEnabled());
        } else {
            EXPECT_EQ(Message(*d), c.tickets.empty() ? "No tickets on file" : "No tickets match");
            EXPECT_FALSE(Shown(*d, Dlg::IDC_RESULT_GROUP));
            EXPECT_FALSE(d->TicketShown());
        }
    }
}

TEST_F(SolutionTreeTicketsTest, TheWordSearchLooksThroughTheWholeTexts)
{
    // The word lies beyond the part of the text that a plain read keeps.
    // The default product would match PRINTER itself.
    Ticket older {"000001", "O", "Hardware", "Laser"};
    // The 300 dots push the word to offset 305, so a search in just the start of the text would
    // miss it.
    older.problem = std::string(300, '.') + " the printer on floor two smokes";
    Ticket newer {"000002", "O", "Hardware", "Laser"};
    newer.problem = "Screen flickers";
    Ticket newest {"000003", "O", "Hardware", "Laser"};
    newest.resolution = "Replaced the mouse";
    AddTickets({older, newer, newest});
    struct Case
    {
        const char* typed;
        const char* shown;
    };
    // "ANN SMITH" is the user of all three tickets, so the newest is shown. "FLICKER" is found
    // inside "flickers", so part of a word is enough.
    const Case cases[] = {
        {"printer", "000001"}, // typed in any case, found in any case
        {"MOUSE", "000003"},   {"ANN SMITH", "000003"}, // the user name is searched too
        {"FLICKER", "000002"}, {"TOASTER", ""},
    };
    for (const Case& c : cases) {
        auto d = Open();
        auto* word = d->Item<QLineEdit>(Dlg::IDC_WORD);
        // Emptied first, because the key clicks add to whatever the field already holds.
        word->setText(QString());
        // Typed key by key, as a user would, since the check below is that the field turns typing
        // into capitals.
        QTest::keyClicks(word, QString::fromLatin1(c.typed));
        EXPECT_EQ(word->text(), QString::fromLatin1(c.typed).toUpper());
        d->OnScanTickets();
        if (*c.shown) {
            EXPECT_EQ(Number(*d), c.shown) << c.typed;
        } else {
            EXPECT_EQ(Message(*d), "No tickets match");
        }
    }
    auto d = Open();
    d->SetDlgItemText(Dlg::IDC_WORD, QStringLiteral("PRINTER"));
    d->OnScanTickets();
    // Both the text kept by the dialog and the one in the control must be complete, with the part
    // behind the 300 dots.
    EXPECT_EQ(d->ShownProblem(), older.problem);
    EXPECT_EQ(d->GetDlgItemText(Dlg::IDC_PROBLEM).toStdString(), older.problem);
}

// A level box is shown, enabled and checked exactly when its name was passed in. Every checked
// level has to match: Hardware and Printer fit ticket 1, but with Smoke as symptom nothing is
// found.
TEST_F(SolutionTreeTicketsTest, LevelBoxesFollowTheChosenNamesAndNarrowTheMatch)
{
    AddTickets({{"000001", "O", "Hardware", "Printer", "Jams", "Cleaned"},
                {"000002", "O", "Hardware", "Monitor", "Dark", "Replaced"},
                {"000003", "O", "Software", "Mail", "Crash", "Reinstalled"}});
    struct Case
    {
        std::array<const char*, 4> names;
        const char* shown;
    };
    // For Hardware alone the scan passes over ticket 3, which is Software, and stops at 2. Adding
    // Printer moves it on to 1.
    const Case cases[] = {
        {{"", "", "", ""}, "000003"}, // no chosen item: every ticket matches
        {{"Hardware", "", "", ""}, "000002"},
        {{"Hardware", "Printer", "", ""}, "000001"},
        {{"Hardware", "Printer", "Jams", "Cleaned"}, "000001"},
        {{"Hardware", "Printer", "Smoke", ""}, ""},
        {{"hardware", "", "", ""}, ""}, // names compare exactly
    };
    for (const Case& c : cases) {
        auto d = Open(c.names);
        // Relies on the four box ids following each other in the order of the names: category,
        // product, symptom, resolution code.
        for (int i = 0; i < 4; ++i) {
            const bool named = *c.names[i] != '\0';
            EXPECT_EQ(Shown(*d, Dlg::IDC_MATCH_CATEGORY + i), named) << i;
            EXPECT_EQ(d->IsDlgButtonChecked(Dlg::IDC_MATCH_CATEGORY + i), named ? 1 : 0);
            EXPECT_EQ(d->GetDlgItem(Dlg::IDC_MATCH_CATEGORY + i)->isEnabled(), named);
        }
        EXPECT_EQ(d->GetDlgItemText(Dlg::IDC_CHOSEN_PRODUCT), QString::fromLatin1(c.names[1]));
        d->OnScanTickets();
        EXPECT_EQ(Number(*d), *c.shown ? c.shown : "") << c.names[0] << c.names[1] << c.names[2];
    }
    // A level box cleared by the technician no longer narrows.
    auto d = Open({"Hardware", "Printer", "", ""});
    // With the product box off only Hardware still counts, so the newer Monitor ticket 000002 wins
    // over the Printer one.
    d->CheckDlgButton(Dlg::IDC_MATCH_PRODUCT, BST_UNCHECKED);
    d->OnScanTickets();
    EXPECT_EQ(Number(*d), "000002");
}

// The caller's values differ from the ticket's in every part, so each check shows whether a part
// was replaced or left alone. With nothing chosen, Paste still ends with IDOK and the block stays
// as it was.
TEST_F(SolutionTreeTicketsTest, PasteHandsBackOnlyTheChosenPartsWithTheTextsWhole)
{
    Ticket shown {"000001", "C", "Network", "Switch", "Down", "Rebooted"};
    // The texts come to 2515 and 2119 characters, and the resolution holds a line break, so a cut
    // or an altered break would show in the comparison.
    shown.problem = std::string(2500, 'p') + " end of problem";
    shown.resolution = "Line one\r\nLine two " + std::string(2100, 'r');
    AddTickets({shown});
    struct Case
    {
        bool classification, problem, resolution;
    };
    for (const Case c :
         {Case {true, false, false}, Case {false, true, false}, Case {false, false, true},
          Case {true, true, true}, Case {false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.classification << c.problem << c.resolution);
        auto d = Open({"Hardware", "", "", ""});
        // The caller's category is Hardware and the ticket's is Network. Left on, this box would
        // keep the scan from finding the ticket.
        d->CheckDlgButton(Dlg::IDC_MATCH_CATEGORY, BST_UNCHECKED);
        d->m_Block.strProblem = "caller's problem";
        d->m_Block.strResolution = "caller's resolution";
        d->OnScanTickets();
        ASSERT_EQ(Number(*d), "000001");
        EXPECT_TRUE(Shown(*d, Dlg::IDC_PASTE));
        d->CheckDlgButton(Dlg::IDC_PASTE_CLASS, c.classification);
        d->CheckDlgButton(Dlg::IDC_PASTE_PROBLEM, c.problem);
        d->CheckDlgButton(Dlg::IDC_PASTE_RESOLUTION, c.resolution);
        d->OnPaste();
        EXPECT_EQ(d->ModalResult(), IDOK);
        // The three marks follow the order classification, problem, resolution.
        EXPECT_EQ(d->m_bPasted[0], c.classification ? 1 : 0);
        EXPECT_EQ(d->m_bPasted[1], c.problem ? 1 : 0);
        EXPECT_EQ(d->m_bPasted[2], c.resolution ? 1 : 0);
        const TreePasteBlock& b = d->m_Block;
        EXPECT_EQ(b.strCategory, c.classification ? "Network" : "Hardware");
        EXPECT_EQ(b.strProduct, c.classification ? "Switch" : "");
        EXPECT_EQ(b.strSymptom, c.classification ? "Down" : "");
        EXPECT_EQ(b.strResCode, c.classification ? "Rebooted" : "");
        EXPECT_EQ(b.strProblem, c.problem ? shown.problem : "caller's problem");
        EXPECT_EQ(b.strResolution, c.resolution ? shown.resolution : "caller's resolution");
    }
}

// Paste depends on the caller and OK on the user's right. The four combinations show that neither
// affects the other, and OK is checked again after the scan because showing a ticket must not
// change it.
TEST_F(SolutionTreeTicketsTest, PasteAndOkAppearOnlyWhenAllowed)
{
    AddTickets({{"000001"}});
    struct Case
    {
        int pasteAllowed;
        bool rightOk;
    };
    for (const Case c : {Case {1, true}, Case {0, true}, Case {1, false}, Case {0, false}}) {
        g_SystemSettings.aSecurityLevels[kLevel].abRights[Dlg::kRightOk] = c.rightOk;
        auto d = Open({"", "", "", ""}, c.pasteAllowed);
        EXPECT_EQ(Shown(*d, IDOK), c.rightOk);
        d->OnScanTickets();
        EXPECT_EQ(Shown(*d, IDOK), c.rightOk);
        for (int id : {Dlg::IDC_PASTE, Dlg::IDC_PASTE_GROUP, Dlg::IDC_PASTE_CLASS,
                       Dlg::IDC_PASTE_PROBLEM, Dlg::IDC_PASTE_RESOLUTION})
            EXPECT_EQ(Shown(*d, id), c.pasteAllowed == 1) << id;
    }
}

// Right 27 limits the user to tickets of his own department and those without one: IT sees 1 and
// 2, SALES sees 2 and 3. It has no effect when he has no department. Right 28 hides the tickets of
// the level's special department, here ticket 4.
TEST_F(SolutionTreeTicketsTest, TheScanSkipsTicketsTheDepartmentRulesHide)
{
    AddTickets({{"000001", "O", "Hardware", "Printer", "Jams", "Cleaned", "IT"},
                {"000002", "O", "Hardware", "Printer", "Jams", "Cleaned", ""},
                {"000003", "O", "Hardware", "Printer", "Jams", "Cleaned", "SALES"},
                {"000004", "O", "Hardware", "Printer", "Jams", "Cleaned", "VIP"}});
    struct Case
    {
        const char* ownDepartment;
        bool right27, right28;
        std::vector<std::string> seen; // newest first, as Prev walks
    };
    const Case cases[] = {
        {"IT", false, false, {"000004", "000003", "000002", "000001"}},
        {"IT", true, false, {"000002", "000001"}},
        {"SALES", true, false, {"000003", "000002"}},
        {"IT", false, true, {"000003", "000002", "000001"}},
        {"", true, false, {"000004", "000003", "000002", "000001"}}, // no department of his own
    };
    // Makes VIP the special department of this level; it matters only in the case with right 28.
    CopyField(g_SystemSettings.aszSpecialDepartments[kLevel], "VIP");
    for (const Case& c : cases) {
        CopyField(g_szCurDept, c.ownDepartment);
        g_SystemSettings.aSecurityLevels[kLevel].abRights[27] = c.right27;
        g_SystemSettings.aSecurityLevels[kLevel].abRights[28] = c.right28;
        auto d = Open({"Hardware", "", "", ""});
        d->OnScanTickets();
        std::vector<std::string> seen;
        // A failed Prev leaves the last ticket on show, so the message is checked before the
        // number is added and the last ticket is not counted twice. The limit of 10 ends the loop
        // if the message never comes.
        while (Message(*d) != "No more matches" && seen.size() < 10) {
            seen.push_back(Number(*d));
            d->OnPrev();
        }
        EXPECT_EQ(seen, c.seen) << c.ownDepartment << c.right27 << c.right28;
    }
}

// A ticket in the main table does not enable the archive button. The button is set when the dialog
// opens, so a second dialog is needed after the archive has been filled.
TEST_F(SolutionTreeTicketsTest, TheArchiveIsScannedOnlyWhenItHoldsTickets)
{
    AddTickets({{"000009", "O"}});
    {
        auto d = Open();
        EXPECT_FALSE(d->GetDlgItem(Dlg::IDC_SCAN_ARCHIVE)->isEnabled());
    }
    Ticket archived {"000001", "C", "Hardware", "Printer", "Jams", "Cleaned"};
    archived.problem = "Archived problem";
    Add(g_CBArch(), archived);
    Add(g_CBArch(), {"000002", "C", "Software"});
    // The category rules out the newer archived ticket 000002, which is Software, so the scan must
    // arrive at 000001.
    auto d = Open({"Hardware", "", "", ""});
    EXPECT_TRUE(d->GetDlgItem(Dlg::IDC_SCAN_ARCHIVE)->isEnabled());
    d->OnScanArchive();
    EXPECT_EQ(d->ScanMode(), 2);
    EXPECT_EQ(Number(*d), "000001");
    EXPECT_EQ(d->GetDlgItemText(Dlg::IDC_PROBLEM), QStringLiteral("Archived problem"));
    // Prev stays in the table that was scanned. It finds nothing older in the archive and does not
    // move on to 000009 in the main table.
    d->OnPrev();
    EXPECT_EQ(Message(*d), "No more matches");
    d->SetDlgItemText(Dlg::IDC_WORD, QStringLiteral("NOWHERE"));
    d->OnScanArchive();
    EXPECT_EQ(Message(*d), "No archived tickets match");
}

TEST_F(SolutionTreeTicketsTest, ThePictureOfAShownTicket)
{
    Ticket t {"000042", "C", "Hardware", "Printer", "Paper jam", "Cleaned rollers"};
    t.problem = "The printer on the second floor jams on every second page.\r\nTray 2 only.";
    t.resolution = "Cleaned the rollers of tray 2 and replaced the separation pad.";
    t.significant = true;
    AddTickets({{"000041", "O"}, t});
    // A caption is stored under its control id less 2000, so control 2460 uses entry 460. It has
    // to be set before the dialog opens.
    CopyField(g_SystemSettings.aszCaptions[2460 - 2000], "Area");
    auto d = Open({"Hardware", "Printer", "", ""});
    d->OnScanTickets();
    EXPECT_EQ(d->GetDlgItemText(2460), QStringLiteral("Area"));
    // The picture is only written, not compared; an empty result would mean that it could not be
    // saved.
    EXPECT_FALSE(qvtest::SaveScreenshot(d.get(), "solution-tree-tickets").empty());
}

} // namespace
