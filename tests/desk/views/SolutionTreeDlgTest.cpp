// The Solution Tree dialog over real TREEFILE.KBT and CBKB files: the caller's classification,
// adding one the tree lacks (written from the file as it is, with its texts), the rights behind
// the paste controls, Paste, Cancel, and the picture of the window.
#include "CSolutionTreeDlg.h"
#include "CSolutionTreeFilterDlg.h"
#include "DemoDirectory.h"
#include "DeskPaths.h"
#include "Paths.h"
#include "Screenshot.h"
#include "ShellRecorder.h"
#include "ViewDialogsFixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {

using Dlg = CSolutionTreeDlg;
// Index of the security level the fixture uses. SetUp makes it the current level and SetRights
// writes the rights of the same entry, so both have to go through this constant.
constexpr int kLevel = 4;

} // namespace

// Every test here starts from seven tree items in TREEFILE.KBT and one knowledge-base record,
// which belongs to the deepest item, Quota. The checks for a size of 7 and for "The mailbox is
// full." depend on exactly this data.
class SolutionTree : public ViewDialogs
{
protected:
    void SetUp() override
    {
        ViewDialogs::SetUp();
        // The table has to exist before AddText can put a record in it. Success is 1 here, while
        // AddRec and Find report it as 0.
        ASSERT_EQ(CreateCBKB((env.dir / "CBKB").c_str()), 1);
        // The number after the names is the depth counted from 0, so an item with three names has
        // depth 2. The optional last number is what the second column of the tree widget shows.
        WriteTree({{{"Hardware"}, 0},
                   {{"Hardware", "Monitor"}, 1, 3},
                   {{"Hardware", "Monitor", "Flicker"}, 2},
                   {{"Software"}, 0},
                   {{"Software", "Mail"}, 1, 12},
                   {{"Software", "Mail", "Bounces"}, 2},
                   {{"Software", "Mail", "Bounces", "Quota"}, 3}});
        AddText({"Software", "Mail", "Bounces", "Quota"}, "The mailbox is full.",
                "Raise the quota.", "<1>quota.pdf");
        // Both rights start at 1, which allows adding and pasting. A test that needs other values
        // calls SetRights before it creates its dialog.
        g_nCurSecurityLevel = kLevel;
        SetRights(1, 1);
    }

    static void SetRights(uint8_t supervisor, uint8_t classification)
    {
        uint8_t* rights = g_SystemSettings.aSecurityLevels[kLevel].abRights;
        rights[Dlg::kRightSupervisor] = supervisor;
        rights[Dlg::kRightClassification] = classification;
    }

    // Adds one knowledge-base record keyed by four names. A failing assertion leaves only this
    // helper, not the calling test, so the test would run on without its record.
    static void AddText(std::array<const char*, 4> names, const char* problem,
                        const char* resolution, const char* see = "")
    {
        CBKB& kb = g_CBKB();
        // The buffer belongs to the table and is shared by all callers, so fields left over from
        // an earlier record have to go before the new ones are set.
        kb.Buffer().Clear();
        for (int level = 0; level < 4; ++level)
            std::snprintf(kb.Buffer().szNames[level], kTreeNameSize, "%s", names[level]);
        kb.Buffer().strProbText = problem;
        kb.Buffer().strResText = resolution;
        std::snprintf(kb.Buffer().szSee1, sizeof kb.Buffer().szSee1, "%s", see);
        ASSERT_EQ(kb.AddRec(), 0);
    }

    // The texts the knowledge-base table holds for the names; empty when it has no record.
    static std::string ProblemOnFile(std::array<const char*, 4> names)
    {
        CBKB& kb = g_CBKB();
        kb.Buffer().Clear();
        for (int level = 0; level < 4; ++level)
            std::snprintf(kb.Buffer().szNames[level], kTreeNameSize, "%s", names[level]);
        // Find takes its key from the names just placed in the buffer, and on a hit the text is
        // read from that same buffer. A record with an empty problem text gives the same result as
        // no record.
        return kb.Find(0) == 0 ? kb.Buffer().strProbText : std::string();
    }

    // Plays the caller's part by filling the exchange block. It has to run before InitDialog,
    // which looks up the names and may ask whether to add them. The names are copied without a
    // length check, so each must fit its field with the terminator.
    static void Ask(SolutionTreeExchange& x, const char* category, const char* product,
                    const char* symptom, const char* resCode, int offer)
    {
        std::strcpy(x.szCategory, category);
        std::strcpy(x.szProduct, product);
        std::strcpy(x.szSymptom, symptom);
        std::strcpy(x.szResCode, resCode);
        x.bPasteAllowed = 1;
        x.bOfferToAdd = static_cast<uint8_t>(offer);
    }

    // Qt keeps the current item and the selection apart, so a row counts only when it is both.
    // Without such a row the result is an empty string.
    static QString SelectedText(Dlg& dlg)
    {
        QTreeWidgetItem* row = dlg.Tree()->currentItem();
        return row && row->isSelected() ? row->text(0) : QString();
    }

    // Drops the loaded tree first, so the result comes from the file and not from what a dialog
    // left in memory. Afterwards the freshly read tree is the loaded one.
    std::vector<std::string> TreeOnFile()
    {
        FreeTreeItems();
        g_CBKB().LoadTreeFile(0);
        return LoadedTree();
    }
};

// Two levels are missing, so one Yes adds two items: Printer goes behind Monitor and its child
// Flicker, at index 3, and Jams goes below it at index 4. The tree grows from 7 to 9 items and
// Software moves down.
TEST_F(SolutionTree, AMissingProductIsInsertedAfterTheCategorysBranchAndSelected)
{
    // The answer must be queued before InitDialog, because the question is asked while the dialog
    // opens.
    ui.ExpectMessage(QStringLiteral("Item not found; Add to list?"), IDYES,
                     MB_YESNO | MB_ICONERROR);
    Dlg dlg;
    Ask(dlg.m_Exchange, "Hardware", "Printer", "Jams", "", 1);
    dlg.InitDialog();
    // Each entry is the depth, a colon and the four names parted by slashes. Unused levels stay
    // empty, so a category ends in three slashes.
    const std::vector<std::string> expected
        = {"0:Hardware///",        "1:Hardware/Monitor//",     "2:Hardware/Monitor/Flicker/",
           "1:Hardware/Printer//", "2:Hardware/Printer/Jams/", "0:Software///",
           "1:Software/Mail//",    "2:Software/Mail/Bounces/", "3:Software/Mail/Bounces/Quota"};
    EXPECT_EQ(LoadedTree(), expected);
    EXPECT_EQ(SelectedText(dlg), "Jams");
    EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_PATH_PRODUCT), "Printer");
    EXPECT_TRUE(dlg.TreeChanged());
    dlg.OnOK();
    EXPECT_EQ(TreeOnFile(), expected) << "the added items are on file";
    EXPECT_EQ(ProblemOnFile({"Software", "Mail", "Bounces", "Quota"}), "The mailbox is full.");
}

// Without the supervisor right the dialog is expected not to ask at all, so no answer is queued
// for that case. Both cases must leave the seven items alone and fall back to the first category.
TEST_F(SolutionTree, TheAddIsSkippedWithoutTheSupervisorRightOrOnNo)
{
    const struct
    {
        const char* name;
        uint8_t supervisor;
        int answer; // 0: no question
    } cases[] = {{"without right 0", 0, 0}, {"answered No", 1, IDNO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetRights(c.supervisor, 1);
        // Drops the tree that the previous case left loaded, so that each case starts from the
        // file.
        FreeTreeItems();
        if (c.answer)
            ui.ExpectMessage(QStringLiteral("Item not found; Add to list?"), c.answer);
        Dlg dlg;
        Ask(dlg.m_Exchange, "Network", "", "", "", 1);
        dlg.InitDialog();
        EXPECT_FALSE(dlg.TreeChanged());
        EXPECT_EQ(LoadedTree().size(), 7u);
        EXPECT_EQ(SelectedText(dlg), "Hardware") << "the first category";
    }
}

// After a Yes with no category, the product, symptom and resolution code are cleared too, since
// they would have no parent. The tree keeps its 7 items, yet TreeChanged is true.
TEST_F(SolutionTree, AnEmptyCategoryAddsNothingButCountsAsAChange)
{
    ui.ExpectMessage(QStringLiteral("Item not found; Add to list?"), IDYES);
    Dlg dlg;
    Ask(dlg.m_Exchange, "", "Printer", "Jams", "Cleaned", 1);
    dlg.InitDialog();
    EXPECT_TRUE(dlg.TreeChanged());
    EXPECT_STREQ(dlg.m_Exchange.szProduct, "");
    EXPECT_STREQ(dlg.m_Exchange.szSymptom, "");
    EXPECT_STREQ(dlg.m_Exchange.szResCode, "");
    EXPECT_EQ(LoadedTree().size(), 7u);
    dlg.OnCancel();
    EXPECT_EQ(g_ppTreeItems, nullptr) << "Cancel after a change drops the loaded tree";
}

// The add is written while the dialog opens, so Cancel does not take it back: Network is still
// there on the next opening. Only the loaded tree is discarded, and with it the name changed in
// memory.
TEST_F(SolutionTree, CancelAfterAddingDropsTheTreeAndTheNextOpeningReadsTheFile)
{
    ui.ExpectMessage(QStringLiteral("Item not found; Add to list?"), IDYES);
    {
        Dlg dlg;
        Ask(dlg.m_Exchange, "Network", "", "", "", 1);
        dlg.InitDialog();
        // The loaded tree is changed behind the file's back; Cancel must not keep it.
        (*g_ppTreeItems)[0]->SetName(0, "Changed in memory");
        dlg.OnCancel();
        EXPECT_EQ(g_ppTreeItems, nullptr);
    }
    // No names are passed in this time. With no tree loaded, InitDialog has to read the file,
    // which is why the first row is "Hardware" again.
    Dlg again;
    again.InitDialog();
    EXPECT_EQ(again.Tree()->topLevelItemCount(), 3) << "Hardware, Software and Network";
    EXPECT_EQ(again.Tree()->topLevelItem(0)->text(0), "Hardware");
    EXPECT_EQ(again.Tree()->topLevelItem(2)->text(0), "Network") << "a new category goes last";
}

// The tree left in memory lacks both the Quota text and the Phones item. Writing it back as it
// stands would lose them, so the add has to start from the file's present content.
TEST_F(SolutionTree, TextsOnFileSurviveAnAddAfterTheFilterDialogLoadedTheTreeWithoutThem)
{
    // The filter dialog loads the tree without the knowledge-base texts; meanwhile another
    // program adds an item to the file.
    {
        CSolutionTreeFilterDlg filter;
        filter.InitDialog();
    }
    ASSERT_NE(g_ppTreeItems, nullptr);
    std::string bytes = qvtest::ReadFile(env.dir / "TREEFILE.KBT");
    // Zeroed, so the unused names are empty and the record reads back as a plain category,
    // "0:Phones///".
    TreeFileRecord other {};
    std::strcpy(other.szNames[0], "Phones");
    // Appending the raw record is enough to add an item; no other byte of the file needs to
    // change.
    bytes.append(reinterpret_cast<const char*>(&other), sizeof other);
    qvtest::WriteFile(env.dir / "TREEFILE.KBT", bytes);

    ui.ExpectMessage(QStringLiteral("Item not found; Add to list?"), IDYES);
    Dlg dlg;
    Ask(dlg.m_Exchange, "Hardware", "Printer", "", "", 1);
    dlg.InitDialog();
    dlg.OnOK();
    EXPECT_EQ(ProblemOnFile({"Software", "Mail", "Bounces", "Quota"}), "The mailbox is full.");
    const std::vector<std::string> onFile = TreeOnFile();
    // A count of exactly 1 catches a lost item as well as one written twice.
    EXPECT_EQ(std::count(onFile.begin(), onFile.end(), "0:Phones///"), 1) << "the other's item";
    EXPECT_EQ(std::count(onFile.begin(), onFile.end(), "1:Hardware/Printer//"), 1);
}

TEST_F(SolutionTree, AFullTreeRefusesTheAdd)
{
    std::vector<TreeRow> rows;
    // Sized once up front, so no string moves while the rows are built from their c_str()
    // pointers.
    std::vector<std::string> names(kMaxTreeItems);
    for (size_t i = 0; i < kMaxTreeItems; ++i) {
        names[i] = "Category " + std::to_string(i);
        rows.push_back({{names[i].c_str()}, 0});
    }
    WriteTree(rows);
    // The whole file is compared byte by byte, so a refused add must leave its content exactly as
    // it was.
    const std::string before = qvtest::ReadFile(env.dir / "TREEFILE.KBT");
    ui.ExpectMessage(QStringLiteral("Item not found; Add to list?"), IDYES)
        .ExpectMessage(QStringLiteral("Maximum tree items reached"));
    Dlg dlg;
    Ask(dlg.m_Exchange, "Network", "", "", "", 1);
    dlg.InitDialog();
    EXPECT_EQ(LoadedTree().size(), kMaxTreeItems);
    EXPECT_EQ(qvtest::ReadFile(env.dir / "TREEFILE.KBT"), before);
}

// Hardware/Printer stands at index 1 and again at index 3, after Software. Only the later one
// carries the number 7, so the second column shows which was taken. No answer is queued, because
// nothing is missing.
TEST_F(SolutionTree, TheLaterOfTwoMatchingItemsIsSelected)
{
    WriteTree({{{"Hardware"}, 0},
               {{"Hardware", "Printer"}, 1},
               {{"Software"}, 0},
               {{"Hardware", "Printer"}, 1, 7}});
    Dlg dlg;
    Ask(dlg.m_Exchange, "Hardware", "Printer", "", "", 1);
    dlg.InitDialog();
    EXPECT_EQ(dlg.SelectedIndex(), 3);
    EXPECT_EQ(dlg.Tree()->currentItem()->text(1), "7");
}

// The controls need a right of 1 or 3 and the caller's consent. The last case shows that right 3
// does not outweigh a caller who refuses.
TEST_F(SolutionTree, ThePasteControlsNeedRightTwentyOfOneOrThree)
{
    const struct
    {
        uint8_t right;
        uint8_t callerAllows;
        bool shown;
    } cases[] = {{0, 1, false}, {1, 1, true}, {2, 1, false}, {3, 1, true}, {3, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "right " << int(c.right) << " caller " << int(c.callerAllows));
        SetRights(1, c.right);
        Dlg dlg;
        // Set directly, because Ask would always allow pasting.
        dlg.m_Exchange.bPasteAllowed = c.callerAllows;
        dlg.InitDialog();
        // The dialog is never put on screen, so isVisible would be false for every control.
        // isHidden tells whether the control itself was hidden.
        for (int id : {Dlg::IDC_PASTE, Dlg::IDC_PASTE_CLASS, Dlg::IDC_PASTE_PROBLEM,
                       Dlg::IDC_PASTE_RESOLUTION, Dlg::IDC_PASTE_GROUP})
            EXPECT_EQ(!dlg.GetDlgItem(id)->isHidden(), c.shown) << id;
        // InitDialog writes the outcome back into the block: with right 2 the caller's 1 becomes
        // 0.
        EXPECT_EQ(dlg.m_Exchange.bPasteAllowed, c.shown ? 1 : 0);
    }
}

TEST_F(SolutionTree, PasteHandsBackTheClassificationProductFirstAndTheTexts)
{
    Dlg dlg;
    Ask(dlg.m_Exchange, "Software", "Mail", "Bounces", "Quota", 0);
    dlg.InitDialog();
    EXPECT_EQ(SelectedText(dlg), "Quota");
    EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_PROBLEM), "The mailbox is full.");
    EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_REF1), "<1>quota.pdf");
    EXPECT_FALSE(dlg.GetDlgItem(Dlg::IDC_OPEN_REF1)->isHidden());
    EXPECT_TRUE(dlg.GetDlgItem(Dlg::IDC_OPEN_REF2)->isHidden()) << "no second reference";
    EXPECT_EQ(dlg.Tree()->currentItem()->foreground(0).color(), QColor(0, 0, 192));
    // Clears the category that was passed in, so the "Software" checked below can only come from
    // OnPaste.
    std::memset(dlg.m_Exchange.szCategory, 0, 51);
    dlg.CheckDlgButton(Dlg::IDC_PASTE_CLASS, BST_CHECKED);
    dlg.CheckDlgButton(Dlg::IDC_PASTE_RESOLUTION, BST_CHECKED);
    dlg.OnPaste();
    EXPECT_EQ(dlg.ModalResult(), IDOK);
    const SolutionTreeExchange& x = dlg.m_Exchange;
    EXPECT_EQ(x.bClassificationTaken, 1);
    EXPECT_EQ(x.bProblemTaken, 0);
    EXPECT_EQ(x.bResolutionTaken, 1);
    // The order is checked by byte offset and not by member name: the product at 3 and, one field
    // of 51 bytes later, the category at 54.
    const auto* bytes = reinterpret_cast<const char*>(&x);
    EXPECT_STREQ(bytes + 3, "Mail") << "the product comes first in the block";
    EXPECT_STREQ(bytes + 3 + 51, "Software");
    EXPECT_STREQ(x.szResolution, "Raise the quota.");
}

// A reference kept as "<1>" and a name opens that file of the ATTACH folder on the desktop.
TEST_F(SolutionTree, AReferenceOpensItsAttachedFile)
{
    qvtest::ShellRecorder shell;
    std::string folder = "ATTACH";
    PrefixDataFolder(folder);
    const std::filesystem::path attach = qv::os::HostPath(folder);
    std::filesystem::create_directories(attach);
    qvtest::WriteFile(attach / "quota.pdf", "pdf");
    Dlg dlg;
    Ask(dlg.m_Exchange, "Software", "Mail", "Bounces", "Quota", 0);
    dlg.InitDialog();
    auto* open = dlg.Item<QPushButton>(Dlg::IDC_OPEN_REF1);
    // Clicking a disabled button does nothing in Qt, so this has to hold before the click can
    // prove anything.
    ASSERT_TRUE(open->isEnabled());
    open->click();
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(std::filesystem::path(shell.opened[0].toLocalFile().toStdString()),
              std::filesystem::absolute(attach / "quota.pdf"));
}

TEST_F(SolutionTree, AMissingTreeFileIsNamedAndTheDialogCloses)
{
    std::filesystem::remove(env.dir / "TREEFILE.KBT");
    ui.ExpectMessage(QStringLiteral("Unable to open treefile.kbt."));
    Dlg dlg;
    // DoModal is used instead of InitDialog because the result matters: the dialog has to end by
    // itself with IDCANCEL after the message.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(SolutionTree, TheSolutionTreeIsRendered)
{
    Dlg dlg;
    Ask(dlg.m_Exchange, "Software", "Mail", "Bounces", "Quota", 0);
    dlg.InitDialog();
    EXPECT_FALSE(qvtest::SaveScreenshot(&dlg, QStringLiteral("SolutionTreeDlg")).empty());
}

// Runs on the plain ViewDialogs fixture, because the demo directory brings its own tree and texts.
// Ask belongs to the other fixture, so the names are copied by hand and the other fields keep
// their initial values.
TEST_F(ViewDialogs, TheDemoDirectoryShowsItsSolutionTreeWithTexts)
{
    const std::string demo = (env.dir / "demo").string();
    std::string error;
    ASSERT_TRUE(CreateDemoDirectory(demo, error)) << error;
    EXPECT_EQ(g_SystemSettings.bUseSolutionTree, 1);
    g_nCurSecurityLevel = 0;
    Dlg dlg;
    std::strcpy(dlg.m_Exchange.szCategory, "Hardware");
    std::strcpy(dlg.m_Exchange.szProduct, "Printer");
    std::strcpy(dlg.m_Exchange.szSymptom, "Paper jam");
    std::strcpy(dlg.m_Exchange.szResCode, "Cleaned rollers");
    dlg.InitDialog();
    EXPECT_EQ(dlg.Tree()->topLevelItemCount(), 3);
    EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_PROBLEM), "The printer jams on every page.");
    EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_REF1), "<1>printer-rollers.pdf");
    EXPECT_FALSE(qvtest::SaveScreenshot(&dlg, QStringLiteral("DemoSolutionTreeDlg")).empty());
}
