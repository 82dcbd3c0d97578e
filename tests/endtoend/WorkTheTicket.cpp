// Step 3: JD works the day's ticket from the grid. A file the user sent is attached (copied
// into the data directory's ATTACH folder), the work timer runs for 25 minutes on the clock
// and its time is added to the ticket, and the save charges the minutes to the location's
// prepaid time, which the location's Billing page then shows.
#include "CAttachmentOptionsDlg.h"
#include "CBEqHist.h"
#include "CBLoc.h"
#include "CBTRANS.h"
#include "CDeskHelpers.h"
#include "CLocationDlg.h"
#include "CLocationPages.h"
#include "CTicketDlg.h"
#include "DataTestUtil.h"
#include "Day.h"
#include "FakeClock.h"
#include "MessageBox.h"
#include "ModalSteps.h"
#include "SearchOpeners.h"
#include "Steps.h"
#include "TicketSteps.h"

#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Ann Baker's desktop in the demo, for a ticket that names no equipment yet.
constexpr char kAnnsDesktop[] = "PC-0001";
constexpr long kWorkedSeconds = 25 * 60;
constexpr char kAttached[] = "Screen photo notes.txt";
constexpr char kAttachedText[]
    = "The screen flickers twice, then goes dark; the power light stays amber.\r\n";

const std::string& AttachmentField(const CTicketRecord& ticket, int row)
{
    const std::string* fields[] = {&ticket.strAttachA, &ticket.strAttachB, &ticket.strAttachC};
    return *fields[row];
}

TableRecordList Transactions(const Day& day)
{
    g_CBTRANS().Close();
    return TableRecords((fs::path(day.dataDir) / "CBTRANS").string());
}

// The location's Billing page as the desk opens the location: its four fields.
struct BillingPageFields
{
    QString balance, timeUsed, chargedBy, rate;
};

BillingPageFields OpenLocationBilling(Day& day, long locationRecNo)
{
    BillingPageFields shown;
    WhenModalThenCancel<CLocationDlg>([&](CLocationDlg& dialog) {
        CLocationBillingDlg* billing = dialog.BillingPage();
        ASSERT_NE(billing, nullptr) << "no Billing page with simple billing";
        dialog.Sheet()->setCurrentWidget(billing);
        shown = {billing->GetDlgItemText(CLocationBillingDlg::IDC_BALANCE),
                 billing->GetDlgItemText(CLocationBillingDlg::IDC_TIME_USED),
                 billing->GetDlgItemText(CLocationBillingDlg::IDC_CHARGED_BY),
                 billing->GetDlgItemText(CLocationBillingDlg::IDC_RATE)};
        day.Snap(&dialog, QStringLiteral("3_location_billing"));
    });
    SearchOpenRequest request;
    request.recordNumbers = {locationRecNo};
    OpenSearchRecord(SearchKind::Locations, day.Frame(), request);
    return shown;
}

} // namespace

void WorkTheTicket(Day& day)
{
    ASSERT_NE(day.Frame(), nullptr);
    const CTicketRecord before = StoredDayTicket(day);
    ASSERT_FALSE(before.strLocation.empty()) << "the day's ticket has a location";
    CLocationRecord locationBefore;
    ASSERT_EQ(g_CBLoc().FindAndLoad(before.strLocation, locationBefore), 1);
    const size_t transactionsBefore = Transactions(day).size();
    int freeRow = -1;
    for (int row = 2; row >= 0; --row)
        if (AttachmentField(before, row).empty())
            freeRow = row;
    ASSERT_GE(freeRow, 0) << "the ticket has a free attachment row";
    const std::string equipment = before.strEquipNr.empty() ? kAnnsDesktop : before.strEquipNr;
    const std::vector<std::string> eventsBefore = TicketEvents(day, equipment);

    // The user's screen text, saved in JD's own folder.
    const fs::path source = day.session.home / "Documents" / kAttached;
    fs::create_directories(source.parent_path());
    qvtest::WriteFile(source, kAttachedText);

    QString attachmentShown, minutesAvailable;
    bool timerRan = false;
    // The call's ticket came in through Handle Call; JD's view does not refresh on its own.
    day.Frame()->OnRefreshView();
    OpenDayTicketFromGrid(day, [&](CTicketDlg& dialog) {
        CTicketTabSheet& sheet = dialog.Sheet();
        if (before.strEquipNr.empty()) {
            sheet.setCurrentWidget(&sheet.m_EquipmentPage);
            sheet.m_EquipmentPage.SetDlgItemText(CTicketEquipmentDlg::IDC_EQUIPNR,
                                                 QString::fromLatin1(kAnnsDesktop));
        }

        // From outside ATTACH the file is copied in.
        CTicketAttachmentsDlg& attachments = sheet.m_AttachmentsPage;
        sheet.setCurrentWidget(&attachments);
        const CTicketAttachmentsDlg::Row& row = CTicketAttachmentsDlg::kRows[freeRow];
        day.ui.ExpectFileName(QString::fromStdString(source.string()));
        WhenModal<CAttachmentOptionsDlg>([](CAttachmentOptionsDlg* options) {
            options->Item<QRadioButton>(CAttachmentOptionsDlg::IDC_COPY)->click();
            options->OnOK();
        });
        attachments.Item<QPushButton>(row.attach)->click();
        attachmentShown = attachments.GetDlgItemText(row.edit);
        day.Snap(&dialog, QStringLiteral("3_ticket_attachments"));

        // The timer runs while the clock moves on 25 minutes; its time goes to the ticket.
        CTicketBillingDlg& billing = sheet.m_BillingPage;
        sheet.setCurrentWidget(&billing);
        auto* timer = billing.Item<QPushButton>(CTicketBillingDlg::IDC_TIMER);
        ASSERT_TRUE(timer->isEnabled());
        {
            qvtest::FakeClock clock(2026, 1, 1);
            clock.Set(std::chrono::system_clock::now());
            timer->click();
            timerRan = timer->isChecked() && CDeskHelpers::IsWorkTimerActive()
                && CDeskHelpers::GetWorkTimerTicket() == day.ticket;
            clock.Advance(std::chrono::seconds(kWorkedSeconds));
            day.ui.ExpectMessage(QStringLiteral("Would you like to add 25 minutes to this ticket?"),
                                 IDYES, MB_YESNO | MB_ICONQUESTION);
            timer->click();
        }
        EXPECT_FALSE(timer->isChecked());
        minutesAvailable = billing.GetDlgItemText(CTicketBillingDlg::IDC_MINUTES_AVAILABLE);
        day.Snap(&dialog, QStringLiteral("3_ticket_billing"));
        dialog.Item<QPushButton>(IDOK)->click();
    });
    EXPECT_TRUE(timerRan) << "the timer ran for the ticket";
    EXPECT_FALSE(CDeskHelpers::IsWorkTimerActive());
    EXPECT_EQ(minutesAvailable, QString::number(locationBefore.billing.nTCurBal));

    const CTicketRecord after = StoredDayTicket(day);
    EXPECT_EQ(after.nTimeSpent, before.nTimeSpent + kWorkedSeconds);
    EXPECT_EQ(after.strEquipNr, equipment);
    EXPECT_EQ(attachmentShown,
              QStringLiteral("<Quorvane Attachment's Directory>") + QString::fromLatin1(kAttached));
    EXPECT_EQ(AttachmentField(after, freeRow), std::string("<1>") + kAttached);
    EXPECT_EQ(qvtest::ReadFile(fs::path(day.dataDir) / "ATTACH" / kAttached), kAttachedText);
    EXPECT_TRUE(fs::exists(source)) << "a copy leaves the user's file where it was";
    if (before.strEquipNr.empty()) {
        std::vector<std::string> expected = eventsBefore;
        expected.push_back(CBEqHist::EventText(CBEqHist::TicketOpened));
        EXPECT_EQ(TicketEvents(day, equipment), expected);
    }

    // One "Time Spent" transaction of the 25 minutes, charged to the location.
    const TableRecordList transactions = Transactions(day);
    ASSERT_EQ(transactions.size(), transactionsBefore + 1);
    auto charge = transactions.back();
    EXPECT_EQ(charge["TRANS_TYPE"], "Time Spent");
    EXPECT_EQ(charge["TRANS_AMOU"], "25");
    EXPECT_EQ(charge["LOC_ID"], before.strLocation);
    EXPECT_EQ(charge["TICK_NR"], day.ticket);
    EXPECT_EQ(charge["TECH_ID"], "JD");
    CLocationRecord locationAfter;
    ASSERT_EQ(g_CBLoc().FindAndLoad(before.strLocation, locationAfter), 1);
    EXPECT_EQ(locationAfter.billing.nTCurBal, locationBefore.billing.nTCurBal - 25);
    EXPECT_EQ(locationAfter.billing.nTimeUsed, locationBefore.billing.nTimeUsed + 25);

    const BillingPageFields page = OpenLocationBilling(day, locationAfter.nRecNo);
    EXPECT_EQ(page.balance, QString::number(locationAfter.billing.nTCurBal));
    EXPECT_EQ(page.timeUsed, QString::number(locationAfter.billing.nTimeUsed));
    EXPECT_FALSE(page.chargedBy.isEmpty());
    day.CheckQuiet("step 3");
}
