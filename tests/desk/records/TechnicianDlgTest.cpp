// The Technician dialog on a fixture directory: the rights decided at opening, the password and
// level coding, new and copied technicians, the id checks, the counter record, failed writes,
// deleting, the lists of the Identification page and the opener.
#include "CEmbeddedSheet.h"
#include "CommandBars.h"
#include "Paths.h"
#include "ScriptedUi.h"
#include "SearchOpeners.h"
#include "TechnicianDialogInstall.h"
#include "TechnicianDlgFixture.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <optional>

namespace {

using TechnicianDlgTest = TechnicianDlgFixture;

// A code the data layer cannot read a level from: one of the level letters altered.
std::string CodeWithoutLevel(const std::string& id)
{
    std::string code = EncodeTechPassword(id, "pw", 4);
    // The letter must differ from what was there, whatever it was: 'A' becomes 'B', and any other
    // letter becomes 'A'. Writing a fixed letter could leave the code unchanged for some ids.
    code[16] = code[16] == 'A' ? 'B' : 'A';
    return code;
}

// A lower number means more privilege. BOSS at 3 may change password and level of a technician at
// 5 or at 3, but at 5 he may change neither for one at 3. Deleting also needs right 13, and a
// technician not yet stored cannot be deleted even with it.
TEST_F(TechnicianDlgTest, RightsAreDecidedAtOpeningByTheTwoLevelsTheRecordAndRight13)
{
    struct Case
    {
        const char* what;
        const char* loggedIn;
        int ownLevel;
        const char* recordId;
        std::optional<int> recordLevel; // nothing: a code that carries no level
        bool right13;
        bool isNew;
        bool password, levelList, deleteAllowed;
    } cases[] = {
        {"a new technician", "BOSS", 5, "R1", 6, true, true, true, true, false},
        {"one's own record", "OWN", 3, "OWN", 3, true, false, true, false, false},
        {"own id in other letter case: another's for the dialog, own for the level list", "oc", 3,
         "OC", 3, true, false, true, false, true},
        {"a less privileged one, with right 13", "BOSS", 3, "R2", 5, true, false, true, true, true},
        {"a less privileged one, without right 13", "BOSS", 3, "R3", 5, false, false, true, true,
         false},
        {"one of the same level", "BOSS", 3, "R4", 3, true, false, true, true, true},
        {"a more privileged one", "BOSS", 5, "R5", 3, true, false, false, false, false},
        {"a code without a level, even for level 0", "BOSS", 0, "R6", std::nullopt, true, false,
         false, false, false},
    };
    for (const Case& c : cases) {
        // All rows run in one fixture, so records of earlier rows stay in the table; that is why
        // each row uses an id of its own.
        SCOPED_TRACE(c.what);
        // LogIn sets both rights anew for the level, so a row without right 13 does not spoil the
        // next one at level 3.
        LogIn(c.loggedIn, c.ownLevel, c.right13);
        const long recNo = AddTechnician(c.recordId, "pw", c.recordLevel.value_or(4));
        if (!c.recordLevel) {
            CTechnicianRecord record = Stored(recNo);
            record.strPW = CodeWithoutLevel(c.recordId);
            // Proves that the altered code really carries no level. Otherwise the row would
            // quietly test an ordinary technician at level 4.
            ASSERT_EQ(CDeskHelpers::DecodeSecurityLevel(record.strPW), -1);
            record.bChanged = 1;
            ASSERT_EQ(g_CBTech().SaveRecord(recNo, record), 1);
        }
        // For a new technician the record added above plays no part: the dialog opens under
        // another id and without a source.
        auto dlg = c.isNew ? OpenNew(QStringLiteral("NEW")) : OpenStored(recNo);
        EXPECT_EQ(Password(*dlg)->isEnabled(), c.password);
        EXPECT_EQ(Levels(*dlg)->isEnabled(), c.levelList);
        EXPECT_EQ(dlg->DeleteAllowed(), c.deleteAllowed);
        // The menu's state is refreshed first, then must agree with the dialog's own answer about
        // deleting.
        dlg->Bars()->UpdateCommands();
        EXPECT_EQ(dlg->Bars()->Action(CRecordDlg::ID_DELETE)->isEnabled(), c.deleteAllowed);
    }
}

// MS at level 5 with the password "secret", opened by BOSS (level 0), changed and stored.
TEST_F(TechnicianDlgTest, ThePasswordCodeChangesOnlyForATypedPasswordOrAnotherLevel)
{
    const long ms = AddTechnician("MS", "secret", 5);
    // The stored code is the yardstick for the rows that may not change it, and the starting point
    // to which every row returns.
    const std::string stored = Stored(ms).strPW;
    struct Case
    {
        const char* what;
        std::function<void(CTechnicianDlg&)> change;
        std::optional<std::string> password; // nothing: the stored code stays byte for byte
        int level;
    } cases[] = {
        {"OK untouched", nullptr, std::nullopt, 5},
        {"entered and left without typing",
         [](CTechnicianDlg& dlg) {
             // sendEvent delivers at once, so the text can be read right after each event. The
             // eight stars only stand for a stored password: they vanish on entering and return
             // when nothing was typed.
             QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
             QApplication::sendEvent(Password(dlg), &in);
             EXPECT_EQ(Password(dlg)->text(), QString());
             QApplication::sendEvent(Password(dlg), &out);
             EXPECT_EQ(Password(dlg)->text(), QStringLiteral("********"));
         },
         std::nullopt, 5},
        {"entered, then OK with the focus still in it",
         [](CTechnicianDlg& dlg) {
             // The edit is empty at this point, just as in the row that clears it, yet here the
             // stored code must survive. An empty text alone therefore cannot mean that the
             // password was removed.
             QFocusEvent in(QEvent::FocusIn);
             QApplication::sendEvent(Password(dlg), &in);
         },
         std::nullopt, 5},
        {"cleared", [](CTechnicianDlg& dlg) { Password(dlg)->setText(QString()); }, "", 5},
        {"cleared at another level",
         [](CTechnicianDlg& dlg) {
             Password(dlg)->setText(QString());
             ChooseLevel(dlg, 7);
         },
         "", 7},
        {"another password typed", [](CTechnicianDlg& dlg) { Password(dlg)->setText("n3w"); },
         "n3w", 5},
        {"only the level changed", [](CTechnicianDlg& dlg) { ChooseLevel(dlg, 7); }, "secret", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row edits the same record, so the code is put back first. Without this, the row
        // after the change to level 7 would start from level 7 with an empty password.
        CTechnicianRecord reset = Stored(ms);
        reset.strPW = stored;
        reset.bChanged = 1;
        ASSERT_EQ(g_CBTech().SaveRecord(ms, reset), 1);

        auto dlg = OpenStored(ms);
        EXPECT_EQ(Password(*dlg)->text(), QStringLiteral("********"));
        // The untouched row holds an empty function, and calling that would throw.
        if (c.change)
            c.change(*dlg);
        dlg->OnOK();
        ASSERT_TRUE(dlg->IsEnded());
        const std::string now = Stored(ms).strPW;
        // No password in the row means the code must be identical, whereas an empty string means a
        // new code made from an empty password.
        if (!c.password) {
            EXPECT_EQ(now, stored);
            continue;
        }
        // The expected code is built afresh from id, password and level. For the row that changes
        // only the level it is "secret" at level 7, so the old password has to survive being coded
        // again.
        EXPECT_EQ(now, EncodeTechPassword("MS", *c.password, c.level));
        // The login takes the password at the new level.
        CTechnicianRecord loggedIn;
        // A successful login sets the current level to the technician's own. It is put back to
        // BOSS's 0, or the next row would open MS at level 5 as somebody at, say, level 7, who may
        // not change him.
        const int wasLevel = g_nCurSecurityLevel;
        EXPECT_TRUE(VerifyTechnician("MS", *c.password, nullptr, loggedIn,
                                     {.showMessages = false, .moveFocus = false}));
        EXPECT_EQ(g_nCurSecurityLevel, c.level);
        g_nCurSecurityLevel = wasLevel;
    }
}

TEST_F(TechnicianDlgTest, ANewTechnicianStartsAtLevel1WithPagerType0AndTheTypedPassword)
{
    auto dlg = OpenNew(QStringLiteral("NT"));
    // The level is read from the item's data, not from its position or name; the list may begin
    // above 0 and leave levels out.
    EXPECT_EQ(Levels(*dlg)->currentData().toInt(), 1);
    EXPECT_EQ(Password(*dlg)->text(), QString()) << "a new technician's edit starts empty";
    EXPECT_FALSE(dlg->Item<QLineEdit>(CTechnicianDlg::IDC_TECH_ID)->isReadOnly());
    dlg->SetDlgItemText(CTechnicianDlg::IDC_TECH_NAME, QStringLiteral("New Tech"));
    Password(*dlg)->setText(QStringLiteral("first"));
    dlg->OnOK();
    ASSERT_TRUE(dlg->IsEnded());
    EXPECT_EQ(dlg->m_strStoredID, "NT");
    const auto all = StoredTechnicians();
    // The fixture logs BOSS in through globals alone and adds no record for him, so the new
    // technician is the only one in the table.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].strPagerType, "0");
    EXPECT_EQ(all[0].strStatus, "A");
    EXPECT_EQ(all[0].strPW, EncodeTechPassword("NT", "first", 1));
}

TEST_F(TechnicianDlgTest, ACopyTakesEveryFieldButIdAndPasswordAndStartsAtTheSourcesLevel)
{
    // The values differ from what a new technician starts with, such as status "I" instead of "A",
    // so a field that was not copied shows up. The department stays empty because one that the
    // settings do not list would be replaced at opening. The gaps among skills and attachments
    // check that entries keep their slots.
    CTechnicianRecord source;
    source.strName = "Source Tech";
    source.strLocation = "HQ";
    source.strPhone = "555-0142";
    source.strPhoneExt = "12";
    source.strStatus = "I";
    source.strComment = "front desk";
    source.strPagerNr = "5550199";
    source.strPagerWait = "30";
    source.strEMailAddr = "src@example.org";
    source.udf.UDFS[0] = "udf text";
    source.udf.UDFD[2] = COleDateTime(2023, 2, 28, 0, 0, 0);
    source.strPagerType = "2";
    source.strPagerPin = "1234";
    source.strWebPW = "webpw";
    source.strSkill = {"Hardware", "", "Network", "", "Software"};
    source.strAttach = {"<1>a.pdf", "", "<1>c.txt"};
    const long src = AddTechnician("SRC", "secret", 6, source);
    SetRight(23, true); // the skills are free text here

    auto dlg = OpenNew(QStringLiteral("CP"), src);
    EXPECT_EQ(Levels(*dlg)->currentData().toInt(), 6);
    EXPECT_EQ(Password(*dlg)->text(), QString());
    dlg->OnOK();
    ASSERT_TRUE(dlg->IsEnded());

    const auto all = StoredTechnicians();
    ASSERT_EQ(all.size(), 2u);
    const CTechnicianRecord& copy = all[1];
    EXPECT_EQ(copy.strHelpDeskID, "CP");
    EXPECT_EQ(copy.strPW, EncodeTechPassword("CP", "", 6)) << "no password, the source's level";
    // The copy is compared with the source as read back from the table, so whatever storing does
    // to a value affects both sides alike.
    const CTechnicianRecord stored = Stored(src);
    struct Field
    {
        const char* name;
        // A pointer to member lets one loop compare all the plain text fields, while the name
        // tells which one failed.
        std::string CTechnicianRecord::*member;
    } fields[] = {
        {"NAME", &CTechnicianRecord::strName},
        {"LOCATION", &CTechnicianRecord::strLocation},
        {"PHONE", &CTechnicianRecord::strPhone},
        {"PHONE_EXT", &CTechnicianRecord::strPhoneExt},
        {"STATUS", &CTechnicianRecord::strStatus},
        {"COMMENT", &CTechnicianRecord::strComment},
        {"PAGERNR", &CTechnicianRecord::strPagerNr},
        {"PAGER_WAIT", &CTechnicianRecord::strPagerWait},
        {"E-MAILADDR", &CTechnicianRecord::strEMailAddr},
        {"DEPARTMENT", &CTechnicianRecord::strDepartment},
        {"PAGERTYPE", &CTechnicianRecord::strPagerType},
        {"PAGERPIN", &CTechnicianRecord::strPagerPin},
        {"WEBPW", &CTechnicianRecord::strWebPW},
    };
    for (const Field& f : fields)
        EXPECT_EQ(copy.*f.member, stored.*f.member) << f.name;
    EXPECT_EQ(copy.strSkill, stored.strSkill);
    EXPECT_EQ(copy.strAttach, stored.strAttach);
    EXPECT_EQ(copy.udf.UDFS[0], "udf text");
    EXPECT_EQ(copy.udf.UDFD[2], stored.udf.UDFD[2]);
}

TEST_F(TechnicianDlgTest, ANewTechnicianGetsOneCountRecordWhichSavingAgainAndDeletingLeave)
{
    // The count record is written with the first save. The second save finds it there already and
    // must still succeed, and deleting the technician removes him but leaves the count.
    auto added = OpenNew(QStringLiteral("CT"));
    added->SetDlgItemText(CTechnicianDlg::IDC_TECH_NAME, QStringLiteral("Count Tech"));
    added->OnOK();
    ASSERT_TRUE(added->IsEnded());
    EXPECT_EQ(CountRecords("CT"), 1);

    const long recNo = g_CBTech().GetRecNo("CT");
    ASSERT_GT(recNo, 0);
    auto again = OpenStored(recNo);
    again->SetDlgItemText(CTechnicianDlg::IDC_TECH_NAME, QStringLiteral("Count Tech II"));
    again->OnOK();
    ASSERT_TRUE(again->IsEnded()) << "the counter table's refusal is no failure";
    EXPECT_EQ(Stored(recNo).strName, "Count Tech II");
    EXPECT_EQ(CountRecords("CT"), 1);

    qvtest::ScriptedUi ui;
    auto deleting = OpenStored(recNo);
    // The answer has to be scripted before OnDelete, which asks its question and acts on the reply
    // within the one call.
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this record?"), IDYES,
                     MB_YESNO | MB_ICONQUESTION);
    deleting->OnDelete();
    EXPECT_TRUE(ui.Done());
    ASSERT_TRUE(deleting->IsEnded());
    EXPECT_EQ(g_CBTech().FindID("CT"), 0);
    EXPECT_EQ(CountRecords("CT"), 1);
}

TEST_F(TechnicianDlgTest, DeleteWithoutTheRightOrAnsweredNoChangesNothing)
{
    const long recNo = AddTechnician("DT", "pw", 5);
    struct Case
    {
        const char* what;
        bool right13;
        std::optional<int> answer; // nothing: no question asked
    } cases[] = {
        {"without right 13", false, std::nullopt},
        {"answered No", true, IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The right to delete is decided when the dialog opens, so the login with or without it
        // comes before OpenStored.
        LogIn("BOSS", 0, c.right13);
        qvtest::ScriptedUi ui;
        if (c.answer)
            ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this record?"),
                             *c.answer);
        auto dlg = OpenStored(recNo);
        dlg->OnDelete();
        EXPECT_TRUE(ui.Done());
        // Without the right the question itself must not appear; a message count of 0 tells this
        // apart from a question answered No.
        EXPECT_EQ(ui.messages.size(), c.answer ? 1u : 0u);
        EXPECT_FALSE(dlg->IsEnded());
        // Both rows can share one record because neither may delete it.
        EXPECT_EQ(g_CBTech().FindID("DT"), 1);
    }
}

TEST_F(TechnicianDlgTest, ANewIdMustBeUnusedAmongStoredTechniciansAndIsTypedInCapitals)
{
    AddTechnician("USED", "pw", 5);
    const long gone = AddTechnician("GONE", "pw", 5);
    ASSERT_EQ(g_CBTech().DeleteRecord(gone), 1);
    {
        qvtest::ScriptedUi ui;
        auto dlg = OpenNew(QString());
        auto* id = dlg->Item<QLineEdit>(CTechnicianDlg::IDC_TECH_ID);
        // Key events in small letters go through the edit as typing does, so the capitals seen
        // next come from the edit itself and match the stored "USED".
        QTest::keyClicks(id, QStringLiteral("used"));
        EXPECT_EQ(id->text(), QStringLiteral("USED"));
        dlg->SetDlgItemText(CTechnicianDlg::IDC_TECH_NAME, QStringLiteral("Another"));
        ui.ExpectMessage(
            QStringLiteral("Technician ID already used. Please enter a different one."), IDOK,
            MB_OK | MB_ICONINFORMATION);
        dlg->OnOK();
        EXPECT_TRUE(ui.Done());
        EXPECT_FALSE(dlg->IsEnded());
        // The refused id is left selected, so that the next typing replaces it.
        EXPECT_EQ(id->selectedText(), QStringLiteral("USED"));
    }
    // The first dialog and its script ended with the block above, so the empty message list
    // checked below belongs to this dialog alone.
    qvtest::ScriptedUi ui;
    auto dlg = OpenNew(QStringLiteral("GONE"));
    dlg->SetDlgItemText(CTechnicianDlg::IDC_TECH_NAME, QStringLiteral("Back Again"));
    dlg->OnOK();
    EXPECT_TRUE(dlg->IsEnded()) << "a deleted technician's id is free";
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(g_CBTech().FindID("GONE"), 1);
}

TEST_F(TechnicianDlgTest, AnEmptyIdNameStatusOrLevelIsRefusedQuietly)
{
    // Each row starts from a technician that has an id and a name, and spoils one entry. The
    // refusal can then come only from that entry.
    struct Case
    {
        const char* what;
        std::function<void(CTechnicianDlg&)> spoil;
    } cases[] = {
        {"no id", [](CTechnicianDlg& d) { d.SetDlgItemText(CTechnicianDlg::IDC_TECH_ID, {}); }},
        {"no name", [](CTechnicianDlg& d) { d.SetDlgItemText(CTechnicianDlg::IDC_TECH_NAME, {}); }},
        {"no status",
         [](CTechnicianDlg& d) {
             // Index -1 is a combo box without a selection, which differs from choosing an entry
             // with an empty text.
             Identification(d)
                 .Item<QComboBox>(CTechnicianIdentificationDlg::IDC_STATUS)
                 ->setCurrentIndex(-1);
         }},
        {"no level", [](CTechnicianDlg& d) { Levels(d)->setCurrentIndex(-1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::ScriptedUi ui;
        auto dlg = OpenNew(QStringLiteral("QT"));
        dlg->SetDlgItemText(CTechnicianDlg::IDC_TECH_NAME, QStringLiteral("Quiet"));
        c.spoil(*dlg);
        dlg->OnOK();
        EXPECT_FALSE(dlg->IsEnded());
        EXPECT_TRUE(ui.messages.empty());
        // The refusal is one beep and no message box; the dialog stays open and nothing reaches
        // the table.
        EXPECT_EQ(ui.beeps.size(), 1u);
        EXPECT_TRUE(StoredTechnicians().empty());
    }
}

// A technician whose code lost its level cannot have password or level changed here, but the
// rest of his record still can.
TEST_F(TechnicianDlgTest, ATechnicianWhoseCodeCarriesNoLevelKeepsItAndCanStillBeEdited)
{
    CTechnicianRecord record;
    const long recNo = AddTechnician("NL", "pw", 4);
    record = Stored(recNo);
    record.strPW = CodeWithoutLevel("NL");
    record.bChanged = 1;
    ASSERT_EQ(g_CBTech().SaveRecord(recNo, record), 1);

    qvtest::ScriptedUi ui;
    auto dlg = OpenStored(recNo);
    // No entry matches a missing level, so the list shows no choice. For a new technician that
    // blocks OK, but here the list is locked and saving must go through.
    EXPECT_EQ(Levels(*dlg)->currentIndex(), -1);
    Identification(*dlg).SetDlgItemText(CTechnicianIdentificationDlg::IDC_PHONE,
                                        QStringLiteral("555-0177"));
    dlg->OnOK();
    EXPECT_TRUE(dlg->IsEnded());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(Stored(recNo).strPhone, "555-0177");
    // The code must come back byte for byte: storing the phone number may neither repair it nor
    // build a new one.
    EXPECT_EQ(Stored(recNo).strPW, record.strPW);
}

TEST_F(TechnicianDlgTest, TheLevelListOffersLevelsFromOnesOwnWhenEditableElseAllTen)
{
    // With an editable list, nobody can hand out more privilege than he has: level 3 is offered
    // nothing below 3. The locked list only displays, so it holds all ten, and a technician above
    // one's own level still shows the right entry.
    struct Case
    {
        const char* what;
        int ownLevel;
        int recordLevel;
        std::vector<int> offered;
        int selected;
    } cases[] = {
        {"level 3 edits a level 5 technician", 3, 5, {3, 4, 5, 6, 7, 8, 9}, 5},
        {"level 5 sees a level 3 technician", 5, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 3},
    };
    const long a = AddTechnician("LA", "pw", 5);
    const long b = AddTechnician("LB", "pw", 3);
    // A level without a name is not offered for choosing.
    g_SystemSettings.aSecurityLevels[8].szName[0] = '\0';
    WriteSettings();
    // Level 8 lost its name above, so it drops out of the editable list. The second row keeps it,
    // since the locked list shows nameless levels too.
    cases[0].offered = {3, 4, 5, 6, 7, 9};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogIn("BOSS", c.ownLevel);
        auto dlg = OpenStored(c.recordLevel == 5 ? a : b);
        EXPECT_EQ(OfferedLevels(*dlg), c.offered);
        EXPECT_EQ(Levels(*dlg)->currentData().toInt(), c.selected);
    }
}

TEST_F(TechnicianDlgTest, ARemovedDepartmentGivesTheFillersMessageAndIsStoredEmpty)
{
    // "IT" is the only department given a name here, so the record's "GONE" has no entry to match.
    std::snprintf(g_SystemSettings.aszDepartments[0], 11, "IT");
    WriteSettings();
    CTechnicianRecord record;
    record.strDepartment = "GONE";
    const long recNo = AddTechnician("DP", "pw", 5, record);

    qvtest::ScriptedUi ui;
    // The script comes before the opening because the lists are filled, and the message raised,
    // while the dialog is being set up.
    ui.ExpectMessage(QStringLiteral(
        "The status for this record does not exist, we have changed it to the default."));
    auto dlg = OpenStored(recNo);
    EXPECT_TRUE(ui.Done());
    auto* departments
        = Identification(*dlg).Item<QComboBox>(CTechnicianIdentificationDlg::IDC_DEPARTMENT);
    // Entry 0 is the empty one. Nothing else is touched before OK, so opening and saving alone
    // replaces "GONE" with an empty department.
    EXPECT_EQ(departments->currentIndex(), 0);
    EXPECT_EQ(departments->currentText(), QString());
    dlg->OnOK();
    ASSERT_TRUE(dlg->IsEnded());
    EXPECT_EQ(Stored(recNo).strDepartment, "");
}

TEST_F(TechnicianDlgTest, AWriteThatFailsKeepsTheDialogOpenAndTheTableAsItWas)
{
    const long recNo = AddTechnician("OLD", "pw", 5);
    struct Case
    {
        const char* what;
        int bNew;
        QString id;
    } cases[] = {
        {"a new technician", 1, QStringLiteral("NEW")},
        {"a stored technician", 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::ScriptedUi ui;
        CTechnicianDlg dlg(c.bNew, c.id, 0, -1);
        // The record number is set in both rows, but only the row with bNew 0 edits that record.
        dlg.m_nRecordNumber = static_cast<int>(recNo);
        ASSERT_TRUE(dlg.InitDialog());
        dlg.SetDlgItemText(CTechnicianDlg::IDC_TECH_NAME, QStringLiteral("Changed"));
        // The technician table goes away under the open dialog: the write cannot reach it.
        const std::optional<std::filesystem::path> found
            = qv::os::FindExisting(env.dir / "CBTECH.DBF");
        ASSERT_TRUE(found);
        const std::filesystem::path table = *found;
        const std::filesystem::path away = table.string() + ".away";
        // The table is closed before it is moved. A file still held open could refuse the renaming
        // on Windows, or on other systems take the write under its new name.
        g_CBTech().Close();
        std::filesystem::rename(table, away);
        ui.ExpectMessage(QStringLiteral("The technician could not be saved."), IDOK,
                         MB_OK | MB_ICONERROR);
        dlg.OnOK();
        // The table returns before the checks, since StoredTechnicians reads it to show that "Tech
        // OLD" is unchanged.
        std::filesystem::rename(away, table);
        EXPECT_TRUE(ui.Done());
        EXPECT_FALSE(dlg.IsEnded());
        const auto all = StoredTechnicians();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].strName, "Tech OLD");
        // A technician who could not be stored must not leave a count record behind.
        EXPECT_EQ(CountRecords("NEW"), 0);
    }
}

TEST_F(TechnicianDlgTest, WithoutRight12TheDialogRefusesToOpen)
{
    // The fixture's SetUp logged BOSS in at level 0 with this right, so it is taken from that
    // level and written to the settings file as well.
    g_SystemSettings.aSecurityLevels[0].abRights[CTechnicianDlg::kRightEditTechnician] = 0;
    WriteSettings();
    qvtest::ScriptedUi ui;
    ui.ExpectMessage(
        QStringLiteral("Your security level does not allow adding or editing Technicians."), IDOK,
        MB_OK | MB_ICONERROR);
    CTechnicianDlg dlg(1, QStringLiteral("NO"), 0, -1);
    // DoModal must return by itself after the message; nothing here would close a dialog that did
    // open.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(ui.Done());
}

TEST_F(TechnicianDlgTest, TheLocationPickerFillsTheLocationAndClearEmptiesIt)
{
    CTechnicianRecord record;
    record.strLocation = "HQ";
    auto dlg = OpenStored(AddTechnician("LP", "pw", 5, record));
    CTechnicianIdentificationDlg& page = Identification(*dlg);
    using P = CTechnicianIdentificationDlg;
    // The location cannot be typed, only picked or cleared, and the Clear button is enabled just
    // while there is something to clear.
    EXPECT_TRUE(page.Item<QLineEdit>(P::IDC_LOCATION)->isReadOnly());
    EXPECT_TRUE(page.GetDlgItem(P::IDC_CLEAR_LOCATION)->isEnabled());
    page.Item<QPushButton>(P::IDC_CLEAR_LOCATION)->click();
    EXPECT_EQ(page.GetDlgItemText(P::IDC_LOCATION), QString());
    EXPECT_FALSE(page.GetDlgItem(P::IDC_CLEAR_LOCATION)->isEnabled());
    // Hands the page a location directly, without opening the picker.
    page.TakeLocation("BRANCH");
    EXPECT_TRUE(page.GetDlgItem(P::IDC_CLEAR_LOCATION)->isEnabled());
    dlg->OnOK();
    ASSERT_TRUE(dlg->IsEnded());
    EXPECT_EQ(StoredTechnicians()[0].strLocation, "BRANCH");
}

TEST_F(TechnicianDlgTest, TheMemoOfANewTechnicianWaitsForItsId)
{
    // Without an id there is nothing to attach a memo to, so the command answers with a message
    // and the memo is not started.
    qvtest::ScriptedUi ui;
    ui.ExpectMessage(QStringLiteral("Please save the technician first, then add the memo."), IDOK,
                     MB_OK | MB_ICONERROR);
    auto dlg = OpenNew(QString());
    dlg->OnAddEditMemo();
    EXPECT_TRUE(ui.Done());
}

TEST_F(TechnicianDlgTest, TheOpenerAddsATechnicianAndHandsBackItsId)
{
    InstallTechnicianDialog();
    ASSERT_TRUE(HasSearchOpener(SearchKind::Technicians));
    // OpenSearchRecord blocks until the dialog closes, so the timer is set first; it fires once
    // the dialog's own event loop runs, fills in the name and presses OK.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<CTechnicianDlg*>(w); dlg && dlg->isVisible()) {
                EXPECT_EQ(dlg->GetDlgItemText(CTechnicianDlg::IDC_TECH_ID), QStringLiteral("OPN"));
                dlg->SetDlgItemText(CTechnicianDlg::IDC_TECH_NAME, QStringLiteral("Opened"));
                dlg->Item<QPushButton>(IDOK)->click();
                // Leaves once the visible dialog is handled; getting past the loop means that none
                // was open, which is reported as a failure.
                return;
            }
        ADD_FAILURE() << "no Technician dialog";
    });
    std::string storedKey;
    SearchOpenRequest request;
    request.bNew = 1;
    request.strKey = "OPN";
    // The opener writes the stored id through this pointer, so the string must live until the call
    // returns.
    request.pStoredKey = &storedKey;
    EXPECT_EQ(OpenSearchRecord(SearchKind::Technicians, nullptr, request), IDOK);
    // The opener is registered for the whole process, so it is removed again before other tests
    // run.
    UninstallTechnicianDialog();
    EXPECT_EQ(storedKey, "OPN");
    EXPECT_EQ(g_CBTech().FindID("OPN"), 1);
    EXPECT_EQ(CountRecords("OPN"), 1);
}

} // namespace
