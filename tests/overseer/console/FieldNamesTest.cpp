// The field names editor over a demo directory, run through the main frame's Field Names
// command: the grid, renaming with related captions, empty and missing captions, name-table
// files, and what OK and Cancel leave in ISHDR.FLE.
#include "CFieldNamesDlg.h"
#include "CSettingsFile.h"
#include "FieldNameTable.h"
#include "FileIo.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "ShellRecorder.h"
#include "SupervisorSession.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <fstream>
#include <functional>
#include <set>

namespace {

using namespace qv::overseer;

// Byte offset in the settings file where the caption slots begin. Each slot is 21 bytes, 20 for
// text and one for the closing zero, and ids count from 2000. Caption 2002 therefore starts at
// 121416 + 2 * 21 = 121458.
constexpr size_t kCaptionsAt = 121416;

// A failed read is recorded with EXPECT, because ASSERT cannot be used in a function that returns
// a value. The caller then goes on with whatever was read, so later checks may fail too.
std::string FileBytes(const std::string& path)
{
    std::string bytes;
    EXPECT_TRUE(qv::data::ReadWholeFile(path, bytes)) << path;
    return bytes;
}

// Returns the offsets that differ, in ascending order. The comparison stops at the end of the
// shorter string, so a change in file length does not show up here.
std::vector<size_t> Differences(const std::string& a, const std::string& b)
{
    std::vector<size_t> out;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            out.push_back(i);
    return out;
}

// Takes the text of one caption out of a whole file image. The image must reach past the slot, as
// nothing here checks its length, so a bare caption table needs kCaptionsAt filler bytes in front.
// strnlen stops at 21, so a slot without a closing zero comes back as 21 characters instead of
// running on into the next caption.
std::string CaptionInFile(const std::string& bytes, int id)
{
    const char* entry = bytes.data() + kCaptionsAt + static_cast<size_t>(id - 2000) * 21;
    return std::string(entry, strnlen(entry, 21));
}

// The row and section of a caption id in the table.
std::pair<int, int> CellOf(int id)
{
    // Searches row by row and takes the first match, which is unambiguous because the table holds
    // each id once. Unused cells hold 0, so 0 is not a meaningful argument.
    for (int r = 0; r < CountFieldNameRows(); ++r)
        for (int c = 0; c < kFieldNameSections; ++c)
            if (FieldNameTable[r].anIds[c] == id)
                return {r, c};
    ADD_FAILURE() << "no cell for " << id;
    return {0, 0};
}

// Fixture for the dialog tests. The usual path is StoreCaptions to set the file, RunFieldNames to
// open the dialog with a set of steps, TypeInto and Cell inside those steps, and CaptionInFile
// afterwards to see what was saved. The switches and g_SystemSettings are globals shared with the
// program, so each test has to set the state it depends on.
class FieldNamesTest : public LoggedInSupervisorTest
{
protected:
    std::string settingsPath;

    void SetUp() override
    {
        LoggedInSupervisorTest::SetUp();
        settingsPath = CSettingsFile::FilePath();
        g_Switches.bImportExport = 0;
    }
    void TearDown() override
    {
        // Some tests leave the switch at 1. It is global, so it is cleared here to keep the import
        // and export buttons from carrying over into the next test.
        g_Switches.bImportExport = 0;
        LoggedInSupervisorTest::TearDown();
    }

    // Captions in the file, as an earlier run left them; the rest empty.
    void StoreCaptions(std::initializer_list<std::pair<int, const char*>> captions)
    {
        // Reading first keeps the rest of the settings as the file has them, so that writing back
        // changes the caption block alone. A failing ASSERT leaves this helper but not the test
        // that called it.
        ASSERT_EQ(g_SettingsFile().Read(), 1);
        std::memset(g_SystemSettings.aszCaptions, 0, sizeof g_SystemSettings.aszCaptions);
        // The block was zeroed just before and at most 20 characters are copied, so byte 21 of
        // each slot stays zero and longer texts are cut.
        for (const auto& [id, text] : captions)
            std::strncpy(g_SystemSettings.aszCaptions[id - 2000], text, 20);
        ASSERT_EQ(g_SettingsFile().Write(), 1);
    }

    // Runs the Field Names command; `steps` drives the shown dialog and ends it.
    void RunFieldNames(const std::function<void(CFieldNamesDlg&)>& steps)
    {
        // Puts a runner in place of the real dialog opener, so the command reaches this dialog
        // without waiting for a user. The lambda holds `steps` by reference and is therefore good
        // only while this call is running.
        SetSupervisorDialog(SupervisorDialog::FieldNames, [&](QWidget* parent, int) {
            CFieldNamesDlg dialog(parent);
            dialog.InitDialog();
            dialog.show();
            // The steps must finish with OnOK or OnCancel. An ASSERT that fails inside them
            // returns from the steps early, so the IsEnded check below then usually reports a
            // second failure for the same cause.
            steps(dialog);
            EXPECT_TRUE(dialog.IsEnded());
            return dialog.ModalResult();
        });
        frame->RunCommand(3057);
    }

    // Types into a cell as a person does: a key starts the edit, Enter ends it.
    static void TypeInto(CFieldNamesGrid* grid, int id, const QString& text)
    {
        // A question that the edit will raise has to be scripted before this is called, because
        // the edit is committed and the message answered before it returns.
        const auto [row, column] = CellOf(id);
        grid->setFocus();
        grid->setCurrentIndex(grid->Model()->index(row, column));
        // Only the first character is really typed, to prove that a key opens the editor; the full
        // text is set afterwards. Empty text still needs a key to begin with, so an "x" is typed
        // and then replaced by nothing.
        QTest::keyClicks(grid, text.isEmpty() ? QStringLiteral("x") : text.left(1));
        ASSERT_TRUE(grid->IsEditing()) << "typing did not start an edit";
        // Qt item views create their cell editors as children of the viewport, so that is where
        // the open one is found.
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate ends the edit through a queued call.
        QCoreApplication::processEvents();
        ASSERT_FALSE(grid->IsEditing());
    }
    // Gives the text shown in the cell. It can differ from WorkingCaption, which keeps the old
    // text until OK and stays empty where the cell shows *MISSING*.
    static QString Cell(CFieldNamesGrid* grid, int id)
    {
        const auto [row, column] = CellOf(id);
        return grid->CellText(row, column);
    }
};

TEST(FieldNameTableTest, HoldsEveryCaptionIdOnceInItsRows)
{
    ASSERT_EQ(CountFieldNameRows(), 148);
    std::set<int> ids;
    int cells = 0;
    for (int r = 0; r < 148; ++r)
        for (int id : FieldNameTable[r].anIds)
            if (id != 0) {
                ++cells;
                EXPECT_TRUE(id >= 2000 && id <= 2999) << id;
                ids.insert(id);
            }
    // The count takes every used cell and the set takes distinct ids. Both being 241 means that no
    // id appears twice, which CellOf relies on.
    EXPECT_EQ(cells, 241);
    EXPECT_EQ(ids.size(), 241u);
    EXPECT_STREQ(FieldNameTable[0].szName, "Ticket Nr");
    EXPECT_STREQ(FieldNameTable[147].szName, "*Tab6");
}

TEST(FieldNameTableTest, NormalizeCaptionDropsAmpersandsAndCapitalises)
{
    // "T&&icket" shows that a doubled ampersand is dropped entirely, not reduced to one. The bytes
    // e9 and c9 are small and capital e with acute in Latin-1, so capitalising goes beyond the
    // ASCII letters.
    const struct
    {
        const char* text;
        const char* normal;
    } cases[] = {
        {"Ticket Nr", "TICKET NR"},
        {"&ticket nR", "TICKET NR"},
        {"T&&icket", "TICKET"},
        {"caf\xe9", "CAF\xc9"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeCaption(c.text), c.normal) << c.text;
}

TEST_F(FieldNamesTest, TheGridShowsNamesBySectionWithTealUnusedAndMissingCaptions)
{
    StoreCaptions({{2465, "Ticket Nr"}, {2004, "Priority Desc"}});
    RunFieldNames([&](CFieldNamesDlg& dialog) {
        CFieldNamesGrid* grid = dialog.Grid();
        QStandardItemModel* model = grid->Model();
        ASSERT_EQ(model->rowCount(), 148);
        ASSERT_EQ(model->columnCount(), 8);
        EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Main Slider");
        EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), "Vendor screen");
        EXPECT_EQ(model->headerData(7, Qt::Horizontal).toString(), "Miscellaneous");
        EXPECT_EQ(model->headerData(49, Qt::Vertical).toString(), "Name (lf)");
        EXPECT_EQ(dialog.windowTitle(), "Edit Field Names");

        // Covers the three kinds of cell: one with a stored caption, one with an id but no
        // caption, which shows *MISSING* and can still be edited, and one without an id, which is
        // blank, teal and locked. Row 0 has both of the first two, since 2465 is stored and 2001
        // is not.
        const struct
        {
            int row, column;
            QString text;
            bool editable;
        } cells[] = {
            {0, 0, "Ticket Nr", true}, // MS 2465
            {0, 1, "*MISSING*", true}, // TS 2001, empty
            {3, 0, "", false}, // "Priority Desc" has no Main Slider caption
            {3, 1, "Priority Desc", true},
            {147, 7, "", false},
        };
        for (const auto& c : cells) {
            SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
            QStandardItem* item = model->item(c.row, c.column);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->text(), c.text);
            EXPECT_EQ((item->flags() & Qt::ItemIsEditable) != 0, c.editable);
            EXPECT_EQ(item->background().color(),
                      c.editable ? QColor(Qt::white) : QColor(0, 128, 128));
        }
        // A teal cell neither starts an edit nor empties with Delete.
        grid->setFocus();
        grid->setCurrentIndex(model->index(3, 0));
        QTest::keyClicks(grid, "X");
        EXPECT_FALSE(grid->IsEditing());
        QTest::keyClick(grid, Qt::Key_Delete);
        EXPECT_EQ(model->item(3, 0)->text(), "");
        qvtest::SaveScreenshot(&dialog, QStringLiteral("FieldNames"));
        dialog.OnCancel();
    });
}

// The demo directory's captions fill the grid; the few without a default name show as missing.
TEST_F(FieldNamesTest, TheDemoCaptionsFillTheGrid)
{
    // StoreCaptions is not used here because it would wipe the demo captions this test is about.
    ASSERT_EQ(g_SettingsFile().Read(), 1);
    RunFieldNames([&](CFieldNamesDlg& dialog) {
        CFieldNamesGrid* grid = dialog.Grid();
        int missing = 0, cells = 0;
        for (int r = 0; r < grid->RowCount(); ++r)
            for (int c = 0; c < grid->ColumnCount(); ++c)
                if (grid->CaptionId(r, c) != 0) {
                    ++cells;
                    const std::string caption = grid->WorkingCaption(grid->CaptionId(r, c));
                    // The placeholder exists only in the cell. The working copy behind it stays
                    // empty, so the expected cell text is worked out from the working caption.
                    EXPECT_EQ(grid->CellText(r, c).toStdString(),
                              caption.empty() ? "*MISSING*" : caption);
                    missing += caption.empty() ? 1 : 0;
                }
        EXPECT_EQ(cells, 241);
        EXPECT_LT(missing, cells / 2);
        EXPECT_EQ(Cell(grid, 2001), "Ticket");
        qvtest::SaveScreenshot(&dialog, QStringLiteral("FieldNamesDemo"));
        dialog.OnCancel();
    });
}

TEST_F(FieldNamesTest, RenamingOffersTheRelatedCaptions)
{
    // Each case retypes 2465, whose old text is "Ticket Nr". 2001 is related through its row
    // although its text differs. 2300 is related through its text, because "&ticket NR" and
    // "Ticket Nr" both normalise to "TICKET NR". 2301 has a full stop at the end, so it does not
    // match and keeps its caption.
    const struct
    {
        const char* name;
        int answer;
        QString newText;
        bool asked;
        std::map<int, std::string> after; // in the file after OK
    } cases[] = {
        {"Yes renames the row and every caption equal but for capitals and &",
         IDYES,
         "Case No",
         true,
         {{2465, "Case No"},
          {2001, "Case No"},
          {2300, "Case No"},
          {2301, "Ticket Nr."},
          {2002, "Assign To"}}},
        {"No renames only the cell",
         IDNO,
         "Case No",
         true,
         {{2465, "Case No"}, {2001, "Tkt Nr"}, {2300, "&ticket NR"}, {2301, "Ticket Nr."}}},
        {"a change of capitals alone is still a change",
         IDYES,
         "TICKET NR",
         true,
         {{2465, "TICKET NR"}, {2001, "TICKET NR"}, {2300, "TICKET NR"}}},
        {"the same text asks nothing",
         IDYES,
         "Ticket Nr",
         false,
         {{2465, "Ticket Nr"}, {2001, "Tkt Nr"}, {2300, "&ticket NR"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored again for every case, because OK in the case before has already written its
        // renames to the file.
        StoreCaptions({{2465, "Ticket Nr"},
                       {2001, "Tkt Nr"},
                       {2300, "&ticket NR"},
                       {2301, "Ticket Nr."},
                       {2002, "Assign To"}});
        if (c.asked)
            ui.ExpectMessage("Change all related field names?", c.answer,
                             MB_YESNO | MB_ICONQUESTION);
        RunFieldNames([&](CFieldNamesDlg& dialog) {
            TypeInto(dialog.Grid(), 2465, c.newText);
            // Enter ends the edit, not the dialog.
            EXPECT_FALSE(dialog.IsEnded());
            EXPECT_EQ(Cell(dialog.Grid(), 2465), c.newText);
            dialog.OnOK();
        });
        EXPECT_TRUE(ui.Done());
        const std::string bytes = FileBytes(settingsPath);
        for (const auto& [id, text] : c.after)
            EXPECT_EQ(CaptionInFile(bytes, id), text) << id;
    }
}

TEST_F(FieldNamesTest, RelatedNamesSkipTabRowsAndStopAtTwenty)
{
    StoreCaptions({});
    // 25 captions with the old text of the tab cell, one of them the tab row's own sibling.
    std::vector<std::pair<int, std::string>> many;
    ASSERT_EQ(g_SettingsFile().Read(), 1);
    for (int id = 2600; id < 2625; ++id)
        std::strcpy(g_SystemSettings.aszCaptions[id - 2000], "General");
    // 2428 is the tab cell to be edited. 2407 gets a different text, so it could enter the list
    // only through a row relation, which is what the test rules out.
    std::strcpy(g_SystemSettings.aszCaptions[2428 - 2000], "General");
    std::strcpy(g_SystemSettings.aszCaptions[2407 - 2000], "Other");
    ASSERT_EQ(g_SettingsFile().Write(), 1);
    RunFieldNames([&](CFieldNamesDlg& dialog) {
        CFieldNamesGrid* grid = dialog.Grid();
        ui.ExpectMessage("Change all related field names?", IDNO);
        TypeInto(grid, 2428, "Main");
        std::vector<RelatedName> list;
        // The edit was answered with No and the working copy still says "General", so the search
        // matches the old text. Of the 25 matches from 2600 to 2624 the first twenty are returned,
        // up to 2619. The edited cell 2428 holds the same text and a lower id, yet the list starts
        // at 2600.
        ASSERT_EQ(grid->FindRelatedNames(2428, list), 20);
        for (const RelatedName& entry : list) {
            EXPECT_STREQ(entry.szRowName, ""); // "*Tab1" lends no row relation
            EXPECT_STREQ(entry.szCaption, "General");
            EXPECT_NE(entry.nId, 2407);
        }
        EXPECT_EQ(list.front().nId, 2600);
        EXPECT_EQ(list.back().nId, 2619);
        dialog.OnCancel();
    });
}

TEST_F(FieldNamesTest, EmptyEditsAreRefusedButDeleteAndMissingCaptionsReachTheFile)
{
    StoreCaptions({{2465, "Ticket Nr"}, {2002, "Assign To"}});
    RunFieldNames([&](CFieldNamesDlg& dialog) {
        CFieldNamesGrid* grid = dialog.Grid();
        // The editor is opened, emptied and closed with Enter. No question is scripted, since the
        // refused edit changes nothing.
        TypeInto(grid, 2465, "");
        EXPECT_EQ(Cell(grid, 2465), "Ticket Nr");
        const auto [row, column] = CellOf(2002);
        grid->setFocus();
        grid->setCurrentIndex(grid->Model()->index(row, column));
        QTest::keyClick(grid, Qt::Key_Delete);
        EXPECT_EQ(Cell(grid, 2002), "");
        EXPECT_EQ(grid->WorkingCaption(2002), "Assign To"); // cells reach the copy at OK
        dialog.OnOK();
    });
    const std::string bytes = FileBytes(settingsPath);
    EXPECT_EQ(CaptionInFile(bytes, 2465), "Ticket Nr");
    EXPECT_EQ(CaptionInFile(bytes, 2002), "");
    // At OK the placeholder is written like any other cell text, so the file receives the word
    // *MISSING* itself. The cell emptied with Delete shows nothing and is stored as empty.
    EXPECT_EQ(CaptionInFile(bytes, 2001), "*MISSING*");
    EXPECT_EQ(CaptionInFile(bytes, 2999), ""); // not in the grid
}

TEST_F(FieldNamesTest, OkWritesOnlyChangedCaptionsOverWhatOthersStoredMeanwhile)
{
    // Every caption of the grid set, so that only the edit changes caption bytes.
    ASSERT_EQ(g_SettingsFile().Read(), 1);
    // A grid caption left empty would be saved as *MISSING* and add differences of its own, so
    // every id in the table gets a text first.
    for (int r = 0; r < CountFieldNameRows(); ++r)
        for (int id : FieldNameTable[r].anIds)
            if (id != 0)
                std::snprintf(g_SystemSettings.aszCaptions[id - 2000], 21, "Name %d", id);
    // Bytes behind a caption's zero stay as they are when the caption does not change.
    std::memcpy(g_SystemSettings.aszCaptions[2500 - 2000], "Old\0junk", 8);
    std::memcpy(g_SystemSettings.aszCaptions[2001 - 2000], "Name 2001\0junk", 14);
    ASSERT_EQ(g_SettingsFile().Write(), 1);
    const std::string before = FileBytes(settingsPath);
    // Clears the mark for this user, so that the 1 expected at the end can only have been set
    // after this point.
    ASSERT_EQ(g_CBSync().SetHeaderUpdated("JD", 0), 1);

    RunFieldNames([&](CFieldNamesDlg& dialog) {
        ui.ExpectMessage("Change all related field names?", IDNO);
        TypeInto(dialog.Grid(), 2002, "Assignee");
        // Another program changes the organisation name while the editor is open.
        std::fstream file(settingsPath, std::ios::in | std::ios::out | std::ios::binary);
        // The organisation name starts at byte 2. Five bytes are written, the four letters and the
        // closing zero, which accounts for offsets 2 to 6 in the expected list.
        file.seekp(2);
        file.write("Acme", 5);
        // Closing flushes the stream, so the new name is in the file before OK is pressed.
        file.close();
        dialog.OnOK();
    });
    const std::string after = FileBytes(settingsPath);
    const size_t entry = kCaptionsAt + 2 * 21;
    std::vector<size_t> expected {2, 3, 4, 5, 6};
    // Nine bytes are compared because the old text has nine characters and the new one has eight
    // and a zero. Positions where both texts happen to agree are left out. The list is built from
    // the result itself, so the caption text is checked separately below.
    for (size_t i = entry; i < entry + 9; ++i) // "Name 2002" → "Assignee"
        if (before[i] != after[i])
            expected.push_back(i);
    EXPECT_EQ(Differences(before, after), expected);
    EXPECT_EQ(CaptionInFile(after, 2002), "Assignee");
    EXPECT_EQ(std::string(after.data() + 2), "Acme");
    // OK also brings the name stored by the other program into memory, instead of writing the
    // older copy back over it.
    EXPECT_EQ(std::string(g_SystemSettings.szOrganization), "Acme");
    EXPECT_EQ(g_CBSync().IsHeaderUpdated("JD"), 1);
}

TEST_F(FieldNamesTest, CancelLeavesFileAndMemoryAsBefore)
{
    StoreCaptions({{2465, "Ticket Nr"}});
    const std::string before = FileBytes(settingsPath);
    g_Switches.bImportExport = 1;
    const std::string table = (env.dir / "names.ntb").string();
    // 21000 bytes are 1000 slots of 21, and none holds a zero or the old text. The import
    // therefore changes the working captions widely, and any leak past Cancel would show.
    qvtest::WriteFile(table, std::string(21000, 'Q'));
    RunFieldNames([&](CFieldNamesDlg& dialog) {
        ui.ExpectMessage("Change all related field names?", IDYES);
        TypeInto(dialog.Grid(), 2465, "Case");
        ui.ExpectFileName(QString::fromStdString(table));
        dialog.Item<QPushButton>(CFieldNamesDlg::IDC_IMPORT)->click();
        dialog.OnCancel();
    });
    EXPECT_EQ(FileBytes(settingsPath), before);
    // The settings in memory have the same layout as the file, so the whole structure can be
    // compared with the file bytes at once.
    const std::string memory(reinterpret_cast<const char*>(&g_SystemSettings),
                             sizeof g_SystemSettings);
    EXPECT_EQ(memory, before);
}

TEST_F(FieldNamesTest, ImportAndExportShowOnlyWithTheSwitch)
{
    for (int on : {0, 1}) {
        // The switch is set before the dialog is built, and each value gets a new dialog. The
        // dialog also has to be shown, because Qt reports the children of a hidden window as not
        // visible.
        g_Switches.bImportExport = static_cast<uint8_t>(on);
        CFieldNamesDlg dialog;
        dialog.InitDialog();
        dialog.show();
        EXPECT_EQ(dialog.Item<QPushButton>(CFieldNamesDlg::IDC_IMPORT)->isVisible(), on == 1);
        EXPECT_EQ(dialog.Item<QPushButton>(CFieldNamesDlg::IDC_EXPORT)->isVisible(), on == 1);
    }
}

TEST_F(FieldNamesTest, ExportWritesTheCellsAsShownAndImportReadsTerminatedEntries)
{
    StoreCaptions({{2465, "Ticket Nr"}, {2002, "Assign To"}});
    g_Switches.bImportExport = 1;
    const std::string exported = (env.dir / "Fnames.ntb").string();
    const std::string unterminated = (env.dir / "long.ntb").string();
    const std::string shortFile = (env.dir / "short.ntb").string();
    // Entry 2000 fills all its 21 bytes; entry 2001 follows.
    std::string table(21000, '\0');
    // Fills the first slot up to its last byte, leaving no closing zero, to see whether the import
    // runs on into "Next".
    std::memset(table.data(), 'L', 21);
    std::memcpy(table.data() + 21, "Next", 4);
    qvtest::WriteFile(unterminated, table);
    // Covers entries 2000 to 2002 and half of 2003.
    std::string part(3 * 21 + 10, '\0');
    std::memcpy(part.data() + 2 * 21, "Short", 5);
    std::memset(part.data() + 3 * 21, 'S', 10);
    qvtest::WriteFile(shortFile, part);

    RunFieldNames([&](CFieldNamesDlg& dialog) {
        CFieldNamesGrid* grid = dialog.Grid();
        ui.ExpectMessage("Change all related field names?", IDNO);
        TypeInto(grid, 2465, "Case Nr");
        ui.ExpectFileName(QString::fromStdString(exported));
        ui.ExpectMessage("File written", IDOK, MB_ICONINFORMATION);
        dialog.Item<QPushButton>(CFieldNamesDlg::IDC_EXPORT)->click();
        const std::string bytes = FileBytes(exported);
        ASSERT_EQ(bytes.size(), 21000u);
        // The exported file is the caption table alone. Zeros of length kCaptionsAt are put in
        // front so that CaptionInFile finds the slots at their usual offsets. The edit is already
        // in the export although OK has not been pressed.
        EXPECT_EQ(CaptionInFile(std::string(kCaptionsAt, '\0') + bytes, 2465), "Case Nr");
        EXPECT_EQ(CaptionInFile(std::string(kCaptionsAt, '\0') + bytes, 2001), "*MISSING*");

        ui.ExpectFileName(QString::fromStdString(unterminated));
        dialog.Item<QPushButton>(CFieldNamesDlg::IDC_IMPORT)->click();
        // The 21 L's are cut to 20, which keeps the last byte for the closing zero, and the next
        // slot is read from its own start.
        EXPECT_EQ(grid->WorkingCaption(2000), std::string(20, 'L'));
        EXPECT_EQ(grid->WorkingCaption(2001), "Next");
        EXPECT_EQ(Cell(grid, 2001), "Next");
        EXPECT_EQ(Cell(grid, 2465), "*MISSING*"); // the file's own, not the edit

        ui.ExpectFileName(QString::fromStdString(shortFile));
        dialog.Item<QPushButton>(CFieldNamesDlg::IDC_IMPORT)->click();
        EXPECT_EQ(grid->WorkingCaption(2002), "Short");
        // The file ends inside this slot, and the ten bytes it does hold are still taken as the
        // caption.
        EXPECT_EQ(grid->WorkingCaption(2003), std::string(10, 'S'));
        EXPECT_EQ(grid->WorkingCaption(2001), "");
        EXPECT_EQ(grid->WorkingCaption(2004), ""); // from the long file, beyond the short one

        ui.ExpectFileName(QString::fromStdString((env.dir / "missing.ntb").string()));
        ui.ExpectMessage("Error: Cannot open file", IDOK, MB_ICONSTOP);
        dialog.Item<QPushButton>(CFieldNamesDlg::IDC_IMPORT)->click();
        // A file that cannot be opened raises the message and leaves the captions of the previous
        // import in place.
        EXPECT_EQ(grid->WorkingCaption(2002), "Short");

        // The parent directory does not exist, so creating the file fails. The dialog remains
        // usable, and the OK that follows still saves the imported captions.
        ui.ExpectFileName(QString::fromStdString((env.dir / "no-such-dir" / "x.ntb").string()));
        ui.ExpectMessage("Error: Cannot create file", IDOK, MB_ICONSTOP);
        dialog.Item<QPushButton>(CFieldNamesDlg::IDC_EXPORT)->click();
        dialog.OnOK();
    });
    EXPECT_EQ(CaptionInFile(FileBytes(settingsPath), 2002), "Short");
}

TEST_F(FieldNamesTest, ShowInstructionsWaitsForThePopupToClose)
{
    CFieldNamesDlg dialog;
    dialog.InitDialog();
    dialog.Item<QPushButton>(CFieldNamesDlg::IDC_SHOW_INSTRUCTIONS)->click();
    ASSERT_NE(dialog.Instructions(), nullptr);
    EXPECT_TRUE(dialog.Instructions()->Text().startsWith("Field List\n\nYou can edit"));
    // The button stays disabled while the popup is open, so a second popup cannot be opened from
    // it. Closing the popup with Escape enables it again.
    EXPECT_FALSE(dialog.Item<QPushButton>(CFieldNamesDlg::IDC_SHOW_INSTRUCTIONS)->isEnabled());
    QTest::keyClick(dialog.Instructions(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.Item<QPushButton>(CFieldNamesDlg::IDC_SHOW_INSTRUCTIONS)->isEnabled());
}

// The program's own runner opens the editor from the Field Names command.
TEST_F(FieldNamesTest, TheFieldNamesCommandOpensTheEditor)
{
    InstallFieldNamesDialog();
    bool shown = false;
    // The timer must be queued before the command runs, because RunCommand does not return until
    // the dialog ends. It fires once the dialog's event loop is running, finds the visible editor
    // and cancels it.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<CFieldNamesDlg*>(w); d && d->isVisible()) {
                shown = true;
                EXPECT_EQ(d->Grid()->RowCount(), 148);
                d->OnCancel();
            }
    });
    frame->RunCommand(3057);
    // Catches the case where the command returns without having opened the editor, when the checks
    // inside the timer would not have run.
    EXPECT_TRUE(shown);
}

TEST_F(FieldNamesTest, HelpOpensItsTopicAndWithTheSwitchNamesIt)
{
    qvtest::ShellRecorder shell;
    const std::filesystem::path help = std::filesystem::path(dataDir) / "help";
    std::filesystem::create_directories(help);
    qvtest::WriteFile(help / "Quorvane_Version_8.htm", "<html></html>");
    // The topic is the same with the switch off and on. What changes is the label, which exists
    // only with the switch on and gives the topic's number and name.
    for (int shc : {0, 1}) {
        g_Switches.bShowHelpContext = static_cast<uint8_t>(shc);
        CFieldNamesDlg dialog;
        dialog.InitDialog();
        dialog.Item<QPushButton>(CFieldNamesDlg::IDC_HELP)->click();
        ASSERT_FALSE(shell.opened.empty());
        EXPECT_EQ(shell.opened.back().fragment(), "12052");
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("HelpContextLabel"));
        EXPECT_EQ(label != nullptr, shc == 1);
        if (label) {
            EXPECT_EQ(label->text(), "12052 - lHelp_SUPER_FldLists");
        }
    }
    // TearDown resets only the import and export switch, so this one is put back here.
    g_Switches.bShowHelpContext = 0;
}

} // namespace
