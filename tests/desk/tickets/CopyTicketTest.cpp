// Copy Ticket: the clipboard text of a ticket's chosen fields, under the system's captions and
// the ticket's user-defined labels.
#include "CCopyTicketDlg.h"
#include "CFieldHelper.h"
#include "Screenshot.h"
#include "SystemSettings.h"
#include "TicketDlgFixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each test fills a ticket in memory, hands it to the copy dialog and compares the text that OnOK
// leaves on the clipboard. The dialog is mostly driven without a modal loop: a test sets the boxes
// by control id and calls the handlers itself, in the order a user would click. The settings and
// the clipboard are shared by the whole process, so SetUp puts both into a known state before a
// test changes them. The last test takes the longer way, from the ticket dialog's own command
// through a running modal dialog.
class CopyTicketTest : public TicketDlgFixture
{
protected:
    CTicketRecord ticket;
    CFieldHelper labels;

    void SetUp() override
    {
        // The base fixture goes first, so whatever it puts into the settings is overwritten by the
        // values below.
        TicketDlgFixture::SetUp();
        g_SystemSettings.bInternationalDates = 0;
        // Zeroed captions make the dialog fall back on the built-in ones, which the first test
        // spells out; a test that wants another caption writes it after this.
        std::memset(&g_SystemSettings.udfTicket, 0, sizeof g_SystemSettings.udfTicket);
        std::memset(g_SystemSettings.aszCaptions, 0, sizeof g_SystemSettings.aszCaptions);
        ticket.strTicketNr = "000042";
        ticket.strUserName = "Ann Smith";
        ticket.strLocation = "HQ";
        ticket.strTakenBy = "JD";
        ticket.dtIn = COleDateTime(2026, 3, 4, 9, 7, 0);
        ticket.strAssignTo = "AL";
        ticket.strDepartment = "SALES";
        ticket.strCategory = "Hardware";
        ticket.strPriority = "2";
        ticket.strStatus = "O";
        // 10800 + 1500 + 7 = 12307 seconds, copied as "Hours: 3  Minutes: 25  Seconds: 7". The
        // three parts differ, so swapped units would show.
        ticket.nTimeSpent = 3 * 3600 + 25 * 60 + 7;
        ticket.strProblem = "Printer jams";
        ticket.nFlags[2] = 1; // significant
        ticket.strEquipNr = "PC-17";
        ticket.udf.UDFS[0] = "BLDG-7";
        // This value gets no label below, so its text must stay out of the copied lines although
        // the field is filled.
        ticket.udf.UDFS[1] = "never shown";
        // Lower-case "y" must come out as YES, so the flag's case does not matter; "N" comes out
        // as NO.
        ticket.udf.UDFC[0] = "y";
        ticket.udf.UDFC[1] = "N";
        labels.SetUDFLabel(3714, kUdfKindTicket, "Building");
        labels.SetUDFLabel(3712, kUdfKindTicket, "Loaner");
        labels.SetUDFLabel(3713, kUdfKindTicket, "Billable");
        QGuiApplication::clipboard()->clear();
    }

    // The ticket is set before InitDialog, and a test that changes `ticket` has to do so before it
    // calls this.
    std::unique_ptr<CCopyTicketDlg> Open()
    {
        auto dlg = std::make_unique<CCopyTicketDlg>();
        dlg->SetTicket(ticket);
        dlg->InitDialog();
        return dlg;
    }

    // As text, so that a failure shows it readably.
    static std::string Clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }
};

TEST_F(CopyTicketTest, AllFieldsCopiesEveryLineButUnlabelledUserDefinedFields)
{
    auto dlg = Open();
    // The boxes are fixed until Some Fields is chosen; Select All reads Unselect All.
    EXPECT_FALSE(dlg->GetDlgItem(2001)->isEnabled());
    EXPECT_FALSE(dlg->GetDlgItem(CCopyTicketDlg::IDC_SELECT_UDF)->isEnabled());
    EXPECT_EQ(dlg->GetDlgItemText(CCopyTicketDlg::IDC_SELECT_STANDARD),
              QStringLiteral("Unselect All"));
    // A box whose label is empty is hidden, a labelled one shows its label.
    EXPECT_TRUE(dlg->GetDlgItem(3715)->isHidden());
    EXPECT_EQ(dlg->GetDlgItemText(3714), QStringLiteral("Building"));
    // The hidden box is still checked, so the check mark alone does not decide what is copied: the
    // missing label keeps its line out.
    EXPECT_EQ(dlg->IsDlgButtonChecked(3715), BST_CHECKED);

    dlg->OnOK();
    EXPECT_EQ(dlg->ModalResult(), IDOK);
    qvtest::SaveScreenshot(dlg.get(), QStringLiteral("CopyTicketDlg"));
    // The captions are the system's built-in field captions.
    const QString expected = QStringLiteral(
        "Ticket Number: 000042\r\n"
        "User Name: Ann Smith\r\n"
        "Location: HQ\r\n"
        "Taken By: JD 03/04/2026  09:07 AM\r\n"
        "Resolved By:  \r\n"
        "Assign To: AL@SALES\r\n"
        "Category: Hardware\r\n"
        "Product: \r\n"
        "Symptom: \r\n"
        "Resolution Code: \r\n"
        "Priority: 2-%1\r\n"
        "Status: O-%2\r\n"
        "Review Date: \r\n"
        "Hours: 3  Minutes: 25  Seconds: 7\r\n"
        "Problem Desc: Printer jams\r\n"
        "Resolution Desc: \r\n"
        "Significant: YES\r\n"
        "Private: NO\r\n"
        "No Archive: NO\r\n"
        "Show Flag: NO\r\n"
        "EquipNr: PC-17\r\n"
        "EquipType: \r\n"
        "Componenttype: \r\n"
        "Componentdesc: \r\n"
        "ComponentID: \r\n"
        "CompnentSerno: \r\n"
        "Building: BLDG-7\r\n"
        "Loaner: YES\r\n"
        "Billable: NO\r\n")
        .arg(QString::fromLatin1(CDeskHelpers::GetPriorityText("2").c_str()),
             QString::fromLatin1(CDeskHelpers::GetStatusText(0, "O").c_str()));
    // Empty fields keep their line, as "Product: " shows, and an empty name and date still leave
    // their separating space in "Resolved By:  ". Technician and department are joined as
    // AL@SALES.
    EXPECT_EQ(Clipboard(), expected.toStdString());
}

TEST_F(CopyTicketTest, SomeFieldsCopiesTheCheckedBoxesUnderTheirCaptions)
{
    // A department without a technician counts as unassigned, and a technician without a
    // department stands without the "@". The second case also swaps day and month: 4 March gives
    // 04/03/2026 instead of 03/04/2026.
    const struct
    {
        const char* name;
        const char* assignTo;
        const char* department;
        bool intl;
        const char* expected;
    } cases[] = {
        {"department only", "", "SALES", false,
         "Case No: 000042\r\nTaken By: JD 03/04/2026  09:07 AM\r\nAssign To: * Unassigned *\r\n"},
        {"technician only", "AL", "", true,
         "Case No: 000042\r\nTaken By: JD 04/03/2026  09:07 AM\r\nAssign To: AL\r\n"},
    };
    // A caption the administrator changed is copied under its new text.
    std::strcpy(g_SystemSettings.aszCaptions[1], "Case No");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_SystemSettings.bInternationalDates = c.intl ? 1 : 0;
        ticket.strAssignTo = c.assignTo;
        ticket.strDepartment = c.department;
        auto dlg = Open();
        dlg->CheckDlgButton(CCopyTicketDlg::IDC_SOME_FIELDS, BST_CHECKED);
        // The handler is called by hand to unlock the boxes, which the dialog keeps disabled while
        // All Fields is chosen.
        dlg->OnSomeFields();
        EXPECT_TRUE(dlg->GetDlgItem(2001)->isEnabled());
        // The boxes start checked, so without clearing them first the three below would be copied
        // along with the rest.
        dlg->CheckGroup(0, CCopyTicketDlg::kAllGroups);
        // The lines follow the ticket's fixed order and not the order of checking: 2002 is Assign
        // To, checked second but copied last.
        for (int id : {2001, 2002, 2013})
            dlg->CheckDlgButton(id, BST_CHECKED);
        dlg->OnOK();
        EXPECT_EQ(Clipboard(), c.expected);
    }
}

TEST_F(CopyTicketTest, SelectAllTogglesItsGroupAndAddToClipboardAppends)
{
    auto dlg = Open();
    dlg->CheckDlgButton(CCopyTicketDlg::IDC_ALL_FIELDS, BST_UNCHECKED);
    dlg->CheckDlgButton(CCopyTicketDlg::IDC_SOME_FIELDS, BST_CHECKED);
    dlg->OnSomeFields();
    // Unselect All on every group, then Select All on the flags alone.
    dlg->OnSelectAllStandard();
    dlg->OnSelectAllEquipment();
    dlg->OnSelectAllUdf();
    dlg->OnSelectAllFlags();
    EXPECT_EQ(dlg->GetDlgItemText(CCopyTicketDlg::IDC_SELECT_FLAGS),
              QStringLiteral("Select All"));
    // The first press cleared the group because it started checked; this second press checks it
    // again and turns the caption back.
    dlg->OnSelectAllFlags();
    EXPECT_EQ(dlg->GetDlgItemText(CCopyTicketDlg::IDC_SELECT_FLAGS),
              QStringLiteral("Unselect All"));
    const QString flags = QStringLiteral(
        "Significant: YES\r\nPrivate: NO\r\nNo Archive: NO\r\nShow Flag: NO\r\n");

    // An empty clipboard gives the text alone; text already there is kept in front.
    dlg->CheckDlgButton(CCopyTicketDlg::IDC_ADD_TO_CLIPBOARD, BST_CHECKED);
    dlg->OnOK();
    EXPECT_EQ(Clipboard(), flags.toStdString());
    // The old text ends its own line here because the dialog puts no separator between it and the
    // copied fields.
    QGuiApplication::clipboard()->setText(QStringLiteral("Before\r\n"));
    dlg->OnOK();
    EXPECT_EQ(Clipboard(), "Before\r\n" + flags.toStdString());
    // Without it the clipboard is replaced.
    dlg->CheckDlgButton(CCopyTicketDlg::IDC_ADD_TO_CLIPBOARD, BST_UNCHECKED);
    dlg->OnOK();
    EXPECT_EQ(Clipboard(), flags.toStdString());
}

TEST_F(CopyTicketTest, CancelLeavesTheClipboardAlone)
{
    // SetUp emptied the clipboard, so it needs some text here for the test to notice a cancel that
    // clears it.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    auto dlg = Open();
    dlg->OnCancel();
    EXPECT_EQ(Clipboard(), "kept");
}

TEST_F(CopyTicketTest, TheTicketDialogCopiesWhatItsControlsHold)
{
    g_SystemSettings.bLocationNotRequired = 1;
    auto ticketDlg = OpenExisting(AddTicket({.number = "000077", .assignTo = "AL"}));
    bool checked = false;
    // OnCommand below does not return until the copy dialog closes, so the work is queued first
    // and runs inside that dialog's event loop.
    QTimer::singleShot(0, [&] {
        auto* copy = ticketDlg->findChild<CCopyTicketDlg*>();
        // A failed ASSERT leaves only the lambda, not the test; `checked` then stays false and is
        // tested again after the command.
        ASSERT_NE(copy, nullptr);
        checked = copy->m_Ticket.strTicketNr == "000077";
        copy->CheckDlgButton(CCopyTicketDlg::IDC_SOME_FIELDS, BST_CHECKED);
        copy->OnSomeFields();
        copy->CheckGroup(0, CCopyTicketDlg::kAllGroups);
        copy->CheckDlgButton(2002, BST_CHECKED);
        copy->OnOK();
    });
    ticketDlg->OnCommand(CTicketDlg::ID_COPY_AS_TEXT);
    EXPECT_TRUE(checked);
    EXPECT_EQ(Clipboard(), "Assign To: AL\r\n");
    ticketDlg->OnCancel();
    // SetUp above does not reset this global setting, so the test puts it back itself.
    g_SystemSettings.bLocationNotRequired = 0;
}

} // namespace
