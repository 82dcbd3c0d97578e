// The Export dialog with Select Fields on the demo directory, the location picker and the
// admission of a locked-out technician.
#include "CAdmitTechDlg.h"
#include "CExportDlg.h"
#include "CImportDlg.h"
#include "CImportGrid.h"
#include "CSelectFieldsDlg.h"
#include "CSelectLocationDlg.h"
#include "EngineContext.h"
#include "ExchangeExport.h"
#include "ImportFieldTable.h"
#include "ModalScript.h"
#include "PeopleTables.h"
#include "Screenshot.h"
#include "SupervisorSession.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace qv::overseer;

// Tests the export dialog with its field picker, the location picker and the admission of a
// technician, then takes a picture of each exchange dialog. The choice of fields is shared state:
// g_nExchangeSet names the current set, and nColumnSlot in the import field table holds a field's
// position from 0, or -1 when it is not chosen. Both dialogs work on that table, so a pick in one
// is seen by the other, and tests that use the picker alone reset it first. Modal dialogs and
// message boxes need their answers queued before the click that opens them.
std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps each "\r\n" as it was written, so the exact comparison also covers the
    // line ends.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

QStringList Texts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// A caption that is not found must not pass as "not chosen": a negative index becomes a huge
// size_t and at() throws.
int SlotOf(int set, const char* caption)
{
    return ImportFieldTable().at(static_cast<size_t>(FindImportField(set, caption))).nColumnSlot;
}

// Picks the available fields by caption, in this order, with "Add >>".
void AddFields(CSelectFieldsDlg& dialog, const QStringList& captions)
{
    for (const QString& caption : captions) {
        // Exactly one match is required, so a caption that is misspelled or has already been
        // picked stops the helper here.
        const auto found = dialog.Available()->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        dialog.Available()->setCurrentItem(found.front());
        dialog.Item<QPushButton>(CSelectFieldsDlg::IDC_ADD)->click();
    }
}

class ExportDlgTest : public LoggedInSupervisorTest
{
protected:
    // Exported files go to a temporary directory of their own, apart from the tables in dataDir.
    qvtest::TempDir out;
};

TEST_F(ExportDlgTest, SelectFieldsCancelKeepsTheChoiceAndASetChangeDropsIt)
{
    CExportDlg dialog;
    dialog.InitDialog();
    ModalScript script;
    // Scripted before OnSelectFields, because that call does not return until the picker has
    // closed.
    script.Then<CSelectFieldsDlg>([](CSelectFieldsDlg& fields) {
        fields.Item<QPushButton>(CSelectFieldsDlg::IDC_ADD_ALL)->click();
        // Cancel closes the picker but does not take Add All back: the fields were given their
        // slots at the click.
        fields.Item<QPushButton>(IDCANCEL)->click();
    });
    dialog.OnSelectFields();
    EXPECT_TRUE(script.Done());
    // Every ticket field, in table order, listed as soon as the picker closed.
    const QStringList chosen = Texts(dialog.Chosen());
    ASSERT_GT(chosen.size(), 10);
    EXPECT_EQ(chosen.front(), "Ticket Number");
    EXPECT_EQ(chosen.at(1), "Taken By");
    // The slot of a field is its place in the list, counted from 0.
    EXPECT_EQ(SlotOf(kSetTickets, "Status"), chosen.indexOf("Status"));

    // Switching to users empties the list and also resets the ticket fields' slots to -1, so the
    // old choice does not linger in the shared table.
    dialog.Item<QRadioButton>(CExportDlg::IDC_USER)->click();
    EXPECT_EQ(dialog.Chosen()->count(), 0);
    EXPECT_EQ(SlotOf(kSetTickets, "Ticket Number"), -1);
    // With nothing chosen, OK reports it and leaves the dialog open, without asking for a file
    // name.
    ui.ExpectMessage("No fields selected", IDOK, MB_ICONSTOP);
    dialog.Item<QPushButton>(IDOK)->click();
    EXPECT_FALSE(dialog.IsEnded());
}

TEST_F(ExportDlgTest, WritesTheChosenFieldsInTableOrder)
{
    // With names, the file starts with a Set line and a FldNames line. The fixed form pads behind
    // the closing quote, so "ADM" is followed by a blank before the comma.
    struct Case
    {
        const char* name;
        bool names;
        bool fixed;
        std::string expected;
    };
    // Chosen as Status, Ticket Number, Taken By; the demo tickets are all taken by ADM.
    const Case cases[] = {
        {"with names", true, false,
         "Set=TICK\r\nFldNames=\"Ticket Number\",\"Taken By\",\"Status\"\r\n"
         "\"000001\",\"ADM\",\"O\"\r\n\"000002\",\"ADM\",\"O\"\r\n\"000003\",\"ADM\",\"O\"\r\n"
         "\"000004\",\"ADM\",\"C\"\r\n"},
        {"without names", false, false,
         "\"000001\",\"ADM\",\"O\"\r\n\"000002\",\"ADM\",\"O\"\r\n\"000003\",\"ADM\",\"O\"\r\n"
         "\"000004\",\"ADM\",\"C\"\r\n"},
        {"fixed", false, true,
         "\"000001\",\"ADM\" ,\"O\"\r\n\"000002\",\"ADM\" ,\"O\"\r\n\"000003\",\"ADM\" ,\"O\"\r\n"
         "\"000004\",\"ADM\" ,\"C\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case picks the same three fields, and AddFields fails unless they are available
        // again. A new export dialog must therefore start without the choice of the case before.
        CExportDlg dialog;
        dialog.InitDialog();
        ModalScript script;
        script.Then<CSelectFieldsDlg>([](CSelectFieldsDlg& fields) {
            AddFields(fields, {"Status", "Ticket Number", "Taken By"});
            fields.Item<QPushButton>(IDOK)->click();
        });
        dialog.Item<QPushButton>(CExportDlg::IDC_SELECT_FIELDS)->click();
        // The list keeps the order of picking, while the file follows the field table: Ticket
        // Number, Taken By, Status.
        EXPECT_EQ(Texts(dialog.Chosen()), QStringList({"Status", "Ticket Number", "Taken By"}));
        // Set either way, so that no case depends on the state the box starts in.
        dialog.CheckDlgButton(CExportDlg::IDC_FIELD_NAMES, c.names ? BST_CHECKED : BST_UNCHECKED);
        if (c.fixed)
            dialog.Item<QRadioButton>(CExportDlg::IDC_FIXED)->click();
        const fs::path file = out / (std::string(c.name) + ".txt");
        // A cancelled file chooser writes nothing and keeps the dialog.
        ui.ExpectFileName("");
        dialog.Item<QPushButton>(IDOK)->click();
        EXPECT_FALSE(dialog.IsEnded());
        EXPECT_FALSE(fs::exists(file));
        // The second OK uses the same dialog and the same choice, which shows that cancelling the
        // file chooser lost nothing.
        ui.ExpectFileName(QString::fromStdString(file.string()));
        ui.ExpectMessage("File written successfully!", IDOK, MB_ICONINFORMATION);
        dialog.Item<QPushButton>(IDOK)->click();
        EXPECT_TRUE(dialog.IsEnded());
        EXPECT_EQ(ReadFile(file), c.expected);
    }
}

TEST_F(ExportDlgTest, ExportDialogPicture)
{
    CExportDlg dialog;
    dialog.InitDialog();
    // The choice is made directly in the shared table and not through the picker.
    // FillChosenFieldList then builds the list from the slots, in slot order.
    g_nExchangeSet = kSetUsers;
    ChooseExportField(kSetUsers, "Name");
    ChooseExportField(kSetUsers, "Location");
    CExportDlg::FillChosenFieldList(dialog.Chosen());
    EXPECT_EQ(Texts(dialog.Chosen()), QStringList({"Name", "Location"}));
    EXPECT_FALSE(qvtest::SaveScreenshot(&dialog, "export_dialog").empty());
}

class SelectFieldsDlgTest : public LoggedInSupervisorTest
{
protected:
    // The slots and the current set are globals that outlive a test, so a choice left by an
    // earlier one would change the numbering here.
    void SetUp() override
    {
        LoggedInSupervisorTest::SetUp();
        ResetColumnSlots();
        g_nExchangeSet = kSetTickets;
    }
};

TEST_F(SelectFieldsDlgTest, RemovingTheFirstOfTwoRenumbersTheOther)
{
    CSelectFieldsDlg dialog;
    dialog.InitDialog();
    AddFields(dialog, {"Ticket Number", "Taken By"});
    EXPECT_EQ(SlotOf(kSetTickets, "Ticket Number"), 0);
    EXPECT_EQ(SlotOf(kSetTickets, "Taken By"), 1);
    // A picked field leaves the available list, so it cannot be added twice.
    EXPECT_FALSE(dialog.Available()->findItems("Taken By", Qt::MatchExactly).size());
    dialog.Selected()->setCurrentRow(0);
    dialog.Item<QPushButton>(CSelectFieldsDlg::IDC_REMOVE)->click();
    EXPECT_EQ(SlotOf(kSetTickets, "Ticket Number"), -1);
    // Taking out slot 0 moves the next field from 1 to 0, so the numbering has no gap.
    EXPECT_EQ(SlotOf(kSetTickets, "Taken By"), 0);
    EXPECT_EQ(Texts(dialog.Selected()), QStringList({"Taken By"}));
    // The removed field returns to its place at the top of the available list and is not appended
    // at the end.
    EXPECT_EQ(dialog.Available()->item(0)->text(), "Ticket Number");
}

TEST_F(SelectFieldsDlgTest, RemoveAllClearsTheSlotsOfEverySet)
{
    // Chooses a field of another set than the current one, to see what the buttons do to it.
    ChooseExportField(kSetUsers, "Name");
    ASSERT_EQ(SlotOf(kSetUsers, "Name"), 0);
    CSelectFieldsDlg dialog;
    dialog.InitDialog();
    dialog.Item<QPushButton>(CSelectFieldsDlg::IDC_ADD_ALL)->click();
    // Add All numbers the current set alone, from 0.
    EXPECT_EQ(SlotOf(kSetTickets, "Ticket Number"), 0);
    EXPECT_EQ(SlotOf(kSetUsers, "Name"), -1);
    EXPECT_EQ(dialog.Available()->count(), 0);
    // Add All has just cleared this field, so it is chosen again. Otherwise Remove All would have
    // nothing to clear outside the ticket set.
    ChooseExportField(kSetUsers, "Name");
    dialog.Item<QPushButton>(CSelectFieldsDlg::IDC_REMOVE_ALL)->click();
    // Goes through the rows of all sets, not just the current one.
    for (const ImportField& row : ImportFieldTable())
        EXPECT_EQ(row.nColumnSlot, -1) << row.szCaption;
    EXPECT_EQ(dialog.Selected()->count(), 0);
}

TEST_F(SelectFieldsDlgTest, ButtonsWithoutASelectionDoNothing)
{
    CSelectFieldsDlg dialog;
    dialog.InitDialog();
    // Row -1 means no current item. The selected list is still empty, so Remove has nothing to act
    // on either.
    dialog.Available()->setCurrentRow(-1);
    dialog.Item<QPushButton>(CSelectFieldsDlg::IDC_ADD)->click();
    dialog.Item<QPushButton>(CSelectFieldsDlg::IDC_REMOVE)->click();
    EXPECT_EQ(dialog.Selected()->count(), 0);
    for (const ImportField& row : ImportFieldTable())
        EXPECT_EQ(row.nColumnSlot, -1) << row.szCaption;
}

class SelectLocationDlgTest : public LoggedInSupervisorTest
{
protected:
    // Adds a location that sorts first by id and by city but last by name, so a sort by the wrong
    // column shows up in the order of the rows.
    void SetUp() override
    {
        LoggedInSupervisorTest::SetUp();
        CLocationRecord record;
        record.strLocationID = "AAA";
        record.strCompany = "Zulu Works";
        record.strCity = "Abbotsford";
        record.strStatus = "A";
        ASSERT_EQ(qv::overseer::g_CBLoc().AppendRecord(record), 0);
    }

    static QStringList Ids(const QTreeWidget* list)
    {
        QStringList ids;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            ids << list->topLevelItem(i)->text(0);
        return ids;
    }
    // Uses a real mouse click, so the header's own click handling is tested too. The point lies 5
    // pixels inside the left edge of the column, at half the header's height.
    static void ClickHeading(QTreeWidget* list, int column)
    {
        QHeaderView* header = list->header();
        const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
};

TEST_F(SelectLocationDlgTest, SortsByAClickedColumnAndPositionsTheTable)
{
    CSelectLocationDlg dialog;
    dialog.InitDialog();
    // Shown before any clicking, because the header and row positions are worked out from the
    // layout.
    dialog.show();
    QTreeWidget* list = dialog.List();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->headerItem()->text(2), "Name");
    // The table starts on the first row's record.
    EXPECT_EQ(qv::overseer::g_CBLoc().Slot(1), list->topLevelItem(0)->text(0).toStdString());

    // The cases build on one another: each click sorts the list that the one before left behind.
    struct Case
    {
        int column;
        QStringList ids;
    };
    const Case cases[] = {
        {0, {"AAA", "BR1", "HQ"}},
        {2, {"BR1", "HQ", "AAA"}}, // Harbour, Sarvello, Zulu
        {2, {"BR1", "HQ", "AAA"}}, // a second click keeps the order
        {3, {"AAA", "BR1", "HQ"}}, // Abbotsford, Portsmouth, Springfield
    };
    for (const Case& c : cases) {
        ClickHeading(list, c.column);
        EXPECT_EQ(Ids(list), c.ids) << c.column;
    }
    // A click on a row puts the table on its record; OK returns its id.
    QTreeWidgetItem* hq = list->topLevelItem(2);
    // The last sort was by column 3, which leaves HQ in the third row. The click goes to the
    // middle of the row's visible area.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(hq).center());
    EXPECT_EQ(qv::overseer::g_CBLoc().Slot(1), "HQ");
    dialog.Item<QPushButton>(IDOK)->click();
    EXPECT_TRUE(dialog.IsEnded());
    EXPECT_EQ(dialog.ModalResult(), IDOK);
    EXPECT_EQ(dialog.m_szLocationId, "HQ");
    // The global pointer to the list must be cleared when the dialog ends, so that it does not
    // point at a list that is gone.
    EXPECT_EQ(g_pLocationList, nullptr);
}

TEST_F(SelectLocationDlgTest, OkWithoutASelectionStaysAndCancelReturnsNothing)
{
    CSelectLocationDlg dialog;
    dialog.InitDialog();
    // OK without a selection neither closes the dialog nor returns an id. Cancel then ends it and
    // leaves the id empty.
    dialog.List()->clearSelection();
    dialog.Item<QPushButton>(IDOK)->click();
    EXPECT_FALSE(dialog.IsEnded());
    dialog.Item<QPushButton>(IDCANCEL)->click();
    EXPECT_EQ(dialog.ModalResult(), IDCANCEL);
    EXPECT_TRUE(dialog.m_szLocationId.isEmpty());
    EXPECT_EQ(g_pLocationList, nullptr);
}

class AdmitTechDlgTest : public LoggedInSupervisorTest
{
protected:
    // The ONLINE flag of a technician's counter record, "" when it has none.
    std::string OnlineFlag(const char* id)
    {
        // Both the type and the trimmed key must match, so a record of another type with the same
        // key is passed over. A table that does not open also gives "".
        CODE4 c4;
        DATA4* d4 = d4open(&c4, (fs::path(dataDir) / "CBSYNC.DBF").string().c_str());
        std::string flag;
        if (!d4)
            return flag;
        for (int rc = d4top(d4); rc == r4success; rc = d4skip(d4, 1)) {
            std::string key = f4str(d4field(d4, "KEY"));
            key.erase(key.find_last_not_of(' ') + 1);
            if (f4long(d4field(d4, "TYPE")) == kSyncTypeTech && key == id)
                flag = f4str(d4field(d4, "ONLINE"));
        }
        d4close(d4);
        return flag;
    }
};

TEST_F(AdmitTechDlgTest, ReportsWhatTheCounterTableDid)
{
    // Puts the technician on line first, so that the "0" at the end is a change made by the
    // dialog.
    MarkOnline({"JD"});
    ASSERT_EQ(OnlineFlag("JD"), "1");
    struct Case
    {
        const char* id;
        const char* message; // nullptr: none
        unsigned type;
    };
    // The order matters: the first case clears the flag, so the second meets a technician who is
    // already off line. An empty id brings no message at all.
    const Case cases[] = {
        {"JD", "Sync updated", MB_ICONINFORMATION},
        {"JD", "Sync updated", MB_ICONINFORMATION}, // not on line any more: still admitted
        {"ZZ", "Technician ZZ was not found in the counter table; Sync NOT updated.", MB_ICONSTOP},
        {"", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CAdmitTechDlg dialog;
        dialog.InitDialog();
        dialog.SetDlgItemText(CAdmitTechDlg::IDC_TECH_ID, QString::fromLatin1(c.id));
        if (c.message)
            ui.ExpectMessage(QString::fromLatin1(c.message), IDOK, c.type);
        dialog.Item<QPushButton>(IDOK)->click();
        // The dialog ends with IDOK in all four cases, even when the technician was not found.
        // Only the message tells them apart.
        EXPECT_EQ(dialog.ModalResult(), IDOK);
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(OnlineFlag("JD"), "0");
}

TEST_F(AdmitTechDlgTest, ALockedRecordIsReportedAndLeftAsItWas)
{
    MarkOnline({"MS"});
    // A separate engine context holds the lock, in the way another program would, while the dialog
    // works through the shared one.
    CODE4 c4;
    DATA4* d4 = d4open(&c4, (fs::path(dataDir) / "CBSYNC.DBF").string().c_str());
    ASSERT_NE(d4, nullptr);
    // Stays -1 when no record matches, and the check below then stops the test before it tries to
    // lock anything.
    long recNo = -1;
    for (int rc = d4top(d4); rc == r4success; rc = d4skip(d4, 1)) {
        std::string key = f4str(d4field(d4, "KEY"));
        key.erase(key.find_last_not_of(' ') + 1);
        if (f4long(d4field(d4, "TYPE")) == kSyncTypeTech && key == "MS")
            recNo = d4recNoLow(d4);
    }
    ASSERT_GT(recNo, 0);
    ASSERT_EQ(d4lock(d4, recNo), 0);
    const int wait = g_Code4Sync().lockWaitMs;
    // Shortens the wait for the lock to 50 ms so that the refusal comes quickly. The setting
    // belongs to the shared context, so the old value is kept and put back after the click.
    g_Code4Sync().lockWaitMs = 50;
    CAdmitTechDlg dialog;
    dialog.InitDialog();
    dialog.SetDlgItemText(CAdmitTechDlg::IDC_TECH_ID, "MS");
    ui.ExpectMessage("The counter table record of technician MS could not be locked; Sync NOT "
                     "updated.",
                     IDOK, MB_ICONSTOP);
    dialog.Item<QPushButton>(IDOK)->click();
    g_Code4Sync().lockWaitMs = wait;
    // The lock is held until the dialog has given its answer, and is released before OnlineFlag
    // opens the table again.
    d4unlock(d4);
    d4close(d4);
    EXPECT_EQ(OnlineFlag("MS"), "1");
}

} // namespace

namespace {

// Adds nothing to the logged-in fixture; it gives the picture test a name of its own.
class ExchangeDialogPictures : public LoggedInSupervisorTest
{
};

TEST_F(ExchangeDialogPictures, EveryDialogRendersWithItsControls)
{
    // The dialogs below read the shared set and slots, so both are put in a known state with one
    // chosen user field.
    g_nExchangeSet = kSetUsers;
    ResetColumnSlots();
    ChooseExportField(kSetUsers, "Name");
    struct Case
    {
        const char* name;
        // A function and not a finished dialog, so that each dialog is built only when its turn
        // comes and is destroyed before the next one is made.
        std::function<std::unique_ptr<CDialog>()> make;
        int control; // a control the picture must hold
    };
    const Case cases[] = {
        {"select_fields", [] { return std::make_unique<CSelectFieldsDlg>(); },
         CSelectFieldsDlg::IDC_REMOVE_ALL},
        {"select_location", [] { return std::make_unique<CSelectLocationDlg>(); },
         CSelectLocationDlg::IDC_LIST},
        {"admit_tech", [] { return std::make_unique<CAdmitTechDlg>(); },
         CAdmitTechDlg::IDC_TECH_ID},
        {"field_select", [] { return std::make_unique<CFieldSelectDlg>(kSetUsers, 0); },
         CFieldSelectDlg::IDC_FIELDS},
        {"new_location", [] { return std::make_unique<CNewLocationDlg>("ANNEX"); },
         CNewLocationDlg::IDC_LOCATION_ID},
        {"date_format", [] { return std::make_unique<CDateFormatDlg>(); },
         CDateFormatDlg::IDC_FIRST_FORMAT + 7},
        {"import_options", [] { return std::make_unique<CImportOptionsDlg>(); },
         CImportOptionsDlg::IDC_SEPARATOR},
        {"import_target", [] { return std::make_unique<CImportTargetDlg>(); },
         CImportTargetDlg::IDC_COMPONENTS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CDialog> dialog = c.make();
        dialog->InitDialog();
        // Ends the test if the control is missing, since the visibility check below uses the
        // pointer.
        ASSERT_NE(dialog->GetDlgItem(c.control), nullptr);
        EXPECT_FALSE(qvtest::SaveScreenshot(dialog.get(), c.name).empty());
        // isVisible is true only while the dialog itself is shown too, so a control that exists
        // but is hidden fails here.
        EXPECT_TRUE(dialog->GetDlgItem(c.control)->isVisible());
    }
}

} // namespace
