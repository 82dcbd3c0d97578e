// The Location dialog on a fixture directory: new and copied records, the code checks, the
// rewrite on OK with another process writing meanwhile, failed writes, deleting, the remembered
// tab, the keys the menus only show, print and memo, and the User dialog's Location Add.
#include "CEmbeddedSheet.h"
#include "CLocationDlg.h"
#include "CLocationPages.h"
#include "CUdfValues.h"
#include "CUserDlg.h"
#include "CommandBars.h"
#include "LocationDlgFixture.h"
#include "MemoFiles.h"
#include "Paths.h"
#include "ScriptedUi.h"
#include "SearchOpeners.h"
#include "ShellRecorder.h"
#include "TechProfile.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace {

using LocationDlgTest = LocationDlgFixture;

// Records the print runs instead of opening the print window.
class PrintingLocationDlg : public CLocationDlg
{
public:
    using CLocationDlg::CLocationDlg;
    // Each call adds one pair in call order, so a test can check both the number of runs and their
    // arguments. Print passes 0 as the preview flag and Print Preview passes 1.
    void RunPrintView(const std::string& templateName, int preview) override
    {
        printed.push_back({templateName, preview});
    }
    std::vector<std::pair<std::string, int>> printed;
};

// Turns flags, rates and minutes into text, so that one getter type returning a string serves the
// whole field table. A zero reads "0", which is what the Zeroed rows are compared with.
std::string Number(long n)
{
    return std::to_string(n);
}

// Gives the fields values that a new location does not start with, such as priority 2 against 3
// and a balance of 410 against 0. A field that the copy drops therefore cannot pass by looking
// like a fresh one.
CLocationRecord FullSource()
{
    CLocationRecord r;
    r.strLocationID = "SRC";
    r.strLocKey = "source key";
    r.strCompany = "Source Ltd";
    r.strAddress1 = "1 Main St";
    r.strAddress2 = "Suite 4";
    r.strCity = "Leeds";
    r.strState = "WY";
    r.strZip = "82001";
    r.strCountry = "England";
    r.strContact = "Dana";
    r.strPhone = "555-0142";
    r.strPhoneExt = "12";
    r.bLocSupport = 1;
    r.bRmNrUsed = 1;
    r.strHelpTech = "JD";
    // Both codes have to be in the fixture's lists. The Contact page replaces an unlisted one with
    // a default and shows a message, and the copy would then no longer match its source.
    r.strStatus = "I";
    r.strPriority = "2";
    // The first and the sixth slot are filled and the four between them stay empty, so a copy that
    // stops early or moves entries shows up in the PRODUCT_6 and SERNR_6 rows.
    r.products[0] = {"Router", "R-1"};
    r.products[5] = {"Switch", "S-6"};
    r.strComment = "front desk";
    r.udf.UDFS[0] = "udf text";
    r.udf.UDFS[6] = "last udf";
    r.udf.UDFD[2] = COleDateTime(2023, 2, 28, 0, 0, 0);
    r.udf.UDFL[0] = "Gold";
    r.udf.UDFD[0] = COleDateTime(2024, 5, 17, 0, 0, 0); // the second date stays empty
    r.strMap = "<2>site.png";
    r.strMapX = "40";
    r.strMapY = "60";
    r.strWebPW = "secret";
    r.billing.strBillType = "T";
    r.billing.nTaxRate = 7;
    // The time figures fit together: 500 at the beginning less 90 used leaves 410. These three and
    // the two D balances are non-zero so that their reset to 0 in a copy can be seen.
    r.billing.nTimeUsed = 90;
    r.billing.strChargedBy = "H";
    r.billing.nMinTime = 15;
    r.billing.nFreeIncdn = 2;
    r.billing.nTBegBal = 500;
    r.billing.nTCurBal = 410;
    r.billing.strBillgRate = "75";
    r.billing.nDBegBal = 300;
    r.billing.nDCurBal = 250;
    r.billing.nBillgRate = 75;
    r.billing.dtStart = COleDateTime(2024, 1, 1, 0, 0, 0);
    r.billing.dtEnd = COleDateTime(2024, 12, 31, 0, 0, 0);
    // Two entries carry a prefix and one is a full path; a copy must keep each string exactly as
    // written.
    r.strAttach[0] = "<1>plan.pdf";
    r.strAttach[1] = "C:\\docs\\lease.pdf";
    r.strAttach[2] = "<1>keys.txt";
    return r;
}

// Saves one new and one copied location and compares both stored records with a table of expected
// values. Both dialogs get the source's record number, so the copy flag alone decides whether its
// fields are taken over.
TEST_F(LocationDlgTest, NewAndCopiedLocationsTakeTheirFieldsFromTheRightPlace)
{
    const long source = AddLocation(FullSource());
    // The source is read back from the table, not taken from FullSource(), so two stored records
    // are compared and whatever the table does to a value affects both sides.
    const CLocationRecord src = Stored(source);
    enum Copy { Copied, Zeroed };
    using Get = std::function<std::string(const CLocationRecord&)>;
    // One field of the comparison: how to read it from a record, what a new location stores there,
    // and whether a copy takes the source's value or 0.
    struct Row
    {
        const char* field;
        Get get;
        std::optional<std::string> fresh; // a new location's value; none: the list's first
        Copy copy;
    };
    // Dates are compared as text, where an unset date is an empty string. That lets them share the
    // string getter with the other fields.
    const auto date = [](const COleDateTime& d) { return CUdfValues::DateText(d); };
    // STATUS is the one row without a fixed fresh value, because that depends on the status list
    // in the settings. The five Zeroed rows are the running account, which a copied location
    // starts again from nothing.
    const Row rows[] = {
        {"LOCKEY", [](auto& r) { return r.strLocKey; }, "", Copied},
        {"COMPANY", [](auto& r) { return r.strCompany; }, "", Copied},
        {"ADDRESS_1", [](auto& r) { return r.strAddress1; }, "", Copied},
        {"ADDRESS_2", [](auto& r) { return r.strAddress2; }, "", Copied},
        {"CITY", [](auto& r) { return r.strCity; }, "", Copied},
        {"STATE", [](auto& r) { return r.strState; }, "", Copied},
        {"ZIP", [](auto& r) { return r.strZip; }, "", Copied},
        {"COUNTRY", [](auto& r) { return r.strCountry; }, "", Copied},
        {"CONTACT", [](auto& r) { return r.strContact; }, "", Copied},
        {"PHONE", [](auto& r) { return r.strPhone; }, "", Copied},
        {"PHONE_EXT", [](auto& r) { return r.strPhoneExt; }, "", Copied},
        {"LOCSUPRT", [](auto& r) { return Number(r.bLocSupport); }, "0", Copied},
        {"RMNRUSED", [](auto& r) { return Number(r.bRmNrUsed); }, "0", Copied},
        {"HELPTECH", [](auto& r) { return r.strHelpTech; }, "", Copied},
        {"STATUS", [](auto& r) { return r.strStatus; }, std::nullopt, Copied},
        {"PRIORITY", [](auto& r) { return r.strPriority; }, "3", Copied},
        {"PRODUCT_1", [](auto& r) { return r.products[0].strProduct; }, "", Copied},
        {"SERNR_1", [](auto& r) { return r.products[0].strSerialNr; }, "", Copied},
        {"PRODUCT_6", [](auto& r) { return r.products[5].strProduct; }, "", Copied},
        {"SERNR_6", [](auto& r) { return r.products[5].strSerialNr; }, "", Copied},
        {"COMMENT", [](auto& r) { return r.strComment; }, "", Copied},
        {"UDFS1", [](auto& r) { return r.udf.UDFS[0]; }, "", Copied},
        {"UDFS7", [](auto& r) { return r.udf.UDFS[6]; }, "", Copied},
        {"UDFD1", [&](auto& r) { return date(r.udf.UDFD[0]); }, "", Copied},
        {"UDFD2", [&](auto& r) { return date(r.udf.UDFD[1]); }, "", Copied},
        {"UDFD3", [&](auto& r) { return date(r.udf.UDFD[2]); }, "", Copied},
        {"UDFL1", [](auto& r) { return r.udf.UDFL[0]; }, "", Copied},
        {"MAP", [](auto& r) { return r.strMap; }, "", Copied},
        {"MAPX", [](auto& r) { return r.strMapX; }, "", Copied},
        {"MAPY", [](auto& r) { return r.strMapY; }, "", Copied},
        {"WEBPW", [](auto& r) { return r.strWebPW; }, "", Copied},
        {"BILLTYPE", [](auto& r) { return r.billing.strBillType; }, "", Copied},
        {"TAX_RATE", [](auto& r) { return Number(r.billing.nTaxRate); }, "0", Copied},
        {"CHARGED_BY", [](auto& r) { return r.billing.strChargedBy; }, "", Copied},
        {"BILLGRATE", [](auto& r) { return r.billing.strBillgRate; }, "", Copied},
        {"BILLG_RATE", [](auto& r) { return Number(r.billing.nBillgRate); }, "0", Copied},
        {"MIN_TIME", [](auto& r) { return Number(r.billing.nMinTime); }, "0", Copied},
        {"FREE_INCDN", [](auto& r) { return Number(r.billing.nFreeIncdn); }, "0", Copied},
        {"START_DT", [&](auto& r) { return date(r.billing.dtStart); }, "", Copied},
        {"END_DT", [&](auto& r) { return date(r.billing.dtEnd); }, "", Copied},
        {"ATTACHA", [](auto& r) { return r.strAttach[0]; }, "", Copied},
        {"ATTACHB", [](auto& r) { return r.strAttach[1]; }, "", Copied},
        {"ATTACHC", [](auto& r) { return r.strAttach[2]; }, "", Copied},
        {"TIMEUSED", [](auto& r) { return Number(r.billing.nTimeUsed); }, "0", Zeroed},
        {"TBEG_BAL", [](auto& r) { return Number(r.billing.nTBegBal); }, "0", Zeroed},
        {"TCUR_BAL", [](auto& r) { return Number(r.billing.nTCurBal); }, "0", Zeroed},
        {"DBEG_BAL", [](auto& r) { return Number(r.billing.nDBegBal); }, "0", Zeroed},
        {"DCUR_BAL", [](auto& r) { return Number(r.billing.nDCurBal); }, "0", Zeroed},
    };
    // Guards the date rows against passing for the wrong reason: if the formatter returned an
    // empty text for a date that is set, a lost date would look the same as a copied one.
    ASSERT_FALSE(date(src.udf.UDFD[0]).empty());
    ASSERT_TRUE(date(src.udf.UDFD[1]).empty());

    qvtest::ScriptedUi ui;
    std::string firstStatus;
    // The order counts: the source is record 1, NEW becomes record 2 and COPY record 3, which the
    // indexes 1 and 2 into the stored list rely on.
    for (auto [code, copy] : {std::pair {"NEW", 0}, std::pair {"COPY", 1}}) {
        CLocationDlg dlg(1, QString::fromLatin1(code), copy, static_cast<int>(source));
        ASSERT_TRUE(dlg.InitDialog());
        // A copy is a new record too: its code can be typed, and it opens with the code the caller
        // passed, not with "SRC".
        EXPECT_FALSE(dlg.Item<QLineEdit>(CLocationDlg::IDC_CODE)->isReadOnly());
        EXPECT_EQ(dlg.GetDlgItemText(CLocationDlg::IDC_CODE), QString::fromLatin1(code));
        // A status is stored as the first letter of its list entry. Reading it from the open
        // dialog keeps the test independent of which statuses the fixture's settings hold.
        firstStatus = dlg.ContactPage()
                          ->Item<QComboBox>(CLocationContactDlg::IDC_STATUS)
                          ->itemText(0)
                          .left(1)
                          .toStdString();
        dlg.OnOK();
        ASSERT_EQ(dlg.ModalResult(), IDOK) << code;
        EXPECT_EQ(dlg.m_strStoredID, code);
    }
    const auto stored = StoredLocations();
    ASSERT_EQ(stored.size(), 3u);
    const CLocationRecord& fresh = stored[1];
    const CLocationRecord& copied = stored[2];
    EXPECT_EQ(fresh.strLocationID, "NEW");
    EXPECT_EQ(copied.strLocationID, "COPY");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        // For STATUS the missing fresh value falls back to the list's first status. TCUR_BAL shows
        // the Zeroed case: the source holds 410, while the new and the copied location both hold
        // "0".
        EXPECT_EQ(row.get(fresh), row.fresh.value_or(firstStatus));
        EXPECT_EQ(row.get(copied), row.copy == Copied ? row.get(src) : "0");
    }
    // The source keeps its account.
    EXPECT_EQ(Stored(source).billing.nTCurBal, 410);
    EXPECT_TRUE(ui.Done());
}

// Offers six codes to new dialogs while the table holds "ABC", thirty L's and a deleted "OLD". The
// comparison minds capitals and looks at no more than the first 30 characters.
TEST_F(LocationDlgTest, ANewCodeMustDifferExactlyInItsFirstThirtyCharacters)
{
    const std::string thirty(30, 'L');
    AddLocation("ABC");
    AddLocation(thirty);
    ASSERT_EQ(g_CBLoc().DeleteRecord(AddLocation("OLD")), 1);
    // A deleted record can still be loaded, so the count starts at 3 with "OLD" included.
    size_t expected = StoredLocations().size();
    struct Case
    {
        const char* what;
        QString code;
        bool refused;
    } cases[] = {
        {"the same code", QStringLiteral("ABC"), true},
        {"the same code in other letters", QStringLiteral("abc"), false},
        {"31 characters whose first 30 are used", QString::fromStdString(thirty + "X"), true},
        {"a code that only begins like one", QStringLiteral("AB"), false},
        {"the code of a deleted location", QStringLiteral("OLD"), false},
        {"31 characters whose first 30 are free",
         QString::fromStdString(std::string(30, 'M') + "X"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a script of its own, so an expected message cannot be carried over into
        // the next case.
        qvtest::ScriptedUi ui;
        if (c.refused)
            ui.ExpectMessage(QStringLiteral("Location already used. Please enter a different one."),
                             IDOK, MB_OK | MB_ICONINFORMATION);
        CLocationDlg dlg(1, c.code, 0, -1);
        ASSERT_TRUE(dlg.InitDialog());
        dlg.OnOK();
        EXPECT_EQ(dlg.IsEnded(), !c.refused);
        if (c.refused) {
            // A refused code stays in the box fully selected, so the next key typed replaces it.
            auto* code = dlg.Item<QLineEdit>(CLocationDlg::IDC_CODE);
            EXPECT_EQ(code->selectedText(), code->text());
        } else {
            // The caller gets the id as the table keeps it.
            ++expected;
            EXPECT_EQ(dlg.m_strStoredID, c.code.left(30).toStdString());
            // The new record is the last one even for "OLD": the deleted record's place is not
            // used again.
            EXPECT_EQ(StoredLocations().back().strLocationID, dlg.m_strStoredID);
        }
        EXPECT_TRUE(ui.Done());
    }
    // Four of the six codes are accepted, so the 3 records grow to 7, and the two refused codes
    // add nothing.
    EXPECT_EQ(StoredLocations().size(), expected);
}

TEST_F(LocationDlgTest, AnEmptyCodeOnlyBeepsAndAStoredCodeCannotBeTyped)
{
    qvtest::ScriptedUi ui;
    {
        CLocationDlg dlg(1, QString(), 0, -1);
        ASSERT_TRUE(dlg.InitDialog());
        dlg.OnOK();
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_EQ(ui.beeps.size(), 1u);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_TRUE(StoredLocations().empty());
    }
    const long recNo = AddLocation("HQ");
    auto dlg = OpenStored(recNo);
    EXPECT_TRUE(dlg->Item<QLineEdit>(CLocationDlg::IDC_CODE)->isReadOnly());
    // The code box takes one character more than the 30 the table keeps, so a 31-character code
    // can be entered and is cut when it is stored. The key box stops at 30.
    EXPECT_EQ(dlg->Item<QLineEdit>(CLocationDlg::IDC_CODE)->maxLength(), 31);
    EXPECT_EQ(dlg->Item<QLineEdit>(CLocationDlg::IDC_KEY)->maxLength(), 30);
    // Its own code is no clash.
    dlg->OnOK();
    EXPECT_EQ(dlg->ModalResult(), IDOK);
    EXPECT_TRUE(ui.Done());
}

// Another desk, meanwhile: changes the comment and charges minutes to record 1.
QV_TEST_CHILD(location_changed_meanwhile)
{
    // This runs in a process of its own with its own globals, so the table folder, passed as the
    // first argument, is set before any table is used. Each failing step returns a different exit
    // code, and 0 means that both changes were stored.
    DataEnvironment::SetFolder(g_szTableDir, args[0]);
    CBLoc loc;
    CLocationRecord record;
    // The charge is given in seconds: 25 * 60 is 25 minutes, which takes the balance from 100 to
    // 75 and the time used from 10 to 35.
    if (loc.LoadRecord(1, record) != 1 || loc.ChargeMinutes(record, 25 * 60) != 1)
        return 1;
    // Loads the record again after the charge, so that the save below starts from the charged
    // balance and does not put the earlier one back.
    if (loc.LoadRecord(1, record) != 1)
        return 2;
    record.strComment = "theirs";
    record.bChanged = 1;
    if (loc.SaveRecord(1, record) != 1)
        return 3;
    loc.Close();
    return 0;
}

// The dialog holds the record as it was before the other process wrote. OK puts the dialog's
// fields over the stored ones, but the balance and the time used have to come from the table, or
// the minutes charged meanwhile would be lost.
TEST_F(LocationDlgTest, OkWithoutChangesRewritesButKeepsChargesMadeMeanwhile)
{
    CLocationRecord hq = ActiveLocation("HQ");
    hq.strComment = "ours";
    hq.billing.nTCurBal = 100;
    hq.billing.nTimeUsed = 10;
    ASSERT_EQ(AddLocation(hq), 1);
    qvtest::ScriptedUi ui;
    auto dlg = OpenStored(1);
    // The flag is set as soon as the record is opened, so OK writes the record although nothing
    // was typed.
    EXPECT_EQ(dlg->m_Location.bChanged, 1);
    // The table is closed while the other process writes. The next load opens it again and reads
    // what is then on disk.
    g_CBLoc().Close();
    qvtest::ChildProcess other(qvtest::ChildCommand("location_changed_meanwhile", {env.dir.str()}));
    ASSERT_EQ(other.Wait().exitCode, 0);
    // Makes sure the other comment was really stored before OK; otherwise finding "ours" at the
    // end would prove nothing.
    ASSERT_EQ(Stored(1).strComment, "theirs");

    dlg->OnOK();
    ASSERT_EQ(dlg->ModalResult(), IDOK);
    const CLocationRecord after = Stored(1);
    EXPECT_EQ(after.strComment, "ours"); // the dialog's fields win
    EXPECT_EQ(after.billing.nTCurBal, 75); // the charge stays
    EXPECT_EQ(after.billing.nTimeUsed, 35);
    EXPECT_TRUE(ui.Done());
}

// Moves the table file away between opening the dialog and OK, once for an append and once for a
// rewrite. In both cases the user gets an error and keeps the open dialog.
TEST_F(LocationDlgTest, AWriteThatFailsKeepsTheDialogOpenAndTheTableAsItWas)
{
    CLocationRecord lou = ActiveLocation("LOU");
    lou.strLocKey = "old";
    ASSERT_EQ(AddLocation(lou), 1);
    struct Case
    {
        const char* what;
        int bNew;
        QString code;
    } cases[] = {
        {"a new location", 1, QStringLiteral("MAX")},
        {"a stored location", 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::ScriptedUi ui;
        CLocationDlg dlg(c.bNew, c.code, 0, -1);
        dlg.m_nRecordNumber = 1;
        ASSERT_TRUE(dlg.InitDialog());
        dlg.SetDlgItemText(CLocationDlg::IDC_KEY, QStringLiteral("new"));
        // The location table goes away under the open dialog: the write cannot reach it.
        const std::optional<std::filesystem::path> found
            = qv::os::FindExisting(env.dir / "CBLOC.DBF");
        ASSERT_TRUE(found);
        const std::filesystem::path table = *found;
        const std::filesystem::path away = table.string() + ".away";
        // The table has to be closed before the rename. Windows can refuse to rename an open file,
        // and on other systems the open handle would still reach the moved file, so the write
        // would succeed.
        g_CBLoc().Close();
        std::filesystem::rename(table, away);
        ui.ExpectMessage(QStringLiteral("The location could not be saved."), IDOK,
                         MB_OK | MB_ICONERROR);
        dlg.OnOK();
        // The file goes back before the checks, because reading the stored locations needs it, and
        // so does the next case.
        std::filesystem::rename(away, table);
        EXPECT_TRUE(ui.Done());
        EXPECT_FALSE(dlg.IsEnded());
        const auto all = StoredLocations();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].strLocKey, "old");
    }
}

// The steps are ordered so that record 1 lives until the last one: a delete without the right, one
// of an unsaved location, one answered with No and finally one answered with Yes.
TEST_F(LocationDlgTest, DeleteNeedsItsRightAndWritesNothingForANewLocation)
{
    ASSERT_EQ(AddLocation("HQ"), 1);
    qvtest::ScriptedUi ui;
    {
        // Without the right nothing happens, not even a question.
        SetRight(CLocationDlg::kRightDeleteLocation, 0);
        auto dlg = OpenStored(1);
        dlg->OnDelete();
        EXPECT_FALSE(dlg->IsEnded());
        // The right is given back here because the questions in the following steps are asked only
        // when it is held.
        SetRight(CLocationDlg::kRightDeleteLocation, 1);
    }
    {
        CLocationDlg fresh(1, QStringLiteral("TMP"), 0, -1);
        ASSERT_TRUE(fresh.InitDialog());
        ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this record?"), IDYES,
                         MB_YESNO | MB_ICONQUESTION);
        fresh.OnDelete();
        // Deleting an unsaved location closes the dialog with IDOK, just as a real delete does,
        // but the table still holds "HQ" alone.
        EXPECT_EQ(fresh.ModalResult(), IDOK);
        EXPECT_EQ(StoredLocations().size(), 1u);
    }
    auto dlg = OpenStored(1);
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this record?"), IDNO);
    dlg->OnDelete();
    EXPECT_FALSE(dlg->IsEnded());
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this record?"), IDYES);
    dlg->OnDelete();
    EXPECT_EQ(dlg->ModalResult(), IDOK);
    // Deleting marks the record and does not remove it: it can still be loaded, with bDeleted set.
    EXPECT_EQ(Stored(1).bDeleted, 1);
    EXPECT_TRUE(ui.Done());
}

// The index of the active tab goes into the technician's profile, so the next Location dialog
// opens on it, even though the first one was cancelled and was for another location.
TEST_F(LocationDlgTest, TheActiveTabIsRememberedInProfileByte145)
{
    g_SystemSettings.bUseEquipment = 1;
    WriteSettings();
    ASSERT_EQ(AddLocation("HQ"), 1);
    qvtest::ScriptedUi ui;
    {
        CLocationDlg fresh(1, QStringLiteral("NEW"), 0, -1);
        ASSERT_TRUE(fresh.InitDialog());
        EXPECT_EQ(fresh.Sheet()->currentIndex(), 0);
        fresh.Sheet()->setCurrentIndex(2);
        fresh.OnCancel();
    }
    // Reads the raw byte and no named field, so the test also fixes the place of the index within
    // the profile.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(g_pTechProfile)[145], 2);
    auto dlg = OpenStored(1);
    EXPECT_EQ(dlg->Sheet()->currentIndex(), 2);
    EXPECT_EQ(dlg->Sheet()->tabText(2), QStringLiteral("Equipment"));
}

// Sends both keys to a field of the visible dialog and expects no print and no help page, then
// runs the same two commands directly to show that the recorders would have noticed them.
TEST_F(LocationDlgTest, TheMenusShowCtrlPAndF1ButNeitherKeyRunsACommand)
{
    ASSERT_EQ(AddLocation("HQ"), 1);
    // A template and a help page are both in place, so a key that does nothing is not explained by
    // a missing file or name.
    std::strcpy(g_pTechProfile->szPrintLocation, "SITE.TPL");
    std::filesystem::create_directory(env.dir / "help");
    std::ofstream(env.dir / "help" / "Quorvane_Version_8.htm") << "<html></html>";
    qvtest::ScriptedUi ui;
    qvtest::ShellRecorder shell;
    auto dlg = OpenStored<PrintingLocationDlg>(1);
    QAction* print = dlg->Bars()->Action(CRecordDlg::ID_PRINT);
    EXPECT_EQ(print->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    EXPECT_EQ(dlg->Bars()->Action(CRecordDlg::ID_HELP_SCREEN)->shortcut(),
              QKeySequence(Qt::Key_F1));
    dlg->show();
    // Qt runs a window's shortcuts only while that window is active. Without this step the keys
    // would have no effect for the wrong reason.
    QApplication::setActiveWindow(dlg.get());
    ASSERT_EQ(QApplication::activeWindow(), dlg.get());
    // The variable holds the key's box, which can be typed in; the code box of a stored location
    // is read-only.
    QWidget* code = dlg->GetDlgItem(CLocationDlg::IDC_KEY);
    code->setFocus();
    QTest::keyClick(code, Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(code, Qt::Key_F1);
    EXPECT_TRUE(dlg->printed.empty());
    EXPECT_TRUE(shell.opened.empty());
    // The commands themselves work: Print takes the technician's template, Help its page.
    print->trigger();
    ASSERT_EQ(dlg->printed.size(), 1u);
    EXPECT_EQ(dlg->printed[0], (std::pair<std::string, int> {"SITE.TPL", 0}));
    dlg->OnCommand(CRecordDlg::ID_HELP_SCREEN);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].fragment(), QStringLiteral("1001"));
    dlg->hide();
}

// Takes one new dialog through three states: no code, a code without a template, and a code with
// the system template.
TEST_F(LocationDlgTest, PrintFallsBackToTheSystemTemplateAndMemoWaitsForACode)
{
    qvtest::ScriptedUi ui;
    PrintingLocationDlg dlg(1, QString(), 0, -1);
    ASSERT_TRUE(dlg.InitDialog());
    ui.ExpectMessage(QStringLiteral("Please save the location first, then add the memo."), IDOK,
                     MB_OK | MB_ICONERROR);
    dlg.OnCommand(CRecordDlg::ID_MEMO);
    // Neither template set: nothing prints.
    dlg.SetDlgItemText(CLocationDlg::IDC_CODE, QStringLiteral("SITE9"));
    dlg.OnCommand(CRecordDlg::ID_PRINT);
    EXPECT_TRUE(dlg.printed.empty());
    // The technician's profile names no template in this test, so the preview takes the one from
    // the system settings.
    std::strcpy(g_SystemSettings.aszPrintTemplate[kPrintLocation], "LOC.TPL");
    dlg.OnCommand(CRecordDlg::ID_PRINT_PREVIEW);
    ASSERT_EQ(dlg.printed.size(), 1u);
    EXPECT_EQ(dlg.printed[0], (std::pair<std::string, int> {"LOC.TPL", 1}));
    // The print took the typed code: the memo now belongs to it.
    EXPECT_EQ(dlg.m_Location.strLocationID, "SITE9");
    // Printing takes the typed code into the dialog's record but stores nothing in the table.
    EXPECT_TRUE(StoredLocations().empty());
    EXPECT_TRUE(ui.Done());
}

} // namespace

namespace {

// Runs the User dialog's Location Add command twice, first ending the Location dialog with Cancel
// and then with OK. The user's location may change only in the second run.
TEST_F(LocationDlgTest, TheUserDialogsLocationAddGivesTheUserTheLocationJustStored)
{
    RegisterLocationOpener();
    qvtest::ScriptedUi ui;
    CUserDlg user(1, QStringLiteral("Kim"), 0, -1);
    ASSERT_TRUE(user.InitDialog());
    QAction* add = user.Bars()->Action(CUserDlg::ID_LOCATION_ADD);
    user.Bars()->UpdateCommands();
    ASSERT_TRUE(add->isEnabled());
    struct Run
    {
        const char* what;
        bool ok;
        QString shown;
    } runs[] = {{"cancelled", false, "* Unassigned *"}, {"stored", true, "ANNEX"}};
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        bool shown = false;
        // The answer is queued before the command runs, because trigger() returns only after the
        // modal Location dialog has ended. The timer fires inside that dialog's event loop.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dlg = qobject_cast<CLocationDlg*>(w); dlg && dlg->isVisible()) {
                    shown = true;
                    EXPECT_TRUE(dlg->GetDlgItemText(CLocationDlg::IDC_CODE).isEmpty());
                    // The code is typed in both runs, so the cancelled one shows that typed text
                    // alone does not reach the user.
                    dlg->SetDlgItemText(CLocationDlg::IDC_CODE, QStringLiteral("ANNEX"));
                    dlg->Item<QPushButton>(run.ok ? IDOK : IDCANCEL)->click();
                    return;
                }
        });
        add->trigger();
        // Without this check a dialog that never opened would pass the cancelled run, since the
        // user is unassigned anyway.
        EXPECT_TRUE(shown);
        EXPECT_EQ(user.GetDlgItemText(CUserDlg::IDC_LOCATION), run.shown);
    }
    EXPECT_EQ(user.m_User.strLocation, "ANNEX");
    EXPECT_EQ(user.m_bLocationFound, 1);
    // The registration outlives the dialogs, so it is emptied here, as the fixture does with the
    // equipment opener.
    RegisterSearchOpener(SearchKind::Locations, {});
    EXPECT_TRUE(ui.Done());
}

} // namespace

namespace {

// Each of the three dialogs ends by itself with one message and IDCANCEL, so no queued step is
// needed to close it.
TEST_F(LocationDlgTest, ARecordThatCannotBeReadOrAMissingRightOpensNothing)
{
    ASSERT_EQ(AddLocation("HQ"), 1);
    qvtest::ScriptedUi ui;
    ui.ExpectMessage(QStringLiteral("The location record 9 cannot be read."), IDOK,
                     MB_OK | MB_ICONERROR)
        .ExpectMessage(QStringLiteral("The location record 5 cannot be read."), IDOK,
                       MB_OK | MB_ICONERROR)
        .ExpectMessage(
            QStringLiteral("Your security level does not allow adding or editing Locations."), IDOK,
            MB_OK | MB_ICONERROR);
    CLocationDlg missing(0, QString(), 0, -1);
    missing.m_nRecordNumber = 9;
    EXPECT_EQ(missing.DoModal(), IDCANCEL);
    // The third argument asks for a copy and the fourth names its source. Record 5 does not exist,
    // so the dialog is refused although the location itself is new.
    CLocationDlg copyOfMissing(1, QStringLiteral("NEW"), 1, 5);
    EXPECT_EQ(copyOfMissing.DoModal(), IDCANCEL);
    // The right is taken away only now, so the two refusals above come from the failed reads and
    // not from a missing right.
    SetRight(CLocationDlg::kRightEditLocation, 0);
    CLocationDlg refused(1, QStringLiteral("NEW"), 0, -1);
    EXPECT_EQ(refused.DoModal(), IDCANCEL);
    EXPECT_EQ(StoredLocations().size(), 1u);
    EXPECT_TRUE(ui.Done());
}

} // namespace
