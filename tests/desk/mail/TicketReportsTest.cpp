// The ticket reports: the template chosen (the technician's own before the system's), one page
// set per ticket of the period in the order of entry, and the messages of a run that prints
// nothing.
#include "CodedReportTestUtil.h"
#include "TechProfile.h"
#include "TicketReports.h"

namespace {

// Runs CTicketReport over three tickets with small templates, each of which prints its own word
// before the ticket number, so a page shows which template made it. SetTemplates fills the two
// places a template name can come from, the system settings and the technician's profile. A run
// returns an Outcome and leaves its document open in m_hDoc, or no open document when it only
// shows a message.
class TicketReportsTest : public CodedReportTest
{
protected:
    void SetUp() override
    {
        CodedReportTest::SetUp();
        EnsureTechProfile();
        // The profile is global, so a name left by another test would win over the system
        // template.
        std::memset(g_pTechProfile->szPrintTicket, 0, sizeof g_pTechProfile->szPrintTicket);
        // Ticket 000003 is added before 000002 and has the later date, so sorting by rising number
        // or date would turn the expected pages round.
        AddTickets({
            {.nr = "000003", .in = "20261210", .user = "Cy"},
            {.nr = "000001", .in = "20261130", .user = "Out"}, // before the period
            {.nr = "000002", .in = "20261205", .user = "Bo"},
        });
        // T gives the document title, P prints a text with the ticket number in place of %1001%,
        // and E lets the template repeat for each ticket. FIRST.TPT has no E.
        WriteTemplate("SYSTEM.TPT", "T \"System\"\nS\nP 130 200 \"System \" %1001%\nE\n");
        WriteTemplate("OWN.TPT", "T \"Own\"\nS\nP 130 200 \"Own \" %1001%\nE\n");
        WriteTemplate("FIRST.TPT", "T \"First\"\nS\nP 130 200 \"Only \" %1001%\n");
    }
    void TearDown() override
    {
        std::memset(g_pTechProfile->szPrintTicket, 0, sizeof g_pTechProfile->szPrintTicket);
        CodedReportTest::TearDown();
    }
    static void SetTemplates(const char* system, const char* own)
    {
        std::snprintf(g_SystemSettings.aszPrintTemplate[kPrintTicket],
                      sizeof g_SystemSettings.aszPrintTemplate[kPrintTicket], "%s", system);
        std::snprintf(g_pTechProfile->szPrintTicket, sizeof g_pTechProfile->szPrintTicket, "%s",
                      own);
    }
};

} // namespace

TEST_F(TicketReportsTest, TheTemplatePrintsEachTicketOfThePeriodInOrderOfEntry)
{
    struct Case
    {
        const char* system;
        const char* own;
        const char* title;
        QStringList pages; // what each page says
    };
    const Case cases[] = {
        {"SYSTEM.TPT", "", "System", {"System 000003", "System 000002"}},
        {"SYSTEM.TPT", "OWN.TPT", "Own", {"Own 000003", "Own 000002"}},
        // Without "E" only the first ticket is printed.
        {"FIRST.TPT", "", "First", {"Only 000003"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        SetTemplates(c.system, c.own);
        CTicketReport r;
        ASSERT_EQ(r.RunTicketReport(nullptr, nullptr), CTicketReport::Printed);
        // The template's document is the only one: no other was opened before it.
        EXPECT_EQ(g_ReportLayout.hDoc, r.m_hDoc);
        const QStringList pages = Pages(r.m_hDoc, "tickets.pdf");
        ASSERT_EQ(pages.size(), c.pages.size());
        for (int i = 0; i < pages.size(); ++i)
            EXPECT_TRUE(pages[i].contains(c.pages[i])) << pages[i].toStdString();
        EXPECT_EQ(PdfTitle(PdfPath("tickets.pdf")), c.title);
    }
}

TEST_F(TicketReportsTest, ARunThatPrintsNothingSaysWhy)
{
    struct Case
    {
        const char* system;
        const char* own;
        const char* start;
        CTicketReport::Outcome outcome;
        QString text;
        unsigned type;
    };
    // An own template that is missing is reported by its full path; the run does not fall back on
    // SYSTEM.TPT.
    const std::string missing = (env.dir / "REPORTS" / "GONE.TPT").string();
    const Case cases[] = {
        {"SYSTEM.TPT", "", "20270101", CTicketReport::NothingInPeriod, "Report is empty",
         MB_OK | MB_ICONWARNING},
        {"", "", "20261201", CTicketReport::NoTemplate, "No template selected.", MB_OK},
        {"SYSTEM.TPT", "GONE.TPT", "20261201", CTicketReport::TemplateMissing,
         QString::fromStdString("Unable to find template: " + missing), MB_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        SetTemplates(c.system, c.own);
        // Every ticket is from 2026, so a start of 20270101 leaves none, while 20261201 leaves two
        // and lets the template be the reason.
        SetPeriod(c.start, "20271231");
        qvtest::ScriptedUi ui;
        ui.ExpectMessage(c.text, IDOK, c.type);
        // Cleared so that the last check sees a document opened by this run, not a handle from an
        // earlier one.
        g_ReportLayout.hDoc = 0;
        CTicketReport r;
        EXPECT_EQ(r.RunTicketReport(nullptr, nullptr), c.outcome);
        EXPECT_TRUE(ui.Done());
        EXPECT_FALSE(VpeIsOpen(r.m_hDoc));
        EXPECT_FALSE(VpeIsOpen(g_ReportLayout.hDoc));
    }
}
