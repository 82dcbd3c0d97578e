// Quick tickets applied to an open ticket: the pop-up of active patterns, the texts with their
// variables and the leading blank, the status rule that can stop the command, read-only tickets.
#include "CTicketResolutionDlg.h"
#include "FakeClock.h"
#include "Screenshot.h"
#include "TechProfile.h"
#include "SystemSettings.h"
#include "TicketDlgFixture.h"

#include <QComboBox>
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

using qv::data::CopyField;

// Applies quick ticket patterns to tickets opened from the test's data. Pattern fills one of ten
// slots in the global settings; a ticket is then opened, and the command for slot n is sent to it
// as id 10149 + n. What changes is read back from the ticket's lists, its resolution page and its
// record. Slots and switches are reset before each test, so a test sets its patterns up first and
// opens the ticket after.
class QuickTicketTest : public TicketDlgFixture
{
protected:
    // The fixed time, 14:05 on 17 December 2026, gives the date and time variables known results;
    // a day above 12 makes the two date orders easy to tell apart.
    qvtest::FakeClock clock {2026, 12, 17, 14, 5};

    void SetUp() override
    {
        TicketDlgFixture::SetUp();
        // Slots count from 1, not 0. A zeroed record has bActive 0, so a slot the test does not
        // fill stays out of the pop-up.
        for (int n = 1; n <= 10; ++n)
            std::memset(&g_SystemSettings.QuickTicket(n), 0, sizeof(QuickTicketRecord));
        g_SystemSettings.bInternationalDates = 0;
        g_SystemSettings.bAllowQuickTicket = 1;
    }

    // Fills a slot and makes it active. The reference returned lets a test change a field
    // afterwards, as the retired pattern does with bActive. Category, product, resolution and the
    // first user-defined text are the same for every pattern, so the checks can expect fixed
    // values.
    static QuickTicketRecord& Pattern(int n, const char* name, const char* status,
                                      const char* priority, const char* problem)
    {
        QuickTicketRecord& r = g_SystemSettings.QuickTicket(n);
        CopyField(r.szName, name);
        CopyField(r.szStatus, status);
        CopyField(r.szPriority, priority);
        CopyField(r.szCategory, "Hardware");
        CopyField(r.szProduct, "Printer");
        CopyField(r.szProblem, problem);
        CopyField(r.szResolution, "Reset by %TECH%");
        CopyField(r.aszUDF[0], "BLDG-7");
        r.bActive = 1;
        return r;
    }

    // Replaces the entries, so that the indexes a test expects depend on its own list and not on
    // the configured one.
    static void SetList(QComboBox* list, const QStringList& entries, int current)
    {
        list->clear();
        list->addItems(entries);
        list->setCurrentIndex(current);
    }
};

TEST_F(QuickTicketTest, ThePopupOffersTheActivePatternsUnderTheirNames)
{
    Pattern(1, "Printer jam", "O", "1", "");
    Pattern(3, "", "O", "1", ""); // a nameless pattern is offered with an empty caption
    Pattern(4, "Retired", "O", "1", "").bActive = 0;
    Pattern(10, "Password", "O", "1", "");
    // The last record of the block lies at 232 + 1,994 * 10.
    EXPECT_EQ(reinterpret_cast<const char*>(&g_SystemSettings.QuickTicket(10))
                  - reinterpret_cast<const char*>(&g_SystemSettings),
              232 + 1994 * 10);

    auto dlg = OpenExisting(AddTicket({"000042"}));
    QMenu* popup = dlg->QuickTicketPopup();
    ASSERT_NE(popup, nullptr);
    // The pop-up must be emptied before it is filled, or this entry would turn up among the
    // captions and again each time it opens.
    popup->addAction(QStringLiteral("stale"));
    dlg->OnInitCommandsPopup(popup);
    QStringList captions;
    QList<unsigned> ids;
    for (QAction* a : popup->actions()) {
        captions << a->text();
        ids << a->data().toUInt();
    }
    EXPECT_EQ(captions, (QStringList {QStringLiteral("Printer jam"), QString(),
                                      QStringLiteral("Password")}));
    // The id follows the slot and not the place in the menu: slots 1, 3 and 10 give 10150, 10152
    // and 10159. Slot 4 is inactive and leaves a gap, so the third entry does not become 10152.
    EXPECT_EQ(ids, (QList<unsigned> {10150, 10152, 10159}));
    dlg->OnCancel();
}

// One pattern and what it leaves on the ticket. The existing problem text is "Printer jams on
// every page", so problemAfter begins with it.
struct QuickCase
{
    // Becomes part of the test's name, so it must be unique and hold just letters, digits and
    // underscores.
    const char* name;
    const char* status;        // the pattern's status letter
    QStringList statusList;    // the status list's entries
    const char* problem;       // the pattern's problem text
    bool international;
    int statusAfter;           // selected status entry afterwards
    bool applied;              // priority, user-defined text and texts applied
    const char* problemAfter;
};

class QuickTicketCases : public QuickTicketTest, public testing::WithParamInterface<QuickCase>
{ };

TEST_P(QuickTicketCases, AppliesThePattern)
{
    const QuickCase& c = GetParam();
    g_SystemSettings.bInternationalDates = c.international ? 1 : 0;
    Pattern(2, "Case", c.status, "3", c.problem);
    auto dlg = OpenExisting(AddTicket({"000042"}));
    SetList(dlg->Item<QComboBox>(CTicketDlg::IDC_STATUS), c.statusList, 0);
    // The list starts at index 1, and the pattern's "3" matches "3-Low" at index 2. Index 1
    // afterwards therefore means the priority was not applied.
    SetList(dlg->Item<QComboBox>(CTicketDlg::IDC_PRIORITY),
            {QStringLiteral("1-High"), QStringLiteral("2-Medium"), QStringLiteral("3-Low")}, 1);
    CTicketResolutionDlg& page = dlg->Sheet().m_ResolutionPage;

    dlg->OnQuickTicket(10151);

    // The classification is always taken.
    EXPECT_EQ(dlg->Item<QComboBox>(CTicketDlg::IDC_CATEGORY)->currentText(),
              QStringLiteral("Hardware"));
    EXPECT_EQ(dlg->Item<QComboBox>(CTicketDlg::IDC_PRODUCT)->currentText(),
              QStringLiteral("Printer"));
    EXPECT_EQ(dlg->Item<QComboBox>(CTicketDlg::IDC_STATUS)->currentIndex(), c.statusAfter);
    EXPECT_EQ(dlg->Item<QComboBox>(CTicketDlg::IDC_PRIORITY)->currentIndex(), c.applied ? 2 : 1);
    EXPECT_EQ(page.GetDlgItemText(CTicketResolutionDlg::IDC_PROBLEM),
              QString::fromLatin1(c.problemAfter));
    // The blank is put before the added text even when the field was empty, hence " Reset by JD".
    // When the command stops at the status, the field stays empty.
    EXPECT_EQ(page.GetDlgItemText(CTicketResolutionDlg::IDC_RESOLUTION),
              c.applied ? QStringLiteral(" Reset by JD") : QString());
    EXPECT_EQ(dlg->m_Ticket.udf.UDFS[0], c.applied ? "BLDG-7" : "");
    dlg->OnCancel();
}

// The pattern's letter is compared with the first letter of an entry, so O, W and C stand for
// indexes 0, 1 and 2.
const QStringList kStatuses {QStringLiteral("O-Open"), QStringLiteral("W-Waiting"),
                             QStringLiteral("C-Closed")};

// The status decides how far a pattern gets. An entry in the letter's own case is selected, even
// if one in the other case comes first: "h" passes over "H-Hold" at 0 and takes "h-hold" at 1.
// With no entry in either case, as for "X", the status stays and the rest is applied. With the
// other case alone, "c" against "C-Closed", the command stops: status 0 and the old problem text
// stay. Added text follows one blank, which an empty text leaves at the end, and 14:05 is written
// as 02:05 PM.
INSTANTIATE_TEST_SUITE_P(
    Patterns, QuickTicketCases,
    testing::Values(
        QuickCase {"AnEmptyTextAddsABlank", "W", kStatuses, "", false, 1, true,
                   "Printer jams on every page "},
        QuickCase {"VariablesInUsDates", "C", kStatuses, "%TECH% saw it %DATE%", false, 2, true,
                   "Printer jams on every page JD saw it 12/17/2026"},
        QuickCase {"VariablesInInternationalDates", "O", kStatuses, "%TECH%: %DATE% %TIME%", true,
                   0, true, "Printer jams on every page JD: 17/12/2026 02:05 PM"},
        QuickCase {"LogStamp", "O", kStatuses, "%LOGSTAMP%", false, 0, true,
                   "Printer jams on every page JD 12/17/2026 02:05 PM"},
        QuickCase {"NoStatusMatchKeepsTheStatus", "X", kStatuses, "x", false, 0, true,
                   "Printer jams on every page x"},
        QuickCase {"SmallLetterMatchesItsOwnCase", "h",
                   {QStringLiteral("O-Open"), QStringLiteral("h-hold")}, "x", false, 1, true,
                   "Printer jams on every page x"},
        QuickCase {"OtherCaseThenOwnCase", "h",
                   {QStringLiteral("H-Hold"), QStringLiteral("h-hold")}, "x", false, 1, true,
                   "Printer jams on every page x"},
        QuickCase {"OtherCaseOnlyStopsAfterTheClassification", "c", kStatuses, "x", false, 0,
                   false, "Printer jams on every page"}),
    [](const testing::TestParamInfo<QuickCase>& info) { return info.param.name; });

TEST_F(QuickTicketTest, AReadOnlyTicketIgnoresTheCommands)
{
    Pattern(1, "Jam", "C", "1", "text");
    // Another technician holds the ticket.
    ASSERT_EQ(g_CBSync().SetOnline("AL", 1), 1);
    // The ticket names AL as its editor and AL is online, so opening it raises the held-by
    // message, which is announced beforehand.
    const long recNo = AddTicket({.number = "000043", .editBy = "AL"});
    ui.ExpectMessage(kHeldByText.arg(QStringLiteral("AL")), IDOK, MB_OK);
    auto dlg = OpenExisting(recNo);
    ASSERT_TRUE(dlg->m_bLockHeldByOther);
    const QString before = dlg->Item<QComboBox>(CTicketDlg::IDC_CATEGORY)->currentText();

    dlg->OnQuickTicket(10150);
    EXPECT_EQ(dlg->Item<QComboBox>(CTicketDlg::IDC_CATEGORY)->currentText(), before);
    EXPECT_EQ(dlg->Sheet().m_ResolutionPage.GetDlgItemText(CTicketResolutionDlg::IDC_PROBLEM),
              QStringLiteral("Printer jams on every page"));
    // Ids outside the ten do nothing either.
    dlg->m_bLockHeldByOther = 0;
    // Both read-only flags are off now, so the id alone has to stop the command. 10160 is the
    // first one after slot 10's 10159.
    dlg->m_bNoEditRight = 0;
    dlg->OnQuickTicket(10160);
    EXPECT_EQ(dlg->Sheet().m_ResolutionPage.GetDlgItemText(CTicketResolutionDlg::IDC_PROBLEM),
              QStringLiteral("Printer jams on every page"));
    dlg->OnCancel();
}

} // namespace

namespace {

// With "Allow Quick Ticket" off the command is disabled, its pop-up stays empty and the ten
// commands do nothing.
TEST_F(QuickTicketTest, QuickTicketsFollowTheAllowSwitch)
{
    Pattern(1, "Printer jam", "O", "1", "Jam");
    // The value is also the expected count: one active pattern gives one entry when allowed and
    // none when not. The pattern stays active in both rounds, so the switch makes the difference.
    for (const int allow : {1, 0}) {
        SCOPED_TRACE(allow ? "allowed" : "not allowed");
        g_SystemSettings.bAllowQuickTicket = static_cast<uint8_t>(allow);
        auto dlg = OpenExisting(AddTicket({allow ? "000044" : "000045"}));
        // The enabled state is brought up to date by this call, so it comes before the check.
        dlg->Bars()->UpdateCommands();
        EXPECT_EQ(dlg->Bars()->Action(CTicketDlg::ID_QUICK_TICKET)->isEnabled(), allow == 1);
        dlg->OnInitCommandsPopup(dlg->QuickTicketPopup());
        EXPECT_EQ(dlg->QuickTicketPopup()->actions().size(), allow);
        dlg->OnQuickTicket(10150);
        EXPECT_EQ(dlg->Sheet().m_ResolutionPage.GetDlgItemText(CTicketResolutionDlg::IDC_PROBLEM),
                  allow ? QStringLiteral("Printer jams on every page Jam")
                        : QStringLiteral("Printer jams on every page"));
        dlg->OnCancel();
    }
}

// A pop-up holding Link gives it the profile's linkage caption before it opens; without a
// caption Link is disabled.
TEST_F(QuickTicketTest, APopupWithLinkTakesTheLinkageCaption)
{
    // The profile must exist before its first external program is read through the global pointer.
    EnsureTechProfile();
    ExternalProgram& linkage = g_pTechProfile->aExternal[0];
    // The profile is global, so the whole entry is kept here and put back at the end for the tests
    // that follow.
    const ExternalProgram saved = linkage;
    const struct
    {
        const char* caption;
        QString text;
        bool enabled;
    } cases[] = {
        {"Open in CRM", QStringLiteral("Open in CRM"), true},
        {"", QStringLiteral("&Link"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        CopyField(linkage.szMenuText, c.caption);
        auto dlg = OpenExisting(AddTicket({*c.caption ? "000046" : "000047"}));
        QMenu* file = nullptr;
        // Top-level entries may have no menu, so that is tested before the caption is compared.
        for (QAction* top : dlg->findChild<QMenuBar*>()->actions())
            if (top->menu() && top->text() == QStringLiteral("&File"))
                file = top->menu();
        ASSERT_NE(file, nullptr);
        QAction* link = dlg->Bars()->Action(CTicketDlg::ID_LINK);
        // Starts from the opposite of what is expected, so the check passes only if opening the
        // menu sets the state.
        link->setEnabled(!c.enabled);
        // Sending the signal by hand runs what is connected to it without putting a menu on the
        // screen.
        Q_EMIT file->aboutToShow();
        EXPECT_EQ(link->text(), c.text);
        EXPECT_EQ(link->isEnabled(), c.enabled);
        dlg->OnCancel();
    }
    linkage = saved;
}

TEST_F(QuickTicketTest, ThePopupIsRendered)
{
    Pattern(1, "Printer jam", "O", "1", "");
    Pattern(2, "Password reset", "C", "3", "");
    Pattern(5, "New starter", "O", "2", "");
    auto dlg = OpenExisting(AddTicket({"000048"}));
    QMenu* popup = dlg->QuickTicketPopup();
    // Unlike exec, popup returns at once, so the test can go on while the menu is open. Opening it
    // also fills it: this test does not call OnInitCommandsPopup, and the three active patterns
    // are there afterwards.
    popup->popup(dlg->mapToGlobal(QPoint(20, 20)));
    ASSERT_EQ(popup->actions().size(), 3);
    EXPECT_FALSE(qvtest::SaveScreenshot(popup, QStringLiteral("QuickTicketPopup")).empty());
    popup->close();
    dlg->OnCancel();
}

} // namespace
