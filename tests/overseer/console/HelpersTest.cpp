// The supervisor's helper members: the pick lists merged with the solution tree, the
// department and location-id lists, the backup question, the help label, and the instruction
// texts of Docs\DlgTxt.txt.
#include "CBKB.h"
#include "MessageBox.h"
#include "PeopleTables.h"
#include "ShellRecorder.h"
#include "SmallControls.h"
#include "SupervisorHelpers.h"
#include "SupervisorSession.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTextCursor>

#include <cstring>
#include <fstream>

namespace {

using H = qv::overseer::CDeskHelpers;

// Lists the entries in display order, so that a comparison covers order and duplicates as well as
// content.
QStringList Items(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

class HelpersTest : public SupervisorTest
{
protected:
    // The base set-up runs first; the global folders and the counter table are then pointed at
    // this test's dataDir.
    void SetUp() override
    {
        SupervisorTest::SetUp();
        DataEnvironment::SetFolder(g_szDataDir, dataDir);
        DataEnvironment::SetFolder(g_szTableDir, dataDir);
        g_CBSync().SetFolder(dataDir);
        // The settings are global and outlive a test, so the whole array is zeroed before two
        // slots are filled.
        std::memset(g_SystemSettings.aszCategories, 0, sizeof g_SystemSettings.aszCategories);
        std::strcpy(g_SystemSettings.aszCategories[0], "Hardware");
        std::strcpy(g_SystemSettings.aszCategories[2], "Software"); // a gap is skipped
        // The tree: two categories, one also in the flat list and one twice; a product.
        g_ppTreeItems = std::make_unique<TreeItemList>();
        // An item holds the names of its path from the top down: level 0 has one name, level 1 has
        // two. The level 0 items supply the categories Network, Hardware, Network and Printers;
        // Router, at level 1, supplies the product.
        for (const auto& [level, names] :
             std::vector<std::pair<int, std::vector<const char*>>> {{0, {"Network"}},
                                                                    {1, {"Network", "Router"}},
                                                                    {0, {"Hardware"}},
                                                                    {0, {"Network"}},
                                                                    {0, {"Printers"}}}) {
            auto item = std::make_unique<SolutionTreeItem>();
            item->nLevel = static_cast<int8_t>(level);
            for (size_t l = 0; l < names.size(); ++l)
                item->SetName(static_cast<int>(l), names[l]);
            // The list takes over the item; TearDown gives up the whole tree through
            // FreeTreeItems.
            g_ppTreeItems->push_back(std::move(item));
        }
    }
    // The tree and the location table are globals that this fixture filled or opened, so they are
    // released before the base class ends its own part.
    void TearDown() override
    {
        FreeTreeItems();
        qv::overseer::g_CBLoc().CloseTable();
        SupervisorTest::TearDown();
    }
};

// Entries are merged by exact text: the flat list gives Hardware and Software, and the tree then
// adds only Network and Printers.
TEST_F(HelpersTest, ThePickListHoldsTheFlatListAndTheTreeNamesOnceEach)
{
    const struct
    {
        const char* name;
        // The three switches as the settings hold them. The tree counts only if both tree and
        // treeInFlat are 1, as the case "tree without its switch" shows.
        int flat, tree, treeInFlat;
        // Text to select. Without the special entry, a text that is not in the list is appended:
        // "printers" goes in after "Printers", yet the selection lands on the earlier entry, which
        // differs only in case. With the special entry, an unmatched text such as "Other" is not
        // added and nothing is selected.
        const char* wanted;
        int dontCare;
        QStringList items;
        QString selected; // empty: no selection
    } cases[] = {
        {"flat list only", 1, 0, 0, "Software", 0, {"Hardware", "Software"}, "Software"},
        {"flat list and tree",
         1,
         1,
         1,
         "printers",
         0,
         {"Hardware", "Software", "Network", "Printers", "printers"},
         "Printers"},
        {"tree only",
         0,
         1,
         1,
         "",
         1,
         {"* Don't care *", "Network", "Hardware", "Printers"},
         "* Don't care *"},
        {"tree without its switch", 0, 1, 0, "Other", 0, {"Other"}, "Other"},
        {"empty wanted text without special entry",
         1,
         0,
         0,
         "",
         0,
         {"Hardware", "Software", ""},
         ""},
        {"unmatched text with special entry",
         1,
         0,
         0,
         "Other",
         1,
         {"* Don't care *", "Hardware", "Software"},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fill reads these globals when it is called, so they are set before it, and each case
        // gets a fresh combo.
        g_SystemSettings.bUseFlatLists = static_cast<uint8_t>(c.flat);
        g_SystemSettings.bUseSolutionTree = static_cast<uint8_t>(c.tree);
        g_SystemSettings.bTreeInFlatLists = static_cast<uint8_t>(c.treeInFlat);
        QComboBox combo;
        H::FillCategoryPickCombo(&combo, c.wanted, c.dontCare);
        EXPECT_EQ(Items(combo), c.items);
        if (c.selected.isEmpty() && combo.currentIndex() >= 0)
            EXPECT_EQ(combo.currentText(), "");
        else
            EXPECT_EQ(combo.currentText(), c.selected);
    }
    // The same tree seen from the product side: only the level 1 item contributes, by its own name
    // and not by that of its category.
    g_SystemSettings.bUseFlatLists = 0;
    g_SystemSettings.bUseSolutionTree = g_SystemSettings.bTreeInFlatLists = 1;
    QComboBox products;
    H::FillProductPickComboWnd(&products, "Router", 0);
    EXPECT_EQ(Items(products), QStringList {"Router"});
    EXPECT_EQ(products.currentIndex(), 0);
}

// The wanted name is compared exactly with the list, so "support" is put on top although SUPPORT
// is there, while the selection still lands on SUPPORT. When both special entries are asked for,
// "* NONE *" stands above "* Don't care *" and is the one selected for an empty name.
TEST_F(HelpersTest, TheDepartmentListPutsItsSpecialEntriesFirstAndAnUnknownNameOnTop)
{
    std::memset(g_SystemSettings.aszDepartments, 0, sizeof g_SystemSettings.aszDepartments);
    std::strcpy(g_SystemSettings.aszDepartments[0], "IT");
    std::strcpy(g_SystemSettings.aszDepartments[1], "SUPPORT");
    const struct
    {
        const char* wanted;
        int dontCare, none;
        QStringList items;
        QString selected;
    } cases[] = {
        {"", 1, 1, {"* NONE *", "* Don't care *", "IT", "SUPPORT"}, "* NONE *"},
        {"", 1, 0, {"* Don't care *", "IT", "SUPPORT"}, "* Don't care *"},
        {"support", 0, 0, {"support", "IT", "SUPPORT"}, "SUPPORT"}, // exact match only
        {"SALES", 0, 0, {"SALES", "IT", "SUPPORT"}, "SALES"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        QComboBox combo;
        H::FillDepartmentListCombo(&combo, c.wanted, c.dontCare, c.none);
        EXPECT_EQ(Items(combo), c.items);
        EXPECT_EQ(combo.currentText(), c.selected);
    }
}

// The result is 1 for an unknown id as well, so the return value does not tell whether the id was
// found; the selection falls back to index 0.
TEST_F(HelpersTest, TheLocationIdListSelectsTheGivenIdOrElseTheFirst)
{
    QComboBox combo;
    EXPECT_EQ(H::FillLocationIdCombo(&combo, "BR1"), 1);
    QStringList ids = Items(combo);
    // Sorted before the comparison, so the test does not depend on the order in which the table
    // delivers the ids.
    ids.sort();
    EXPECT_EQ(ids, (QStringList {"BR1", "HQ"}));
    EXPECT_EQ(combo.currentText(), "BR1");
    EXPECT_EQ(H::FillLocationIdCombo(&combo, "NOWHERE"), 1);
    EXPECT_EQ(combo.currentIndex(), 0);

    // Four bytes hold "BR1" and its terminator exactly; six letters later show the cut to three.
    char buffer[4];
    combo.setCurrentIndex(combo.findText("BR1"));
    H::GetComboTextWnd(&combo, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "BR1");
    // Without a selection an editable combo's text is cut to the buffer.
    combo.setEditable(true);
    // The selection is cleared before the text is typed, because setCurrentIndex(-1) also empties
    // the edit field.
    combo.setCurrentIndex(-1);
    combo.setEditText(QStringLiteral("LONGER"));
    H::GetComboTextWnd(&combo, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "LON");
}

// One technician online does not trigger the question about logged-in technicians; two do, and
// IDNO to it returns false without the backup question. Marks are not cleared between cases, so JD
// is already online when the third case starts.
TEST_F(HelpersTest, TheBackupQuestionAsksAboutLoggedInTechniciansOnlyWhenMoreThanOne)
{
    const struct
    {
        std::vector<const char*> online;
        std::vector<std::pair<const char*, int>> boxes;
        bool result;
    } cases[] = {
        {{}, {{"Have you made a CURRENT backup???", IDYES}}, true},
        {{"JD"}, {{"Have you made a CURRENT backup???", IDNO}}, false},
        {{"JD", "MS"},
         {{"Quorvane has found technicians still logged in. This MAY be incorrect. Failure to "
           "log out of Quorvane before shutting off the computer can cause this. Are you are "
           "certain all technicians are really out of Quorvane?",
           IDNO}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.online.size());
        for (const char* id : c.online) {
            // JD occurs in two cases, so a record is added only if the seek does not find one.
            if (g_CBSync().SeekTechRecord(id) != 1)
                g_CBSync().AddTechRecord(id);
            g_CBSync().SetOnline(id, 1);
        }
        qvtest::ScriptedUi ui;
        for (const auto& [text, answer] : c.boxes)
            ui.ExpectMessage(QString::fromLatin1(text), answer, MB_YESNO | MB_ICONQUESTION);
        EXPECT_EQ(ConfirmBackup(), c.result);
        EXPECT_TRUE(ui.Done());
    }
}

TEST_F(HelpersTest, TheHelpLabelShowsTheFirstRequestOnlyAndOnlyWithTheSwitch)
{
    qvtest::ShellRecorder shell;
    std::filesystem::create_directories(std::filesystem::path(dataDir) / "help");
    std::ofstream(std::filesystem::path(dataDir) / "help" / "Quorvane_Version_8.htm") << "<html/>";
    QDialog dialog;
    dialog.resize(600, 300);
    // The first pass runs without the switch, the second with it. Help opens twice in each, which
    // gives the four entries counted after the loop.
    for (int on : {0, 1}) {
        SCOPED_TRACE(on);
        g_Switches = {};
        g_Switches.bShowHelpContext = static_cast<uint8_t>(on);
        // A new object for each pass, because the first label is remembered in it: the second
        // request must leave the text of 12013 standing.
        H helpers;
        helpers.ShowHelp(&dialog, 12013, QStringLiteral("Database Lock Control"));
        helpers.ShowHelp(&dialog, 12014, QStringLiteral("Resync Files"));
        EXPECT_EQ(helpers.LabelCreated(), on);
        if (on) {
            ASSERT_NE(helpers.HelpLabel(), nullptr);
            EXPECT_EQ(helpers.HelpLabel()->text(), "12013 - Database Lock Control");
            // The label leaves 100 pixels free on the left and takes the rest of the 600 pixel
            // width, 500.
            EXPECT_EQ(helpers.HelpLabel()->geometry(), QRect(100, 0, 500, 16));
        }
    }
    g_Switches = {};
    ASSERT_EQ(shell.opened.size(), 4u) << "help opens every time";
    // Entry 1 is the second request of the pass without the switch; its context number travels as
    // the fragment of the address.
    EXPECT_EQ(shell.opened[1].fragment(), "12014");
}

// A lookup takes the first line that begins with the key and returns what follows the tilde.
TEST_F(HelpersTest, InstructionTextsAreFoundByTheBeginningOfTheirLine)
{
    const std::filesystem::path file = std::filesystem::path(dataDir) / "Docs" / "DlgTxt.txt";
    // Texts already read are dropped before the file is removed, and again after it is written, so
    // that each part works from the file as it then stands.
    ResetInstructionTexts();
    std::filesystem::remove(file);
    QString text;
    EXPECT_FALSE(LookupInstructionText(text, QStringLiteral("Import")));
    EXPECT_EQ(text, "Text file missing");

    // Written in binary so that the line ends stay as given. The lines include an empty one, one
    // without a tilde and one whose text has 600 characters.
    std::ofstream(file, std::ios::binary) << "ImportFile~Choose the file first.\r\n"
                                             "Import~Every cell is checked.\r\n"
                                             "\r\nCaptions~Type the new caption.\r\n"
                                             "NoTilde line\r\n"
                                             "Long~"
            + std::string(600, 'x') + "\r\n";
    ResetInstructionTexts();
    const struct
    {
        const char* key;
        bool found;
        // A failed lookup hands back the key itself. "NoTilde" fails although a line begins with
        // it, because that line has no tilde; "Long" is cut from 600 characters to 500.
        QString text;
    } cases[] = {
        {"ImportFile", true, "Choose the file first."},
        {"Import", true, "Choose the file first."}, // a prefix matches the first such line
        {"Captions", true, "Type the new caption."},
        {"Unknown", false, "Unknown"},
        {"NoTilde", false, "NoTilde"},
        {"Long", true, QString(500, u'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(LookupInstructionText(text, QString::fromLatin1(c.key)), c.found);
        EXPECT_EQ(text, c.text);
    }

    // A dialog's instruction box shows its key's text once, the first word stressed.
    CInstructionText box;
    EXPECT_EQ(box.AttachAndShow(QStringLiteral("Captions")), 1);
    // The second call also returns 1 but changes nothing, as the text compared next is still that
    // of Captions.
    EXPECT_EQ(box.AttachAndShow(QStringLiteral("Import")), 1);
    EXPECT_EQ(box.toPlainText(), "Type the new caption.");
    QTextCursor cursor(box.document());
    // A cursor reports the format of the character before it: position 2 lies within "Type",
    // position 8 at the end of "the".
    cursor.setPosition(2);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(cursor.charFormat().fontUnderline());
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(0, 0, 255));
    cursor.setPosition(8);
    EXPECT_NE(cursor.charFormat().fontWeight(), QFont::Bold);
    // Drops the texts of this test's file, so that later tests do not find them.
    ResetInstructionTexts();
}

} // namespace
