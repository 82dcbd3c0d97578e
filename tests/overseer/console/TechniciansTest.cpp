// The Technicians list and the technician editor on the demo directory, logged in as ADM: the
// records they write, the counter records, the desk's login with what was written, the delete
// question and a row whose record is gone, the supervisor's own record and the order of the list.
#include "CTechnicianEditorDlg.h"
#include "CTechniciansDlg.h"
#include "ModalScript.h"
#include "PeopleTables.h"
#include "Screenshot.h"
#include "SupervisorSession.h"

#include "CDeskHelpers.h"
#include "CLoginDlg.h"
#include "DeskTables.h"
#include "FixedText.h"
#include "MaintenanceRun.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace qv::overseer;

namespace {

using Ident = CTechnicianIdentificationDlg;

// Drives the Technicians list and the technician editor by filling controls and calling their
// handlers, then checks the tables behind them. Stored reads CBTECH and CBSYNC from disk into
// these records through an engine context of its own, while RecNoOf and StoredCode go through the
// supervisor's open table. Password codes are compared with EncodeTechPassword's result and tried
// out in the desk's login. A message box must be scripted in ui before the action that shows it,
// and one left unshown fails the test in the base TearDown. Modal dialogs need their ModalScript
// step queued before they open.
struct StoredRecord
{
    std::string key;
    std::string other;
    bool deleted;
};

} // namespace

// The tests rely on the demo technicians ADM, JD and MS, stored in that order as records 1 to 3
// with levels 0, 3 and 5. A lower number means more rights.
class TechniciansTest : public LoggedInSupervisorTest
{
protected:
    // The loaded rows are held in a global that outlives the dialog, so they are released here,
    // before the base class takes the application down.
    void TearDown() override
    {
        FreeTechList();
        LoggedInSupervisorTest::TearDown();
    }

    // The records of a table as stored: the key field, a second field and the delete mark.
    std::vector<StoredRecord> Stored(const char* table, const char* keyField,
                                     const char* otherField)
    {
        // A context separate from the supervisor's, so the records come from the file and not from
        // the program's own buffers.
        CODE4 c4;
        const std::string path = (fs::path(dataDir) / (std::string(table) + ".DBF")).string();
        DATA4* d4 = d4open(&c4, path.c_str());
        std::vector<StoredRecord> records;
        // A table that cannot be opened gives an empty list, which Count reports as 0, just like a
        // missing key.
        if (!d4)
            return records;
        // Table fields are padded with blanks to their full width. A field of blanks only becomes
        // empty: find_last_not_of returns npos, and npos + 1 wraps to 0, so everything is erased.
        auto trimmed = [&](const char* field) {
            std::string text = f4str(d4field(d4, field));
            text.erase(text.find_last_not_of(' ') + 1);
            text.erase(0, text.find_first_not_of(' '));
            return text;
        };
        // Goes by record number rather than by an index, so records marked as deleted are returned
        // too.
        for (long n = 1; n <= d4recCountDo2(d4); ++n) {
            if (d4goLow(d4, n, 0) != 0)
                break;
            records.push_back({trimmed(keyField), trimmed(otherField), d4deleted(d4) != 0});
        }
        d4close(d4);
        return records;
    }
    // Counts live records only. An empty `other` matches any second field; otherwise both fields
    // must be equal.
    int Count(const char* table, const char* keyField, const char* otherField,
              const std::string& key, const std::string& other = {})
    {
        int n = 0;
        for (const StoredRecord& r : Stored(table, keyField, otherField))
            n += !r.deleted && r.key == key && (other.empty() || r.other == other);
        return n;
    }
    // Only CBSYNC records of type 100 are counted, so records of another type under the same key
    // do not disturb the result.
    int SyncRecords(const std::string& id) { return Count("CBSYNC", "KEY", "TYPE", id, "100"); }
    int TechRecords(const std::string& id) { return Count("CBTECH", "HELPDESKID", "NAME", id); }

    // Leaves the supervisor's table on the record it found. The test with the vanished record
    // depends on this side effect.
    long RecNoOf(const std::string& id)
    {
        EXPECT_EQ(qv::overseer::g_CBTech().FindID(id), 1) << id;
        return d4recNoLow(qv::overseer::g_CBTech().Table());
    }
    // The trailing padding is cut off so that the code can be compared directly with what
    // EncodeTechPassword returns.
    std::string StoredCode(const std::string& id)
    {
        CTechnicianRecord record;
        EXPECT_EQ(qv::overseer::g_CBTech().FindAndLoad(id, record), 1) << id;
        std::string code = record.strPW;
        code.erase(code.find_last_not_of(' ') + 1);
        return code;
    }

    // The page belongs to the editor's sheet. The tests call InitDialog before they reach for it.
    static Ident& Identification(CTechnicianEditorDlg& editor)
    {
        return *editor.Sheet()->m_pIdentification;
    }
    // Looks the level up by its value, not by its row, as the combo may leave levels out. A
    // missing level gives -1, which the assertion catches; it ends only this helper, not the
    // calling test.
    static void ChooseLevel(CTechnicianEditorDlg& editor, int level)
    {
        auto* combo = Identification(editor).Item<QComboBox>(Ident::IDC_SECURITY_LEVEL);
        combo->setCurrentIndex(combo->findData(level));
        ASSERT_GE(combo->currentIndex(), 0) << level;
    }
    static void TypePassword(CTechnicianEditorDlg& editor, const QString& password)
    {
        Identification(editor).Item<QLineEdit>(Ident::IDC_PASSWORD)->setText(password);
    }

    // A new technician filled in and OK pressed; the dialog's result.
    int AddTechnician(const QString& id, const QString& name, int level, const QString& password)
    {
        // The first argument is 1 for a new technician and 0 for an existing one.
        CTechnicianEditorDlg editor(1, QString());
        editor.InitDialog();
        editor.SetDlgItemText(CTechnicianEditorDlg::IDC_TECH_ID, id);
        editor.SetDlgItemText(CTechnicianEditorDlg::IDC_TECH_NAME, name);
        // OK refuses a technician without a status, so the first one is chosen.
        Identification(editor).Item<QComboBox>(Ident::IDC_STATUS)->setCurrentIndex(0);
        ChooseLevel(editor, level);
        // A null string leaves the password field untouched, which is a different case from typing
        // an empty password.
        if (!password.isNull())
            TypePassword(editor, password);
        editor.OnOK();
        // Stays 0 when OK was refused and the editor is still open.
        return editor.ModalResult();
    }
    // An existing technician opened and, after `change`, OK pressed.
    void EditAndSave(const std::string& id,
                     const std::function<void(CTechnicianEditorDlg&)>& change)
    {
        CTechnicianEditorDlg editor(0, QString());
        // The record number has to be set before InitDialog, which fills the controls from that
        // record.
        editor.m_nRecordNo = RecNoOf(id);
        editor.InitDialog();
        if (change)
            change(editor);
        editor.OnOK();
        EXPECT_EQ(editor.ModalResult(), IDOK);
    }

    // The desk program's own login sequence on the demo directory.
    bool DeskLogin(const std::string& id, const std::string& password)
    {
        // The desk's login starts its engine contexts afresh: the supervisor's tables go first.
        CloseDeskTables();
        // Comes after CloseDeskTables, so that the desk's table objects are gone before the tables
        // under them are closed.
        CloseAllTables();
        ::CLoginDlg login(nullptr, nullptr);
        login.InitDialog();
        // A refused login shows a message box, so callers expecting false must script it first. A
        // successful one leaves the technician in g_szCurTechID and g_nCurSecurityLevel.
        const bool in = login.RunLogin(0, id, password);
        // The supervisor's closing would leave the desk's table objects on closed tables.
        CloseDeskTables();
        return in;
    }

    // Reads column 0 from top to bottom, so comparisons cover the order of the rows as well as
    // their ids.
    static std::vector<std::string> ListedIds(const CTechniciansDlg& list)
    {
        std::vector<std::string> ids;
        for (int i = 0; i < list.List()->topLevelItemCount(); ++i)
            ids.push_back(list.List()->topLevelItem(i)->text(0).toStdString());
        return ids;
    }
    // Makes the row current, which is what OnDelete and EditSelected work on.
    static void Select(CTechniciansDlg& list, const QString& id)
    {
        const auto found = list.List()->findItems(id, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1) << id.toStdString();
        list.List()->setCurrentItem(found.front());
    }
};

TEST_F(TechniciansTest, AddingATechnicianWritesOneRecordAndOneCounterRecordAndHeCanLogIn)
{
    // Includes records marked as deleted, so before + 1 means that exactly one record was
    // appended.
    const size_t before = Stored("CBTECH", "HELPDESKID", "NAME").size();
    ASSERT_EQ(AddTechnician("ZZ", "Zoe Zimmer", 3, "zz-pw"), IDOK);

    EXPECT_EQ(Stored("CBTECH", "HELPDESKID", "NAME").size(), before + 1);
    EXPECT_EQ(TechRecords("ZZ"), 1);
    EXPECT_EQ(SyncRecords("ZZ"), 1);
    // The level has no check of its own here: it is decoded from the password code, which carries
    // it.
    EXPECT_EQ(::CDeskHelpers::DecodeSecurityLevel(StoredCode("ZZ")), 3);

    // Saving him again: the counter table refuses the second record, which is no error.
    EditAndSave("ZZ", nullptr);
    EXPECT_EQ(SyncRecords("ZZ"), 1);
    EXPECT_EQ(TechRecords("ZZ"), 1);
    EXPECT_EQ(Stored("CBTECH", "HELPDESKID", "NAME").size(), before + 1);

    // Scripted once, for the wrong password only; the right one must log in without a message.
    ui.ExpectMessage("Password Incorrect, Please try again!");
    EXPECT_FALSE(DeskLogin("ZZ", "wrong"));
    EXPECT_TRUE(DeskLogin("ZZ", "zz-pw"));
    EXPECT_STREQ(g_szCurTechID, "ZZ");
    EXPECT_EQ(g_nCurSecurityLevel, 3);
}

// The cases build on each other, all saving the same record. JD starts at level 3 with the
// password "demo"; the third case raises the number to 5, and the fourth therefore expects 5 along
// with the new password.
TEST_F(TechniciansTest, PasswordCodeIsRewrittenOnlyForATypedPasswordOrAChangedLevel)
{
    const std::string jd = StoredCode("JD");
    struct Case
    {
        const char* what;
        std::function<void(CTechnicianEditorDlg&)> change;
        bool rewritten;
        int level;
        const char* password; // the one the desk login takes afterwards
    };
    const Case cases[] = {
        {"nothing changed", nullptr, false, 3, "demo"},
        {"focus in and out of the password",
         [](CTechnicianEditorDlg& e) {
             // The events are sent directly because the dialog is not shown. Focus in empties the
             // field and focus out puts the placeholder back; neither may count as a typed
             // password, or the placeholder would be saved as one.
             auto* edit = Identification(e).Item<QLineEdit>(Ident::IDC_PASSWORD);
             QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
             QCoreApplication::sendEvent(edit, &in);
             EXPECT_EQ(edit->text(), QString());
             QCoreApplication::sendEvent(edit, &out);
             EXPECT_EQ(edit->text(), QString::fromLatin1(Ident::kHiddenPassword));
         },
         false, 3, "demo"},
        {"level changed", [](CTechnicianEditorDlg& e) { ChooseLevel(e, 5); }, true, 5, "demo"},
        {"password typed", [](CTechnicianEditorDlg& e) { TypePassword(e, "newpw"); }, true, 5,
         "newpw"},
    };
    std::string previous = jd;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Checks on each opening that the field shows the placeholder and not the stored password.
        EditAndSave("JD", [&](CTechnicianEditorDlg& e) {
            EXPECT_EQ(Identification(e).GetDlgItemText(Ident::IDC_PASSWORD),
                      QString::fromLatin1(Ident::kHiddenPassword));
            if (c.change)
                c.change(e);
        });
        const std::string now = StoredCode("JD");
        // Compared with the code of the previous case, not with the one JD began with.
        EXPECT_EQ(now != previous, c.rewritten);
        EXPECT_EQ(::CDeskHelpers::DecodeSecurityLevel(now), c.level);
        EXPECT_TRUE(::CDeskHelpers::DecodeSecurityLevel(now) >= 0);
        previous = now;
        // In the "level changed" case nobody types a password, yet the code must equal that of
        // "demo" at level 5. The save thus has to carry the old password over into the new code.
        std::string wanted = EncodeTechPassword("JD", c.password, c.level);
        EXPECT_EQ(now, wanted);
    }
}

// Even without a password the code is not blank, since it also has to hold level 4.
TEST_F(TechniciansTest, NewTechnicianWithoutPasswordGetsTheEmptyPasswordsCode)
{
    ASSERT_EQ(AddTechnician("NP", "No Password", 4, QString()), IDOK);
    EXPECT_EQ(StoredCode("NP"), EncodeTechPassword("NP", "", 4));
    EXPECT_EQ(SyncRecords("NP"), 1);
}

TEST_F(TechniciansTest, AnIdInUseIsRefusedButOneOfADeletedTechnicianIsFree)
{
    ui.ExpectMessage("Technician ID already used. Please enter a different one.", IDOK,
                     MB_ICONINFORMATION);
    EXPECT_EQ(AddTechnician("MS", "Someone Else", 5, "x"), 0) << "the editor stays open";
    EXPECT_EQ(TechRecords("MS"), 1);

    // Created after the refused attempt, so the list shows the demo's MS, whose name appears in
    // the question.
    CTechniciansDlg list;
    list.InitDialog();
    Select(list, "MS");
    ui.ExpectMessage("There may be assigned tickets on file for MS. If so, deletion will cause "
                     "problems. Are you sure you want to delete Max Support?",
                     IDYES);
    list.OnDelete();
    // Count skips records with the delete mark, so this holds while the old record is still in the
    // table.
    EXPECT_EQ(TechRecords("MS"), 0);

    // The same id is accepted now, because only live records make it taken.
    ASSERT_EQ(AddTechnician("MS", "Mia Service", 5, "ms-pw"), IDOK);
    EXPECT_EQ(TechRecords("MS"), 1);
    EXPECT_EQ(SyncRecords("MS"), 1) << "the counter record of the deleted one stays his";
}

// Runs the same deletion twice, answering No and then Yes, and compares both the list and the
// table after each.
TEST_F(TechniciansTest, DeleteAsksWithNoAsDefaultAndNoKeepsEverything)
{
    CTechniciansDlg list;
    list.InitDialog();
    ASSERT_EQ(ListedIds(list), (std::vector<std::string> {"ADM", "JD", "MS"}));
    Select(list, "JD");
    const QString question = "There may be assigned tickets on file for JD. If so, deletion will "
                             "cause problems. Are you sure you want to delete Jane Doe?";
    // MB_DEFBUTTON2 makes No the default, so pressing Enter by habit deletes nothing.
    ui.ExpectMessage(question, IDNO, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
    list.OnDelete();
    EXPECT_EQ(ListedIds(list), (std::vector<std::string> {"ADM", "JD", "MS"}));
    EXPECT_EQ(TechRecords("JD"), 1);

    Select(list, "JD");
    ui.ExpectMessage(question, IDYES);
    list.OnDelete();
    EXPECT_EQ(ListedIds(list), (std::vector<std::string> {"ADM", "MS"}));
    EXPECT_EQ(TechRecords("JD"), 0);
    EXPECT_EQ(SyncRecords("JD"), 1) << "deleting leaves his counter record";
}

// Covers a list that is out of date: the row for MS still carries record number 3 while the table
// has shrunk to two records.
TEST_F(TechniciansTest, DeleteOfARowWhoseRecordIsGoneAsksNothingAndMarksNothing)
{
    CTechniciansDlg list;
    list.InitDialog();
    ASSERT_EQ(ListedIds(list), (std::vector<std::string> {"ADM", "JD", "MS"}));
    // The scenario needs MS to be the last record, so that removing JD leaves number 3 past the
    // end.
    ASSERT_EQ(RecNoOf("MS"), 3);
    // After the list was loaded another program removes JD for good: MS moves up to JD's
    // record and the record listed for MS is past the table's end.
    {
        // A second context plays the other program; its changes go to the file behind the
        // supervisor's back.
        CODE4 c4;
        DATA4* d4 = d4open(&c4, (fs::path(dataDir) / "CBTECH").c_str());
        ASSERT_NE(d4, nullptr);
        ASSERT_EQ(d4go(d4, 2), 0);
        d4delete(d4);
        // Deleting only sets a mark. Packing removes the record and renumbers those after it, so
        // MS goes from 3 to 2.
        ASSERT_EQ(d4pack(d4), 0);
        d4close(d4);
    }
    // A look-up of the supervisor's own reads the table again and leaves it on ADM's record.
    ASSERT_EQ(RecNoOf("ADM"), 1);
    Select(list, "MS");
    // Must give up when record 3 cannot be reached. Otherwise the delete mark could land on ADM,
    // where the look-up above left the table.
    list.OnDelete();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();
    const std::vector<StoredRecord> stored = Stored("CBTECH", "HELPDESKID", "NAME");
    // ADM and MS are left, and the loop below makes sure that neither was marked.
    ASSERT_EQ(stored.size(), 2u);
    for (const StoredRecord& record : stored)
        EXPECT_FALSE(record.deleted) << record.key;
}

// ADM may not change his own level but can change his password; for other technicians the level is
// open to him.
TEST_F(TechniciansTest, OnHisOwnRecordTheSupervisorKeepsHisLevelButChangesHisPassword)
{
    EditAndSave("ADM", [](CTechnicianEditorDlg& e) {
        EXPECT_FALSE(Identification(e).GetDlgItem(Ident::IDC_SECURITY_LEVEL)->isEnabled());
        EXPECT_TRUE(Identification(e).GetDlgItem(Ident::IDC_PASSWORD)->isEnabled());
        TypePassword(e, "boss");
    });
    // The new code still contains level 0, although its control was disabled.
    EXPECT_EQ(StoredCode("ADM"), EncodeTechPassword("ADM", "boss", 0));
    EXPECT_TRUE(DeskLogin("ADM", "boss"));

    // Another technician's level is his to choose.
    EditAndSave("MS", [](CTechnicianEditorDlg& e) {
        EXPECT_TRUE(Identification(e).GetDlgItem(Ident::IDC_SECURITY_LEVEL)->isEnabled());
    });
}

TEST_F(TechniciansTest, ATechnicianAboveTheSupervisorsLevelIsListedButNeverChanged)
{
    // A supervisor of level 3 (JD's) looks at ADM, of level 0.
    g_nCurSecurityLevel = 3;
    // Created after the level was lowered to 3. Technicians above it are still listed; the refusal
    // comes only when one is edited or deleted.
    CTechniciansDlg list;
    list.InitDialog();
    EXPECT_EQ(ListedIds(list), (std::vector<std::string> {"ADM", "JD", "MS"}));
    const QString refusal
        = "Technician ADM has a higher security level than yours and cannot be changed.";
    // Taken before both attempts, to show that neither touched ADM's password code.
    const std::string before = StoredCode("ADM");
    Select(list, "ADM");
    // Each attempt shows a refusal of its own, so it is scripted twice. The delete question is not
    // scripted, as the refusal must come first.
    ui.ExpectMessage(refusal);
    list.EditSelected();
    Select(list, "ADM");
    ui.ExpectMessage(refusal);
    list.OnDelete();
    EXPECT_EQ(TechRecords("ADM"), 1);
    EXPECT_EQ(StoredCode("ADM"), before);

    // MS, of level 5, opens in the editor, whose level combo offers no level above 3.
    ModalScript script;
    // Queued before EditSelected, which does not return until the dialog closes. The step has to
    // close it itself, here with Cancel so that nothing is saved.
    script.Then<CTechnicianEditorDlg>([](CTechnicianEditorDlg& e) {
        auto* levels = Identification(e).Item<QComboBox>(Ident::IDC_SECURITY_LEVEL);
        // findData returns -1 for a value that is not in the combo: a level 3 supervisor cannot
        // hand out level 0.
        EXPECT_EQ(levels->findData(0), -1);
        EXPECT_EQ(levels->currentData().toInt(), 5);
        e.OnCancel();
    });
    Select(list, "MS");
    list.EditSelected();
    EXPECT_TRUE(script.Done());
}

// The clicks run one after another on the same list, so each result depends on the order the click
// before left behind.
TEST_F(TechniciansTest, HeaderClicksSortAscendingThenDescending)
{
    // Two more technicians of JD's level 3, so that equal levels meet.
    ASSERT_EQ(AddTechnician("AB", "Amy Brown", 3, "a"), IDOK);
    ASSERT_EQ(AddTechnician("ZY", "Zed Young", 3, "z"), IDOK);
    CTechniciansDlg list;
    list.InitDialog();

    struct Case
    {
        int column;
        std::vector<std::string> ids;
    };
    // A first click on a column sorts ascending and a second one reverses it. For column 8 the
    // list arrives as ADM, AB, JD, MS, ZY with levels 0, 3, 3, 5, 3. Ascending gives ADM, then AB,
    // JD, ZY, then MS; descending swaps the groups but keeps AB, JD, ZY in place.
    const Case clicks[] = {
        {0, {"AB", "ADM", "JD", "MS", "ZY"}}, {0, {"ZY", "MS", "JD", "ADM", "AB"}},
        {1, {"ADM", "AB", "JD", "MS", "ZY"}}, // by name: Alex, Amy, Jane, Max, Zed
        {8, {"ADM", "AB", "JD", "ZY", "MS"}}, // equal levels keep the shown order
        {8, {"MS", "AB", "JD", "ZY", "ADM"}},
    };
    for (const Case& c : clicks) {
        SCOPED_TRACE(c.column);
        list.OnHeaderClick(c.column);
        EXPECT_EQ(ListedIds(list), c.ids);
    }

    // The comparator itself: equal levels compare equal in both directions.
    const auto& rows = *g_pTechList;
    int jd = -1, ab = -1, adm = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string id = rows[i].szID;
        (id == "JD" ? jd : id == "AB" ? ab : id == "ADM" ? adm : jd) = static_cast<int>(i);
    }
    // The last click left the list descending, so the direction is set back to ascending before
    // the signs are checked.
    g_nTechListSortDir = 1;
    EXPECT_EQ(CTechniciansDlg::CompareRows(jd, ab, 8), 0);
    EXPECT_EQ(CTechniciansDlg::CompareRows(ab, jd, 8), 0);
    EXPECT_EQ(CTechniciansDlg::CompareRows(adm, jd, 8), -1);
    EXPECT_EQ(CTechniciansDlg::CompareRows(jd, adm, 8), 1);
    EXPECT_EQ(CTechniciansDlg::CompareRows(jd, jd, 0), 0);
}

TEST_F(TechniciansTest, TheOtherPageIsThereOnlyWithATechnicianFieldLabel)
{
    struct Case
    {
        const char* label;
        int tabs;
    };
    for (const Case& c : {Case {"", 2}, Case {"Badge", 3}}) {
        SCOPED_TRACE(c.label);
        // The label is written straight into the global settings and must be there before the
        // editor builds its pages.
        std::snprintf(g_SystemSettings.udfTechnician.aszText[1],
                      sizeof g_SystemSettings.udfTechnician.aszText[1], "%s", c.label);
        CTechnicianEditorDlg editor(0, QString());
        editor.m_nRecordNo = RecNoOf("JD");
        editor.InitDialog();
        // Stops on a wrong count, because the third tab is accessed by index below.
        ASSERT_EQ(editor.Sheet()->count(), c.tabs);
        EXPECT_EQ(editor.Sheet()->tabText(0), "Identification");
        EXPECT_EQ(editor.Sheet()->tabText(1), "Skills");
        if (c.tabs == 3) {
            EXPECT_EQ(editor.Sheet()->tabText(2), "Other");
            // The labelled text field is the technician's UDFS2, written back on OK.
            auto* field = editor.Sheet()->m_pUdf->Item<QLineEdit>(4701);
            ASSERT_NE(field, nullptr);
            // Asks about the field relative to its page, so the state of the page and the window
            // around it plays no part.
            EXPECT_TRUE(field->isEnabledTo(editor.Sheet()->m_pUdf));
            field->setText("B-17");
            // Brings the page to the front so that the screenshot shows it.
            editor.Sheet()->setCurrentIndex(2);
            EXPECT_FALSE(qvtest::SaveScreenshot(&editor, "technician_editor_other").empty());
            editor.OnOK();
            CTechnicianRecord stored;
            // Read back into a new record, so the value comes from the table and not from the
            // editor.
            ASSERT_EQ(qv::overseer::g_CBTech().FindAndLoad("JD", stored), 1);
            EXPECT_EQ(stored.udf.UDFS[1], "B-17");
        }
    }
    // The settings are global and outlive this test, so the label is cleared again.
    g_SystemSettings.udfTechnician.aszText[1][0] = '\0';
}

TEST_F(TechniciansTest, ListAndEditorRender)
{
    CTechniciansDlg list;
    list.InitDialog();
    EXPECT_EQ(list.List()->headerItem()->text(8), "Sec Level");
    // Row 1 is JD. The column shows the level number together with its name, not the bare number.
    EXPECT_EQ(list.List()->topLevelItem(1)->text(8), "(3) Technician");
    EXPECT_EQ(list.List()->columnWidth(1), 120);
    EXPECT_FALSE(qvtest::SaveScreenshot(&list, "technicians_list").empty());

    CTechnicianEditorDlg editor(0, QString());
    editor.m_nRecordNo = RecNoOf("JD");
    editor.InitDialog();
    EXPECT_EQ(editor.GetDlgItemText(CTechnicianEditorDlg::IDC_TECH_NAME), "Jane Doe");
    // Compares just the first letter, so the wording of the status after it is left open.
    EXPECT_EQ(Identification(editor).Item<QComboBox>(Ident::IDC_STATUS)->currentText().left(1),
              "A");
    EXPECT_EQ(Identification(editor).Item<QComboBox>(Ident::IDC_DEPARTMENT)->currentText(), "IT");
    EXPECT_FALSE(qvtest::SaveScreenshot(&editor, "technician_editor").empty());
}

// Goes through the main window's command instead of creating the dialog, which tests the link
// between the two.
TEST_F(TechniciansTest, TheTechniciansCommandListsTheDemoTechnicians)
{
    // SetUp removed all dialog runners, so the technicians' dialogs have to be installed before
    // the command is called.
    InstallTechnicianDialogs();
    ModalScript script;
    std::vector<std::string> shown;
    script.Then<CTechniciansDlg>([&](CTechniciansDlg& dialog) {
        // Copied while the dialog is open, as its list is not available once the command has
        // returned.
        shown = ListedIds(dialog);
        dialog.OnOK();
    });
    frame->OnTechnicians();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(shown, (std::vector<std::string> {"ADM", "JD", "MS"}));
}

// Each case leaves out one required entry and fills the rest, so the refusal can only come from
// the missing one.
TEST_F(TechniciansTest, OkRefusesAMissingEntryWithABeepAndStaysOpen)
{
    struct Case
    {
        const char* what;
        QString id, name;
        bool status, level;
        // The id is looked up on the Identification page or on the editor itself, depending on
        // identificationPage.
        int focus; // the control that gets the focus
        bool identificationPage;
    };
    const Case cases[] = {
        {"no id", "", "Nobody", true, true, CTechnicianEditorDlg::IDC_TECH_ID, false},
        {"no name", "NN", "", true, true, CTechnicianEditorDlg::IDC_TECH_NAME, false},
        {"no status", "NN", "Nobody", false, true, Ident::IDC_STATUS, true},
        {"no level", "NN", "Nobody", true, false, Ident::IDC_SECURITY_LEVEL, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTechnicianEditorDlg editor(1, QString());
        editor.InitDialog();
        // Qt reports a focus widget only for the active window, so the editor has to be shown and
        // activated before the focus can be checked.
        editor.show();
        QApplication::setActiveWindow(&editor);
        // Starts on the Skills page, so that a jump to Identification is visible: index 0 for a
        // missing status or level, still 1 for a missing id or name.
        editor.Sheet()->setCurrentIndex(1);
        editor.SetDlgItemText(CTechnicianEditorDlg::IDC_TECH_ID, c.id);
        editor.SetDlgItemText(CTechnicianEditorDlg::IDC_TECH_NAME, c.name);
        Identification(editor)
            .Item<QComboBox>(Ident::IDC_STATUS)
            ->setCurrentIndex(c.status ? 0 : -1);
        if (c.level)
            ChooseLevel(editor, 4);
        else
            Identification(editor).Item<QComboBox>(Ident::IDC_SECURITY_LEVEL)->setCurrentIndex(-1);
        // Beeps add up over the cases, so each one is measured against the count just before OK.
        const size_t beeps = ui.beeps.size();
        editor.OnOK();
        EXPECT_EQ(editor.ModalResult(), 0);
        EXPECT_EQ(ui.beeps.size(), beeps + 1);
        QWidget* focus = c.identificationPage ? Identification(editor).GetDlgItem(c.focus)
                                              : editor.GetDlgItem(c.focus);
        EXPECT_EQ(QApplication::focusWidget(), focus);
        EXPECT_EQ(editor.Sheet()->currentIndex(), c.identificationPage ? 0 : 1);
        EXPECT_EQ(TechRecords("NN"), 0);
    }
}
