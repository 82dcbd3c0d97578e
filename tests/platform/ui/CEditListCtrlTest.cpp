// The edit-list control: the empty row for a new entry, New, Delete, Move Up and Move Down,
// the limits on entries and text, and the colour and font choosers behind the test seam.
#include "CEditListCtrl.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "UiHost.h"

#include <QAction>
#include <QListWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Adds the strings through AddItem in order, so limits set on the list beforehand apply here too.
// The pointer returned is to the caller's own list, which the caller keeps.
CEditListCtrl* Filled(CEditListCtrl& list, const QStringList& items)
{
    for (const QString& s : items)
        list.AddItem(s);
    return &list;
}

TEST(EditListCtrl, KeepsAnEmptyRowForANewEntry)
{
    CEditListCtrl list;
    // The new-entry row counts as a row but is not an entry: a list with no entries has one row,
    // and two entries give three. Items() leaves that row out.
    EXPECT_EQ(list.RowCount(), 1);
    Filled(list, {"Hardware", "Software"});
    EXPECT_EQ(list.Items(), (QStringList {"Hardware", "Software"}));
    EXPECT_EQ(list.RowCount(), 3);
    // Typing into the empty row makes an entry and a new empty row.
    list.CommitEdit(2, QStringLiteral("Network"));
    EXPECT_EQ(list.Items(), (QStringList {"Hardware", "Software", "Network"}));
    EXPECT_EQ(list.RowCount(), 4);
    // Row 3 is the new-entry row at this point. Committing an empty text there must not make an
    // entry, or the count would go from 4 to 5.
    list.CommitEdit(3, QString());
    EXPECT_EQ(list.RowCount(), 4) << "an empty text leaves the row the new-entry row";
}

TEST(EditListCtrl, CommandsChangeTheRowsAsTheirNamesSay)
{
    const QStringList start {"a", "b", "c"};
    // In each case row is selected first and act then runs on it. currentAfter holds the selection
    // rule: a moved entry takes the selection with it, a delete keeps the row number, and a
    // command with nothing to do leaves the selection alone. Deleting "b" at row 1 therefore
    // leaves row 1 current, which is now "c".
    const struct
    {
        const char* what;
        int row;
        std::function<void(CEditListCtrl&)> act;
        QStringList result;
        int currentAfter;
    } cases[] = {
        {"delete the middle", 1, [](CEditListCtrl& l) { l.OnDelete(); }, {"a", "c"}, 1},
        {"delete the empty row: nothing",
         3,
         [](CEditListCtrl& l) { l.OnDelete(); },
         {"a", "b", "c"},
         3},
        {"move up", 2, [](CEditListCtrl& l) { l.OnMoveUp(); }, {"a", "c", "b"}, 1},
        {"move up the first: nothing",
         0,
         [](CEditListCtrl& l) { l.OnMoveUp(); },
         {"a", "b", "c"},
         0},
        {"move down", 0, [](CEditListCtrl& l) { l.OnMoveDown(); }, {"b", "a", "c"}, 1},
        {"move down the last: nothing",
         2,
         [](CEditListCtrl& l) { l.OnMoveDown(); },
         {"a", "b", "c"},
         2},
        {"Delete key",
         0,
         [](CEditListCtrl& l) { QTest::keyClick(l.List(), Qt::Key_Delete); },
         {"b", "c"},
         0},
        {"Alt+Down",
         1,
         [](CEditListCtrl& l) { QTest::keyClick(l.List(), Qt::Key_Down, Qt::AltModifier); },
         {"a", "c", "b"},
         2},
        {"Alt+Up",
         1,
         [](CEditListCtrl& l) { QTest::keyClick(l.List(), Qt::Key_Up, Qt::AltModifier); },
         {"b", "a", "c"},
         0},
        {"New selects the empty row", 0, [](CEditListCtrl& l) { l.OnNew(); }, {"a", "b", "c"}, 3},
    };
    for (const auto& c : cases) {
        // A new list for each case keeps one command's result from becoming the next one's start.
        CEditListCtrl list;
        Filled(list, start);
        list.SetCurrentRow(c.row);
        c.act(list);
        EXPECT_EQ(list.Items(), c.result) << c.what;
        EXPECT_EQ(list.CurrentRow(), c.currentAfter) << c.what;
        // No limit on entries is set here, so the new-entry row has to survive each command.
        // Deleting one of three entries gives 2 + 1 = 3 rows.
        EXPECT_EQ(list.RowCount(), static_cast<int>(c.result.size()) + 1) << c.what;
    }
}

TEST(EditListCtrl, ToolBarFollowsTheSelection)
{
    CEditListCtrl list;
    Filled(list, {"a", "b"});
    const struct
    {
        int row;
        bool del, up, down;
    } cases[] = {{0, true, false, true}, {1, true, true, false}, {2, false, false, false}};
    for (const auto& c : cases) {
        // Selecting a row is enough to update the actions. Row 1 is the last entry, so Down is off
        // although the new-entry row lies below it. Row 2 is the new-entry row itself, where there
        // is nothing to delete or move.
        list.SetCurrentRow(c.row);
        EXPECT_EQ(list.DeleteAction()->isEnabled(), c.del) << c.row;
        EXPECT_EQ(list.UpAction()->isEnabled(), c.up) << c.row;
        EXPECT_EQ(list.DownAction()->isEnabled(), c.down) << c.row;
    }
}

TEST(EditListCtrl, LimitsEntriesAndTheirLength)
{
    CEditListCtrl list;
    // Both limits are set before filling, because the test needs AddItem to meet them: "four" is
    // the fourth entry and is dropped.
    list.SetMaxItems(3);
    list.SetMaxTextLength(5);
    Filled(list, {"one", "two", "three", "four"});
    EXPECT_EQ(list.Items(), (QStringList {"one", "two", "three"}));
    EXPECT_EQ(list.RowCount(), 3) << "a full list has no empty row";
    EXPECT_FALSE(list.NewAction()->isEnabled());
    // Deleting "one" leaves two entries, so row 2 turns from the entry "three" into the new-entry
    // row. The commit below writes into that row.
    list.SetCurrentRow(0);
    list.OnDelete();
    EXPECT_EQ(list.RowCount(), 3) << "room again: the empty row is back";
    // A text that is too long is cut to the limit, not refused: eight letters become the five of
    // "abcde".
    list.CommitEdit(2, QStringLiteral("abcdefgh"));
    EXPECT_EQ(list.Items(), (QStringList {"two", "three", "abcde"}));
}

TEST(EditListCtrl, SignalsInsertsDeletesAndEdits)
{
    CEditListCtrl list;
    int inserted = 0, deleted = 0, began = 0;
    QObject::connect(&list, &CEditListCtrl::ItemInserted, [&] { ++inserted; });
    QObject::connect(&list, &CEditListCtrl::ItemDeleted, [&] { ++deleted; });
    QObject::connect(&list, &CEditListCtrl::BeginEdit, [&] { ++began; });
    Filled(list, {"a", "b"});
    // AddItem raises ItemInserted as well, so a listener also hears entries added by code.
    EXPECT_EQ(inserted, 2);
    list.SetCurrentRow(0);
    list.OnDelete();
    EXPECT_EQ(deleted, 1);
    list.show();
    // OnNew starts the edit by itself: BeginEdit arrives without a key press or a click.
    list.OnNew();
    EXPECT_EQ(began, 1);
    list.SetTitle(QStringLiteral("Categories"));
    list.resize(320, 200);
    EXPECT_FALSE(qvtest::SaveScreenshot(&list, QStringLiteral("edit_list")).empty());
}

TEST(Choosers, ColourAndFontAreAnsweredFromTheScript)
{
    // The script has to exist before the first question is asked. Its answers are handed out in
    // the order they were queued.
    qvtest::ScriptedUi ui;
    QFont courier(QStringLiteral("Courier"), 10);
    ui.ExpectColor(QColor(0, 0, 255))
        .ExpectColor(std::nullopt)
        .ExpectFont(courier)
        .ExpectFont(std::nullopt);
    EXPECT_EQ(qv::ui::AskColor(nullptr, Qt::red), QColor(0, 0, 255));
    // An answer of nullopt comes back as it is. The colour offered, green here, is not used in its
    // place.
    EXPECT_EQ(qv::ui::AskColor(nullptr, Qt::green), std::nullopt);
    EXPECT_EQ(qv::ui::AskFont(nullptr, QFont()), courier);
    EXPECT_EQ(qv::ui::AskFont(nullptr, QFont()), std::nullopt);
    // The offered colour is recorded for both questions, also for the one answered with nullopt.
    ASSERT_EQ(ui.colorsOffered.size(), 2u);
    EXPECT_EQ(ui.colorsOffered[0], QColor(Qt::red));
    // Done() is true once the four queued answers are used up.
    EXPECT_TRUE(ui.Done());
}

} // namespace
