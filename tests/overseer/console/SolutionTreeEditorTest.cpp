// The supervisor's solution-tree editor over a data directory with a small purpose-built tree
// and tickets: the tree it shows, the moves, adds, deletes, sorts and finds, the save in tree
// order with its duplicate check and write failures, and the ticket update under the lock.
#include "CBKB.h"
#include "CBTick.h"
#include "CBalloonPopup.h"
#include "CFindTreeItemDlg.h"
#include "CSettingsFile.h"
#include "CSolutionTreeEditorDlg.h"
#include "ModalScript.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "ShellRecorder.h"
#include "SupervisorSession.h"
#include "TableSchemas.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

// Runs the solution-tree editor against real files and compares what it shows and what it writes.
// The fixture first writes a small tree, its knowledge base and five tickets; a test then opens
// the dialog, edits rows through its handlers and ends it with OK or Cancel, after which the files
// are read back as plain texts. Message boxes and modal dialogs are scripted before the call that
// raises them. The loaded items live in the global g_ppTreeItems, so they have to be freed before
// another dialog loads a changed tree. The last test uses a demo directory and the main frame
// instead.
struct TreeRow
{
    int level;
    // The full path down to this row, not just its own label: a row of level 2 fills names[0] to
    // names[2]. The entries after that are null, and WriteTree stops at the level, so it does not
    // read them.
    const char* names[4];
    uint16_t count = 0;
    // A borrowed pointer that must outlive the row. The default is an empty string and not null,
    // because WriteTree looks at the first character to see whether there is a text.
    const char* problem = "";
};

// Hardware with a printer branch and a monitor, Peripherals with a mouse, Software alone.
const std::vector<TreeRow> kTree = {
    {0, {"Hardware"}, 7},
    {1, {"Hardware", "Printer"}, 4},
    {2, {"Hardware", "Printer", "Paper jam"}, 0, "The printer jams."},
    {3, {"Hardware", "Printer", "Paper jam", "Cleaned rollers"}},
    {1, {"Hardware", "Monitor"}},
    {0, {"Peripherals"}},
    {1, {"Peripherals", "Mouse"}},
    {0, {"Software"}},
};

// Tickets 1 to 5 in this order, with missing names left null and written as empty. Three lie under
// Hardware and two of those under Printer, which gives the change counts 3 and 2 expected later.
// Software/Office has no row in the tree and must come through those updates unchanged.
const char* const kTickets[][4] = {
    {"Hardware", "Printer", "Paper jam", "Cleaned rollers"},
    {"Hardware", "Printer"},
    {"Hardware", "Monitor"},
    {"Peripherals", "Mouse"},
    {"Software", "Office"},
};

// Gives each test its own starting tree and tickets, plus readers that turn the stored files into
// short strings. The readers open the files separately from the dialog, so a test sees what was
// really written and not what the dialog holds in memory.
class SolutionTreeEditorTest : public SupervisorTest
{
protected:
    qvtest::ScriptedUi ui;
    // Initialised while the fixture is constructed, before SetUp runs, so dataDir must already
    // have its value once the base class is constructed.
    std::string treeFile = dataDir + "/TREEFILE.KBT";

    // The folders are set before anything is written, because the tree path and the tables depend
    // on them. Items left from an earlier test are freed before the fresh tree and tickets are
    // created.
    void SetUp() override
    {
        SupervisorTest::SetUp();
        DataEnvironment::SetFolder(g_szDataDir, dataDir);
        DataEnvironment::SetFolder(g_szTableDir, dataDir);
        g_CBSync().SetFolder(dataDir);
        std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "ADM");
        SetTreeFilePath();
        FreeTreeItems();
        WriteTree(kTree);
        ReplaceTickets();
    }
    // A box that was scripted but did not appear fails the test here, even if the test made no
    // check of its own. The shared tables are closed before the base class tears down, so that no
    // handle to this test's files stays open.
    void TearDown() override
    {
        EXPECT_TRUE(ui.Done()) << "a scripted box was not shown";
        FreeTreeItems();
        g_CBKB().CloseTable();
        g_CBTick().CloseTable();
        SupervisorTest::TearDown();
    }

    // Writes the tree file and the knowledge base in one call to SaveTreeFile, which must return
    // 1. The items are temporary and separate from g_ppTreeItems, so an open dialog does not
    // notice the change. The table is closed afterwards so that the next user opens it afresh.
    void WriteTree(const std::vector<TreeRow>& rows)
    {
        TreeItemList items;
        for (const TreeRow& r : rows) {
            auto item = std::make_unique<SolutionTreeItem>();
            item->nLevel = static_cast<int8_t>(r.level);
            // The names of the ancestors are stored in the item too. "Paper jam" at level 2 gets
            // Hardware, Printer and Paper jam, and its fourth name stays as the item was created.
            for (int n = 0; n <= r.level; ++n)
                item->SetName(n, r.names[n]);
            item->nTicketCount = r.count;
            item->strProbText = r.problem;
            item->bProbTextOwned = *r.problem ? 1 : 0;
            item->bSave = 1;
            items.push_back(std::move(item));
        }
        ASSERT_EQ(g_CBKB().SaveTreeFile(items), 1);
        g_CBKB().CloseTable();
    }

    // Builds the ticket table from nothing, so that records changed by an earlier case are gone.
    // The shared table is closed first, because its files are about to be deleted.
    void ReplaceTickets()
    {
        g_CBTick().CloseTable();
        // Compares the name without its extension, so the files that belong to the table go
        // together and no index is left that describes deleted records.
        for (const auto& entry : fs::directory_iterator(dataDir))
            if (entry.path().stem().string() == "CBTICK")
                fs::remove(entry.path());
        ASSERT_EQ(CreateCBTICK((fs::path(dataDir) / "CBTICK").c_str()), 1);
        CODE4 c4;
        DATA4* d4 = d4open(&c4, (fs::path(dataDir) / "CBTICK").c_str());
        ASSERT_NE(d4, nullptr);
        int number = 1;
        for (const auto& names : kTickets) {
            // A CodeBase append works on the record buffer: start the append, blank the buffer,
            // assign the fields, then append. Without the blanking, fields not assigned here could
            // keep contents from the record before.
            d4appendStart(d4, 0);
            d4blank(d4);
            f4assign(d4field(d4, "TICKETNR"), std::to_string(number++).c_str());
            const char* fields[] = {"CATEGORY", "PRODUCT", "SYMPTOM", "RES_CODE"};
            for (int n = 0; n < 4; ++n)
                f4assign(d4field(d4, fields[n]), names[n] ? names[n] : "");
            ASSERT_EQ(d4append(d4), 0);
        }
        // Written out, unlocked and closed, so that the editor later meets neither unwritten
        // records nor a lock held by the test.
        d4flush(d4);
        d4unlock(d4);
        d4close(d4);
    }

    // The tickets' classifications, "cat/prod/sym/res".
    std::vector<std::string> Tickets()
    {
        // The shared table is closed so that this separate CodeBase session reads the file as it
        // is on disk. The records come back in the order in which ReplaceTickets added them, which
        // is why a test can compare Tickets()[0] with the first ticket.
        g_CBTick().CloseTable();
        CODE4 c4;
        DATA4* d4 = d4open(&c4, (fs::path(dataDir) / "CBTICK").c_str());
        std::vector<std::string> out;
        for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1)) {
            std::string text;
            for (const char* f : {"CATEGORY", "PRODUCT", "SYMPTOM", "RES_CODE"}) {
                std::string value = f4str(d4field(d4, f));
                // Fields are padded with blanks to a fixed width. For "Paper jam   " the last
                // other character is at 8, so the text is cut from 9. For a field of blanks the
                // search gives npos, and npos + 1 wraps to 0, which empties the text.
                value.erase(value.find_last_not_of(' ') + 1);
                text += value + "/";
            }
            // Each field added a slash, so one too many is at the end: Hardware/Printer with two
            // empty names is "Hardware/Printer///" here and becomes "Hardware/Printer//".
            text.pop_back();
            out.push_back(text);
        }
        d4close(d4);
        return out;
    }

    // The tree file as "level:name/name…" texts.
    std::vector<std::string> TreeFile()
    {
        const std::string bytes = qvtest::ReadFile(treeFile);
        std::vector<std::string> out;
        // Steps through whole records and stops when fewer bytes than one record remain, so a
        // partial record at the end does not show in the result.
        for (size_t at = 0; at + sizeof(TreeFileRecord) <= bytes.size();
             at += sizeof(TreeFileRecord)) {
            TreeFileRecord r;
            // Copied into a record of its own, since the bytes of a string need not be aligned for
            // the structure.
            std::memcpy(&r, bytes.data() + at, sizeof r);
            std::string text = std::to_string(r.nLevel) + ":";
            for (int n = 0; n < 4; ++n)
                text += std::string(r.szNames[n]) + (n < 3 ? "/" : "");
            out.push_back(text);
        }
        return out;
    }

    // The knowledge base's live records, "names|problem".
    std::vector<std::string> KB()
    {
        std::vector<std::string> out;
        CBKB& kb = g_CBKB();
        kb.SelectTag(nullptr);
        // The first read passes 0 and the following ones 1; a result other than 0 ends the walk.
        // An empty knowledge base gives an empty list.
        for (int rc = kb.ReadNext(0); rc == 0; rc = kb.ReadNext(1)) {
            const KBRecord& r = kb.Buffer();
            out.push_back(std::string(r.szNames[0]) + "/" + r.szNames[1] + "/" + r.szNames[2] + "/"
                          + r.szNames[3] + "|" + r.strProbText);
        }
        kb.CloseTable();
        return out;
    }

    // Builds the text by recursion: a row without children is just its label, and one with
    // children adds them in brackets, as in "Peripherals(Mouse)". The order of the children is
    // kept, so a test notices a row that sits under the right parent but at the wrong place.
    static std::string Shape(QTreeWidgetItem* row)
    {
        std::string text = row->text(0).toStdString();
        if (row->childCount() == 0)
            return text;
        text += "(";
        for (int i = 0; i < row->childCount(); ++i)
            text += (i ? "," : "") + Shape(row->child(i));
        return text + ")";
    }
    // The tree as "Category(Product(…),…),…".
    static std::string Shape(const CSolutionTreeEditorDlg& dialog)
    {
        std::string text;
        QTreeWidget* tree = dialog.Tree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            text += (i ? "," : "") + Shape(tree->topLevelItem(i));
        return text;
    }
    // The row at a path of labels.
    static QTreeWidgetItem* Row(const CSolutionTreeEditorDlg& dialog, const QStringList& path)
    {
        QTreeWidget* tree = dialog.Tree();
        // Null stands for the top level, so the first label is looked up among the top-level rows
        // and the later ones among the children of the row found before. An unknown label gives
        // null, and so does an empty path.
        QTreeWidgetItem* at = nullptr;
        for (const QString& label : path) {
            QTreeWidgetItem* found = nullptr;
            const int count = at ? at->childCount() : tree->topLevelItemCount();
            // Stops at the first match. When two siblings have the same label this finds the
            // earlier one, so tests with duplicates reach the later one by its index.
            for (int i = 0; i < count && !found; ++i) {
                QTreeWidgetItem* child = at ? at->child(i) : tree->topLevelItem(i);
                if (child->text(0) == label)
                    found = child;
            }
            if (!found)
                return nullptr;
            at = found;
        }
        return at;
    }
    // Makes the row both current and selected, with no other row left selected. A change of
    // selection also makes the dialog store the texts of the row that is left, so several tests
    // select some other row just to have an edit taken over. The check comes before the selection
    // is touched, and it ends this helper, not the test that called it.
    static void Select(CSolutionTreeEditorDlg& dialog, const QStringList& path)
    {
        QTreeWidgetItem* row = Row(dialog, path);
        ASSERT_NE(row, nullptr) << path.join('/').toStdString();
        dialog.Tree()->clearSelection();
        dialog.Tree()->setCurrentItem(row);
        row->setSelected(true);
    }
    // Plays a drag through the dialog's handlers without mouse events: select, begin, hover over
    // the target, end. Source and target may be the same row. Afterwards neither the drag nor its
    // timer may still be running, whether the row moved or not.
    static void Drag(CSolutionTreeEditorDlg& dialog, const QStringList& from,
                     const QStringList& onto, bool overTree = true)
    {
        Select(dialog, from);
        dialog.OnBeginDrag(Row(dialog, from));
        dialog.OnDragMove(Row(dialog, onto), true);
        // The pointer leaves only after it has been over a target that would accept the row, so
        // the case shows that an earlier target is forgotten when the drag ends outside.
        if (!overTree)
            dialog.OnDragMove(nullptr, false);
        dialog.OnDragEnd(overTree);
        EXPECT_FALSE(dialog.Dragging());
        EXPECT_FALSE(dialog.AutoExpandRunning());
    }
    static QString Selected(const CSolutionTreeEditorDlg& dialog)
    {
        QTreeWidgetItem* row = dialog.SelectedRow();
        return row ? row->text(0) : QStringLiteral("<none>");
    }
    // Has to be called before the Find command, because the script step runs while the modal
    // dialog is open. The text is captured by value, as the step runs after this function has
    // returned.
    static void ScriptFind(ModalScript& script, const QString& text)
    {
        script.Then<CFindTreeItemDlg>([text](CFindTreeItemDlg& find) {
            find.SetDlgItemText(CFindTreeItemDlg::IDC_FIND_TEXT, text);
            find.OnOK();
        });
    }
};

// The tree of kTree as Shape writes it, used wherever a case must leave the tree unchanged. A
// change to kTree has to be made here as well.
const std::string kShape
    = "Hardware(Printer(Paper jam(Cleaned rollers)),Monitor),Peripherals(Mouse),Software";

// Checks the state right after loading, then how the path fields and the row colour follow the
// selection. The rows are looked up in a dialog that is not shown, since its data does not depend
// on being visible.
TEST_F(SolutionTreeEditorTest, OpensWithLevelsCountsAndTheFirstRowShown)
{
    CSolutionTreeEditorDlg dialog;
    dialog.InitDialog();
    EXPECT_EQ(Shape(dialog), kShape);
    EXPECT_EQ(Selected(dialog), "Hardware");
    EXPECT_EQ(dialog.GetDlgItemText(CSolutionTreeEditorDlg::IDC_PATH_CATEGORY), "Hardware");
    QTreeWidget* tree = dialog.Tree();
    EXPECT_EQ(tree->headerItem()->text(0), "Solution Tree (click to sort)");
    EXPECT_EQ(tree->headerItem()->text(1), "Last Ticket Count");
    EXPECT_EQ(Row(dialog, {"Hardware"})->text(1), "7");
    EXPECT_EQ(Row(dialog, {"Hardware", "Monitor"})->text(1), "") << "a count of 0 shows nothing";

    // Blue marks the item with a standard text; the levels have icons of their own.
    QTreeWidgetItem* jam = Row(dialog, {"Hardware", "Printer", "Paper jam"});
    EXPECT_EQ(jam->foreground(0).color(), QColor(0, 0, 192));
    EXPECT_EQ(Row(dialog, {"Hardware", "Printer"})->foreground(0).color(), QColor(Qt::black));
    EXPECT_NE(jam->icon(0).pixmap(16).toImage(),
              Row(dialog, {"Hardware", "Printer"})->icon(0).pixmap(16).toImage());

    // Selecting shows the path upward and the texts; the level-3 row fills all four.
    Select(dialog, {"Hardware", "Printer", "Paper jam", "Cleaned rollers"});
    EXPECT_EQ(dialog.GetDlgItemText(CSolutionTreeEditorDlg::IDC_PATH_SYMPTOM), "Paper jam");
    EXPECT_EQ(dialog.GetDlgItemText(CSolutionTreeEditorDlg::IDC_PATH_RESCODE), "Cleaned rollers");
    // Going from level 3 up to level 2 must clear the resolution field; otherwise "Cleaned
    // rollers" would still stand beside a row that has none.
    Select(dialog, {"Hardware", "Printer", "Paper jam"});
    EXPECT_EQ(dialog.GetDlgItemText(CSolutionTreeEditorDlg::IDC_PATH_RESCODE), "");
    EXPECT_EQ(dialog.Item<QPlainTextEdit>(CSolutionTreeEditorDlg::IDC_PROBLEM)->toPlainText(),
              "The printer jams.");
    // Emptied texts turn the row black when it loses the selection.
    dialog.Item<QPlainTextEdit>(CSolutionTreeEditorDlg::IDC_PROBLEM)->clear();
    Select(dialog, {"Software"});
    EXPECT_EQ(jam->foreground(0).color(), QColor(Qt::black));
    // WriteTree set this flag because the item had a problem text. Emptying the text must drop the
    // flag too, not just change the colour.
    EXPECT_FALSE(CSolutionTreeEditorDlg::ItemOf(jam)->bProbTextOwned);
    dialog.OnCancel();
    EXPECT_EQ(g_ppTreeItems, nullptr) << "Cancel releases the items";
}

// Each entry acts on a newly loaded dialog and names the expected tree and selected label
// afterwards. The dialog is then cancelled, so the cases do not build on each other and can be
// added or reordered freely.
TEST_F(SolutionTreeEditorTest, DragAddDeleteSortAndFindCases)
{
    // The action also receives the modal script and the scripted boxes, because Find opens a
    // dialog and reports a failed search in a box. Cases that need neither leave those parameters
    // unnamed.
    struct Case
    {
        const char* name;
        std::function<void(CSolutionTreeEditorDlg&, ModalScript&, qvtest::ScriptedUi&)> act;
        std::string shape;
        QString selected;
    };
    using Dlg = CSolutionTreeEditorDlg;
    using Ui = qvtest::ScriptedUi;
    const Case cases[] = {
        {"a product dropped on a category moves under it with its subtree",
         [](Dlg& d, ModalScript&, Ui&) {
             // The dropped row becomes the last child: Mouse was there first, so the result is
             // "Mouse,Printer" and not the reverse. Its symptom and resolution come with it.
             Drag(d, {"Hardware", "Printer"}, {"Peripherals"});
         },
         "Hardware(Monitor),Peripherals(Mouse,Printer(Paper jam(Cleaned rollers))),Software",
         "Printer"},
        {"a product dropped on a product goes to the end of that product's category",
         [](Dlg& d, ModalScript&, Ui&) {
             // The target has the same level as the dragged row, so it marks the place and does
             // not become the parent. The result is the same as for a drop on Peripherals itself.
             Drag(d, {"Hardware", "Printer"}, {"Peripherals", "Mouse"});
         },
         "Hardware(Monitor),Peripherals(Mouse,Printer(Paper jam(Cleaned rollers))),Software",
         "Printer"},
        {"a row dropped on itself goes to the end of its parent's children",
         [](Dlg& d, ModalScript&, Ui&) {
             // Printer stands before Monitor at first. Taking it out and adding it at the end
             // gives "Monitor,Printer", so a drop on itself is a move and not a cancelled drag.
             Drag(d, {"Hardware", "Printer"}, {"Hardware", "Printer"});
         },
         "Hardware(Monitor,Printer(Paper jam(Cleaned rollers))),Peripherals(Mouse),Software",
         "Printer"},
        {"a category dropped on a category goes to the end of the top level",
         [](Dlg& d, ModalScript&, Ui&) { Drag(d, {"Hardware"}, {"Peripherals"}); },
         "Peripherals(Mouse),Software,Hardware(Printer(Paper jam(Cleaned rollers)),Monitor)",
         "Hardware"},
        {"a product dropped on a symptom does not move",
         [](Dlg& d, ModalScript&, Ui&) {
             // Mouse is at level 1 and the symptom at level 2. In these cases a row moves when the
             // target is one level above it or on its own level, and this target is neither.
             Drag(d, {"Peripherals", "Mouse"}, {"Hardware", "Printer", "Paper jam"});
         },
         kShape, "Mouse"},
        {"a category dropped on a product does not move",
         [](Dlg& d, ModalScript&, Ui&) {
             Drag(d, {"Software"}, {"Peripherals", "Mouse"});
         },
         kShape, "Software"},
        {"a drop outside the tree does not move",
         [](Dlg& d, ModalScript&, Ui&) {
             Drag(d, {"Hardware", "Printer"}, {"Peripherals"}, false);
         },
         kShape, "Printer"},
        {"the auto-expand timer opens the highlighted row with children",
         [](Dlg& d, ModalScript&, Ui&) {
             // The rows are collapsed first, so that Hardware being open later can come from the
             // timer alone. The timer's handler is called directly, which keeps the test from
             // having to wait.
             d.OnCollapseAll();
             Select(d, {"Peripherals", "Mouse"});
             d.OnBeginDrag(Row(d, {"Peripherals", "Mouse"}));
             d.OnDragMove(Row(d, {"Hardware"}), true);
             EXPECT_TRUE(d.AutoExpandRunning());
             EXPECT_EQ(d.DropHighlight(), Row(d, {"Hardware"}));
             d.OnDragTimer();
             EXPECT_TRUE(Row(d, {"Hardware"})->isExpanded());
             d.OnDragMove(nullptr, false);
             EXPECT_EQ(d.DropHighlight(), nullptr) << "leaving the tree clears the highlight";
             d.OnDragEnd(false);
         },
         kShape, "Mouse"},
        {"Add Subitem adds an empty child one level deeper",
         [](Dlg& d, ModalScript&, Ui&) {
             Select(d, {"Hardware", "Monitor"});
             d.OnCommand(Dlg::ID_ADD_SUBITEM);
             EXPECT_EQ(Dlg::ItemOf(d.SelectedRow())->nLevel, 2);
             // The new row has no label, so the case gives it one to make it recognisable in the
             // expected shape.
             d.SelectedRow()->setText(0, "Flicker");
         },
         "Hardware(Printer(Paper jam(Cleaned "
         "rollers)),Monitor(Flicker)),Peripherals(Mouse),Software",
         "Flicker"},
        {"Add Item adds beside the selected product under its category",
         [](Dlg& d, ModalScript&, Ui&) {
             Select(d, {"Hardware", "Printer"});
             d.OnCommand(Dlg::ID_ADD_ITEM);
             d.SelectedRow()->setText(0, "Scanner");
         },
         "Hardware(Printer(Paper jam(Cleaned "
         "rollers)),Monitor,Scanner),Peripherals(Mouse),Software",
         "Scanner"},
        {"Add Item on a category adds at the top level",
         [](Dlg& d, ModalScript&, Ui&) {
             // The new category goes after Software, at the end of the top level, and not directly
             // behind the selected Peripherals.
             Select(d, {"Peripherals"});
             d.OnCommand(Dlg::ID_ADD_ITEM);
             d.SelectedRow()->setText(0, "Network");
         },
         kShape + ",Network", "Network"},
        {"Delete removes the row with its subtree and keeps the items",
         [](Dlg& d, ModalScript&, Ui&) {
             Select(d, {"Hardware", "Printer"});
             d.OnCommand(Dlg::ID_DELETE_ITEM);
             // The rows are gone but the eight loaded items are still in the array. Code that
             // walks g_ppTreeItems therefore meets items without a row.
             EXPECT_EQ(g_ppTreeItems->size(), kTree.size());
         },
         "Hardware(Monitor),Peripherals(Mouse),Software", "Monitor"},
        {"Sort Subitems sorts the children only",
         [](Dlg& d, ModalScript&, Ui&) {
             Select(d, {"Hardware"});
             d.OnCommand(Dlg::ID_SORT_SUBITEMS);
             EXPECT_TRUE(Row(d, {"Hardware"})->isExpanded());
         },
         "Hardware(Monitor,Printer(Paper jam(Cleaned rollers))),Peripherals(Mouse),Software",
         "Hardware"},
        {"Find matches the own-level name without case, Find Next goes on in tree order",
         [](Dlg& d, ModalScript& script, Ui& ui) {
             // "er" occurs in Printer, Paper jam, Cleaned rollers and Peripherals, in that tree
             // order, but not in Hardware, Monitor, Mouse or Software. After the fourth match the
             // search ends with a box; it does not start again at the top, and the last match
             // stays selected.
             ScriptFind(script, "er");
             d.OnCommand(Dlg::ID_FIND);
             EXPECT_EQ(Selected(d), "Printer");
             d.OnCommand(Dlg::ID_FIND_NEXT);
             EXPECT_EQ(Selected(d), "Paper jam");
             d.OnCommand(Dlg::ID_FIND_NEXT);
             EXPECT_EQ(Selected(d), "Cleaned rollers");
             QTest::keyClick(d.Tree(), Qt::Key_F3); // F3 in the tree is Find Next
             EXPECT_EQ(Selected(d), "Peripherals");
             ui.ExpectMessage("No More Items Found", IDOK, MB_ICONINFORMATION);
             d.OnFindNext();
         },
         kShape, "Peripherals"},
        {"Find without a match says so and keeps the selection",
         [](Dlg& d, ModalScript& script, Ui& ui) {
             Select(d, {"Software"});
             ScriptFind(script, "Hardware/Printer"); // a path is not an own-level name
             ui.ExpectMessage("No Items Found", IDOK, MB_ICONINFORMATION);
             d.OnCommand(Dlg::ID_FIND);
         },
         kShape, "Software"},
        {"Find Next without a search text finds nothing",
         [](Dlg& d, ModalScript&, Ui& ui) {
             // The dialog is new and no search has been made in it, so the first row stays
             // selected and the box is the one shown at the end of a search.
             ui.ExpectMessage("No More Items Found", IDOK, MB_ICONINFORMATION);
             d.OnCommand(Dlg::ID_FIND_NEXT);
         },
         kShape, "Hardware"},
        {"Expand This Item runs on to the next row of the selected level",
         [](Dlg& d, ModalScript&, Ui&) {
             d.OnCollapseAll();
             Select(d, {"Hardware", "Printer"});
             // Printer is at level 1, so the walk opens Printer and the rows below it and stops at
             // Monitor, the next row of level 1.
             d.OnCommand(Dlg::ID_EXPAND_THIS);
             EXPECT_TRUE(Row(d, {"Hardware", "Printer"})->isExpanded());
             EXPECT_TRUE(Row(d, {"Hardware", "Printer", "Paper jam"})->isExpanded());
             EXPECT_FALSE(Row(d, {"Hardware", "Monitor"})->isExpanded());
             // From the last symptom of a product the walk reaches past shallower rows.
             d.OnCollapseAll();
             Select(d, {"Hardware", "Printer", "Paper jam"});
             d.OnCommand(Dlg::ID_EXPAND_THIS);
             // The rows after Paper jam have the levels 3, 1, 0, 1 and 0. None is 2, so nothing
             // stops the walk and it opens rows that lie outside the selected branch.
             EXPECT_TRUE(Row(d, {"Hardware", "Monitor"})->isExpanded());
             EXPECT_TRUE(Row(d, {"Peripherals"})->isExpanded());
             EXPECT_TRUE(Row(d, {"Peripherals", "Mouse"})->isExpanded());
         },
         kShape, "Paper jam"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts without items even if a failure kept the case before from releasing its own.
        FreeTreeItems();
        ModalScript script;
        {
            CSolutionTreeEditorDlg dialog;
            dialog.InitDialog();
            c.act(dialog, script, ui);
            EXPECT_EQ(Shape(dialog), c.shape);
            EXPECT_EQ(Selected(dialog), c.selected);
            EXPECT_TRUE(script.Done());
            // Checked in each round, so a box that did not appear is reported under the name of
            // its own case and is not left waiting for the next one.
            EXPECT_TRUE(ui.Done());
            dialog.OnCancel();
        }
        EXPECT_EQ(TreeFile().size(), kTree.size()) << "Cancel writes nothing";
    }
}

TEST_F(SolutionTreeEditorTest, AnAttachmentAloneTurnsTheRowBlueAndIsKeptAsAFullPath)
{
    CSolutionTreeEditorDlg dialog;
    dialog.InitDialog();
    Select(dialog, {"Hardware", "Monitor"});
    // The ids of the attachment controls are consecutive, so adding 1 reaches the second slot,
    // which is szSee[1] in the item. Using the second slot and comparing it with the first shows
    // that the slots are kept apart.
    dialog.SetDlgItemText(CSolutionTreeEditorDlg::IDC_ATTACH_EDIT1 + 1,
                          QStringLiteral("<Quorvane Attachment's Directory>Manuals\\Screen.pdf"));
    Select(dialog, {"Software"});
    QTreeWidgetItem* monitor = Row(dialog, {"Hardware", "Monitor"});
    EXPECT_EQ(monitor->foreground(0).color(), QColor(0, 0, 192));
    const std::string kept = CSolutionTreeEditorDlg::ItemOf(monitor)->szSee[1];
    // The token at the start is replaced by the data directory and its Attach folder, so what
    // follows the token, "Manuals\Screen.pdf", stays as typed.
    EXPECT_EQ(kept, std::string(g_szDataDir) + "\\Attach\\Manuals\\Screen.pdf");
    // Shown again in the token form, with its Launch button and an enabled Detach.
    Select(dialog, {"Hardware", "Monitor"});
    EXPECT_EQ(dialog.GetDlgItemText(CSolutionTreeEditorDlg::IDC_ATTACH_EDIT1 + 1),
              "<Quorvane Attachment's Directory>Manuals\\Screen.pdf");
    EXPECT_TRUE(dialog.GetDlgItem(CSolutionTreeEditorDlg::IDC_DETACH1 + 1)->isEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(CSolutionTreeEditorDlg::IDC_DETACH1)->isEnabled());
    // Asks for isHidden because the dialog is not shown: isVisible would be false for both
    // buttons, whatever the dialog had set.
    EXPECT_TRUE(dialog.GetDlgItem(CSolutionTreeEditorDlg::IDC_LAUNCH1)->isHidden());
    EXPECT_FALSE(dialog.GetDlgItem(CSolutionTreeEditorDlg::IDC_LAUNCH1 + 1)->isHidden());
    // Detach empties the slot.
    qobject_cast<QPushButton*>(dialog.GetDlgItem(CSolutionTreeEditorDlg::IDC_DETACH1 + 1))->click();
    // Detach changes the field; leaving the row stores it. With neither an attachment nor a text
    // left, Monitor turns black again.
    Select(dialog, {"Software"});
    EXPECT_EQ(monitor->foreground(0).color(), QColor(Qt::black));
    dialog.OnCancel();
}

TEST_F(SolutionTreeEditorTest, LabelsAreEditedUpToFiftyCharacters)
{
    CSolutionTreeEditorDlg dialog;
    dialog.show();
    dialog.InitDialog();
    Select(dialog, {"Peripherals"});
    dialog.OnCommand(CSolutionTreeEditorDlg::ID_EDIT_ITEM_TEXT);
    // Item views create their in-place editor as a child of the viewport, so it can be found there
    // once editing has begun.
    auto* editor = dialog.Tree()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->maxLength(), 50);
    // A QLineEdit cuts text set by code to its maximum length as well, so 60 letters become 50
    // before Return is pressed.
    editor->setText(QString(60, 'p'));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the view commits the editor's text after the key
    EXPECT_EQ(Row(dialog, {"Hardware"})->parent(), nullptr);
    EXPECT_EQ(dialog.Tree()->topLevelItem(1)->text(0), QString(50, 'p'));
    dialog.OnCancel();
}

// Covers the way from real mouse events to the drag handlers, which the other drag cases call
// directly. The rows have to be expanded and laid out first, since a row inside a collapsed parent
// has no rectangle to aim at.
TEST_F(SolutionTreeEditorTest, TheMouseDragsARowOntoAnother)
{
    CSolutionTreeEditorDlg dialog;
    dialog.InitDialog();
    dialog.OnExpandAll();
    dialog.show();
    QApplication::processEvents();
    QWidget* viewport = dialog.Tree()->viewport();
    const QPoint from
        = dialog.Tree()->visualItemRect(Row(dialog, {"Peripherals", "Mouse"})).center();
    const QPoint onto = dialog.Tree()->visualItemRect(Row(dialog, {"Hardware"})).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // Built by hand so that it states the left button as held during the move; the button that
    // caused the event is none, as usual for a move.
    QMouseEvent move(QEvent::MouseMove, QPointF(onto), viewport->mapToGlobal(QPointF(onto)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &move);
    EXPECT_TRUE(dialog.Dragging());
    // The first move starts the drag; the same event sent again is then handled as a move within
    // the drag and highlights the row under the pointer.
    QApplication::sendEvent(viewport, &move);
    EXPECT_EQ(dialog.DropHighlight(), Row(dialog, {"Hardware"}));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, onto);
    EXPECT_FALSE(dialog.Dragging());
    EXPECT_EQ(Shape(dialog),
              "Hardware(Printer(Paper jam(Cleaned rollers)),Monitor,Mouse),"
              "Peripherals,Software");
    dialog.OnCancel();
}

TEST_F(SolutionTreeEditorTest, TheInstructionsDisableTheirButtonUntilTheyClose)
{
    CSolutionTreeEditorDlg dialog;
    dialog.InitDialog();
    // Returns while the instructions are still open, so they do not block the dialog. The button
    // is disabled meanwhile and comes back when Escape closes them.
    dialog.OnShowInstructions();
    ASSERT_NE(dialog.Instructions(), nullptr);
    EXPECT_TRUE(dialog.Instructions()->Text().startsWith("Solution Tree Edit\n\nClick on an item"));
    EXPECT_FALSE(dialog.GetDlgItem(CSolutionTreeEditorDlg::IDC_SHOW_INSTRUCTIONS)->isEnabled());
    QTest::keyClick(dialog.Instructions(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.GetDlgItem(CSolutionTreeEditorDlg::IDC_SHOW_INSTRUCTIONS)->isEnabled());
    dialog.OnCancel();
}

TEST_F(SolutionTreeEditorTest, HelpOpensItsContextAndNamesItFirstWithTheSwitch)
{
    qvtest::ShellRecorder shell;
    fs::create_directories(fs::path(dataDir) / "help");
    qvtest::WriteFile(fs::path(dataDir) / "help" / "Quorvane_Version_8.htm", "<html/>");
    CSolutionTreeEditorDlg dialog;
    dialog.InitDialog();
    // The first round has the switch off and scripts no box; the second has it on and expects the
    // context to be named. The page opens in both, so two openings are recorded at the end.
    for (int on : {0, 1}) {
        SCOPED_TRACE(on);
        g_Switches = {};
        g_Switches.bShowHelpContext = static_cast<uint8_t>(on);
        if (on)
            ui.ExpectMessage("8001 - lHelp_KBASE", IDOK, MB_ICONINFORMATION);
        qobject_cast<QPushButton*>(dialog.GetDlgItem(CSolutionTreeEditorDlg::IDC_HELP_BUTTON))
            ->click();
        EXPECT_TRUE(ui.Done());
    }
    // The switches are global, so they are reset here to keep the setting from reaching later
    // tests.
    g_Switches = {};
    ASSERT_EQ(shell.opened.size(), 2u);
    EXPECT_EQ(shell.opened[1].fragment(), "8001");
    dialog.OnCancel();
}

TEST_F(SolutionTreeEditorTest, TheMenuOffersNoSubitemBelowAResolutionCodeAndNeedsASelection)
{
    CSolutionTreeEditorDlg dialog;
    dialog.InitDialog();
    // Builds a new menu for each question, since the enabled states are decided when it is built
    // and the selection changes in between. A missing command is reported with ADD_FAILURE because
    // a lambda that returns a value cannot use the ASSERT macros.
    auto enabled = [&](int id) {
        auto menu = dialog.BuildContextMenu();
        for (QAction* action : menu->actions())
            if (action->data().toInt() == id)
                return action->isEnabled();
        ADD_FAILURE() << "no command " << id;
        return false;
    };
    Select(dialog, {"Hardware", "Printer", "Paper jam", "Cleaned rollers"});
    EXPECT_FALSE(enabled(CSolutionTreeEditorDlg::ID_ADD_SUBITEM));
    Select(dialog, {"Hardware", "Printer", "Paper jam"});
    EXPECT_TRUE(enabled(CSolutionTreeEditorDlg::ID_ADD_SUBITEM));
    dialog.Tree()->clearSelection();
    EXPECT_EQ(dialog.BuildContextMenu(), nullptr);
    dialog.OnCancel();
}

TEST_F(SolutionTreeEditorTest, AddingStopsAtTheLargestTree)
{
    CSolutionTreeEditorDlg dialog;
    dialog.InitDialog();
    // Fills the array with blank items that have no row. The limit therefore counts items and not
    // rows, and the tree still shows its original shape.
    while (g_ppTreeItems->size() < kMaxTreeItems)
        g_ppTreeItems->push_back(std::make_unique<SolutionTreeItem>());
    Select(dialog, {"Software"});
    ui.ExpectMessage("List has reached maximum size", IDOK, MB_ICONSTOP);
    dialog.OnCommand(CSolutionTreeEditorDlg::ID_ADD_ITEM);
    EXPECT_EQ(g_ppTreeItems->size(), kMaxTreeItems);
    EXPECT_EQ(Shape(dialog), kShape);
    // One below the largest still adds.
    g_ppTreeItems->pop_back();
    // The refused add left the array as it was, so the item just removed was one of the blank
    // ones. Software is still selected, and this add brings the count exactly back to the limit.
    dialog.OnCommand(CSolutionTreeEditorDlg::ID_ADD_ITEM);
    EXPECT_EQ(g_ppTreeItems->size(), kMaxTreeItems);
    dialog.OnCancel();
}

TEST_F(SolutionTreeEditorTest, TwoEqualCategoriesAreRefusedWithTheSecondSelected)
{
    const std::string before = qvtest::ReadFile(treeFile);
    const std::vector<std::string> kbBefore = KB();
    CSolutionTreeEditorDlg dialog;
    dialog.InitDialog();
    Select(dialog, {"Software"});
    dialog.SelectedRow()->setText(0, "Hardware");
    // A deleted row with the same names no longer counts.
    Select(dialog, {"Peripherals"});
    dialog.OnCommand(CSolutionTreeEditorDlg::ID_ADD_ITEM);
    dialog.SelectedRow()->setText(0, "Software");
    ui.ExpectMessage("Found duplicate item", IDOK, MB_OK);
    // Nothing may be written when a duplicate is found. The dialog stays open, and the tree file
    // and knowledge base are compared with copies taken before it was opened.
    dialog.OnOK();
    EXPECT_FALSE(dialog.IsEnded());
    // Index 2 is the former Software row. The first Hardware, at index 0, is left alone, so the
    // user is led to the row that became the duplicate.
    EXPECT_EQ(dialog.SelectedRow(), dialog.Tree()->topLevelItem(2)) << "the later of the two";
    EXPECT_EQ(qvtest::ReadFile(treeFile), before);
    EXPECT_EQ(KB(), kbBefore);

    // Mended, OK saves; the renamed category asks about the tickets.
    dialog.Tree()->topLevelItem(2)->setText(0, "Programs");
    ui.ExpectMessage("Would you like the existing tickets in the Quorvane updated to match the "
                     "changes in the list?",
                     IDNO, MB_YESNO | MB_ICONQUESTION);
    dialog.OnOK();
    EXPECT_TRUE(dialog.IsEnded());
    // The top level is now Hardware, Peripherals, Programs and the added Software, so the added
    // row is the last record. The question came from renaming a loaded row.
    EXPECT_EQ(TreeFile().back(), "0:Software///");
}

TEST_F(SolutionTreeEditorTest, ADeletedDuplicateIsNeverSelected)
{
    CSolutionTreeEditorDlg dialog;
    dialog.InitDialog();
    // Software renamed to Hardware, then deleted: its item keeps the name but has no row.
    Select(dialog, {"Software"});
    dialog.SelectedRow()->setText(0, "Hardware");
    Select(dialog, {"Peripherals"});
    Select(dialog, {"Hardware"});
    Row(dialog, {"Peripherals"}); // the renamed row is the last top-level one
    dialog.Tree()->clearSelection();
    // Chosen by index, because both rows are now called Hardware and a search by label would
    // select the first.
    dialog.Tree()->topLevelItem(2)->setSelected(true);
    dialog.OnCommand(CSolutionTreeEditorDlg::ID_DELETE_ITEM);
    // The deleted item was renamed before, which the ticket question still hears about.
    ui.ExpectMessage("Would you like the existing tickets in the Quorvane updated to match the "
                     "changes in the list?",
                     IDNO);
    dialog.OnOK();
    EXPECT_TRUE(dialog.IsEnded());
    // One record fewer than the eight of the start. The duplicate name of the deleted item did not
    // stop the save, which shows that items without a row are left out of the check.
    EXPECT_EQ(TreeFile().size(), kTree.size() - 1);
}

TEST_F(SolutionTreeEditorTest, TheTreeFileIsWrittenInTreeOrderWithBlankLabelsEmpty)
{
    CSolutionTreeEditorDlg dialog;
    dialog.InitDialog();
    Select(dialog, {"Hardware"});
    dialog.OnCommand(CSolutionTreeEditorDlg::ID_SORT_SUBITEMS);
    Select(dialog, {"Peripherals", "Mouse"});
    dialog.OnCommand(CSolutionTreeEditorDlg::ID_ADD_SUBITEM);
    // A label of blanks on a level 2 row. It is written with its level but an empty third name,
    // "2:Peripherals/Mouse//", so only the level tells it from its parent's record.
    dialog.SelectedRow()->setText(0, "   ");
    dialog.Item<QPlainTextEdit>(CSolutionTreeEditorDlg::IDC_PROBLEM)->setPlainText("Cursor jumps.");
    // Adds, a sort and a deletion alone ask nothing.
    Select(dialog, {"Software"});
    dialog.OnCommand(CSolutionTreeEditorDlg::ID_DELETE_ITEM);
    // No box is scripted, so the save has to go through without the ticket question. One row was
    // added and one deleted, which leaves eight records.
    dialog.OnOK();
    EXPECT_TRUE(dialog.IsEnded());
    EXPECT_EQ(g_ppTreeItems, nullptr);
    EXPECT_EQ(TreeFile(),
              (std::vector<std::string> {
                  "0:Hardware///",
                  "1:Hardware/Monitor//",
                  "1:Hardware/Printer//",
                  "2:Hardware/Printer/Paper jam/",
                  "3:Hardware/Printer/Paper jam/Cleaned rollers",
                  "0:Peripherals///",
                  "1:Peripherals/Mouse//",
                  "2:Peripherals/Mouse//",
              }));
    // Just the two rows with a text have a record in the knowledge base; the other six appear in
    // the tree file alone.
    EXPECT_EQ(KB(),
              (std::vector<std::string> {"Hardware/Printer/Paper jam/|The printer jams.",
                                         "Peripherals/Mouse//|Cursor jumps."}));
    EXPECT_EQ(Tickets()[0], "Hardware/Printer/Paper jam/Cleaned rollers");
}

TEST_F(SolutionTreeEditorTest, LongKnowledgeBaseTextsPassThroughWhole)
{
    // Must stay alive until WriteTree has run, as the row keeps a pointer into it. Its 2,600
    // characters are over the 1,999 allowed for typing, so the test can tell a loaded text from an
    // entered one.
    const std::string longText(2600, 'x');
    std::vector<TreeRow> rows = kTree;
    rows[7].problem = longText.c_str();
    WriteTree(rows);
    CSolutionTreeEditorDlg dialog;
    dialog.InitDialog();
    Select(dialog, {"Software"});
    EXPECT_EQ(
        dialog.Item<QPlainTextEdit>(CSolutionTreeEditorDlg::IDC_PROBLEM)->toPlainText().size(),
        2600);
    Select(dialog, {"Hardware"});
    // Typing into an ordinary text stops at 1,999 characters.
    dialog.Item<QPlainTextEdit>(CSolutionTreeEditorDlg::IDC_PROBLEM)
        ->setPlainText(QString(2100, 'y'));
    EXPECT_EQ(
        dialog.Item<QPlainTextEdit>(CSolutionTreeEditorDlg::IDC_PROBLEM)->toPlainText().size(),
        1999);
    dialog.OnOK();
    const std::vector<std::string> kb = KB();
    // Hardware has gained a text, and Paper jam and Software had theirs, so there are three
    // records in tree order: kb[0] is Hardware and kb[2] is Software. The long text comes back
    // uncut although another row was edited and saved.
    ASSERT_EQ(kb.size(), 3u);
    EXPECT_EQ(kb[0], "Hardware///|" + std::string(1999, 'y'));
    EXPECT_EQ(kb[2], "Software///|" + longText);
}

// One edit and its effect: the complete ticket list in the order of kTickets, and the number the
// closing message has to give. Listing the tickets that stay the same shows that the update
// touched nothing else.
struct TicketCase
{
    const char* name;
    std::function<void(CSolutionTreeEditorDlg&)> edit;
    std::vector<std::string> tickets;
    int changed;
};

TEST_F(SolutionTreeEditorTest, ARenameOrMoveAnsweredYesChangesOnlyThoseTickets)
{
    const TicketCase cases[] = {
        {"Hardware renamed HW",
         [](CSolutionTreeEditorDlg& d) { Row(d, {"Hardware"})->setText(0, "HW"); },
         {"HW/Printer/Paper jam/Cleaned rollers", "HW/Printer//", "HW/Monitor//",
          "Peripherals/Mouse//", "Software/Office//"},
         3},
        {"Printer moved under Peripherals",
         [](CSolutionTreeEditorDlg& d) {
             Drag(d, {"Hardware", "Printer"}, {"Peripherals"});
         },
         {"Peripherals/Printer/Paper jam/Cleaned rollers", "Peripherals/Printer//",
          "Hardware/Monitor//", "Peripherals/Mouse//", "Software/Office//"},
         2},
    };
    for (const TicketCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has saved its own tree and changed the tickets, so both are written
        // again, and the loaded items are freed, before the dialog opens.
        WriteTree(kTree);
        ReplaceTickets();
        FreeTreeItems();
        CSolutionTreeEditorDlg dialog;
        dialog.InitDialog();
        c.edit(dialog);
        ui.ExpectMessage("Would you like the existing tickets in the Quorvane updated to match "
                         "the changes in the list?",
                         IDYES, MB_YESNO | MB_ICONQUESTION);
        // The number follows from the tickets: three begin with Hardware, and two of these
        // continue with Printer. The ticket that stops at Hardware/Printer counts as well, so a
        // match need not reach the lowest level.
        ui.ExpectMessage(QStringLiteral("%1 ticket records changed.").arg(c.changed), IDOK,
                         MB_ICONINFORMATION);
        dialog.OnOK();
        EXPECT_TRUE(dialog.IsEnded());
        EXPECT_EQ(Tickets(), c.tickets);
        EXPECT_EQ(g_CBSync().FilesLocked(), 0) << "the lock taken for the update is released";
    }
}

TEST_F(SolutionTreeEditorTest, WithSomeoneOnlineCancelChangesNoTicket)
{
    // The record is added only if there is none yet, so the test works whether or not the data
    // directory already knows this technician.
    if (g_CBSync().SeekTechRecord("JD") != 1)
        g_CBSync().AddTechRecord("JD");
    ASSERT_EQ(g_CBSync().SetOnline("JD", 1), 1);
    CSolutionTreeEditorDlg dialog;
    dialog.InitDialog();
    Row(dialog, {"Hardware"})->setText(0, "HW");
    const std::vector<std::string> before = Tickets();
    const QString online = QStringLiteral("The following technicians are still online.\nJD\n"
                                          "Please have them log out to continue.");
    ui.ExpectMessage("Would you like the existing tickets in the Quorvane updated to match the "
                     "changes in the list?",
                     IDYES);
    // Retry asks again who is online. As nothing has changed, the same box comes a second time,
    // and Cancel then ends the attempt.
    ui.ExpectMessage(online, IDRETRY, MB_RETRYCANCEL | MB_ICONSTOP);
    ui.ExpectMessage(online, IDCANCEL, MB_RETRYCANCEL | MB_ICONSTOP);
    ui.ExpectMessage("The tickets were not updated.", IDOK, MB_ICONINFORMATION);
    dialog.OnOK();
    EXPECT_TRUE(dialog.IsEnded());
    EXPECT_EQ(Tickets(), before);
    // The tree is written before the tickets are dealt with, so giving up the update does not take
    // back the rename.
    EXPECT_EQ(TreeFile().front(), "0:HW///") << "the tree itself is saved";
    EXPECT_EQ(g_CBSync().FilesLocked(), 0);
    g_CBSync().SetOnline("JD", 0);
}

TEST_F(SolutionTreeEditorTest, AFailedWriteKeepsTheDialogOpenAndOffersNoUpdate)
{
    struct Case
    {
        const char* name;
        const char* blocked; // the file replaced by a folder
        // Left empty for the knowledge base, whose message is made in the loop from the path found
        // on disk. The upper or lower case of that file name may differ from the one written in
        // the table.
        QString message;
    };
    const Case cases[] = {
        {"the tree file", "TREEFILE.KBT",
         QStringLiteral("Can not open treefile (%1).")
             .arg(QString::fromStdString(dataDir + "/TREEFILE.KBT"))},
        {"the knowledge base", "CBKB.dbf", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeTreeItems();
        CSolutionTreeEditorDlg dialog;
        dialog.InitDialog();
        Row(dialog, {"Hardware"})->setText(0, "HW");
        // Closed so that no open handle is in the way of the renaming below, and so that the save
        // has to open the file again and meets the folder.
        g_CBKB().CloseTable();
        fs::path blocked;
        for (const auto& entry : fs::directory_iterator(dataDir))
            if (QString::fromStdString(entry.path().filename().string())
                    .compare(c.blocked, Qt::CaseInsensitive)
                == 0)
                blocked = entry.path();
        ASSERT_FALSE(blocked.empty());
        const fs::path aside = blocked.string() + ".aside";
        fs::rename(blocked, aside);
        fs::create_directory(blocked);
        qvtest::WriteFile(blocked / "in the way", "x"); // a folder that cannot be replaced
        const QString message = c.message.isEmpty()
            ? QStringLiteral("Can not write the knowledge base (%1).")
                  .arg(QString::fromStdString(blocked.string()))
            : c.message;
        // Boxes shown while loading do not count. After OK there must be exactly one, the error;
        // the ticket question would be a second and must not come when a write has failed.
        env.boxes.clear();
        dialog.OnOK();
        ASSERT_EQ(env.boxes.size(), 1u);
        EXPECT_EQ(env.boxes[0].text, message.toStdString());
        EXPECT_EQ(env.boxes[0].type, qv::data::kBoxError);
        EXPECT_FALSE(dialog.IsEnded());
        EXPECT_NE(g_ppTreeItems, nullptr) << "the edits stay for another try";
        // The folder goes before the original file returns to its place, since both have the same
        // name. The dialog stays open during this and keeps its edits.
        fs::remove_all(blocked);
        fs::rename(aside, blocked);
        // With the file back, OK saves and asks.
        ui.ExpectMessage("Would you like the existing tickets in the Quorvane updated to match "
                         "the changes in the list?",
                         IDNO);
        // The same dialog is used again, so the rename made before the failure has to reach the
        // file without being entered a second time.
        dialog.OnOK();
        EXPECT_TRUE(dialog.IsEnded());
        EXPECT_EQ(TreeFile().front(), "0:HW///");
        WriteTree(kTree);
    }
    EXPECT_EQ(Tickets()[0], "Hardware/Printer/Paper jam/Cleaned rollers");
}

TEST_F(SolutionTreeEditorTest, OkAfterALoadThatLeftNoItemsWritesNothing)
{
    // A short record: the load reports it and leaves no item array.
    qvtest::WriteFile(treeFile, qvtest::ReadFile(treeFile) + "short");
    const std::string before = qvtest::ReadFile(treeFile);
    env.boxes.clear();
    CSolutionTreeEditorDlg dialog;
    dialog.InitDialog();
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].text, "Error in inputfile KB");
    EXPECT_EQ(dialog.Tree()->topLevelItemCount(), 0);
    EXPECT_EQ(dialog.BuildContextMenu(), nullptr);
    // No items are loaded, so OK closes the dialog without a save. The comparison covers the stray
    // bytes at the end too, which a rewrite in whole records would have removed.
    dialog.OnOK();
    EXPECT_TRUE(dialog.IsEnded());
    EXPECT_EQ(qvtest::ReadFile(treeFile), before);
}

TEST_F(SolutionTreeEditorTest, RendersPlainAndThemed)
{
    for (const bool themed : {false, true}) {
        FreeTreeItems();
        if (themed) {
            // A skin of the program's Styles folder.
            QFile skin(QStringLiteral(QV_STYLES_DIR "/Office2007.qss"));
            ASSERT_TRUE(skin.open(QIODevice::ReadOnly));
            qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
        }
        CSolutionTreeEditorDlg dialog;
        dialog.InitDialog();
        dialog.OnExpandAll();
        Select(dialog, {"Hardware", "Printer", "Paper jam"});
        dialog.SetDlgItemText(CSolutionTreeEditorDlg::IDC_ATTACH_EDIT1,
                              QStringLiteral("<Quorvane Attachment's Directory>jam-guide.pdf"));
        // The attachment was put into the field by code, so its Launch and Detach buttons are set
        // by hand to make the picture show a filled slot.
        dialog.Item<QWidget>(CSolutionTreeEditorDlg::IDC_LAUNCH1)->show();
        dialog.EnableItem(CSolutionTreeEditorDlg::IDC_DETACH1 + 0, true);
        dialog.show();
        QApplication::processEvents();
        EXPECT_FALSE(qvtest::SaveScreenshot(&dialog,
                                            themed ? QStringLiteral("solution-tree-editor-themed")
                                                   : QStringLiteral("solution-tree-editor"))
                         .empty());
        dialog.OnCancel();
        // The style belongs to the application and not to the dialog, so it is removed to keep
        // later tests unthemed.
        qApp->setStyleSheet(QString());
    }
}

TEST_F(SolutionTreeEditorTest, TheConsoleCommandOpensTheEditor)
{
    // Has to come before the command is run, so that the request for the solution tree finds the
    // editor. The script is also set up first, because the call does not return until the dialog
    // ends.
    qv::overseer::InstallSolutionTreeEditor();
    ModalScript script;
    script.Then<CSolutionTreeEditorDlg>([](CSolutionTreeEditorDlg& d) {
        EXPECT_EQ(d.Tree()->topLevelItemCount(), 3);
        EXPECT_EQ(d.parentWidget(), nullptr);
        d.OnCancel();
    });
    EXPECT_EQ(RunSupervisorDialog(SupervisorDialog::SolutionTree, nullptr), IDCANCEL);
    EXPECT_TRUE(script.Done());
}

} // namespace

namespace {

using DemoSolutionTreeTest = LoggedInSupervisorTest;

// From the demo directory as `make run-overseer` opens it: Edit > Solution Tree shows the demo
// tree with its texts, and Cancel leaves the tree file as it was.
TEST_F(DemoSolutionTreeTest, TheEditCommandShowsTheDemoTree)
{
    qv::overseer::InstallSolutionTreeEditor();
    const std::string before = qvtest::ReadFile(fs::path(dataDir) / "TREEFILE.KBT");
    ModalScript script;
    script.Then<CSolutionTreeEditorDlg>([](CSolutionTreeEditorDlg& d) {
        QTreeWidget* tree = d.Tree();
        ASSERT_GE(tree->topLevelItemCount(), 3);
        EXPECT_EQ(tree->topLevelItem(0)->text(0), "Hardware");
        d.OnExpandAll();
        // Follows the positions down the demo tree: first category, second product, its first
        // symptom and its first resolution. The label is checked next, so a changed demo tree
        // shows up there before the colour and text checks.
        QTreeWidgetItem* rollers = tree->topLevelItem(0)->child(1)->child(0)->child(0);
        EXPECT_EQ(rollers->text(0), "Cleaned rollers");
        EXPECT_EQ(rollers->foreground(0).color(), QColor(0, 0, 192));
        tree->clearSelection();
        rollers->setSelected(true);
        EXPECT_EQ(d.GetDlgItemText(CSolutionTreeEditorDlg::IDC_PROBLEM),
                  "The printer jams on every page.");
        EXPECT_EQ(d.GetDlgItemText(CSolutionTreeEditorDlg::IDC_ATTACH_EDIT1),
                  "<Quorvane Attachment's Directory>printer-rollers.pdf");
        qvtest::SaveScreenshot(&d, QStringLiteral("solution-tree-editor-demo"));
        d.OnCancel();
    });
    // Runs the command through the main frame, so the path from command to dialog is covered as
    // well. script.Done() then shows that the editor really opened.
    frame->RunCommand(32774);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(qvtest::ReadFile(fs::path(dataDir) / "TREEFILE.KBT"), before);
}

} // namespace
