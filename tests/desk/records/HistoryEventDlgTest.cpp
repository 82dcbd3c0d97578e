// The History Event dialog on a fixture directory: new events with their presets, the rows and
// the working copy, deletes, the asset-number check, the right, no-date and unassigned events,
// and a failed write.
#include "CDatePicker.h"
#include "CHistoryEventDlg.h"
#include "EquipmentDlgFixture.h"
#include "FakeClock.h"
#include "FixedText.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "ShellRecorder.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>

namespace {

using Dlg = CHistoryEventDlg;

// Answers the pickers instead of the Search dialog; an empty queue answers Cancel.
class PickingHistoryDlg : public CHistoryEventDlg
{
public:
    using CHistoryEventDlg::CHistoryEventDlg;
    // Counts a run before the answer is looked up, so a cancelled picker counts as well. The
    // asset-number test depends on this to tell a picker that was offered and cancelled from one
    // that was not run.
    std::optional<std::string> RunEquipmentPicker() override
    {
        ++equipmentRuns;
        return Next(equipment);
    }
    std::optional<std::string> RunTechnicianPicker() override { return Next(technicians); }
    std::optional<std::string> RunVendorPicker() override { return Next(vendors); }
    std::optional<CComponentRecord> RunComponentPicker() override { return Next(components); }

    // Queue the answers before the action that runs the picker; they are taken from the front, one
    // for each run. An entry of nullopt is an explicit Cancel, while an empty string is a real
    // answer, as in the case where the technician becomes unassigned.
    std::deque<std::optional<std::string>> equipment, technicians, vendors;
    std::deque<std::optional<CComponentRecord>> components;
    int equipmentRuns = 0;

private:
    // Takes the queue by reference so that an answer is used up. It is copied before pop_front(),
    // which destroys the element that front() refers to.
    template<class T> std::optional<T> Next(std::deque<std::optional<T>>& answers)
    {
        if (answers.empty())
            return std::nullopt;
        std::optional<T> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// One stored event as the table holds it, dates as their stored texts.
struct StoredEvent
{
    // The order of these members matters: Stored() fills the struct by position, and two
    // neighbouring strings swapped here would still compile.
    std::string id, date, time, tech, type, desc, vendor, amount, evaluation, ticket, ctype, cid,
        cdesc, serial;
    bool deleted = false;
};

// Tests follow one pattern: store rows, queue the expected messages and picker answers, add events
// by record number (-1 for a new one), initialise the dialog, act, then read the table back
// through Stored(). ui.Done() at the end checks that the script was used up.
class HistoryEventDlgTest : public EquipmentDlgFixture
{
protected:
    // Signs in technician JD, the name a new event is expected to carry. Tests that call Fresh()
    // and expect JD write it again afterwards.
    void SetUp() override
    {
        EquipmentDlgFixture::SetUp();
        std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "JD");
    }
    // The technician is a global that outlives the fixture, so it is emptied here to keep JD out
    // of the next test.
    void TearDown() override
    {
        g_szCurTechID[0] = '\0';
        EquipmentDlgFixture::TearDown();
    }
    // Appends events with the given fields, in order; record numbers from 1.
    void StoreEvents(const std::vector<FieldValues>& events)
    {
        // The index counts from 0 and the records from 1: events[0] becomes record 1, the one
        // AddEventRecord(1) opens. The reference capture needs the vector to live only for this
        // call.
        AppendRows("CBEQHIST", int(events.size()), [&](int i) { return events[size_t(i)]; });
    }
    // Reads the table from the first record up to the first one that does not load. Deleted
    // records are returned too, with their flag set, so the size counts everything ever appended:
    // four events with two deleted still give 4. Element n - 1 is record n.
    static std::vector<StoredEvent> Stored()
    {
        std::vector<StoredEvent> events;
        CBEqHist& table = g_CBEqHist();
        for (long n = 1;; ++n) {
            CEquipHistoryRecord r;
            if (!table.LoadRecord(n, r))
                break;
            // The date and time come from the table's own buffers and not from the record, so they
            // have to be copied before the next LoadRecord() replaces them. The list follows the
            // member order of StoredEvent.
            events.push_back({r.strEquipID, table.szTranDate, table.szTranTime, r.strTechID,
                              r.strEventType, r.strDesc, r.strVendor, r.strAmount, r.strEvaluation,
                              r.strTicketNr, r.strCType, r.strCID, r.strCmpntDesc, r.strCSerNo,
                              r.bDeleted != 0});
        }
        return events;
    }
    // Keeps the record order and any duplicates, so an event appended twice shows up as a repeated
    // id.
    static std::vector<std::string> LiveIds()
    {
        std::vector<std::string> ids;
        for (const StoredEvent& e : Stored())
            if (!e.deleted)
                ids.push_back(e.id);
        return ids;
    }
    // The columns used in these tests are 0 asset number, 1 date, 2 technician, 3 event type, 4
    // description, 5 vendor, 6 amount, 8 ticket and 10 component id. The row must exist:
    // topLevelItem() gives null outside the list.
    static QString Cell(Dlg& dlg, int row, int column)
    {
        return dlg.List()->topLevelItem(row)->text(column);
    }
    static bool ApplyEnabled(Dlg& dlg) { return dlg.GetDlgItem(Dlg::IDC_APPLY)->isEnabled(); }
    // Sets a control's text whatever its kind, relying on Item<T>() to give null when the control
    // is of another type. The line edit comes last and is not checked, so the id must belong to
    // one of the three kinds.
    static void Type(Dlg& dlg, int id, const QString& text)
    {
        if (auto* combo = dlg.Item<QComboBox>(id))
            combo->setEditText(text);
        else if (auto* edit = dlg.Item<QPlainTextEdit>(id))
            edit->setPlainText(text);
        else
            dlg.Item<QLineEdit>(id)->setText(text);
    }
    static CDatePicker* Picker(Dlg& dlg) { return dlg.Item<CDatePicker>(Dlg::IDC_DATETIME); }
};

// --- new events ------------------------------------------------------------------------------

TEST_F(HistoryEventDlgTest, ANewEventLeftUnchangedIsStoredWithThePresetsOwnIdAndTheClocksTime)
{
    // The list shows one form of date whatever the switch; the picker follows it.
    struct Case
    {
        int international;
        const char* pickerFormat;
    } cases[] = {{0, "M/d/yyyy hh:mm AP"}, {1, "d/M/yyyy hh:mm AP"}};
    // Both cases expect the same cell, 03/04/2026 for 4 March, while the picker's format swaps day
    // and month. A list that followed the switch would fail in the second case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.international);
        // The table has to be empty again for each case, because exactly one stored event is
        // expected at the end.
        Fresh();
        std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "JD");
        g_SystemSettings.bInternationalDates = uint8_t(c.international);
        WriteSettings();
        // The clock is set before the event is created, so its time is known: 15:09:41 shows as
        // 03:09 PM and is stored as 1509, without the seconds.
        qvtest::FakeClock clock(2026, 3, 4, 15, 9, 41);
        qvtest::ScriptedUi ui;
        PickingHistoryDlg dlg;
        // The presets are given before AddEventRecord(-1), which asks for a new event instead of a
        // stored record number.
        dlg.SetEquipmentID("PC-0001");
        dlg.SetVendor("Dell");
        ASSERT_NE(dlg.AddEventRecord(-1), nullptr);
        ASSERT_TRUE(dlg.InitDialog());

        EXPECT_FALSE(ApplyEnabled(dlg)) << "Apply starts disabled, even with a new event";
        EXPECT_EQ(dlg.CurrentRow(), 0);
        EXPECT_EQ(Cell(dlg, 0, 0), QStringLiteral("PC-0001"));
        EXPECT_EQ(Cell(dlg, 0, 1), QStringLiteral("03/04/2026 03:09 PM"));
        EXPECT_EQ(Cell(dlg, 0, 2), QStringLiteral("JD"));
        EXPECT_EQ(Cell(dlg, 0, 5), QStringLiteral("Dell"));
        EXPECT_EQ(Picker(dlg)->Edit()->displayFormat(), QString::fromLatin1(c.pickerFormat));
        EXPECT_FALSE(Picker(dlg)->IsBlank());

        // No control was touched and Apply is disabled, yet OK has to write: a new event counts as
        // unsaved even without an edit.
        dlg.OnOK();
        EXPECT_EQ(dlg.ModalResult(), IDOK);
        const std::vector<StoredEvent> stored = Stored();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].id, "PC-0001");
        EXPECT_EQ(stored[0].vendor, "Dell");
        EXPECT_EQ(stored[0].tech, "JD");
        EXPECT_EQ(stored[0].date, "20260304");
        EXPECT_EQ(stored[0].time, "1509");
        // The event type has no preset, so it stays empty and is not filled with the first entry
        // of a list.
        EXPECT_EQ(stored[0].type, "");
        EXPECT_TRUE(ui.Done());
    }
    // The settings are global and also written out, so both the variable and the stored copy go
    // back to the default for later tests.
    g_SystemSettings.bInternationalDates = 0;
    WriteSettings();
}

TEST_F(HistoryEventDlgTest, AddThenDeleteThenOkWritesNothing)
{
    StoreEvents({{{"EQUIPID", "E1"},
                  {"TRANDATE", "20250102"},
                  {"TRANTIME", "0930"},
                  {"EVENTTYPE", "Repair"}}});
    qvtest::ScriptedUi ui;
    PickingHistoryDlg dlg;
    dlg.SetEquipmentID("E1");
    dlg.AddEventRecord(1);
    ASSERT_TRUE(dlg.InitDialog());
    // The new row goes below the stored one and becomes current, so the delete that follows hits
    // the new event and not E1. Unlike an event added before the dialog opens, this one enables
    // Apply.
    dlg.OnAdd();
    EXPECT_EQ(dlg.RowCount(), 2);
    EXPECT_EQ(dlg.CurrentRow(), 1);
    EXPECT_TRUE(ApplyEnabled(dlg));
    // Expected messages are queued ahead of the call, since the box is answered while OnDelete()
    // is still running.
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this history event?"), IDYES);
    dlg.OnDelete();
    EXPECT_EQ(dlg.RowCount(), 1);
    EXPECT_EQ(dlg.CurrentRow(), 0) << "the row above shows";
    dlg.OnOK();
    EXPECT_EQ(dlg.ModalResult(), IDOK);
    // Deleted records would be listed as well, so a size of 1 shows that the added event was not
    // even written and then marked as deleted.
    const std::vector<StoredEvent> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, "E1");
    EXPECT_EQ(stored[0].type, "Repair");
    EXPECT_FALSE(stored[0].deleted);
    EXPECT_TRUE(ui.Done());
}

TEST_F(HistoryEventDlgTest, DeleteNeedsASelectionAndAYes)
{
    StoreEvents({{{"EQUIPID", "E1"}}});
    qvtest::ScriptedUi ui;
    PickingHistoryDlg dlg;
    dlg.AddEventRecord(1);
    ASSERT_TRUE(dlg.InitDialog());
    // Row -1 means no current row. OnDelete() must then stop at the hint and not go on to the
    // question.
    dlg.SelectRow(-1);
    EXPECT_FALSE(dlg.GetDlgItem(Dlg::IDC_TICKETNR)->isEnabled()) << "no row, no editor";
    ui.ExpectMessage(QStringLiteral("Please select an item to delete."));
    dlg.OnDelete();
    dlg.SelectRow(0);
    EXPECT_TRUE(dlg.GetDlgItem(Dlg::IDC_TICKETNR)->isEnabled());
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this history event?"), IDNO);
    dlg.OnDelete();
    // After No the row is still there, and Apply stays disabled because nothing changed.
    EXPECT_EQ(dlg.RowCount(), 1);
    EXPECT_FALSE(ApplyEnabled(dlg));
    EXPECT_TRUE(ui.Done());
}

// --- rows and the working copy ---------------------------------------------------------------

TEST_F(HistoryEventDlgTest, EditsSurviveRowChangesAndOkWithTheRowCurrent)
{
    // The lists are set and written before the dialog is initialised, which fills its combo boxes
    // from them. With a size of 31, snprintf() writes at most 30 characters and the terminator.
    std::snprintf(g_SystemSettings.aszHistoryEvents[0], 31, "Repair");
    std::snprintf(g_SystemSettings.aszHistoryEvents[1], 31, "Upgrade");
    std::snprintf(g_SystemSettings.aszEvaluations[0], 31, "Good");
    WriteSettings();
    StoreEvents(
        {{{"EQUIPID", "E1"}, {"TECHID", "AB"}, {"TRANDATE", "20250102"}, {"TRANTIME", "0930"}},
         {{"EQUIPID", "E2"}, {"TECHID", "AB"}, {"TRANDATE", "20250103"}, {"TRANTIME", "1400"}}});
    qvtest::ScriptedUi ui;
    PickingHistoryDlg dlg;
    dlg.AddEventRecord(1);
    dlg.AddEventRecord(2);
    ASSERT_TRUE(dlg.InitDialog());
    auto* types = dlg.Item<QComboBox>(Dlg::IDC_EVENTTYPE);
    // An assertion, since setCurrentIndex(1) further down needs a second entry to select.
    ASSERT_GE(types->count(), 2);
    EXPECT_EQ(types->itemText(0), QStringLiteral("Repair"));
    EXPECT_EQ(dlg.Item<QComboBox>(Dlg::IDC_EVALUATION)->itemText(0), QStringLiteral("Good"));

    // Row 0: the cells follow the controls as they change.
    Type(dlg, Dlg::IDC_TICKETNR, QStringLiteral("1234567"));
    // A choice from the list, where the other fields are typed: both ways of changing a control
    // have to reach the cell.
    types->setCurrentIndex(1);
    Type(dlg, Dlg::IDC_DESC, QStringLiteral("New disk"));
    Type(dlg, Dlg::IDC_AMOUNT, QStringLiteral("12,50 EUR"));
    EXPECT_TRUE(ApplyEnabled(dlg));
    // Seven characters were entered, 1234567, and the last one is dropped in the cell, in the
    // control and in the stored ticket alike.
    EXPECT_EQ(Cell(dlg, 0, 8), QStringLiteral("123456")) << "six characters at most";
    EXPECT_EQ(Cell(dlg, 0, 3), QStringLiteral("Upgrade"));
    EXPECT_EQ(Cell(dlg, 0, 4), QStringLiteral("New disk"));
    EXPECT_EQ(Cell(dlg, 0, 6), QStringLiteral("12,50 EUR"));

    // Leaving row 0 moves its controls into its record, and row 1 then loads its own values. The
    // empty ticket shows that nothing of row 0 stays behind in the editor, where it would be saved
    // into E2.
    dlg.SelectRow(1);
    EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_TICKETNR), QString());
    Type(dlg, Dlg::IDC_CSERNO, QStringLiteral("SN-9"));
    // Slow is not in the configured list, which holds Good; the box takes free text and the text
    // is stored as typed.
    dlg.Item<QComboBox>(Dlg::IDC_EVALUATION)->setEditText(QStringLiteral("Slow"));
    dlg.SelectRow(0);
    EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_TICKETNR), QStringLiteral("123456"));
    EXPECT_EQ(dlg.Item<QComboBox>(Dlg::IDC_EVENTTYPE)->currentText(), QStringLiteral("Upgrade"));
    EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_DESC), QStringLiteral("New disk"));
    // The last edit is made while its row is current when OK comes.
    Type(dlg, Dlg::IDC_CTYPE, QStringLiteral("Disk"));
    // No row change follows the component type, so OK itself has to collect the controls of the
    // current row before it writes.
    dlg.OnOK();

    EXPECT_EQ(dlg.ModalResult(), IDOK);
    const std::vector<StoredEvent> stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].ticket, "123456");
    EXPECT_EQ(stored[0].type, "Upgrade");
    EXPECT_EQ(stored[0].desc, "New disk");
    EXPECT_EQ(stored[0].amount, "12,50 EUR");
    EXPECT_EQ(stored[0].ctype, "Disk");
    // Fields that were not edited must come through the round trip between record, controls and
    // table unchanged, the date and time included.
    EXPECT_EQ(stored[0].date, "20250102");
    EXPECT_EQ(stored[0].time, "0930");
    EXPECT_EQ(stored[0].tech, "AB");
    EXPECT_EQ(stored[1].serial, "SN-9");
    EXPECT_EQ(stored[1].evaluation, "Slow");
    EXPECT_EQ(stored[1].ticket, "");
    EXPECT_EQ(stored[1].time, "1400");
    EXPECT_TRUE(ui.Done());
    // Empties the list entries again, in memory and in the written settings, so that later tests
    // do not find them in their combo boxes.
    for (int i = 0; i < 2; ++i)
        g_SystemSettings.aszHistoryEvents[i][0] = '\0';
    g_SystemSettings.aszEvaluations[0][0] = '\0';
    WriteSettings();
}

TEST_F(HistoryEventDlgTest, OkWithoutACurrentRowWritesNothingFromTheEmptiedEditor)
{
    StoreEvents({{{"EQUIPID", "E1"}, {"TICKETNR", "42"}}});
    qvtest::ScriptedUi ui;
    PickingHistoryDlg dlg;
    dlg.AddEventRecord(1);
    ASSERT_TRUE(dlg.InitDialog());
    Type(dlg, Dlg::IDC_AMOUNT, QStringLiteral("5"));
    // The amount is taken over as the row loses its place, and then the controls are emptied.
    dlg.SelectRow(-1);
    EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_EQUIPID), QString());
    // With no current row, OK must not collect the controls: their blanks would replace E1 and 42
    // in the record shown last.
    dlg.OnOK();
    const std::vector<StoredEvent> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, "E1");
    EXPECT_EQ(stored[0].ticket, "42");
    EXPECT_EQ(stored[0].amount, "5") << "the edit left with its row";
    EXPECT_TRUE(ui.Done());
}

TEST_F(HistoryEventDlgTest, TwoAdjacentDeletesThenApplyTwice)
{
    StoreEvents(
        {{{"EQUIPID", "E1"}}, {{"EQUIPID", "E2"}}, {{"EQUIPID", "E3"}}, {{"EQUIPID", "E4"}}});
    qvtest::ScriptedUi ui;
    PickingHistoryDlg dlg;
    for (long n = 1; n <= 4; ++n)
        dlg.AddEventRecord(n);
    ASSERT_TRUE(dlg.InitDialog());
    dlg.SelectRow(1);
    // Row 1 is deleted twice. First E2 goes and E3 moves up to row 1 and becomes current; then E3
    // goes and E4 takes its place. No new selection is made in between, so a current row that
    // lagged behind would delete the wrong event.
    for (int i = 0; i < 2; ++i) {
        ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this history event?"),
                         IDYES);
        dlg.OnDelete();
    }
    EXPECT_EQ(dlg.RowCount(), 2);
    EXPECT_EQ(dlg.CurrentRow(), 1);
    // The row number alone would not show a stale editor, so the current record and the text in
    // the control are both compared with E4.
    EXPECT_EQ(dlg.CurrentRecord().strEquipID, "E4") << "the row below shows";
    EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_EQUIPID), QStringLiteral("E4"));
    dlg.OnApply();
    EXPECT_FALSE(ApplyEnabled(dlg));
    EXPECT_EQ(LiveIds(), (std::vector<std::string> {"E1", "E4"}));
    // If the deleted events stayed in the working copy, the next save would meet them again.
    ASSERT_EQ(dlg.Events().size(), 2u) << "the deleted events left the dialog";
    EXPECT_EQ(dlg.Events()[0]->strEquipID, "E1");
    EXPECT_EQ(dlg.Events()[1]->strEquipID, "E4");
    // A second Apply writes nothing; the two remaining events are untouched.
    dlg.OnApply();
    EXPECT_EQ(LiveIds(), (std::vector<std::string> {"E1", "E4"}));
    // A delete marks the record and leaves it in the table, so all four are still counted and the
    // record numbers of E1 and E4 stay valid.
    EXPECT_EQ(Stored().size(), 4u);
    EXPECT_FALSE(dlg.IsEnded());
    EXPECT_TRUE(ui.Done());
}

TEST_F(HistoryEventDlgTest, ApplyThenOkStoresANewEventOnce)
{
    qvtest::FakeClock clock(2026, 5, 6, 8, 0);
    qvtest::ScriptedUi ui;
    PickingHistoryDlg dlg;
    dlg.SetEquipmentID("E1");
    dlg.AddEventRecord(-1);
    ASSERT_TRUE(dlg.InitDialog());
    Type(dlg, Dlg::IDC_AMOUNT, QStringLiteral("10"));
    dlg.OnApply();
    // Apply has to turn the new event into a stored one: it gets its record number, 1 in the empty
    // table, and loses the new mark. Otherwise the OK below would append a second record instead
    // of updating the first.
    EXPECT_EQ(dlg.CurrentRecord().nRecNo, 1);
    EXPECT_EQ(dlg.CurrentRecord().bNew, 0);
    Type(dlg, Dlg::IDC_AMOUNT, QStringLiteral("20"));
    dlg.OnOK();
    const std::vector<StoredEvent> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    // One record holding 20, the later amount, shows that the second save went over the first.
    EXPECT_EQ(stored[0].amount, "20");
    EXPECT_TRUE(ui.Done());
}

// --- dates and technicians -------------------------------------------------------------------

TEST_F(HistoryEventDlgTest, AnEventWithoutADateHasAnEmptyCellABlankPickerAndEmptyStoredTexts)
{
    // Two ways to an event without a date: read from the table like that, or new with the clock's
    // date and then cleared in the picker.
    enum class How { Stored, ClearedInTheNewEvent };
    for (How how : {How::Stored, How::ClearedInTheNewEvent}) {
        SCOPED_TRACE(int(how));
        Fresh();
        std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "JD");
        if (how == How::Stored)
            StoreEvents({{{"EQUIPID", "E1"}, {"TRANTIME", ""}}});
        qvtest::FakeClock clock(2026, 1, 2, 3, 4);
        qvtest::ScriptedUi ui;
        PickingHistoryDlg dlg;
        dlg.SetEquipmentID("E1");
        dlg.AddEventRecord(how == How::Stored ? 1 : -1);
        ASSERT_TRUE(dlg.InitDialog());
        if (how == How::ClearedInTheNewEvent) {
            // Unchecking the picker's box is what clears the date. The description typed later
            // must not bring it back.
            Picker(dlg)->CheckBox()->setChecked(false);
            // The date's cell follows when the row shows again.
            dlg.OnAdd();
            dlg.SelectRow(0);
        }
        EXPECT_EQ(Cell(dlg, 0, 1), QString());
        EXPECT_TRUE(Picker(dlg)->IsBlank());
        // The edit makes the stored event one that OK writes. Without it, the empty date found at
        // the end would just be what StoreEvents() put there.
        Type(dlg, Dlg::IDC_DESC, QStringLiteral("no date"));
        // The row added to force the refresh has to go before OK, or it would be stored as a
        // second event.
        if (how == How::ClearedInTheNewEvent) {
            ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this history event?"),
                             IDYES);
            dlg.SelectRow(1);
            dlg.OnDelete();
        }
        dlg.OnOK();
        const std::vector<StoredEvent> stored = Stored();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].desc, "no date");
        EXPECT_EQ(stored[0].date, "");
        EXPECT_EQ(stored[0].time, "");
        EXPECT_TRUE(ui.Done());
    }
}

TEST_F(HistoryEventDlgTest, UnassignedShowsAsSuchAndIsStoredEmpty)
{
    struct Case
    {
        const char* name;
        const char* storedTech;
        std::optional<std::string> picked; // the technician picker's answer, when run
        const char* shown;
        const char* expected;
    } cases[] = {
        {"an event without a technician", "", std::nullopt, "* Unassigned *", ""},
        {"* Unassigned * picked", "AB", std::string(), "* Unassigned *", ""},
        {"a technician picked", "", std::string("CD"), "CD", "CD"},
        {"the picker cancelled", "AB", std::nullopt, "AB", "AB"},
    };
    // The two empty answers differ: std::string() is a pick that clears AB, while nullopt cancels
    // and leaves AB in place. In the first case there is no technician to begin with, so
    // cancelling leaves the event unassigned.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        StoreEvents({{{"EQUIPID", "E1"}, {"TECHID", c.storedTech}}});
        qvtest::ScriptedUi ui;
        PickingHistoryDlg dlg;
        dlg.AddEventRecord(1);
        ASSERT_TRUE(dlg.InitDialog());
        dlg.technicians.push_back(c.picked);
        dlg.Item<QPushButton>(Dlg::IDC_PICK_TECHID)->click();
        // The words in the field and in the cell are for display. The check on the stored
        // technician below makes sure that they do not end up in the table as an id.
        EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_TECHID), QString::fromLatin1(c.shown));
        EXPECT_EQ(Cell(dlg, 0, 2), QString::fromLatin1(c.shown));
        // Changes the event in every case, so that OK writes it even where the picker left the
        // technician alone.
        Type(dlg, Dlg::IDC_AMOUNT, QStringLiteral("1"));
        dlg.OnOK();
        const std::vector<StoredEvent> stored = Stored();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].tech, c.expected);
        EXPECT_TRUE(ui.Done());
    }
}

// --- pickers ---------------------------------------------------------------------------------

TEST_F(HistoryEventDlgTest, PickersFillTheirFieldsAndTheComponentLeavesTheEquipmentId)
{
    StoreEvents({{{"EQUIPID", "E1"}, {"VENDOR", "Acme"}, {"CID", "OLD"}}});
    qvtest::ScriptedUi ui;
    PickingHistoryDlg dlg;
    dlg.AddEventRecord(1);
    ASSERT_TRUE(dlg.InitDialog());

    // The component belongs to another item, OTHER. Picking it must fill the four component fields
    // without moving the event away from E1.
    CComponentRecord component;
    component.strEquipID = "OTHER";
    component.strCID = "RAM-01";
    component.strSerNo = "M471";
    component.strType = "Memory";
    component.strDesc = "16 GB module";
    dlg.components.push_back(component);
    dlg.Item<QPushButton>(Dlg::IDC_PICK_CID)->click();
    EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_EQUIPID), QStringLiteral("E1"));
    EXPECT_EQ(Cell(dlg, 0, 10), QStringLiteral("RAM-01"));

    dlg.vendors.push_back(std::string("Dell"));
    dlg.Item<QPushButton>(Dlg::IDC_PICK_VENDOR)->click();
    EXPECT_EQ(Cell(dlg, 0, 5), QStringLiteral("Dell"));
    dlg.equipment.push_back(std::string("E9"));
    dlg.Item<QPushButton>(Dlg::IDC_PICK_EQUIPID)->click();
    EXPECT_EQ(Cell(dlg, 0, 0), QStringLiteral("E9"));
    // Apply keeps the dialog open, so the clears further down are a second save into the same
    // record.
    dlg.OnApply();
    std::vector<StoredEvent> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, "E9");
    EXPECT_EQ(stored[0].vendor, "Dell");
    EXPECT_EQ(stored[0].cid, "RAM-01");
    EXPECT_EQ(stored[0].serial, "M471");
    EXPECT_EQ(stored[0].ctype, "Memory");
    EXPECT_EQ(stored[0].cdesc, "16 GB module");

    // The clear buttons: the vendor, and the component id alone.
    dlg.Item<QPushButton>(Dlg::IDC_CLEAR_VENDOR)->click();
    // Clearing the component id leaves what was picked along with it: the serial number M471 and
    // the type Memory are still stored after OK.
    dlg.Item<QPushButton>(Dlg::IDC_CLEAR_CID)->click();
    dlg.OnOK();
    stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].vendor, "");
    EXPECT_EQ(stored[0].cid, "");
    EXPECT_EQ(stored[0].serial, "M471");
    EXPECT_EQ(stored[0].ctype, "Memory");
    EXPECT_TRUE(ui.Done());
}

// --- checks ----------------------------------------------------------------------------------

TEST_F(HistoryEventDlgTest, AnEventWithoutAnAssetNumberIsRefusedAndThePickerOffered)
{
    // Opened from a vendor: the new event has a vendor but no item.
    StoreEvents({{{"EQUIPID", "E1"}, {"VENDOR", "Dell"}}});
    qvtest::ScriptedUi ui;
    PickingHistoryDlg dlg;
    dlg.SetVendor("Dell");
    dlg.AddEventRecord(1);
    dlg.AddEventRecord(-1);
    ASSERT_TRUE(dlg.InitDialog());
    // The stored event is current and has its asset number, so the check has to look at the other
    // rows too and move to the one that fails.
    EXPECT_EQ(dlg.CurrentRow(), 0);

    // The picker cancelled: nothing is written, the row without an item shows.
    ui.ExpectMessage(QStringLiteral("Please selected an asset number."));
    // No equipment answer is queued, so the picker offered after the message returns Cancel.
    dlg.OnOK();
    EXPECT_FALSE(dlg.IsEnded());
    EXPECT_EQ(dlg.equipmentRuns, 1);
    EXPECT_EQ(dlg.CurrentRow(), 1);
    EXPECT_EQ(Stored().size(), 1u);

    // Apply the same way; the item picked this time goes into the field.
    dlg.equipment.push_back(std::string("PC-0002"));
    ui.ExpectMessage(QStringLiteral("Please selected an asset number."));
    // The picked number goes into the field, but this save still ends without writing: the table
    // keeps its one record and Apply stays enabled. The user has to press Apply or OK again.
    dlg.OnApply();
    EXPECT_EQ(dlg.equipmentRuns, 2);
    EXPECT_EQ(Stored().size(), 1u);
    EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_EQUIPID), QStringLiteral("PC-0002"));
    EXPECT_TRUE(ApplyEnabled(dlg));

    // Now each row has an asset number, so no message is queued and OK goes through.
    dlg.OnOK();
    EXPECT_EQ(dlg.ModalResult(), IDOK);
    const std::vector<StoredEvent> stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].id, "PC-0002");
    EXPECT_EQ(stored[1].vendor, "Dell");
    EXPECT_TRUE(ui.Done());
}

TEST_F(HistoryEventDlgTest, WithoutRight31TheDialogIsRefusedBeforeItOpens)
{
    StoreEvents({{{"EQUIPID", "E1"}}});
    // Takes the right away from security level 0 alone; the fixture's user is expected to be on
    // that level.
    g_SystemSettings.aSecurityLevels[0].abRights[Dlg::kRightEditHistory] = 0;
    {
        qvtest::ScriptedUi ui;
        PickingHistoryDlg dlg;
        dlg.AddEventRecord(1);
        ui.ExpectMessage(QStringLiteral("Your security level does not allow editing Equipment "
                                        "History."),
                         IDOK, MB_OK | MB_ICONERROR);
        // Runs DoModal() and not InitDialog() as the other tests do, because the refusal has to
        // come before anything is built. The null Bars() confirms that initialisation was not
        // reached.
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(dlg.Bars(), nullptr) << "never initialised";
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_TRUE(ui.Done());
    }
    // Gives the right back for later tests and checks the other outcome as well: with the right,
    // the check passes without a message.
    g_SystemSettings.aSecurityLevels[0].abRights[Dlg::kRightEditHistory] = 1;
    qvtest::ScriptedUi ui;
    EXPECT_TRUE(Dlg::CheckEditRight());
    EXPECT_TRUE(ui.Done());
}

TEST_F(HistoryEventDlgTest, AFailedWriteStopsTheSaveKeepsTheDialogOpenAndTheMarks)
{
    // The stored event E1 fails to write; the new event E2 is listed after it or before it (then
    // written before the failure, and not again afterwards).
    struct Case
    {
        const char* name;
        bool newFirst;
        std::vector<std::string> idsAfterFailure;
    } cases[] = {
        {"the failing event first", false, {"E1"}},
        {"the new event first", true, {"E1", "E2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "JD");
        StoreEvents({{{"EQUIPID", "E1"}}});
        qvtest::ScriptedUi ui;
        PickingHistoryDlg dlg;
        dlg.SetEquipmentID("E2");
        // The returned pointers are kept to change the record behind the dialog's back later.
        // Whatever the order of the rows, stored is the event of E1.
        CEquipHistoryRecord* first = dlg.AddEventRecord(c.newFirst ? -1 : 1);
        CEquipHistoryRecord* second = dlg.AddEventRecord(c.newFirst ? 1 : -1);
        CEquipHistoryRecord* stored = c.newFirst ? second : first;
        ASSERT_TRUE(dlg.InitDialog());
        // Makes the new event current. OK collects the controls of the current row, and with E1
        // current they would replace the description set directly below.
        dlg.SelectRow(c.newFirst ? 0 : 1);
        // The stored event vanished under the dialog (the table was rebuilt meanwhile).
        stored->strDesc = "changed";
        // The change bypasses the controls, so the mark that makes OK write the event has to be
        // set by hand.
        stored->bChanged = 1;
        // The table holds one record at this point, so record 99 does not exist and the write
        // fails.
        stored->nRecNo = 99;
        ui.ExpectMessage(QStringLiteral("The history event of E1 could not be saved."), IDOK,
                         MB_OK | MB_ICONERROR);
        dlg.OnOK();
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_TRUE(ApplyEnabled(dlg));
        // With E1 first, the save stops before E2 is reached. With E2 first, it has already been
        // appended as record 2 when E1 fails, and it stays there.
        EXPECT_EQ(LiveIds(), c.idsAfterFailure);
        EXPECT_EQ(stored->bChanged, 1) << "the failed event keeps its mark";

        // The table is back: the next OK writes what is left, each event once.
        stored->nRecNo = 1;
        // With E2 first, this save must skip it, since it lost its marks when it was written.
        // Appending it again would give three ids.
        dlg.OnOK();
        EXPECT_EQ(dlg.ModalResult(), IDOK);
        std::vector<std::string> ids = LiveIds();
        // Sorting leaves the check independent of the order of writing, while a duplicate would
        // still show as an extra entry.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, (std::vector<std::string> {"E1", "E2"}));
        EXPECT_EQ(Stored()[0].desc, "changed");
        EXPECT_TRUE(ui.Done());
    }
}

TEST_F(HistoryEventDlgTest, AnEventThatCannotBeReadIsLeftOut)
{
    // Event 5 is gone (the table was rebuilt after the list was read): its empty row would stop
    // every OK at the asset-number check.
    StoreEvents({{{"EQUIPID", "E1"}}});
    qvtest::ScriptedUi ui;
    PickingHistoryDlg dlg;
    // One record is stored, so number 5 lies past the end of the table.
    dlg.AddEventRecord(5);
    dlg.AddEventRecord(1);
    // Queued after both calls to AddEventRecord(): the events are read, and the failure is
    // reported, while the dialog initialises.
    ui.ExpectMessage(QStringLiteral("The history event 5 cannot be read."), IDOK,
                     MB_OK | MB_ICONERROR);
    ASSERT_TRUE(dlg.InitDialog());
    EXPECT_EQ(dlg.RowCount(), 1);
    EXPECT_EQ(Cell(dlg, 0, 0), QStringLiteral("E1"));
    // OK gets through with no further message, which shows that no empty row without an asset
    // number is left in the working copy.
    dlg.OnOK();
    EXPECT_EQ(dlg.ModalResult(), IDOK);
    EXPECT_EQ(LiveIds(), (std::vector<std::string> {"E1"}));
    EXPECT_TRUE(ui.Done());
}

// --- help ------------------------------------------------------------------------------------

TEST_F(HistoryEventDlgTest, HelpOpensContext101AndTheHelpMenuTheWholeHelp)
{
    // The help file is created in the fixture's directory so that the dialog has a file to open.
    std::filesystem::create_directories(env.dir / "help");
    qvtest::WriteFile(env.dir / "help" / "Quorvane_Version_8.htm", "<html></html>");
    qvtest::ShellRecorder shell;
    qvtest::ScriptedUi ui;
    PickingHistoryDlg dlg;
    ASSERT_TRUE(dlg.InitDialog());
    // The button comes first and the four menu commands follow, which makes the five openings
    // expected below. The button and the menu's screen help carry the fragment 101; contents,
    // index and search open the file without one.
    dlg.Item<QPushButton>(Dlg::ID_HELP_SCREEN)->click();
    for (int id :
         {Dlg::ID_HELP_SCREEN, Dlg::ID_HELP_CONTENTS, Dlg::ID_HELP_INDEX, Dlg::ID_HELP_SEARCH})
        dlg.Bars()->Action(id)->trigger();
    // An assertion, because the loop uses the position in this list as an index into the five
    // fragments.
    ASSERT_EQ(shell.opened.size(), 5u);
    const QString fragments[]
        = {QStringLiteral("101"), QStringLiteral("101"), QString(), QString(), QString()};
    for (size_t i = 0; i < shell.opened.size(); ++i) {
        EXPECT_TRUE(shell.opened[i].path().endsWith(QStringLiteral("Quorvane_Version_8.htm")));
        EXPECT_EQ(shell.opened[i].fragment(), fragments[i]) << i;
    }
    EXPECT_TRUE(ui.Done());
}

// --- looks -----------------------------------------------------------------------------------

TEST_F(HistoryEventDlgTest, RendersSeveralRowsWithOneSelected)
{
    std::snprintf(g_SystemSettings.aszHistoryEvents[0], 31, "Repair");
    WriteSettings();
    StoreEvents({{{"EQUIPID", "PC-0001"},
                  {"TRANDATE", "20250915"},
                  {"TRANTIME", "0930"},
                  {"TECHID", "JD"},
                  {"EVENTTYPE", "Repair"},
                  {"TRANDESC", "Replaced the fan"},
                  {"VENDOR", "Dell"},
                  {"AMOUNT", "45.00"},
                  {"EVALUATION", "Good"},
                  {"TICKETNR", "1042"}},
                 {{"EQUIPID", "PC-0001"},
                  {"TRANDATE", "20260112"},
                  {"TRANTIME", "1415"},
                  {"EVENTTYPE", "Upgrade"},
                  {"TRANDESC", "Memory to 32 GB"},
                  {"CTYPE", "Memory"},
                  {"CID", "RAM-01"},
                  {"CMPNTDESC", "16 GB DDR4 module"},
                  {"CSERNO", "M471A2K43"}},
                 {{"EQUIPID", "PC-0001"},
                  {"TRANDATE", "20240301"},
                  {"TRANTIME", "0800"},
                  {"TECHID", "AB"},
                  {"EVENTTYPE", "Added"},
                  {"TRANDESC", "Ann Baker"}}});
    qvtest::ScriptedUi ui;
    PickingHistoryDlg dlg;
    for (long n = 1; n <= 3; ++n)
        dlg.AddEventRecord(n);
    ASSERT_TRUE(dlg.InitDialog());
    // The middle row is the one with the component fields filled, so the picture shows those
    // controls with text in them.
    dlg.SelectRow(1);
    const auto file = qvtest::SaveScreenshot(&dlg, QStringLiteral("history-event-dialog"));
    EXPECT_FALSE(file.empty());
    // Every label shows its whole caption left of its control.
    for (auto* label : dlg.findChildren<QLabel*>()) {
        // Hidden labels and labels without text have no caption to cut off. For the rest, a width
        // below the size hint would mean a clipped caption.
        if (label->isVisible() && !label->text().isEmpty()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
    }
    EXPECT_TRUE(ui.Done());
    g_SystemSettings.aszHistoryEvents[0][0] = '\0';
    WriteSettings();
}

} // namespace
