// Adjusting a location's prepaid minutes: the question, the transaction written for a change,
// the balance stored under the record's lock, and the charge unit and rate taken over.
#include "CBTRANS.h"
#include "CChangeBillingDlg.h"
#include "TableSchemas.h"
#include "TicketDlgFixture.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// One record of CBTRANS as trimmed text. The amount stays text as well, so a test compares it as
// stored, sign included, as in "-15".
struct TransRow
{
    std::string id, loc, type, amount, reason;
};

// Character fields come back padded with blanks to the width of the field. Trailing blanks are cut
// and leading ones stay; a field of blanks alone becomes an empty string.
std::string Trimmed(const char* text)
{
    std::string s = text;
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

class ChangeBillingTest : public TicketDlgFixture
{
protected:
    // The copy the dialog gets by pointer and changes. The tests compare it as well as the stored
    // record, since the two can differ while a dialog is open.
    CLocationRecord location;

    void SetUp() override
    {
        TicketDlgFixture::SetUp();
        CLocationRecord stored;
        stored.strLocationID = "HQ";
        stored.strStatus = "A";
        stored.billing.nTCurBal = 100;
        stored.billing.strChargedBy = "H";
        stored.billing.strBillgRate = "75";
        stored.bNew = 1;
        // AppendRecord reports success with 0, while LoadRecord and UpdateBalance report it with
        // 1. It also leaves the new record's number in the record, which the next line needs.
        ASSERT_EQ(g_CBLoc().AppendRecord(stored), 0);
        ASSERT_EQ(g_CBLoc().LoadRecord(stored.nRecNo, location), 1);
        SetUpLocationAgain();
    }
    void TearDown() override
    {
        g_CBTRANS().Close();
        TicketDlgFixture::TearDown();
    }

    // The location back at a balance of 100, no transactions, the next number 41.
    void SetUpLocationAgain()
    {
        // Sets the balance itself, not a difference, so it works whatever the case before left
        // behind. The record is then loaded again to bring the copy in memory to 100 too; charge
        // unit and rate are not reset.
        ASSERT_EQ(g_CBLoc().UpdateBalance(location.nRecNo, 100), 1);
        ASSERT_EQ(g_CBLoc().LoadRecord(location.nRecNo, location), 1);
        // Closed before its files are deleted, so that the program does not go on with the old
        // table and opens the new one at its next use.
        g_CBTRANS().Close();
        for (const auto& entry : std::filesystem::directory_iterator(env.dir.str()))
            if (entry.path().stem() == "CBTRANS")
                std::filesystem::remove(entry.path());
        ASSERT_EQ(CreateCBTRANS((env.dir / "CBTRANS").c_str()), 1);
        // The next transaction written gets the id "41", which the tests check.
        g_CBSync().SetTransNumber(41);
    }

    // Reads the table through a CODE4 of its own after closing the program's, so the rows come
    // from the files and not from what the program holds in memory. A table that cannot be opened
    // gives an empty list, as an empty table does.
    std::vector<TransRow> Transactions()
    {
        g_CBTRANS().Close();
        CODE4 c4;
        std::vector<TransRow> rows;
        DATA4* d4 = d4open(&c4, (env.dir / "CBTRANS").c_str());
        if (!d4)
            return rows;
        // An empty table makes d4top return something other than r4success, and d4skip does so
        // after the last record; both end the loop. f4str returns a buffer that its next call
        // overwrites, so Trimmed has to copy each value before the next field is read, which the
        // left-to-right order of the braces ensures.
        for (int rc = d4top(d4); rc == r4success; rc = d4skip(d4, 1))
            rows.push_back({Trimmed(f4str(d4field(d4, "TRANS_ID"))),
                            Trimmed(f4str(d4field(d4, "LOC_ID"))),
                            Trimmed(f4str(d4field(d4, "TRANS_TYPE"))),
                            Trimmed(f4str(d4field(d4, "TRANS_AMOU"))),
                            Trimmed(f4str(d4field(d4, "TRANS_REAS")))});
        d4close(d4);
        return rows;
    }
    // Loads into a fresh record, so the dialog's copy cannot hide a balance that was not stored.
    // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    long StoredBalance()
    {
        CLocationRecord fresh;
        EXPECT_EQ(g_CBLoc().LoadRecord(location.nRecNo, fresh), 1);
        return fresh.billing.nTCurBal;
    }
};

TEST_F(ChangeBillingTest, AdjustmentsAskWriteATransactionAndStoreTheBalance)
{
    const QString plural = QStringLiteral(" minutes to the time?");
    // Type replaces the text of the adjustment field; Adjust takes over what the field holds, as
    // its button does.
    struct Step
    {
        enum Kind { Type, Adjust } kind;
        const char* text = "";
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        QString question; // empty: none asked
        int answer;
        const char* type; // nullptr: no transaction
        const char* amount;
        long balance;
    };
    // The balances start from 100. An amount still in the field at OK is asked about, one taken
    // over by Adjust is not. In the fifth case Adjust takes the 10 without a question, OK asks
    // about the remaining 5, and a single transaction of 15 brings the balance to 115.
    const Case cases[] = {
        {"30 and Yes",
         {{Step::Type, "30"}},
         QStringLiteral("Do you want to add 30") + plural,
         IDYES,
         "+ Adjustment",
         "30",
         130},
        {"1 and Yes",
         {{Step::Type, "1"}},
         QStringLiteral("Do you want to add 1 minute to the time?"),
         IDYES,
         "+ Adjustment",
         "1",
         101},
        {"-15 with Adjust",
         {{Step::Type, "-15"}, {Step::Adjust}},
         {},
         0,
         "- Adjustment",
         "-15",
         85},
        {"30 and No",
         {{Step::Type, "30"}},
         QStringLiteral("Do you want to add 30") + plural,
         IDNO,
         nullptr,
         nullptr,
         100},
        {"10, Adjust, 5 and Yes",
         {{Step::Type, "10"}, {Step::Adjust}, {Step::Type, "5"}},
         QStringLiteral("Do you want to add 5") + plural,
         IDYES,
         "+ Adjustment",
         "15",
         115},
        {"text counts as nothing", {{Step::Type, "abc"}}, {}, 0, nullptr, nullptr, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUpLocationAgain();
        CChangeBillingDlg dlg;
        // The dialog works on the fixture's own record, which is why the balance in it can be
        // checked after OK.
        dlg.m_pLocation = &location;
        dlg.InitDialog();
        EXPECT_EQ(dlg.GetDlgItemText(CChangeBillingDlg::IDC_BALANCE), QStringLiteral("100"));
        EXPECT_EQ(dlg.IsDlgButtonChecked(CChangeBillingDlg::IDC_HOURS), 1);
        for (const Step& step : c.steps) {
            if (step.kind == Step::Type)
                dlg.SetDlgItemText(CChangeBillingDlg::IDC_ADJUST_BY,
                                   QString::fromLatin1(step.text));
            else
                dlg.OnAdjust();
        }
        dlg.Item<QComboBox>(CChangeBillingDlg::IDC_REASON)->setEditText(QStringLiteral("Promo"));
        // Scripted before OnOK, because the box is shown and answered inside that call.
        if (!c.question.isEmpty())
            ui.ExpectMessage(c.question, c.answer, MB_YESNOCANCEL | MB_ICONQUESTION);
        dlg.OnOK();
        // Holds for No as well: that answer drops the adjustment but still closes the dialog, with
        // the balance at 100.
        EXPECT_TRUE(dlg.IsEnded());
        EXPECT_EQ(StoredBalance(), c.balance);
        EXPECT_EQ(location.billing.nTCurBal, c.balance);
        const auto rows = Transactions();
        if (!c.type) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        // An ASSERT, since the lines below read rows[0]. The size also shows that several
        // adjustments end up in one transaction.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].id, "41");
        EXPECT_EQ(rows[0].loc, "HQ");
        EXPECT_EQ(rows[0].type, c.type);
        EXPECT_EQ(rows[0].amount, c.amount);
        EXPECT_EQ(rows[0].reason, "Promo");
    }
}

// Cancel in the question keeps the dialog open with nothing stored; an empty rate is stored
// as "0" and the chosen unit is taken over.
TEST_F(ChangeBillingTest, CancelKeepsTheDialogOpenAndAnEmptyRateIsZero)
{
    CChangeBillingDlg dlg;
    dlg.m_pLocation = &location;
    dlg.InitDialog();
    dlg.SetDlgItemText(CChangeBillingDlg::IDC_ADJUST_BY, QStringLiteral("30"));
    ui.ExpectMessage(QStringLiteral("Do you want to add 30 minutes to the time?"), IDCANCEL);
    dlg.OnOK();
    EXPECT_FALSE(dlg.IsEnded());
    EXPECT_EQ(StoredBalance(), 100);
    EXPECT_TRUE(Transactions().empty());

    // The same dialog goes on after Cancel, with the 30 still in its field. Setting it to 0 leaves
    // nothing to adjust, so the second OK asks no question and what it stores is the unit and the
    // rate.
    dlg.SetDlgItemText(CChangeBillingDlg::IDC_ADJUST_BY, QStringLiteral("0"));
    dlg.SetDlgItemText(CChangeBillingDlg::IDC_RATE, QString());
    // Both buttons are set by hand, so that exactly one of the pair is checked when OK reads them.
    dlg.CheckDlgButton(CChangeBillingDlg::IDC_HOURS, 0);
    dlg.CheckDlgButton(CChangeBillingDlg::IDC_MINUTES, 1);
    dlg.OnOK();
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(location.billing.strBillgRate, "0");
    EXPECT_EQ(location.billing.strChargedBy, "M");
    // A change of unit or rate alone writes no transaction.
    EXPECT_TRUE(Transactions().empty());
}

// A charge another desk made while the dialog was open stays: the adjustment is added to the
// balance as stored, not to the copy the dialog started with.
TEST_F(ChangeBillingTest, AChargeMadeMeanwhileIsKept)
{
    CChangeBillingDlg dlg;
    dlg.m_pLocation = &location;
    dlg.InitDialog();
    CLocationRecord other;
    ASSERT_EQ(g_CBLoc().LoadRecord(location.nRecNo, other), 1);
    // The charge is given in seconds: 20 * 60 is 20 minutes and brings the stored balance from 100
    // to 80. It goes through a second copy of the record, so the dialog's copy still says 100.
    ASSERT_EQ(g_CBLoc().ChargeMinutes(other, 20 * 60), 1);
    dlg.SetDlgItemText(CChangeBillingDlg::IDC_ADJUST_BY, QStringLiteral("30"));
    ui.ExpectMessage(QStringLiteral("Do you want to add 30 minutes to the time?"), IDYES);
    dlg.OnOK();
    // 80 + 30 = 110. Adding to the dialog's starting copy would give 130 and lose the charge.
    EXPECT_EQ(StoredBalance(), 110);
    EXPECT_EQ(location.billing.nTCurBal, 110);
}

// A transaction number that cannot be had keeps the dialog open with nothing stored.
TEST_F(ChangeBillingTest, ABadTransactionNumberStoresNothing)
{
    struct Case
    {
        int next;
        QString message;
    };
    // 99999999 brings the message that the numbers are used up, -1 the one that no number could be
    // had.
    const Case cases[] = {
        {99999999, QStringLiteral("Maximum number of transactions have been exceeded")},
        {-1, QStringLiteral("Unable to get the next transaction number.")},
    };
    // The location is not reset between the cases, because neither of them may store anything.
    for (const Case& c : cases) {
        g_CBSync().SetTransNumber(c.next);
        CChangeBillingDlg dlg;
        dlg.m_pLocation = &location;
        dlg.InitDialog();
        dlg.SetDlgItemText(CChangeBillingDlg::IDC_ADJUST_BY, QStringLiteral("5"));
        // Adjust takes over the 5 without a question, so the message about the number is the one
        // box that OK shows.
        dlg.OnAdjust();
        ui.ExpectMessage(c.message);
        dlg.OnOK();
        EXPECT_FALSE(dlg.IsEnded());
        // The balance must still be 100: a balance stored before the number was known would leave
        // a change without its transaction.
        EXPECT_EQ(StoredBalance(), 100);
        EXPECT_TRUE(Transactions().empty());
    }
}

} // namespace
