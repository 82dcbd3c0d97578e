// Changing a ticket's entered and closed stamps: the dialog's two forms and what the ticket
// dialog proposes and takes back.
#include "CChangeTimeStampDlg.h"
#include "CDatePicker.h"
#include "Screenshot.h"
#include "SystemSettings.h"
#include "TicketDlgFixture.h"

#include <QDateTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Holds two fixed stamps and a runner that answers the modal stamp dialog from inside its own
// event loop. Tests either build CChangeTimeStampDlg themselves, where InitDialog must come before
// the controls are read, or go through the ticket dialog's command with RunCommand. The settings
// switches they change are global, so each test that sets one puts it back to 0 at its end.
class TimeStampTest : public TicketDlgFixture
{
protected:
    const COleDateTime in {2026, 3, 4, 9, 7, 0};
    const COleDateTime out {2026, 3, 5, 16, 30, 0};

    // Runs the ticket dialog's command, answering the stamp dialog with `answer`; the proposed
    // ids and whether the resolved row showed come back.
    struct Proposed
    {
        std::string enteredBy, closedBy;
        bool resolvedShown = false;
    };
    // OnChangeTimeStamp does not return while the stamp dialog is open, so the answer is queued
    // first and runs while the command is still on the stack. The stamp dialog is found as a child
    // of `dlg`. Without an `answer` it is cancelled, which leaves just the proposals to look at.
    Proposed RunCommand(CTicketDlg& dlg,
                        const std::function<void(CChangeTimeStampDlg&)>& answer = {})
    {
        Proposed seen;
        bool ran = false;
        // A zero-delay timer fires once an event loop runs, here the one of the modal dialog. The
        // lambda works on this function's locals by reference, which holds because the command
        // returns only after the dialog has ended.
        QTimer::singleShot(0, [&] {
            auto* stamp = dlg.findChild<CChangeTimeStampDlg*>();
            // A failed ASSERT leaves only the lambda; `ran` then stays false and the check after
            // the command fails as well.
            ASSERT_NE(stamp, nullptr);
            ran = true;
            seen.enteredBy = stamp->GetDlgItemText(CChangeTimeStampDlg::IDC_ENTERED_BY).toStdString();
            seen.closedBy = stamp->GetDlgItemText(CChangeTimeStampDlg::IDC_RESOLVED_BY).toStdString();
            // isHidden reports an explicit hide, whatever the state of the parent window.
            seen.resolvedShown = !stamp->GetDlgItem(CChangeTimeStampDlg::IDC_RESOLVED)->isHidden();
            // An `answer` has to end the dialog with OnOK or OnCancel, or the command below never
            // returns.
            if (answer)
                answer(*stamp);
            else
                stamp->OnCancel();
        });
        dlg.OnChangeTimeStamp();
        EXPECT_TRUE(ran);
        return seen;
    }
};

TEST_F(TimeStampTest, TheOpenFormHidesTheResolvedRowAndReturnsItUnchanged)
{
    // The 0 and the null closing stamp ask for the open form; the next test passes 1 and a real
    // stamp for the form with the resolved row.
    CChangeTimeStampDlg dlg("JD", in, COleDateTime(), 0, "", nullptr);
    dlg.InitDialog();
    for (int id : {CChangeTimeStampDlg::IDC_RESOLVED_GROUP, CChangeTimeStampDlg::IDC_RESOLVED,
                   CChangeTimeStampDlg::IDC_RESOLVED_BY, CChangeTimeStampDlg::IDC_PICK_RESOLVED_BY})
        EXPECT_TRUE(dlg.GetDlgItem(id)->isHidden()) << id;
    EXPECT_EQ(dlg.GetDlgItemText(CChangeTimeStampDlg::IDC_ENTERED_BY), QStringLiteral("JD"));
    dlg.SetDlgItemText(CChangeTimeStampDlg::IDC_ENTERED_BY, QStringLiteral("AL"));
    dlg.Item<CDatePicker>(CChangeTimeStampDlg::IDC_ENTERED)
        ->SetTime(QDateTime(QDate(2026, 2, 1), QTime(8, 15)));
    // OnOK moves the controls into the members, so they are read only afterwards. The hidden
    // resolved picker must not turn the null stamp into a real time.
    dlg.OnOK();
    EXPECT_EQ(dlg.m_strEnteredBy, "AL");
    EXPECT_TRUE(dlg.m_dtEntered == COleDateTime(2026, 2, 1, 8, 15, 0));
    EXPECT_EQ(dlg.m_dtResolved.GetStatus(), COleDateTime::null);
    EXPECT_EQ(dlg.m_strResolvedBy, "");
}

TEST_F(TimeStampTest, ThePickersFollowTheDateStyle)
{
    for (int international : {0, 1}) {
        // The style is set before the dialog is built. `out` is 5 March, so a swapped day and
        // month shows: 3/5/2026 for style 0 and 5/3/2026 for style 1. Only the start is compared
        // because the time of day may follow.
        g_SystemSettings.bInternationalDates = static_cast<uint8_t>(international);
        CChangeTimeStampDlg dlg("JD", in, out, 1, "AL", nullptr);
        dlg.InitDialog();
        const QString shown
            = dlg.Item<CDatePicker>(CChangeTimeStampDlg::IDC_RESOLVED)->Edit()->text();
        EXPECT_TRUE(shown.startsWith(international ? QStringLiteral("5/3/2026")
                                                   : QStringLiteral("3/5/2026")))
            << shown.toStdString();
        if (international)
            qvtest::SaveScreenshot(&dlg, QStringLiteral("ChangeTimeStampDlg"));
    }
    g_SystemSettings.bInternationalDates = 0;
}

TEST_F(TimeStampTest, TheTicketDialogProposesIdsByTheAssignedTechRule)
{
    const struct
    {
        const char* name;
        // The switch is negative: 1 turns the assigned technician rule off, 0 turns it on.
        uint8_t notDefaultAssigned;
        const char* assignTo;
        const char* department;
        const char* status;
        // With the rule on, AL replaces both JD and the stored MS. With only a department there is
        // no technician to take, and both ids come out as JD. An open ticket proposes no closing
        // id at all.
        Proposed expected;
    } cases[] = {
        {"rule off: the ticket's own ids", 1, "AL", "", "C", {"JD", "MS", true}},
        {"rule on, assigned to a technician", 0, "AL", "SALES", "C", {"AL", "AL", true}},
        {"rule on, department only", 0, "", "SALES", "C", {"JD", "JD", true}},
        {"open ticket", 1, "AL", "", "O", {"JD", "", false}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_SystemSettings.bNotDefaultAssignedTech = c.notDefaultAssigned;
        // Gives 000200 to 000203, six characters each; an eleventh row would make the number seven
        // long.
        const std::string number = "00020" + std::to_string(n++);
        const long recNo = AddTicket({.number = number.c_str(), .assignTo = c.assignTo,
                                      .department = c.department, .status = c.status});
        auto dlg = OpenExisting(recNo);
        // Set on the opened record so that the closing id differs from the entering one; otherwise
        // the first row could not tell the ticket's own id from a proposed JD.
        dlg->m_Ticket.strResolvedBy = "MS";
        const Proposed seen = RunCommand(*dlg);
        EXPECT_EQ(seen.enteredBy, c.expected.enteredBy);
        EXPECT_EQ(seen.closedBy, c.expected.closedBy);
        EXPECT_EQ(seen.resolvedShown, c.expected.resolvedShown);
        dlg->OnCancel();
    }
    g_SystemSettings.bNotDefaultAssignedTech = 0;
}

TEST_F(TimeStampTest, OKCopiesTheStampsBackAndAnOpenTicketKeepsItsCloseFields)
{
    g_SystemSettings.bNotDefaultAssignedTech = 1;
    for (const char* status : {"C", "O"}) {
        SCOPED_TRACE(status);
        const bool closed = status[0] == 'C';
        auto dlg = OpenExisting(AddTicket({.number = closed ? "000301" : "000302", .status = status}));
        // These values differ from what the dialog is answered with, so the open ticket shows
        // whether its close fields were overwritten.
        dlg->m_Ticket.dtOut = out;
        dlg->m_Ticket.strResolvedBy = "MS";
        // Both rows are filled for either status. The resolved controls exist even when hidden, so
        // for status O the typed JD and 3 January have to be ignored on the way back.
        RunCommand(*dlg, [](CChangeTimeStampDlg& stamp) {
            stamp.SetDlgItemText(CChangeTimeStampDlg::IDC_ENTERED_BY, QStringLiteral("AL"));
            stamp.Item<CDatePicker>(CChangeTimeStampDlg::IDC_ENTERED)
                ->SetTime(QDateTime(QDate(2026, 1, 2), QTime(13, 45)));
            stamp.SetDlgItemText(CChangeTimeStampDlg::IDC_RESOLVED_BY, QStringLiteral("JD"));
            stamp.Item<CDatePicker>(CChangeTimeStampDlg::IDC_RESOLVED)
                ->SetTime(QDateTime(QDate(2026, 1, 3), QTime(7, 5)));
            stamp.OnOK();
        });
        EXPECT_EQ(dlg->m_Ticket.strTakenBy, "AL");
        EXPECT_EQ(dlg->GetDlgItemText(CTicketDlg::IDC_TAKEN_BY), QStringLiteral("AL"));
        // The entered stamp goes to the record and to the visible controls: 13:45 on 2 January
        // reads 01/02/2026 and 01:45 PM.
        EXPECT_EQ(dlg->GetDlgItemText(CTicketDlg::IDC_DATE_IN), QStringLiteral("01/02/2026"));
        EXPECT_EQ(dlg->GetDlgItemText(CTicketDlg::IDC_TIME_IN), QStringLiteral("01:45 PM"));
        EXPECT_EQ(dlg->m_Ticket.strResolvedBy, closed ? "JD" : "MS");
        EXPECT_TRUE(dlg->m_Ticket.dtOut == (closed ? COleDateTime(2026, 1, 3, 7, 5, 0) : out));
        if (closed) {
            EXPECT_EQ(dlg->GetDlgItemText(CTicketDlg::IDC_TIME_OUT), QStringLiteral("07:05 AM"));
        }
        dlg->OnCancel();
    }
    g_SystemSettings.bNotDefaultAssignedTech = 0;
}

TEST_F(TimeStampTest, WithoutRight19TheCommandIsDisabledAndDoesNothing)
{
    auto dlg = OpenExisting(AddTicket({.number = "000400", .status = "C"}));
    GrantAllBut(19);
    CCmdUI ui(CTicketDlg::ID_CHANGE_TIME_STAMP);
    dlg->OnUpdateChangeTimeStamp(ui);
    EXPECT_FALSE(ui.m_enabled);
    // Called directly, past the disabled command, so the handler has to test the right itself.
    dlg->OnChangeTimeStamp(); // no dialog: a modal one would never return here
    EXPECT_EQ(dlg->findChild<CChangeTimeStampDlg*>(), nullptr);
    dlg->OnCancel();
}

} // namespace
