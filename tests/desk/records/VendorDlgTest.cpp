// The Vendor dialog on a fixture directory: new and copied vendors, the name checks, the service
// flags and State as stored, the rewrite on OK, failed writes, deleting, the pages present, the
// remembered tab, print, link and help, and the opener the other windows use.
#include "CEmbeddedSheet.h"
#include "CFieldLabel.h"
#include "CReferencePages.h"
#include "CSettingsFile.h"
#include "CUdfValues.h"
#include "CVendorDlg.h"
#include "CVendorPages.h"
#include "CommandBars.h"
#include "FixedText.h"
#include "Paths.h"
#include "ScriptedUi.h"
#include "SearchFixture.h"
#include "SearchOpeners.h"
#include "ShellRecorder.h"
#include "SystemSettings.h"
#include "TechProfile.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace {

// Vendor dialogs run against a table and settings of the fixture's own: the helpers put vendors in
// through g_CBVend, a test builds a dialog, calls InitDialog and then its handlers directly, and
// the outcome is read back from the table and not just from the dialog. A ScriptedUi declared in a
// test holds the message boxes it expects with the answers they get. The security level, the
// settings block, the technician profile and the opener table are globals shared with the dialog,
// so they must be set before InitDialog.
class VendorDlgTest : public SearchFixture
{
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        g_nCurSecurityLevel = 0; // the new block's level 0 holds every right
        WriteSettings();
    }
    void TearDown() override
    {
        // These globals outlast a test, so they go back to their idle values here, before the base
        // fixture takes its part down.
        g_nCurSecurityLevel = -1;
        g_bEditFieldNames = 0;
        g_szProgramDir[0] = '\0';
        // The empty opener replaces the one that RegisterVendorOpener puts in, so a later test
        // does not reach the Vendor dialog by accident.
        RegisterSearchOpener(SearchKind::Vendors, {});
        SearchFixture::TearDown();
    }
    // ASSERT_EQ needs a function that returns void, and on failure it leaves this function, not
    // the test that called it.
    static void WriteSettings() { ASSERT_EQ(g_SettingsFile().Write(), 1); }
    // Sets one right of level 0, the level SetUp selects, in memory and in the file, so code that
    // reads the settings again finds the same value.
    static void SetRight(int right, uint8_t value)
    {
        g_SystemSettings.aSecurityLevels[0].abRights[right] = value;
        WriteSettings();
    }

    // The record comes by value: bNew and the record number that SaveRecord fills in reach this
    // copy and not the caller's. A caller that wants to save the vendor again must therefore use
    // the returned number, usually through Stored.
    static long AddVendor(CVendorRecord record)
    {
        record.bNew = 1;
        EXPECT_EQ(g_CBVend().SaveRecord(0, record), 1);
        return record.nRecNo;
    }
    static long AddVendor(const std::string& name)
    {
        CVendorRecord record;
        record.strName = name;
        return AddVendor(record);
    }
    // Reads the vendor from the table each time. A failed read marks the test as failed but still
    // returns a default record, because ASSERT_EQ cannot be used in a function with a result.
    static CVendorRecord Stored(long recNo)
    {
        CVendorRecord record;
        EXPECT_EQ(g_CBVend().LoadRecord(recNo, record), 1) << recNo;
        return record;
    }
    // Walks the record numbers from 1 until a load fails. Vendors marked as deleted still load, so
    // they count in the size, and back() is the vendor added last.
    static std::vector<CVendorRecord> StoredVendors()
    {
        std::vector<CVendorRecord> all;
        CVendorRecord record;
        for (long n = 1; g_CBVend().LoadRecord(n, record); ++n)
            all.push_back(record);
        return all;
    }
    // A field's text as the table holds it, blank-padded.
    std::string RawField(long recNo, const char* name)
    {
        // The program's own handle is closed before a second CodeBase session opens the same
        // table. Later g_CBVend calls open it again.
        g_CBVend().Close();
        CODE4 c4;
        DATA4* d4 = d4open(&c4, (env.dir / "CBVEND").c_str());
        EXPECT_NE(d4, nullptr);
        if (!d4)
            return {};
        EXPECT_EQ(d4go(d4, recNo), 0);
        // f4str points into a buffer of CodeBase, so the text is copied into the string before
        // d4close. The blanks that fill the field stay in it.
        std::string text = f4str(d4field(d4, name));
        d4close(d4);
        return text;
    }
    // Opens a stored vendor for editing: bNew is 0, there is no name, no copy and no source. The
    // record number has to be set before InitDialog, which loads the vendor. No modal loop runs,
    // so the test can go on calling handlers.
    static std::unique_ptr<CVendorDlg> OpenStored(long recNo)
    {
        auto dlg = std::make_unique<CVendorDlg>(0, QString(), 0, -1);
        dlg->m_nRecordNumber = static_cast<int>(recNo);
        EXPECT_TRUE(dlg->InitDialog());
        return dlg;
    }
};

// Records print and link runs instead of opening the print window or starting programs.
class RecordingVendorDlg : public CVendorDlg
{
public:
    using CVendorDlg::CVendorDlg;
    // The preview argument is 0 for Print and 1 for Print Preview, and the runs stay in the order
    // they came.
    void RunPrintView(const std::string& templateName, int preview) override
    {
        printed.push_back({templateName, preview});
    }
    void RunLink(const std::string& program, const std::string& parameters) override
    {
        linked.push_back({program, parameters});
    }
    std::vector<std::pair<std::string, int>> printed;
    std::vector<std::pair<std::string, std::string>> linked;
};

// A vendor with nearly every field filled and the texts all different, so a value that lands in
// the wrong field shows. bLeasing and bRepair are left alone, so a copy has to carry cleared flags
// as well as set ones.
CVendorRecord FullSource()
{
    CVendorRecord r;
    r.strName = "Acme Supplies";
    r.strVendorID = "AC-01";
    r.strAddress1 = "1 Main St";
    r.strAddress2 = "Suite 2";
    r.strCity = "Springfield";
    r.strState = "IL";
    r.strZip = "62701";
    r.strContact = "Wile";
    r.strPhone = "555-0100";
    r.strPhoneExt = "12";
    r.strStatus = "Preferred";
    r.strComment = "net 30";
    r.strProduct = "anvils, rockets";
    r.bSales = 1;
    r.bMaint = 1;
    r.bMaker = 1;
    for (int i = 0; i < 7; ++i)
        r.udf.UDFS[i] = "text " + std::to_string(i + 1);
    r.udf.UDFD[0] = COleDateTime(2021, 6, 30, 0, 0, 0);
    r.udf.UDFD[2] = COleDateTime(2024, 2, 29, 0, 0, 0); // the second stays empty
    r.udf.UDFL[0] = "Gold";
    r.udf.UDFL[1] = "North";
    r.udf.UDFC[0] = "Y";
    r.udf.UDFC[1] = "N";
    // The middle slot is empty on purpose: a copy must keep the third attachment in the third
    // place and not move it up.
    r.strAttach = {"<1>contracts\\acme.pdf", "", "<1>price list.xls"};
    return r;
}

// The vendor UDF captions every UDF control of the Other page needs to show, with the list
// values the source's choices come from.
void LabelEveryVendorUdf()
{
    // This is a reference into the live settings block, so the captions count in memory at once
    // but reach the file only when the caller runs WriteSettings.
    UDFLabelBlock& labels = g_SystemSettings.udfVendor;
    for (int i = 0; i < 7; ++i)
        qv::data::CopyField(labels.aszText[i], ("Text " + std::to_string(i + 1)).c_str());
    for (int i = 0; i < 3; ++i)
        qv::data::CopyField(labels.aszDate[i], ("Date " + std::to_string(i + 1)).c_str());
    qv::data::CopyField(labels.szList1, "Tier");
    // The list values must be the very texts FullSource stores in UDFL, since the Other page
    // offers these as its choices.
    qv::data::CopyField(labels.aszList1Values[0], "Gold");
    qv::data::CopyField(labels.szList2, "Region");
    qv::data::CopyField(labels.aszList2Values[0], "North");
    qv::data::CopyField(labels.szCheck1, "Preferred");
    qv::data::CopyField(labels.szCheck2, "On Hold");
}

// Saves a copy and a plain new vendor from the same source and compares them field by field with
// the table below. A copy takes everything but the name and the vendor ID, and a new vendor takes
// nothing.
TEST_F(VendorDlgTest, NewAndCopiedVendorsTakeTheirFieldsFromTheRightPlace)
{
    LabelEveryVendorUdf();
    WriteSettings();
    const long source = AddVendor(FullSource());
    enum Copy { Copied, Emptied };
    using Get = std::function<std::string(const CVendorRecord&)>;
    // One row for each field: get reads it as text from any vendor, fresh is what a new vendor
    // must hold, and copy tells whether a copied vendor holds the source's value or an empty text.
    struct Row
    {
        const char* field;
        Get get;
        std::string fresh; // a new vendor's value
        Copy copy;
    };
    // Flags and dates are turned into text so that one getter type serves all rows.
    const auto flag = [](int f) { return std::to_string(f); };
    const auto date = [](const COleDateTime& d) { return CUdfValues::DateText(d); };
    // The two UDF check fields are N in a new vendor, not empty, because a box without a tick is
    // stored as a letter.
    const Row rows[] = {
        {"VENDOR_ID", [](auto& r) { return r.strVendorID; }, "", Emptied},
        {"ADDRESS_1", [](auto& r) { return r.strAddress1; }, "", Copied},
        {"ADDRESS_2", [](auto& r) { return r.strAddress2; }, "", Copied},
        {"CITY", [](auto& r) { return r.strCity; }, "", Copied},
        {"STATE", [](auto& r) { return r.strState; }, "", Copied},
        {"ZIP", [](auto& r) { return r.strZip; }, "", Copied},
        {"CONTACT", [](auto& r) { return r.strContact; }, "", Copied},
        {"PHONE", [](auto& r) { return r.strPhone; }, "", Copied},
        {"PHONE_EXT", [](auto& r) { return r.strPhoneExt; }, "", Copied},
        {"STATUS", [](auto& r) { return r.strStatus; }, "", Copied},
        {"COMMENT", [](auto& r) { return r.strComment; }, "", Copied},
        {"PRODUCT", [](auto& r) { return r.strProduct; }, "", Copied},
        {"SALES", [&](auto& r) { return flag(r.bSales); }, "0", Copied},
        {"LEASING", [&](auto& r) { return flag(r.bLeasing); }, "0", Copied},
        {"MAINT", [&](auto& r) { return flag(r.bMaint); }, "0", Copied},
        {"REPAIR", [&](auto& r) { return flag(r.bRepair); }, "0", Copied},
        {"MAKER", [&](auto& r) { return flag(r.bMaker); }, "0", Copied},
        {"UDFS1", [](auto& r) { return r.udf.UDFS[0]; }, "", Copied},
        {"UDFS7", [](auto& r) { return r.udf.UDFS[6]; }, "", Copied},
        {"UDFD1", [&](auto& r) { return date(r.udf.UDFD[0]); }, "", Copied},
        {"UDFD2 (empty)", [&](auto& r) { return date(r.udf.UDFD[1]); }, "", Copied},
        {"UDFD3", [&](auto& r) { return date(r.udf.UDFD[2]); }, "", Copied},
        {"UDFL1", [](auto& r) { return r.udf.UDFL[0]; }, "", Copied},
        {"UDFL2", [](auto& r) { return r.udf.UDFL[1]; }, "", Copied},
        {"UDFC1", [](auto& r) { return r.udf.UDFC[0]; }, "N", Copied},
        {"UDFC2", [](auto& r) { return r.udf.UDFC[1]; }, "N", Copied},
        {"ATTACHA", [](auto& r) { return r.strAttach[0]; }, "", Copied},
        {"ATTACHB", [](auto& r) { return r.strAttach[1]; }, "", Copied},
        {"ATTACHC", [](auto& r) { return r.strAttach[2]; }, "", Copied},
    };
    qvtest::ScriptedUi ui;
    // The source is read back, so both sides of the comparison have been through the table and its
    // field widths.
    const CVendorRecord src = Stored(source);
    // Each vendor goes through the pages and the table before it is compared.
    const auto saved = [&](int bCopy, const char* name) {
        // The source number is passed even when bCopy is 0. The new vendor must still come out
        // empty, which shows that the number counts for nothing without the copy flag.
        CVendorDlg dlg(1, QString(), bCopy, source);
        EXPECT_TRUE(dlg.InitDialog());
        EXPECT_EQ(dlg.GetDlgItemText(CVendorDlg::IDC_NAME), QString());
        EXPECT_EQ(dlg.GetDlgItemText(CVendorDlg::IDC_VENDOR_ID), QString());
        // The dialog's vendor has no record number until OK stores it, so a copy cannot overwrite
        // its source.
        EXPECT_EQ(dlg.m_Vendor.nRecNo, -1);
        dlg.SetDlgItemText(CVendorDlg::IDC_NAME, QString::fromLatin1(name));
        dlg.OnOK();
        EXPECT_EQ(dlg.ModalResult(), IDOK);
        return StoredVendors().back();
    };
    const CVendorRecord copy = saved(1, "Acme Copy");
    const CVendorRecord fresh = saved(0, "Fresh");
    EXPECT_EQ(copy.strName, "Acme Copy");
    EXPECT_EQ(fresh.strName, "Fresh");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        // For CITY the copy must hold the source's Springfield; for VENDOR_ID it must be empty
        // although the source has AC-01.
        EXPECT_EQ(row.get(copy), row.copy == Copied ? row.get(src) : std::string());
        EXPECT_EQ(row.get(fresh), row.fresh);
    }
    EXPECT_EQ(StoredVendors().size(), 3u);
    EXPECT_TRUE(ui.Done());
}

// A stored y or Y ticks the box, and any other letter tried here leaves it clear. OK then writes Y
// or N for each box, so the x in MAKER becomes N even though nobody touched it.
TEST_F(VendorDlgTest, AServiceFlagStoredLowerCaseShowsTickedAndIsWrittenUpperCase)
{
    struct Case
    {
        const char* field;
        int box;
        const char* stored;
        bool ticked;
        const char* written;
    } cases[] = {
        {"SALES", CVendorStatusDlg::IDC_SALES, "y", true, "Y"},
        {"LEASING", CVendorStatusDlg::IDC_LEASING, "n", false, "N"},
        {"MAINT", CVendorStatusDlg::IDC_MAINT, "Y", true, "Y"},
        {"REPAIR", CVendorStatusDlg::IDC_REPAIR, " ", false, "N"},
        {"MAKER", CVendorStatusDlg::IDC_MAKER, "x", false, "N"},
    };
    FieldValues values = {{"NAME", "Flags"}};
    for (const Case& c : cases)
        values.push_back({c.field, c.stored});
    // The fields are appended as text because CVendorRecord holds the flags as numbers and could
    // not carry a lower-case y or an x.
    Append("CBVEND", values);
    qvtest::ScriptedUi ui;
    auto dlg = OpenStored(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(dlg->StatusPage()->Item<QCheckBox>(c.box)->isChecked(), c.ticked);
    }
    dlg->OnOK();
    ASSERT_EQ(dlg->ModalResult(), IDOK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The raw field is compared, since loading the vendor would turn y and Y into the same
        // number.
        EXPECT_EQ(RawField(1, c.field), c.written);
    }
    EXPECT_TRUE(ui.Done());
}

// The edit is one character wider than the STATE field. ABCDEF is accepted whole by the page, and
// OK cuts it to ABCDE in the table and in the dialog's own vendor alike.
TEST_F(VendorDlgTest, TheStateEditTakesSixCharactersAndTheTableKeepsFive)
{
    ASSERT_EQ(AddVendor("Acme"), 1);
    qvtest::ScriptedUi ui;
    auto dlg = OpenStored(1);
    CVendorIdentificationDlg* page = dlg->IdentificationPage();
    struct Limit
    {
        int id;
        int limit;
    } limits[] = {
        {CVendorIdentificationDlg::IDC_ADDRESS1, 40}, {CVendorIdentificationDlg::IDC_ADDRESS2, 40},
        {CVendorIdentificationDlg::IDC_CITY, 20},     {CVendorIdentificationDlg::IDC_STATE, 6},
        {CVendorIdentificationDlg::IDC_ZIP, 10},      {CVendorIdentificationDlg::IDC_CONTACT, 20},
        {CVendorIdentificationDlg::IDC_PHONE, 20},    {CVendorIdentificationDlg::IDC_PHONE_EXT, 4},
    };
    for (const Limit& l : limits)
        EXPECT_EQ(page->Item<QLineEdit>(l.id)->maxLength(), l.limit) << l.id;
    page->SetDlgItemText(CVendorIdentificationDlg::IDC_STATE, QStringLiteral("ABCDEF"));
    // QLineEdit cuts a text set by code to its maximum length, so getting all six characters back
    // proves the limit is not five.
    EXPECT_EQ(page->GetDlgItemText(CVendorIdentificationDlg::IDC_STATE), QStringLiteral("ABCDEF"));
    dlg->OnOK();
    ASSERT_EQ(dlg->ModalResult(), IDOK);
    EXPECT_EQ(dlg->m_Vendor.strState, "ABCDE");
    EXPECT_EQ(Stored(1).strState, "ABCDE");
    EXPECT_TRUE(ui.Done());
}

TEST_F(VendorDlgTest, ANewNameMustDifferExactlyFromEveryVendorNotDeleted)
{
    AddVendor("Acme");
    CVendorRecord gone;
    gone.strName = "Old Co";
    // AddVendor works on a copy, so the vendor is loaded again to get its record number before it
    // is marked and saved under that number.
    gone = Stored(AddVendor(gone));
    // Deleting is a mark in the record. bChanged goes with it, as in the other place where a test
    // saves a stored vendor again.
    gone.bDeleted = gone.bChanged = 1;
    ASSERT_EQ(g_CBVend().SaveRecord(gone.nRecNo, gone), 1);
    // Starts at 2, since the deleted vendor still counts, and grows by one for each accepted name
    // to end at 5.
    size_t expected = StoredVendors().size();
    // The name check compares whole names with letter case. Acm is the case that catches an index
    // search which stops at the end of the shorter key and would take it for Acme.
    struct Case
    {
        const char* what;
        QString name;
        bool refused;
    } cases[] = {
        {"the same name", QStringLiteral("Acme"), true},
        {"the same name in other letters", QStringLiteral("ACME"), false},
        {"a name that only begins like one", QStringLiteral("Acm"), false},
        {"the name of a deleted vendor", QStringLiteral("Old Co"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::ScriptedUi ui;
        if (c.refused)
            ui.ExpectMessage(
                QStringLiteral("Vendor name already used. Please enter a different one."), IDOK,
                MB_OK | MB_ICONINFORMATION);
        CVendorDlg dlg(1, c.name, 0, -1);
        ASSERT_TRUE(dlg.InitDialog());
        dlg.OnOK();
        EXPECT_EQ(dlg.IsEnded(), !c.refused);
        if (c.refused) {
            auto* name = dlg.Item<QLineEdit>(CVendorDlg::IDC_NAME);
            // After a refusal the whole name is selected, so the next key typed replaces it.
            EXPECT_EQ(name->selectedText(), name->text());
        } else {
            ++expected;
            // m_strStoredName is set once the vendor is in the table.
            EXPECT_EQ(dlg.m_strStoredName, c.name.toStdString());
            EXPECT_EQ(StoredVendors().back().strName, dlg.m_strStoredName);
        }
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(StoredVendors().size(), expected);
}

// An empty name gives one beep and no message, and the dialog stays open with nothing stored. A
// stored vendor's name is read-only, so the name of a vendor already in the table cannot be
// changed here.
TEST_F(VendorDlgTest, AnEmptyNameOnlyBeepsAndAStoredNameCannotBeTyped)
{
    qvtest::ScriptedUi ui;
    {
        CVendorDlg dlg(1, QString(), 0, -1);
        ASSERT_TRUE(dlg.InitDialog());
        EXPECT_FALSE(dlg.Item<QLineEdit>(CVendorDlg::IDC_NAME)->isReadOnly());
        dlg.OnOK();
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_EQ(ui.beeps.size(), 1u);
        EXPECT_TRUE(StoredVendors().empty());
    }
    ASSERT_EQ(AddVendor("Acme"), 1);
    auto dlg = OpenStored(1);
    EXPECT_TRUE(dlg->Item<QLineEdit>(CVendorDlg::IDC_NAME)->isReadOnly());
    EXPECT_EQ(dlg->Item<QLineEdit>(CVendorDlg::IDC_NAME)->maxLength(), 30);
    EXPECT_EQ(dlg->Item<QLineEdit>(CVendorDlg::IDC_VENDOR_ID)->maxLength(), 10);
    // Its own name is no clash.
    dlg->OnOK();
    EXPECT_EQ(dlg->ModalResult(), IDOK);
    EXPECT_TRUE(ui.messages.empty());
}

// The last OK wins as a whole. The dialog does not notice that the record changed since it was
// loaded, so the other desk's comment goes back to net 30 and its repair flag to 0.
TEST_F(VendorDlgTest, OkWithoutChangesRewritesTheVendorAsTheDialogShowsIt)
{
    CVendorRecord acme = FullSource();
    ASSERT_EQ(AddVendor(acme), 1);
    qvtest::ScriptedUi ui;
    auto dlg = OpenStored(1);
    // Another desk changes the vendor meanwhile; this one's OK writes what it shows.
    CVendorRecord theirs = Stored(1);
    theirs.strComment = "theirs";
    theirs.bRepair = 1;
    theirs.bChanged = 1;
    ASSERT_EQ(g_CBVend().SaveRecord(1, theirs), 1);
    dlg->OnOK();
    ASSERT_EQ(dlg->ModalResult(), IDOK);
    // bChanged is set although no control was touched: OK marks the vendor for writing without
    // comparing it with what was loaded.
    EXPECT_EQ(dlg->m_Vendor.bChanged, 1);
    const CVendorRecord after = Stored(1);
    EXPECT_EQ(after.strComment, "net 30");
    EXPECT_EQ(after.bRepair, 0);
    EXPECT_EQ(StoredVendors().size(), 1u);
    EXPECT_TRUE(ui.Done());
}

// Both ways of saving run against a table that has gone. The first case adds a vendor on its
// second OK, so the second case starts with two vendors and rewrites record 1.
TEST_F(VendorDlgTest, AWriteThatFailsKeepsTheDialogOpenAndTheTableAsItWas)
{
    CVendorRecord acme;
    acme.strName = "Acme";
    acme.strVendorID = "old";
    ASSERT_EQ(AddVendor(acme), 1);
    struct Case
    {
        const char* what;
        int bNew;
        QString name;
    } cases[] = {
        {"a new vendor", 1, QStringLiteral("Newco")},
        {"a stored vendor", 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = StoredVendors().size();
        qvtest::ScriptedUi ui;
        CVendorDlg dlg(c.bNew, c.name, 0, -1);
        // Set in both cases, though only the stored vendor is looked up by it: the new one must
        // still end up in a record of its own.
        dlg.m_nRecordNumber = 1;
        ASSERT_TRUE(dlg.InitDialog());
        dlg.SetDlgItemText(CVendorDlg::IDC_VENDOR_ID, QStringLiteral("new"));
        // The vendor table goes away under the open dialog: the write cannot reach it.
        const std::optional<std::filesystem::path> found
            = qv::os::FindExisting(env.dir / "CBVEND.DBF");
        ASSERT_TRUE(found);
        const std::filesystem::path table = *found;
        const std::filesystem::path away = table.string() + ".away";
        // The table must be closed before it is renamed. An open handle would follow the file to
        // its new name on Unix-like systems, and the write would succeed.
        g_CBVend().Close();
        std::filesystem::rename(table, away);
        ui.ExpectMessage(QStringLiteral("The vendor could not be saved."), IDOK,
                         MB_OK | MB_ICONERROR);
        dlg.OnOK();
        // The table goes back before the checks, because StoredVendors and Stored have to read it.
        std::filesystem::rename(away, table);
        EXPECT_TRUE(ui.Done());
        EXPECT_FALSE(dlg.IsEnded());
        // An empty stored name tells the caller that nothing was saved.
        EXPECT_TRUE(dlg.m_strStoredName.empty());
        ASSERT_EQ(StoredVendors().size(), before);
        EXPECT_EQ(Stored(1).strVendorID, "old");
        // With the table back, the same OK stores the vendor once.
        dlg.OnOK();
        EXPECT_EQ(dlg.ModalResult(), IDOK);
        EXPECT_EQ(StoredVendors().size(), before + (c.bNew ? 1 : 0));
        // A new vendor lands right behind the old ones: with one vendor before, it is record 2.
        // The stored vendor stays at record 1.
        EXPECT_EQ(Stored(c.bNew ? static_cast<long>(before) + 1 : 1).strVendorID, "new");
    }
}

// Delete goes through three gates: the right, the question, and whether the vendor is in the table
// at all. The record itself is not removed; it gets bDeleted and can still be loaded.
TEST_F(VendorDlgTest, DeleteNeedsItsRightAndWritesNothingForANewVendor)
{
    ASSERT_EQ(AddVendor("Acme"), 1);
    qvtest::ScriptedUi ui;
    {
        // Without the right nothing happens, not even a question.
        SetRight(CVendorDlg::kRightDeleteVendor, 0);
        auto dlg = OpenStored(1);
        dlg->OnCommand(CRecordDlg::ID_DELETE);
        EXPECT_FALSE(dlg->IsEnded());
        EXPECT_EQ(dlg->m_Vendor.bDeleted, 0);
        EXPECT_EQ(Stored(1).bDeleted, 0);
        // The right is given back here, or the deletes further down would stop before their
        // question.
        SetRight(CVendorDlg::kRightDeleteVendor, 1);
    }
    {
        CVendorDlg fresh(1, QStringLiteral("Temp"), 0, -1);
        ASSERT_TRUE(fresh.InitDialog());
        ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this record?"), IDYES,
                         MB_YESNO | MB_ICONQUESTION);
        fresh.OnDelete();
        // A confirmed delete of a new vendor closes the dialog as OK does, but Temp is not added
        // and Acme, the one stored vendor, is not marked in its place.
        EXPECT_EQ(fresh.ModalResult(), IDOK);
        const auto all = StoredVendors();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].bDeleted, 0);
    }
    auto dlg = OpenStored(1);
    // Answering No must leave the vendor unmarked in the dialog as well, or a later OK would write
    // the mark. The same dialog can then ask again.
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this record?"), IDNO);
    dlg->OnDelete();
    EXPECT_FALSE(dlg->IsEnded());
    EXPECT_EQ(dlg->m_Vendor.bDeleted, 0);
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this record?"), IDYES);
    dlg->OnDelete();
    EXPECT_EQ(dlg->ModalResult(), IDOK);
    EXPECT_EQ(Stored(1).bDeleted, 1);
    EXPECT_TRUE(ui.Done());
}

// The page goes missing only when no caption is set and the technician has hidden it. One caption
// is enough to bring it back against the hidden setting.
TEST_F(VendorDlgTest, TheOtherPageShowsWhenALabelIsSetOrTheTechnicianHasNotHiddenIt)
{
    struct Case
    {
        const char* what;
        bool label;
        bool hidden;
        int tabs;
    } cases[] = {
        {"no label, not hidden", false, false, 4},
        {"no label, hidden", false, true, 3},
        {"a label, hidden", true, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the captions of the case before, so each case begins with none.
        std::memset(&g_SystemSettings.udfVendor, 0, sizeof g_SystemSettings.udfVendor);
        if (c.label)
            qv::data::CopyField(g_SystemSettings.udfVendor.aszText[0], "Account");
        WriteSettings();
        g_pTechProfile->bUdfPageMask = c.hidden ? kUdfKindVendor : 0;
        qvtest::ScriptedUi ui;
        // The description doubles as the vendor name. Each case stores its vendor, so a repeated
        // name would be refused on OK.
        CVendorDlg dlg(1, QString::fromLatin1(c.what), 0, -1);
        ASSERT_TRUE(dlg.InitDialog());
        // An assertion and not an expectation, because the loop below asks the sheet for exactly
        // this many tabs.
        ASSERT_EQ(dlg.Sheet()->count(), c.tabs);
        const QStringList expected = {QStringLiteral("Identification"), QStringLiteral("Status"),
                                      QStringLiteral("Reference"), QStringLiteral("Other")};
        for (int i = 0; i < c.tabs; ++i)
            EXPECT_EQ(dlg.Sheet()->tabText(i), expected[i]);
        EXPECT_EQ(dlg.UDFPage() != nullptr, c.tabs == 4);
        // The vendor's values go through only the pages present.
        dlg.OnOK();
        EXPECT_EQ(dlg.ModalResult(), IDOK);
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST_F(VendorDlgTest, TheActiveTabIsRememberedInProfileByte152)
{
    ASSERT_EQ(AddVendor("Acme"), 1);
    qvtest::ScriptedUi ui;
    {
        CVendorDlg fresh(1, QStringLiteral("Newco"), 0, -1);
        ASSERT_TRUE(fresh.InitDialog());
        EXPECT_EQ(fresh.Sheet()->currentIndex(), 0);
        fresh.Sheet()->setCurrentIndex(2);
        // The tab is remembered even though the dialog is cancelled.
        fresh.OnCancel();
    }
    // The byte is read by its offset and not through a member, so a shift in the layout of the
    // profile makes the test fail.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(g_pTechProfile)[152], 2);
    auto dlg = OpenStored(1);
    EXPECT_EQ(dlg->Sheet()->currentIndex(), 2);
    EXPECT_EQ(dlg->Sheet()->tabText(2), QStringLiteral("Reference"));
    // A new vendor opens at the first tab whatever is remembered.
    CVendorDlg fresh(1, QStringLiteral("Other"), 0, -1);
    ASSERT_TRUE(fresh.InitDialog());
    EXPECT_EQ(fresh.Sheet()->currentIndex(), 0);
    EXPECT_TRUE(ui.messages.empty());
}

// The technician's own template comes first, then the system's, and with neither set Print and
// Print Preview do nothing. An empty text counts as not set.
TEST_F(VendorDlgTest, PrintTakesTheTechniciansTemplateElseTheSystemsAndOnlyOkStores)
{
    struct Case
    {
        const char* what;
        const char* own;
        const char* system;
        std::optional<std::string> printed;
    } cases[] = {
        {"neither set", "", "", std::nullopt},
        {"the system's only", "", "VEND.TPL", "VEND.TPL"},
        {"both set", "MINE.TPL", "VEND.TPL", "MINE.TPL"},
    };
    qvtest::ScriptedUi ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qv::data::CopyField(g_pTechProfile->szPrintVendor, c.own);
        qv::data::CopyField(g_SystemSettings.aszPrintTemplate[kPrintVendor], c.system);
        const size_t before = StoredVendors().size();
        RecordingVendorDlg dlg(1, QString(), 0, -1);
        ASSERT_TRUE(dlg.InitDialog());
        dlg.SetDlgItemText(CVendorDlg::IDC_NAME, QString::fromLatin1(c.what));
        // Both commands run through their actions, so the wiring from the bars to the print code
        // is tested too.
        dlg.Bars()->Action(CRecordDlg::ID_PRINT)->trigger();
        dlg.Bars()->Action(CRecordDlg::ID_PRINT_PREVIEW)->trigger();
        if (c.printed) {
            const std::vector<std::pair<std::string, int>> both
                = {{*c.printed, 0}, {*c.printed, 1}};
            EXPECT_EQ(dlg.printed, both);
        } else {
            EXPECT_TRUE(dlg.printed.empty());
        }
        // The print shows the typed name; only OK stores the vendor, once.
        EXPECT_EQ(dlg.m_Vendor.strName, c.what);
        EXPECT_EQ(StoredVendors().size(), before);
        dlg.OnOK();
        EXPECT_EQ(dlg.ModalResult(), IDOK);
        EXPECT_EQ(StoredVendors().size(), before + 1);
    }
    EXPECT_TRUE(ui.Done());
}

TEST_F(VendorDlgTest, LinkRunsOnlyWithAMenuTextAndHelpOpensItsContext)
{
    ASSERT_EQ(AddVendor("Acme"), 1);
    std::filesystem::create_directory(env.dir / "help");
    // Help needs a file to open, so an almost empty page is put where the program's help is
    // expected.
    std::ofstream(env.dir / "help" / "Quorvane_Version_8.htm") << "<html></html>";
    qvtest::ScriptedUi ui;
    qvtest::ShellRecorder shell;
    RecordingVendorDlg dlg(0, QString(), 0, -1);
    dlg.m_nRecordNumber = 1;
    ASSERT_TRUE(dlg.InitDialog());
    QAction* link = dlg.Bars()->Action(CRecordDlg::ID_LINK);
    dlg.Bars()->UpdateCommands();
    EXPECT_FALSE(link->isEnabled());
    // The handler is called directly because triggering a disabled action does nothing in Qt. It
    // has to refuse by itself when the menu text is empty.
    dlg.OnLink();
    EXPECT_TRUE(dlg.linked.empty());
    ExternalProgram& external = g_pTechProfile->aExternal[CRecordDlg::KindVendor];
    qv::data::CopyField(external.szMenuText, "Open Portal");
    qv::data::CopyField(external.szCommand, "portal");
    qv::data::CopyField(g_pTechProfile->aszExternalParams[CRecordDlg::KindVendor], "--vendor");
    // The action takes its text and enabled state from the profile when the commands are updated,
    // so this call is needed after the profile changes.
    dlg.Bars()->UpdateCommands();
    EXPECT_TRUE(link->isEnabled());
    EXPECT_EQ(link->text(), QStringLiteral("Open Portal"));
    link->trigger();
    ASSERT_EQ(dlg.linked.size(), 1u);
    EXPECT_EQ(dlg.linked[0], (std::pair<std::string, std::string> {"portal", "--vendor"}));
    dlg.OnCommand(CRecordDlg::ID_HELP_SCREEN);
    ASSERT_EQ(shell.opened.size(), 1u);
    // The help context travels as the fragment of the opened address.
    EXPECT_EQ(shell.opened[0].fragment(), QStringLiteral("3001"));
    EXPECT_EQ(Stored(1).strName, "Acme");
    EXPECT_TRUE(ui.Done());
}

TEST_F(VendorDlgTest, TheCommandBarsOfferNoMemoMailOrHowDoI)
{
    g_pTechProfile->bHideHowDoI = 0; // How-Do-I is on for the other dialogs
    qvtest::ScriptedUi ui;
    CVendorDlg dlg(1, QStringLiteral("Newco"), 0, -1);
    ASSERT_TRUE(dlg.InitDialog());
    EXPECT_EQ(dlg.findChild<QToolButton*>(QStringLiteral("HowDoI")), nullptr);
    // Whether a command shows in a menu or on the tool bar.
    auto* frame = qobject_cast<QMainWindow*>(dlg.Bars()->parent());
    ASSERT_NE(frame, nullptr);
    // Gathers what a user can reach: the actions directly in each menu of the menu bar and those
    // on the tool bars. Entries of a submenu are not followed.
    QList<QAction*> shown;
    for (QAction* top : frame->menuBar()->actions())
        if (top->menu())
            shown += top->menu()->actions();
    for (QToolBar* bar : frame->findChildren<QToolBar*>())
        shown += bar->actions();
    // An action may exist without being placed anywhere, so it counts as offered only if it is
    // also shown. HasAction comes first, so Action is not asked for an unknown command.
    const auto offered = [&](int id) {
        return dlg.Bars()->HasAction(id) && shown.contains(dlg.Bars()->Action(id));
    };
    for (int id : {int(CRecordDlg::ID_MEMO), int(CRecordDlg::ID_DELETE_MEMO),
                   int(CRecordDlg::ID_EMAIL), int(CRecordDlg::ID_VIEW_AUDIT), int(ID_HOW_DO_I)})
        EXPECT_FALSE(offered(id)) << id;
    for (int id : {int(CRecordDlg::ID_PRINT), int(CRecordDlg::ID_PRINT_PREVIEW),
                   int(CRecordDlg::ID_LINK), int(CRecordDlg::ID_DELETE),
                   int(CRecordDlg::ID_HELP_CONTENTS), int(CRecordDlg::ID_HELP_SCREEN)})
        EXPECT_TRUE(offered(id)) << id;
    EXPECT_EQ(dlg.Bars()->Action(CRecordDlg::ID_PRINT)->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+P")));
    EXPECT_TRUE(ui.messages.empty());
}

// These dialogs run through DoModal, since the point is that it returns IDCANCEL without waiting
// for a user. The messages are listed in the order the three dialogs must bring them up: record 9,
// source record 5, then the right.
TEST_F(VendorDlgTest, ARecordThatCannotBeReadOrAMissingRightOpensNothing)
{
    ASSERT_EQ(AddVendor("Acme"), 1);
    qvtest::ScriptedUi ui;
    ui.ExpectMessage(QStringLiteral("The vendor record 9 cannot be read."), IDOK,
                     MB_OK | MB_ICONERROR)
        .ExpectMessage(QStringLiteral("The vendor record 5 cannot be read."), IDOK,
                       MB_OK | MB_ICONERROR)
        .ExpectMessage(
            QStringLiteral("Your security level does not allow adding or editing Vendors."), IDOK,
            MB_OK | MB_ICONERROR);
    CVendorDlg missing(0, QString(), 0, -1);
    missing.m_nRecordNumber = 9;
    EXPECT_EQ(missing.DoModal(), IDCANCEL);
    CVendorDlg copyOfMissing(1, QString(), 1, 5);
    EXPECT_EQ(copyOfMissing.DoModal(), IDCANCEL);
    // The right is taken away only now, so that the first two dialogs fail on their missing
    // records and not on the right.
    SetRight(CVendorDlg::kRightEditVendor, 0);
    CVendorDlg refused(1, QStringLiteral("Newco"), 0, -1);
    EXPECT_EQ(refused.DoModal(), IDCANCEL);
    EXPECT_EQ(StoredVendors().size(), 1u);
    EXPECT_TRUE(ui.Done());
}

TEST_F(VendorDlgTest, TheOpenerEditsAStoredVendorOrAddsANewOneAndHandsBackItsName)
{
    AddVendor("Acme");
    AddVendor("Globex");
    RegisterVendorOpener();
    // The cases build on each other: two vendors exist at first, so the new one becomes record 3
    // and the copy record 4. storedAt is where each result is looked up.
    struct Case
    {
        const char* what;
        int bNew;
        std::string key;
        int bCopy;
        long source;
        long edited; // 0: none
        QString shownName;
        bool nameEditable;
        long storedAt;
    } cases[] = {
        {"a stored vendor by record number", 0, "", 0, -1, 2, QStringLiteral("Globex"), false, 2},
        {"a new vendor named by the search key", 1, "Initech", 0, -1, 0, QStringLiteral("Initech"),
         true, 3},
        {"a copy of a stored vendor", 1, "", 1, 1, 0, QString(), true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::ScriptedUi ui;
        std::string storedName;
        SearchOpenRequest request;
        request.bNew = c.bNew;
        request.strKey = c.key;
        request.bCopy = c.bCopy;
        request.nSourceRecNo = c.source;
        if (c.edited)
            request.recordNumbers = {c.edited};
        // The opener writes the stored name through this pointer, so the string has to live until
        // OpenSearchRecord returns.
        request.pStoredKey = &storedName;
        bool shown = false;
        // OpenSearchRecord blocks in the dialog's modal loop. The timer is queued before the call
        // and fires inside that loop, where it finds the dialog among the top-level windows, fills
        // it in and presses OK.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dlg = qobject_cast<CVendorDlg*>(w); dlg && dlg->isVisible()) {
                    shown = true;
                    EXPECT_EQ(dlg->GetDlgItemText(CVendorDlg::IDC_NAME), c.shownName);
                    EXPECT_EQ(!dlg->Item<QLineEdit>(CVendorDlg::IDC_NAME)->isReadOnly(),
                              c.nameEditable);
                    // A copy starts without a name, and OK would refuse it, so one is typed. The
                    // other two cases keep the name they came with.
                    if (c.shownName.isEmpty())
                        dlg->SetDlgItemText(CVendorDlg::IDC_NAME, QStringLiteral("Acme West"));
                    dlg->SetDlgItemText(CVendorDlg::IDC_VENDOR_ID, QStringLiteral("V-9"));
                    dlg->Item<QPushButton>(IDOK)->click();
                    return;
                }
        });
        EXPECT_EQ(OpenSearchRecord(SearchKind::Vendors, nullptr, request), IDOK);
        EXPECT_TRUE(shown);
        const CVendorRecord stored = Stored(c.storedAt);
        // All three vendors end up with the ID V-9, and OK accepts each of them: unlike the name,
        // the vendor ID need not be unique.
        EXPECT_EQ(stored.strVendorID, "V-9");
        EXPECT_EQ(storedName, stored.strName);
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(StoredVendors().size(), 4u);
}

// With g_bEditFieldNames set before the dialog is built, captions become CFieldLabel controls that
// carry their own control ID as the field to rename. The header captions belong to the dialog and
// the others to their pages, so each is looked up in its own window.
TEST_F(VendorDlgTest, FieldNameModeRenamesTheHeaderAndPageCaptions)
{
    g_bEditFieldNames = 1;
    qvtest::ScriptedUi ui;
    CVendorDlg dlg(1, QStringLiteral("Newco"), 0, -1);
    ASSERT_TRUE(dlg.InitDialog());
    ASSERT_NE(dlg.Instructions(), nullptr);
    struct Caption
    {
        CDialog* window;
        int id;
    } captions[] = {
        {&dlg, CVendorDlg::IDC_NAME_CAPTION},
        {&dlg, CVendorDlg::IDC_VENDOR_ID_CAPTION},
        {dlg.IdentificationPage(), 2252},
        {dlg.IdentificationPage(), 2254},
        {dlg.IdentificationPage(), 2255},
        {dlg.IdentificationPage(), 2259},
        {dlg.StatusPage(), 2260},
        {dlg.StatusPage(), 2261},
        {dlg.StatusPage(), 2262},
    };
    for (const Caption& c : captions) {
        const auto* label = c.window->Item<CFieldLabel>(c.id);
        ASSERT_NE(label, nullptr) << c.id;
        EXPECT_EQ(label->FieldId(), c.id);
    }
    dlg.OnCancel();
    // Cancel hides the instructions window as well, so it does not stay behind on the screen.
    EXPECT_FALSE(dlg.Instructions()->isVisible());
}

// With no caption set, the Other page serves as an invitation to define some: its button starts
// the supervisor program at the vendor captions, and its check box hides the page from then on.
TEST_F(VendorDlgTest, TheOtherPageWithoutLabelsOpensTheVendorLabelEditorAndCanBeHidden)
{
    qvtest::ScriptedUi ui;
    qvtest::ShellRecorder shell;
    // The supervisor program in a program folder of its own.
    qvtest::TempDir programs;
    const auto supervisor = programs / "qvoverseer";
    std::ofstream(supervisor) << "#!/bin/sh\n";
    // A newly written file has no execute permission, so it is granted here for the script to pass
    // as a program.
    std::filesystem::permissions(supervisor, std::filesystem::perms::owner_all);
    DataEnvironment::SetFolder(g_szProgramDir, programs.str());
    {
        CVendorDlg dlg(1, QStringLiteral("Newco"), 0, -1);
        ASSERT_TRUE(dlg.InitDialog());
        CVendorUDFDlg* page = dlg.UDFPage();
        ASSERT_NE(page, nullptr);
        page->OnSettings();
        ASSERT_EQ(shell.started.size(), 1u);
        EXPECT_EQ(shell.started[0].arguments, QStringList {QStringLiteral("/UDFV")});
        page->Item<QCheckBox>(kDeskUdfPage.dontShow)->setChecked(true);
    }
    // Checked after the dialog is gone, and as the whole mask: the vendor bit is set and no other
    // kind of page is hidden with it.
    EXPECT_EQ(g_pTechProfile->bUdfPageMask, kUdfKindVendor);
    CVendorDlg next(1, QStringLiteral("Newco"), 0, -1);
    ASSERT_TRUE(next.InitDialog());
    // The page stays away because no vendor caption is set in this test; with one, it would show
    // in spite of the mask.
    EXPECT_EQ(next.UDFPage(), nullptr);
    EXPECT_EQ(next.Sheet()->count(), 3);
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
