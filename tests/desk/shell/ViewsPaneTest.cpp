// The view tree, the views pane and the view side panel in a running desk program: building
// and snapshotting the tree, dragging views between folders, the pane's commands with their
// dialogs answered from the event loop, and the Print View options.
#include "CFieldLabel.h"
#include "CModifyViewDlg.h"
#include "CNewViewNameDlg.h"
#include "CPrintViewOptionsDlg.h"
#include "CQvdeskView.h"
#include "CViewDefFile.h"
#include "CViewFontsColorsDlg.h"
#include "CViewForm.h"
#include "CViewsPane.h"
#include "DemoDirectory.h"
#include "DeskSession.h"
#include "FixedText.h"
#include "FrameCommands.h"
#include "Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

namespace fs = std::filesystem;

namespace {

// Runs `steps` on the first visible dialog of type T once the next modal loop is up.
template<class T> void WhenModal(std::function<void(T*)> steps)
{
    // A timer of zero fires as soon as an event loop runs, so WhenModal has to be called before
    // the call that opens the dialog. The steps are captured by copy because this function has
    // returned by then.
    QTimer::singleShot(0, [steps] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) {
                // The steps usually close the dialog, so the search ends here and does not touch
                // the widget list again.
                steps(d);
                return;
            }
        // If another dialog is open, it is rejected after the failure is noted. Otherwise its
        // modal loop would keep running and the test would hang.
        ADD_FAILURE() << "no " << T::staticMetaObject.className() << " was shown";
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            modal->reject();
    });
}

// The length is bounded by the field's size, so a field filled to its last byte without a
// terminator is read correctly.
std::string Text(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

class ViewsPaneTest : public LoggedInTest
{
protected:
    // Both pointers are borrowed from the running main window and are valid from the end of SetUp
    // until the frame is gone.
    CViewsPane* pane = nullptr;
    CViewTreeCtrl* tree = nullptr;

    void SetUp() override
    {
        // A data directory holds its VIEWS folder from the start, so the login writes the
        // standard views there.
        fs::create_directories(fs::path(dataDir) / "VIEWS");
        LoggedInTest::SetUp();
        // A fatal failure in the base SetUp merely returns from that function, so it has to be
        // asked for here before the global pane is used.
        if (HasFatalFailure())
            return;
        pane = g_pViewsPane;
        ASSERT_NE(pane, nullptr);
        tree = pane->Tree();
        ASSERT_NE(g_pMainView, nullptr);
    }
    void TearDown() override
    {
        // The definition being edited is a global. It is dropped before the base class ends the
        // session, so a failed test leaves none to the next one.
        DiscardEditViewDef();
        LoggedInTest::TearDown();
    }

    fs::path Views() const { return fs::path(dataDir) / "VIEWS"; }
    // A sorted set makes two listings comparable whatever order the directory gives its files in.
    std::set<std::string> ViewFiles() const
    {
        std::set<std::string> names;
        for (const auto& f : fs::directory_iterator(Views()))
            names.insert(f.path().filename().string());
        return names;
    }

    // A view file of JD (or global) numbered `number`, named `name`.
    void WriteView(const std::string& file, const char* name, int number, bool global = false)
    {
        // Standard view 900 serves as the template for columns and filter, so its build comes
        // first and the identity is written over it: file, name, number and scope. A standard
        // number of -1 keeps the result from counting as a standard view.
        ViewDefPtr view = CViewFilter::NewViewDef();
        CViewDefFile store;
        store.BuildStandardView(view.get(), 900);
        std::snprintf(view->szFileName, sizeof view->szFileName, "%s", file.c_str());
        std::snprintf(view->szName, sizeof view->szName, "%s", name);
        view->nViewNumber = number;
        view->nStandardNumber = -1;
        view->bGlobal = global ? 1 : 0;
        ASSERT_EQ(store.WriteViewFile(view.get()), 1);
    }

    // "Folder: view, view" per folder, in tree order.
    std::vector<std::string> Shown() const
    {
        // Reads the two levels of the tree, folders and their views. A folder without views gives
        // its name and the colon alone, such as "Personal Views:".
        std::vector<std::string> out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* folder = tree->topLevelItem(i);
            std::string line = folder->text(0).toStdString() + ":";
            for (int c = 0; c < folder->childCount(); ++c)
                line += (c ? ", " : " ") + folder->child(c)->text(0).toStdString();
            out.push_back(line);
        }
        return out;
    }

    QTreeWidgetItem* Folder(const char* name) const
    {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == QLatin1String(name))
                return tree->topLevelItem(i);
        return nullptr;
    }
    // Looks a view up by its file, because names change when views are renamed. The kind is
    // checked first so that folder entries are passed over; the result is null when the tree has
    // no such view.
    QTreeWidgetItem* ViewItem(const char* file) const
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (const ViewTreeEntry* e = tree->Entry(*it);
                e && e->cKind == 'V' && Text(e->szFileName, sizeof e->szFileName) == file)
                return *it;
        return nullptr;
    }
    void Select(QTreeWidgetItem* item)
    {
        ASSERT_NE(item, nullptr);
        tree->setCurrentItem(item);
    }
    // Counts folders, views and empty slots alike; a missing list counts as 0.
    int ListSize() const { return g_pViewList ? static_cast<int>(g_pViewList->size()) : 0; }
};

} // namespace

TEST_F(ViewsPaneTest, TheTreeShowsTheLoginsFoldersWithTheShownViewCurrent)
{
    EXPECT_EQ(
        Shown(),
        (std::vector<std::string> {
            "Standard Views: All Tickets, My Current Work, Action Due Items, High Priority Items",
            "Personal Views:", "Global Views:"}));
    // The current view is kept as a key and not as an item pointer, so it has to be looked up in
    // the tree.
    QTreeWidgetItem* current = tree->ItemOfKey(g_hCurrentViewItem);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current, ViewItem("JD900.VEW"));
    EXPECT_EQ(tree->SelectedItem(), current);
    EXPECT_TRUE(current->parent()->isExpanded()) << "the current view's folder opens";
    EXPECT_TRUE(CViewTreeCtrl::IsFolder(Folder("Global Views")));
    EXPECT_FALSE(CViewTreeCtrl::IsFolder(current));
    EXPECT_TRUE(tree->ViewNameExists("My Current Work"));
    EXPECT_FALSE(tree->ViewNameExists("open tickets"));
    EXPECT_FALSE(tree->ViewNameExists("Standard Views")) << "folders are not views";
}

// Each case feeds a list made by hand through BuildTree, checks the items, then has SnapshotTree
// write the list anew and compares that with what went in.
TEST_F(ViewsPaneTest, BuildLeavesOutMissingFilesAndPicksTheCurrentView)
{
    WriteView("JD001.VEW", "Printers", 1);
    // Makes one list entry. Folders are level 1 and views level 2. For a folder the number tells
    // its kind: 1 standard, 2 personal, 3 global.
    const auto entry = [](char kind, const char* name, const char* file, int number,
                          uint8_t collapsed, uint8_t current) {
        auto e = std::make_unique<ViewTreeEntry>();
        e->cKind = kind;
        e->cScope = kind == 'V' ? 'P' : 0;
        e->nLevel = kind == 'F' ? 1 : 2;
        e->bCollapsed = collapsed;
        e->bCurrent = current;
        e->nState = 1; // cleared on every entry the tree shows
        std::snprintf(e->szName, sizeof e->szName, "%s", name);
        std::snprintf(e->szFileName, sizeof e->szFileName, "%s", file);
        e->nNumber = number;
        return e;
    };
    struct Case
    {
        const char* what;
        // The flags as stored in the list; both 0 means that no shown view is marked as current.
        uint8_t currentOn900, currentOnPrinters;
        bool with900;
        const char* expected; // file of the current item, "" for none
    };
    // The entry of the missing file JD777.VEW carries the current flag in all three cases. It must
    // not win, so the choice falls to the flag on Printers, then to view 900, then to nothing.
    const Case cases[] = {
        {"the current flag wins", 0, 1, true, "JD001.VEW"},
        {"else view 900", 0, 0, true, "JD900.VEW"},
        {"else none", 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is global and the snapshot at the end of a case rewrites it, so each case
        // starts with a new one.
        g_pViewList = std::make_unique<ViewTreeList>();
        g_pViewList->push_back(entry('F', "Standard", "", 1, 0, 0));
        // The name stored here must not be seen: the item takes "All Tickets" from the view file.
        // The empty name of JD001.VEW below is replaced by "Printers" in the same way.
        if (c.with900)
            g_pViewList->push_back(entry('V', "stale name", "JD900.VEW", 900, 0, c.currentOn900));
        g_pViewList->push_back(entry('V', "Gone", "JD777.VEW", 777, 0, 1));
        g_pViewList->push_back(nullptr); // an empty slot is skipped
        g_pViewList->push_back(
            entry('F', "A personal folder with a name longer than thirty", "", 2, 1, 0));
        g_pViewList->push_back(entry('V', "", "JD001.VEW", 1, 0, c.currentOnPrinters));
        g_pViewList->push_back(entry('F', "Global", "", 3, 0, 0));

        // A tree separate from the pane's, though it works on the same global list and current
        // view key.
        CViewTreeCtrl built;
        built.BuildTree();
        ASSERT_EQ(built.topLevelItemCount(), 3);
        QTreeWidgetItem* standard = built.topLevelItem(0);
        QTreeWidgetItem* personal = built.topLevelItem(1);
        EXPECT_EQ(personal->text(0), "A personal folder with a name ") << "cut to 30";
        // The missing file's entry has no item; names come from the files.
        ASSERT_EQ(standard->childCount(), c.with900 ? 1 : 0);
        if (c.with900) {
            EXPECT_EQ(standard->child(0)->text(0), "All Tickets");
        }
        ASSERT_EQ(personal->childCount(), 1);
        EXPECT_EQ(personal->child(0)->text(0), "Printers");
        // Folders come back as stored: 1 collapsed, 0 expanded.
        EXPECT_TRUE(standard->isExpanded());
        EXPECT_FALSE(personal->isExpanded());
        EXPECT_TRUE(built.topLevelItem(2)->isExpanded());
        // When no view is current, the lookup leads to no entry, which is turned into an empty
        // text to match the table.
        QTreeWidgetItem* current = built.ItemOfKey(g_hCurrentViewItem);
        const ViewTreeEntry* currentEntry = built.Entry(current);
        EXPECT_EQ(currentEntry ? Text(currentEntry->szFileName, 28) : "", c.expected);

        built.SelectCurrentItem();
        // The snapshot holds what the tree shows, so the empty slot and the entry of the missing
        // file are gone from the list afterwards.
        built.SnapshotTree();
        ASSERT_TRUE(g_pViewList);
        std::vector<std::string> snapshot;
        for (const auto& e : *g_pViewList) {
            ASSERT_TRUE(e);
            EXPECT_EQ(e->nState, 0);
            snapshot.push_back(std::string(1, e->cKind) + Text(e->szName, 31)
                               + " collapsed=" + std::to_string(e->bCollapsed)
                               + " current=" + std::to_string(e->bCurrent));
        }
        // In the first case All Tickets gets current=0, the personal folder collapsed=0 and
        // Printers current=1. In the last case All Tickets is missing, the personal folder keeps
        // collapsed=1 and Printers has current=0.
        std::vector<std::string> expected = {"FStandard collapsed=0 current=0"};
        if (c.with900)
            expected.push_back(std::string("VAll Tickets collapsed=0 current=")
                               + (std::strcmp(c.expected, "JD900.VEW") == 0 ? "1" : "0"));
        // Selecting the current view opened its folder; with none current it stays collapsed.
        const bool printersCurrent = std::strcmp(c.expected, "JD001.VEW") == 0;
        expected.push_back(std::string("FA personal folder with a name  collapsed=")
                           + (printersCurrent ? "0" : "1") + " current=0");
        expected.push_back(std::string("VPrinters collapsed=0 current=")
                           + (printersCurrent ? "1" : "0"));
        expected.push_back("FGlobal collapsed=0 current=0");
        EXPECT_EQ(snapshot, expected);
    }
}

// The rule is a plain function of the dragged view and the target, so it is tested here without a
// mouse, a tree or a message box.
TEST_F(ViewsPaneTest, TheDropRules)
{
    struct Case
    {
        const char* what;
        char scope;
        // The key of the folder the view comes from. It is compared with targetKey: 9 against 9 is
        // the view's own folder and nothing happens.
        int sourceFolder;
        bool targetIsFolder;
        // For a folder its kind: 1 standard, 2 personal, 3 global, 0 not settled yet. For a view
        // it is the view's number, such as 900.
        int targetKind;
        int targetKey;
        ViewDrop expected;
    };
    // A global view is taken by a folder of kind 3 and refused by kinds 0, 1 and 2. A view of
    // scope 'P' is refused by kind 3 and moves freely between kinds 1 and 2. A target that is no
    // folder is ignored without a refusal.
    const Case cases[] = {
        {"personal view onto a global folder", 'P', 2, true, 3, 9,
         ViewDrop::RefusePersonalToGlobal},
        {"standard view onto a global folder", 'P', 1, true, 3, 9,
         ViewDrop::RefusePersonalToGlobal},
        {"global view onto a personal folder", 'G', 3, true, 2, 9,
         ViewDrop::RefuseGlobalToPersonal},
        {"global view onto a standard folder", 'G', 3, true, 1, 9,
         ViewDrop::RefuseGlobalToPersonal},
        {"global view onto an unsettled folder", 'G', 3, true, 0, 9,
         ViewDrop::RefuseGlobalToPersonal},
        {"standard view into a personal folder", 'P', 1, true, 2, 9, ViewDrop::Move},
        {"standard view back into a standard folder", 'P', 2, true, 1, 9, ViewDrop::Move},
        {"global view into another global folder", 'G', 3, true, 3, 9, ViewDrop::Move},
        {"onto its own folder", 'P', 9, true, 2, 9, ViewDrop::None},
        {"onto a view", 'P', 2, false, 900, 9, ViewDrop::None},
        {"outside the tree", 'P', 2, false, 0, 0, ViewDrop::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            ViewDropRule(c.scope, c.sourceFolder, c.targetIsFolder, c.targetKind, c.targetKey),
            c.expected);
    }
}

TEST_F(ViewsPaneTest, DraggingAViewMovesItOrRefusesTheFolder)
{
    // The files of global views start with "~~~" where personal ones carry the technician's
    // initials. The reload after it brings the new file into the global folder.
    WriteView("~~~001.VEW", "Network team", 1, true);
    pane->ReloadFolder(3, true);
    // Drags work with positions on the screen, so the pane is shown, the frame gets a size and the
    // layout is carried out before any item is asked for its rectangle.
    frame->Bars().Action(10076)->trigger();
    frame->resize(1100, 700);
    QApplication::processEvents();
    const auto center
        = [this](QTreeWidgetItem* item) { return tree->visualItemRect(item).center(); };
    // One complete drag: start, move, one timer tick, drop. It checks that the timer and the
    // floating image exist during the drag and are gone after it, whatever came of the drop.
    const auto drag = [&](const char* file, QPoint to) {
        QTreeWidgetItem* item = ViewItem(file);
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        ASSERT_TRUE(tree->BeginDrag(item, center(item)));
        EXPECT_TRUE(tree->DragTimerActive());
        ASSERT_NE(tree->DragImage(), nullptr);
        EXPECT_TRUE(tree->DragImage()->isVisible());
        tree->DragMoveTo(to);
        // The tick is called directly, so the test does not wait for the real timer.
        tree->OnDragTimer();
        tree->EndDrag(to);
        EXPECT_FALSE(tree->IsDragging());
        EXPECT_FALSE(tree->DragTimerActive());
        EXPECT_EQ(tree->DragImage(), nullptr);
    };
    // A folder cannot be dragged.
    EXPECT_FALSE(tree->BeginDrag(Folder("Personal Views"), center(Folder("Personal Views"))));

    // The refusal box appears while the drop is handled, so its answer must be queued before the
    // drag.
    ui.ExpectMessage(QStringLiteral("Can't move Personal views to Global folder"));
    drag("JD901.VEW", center(Folder("Global Views")));
    ui.ExpectMessage(QStringLiteral("Can't move Global views to Personal folders"));
    drag("~~~001.VEW", center(Folder("Personal Views")));
    // This drop and the next two change nothing and have no box scripted: they are ignored
    // silently, unlike the two refusals above.
    drag("JD901.VEW", center(ViewItem("JD902.VEW"))); // onto a view
    drag("JD901.VEW", QPoint(-40, -40)); // outside
    drag("JD901.VEW", center(Folder("Standard Views"))); // its own folder
    EXPECT_EQ(
        Shown(),
        (std::vector<std::string> {
            "Standard Views: All Tickets, My Current Work, Action Due Items, High Priority Items",
            "Personal Views:", "Global Views: Network team"}));

    drag("JD901.VEW", center(Folder("Personal Views")));
    EXPECT_EQ(Shown(),
              (std::vector<std::string> {
                  "Standard Views: All Tickets, Action Due Items, High Priority Items",
                  "Personal Views: My Current Work", "Global Views: Network team"}));
    // The selection follows the view into its new folder.
    EXPECT_EQ(tree->SelectedItem(), ViewItem("JD901.VEW"));
    // The move reaches the list at the snapshot and survives a rebuild.
    pane->RebuildTree();
    EXPECT_EQ(Shown()[1], "Personal Views: My Current Work");
    qvtest::SaveScreenshot(frame, "views-pane-after-drag");
}

// Checks the rule as a function first, with the positions and limits given as numbers, and then
// the same ten pixel margin on a real tree with a scroll bar.
TEST_F(ViewsPaneTest, AutoScrollMovesOneLineATickOnlyBeyondTenPixels)
{
    struct Case
    {
        QPoint cursor;
        int vertical, horizontal;
        ViewScroll expected;
    };
    const QRect client(0, 0, 200, 100); // bottom 99, right 199
    // At y = 110 the cursor is 11 below the bottom of 99 and the list moves down; at 109 it is 10
    // below and stays. Position 10 equals the maximum passed below, so nothing moves. Sideways
    // there is no margin: x = -1 or x = 200 is enough, as long as the position is above 0 or below
    // 5.
    const Case cases[] = {
        {{50, 99 + 11}, 3, 0, ViewScroll::LineDown}, {{50, 99 + 10}, 3, 0, ViewScroll::None},
        {{50, 99 + 11}, 10, 0, ViewScroll::None}, // at the end already
        {{50, -11}, 3, 0, ViewScroll::LineUp},       {{50, -10}, 3, 0, ViewScroll::None},
        {{50, -11}, 0, 0, ViewScroll::None},         {{-1, 50}, 3, 2, ViewScroll::ColumnLeft},
        {{-1, 50}, 3, 0, ViewScroll::None},          {{200, 50}, 3, 2, ViewScroll::ColumnRight},
        {{200, 50}, 3, 5, ViewScroll::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cursor.x() << "," << c.cursor.y());
        EXPECT_EQ(ViewAutoScrollStep(c.cursor, client, c.vertical, 10, c.horizontal, 5),
                  c.expected);
    }

    // On the tree itself: a short tree of many views.
    for (int n = 1; n <= 30; ++n)
        WriteView("JD" + std::to_string(100 + n) + ".VEW", ("View " + std::to_string(n)).c_str(),
                  100 + n);
    // The thirty files were written behind the tree's back; reloading the personal folder turns
    // them into items.
    pane->ReloadFolder(2, true);
    CViewTreeCtrl& t = *tree;
    t.expandAll();
    // The height of 120 pixels is far too small for the views, which gives the scroll bar the
    // range asserted below.
    t.resize(220, 120);
    t.show();
    QApplication::processEvents();
    QScrollBar* bar = t.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 3);
    bar->setValue(0);
    QTreeWidgetItem* first = t.topLevelItem(0)->child(0);
    ASSERT_TRUE(t.BeginDrag(first, t.visualItemRect(first).center()));
    const int bottom = t.viewport()->rect().bottom();
    // 11 pixels below the viewport, just past the margin. The cursor then rests there, and each of
    // the two ticks moves the list by one line.
    t.DragMoveTo(QPoint(20, bottom + 11));
    t.OnDragTimer();
    EXPECT_EQ(bar->value(), 1);
    t.OnDragTimer();
    EXPECT_EQ(bar->value(), 2);
    // Back to exactly 10 pixels: the tick does nothing and the bar stays at 2.
    t.DragMoveTo(QPoint(20, bottom + 10));
    t.OnDragTimer();
    EXPECT_EQ(bar->value(), 2);
    t.EndDrag(QPoint(20, bottom + 10));
}

// Adding a view passes three dialogs: model, content, name. cancelAt tells which of them is
// cancelled, 0 to 2; those before it are confirmed.
TEST_F(ViewsPaneTest, AddViewCancelledAtAnyDialogLeavesNoFileTabOrEntry)
{
    const auto files = ViewFiles();
    const int tabs = g_pMainView->Tabs()->count();
    const int entries = ListSize();
    for (int cancelAt = 0; cancelAt < 3; ++cancelAt) {
        SCOPED_TRACE(cancelAt);
        // The handlers are nested because the dialogs come one after the other. Each one sets up
        // the next before it calls OnOK, as the next dialog opens after the current one has
        // closed.
        WhenModal<CNewViewModelDlg>([cancelAt](CNewViewModelDlg* model) {
            if (cancelAt == 0) {
                model->OnCancel();
                return;
            }
            WhenModal<CModifyViewDlg>([cancelAt](CModifyViewDlg* modify) {
                if (cancelAt == 1) {
                    modify->OnCancel();
                    return;
                }
                WhenModal<CNewViewNameDlg>([](CNewViewNameDlg* name) {
                    // A name is typed before the cancel, so the last case shows that even a
                    // complete entry is thrown away.
                    name->SetDlgItemText(CNewViewNameDlg::IDC_NAME, QStringLiteral("Never"));
                    name->OnCancel();
                });
                modify->OnOK();
            });
            model->OnOK();
        });
        pane->OnCommand(CViewsPane::ID_ADD_VIEW);
        EXPECT_EQ(ViewFiles(), files);
        EXPECT_EQ(g_pMainView->Tabs()->count(), tabs);
        // Takes the tree into the list before counting, so an item left behind in the tree would
        // show up in the count.
        pane->SaveViewTree();
        EXPECT_EQ(ListSize(), entries);
        EXPECT_EQ(g_pEditViewDef, nullptr);
    }
}

TEST_F(ViewsPaneTest, AddViewWritesTheFileFirstAndFilesTheEntryUnderItsNumber)
{
    const int tabs = g_pMainView->Tabs()->count();
    int proposed = 0;
    WhenModal<CNewViewModelDlg>([&](CNewViewModelDlg* model) {
        WhenModal<CModifyViewDlg>([&](CModifyViewDlg* modify) {
            WhenModal<CNewViewNameDlg>([&](CNewViewNameDlg* name) {
                name->SetDlgItemText(CNewViewNameDlg::IDC_NAME, QStringLiteral("Printers"));
                name->SetDlgItemText(CNewViewNameDlg::IDC_DESCRIPTION,
                                     QStringLiteral("Printer calls"));
                // The proposal is read while the dialog is open, and then a file with that very
                // number is written: 1 becomes "JD" + "00" + "1" + ".VEW". OK must not overwrite
                // it and has to take the next number, 2.
                proposed = name->ProposedNumber();
                // Another desk takes the proposed number meanwhile.
                WriteView("JD" + std::string(proposed < 10 ? "00" : "0") + std::to_string(proposed)
                              + ".VEW",
                          "Taken", proposed);
                name->OnOK();
            });
            modify->OnOK();
        });
        model->OnOK();
    });
    pane->AddView();
    // Number 1 must have been proposed, otherwise the file written in between did not stand in the
    // way and the checks below prove nothing.
    ASSERT_EQ(proposed, 1);
    ASSERT_TRUE(fs::exists(Views() / "JD002.VEW")) << "the next free number";
    QTreeWidgetItem* item = ViewItem("JD002.VEW");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->parent(), Folder("Personal Views"));
    EXPECT_EQ(item->text(0), "Printers");
    EXPECT_EQ(tree->SelectedItem(), item);
    EXPECT_TRUE(item->parent()->isExpanded());
    const ViewTreeEntry* entry = tree->Entry(item);
    // The number is read from byte 116 of the entry itself and not through a field, so a change to
    // the struct's layout is noticed. memcpy does this without breaking the alignment and aliasing
    // rules.
    int32_t at116;
    std::memcpy(&at116, reinterpret_cast<const char*>(entry) + 116, 4);
    EXPECT_EQ(at116, 2);
    EXPECT_EQ(entry->cScope, 'P');
    ASSERT_EQ(g_pMainView->Tabs()->count(), tabs + 1);
    // The new tab is added behind the existing ones, so its index is the former count.
    EXPECT_EQ(g_pMainView->Tabs()->tabText(tabs), "Printers");
    EXPECT_EQ(g_pMainView->ShownFile(), "JD002.VEW");
    // The list carries the new entry too, so the next snapshot keeps it.
    pane->SaveViewTree();
    // The list may contain empty slots, so the pointer is tested before the file name is read.
    const auto stored = std::find_if(g_pViewList->begin(), g_pViewList->end(), [](auto& e) {
        return e && Text(e->szFileName, 28) == "JD002.VEW";
    });
    ASSERT_NE(stored, g_pViewList->end());
    EXPECT_EQ((*stored)->nNumber, 2);
}

// Lets the write fail at the last moment and checks that the failure stops everything that would
// follow it: the tree entry, the tab and the definition being edited.
TEST_F(ViewsPaneTest, AddViewWhoseFileCannotBeWrittenAddsNoEntryAndNoTab)
{
    const int tabs = g_pMainView->Tabs()->count();
    const auto shown = Shown();
    const fs::path aside = fs::path(dataDir) / "VIEWS.aside";
    // Earlier boxes stay in the vector, so the count at this point is the base for the single new
    // one expected.
    const size_t boxes = env.boxes.size(); // the login's notes on the empty tables
    WhenModal<CNewViewModelDlg>([&](CNewViewModelDlg* model) {
        WhenModal<CModifyViewDlg>([&](CModifyViewDlg* modify) {
            WhenModal<CNewViewNameDlg>([&](CNewViewNameDlg* name) {
                name->SetDlgItemText(CNewViewNameDlg::IDC_NAME, QStringLiteral("Printers"));
                // The views folder is replaced by a plain file: no view file can be made.
                fs::rename(Views(), aside);
                // The swap is made in the last dialog, just before OK, so that the steps leading
                // up to it still work with the real folder.
                qvtest::WriteFile(Views(), "not a folder");
                name->OnOK();
            });
            modify->OnOK();
        });
        model->OnOK();
    });
    pane->AddView();
    // The folder is put back before the first assertion, so that a failed check does not leave the
    // data directory without it for TearDown.
    fs::remove(Views());
    fs::rename(aside, Views());
    ASSERT_EQ(env.boxes.size(), boxes + 1);
    // rfind with position 0 asks whether the text starts with these words; what follows them is
    // not compared.
    EXPECT_EQ(env.boxes.back().text.rfind("Could not create ", 0), 0u) << env.boxes.back().text;
    EXPECT_EQ(g_pMainView->Tabs()->count(), tabs);
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(g_pEditViewDef, nullptr);
}

TEST_F(ViewsPaneTest, RemoveRefusesAndRemovesOnlyTheEntry)
{
    WriteView("JD001.VEW", "Printers", 1);
    pane->ReloadFolder(2, true);
    struct Case
    {
        // A function instead of a pointer, so the item is looked up when its case runs.
        std::function<QTreeWidgetItem*()> select;
        const char* message;
    };
    // One case for each refusal: the view shown at present, a folder that still holds views, and
    // the single global folder, which is empty but has to stay.
    const Case cases[] = {
        {[&] { return ViewItem("JD900.VEW"); }, "Can't remove the active view"},
        {[&] { return Folder("Standard Views"); }, "This folder has children"},
        {[&] { return Folder("Global Views"); }, "Must have at least one Global Folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Select(c.select());
        // Taken anew in each case, to compare the whole tree before and after the refused command.
        const auto before = Shown();
        ui.ExpectMessage(QString::fromLatin1(c.message));
        pane->OnCommand(CViewsPane::ID_REMOVE_VIEW);
        EXPECT_EQ(Shown(), before);
    }
    // A view leaves the tree; its file stays.
    Select(ViewItem("JD001.VEW"));
    pane->OnCommand(CViewsPane::ID_REMOVE_VIEW_ITEM);
    EXPECT_EQ(ViewItem("JD001.VEW"), nullptr);
    EXPECT_TRUE(fs::exists(Views() / "JD001.VEW"));
    // The only personal folder, now empty.
    Select(Folder("Personal Views"));
    ui.ExpectMessage(QStringLiteral("Must have at least one Personal Folder"));
    pane->RemoveView();
    ASSERT_NE(Folder("Personal Views"), nullptr);
    // An empty standard folder may go; the next view added brings a new one.
    for (const char* file : {"JD901.VEW", "JD902.VEW", "JD903.VEW"}) {
        Select(ViewItem(file));
        pane->RemoveView();
    }
    // View 900 is active and cannot be removed, so it is moved away instead. That empties the
    // standard folder and lets it be removed.
    tree->MoveItem(Folder("Personal Views"), ViewItem("JD900.VEW"));
    Select(Folder("Standard Views"));
    pane->RemoveView();
    EXPECT_EQ(Folder("Standard Views"), nullptr);
    // An entry made by hand for a standard view whose file still exists but whose item was removed
    // above.
    ViewTreeEntry standard {};
    standard.cKind = 'V';
    standard.cScope = 'P';
    standard.nNumber = 901;
    std::strcpy(standard.szName, "My Current Work");
    std::strcpy(standard.szFileName, "JD901.VEW");
    tree->AddViewEntry(standard);
    QTreeWidgetItem* added = ViewItem("JD901.VEW");
    ASSERT_NE(added, nullptr);
    // Number 1 marks the parent as a standard folder: the view number 901 led there although the
    // scope is 'P', which personal views have too.
    EXPECT_EQ(tree->Entry(added->parent())->nNumber, 1);
    EXPECT_EQ(Text(tree->Entry(added->parent())->szName, 31), "New Standard Folder");
}

TEST_F(ViewsPaneTest, ResetListWithMyViewsBringsBackRemovedAndDraggedViews)
{
    WriteView("JD001.VEW", "Printers", 1);
    WriteView("JD002.VEW", "Scanners", 2);
    pane->OnCommand(CViewsPane::ID_RESET_MY_VIEWS);
    // The personal folder is filled with the highest number first: Scanners is 2 and Printers is
    // 1.
    EXPECT_EQ(Shown()[1], "Personal Views: Scanners, Printers");
    Select(ViewItem("JD001.VEW"));
    pane->RemoveView();
    // The target folder comes first and the moved view second. One view is now missing and one
    // sits in the wrong folder, which the reset has to put right.
    tree->MoveItem(Folder("Standard Views"), ViewItem("JD002.VEW"));
    // Snapshots the tree and builds it again, so the checks below see what the list kept and not
    // just what the widget showed.
    pane->RebuildTree();
    EXPECT_EQ(Shown()[0],
              "Standard Views: All Tickets, My Current Work, Action Due Items, High Priority "
              "Items, Scanners");
    EXPECT_EQ(Shown()[1], "Personal Views:");
    // Kept to show that the reset loads the current view exactly once more.
    const int loads = g_pMainView->LoadCount();
    pane->OnCommand(CViewsPane::ID_RESET_MY_VIEWS);
    EXPECT_EQ(
        Shown(),
        (std::vector<std::string> {
            "Standard Views: All Tickets, My Current Work, Action Due Items, High Priority Items",
            "Personal Views: Scanners, Printers", "Global Views:"}));
    EXPECT_EQ(g_pMainView->LoadCount(), loads + 1) << "the shown view is loaded again";
    EXPECT_EQ(g_pMainView->ShownFile(), "JD900.VEW");
}

TEST_F(ViewsPaneTest, RebuildStandardViewsRewritesTheirFilesAndGathersThem)
{
    // Overwrites a standard view's file with another name, as if it had been changed from outside.
    // The rebuild below has to restore it.
    WriteView("JD901.VEW", "Renamed by hand", 901);
    tree->MoveItem(Folder("Personal Views"), ViewItem("JD902.VEW"));
    pane->RebuildTree();
    EXPECT_EQ(Shown()[1], "Personal Views: Action Due Items");
    EXPECT_EQ(Shown()[0], "Standard Views: All Tickets, Renamed by hand, High Priority Items");
    // This file belongs to a view that the tree does not show, so its return proves that the
    // rebuild covers the hidden ones too.
    fs::remove(Views() / "JD905.VEW");
    pane->OnCommand(CViewsPane::ID_REBUILD_STANDARD);
    for (int n = 900; n <= 906; ++n)
        EXPECT_TRUE(fs::exists(Views() / ("JD" + std::to_string(n) + ".VEW"))) << n;
    // The order within the standard folder is left open: the names are searched for one by one,
    // while the folder count and the empty personal folder are exact.
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 3u);
    // Views 904 to 906 keep their fixed places in the profile.
    EXPECT_EQ(shown[0].find("Renamed"), std::string::npos) << shown[0];
    for (const char* name :
         {"All Tickets", "My Current Work", "Action Due Items", "High Priority Items"})
        EXPECT_NE(shown[0].find(name), std::string::npos) << name;
    EXPECT_EQ(shown[1], "Personal Views:");
    // The profile's three places must hold 904, 905 and 906 in this order.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(g_pTechProfile->aStandardViews[i].nNumber, 904 + i);
}

// A query view has no content to edit, so the command gives a message and goes on to the fonts and
// colours dialog alone.
TEST_F(ViewsPaneTest, EditCurrentViewOnAQueryViewOpensOnlyTheAppearance)
{
    // The tree shows no item for view 904, so the entry is made by hand and loaded to become the
    // current view.
    ViewTreeEntry query {};
    query.cKind = 'V';
    query.nNumber = 904;
    std::strcpy(query.szFileName, "JD904.VEW");
    g_pMainView->LoadView(query, 1, nullptr, 0);
    ASSERT_EQ(g_pMainView->CurrentView()->nViewNumber, 904);
    ui.ExpectMessage(QStringLiteral("Content for Query View cannot be changed."));
    // Set inside the dialog's handler, to prove afterwards that the dialog really came up.
    bool appearance = false;
    WhenModal<CViewFontsColorsDlg>([&](CViewFontsColorsDlg* dlg) {
        appearance = true;
        EXPECT_NE(g_pEditViewDef, g_pMainView->CurrentView()) << "a copy is edited";
        dlg->OnCancel();
    });
    pane->OnCommand(CViewsPane::ID_EDIT_CURRENT_VIEW);
    EXPECT_TRUE(appearance);
    // Cancelling drops the edited copy, so none is left behind.
    EXPECT_EQ(g_pEditViewDef, nullptr);
}

TEST_F(ViewsPaneTest, EditCurrentViewRenamesTheViewItsTabsAndItsItem)
{
    WhenModal<CModifyViewDlg>([](CModifyViewDlg* dlg) {
        // 0 means that an existing view is being edited, not a new one added.
        EXPECT_EQ(dlg->m_bNewView, 0);
        dlg->SetDlgItemText(CModifyViewDlg::IDC_NAME, QStringLiteral("Every ticket"));
        dlg->OnOK();
    });
    // Goes through the frame's own command and so covers the way from the menu to the pane as
    // well.
    frame->Bars().Action(32816)->trigger();
    EXPECT_EQ(g_pMainView->Tabs()->tabText(0), "Every ticket");
    EXPECT_EQ(ViewItem("JD900.VEW")->text(0), "Every ticket");
    // The sizes are the longest name and description, 30 and 70 characters, plus the terminator.
    char name[31] = {}, description[71] = {};
    int number = 0;
    // Reads the header back from the disk, which shows that the new name was saved and not just
    // displayed.
    CViewDefFile().ReadViewHeader("JD900.VEW", name, description, &number);
    EXPECT_STREQ(name, "Every ticket");
    EXPECT_EQ(tree->ItemOfKey(g_hCurrentViewItem), ViewItem("JD900.VEW"));
}

TEST_F(ViewsPaneTest, OpeningTheLoadedViewNeitherSavesNorReloadsAndNoTabGetsAFirstOne)
{
    const fs::path file = Views() / "JD900.VEW";
    // The time of the last write reveals a save even if the content would be the same.
    const auto written = fs::last_write_time(file);
    const int loads = g_pMainView->LoadCount();
    Select(ViewItem("JD900.VEW"));
    pane->OpenSelectedView();
    EXPECT_EQ(g_pMainView->LoadCount(), loads);
    EXPECT_EQ(fs::last_write_time(file), written);

    CViewTabCtrl* tabs = g_pMainView->Tabs();
    // Opening a view normally reuses the current tab. With none left, the next open has to make
    // one.
    while (tabs->count() > 0)
        tabs->removeTab(0);
    Select(ViewItem("JD903.VEW"));
    pane->OpenSelectedView();
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "High Priority Items");
    // The tab keeps the file name without its extension, while ShownFile gives it in full.
    EXPECT_EQ(tabs->TabFile(0), "JD903");
    EXPECT_EQ(g_pMainView->ShownFile(), "JD903.VEW");
    EXPECT_EQ(tree->ItemOfKey(g_hCurrentViewItem), ViewItem("JD903.VEW"));

    // Add as Tab from the tree's menu.
    Select(ViewItem("JD901.VEW"));
    // The caller owns the returned menu, hence the delete further down.
    QMenu* menu = tree->BuildContextMenu();
    std::vector<int> ids;
    for (QAction* action : menu->actions())
        ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
    // Separators are listed as 0. The entry at index 3, command 10355, is Add as Tab, which is why
    // actions()[3] is triggered next.
    EXPECT_EQ(ids, (std::vector<int> {32907, 32908, 0, 10355, 0, 32909, 32910}));
    menu->actions()[3]->trigger();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(g_pMainView->ShownFile(), "JD901.VEW");
    delete menu;
    Select(Folder("Standard Views"));
    menu = tree->BuildContextMenu();
    // On a folder Add as Tab and one separator are missing, so 7 entries become 5.
    EXPECT_EQ(menu->actions().size(), 5) << "no Add as Tab on a folder";
    delete menu;
}

TEST_F(ViewsPaneTest, NewFoldersOpenTheirLabelAndTakeTheEditedName)
{
    const int entries = ListSize();
    pane->OnCommand(CViewsPane::ID_ADD_GLOBAL_FOLDER);
    // New folders are appended, so the last top item is the one just added.
    QTreeWidgetItem* added = tree->topLevelItem(tree->topLevelItemCount() - 1);
    // The label opens empty for typing while the entry already holds a default name, so a folder
    // whose label is never filled in still has one.
    EXPECT_EQ(added->text(0), "");
    EXPECT_EQ(Text(tree->Entry(added)->szName, 31), "New Folder");
    EXPECT_EQ(tree->Entry(added)->nNumber, 3);
    EXPECT_EQ(ListSize(), entries + 1);
    // Called directly in place of real typing. The text is cut to 30 characters, which here ends
    // exactly after "help", and the item and its entry both get the short form.
    tree->OnEndLabelEdit(added, QStringLiteral("Shared views of the whole help desk team"));
    EXPECT_EQ(added->text(0), "Shared views of the whole help");
    EXPECT_EQ(Text(tree->Entry(added)->szName, 31), "Shared views of the whole help");
    // Views keep their names.
    tree->OnEndLabelEdit(ViewItem("JD900.VEW"), QStringLiteral("x"));
    EXPECT_EQ(ViewItem("JD900.VEW")->text(0), "All Tickets");

    pane->OnCommand(CViewsPane::ID_ADD_PERSONAL_FOLDER);
    QTreeWidgetItem* personal = tree->topLevelItem(tree->topLevelItemCount() - 1);
    // A new personal folder has no kind yet, so CountFolders(2) below still gives 1. EnsureFolders
    // sets the kind to 2 and the count rises to 2.
    EXPECT_EQ(tree->Entry(personal)->nNumber, 0) << "settled later";
    EXPECT_EQ(tree->CountFolders(2), 1);
    tree->EnsureFolders();
    EXPECT_EQ(tree->Entry(personal)->nNumber, 2);
    EXPECT_EQ(tree->CountFolders(2), 2);
    // With two global folders, one may go.
    Select(added);
    // With two global folders the rule of keeping at least one no longer stands in the way, so no
    // box is scripted.
    pane->RemoveView();
    EXPECT_EQ(tree->CountFolders(3), 1);
}

// Every case runs one control through the whole way: click handler, the dialog's own copy of the
// options, OK, and the bytes of the view.
TEST_F(ViewsPaneTest, PrintOptionsEachControlSetsItsByte)
{
    CViewDef view {};
    struct Case
    {
        int id;
        int byte;
        uint8_t value;
        bool check; // the box is ticked (else unticked) before the click's handler
    };
    // Landscape and portrait share byte 0, legal and letter share byte 17. The preview box is
    // stored the other way round: unticked gives 1, ticked gives 0.
    const Case cases[] = {
        {CPrintViewOptionsDlg::IDC_LANDSCAPE, 0, 1, true},
        {CPrintViewOptionsDlg::IDC_PORTRAIT, 0, 0, true},
        {CPrintViewOptionsDlg::IDC_LEGAL, 17, 1, true},
        {CPrintViewOptionsDlg::IDC_LETTER, 17, 0, true},
        {CPrintViewOptionsDlg::IDC_PREVIEW, 16, 1, false},
        {CPrintViewOptionsDlg::IDC_PREVIEW, 16, 0, true},
        {CPrintViewOptionsDlg::IDC_USE_COLOR, 1, 1, true},
        {CPrintViewOptionsDlg::IDC_INCLUDE_PROBLEM, 2, 1, true},
        {CPrintViewOptionsDlg::IDC_INCLUDE_RESOLUTION, 3, 1, true},
        {CPrintViewOptionsDlg::IDC_INCLUDE_RESOLUTION, 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // 0x7F is a value that none of these controls writes, so a byte changed by mistake stands
        // out in the loop below.
        std::memset(view.printOptions, 0x7F, sizeof view.printOptions);
        CPrintViewOptionsDlg dlg;
        dlg.m_pViewDef = &view;
        dlg.InitDialog();
        // setChecked alters the box without a click, so the handler is called separately in the
        // next line.
        dlg.Item<QAbstractButton>(c.id)->setChecked(c.check);
        dlg.OnCommand(c.id);
        // The handler changes m_options alone; the view's bytes follow with OnOK.
        EXPECT_EQ(dlg.m_options[c.byte], c.value);
        dlg.OnOK();
        EXPECT_EQ(view.printOptions[c.byte], c.value);
        for (int other = 0; other < 20; ++other) {
            if (other != c.byte) {
                EXPECT_EQ(view.printOptions[other], 0x7F) << other;
            }
        }
    }
    // The colour buttons: red in the low byte.
    struct ColorCase
    {
        int id;
        int offset;
    };
    // The three colours take four bytes each and lie one after the other, from bytes 4, 8 and 12.
    for (const ColorCase& c : {ColorCase {CPrintViewOptionsDlg::IDC_DETAIL_COLOR, 4},
                               ColorCase {CPrintViewOptionsDlg::IDC_PROBLEM_COLOR, 8},
                               ColorCase {CPrintViewOptionsDlg::IDC_RESOLUTION_COLOR, 12}}) {
        SCOPED_TRACE(c.id);
        std::memset(view.printOptions, 0, sizeof view.printOptions);
        CPrintViewOptionsDlg dlg;
        dlg.m_pViewDef = &view;
        dlg.InitDialog();
        // Queued before the click, since the colour is asked for while the click is handled.
        ui.ExpectColor(QColor(0x12, 0x34, 0x56));
        dlg.Item<QPushButton>(c.id)->click();
        dlg.OnOK();
        // Red 0x12, green 0x34 and blue 0x56 are stored in this order, followed by a zero byte.
        // Comparing bytes checks the stored layout itself.
        const uint8_t expected[4] = {0x12, 0x34, 0x56, 0};
        EXPECT_EQ(std::memcmp(view.printOptions + c.offset, expected, 4), 0);
        for (int other : {4, 8, 12}) {
            if (other != c.offset) {
                EXPECT_EQ(CPrintViewOptionsDlg::ColorAt(view.printOptions, other), 0u) << other;
            }
        }
    }
}

TEST_F(ViewsPaneTest, PrintOptionsOpenFromTheBytesAndCancelKeepsThem)
{
    CViewDef view {};
    view.printOptions[0] = 1; // landscape
    view.printOptions[1] = 1; // colour
    view.printOptions[3] = 1; // resolution
    view.printOptions[16] = 1; // no preview
    view.printOptions[17] = 1; // legal
    // With red in the low byte, 0x0000FF is red, 0x00FF00 green and 0xFF0000 blue: three different
    // values, so mixed-up places would be noticed.
    CPrintViewOptionsDlg::SetColorAt(view.printOptions, 4, 0x0000FF);
    CPrintViewOptionsDlg::SetColorAt(view.printOptions, 8, 0x00FF00);
    CPrintViewOptionsDlg::SetColorAt(view.printOptions, 12, 0xFF0000);
    // A full copy from before either dialog, used to check the cancelled one and the confirmed
    // one.
    const CViewDef before = view;
    {
        CPrintViewOptionsDlg dlg;
        dlg.m_pViewDef = &view;
        dlg.InitDialog();
        using D = CPrintViewOptionsDlg;
        // The boxes have to mirror the bytes set above. Byte 16 is 1 and means no preview, so the
        // preview box is unticked; byte 2 was left at 0, so the problem box is unticked as well.
        for (const auto& [id, checked] :
             std::vector<std::pair<int, int>> {{D::IDC_PREVIEW, BST_UNCHECKED},
                                               {D::IDC_LANDSCAPE, BST_CHECKED},
                                               {D::IDC_PORTRAIT, BST_UNCHECKED},
                                               {D::IDC_LEGAL, BST_CHECKED},
                                               {D::IDC_LETTER, BST_UNCHECKED},
                                               {D::IDC_USE_COLOR, BST_CHECKED},
                                               {D::IDC_INCLUDE_PROBLEM, BST_UNCHECKED},
                                               {D::IDC_INCLUDE_RESOLUTION, BST_CHECKED}}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(dlg.IsDlgButtonChecked(id), checked);
        }
        qvtest::SaveScreenshot(&dlg, "print-view-options");
        // From here three options are changed. The dialog's copy must show it and the view must
        // not, as the dialog is cancelled.
        dlg.Item<QRadioButton>(D::IDC_PORTRAIT)->click();
        dlg.Item<QCheckBox>(D::IDC_PREVIEW)->click();
        ui.ExpectColor(QColor(1, 2, 3));
        dlg.Item<QPushButton>(D::IDC_DETAIL_COLOR)->click();
        EXPECT_EQ(dlg.m_options[0], 0);
        EXPECT_EQ(dlg.m_options[16], 0);
        dlg.OnCancel();
        // 20 bytes are the whole set of options, colours included.
        EXPECT_EQ(std::memcmp(view.printOptions, before.printOptions, 20), 0);
    }
    // "Use Color" off hides the buttons and keeps their colours.
    CPrintViewOptionsDlg dlg;
    dlg.m_pViewDef = &view;
    // The dialog is really shown, because isVisible is false for a button whose window is hidden,
    // and the check after the click would then prove nothing.
    dlg.show();
    dlg.InitDialog();
    EXPECT_TRUE(dlg.Item<QPushButton>(CPrintViewOptionsDlg::IDC_DETAIL_COLOR)->isVisible());
    dlg.Item<QCheckBox>(CPrintViewOptionsDlg::IDC_USE_COLOR)->click();
    for (int id : {CPrintViewOptionsDlg::IDC_DETAIL_COLOR, CPrintViewOptionsDlg::IDC_PROBLEM_COLOR,
                   CPrintViewOptionsDlg::IDC_RESOLUTION_COLOR})
        EXPECT_FALSE(dlg.Item<QPushButton>(id)->isVisible()) << id;
    dlg.OnOK();
    EXPECT_EQ(view.printOptions[1], 0);
    // Bytes 4 to 15 are the three colours: hiding their buttons must not clear them, so they are
    // there again when colour is turned back on.
    EXPECT_EQ(std::memcmp(view.printOptions + 4, before.printOptions + 4, 12), 0);
}

TEST_F(ViewsPaneTest, TheSidePanelPrintsAfterTheOptionsAndGraphsThroughTheFrame)
{
    ASSERT_NE(g_pViewForm, nullptr);
    frame->Bars().Action(10076)->trigger();
    QApplication::processEvents();
    // Without a graph command the link is disabled.
    EXPECT_FALSE(g_pViewForm->Link(CViewForm::IDC_GRAPH_VIEW)->isEnabled());
    // Without the frame's print command, Print View asks for the options alone.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        WhenModal<CPrintViewOptionsDlg>([&](CPrintViewOptionsDlg* dlg) {
            // The panel hands the dialog the view on display itself, so OK changes that view
            // directly.
            EXPECT_EQ(dlg->m_pViewDef, g_pMainView->CurrentView());
            dlg->Item<QRadioButton>(CPrintViewOptionsDlg::IDC_LANDSCAPE)->click();
            ok ? dlg->OnOK() : dlg->OnCancel();
        });
        g_pViewForm->OnPrintView();
        EXPECT_EQ(g_pMainView->CurrentView()->printOptions[0], ok ? 1 : 0);
    }
    // With it, the link hands on to the frame's command, which asks for the options itself.
    int printed = 0;
    // The function refers to a local counter, so it is taken out again below before the test ends.
    // No dialog is answered here: once the command exists, the panel must not open its own.
    RegisterFrameCommand(10020, [&](QWidget*) { ++printed; });
    g_pViewForm->OnPrintView();
    EXPECT_EQ(printed, 1);
    RegisterFrameCommand(10020, {});

    int graphs = 0;
    RegisterFrameCommand(10040, [&](QWidget*) { ++graphs; });
    // A second form is made after the command was registered, so its first update finds the
    // command and enables the link.
    CViewForm form;
    form.OnInitialUpdate();
    EXPECT_TRUE(form.Link(CViewForm::IDC_GRAPH_VIEW)->isEnabled());
    form.OnGraphView();
    EXPECT_EQ(graphs, 1);
    RegisterFrameCommand(10040, {});
    // The global points to the form that was set up last, here the local one.
    EXPECT_EQ(g_pViewForm, &form);
}

TEST_F(ViewsPaneTest, TheMainWindowShowsBothPanes)
{
    WriteView("JD001.VEW", "Printer calls", 1);
    WriteView("~~~001.VEW", "Network team", 1, true);
    pane->ReloadFolder(2, true);
    pane->ReloadFolder(3, true);
    frame->Bars().Action(10076)->trigger();
    frame->resize(1200, 750);
    QApplication::processEvents();
    // Pane 32003 holds the view tree and pane 32002 the side panel, as the widget checks below
    // confirm.
    EXPECT_TRUE(frame->Pane(32003)->isVisible());
    EXPECT_TRUE(frame->Pane(32002)->isVisible());
    EXPECT_EQ(frame->Pane(32003)->widget(), pane);
    EXPECT_EQ(frame->Pane(32002)->widget(), g_pViewForm);
    // These links have to be visible as well, which a visible pane alone does not prove.
    for (int id :
         {CViewForm::IDC_EDIT_VIEW, CViewForm::IDC_EDIT_APPEARANCE, CViewForm::IDC_PRINT_VIEW})
        EXPECT_TRUE(g_pViewForm->Link(id)->isVisible()) << id;
    EXPECT_FALSE(qvtest::SaveScreenshot(frame, "views-panes").empty());
}

TEST_F(ViewsPaneTest, ClosingTheFrameStoresTheTreeWithItsFolders)
{
    WriteView("JD001.VEW", "Printers", 1);
    pane->ReloadFolder(2, true);
    // The folders get different states so that the stored flags cannot all be right by chance; 1
    // stands for collapsed.
    Folder("Standard Views")->setExpanded(false);
    Folder("Personal Views")->setExpanded(true);
    Folder("Global Views")->setExpanded(false);
    frame->close();
    // The frame is closed but the global list has to be there still, since it carries the tree's
    // state on.
    ASSERT_TRUE(g_pViewList);
    std::vector<std::string> stored;
    // Entries are read without a null check: the closing frame has just written the list from the
    // tree, and a snapshot has no empty slots.
    for (const auto& e : *g_pViewList)
        if (e->cKind == 'F')
            stored.push_back(Text(e->szName, 31) + "=" + std::to_string(e->bCollapsed));
    EXPECT_EQ(
        stored,
        (std::vector<std::string> {"Standard Views=1", "Personal Views=0", "Global Views=1"}));
}

namespace {

// Does not log in by itself, because the demo directory has to be created and registered before
// the login.
class DemoViewsPaneTest : public ::testing::Test
{
protected:
    DataEnvironment env;
    PrivateSession session;
    // Declared after env, whose folder its initial value is built from.
    std::string dataDir = (env.dir / "demo").string();

    void TearDown() override
    {
        // No base fixture cleans up here, so the database connection and the global technician,
        // department and security level are reset by hand. A later test would otherwise start with
        // a login in place.
        g_CBSync().Close();
        g_szCurTechID[0] = g_szCurDept[0] = '\0';
        g_nCurSecurityLevel = -1;
    }
};

} // namespace

TEST_F(DemoViewsPaneTest, TheDemoShowsItsGlobalViewsInThePanes)
{
    std::string error;
    // The directory must exist before it is registered, and be registered before InitInstance logs
    // in to it.
    ASSERT_TRUE(CreateDemoDirectory(dataDir, error)) << error;
    ASSERT_TRUE(RegisterDataDirectory(dataDir));
    qvtest::ScriptedUi ui; // no box is expected
    CDeskApp app;
    AnswerLogin("JD", kDemoPassword);
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(g_pViewsPane, nullptr);
    frame->Bars().Action(10076)->trigger();
    frame->showNormal();
    frame->resize(1100, 700);
    QApplication::processEvents();
    CViewTreeCtrl* tree = g_pViewsPane->Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    QTreeWidgetItem* global = tree->topLevelItem(2);
    EXPECT_EQ(global->text(0), "Global Views");
    // Both global views must come from the demo data, as this test writes no view file of its own.
    ASSERT_EQ(global->childCount(), 2);
    EXPECT_EQ(global->child(0)->text(0), "Network team");
    EXPECT_EQ(global->child(1)->text(0), "Open for everyone");
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 4);
    // A new technician's tree opens the standard and personal folders, not the global one.
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(tree->topLevelItem(1)->isExpanded());
    EXPECT_FALSE(global->isExpanded());
    // Opened by hand after the check, so that the screenshot shows the global views.
    global->setExpanded(true);
    EXPECT_FALSE(qvtest::SaveScreenshot(frame, QStringLiteral("DemoViewsPanes")).empty());
    // Run before the last check, so that a box shown while the program shuts down would be counted
    // too.
    app.ExitInstance();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();
}
