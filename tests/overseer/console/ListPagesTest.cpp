// The list pages of the Options dialog over a demo directory: the pick lists, the status
// lists, the billing options, the quick tickets and the security levels, checked in the settings block they store
// into.
#include "CBKB.h"
#include "CBTech.h"
#include "CEditListCtrl.h"
#include "CSettingsFile.h"
#include "DeskPaths.h"
#include "ListPages.h"
#include "OptionsDialog.h"
#include "OptionsSteps.h"
#include "PeopleTables.h"
#include "QuickTicketPage.h"
#include "SecurityLevelPage.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "SupervisorSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <cstring>
#include <functional>

using namespace optionsteps;

namespace {

using namespace qv::overseer;

// Fixture for the tests below. A test typically seeds the settings with Store, opens the dialog at
// one page through COptionsRun, works the controls, ends with Ok or OnCancel, and then compares
// g_SystemSettings with what it expects. The settings block, the tree and the technician list are
// globals, so TearDown releases what a test loaded.
class ListPagesTest : public SupervisorTest
{
protected:
    // Message boxes are answered from this script. An expectation has to be queued before the step
    // that raises the box, and TearDown fails the test if one is left over.
    qvtest::ScriptedUi ui;

    void SetUp() override
    {
        SupervisorTest::SetUp();
        DataEnvironment::SetFolder(g_szDataDir, dataDir);
        DataEnvironment::SetFolder(g_szTableDir, dataDir);
        g_CBSync().SetFolder(dataDir);
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on settings
        // that were not read. TearDown still runs.
        ASSERT_EQ(g_SettingsFile().Read(), 1);
    }
    void TearDown() override
    {
        // EXPECT and not ASSERT: a fatal check would return at once and skip the cleanup below.
        EXPECT_TRUE(ui.Done()) << "a scripted box was not shown";
        FreeTreeItems();
        FreeTechList();
        ::g_CBTech().CloseTable();
        // Both calls are written with their full scope because the using directive makes the
        // global g_CBTech and the one in qv::overseer equally visible, and the bare name would be
        // ambiguous.
        qv::overseer::g_CBTech().CloseTable(); // the technician list tab opened it
        SupervisorTest::TearDown();
    }

    // A fresh read of what the file holds.
    static const SystemSettings& FromFile()
    {
        // The read overwrites the global block, and the caller gets a reference to that block, not
        // a copy. A later Store or read changes what an earlier reference shows. ASSERT is not
        // possible here, since it needs a function returning void.
        EXPECT_EQ(g_SettingsFile().Read(), 1);
        return g_SystemSettings;
    }
};

// Reads slot i of a pick list straight from its fixed-width storage. strnlen stops at entryBytes,
// so a text that fills its slot without a terminating zero does not run on into the next slot.
std::string Entry(int kind, int i)
{
    const PickListLayout& list = PickListLayoutOf(kind);
    return std::string(list.Entry(i), strnlen(list.Entry(i), static_cast<size_t>(list.entryBytes)));
}

// The slot is zeroed first so that a shorter text leaves no tail of the old one. The copy adds no
// terminator and does not check the length: text must not be longer than entryBytes.
void SetEntry(int kind, int i, const std::string& text)
{
    const PickListLayout& list = PickListLayoutOf(kind);
    std::memset(list.Entry(i), 0, static_cast<size_t>(list.entryBytes));
    std::memcpy(list.Entry(i), text.data(), text.size());
}

// Clears all slots with one memset from slot 0, which relies on the slots lying next to each
// other: maxEntries times entryBytes is the whole list.
void ClearList(int kind)
{
    const PickListLayout& list = PickListLayoutOf(kind);
    std::memset(list.Entry(0), 0,
                static_cast<size_t>(list.maxEntries) * static_cast<size_t>(list.entryBytes));
}

// ---- pick lists

TEST_F(ListPagesTest, PickListsCloseUpGapsAndCutLongTexts)
{
    const struct
    {
        int pageId, kind;
        const char* label;
        const char* size;
    } cases[] = {
        {10, 1, "Categories:", "300 items of 50 characters each"},
        {125, 9, "History Events:", "20 items of 30 characters each"},
        {51, 11, "Help Desk Departments:", "31 items of 10 characters each"},
        {124, 8, "Equipment Components:", "300 items of 20 characters each"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // TextLength is the longest text the list accepts, so longText sits exactly on the limit
        // and must come back uncut.
        const int chars = PickListLayoutOf(c.kind).TextLength();
        const std::string longText(static_cast<size_t>(chars), 'x');
        // Slots 0, 2 and 5 are filled, with gaps at 1 and at 3 to 4. The page must show three
        // items without blanks, and storing must put them in slots 0, 1 and 2.
        Store([&](SystemSettings&) {
            ClearList(c.kind);
            SetEntry(c.kind, 0, "First");
            SetEntry(c.kind, 2, "Second");
            SetEntry(c.kind, 5, longText);
        });
        COptionsRun run(nullptr, c.pageId);
        run.Dialog().InitDialog();
        auto* page = run.PageAs<CPickListPage>(c.pageId);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->List()->Title(), QString::fromLatin1(c.label));
        EXPECT_EQ(page->GetDlgItemText(CPickListPage::IDC_SIZE), QString::fromLatin1(c.size));
        EXPECT_EQ(page->List()->Items(),
                  (QStringList {"First", "Second", QString::fromStdString(longText)}));
        // The rebuild button belongs to kinds 1 to 4. Of the kinds in this table only kind 1 shows
        // it; 8, 9 and 11 hide it.
        EXPECT_EQ(page->Item<QPushButton>(CPickListPage::IDC_REBUILD)->isVisibleTo(page),
                  c.kind <= 4);
        // Ten characters more than fit, typed past the in-place limit.
        page->List()->AddItem(QString(chars + 10, QLatin1Char('y')));
        Ok(run);
        // Rereading the file before the Entry checks makes them judge what was saved, not what the
        // dialog left in memory.
        FromFile();
        EXPECT_EQ(Entry(c.kind, 0), "First");
        EXPECT_EQ(Entry(c.kind, 1), "Second");
        EXPECT_EQ(Entry(c.kind, 2), longText);
        // The added text had chars + 10 characters; the ten that do not fit are cut and the item
        // itself is kept as the fourth.
        EXPECT_EQ(Entry(c.kind, 3), std::string(static_cast<size_t>(chars), 'y'));
        // Slot 5 held longText before. After closing up, the four items end at slot 3, so a
        // leftover here would mean the old slots were not cleared.
        EXPECT_EQ(Entry(c.kind, 5), "");
    }
}

TEST_F(ListPagesTest, ExcessItemsAreDroppedWithOneMessage)
{
    const struct
    {
        int pageId, kind, max;
    } cases[] = {{10, 1, 300}, {51, 11, 31}, {123, 7, 52}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageId);
        // The list starts empty so that the number of items added below is the number the page has
        // to store.
        Store([&](SystemSettings&) { ClearList(c.kind); });
        COptionsRun run(nullptr, c.pageId);
        run.Dialog().InitDialog();
        auto* page = run.PageAs<CPickListPage>(c.pageId);
        // The bound is inclusive, so one item too many is added. For kind 1 that is N0 to N300,
        // 301 items for 300 slots: N299 lands in slot 299 and N300 is dropped.
        for (int i = 0; i <= c.max; ++i)
            page->List()->AddItem(QStringLiteral("N%1").arg(i));
        ui.ExpectMessage(QStringLiteral("Maximum number of items exceeded; excess dropped"), IDOK,
                         MB_ICONERROR);
        Ok(run);
        FromFile();
        EXPECT_EQ(Entry(c.kind, c.max - 1), QStringLiteral("N%1").arg(c.max - 1).toStdString());
        // Checked inside the loop as well as in TearDown, so that a box that never came is
        // reported with the page id of its case.
        EXPECT_TRUE(ui.Done());
    }
}

TEST_F(ListPagesTest, ATypedDuplicateIsRefusedAndTheOldTextReturns)
{
    Store([](SystemSettings&) {
        ClearList(1);
        SetEntry(1, 0, "Printer");
        SetEntry(1, 1, "Network");
    });
    COptionsRun run(nullptr, 10);
    run.Dialog().InitDialog();
    auto* list = run.PageAs<CPickListPage>(10)->List();
    ui.ExpectMessage(
        QStringLiteral("This item is already part of the list, please use another name"));
    // Row 1 holds Network, and PRINTER collides with Printer in row 0 although the case differs.
    // The edit is undone, so the row shows Network again.
    list->CommitEdit(1, QStringLiteral("PRINTER"));
    EXPECT_EQ(list->Items(), (QStringList {"Printer", "Network"}));
    // Typed into the blank row, the duplicate adds nothing.
    ui.ExpectMessage(
        QStringLiteral("This item is already part of the list, please use another name"));
    // With two items, row 2 is the blank row at the end.
    list->CommitEdit(2, QStringLiteral("network"));
    EXPECT_EQ(list->Items(), (QStringList {"Printer", "Network"}));
    // A text that collides with no other row is taken without a message, which shows that the two
    // refusals left the list usable.
    list->CommitEdit(1, QStringLiteral("Networks"));
    EXPECT_EQ(list->Items(), (QStringList {"Printer", "Networks"}));
    // Enter in the list starts a new item in the blank row and leaves the dialog open.
    list->SetCurrentRow(0);
    QTest::keyClick(list->List(), Qt::Key_Return);
    EXPECT_FALSE(run.Dialog().IsEnded());
    EXPECT_EQ(list->CurrentRow(), 2);
}

// Adds a solution tree file to the fixture, from which the rebuild button takes names for a pick
// list.
class RebuildTest : public ListPagesTest
{
protected:
    void SetUp() override
    {
        ListPagesTest::SetUp();
        const std::string path = dataDir + "/TREEFILE.KBT";
        // Points the global tree path into the demo directory. snprintf keeps within the buffer
        // and ends the text with a zero even if the path had to be cut.
        std::snprintf(g_szTreeFilePath, sizeof g_szTreeFilePath, "%s", path.c_str());
    }
    // A tree of categories, each with one product below it.
    void WriteTree(const std::vector<std::string>& categories)
    {
        // Items are written in display order: a level 0 item with name 0 set, followed directly by
        // its level 1 item, which repeats name 0 and adds name 1. {"New"} gives New and below it
        // Part of New.
        TreeItemList items;
        for (const auto& name : categories) {
            auto item = std::make_unique<SolutionTreeItem>();
            item->SetName(0, name);
            items.push_back(std::move(item));
            auto below = std::make_unique<SolutionTreeItem>();
            below->SetName(0, name);
            below->SetName(1, "Part of " + name);
            below->nLevel = 1;
            items.push_back(std::move(below));
        }
        CBKB kb;
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_EQ(kb.WriteTreeFile(items), 1);
        FreeTreeItems();
    }
};

TEST_F(RebuildTest, NewTreeNamesComeFirstInReverseAndCaseCounts)
{
    // A appears twice here and is also seeded into slot 3 below, so it must not be added. That
    // leaves B, C and b as the new names.
    WriteTree({"A", "B", "A", "C", "b"});
    Store([](SystemSettings&) {
        // Ten entries fill slots 0 to 9: Old 0 to Old 2, A, then Old 4 to Old 9. The first free
        // slot is therefore 10.
        ClearList(1);
        for (int i = 0; i < 10; ++i)
            SetEntry(1, i, i == 3 ? "A" : "Old " + std::to_string(i));
    });
    COptionsRun run(nullptr, 10);
    run.Dialog().InitDialog();
    auto* page = run.PageAs<CPickListPage>(10);
    ui.ExpectMessage(QStringLiteral("Are you sure you want to update this list?"), IDYES,
                     MB_YESNO | MB_ICONQUESTION);
    page->OnCommand(CPickListPage::IDC_REBUILD);
    // The rebuild writes into the settings block at once, before OK, appending in tree order at
    // slots 10, 11 and 12.
    EXPECT_EQ(Entry(1, 10), "B");
    EXPECT_EQ(Entry(1, 11), "C");
    EXPECT_EQ(Entry(1, 12), "b"); // differs from B only in case
    // The list control puts each new name on top, so the last one found, b, comes first. Block and
    // control differ in order until the page is stored.
    EXPECT_EQ(page->List()->Items().mid(0, 4), (QStringList {"b", "C", "B", "Old 0"}));
    Ok(run);
    FromFile();
    // Storing follows the order shown: three new names in slots 0 to 2, then the ten old ones from
    // slot 3, so Old 9 moves from slot 9 to 3 + 9 = 12.
    EXPECT_EQ(Entry(1, 0), "b");
    EXPECT_EQ(Entry(1, 1), "C");
    EXPECT_EQ(Entry(1, 2), "B");
    EXPECT_EQ(Entry(1, 3), "Old 0");
    EXPECT_EQ(Entry(1, 12), "Old 9");
    EXPECT_EQ(g_ppTreeItems, nullptr) << "storing frees the tree";
}

TEST_F(RebuildTest, NoAnswerOrAFullListAddsNothing)
{
    WriteTree({"New"});
    Store([](SystemSettings&) {
        // 299 entries fill slots 0 to 298 and leave slot 299 free, the edge at which the page
        // already reports the maximum.
        ClearList(2);
        for (int i = 0; i < 299; ++i)
            SetEntry(2, i, "P" + std::to_string(i));
    });
    COptionsRun run(nullptr, 11);
    run.Dialog().InitDialog();
    auto* page = run.PageAs<CPickListPage>(11);
    // Answering No must end the rebuild there. No second box is scripted for this call, and the
    // count stays at 299.
    ui.ExpectMessage(QStringLiteral("Are you sure you want to update this list?"), IDNO);
    page->OnRebuildFromTree();
    EXPECT_EQ(page->List()->Items().size(), 299);
    ui.ExpectMessage(QStringLiteral("Are you sure you want to update this list?"), IDYES);
    // Boxes are expected in the order they are queued: first the question, now answered Yes, then
    // the refusal.
    ui.ExpectMessage(QStringLiteral("Maximum reached"), IDOK, MB_ICONERROR);
    page->OnRebuildFromTree();
    EXPECT_EQ(page->List()->Items().size(), 299);
    // The free slot stays empty, so the limit was tested before anything was written to the block.
    EXPECT_EQ(Entry(2, 299), "");
}

// ---- status lists

StatusListEntry MakeStatus(char code, const char* description)
{
    // The entry is zeroed first, so the bytes behind the description are defined. strcpy does not
    // check the length: the description must fit szDescription together with its terminator.
    StatusListEntry e {};
    e.cLetter = code;
    std::strcpy(e.szDescription, description);
    return e;
}

QStringList Column(QTreeWidget* view, int column)
{
    QStringList out;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        out << view->topLevelItem(i)->text(column);
    return out;
}

TEST_F(ListPagesTest, StatusListStopsAtTheFirstEmptyCodeAndOffersFreeCodes)
{
    Store([](SystemSettings& s) {
        std::memset(s.aUserStatuses, 0, sizeof s.aUserStatuses);
        s.aUserStatuses[0] = MakeStatus('A', "Active");
        s.aUserStatuses[1] = MakeStatus('b', "Blocked");
        // Code 0 ends the list although this entry has a description. Neither Hidden nor the valid
        // entry Z behind it may be shown.
        s.aUserStatuses[2] = MakeStatus(0, "Hidden");
        s.aUserStatuses[3] = MakeStatus('Z', "Behind");
    });
    COptionsRun run(nullptr, 23);
    run.Dialog().InitDialog();
    auto* page = run.PageAs<CStatusListPage>(23);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Column(page->ListView(), 0), (QStringList {"A", "b"}));
    // The last item is current: its own code b is offered among the free ones.
    EXPECT_EQ(page->ComboCodes().mid(0, 5), (QStringList {"a", "B", "b", "C", "c"}));
    EXPECT_EQ(page->CodeCombo()->currentText(), QStringLiteral("b"));
    page->SetCurrent(0);
    const QStringList codes = page->ComboCodes();
    // Codes run A, a, B, b and so on, 52 in all. A code used by another row is left out and the
    // current row's own code stays. With row 0 current, only b is missing, which leaves 51.
    EXPECT_EQ(codes.mid(0, 5), (QStringList {"A", "a", "B", "C", "c"}));
    EXPECT_EQ(codes.size(), 51);
    EXPECT_EQ(codes.last(), QStringLiteral("z"));
    EXPECT_EQ(page->CodeCombo()->currentText(), QStringLiteral("A"));

    // A description of 30 characters keeps 19.
    page->Item<QLineEdit>(CStatusListPage::IDC_DESCRIPTION)->setText(QString(30, QLatin1Char('d')));
    // setText does not emit textEdited, which Qt sends only for typing by the user. The signal is
    // raised by hand so that the page takes the text into its current item.
    Q_EMIT page->Item<QLineEdit>(CStatusListPage::IDC_DESCRIPTION)
        ->textEdited(QString(30, QLatin1Char('d')));
    Ok(run);
    const SystemSettings& s = FromFile();
    EXPECT_EQ(std::string(s.aUserStatuses[0].szDescription), std::string(19, 'd'));
    EXPECT_EQ(s.aUserStatuses[1].cLetter, 'b');
    EXPECT_EQ(s.aUserStatuses[2].cLetter, 0);
    EXPECT_EQ(s.aUserStatuses[3].cLetter, 0) << "the list is rewritten from the shown items";
}

TEST_F(ListPagesTest, StatusAddWithAnEmptyLastDescriptionAddsNothing)
{
    Store([](SystemSettings& s) {
        std::memset(s.aTicketStatuses, 0, sizeof s.aTicketStatuses);
        s.aTicketStatuses[0] = MakeStatus('O', "Open");
    });
    COptionsRun run(nullptr, 21);
    run.Dialog().InitDialog();
    auto* page = run.PageAs<CStatusListPage>(21);
    // The first Add appends a row with no code and no description. While that last description is
    // empty, a second Add changes nothing and shows no box, so the count stays at 2.
    page->OnCommand(CStatusListPage::IDC_ADD);
    EXPECT_EQ(page->ListView()->topLevelItemCount(), 2);
    page->OnCommand(CStatusListPage::IDC_ADD);
    EXPECT_EQ(page->ListView()->topLevelItemCount(), 2);
    // The chosen code goes to the current row, the new one. O belongs to the other row and is
    // therefore no longer offered, while W remains selectable.
    page->OnCodeChosen(QStringLiteral("W"));
    EXPECT_FALSE(page->ComboCodes().contains(QStringLiteral("O")));
    EXPECT_EQ(page->CodeCombo()->currentText(), QStringLiteral("W"));
    // Removing the first status leaves none selected.
    page->SetCurrent(0);
    page->OnCommand(CStatusListPage::IDC_REMOVE);
    // The row added above survives with its code, so Remove took exactly the row that was current.
    EXPECT_EQ(Column(page->ListView(), 0), (QStringList {"W"}));
    EXPECT_EQ(page->ListView()->currentItem(), nullptr);
}

TEST_F(ListPagesTest, ARefusedStatusPageKeepsItsEditsUntilCorrected)
{
    Store([](SystemSettings& s) {
        std::memset(s.aLocationStatuses, 0, sizeof s.aLocationStatuses);
        s.aLocationStatuses[0] = MakeStatus('O', "Open");
    });
    // Each case leaves out one half of a new status. A null code means that no code is chosen at
    // all, so that step is skipped.
    const struct
    {
        const char* code;
        const char* description;
        const char* message;
    } cases[] = {
        {"N", "", "You must fill in a description for this status"},
        {nullptr, "New", "You must choose a code for this status"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        COptionsRun run(nullptr, 22);
        run.Dialog().InitDialog();
        auto* page = run.PageAs<CStatusListPage>(22);
        page->OnAdd();
        if (c.code)
            page->OnCodeChosen(QString::fromLatin1(c.code));
        auto* edit = page->Item<QLineEdit>(CStatusListPage::IDC_DESCRIPTION);
        edit->setText(QString::fromLatin1(c.description));
        Q_EMIT edit->textEdited(edit->text());
        ui.ExpectMessage(QString::fromLatin1(c.message));
        // OnOK is called directly because the dialog is expected to stay open: the page refuses to
        // be left, and the scripted message is shown on the way.
        run.Dialog().OnOK();
        EXPECT_FALSE(run.Dialog().IsEnded());
        EXPECT_EQ(CurrentId(run), 22);
        // Shown again with what was typed, the offending item current.
        ASSERT_EQ(page->ListView()->topLevelItemCount(), 2);
        EXPECT_EQ(page->ListView()->currentItem(), page->ListView()->topLevelItem(1));
        EXPECT_EQ(g_SystemSettings.aLocationStatuses[1].cLetter, 0) << "nothing stored";
        // Both halves are filled in for both cases. In the first case N is chosen a second time
        // for the same row, which is allowed because a row's own code stays on offer.
        page->OnCodeChosen(QStringLiteral("N"));
        edit->setText(QStringLiteral("New"));
        Q_EMIT edit->textEdited(edit->text());
        Ok(run);
        const SystemSettings& s = FromFile();
        EXPECT_EQ(s.aLocationStatuses[1].cLetter, 'N');
        EXPECT_STREQ(s.aLocationStatuses[1].szDescription, "New");
        // Empties slot 1 again so that the next case also starts with Open alone. Otherwise Add
        // would make a third row and the count of 2 would fail.
        Store([](SystemSettings& s) { s.aLocationStatuses[1] = {}; });
    }
}

// ---- billing

TEST_F(ListPagesTest, BillingReasonsKeepTheirSlotsAndAtMostFive)
{
    Store([](SystemSettings& s) {
        std::memset(s.aszBillingReasons, 0, sizeof s.aszBillingReasons);
        std::strcpy(s.aszBillingReasons[0], "Labour");
        std::strcpy(s.aszBillingReasons[1], "Parts");
        std::strcpy(s.aszBillingReasons[2], "Travel");
        s.bSimpleBilling = 1;
        s.bAdvancedBilling = 0;
        // Neither '0' nor '1' on purpose: the page shows such a value as unchecked and stores it
        // as '0'.
        s.cZeroBalances = 'x';
    });
    {
        COptionsRun run(nullptr, 91);
        run.Dialog().InitDialog();
        auto* page = run.PageAs<CBillingOptionsPage>(91);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->List()->isVisibleTo(page));
        // The group starts hidden although simple billing is on. Clicking Simple after None is
        // what makes it visible further down.
        EXPECT_FALSE(page->GetDlgItem(CBillingOptionsPage::IDC_GROUP)->isVisibleTo(page));
        EXPECT_EQ(page->IsDlgButtonChecked(CBillingOptionsPage::IDC_ZERO_BALANCE), BST_UNCHECKED);
        page->Item<QRadioButton>(CBillingOptionsPage::IDC_NONE)->click();
        EXPECT_FALSE(page->List()->isVisibleTo(page));
        page->Item<QRadioButton>(CBillingOptionsPage::IDC_SIMPLE)->click();
        EXPECT_TRUE(page->GetDlgItem(CBillingOptionsPage::IDC_GROUP)->isVisibleTo(page));
        // Billing reasons are kept by slot, unlike pick list items. Clearing Parts leaves slot 1
        // empty, and Travel must stay in slot 2 instead of moving up.
        page->List()->CommitEdit(1, QString()); // cleared, not deleted
        Ok(run);
        const SystemSettings& s = FromFile();
        EXPECT_STREQ(s.aszBillingReasons[0], "Labour");
        EXPECT_STREQ(s.aszBillingReasons[1], "");
        EXPECT_STREQ(s.aszBillingReasons[2], "Travel");
        EXPECT_EQ(s.cZeroBalances, '0');
        EXPECT_EQ(s.bSimpleBilling, 1);
    }
    COptionsRun run(nullptr, 91);
    run.Dialog().InitDialog();
    auto* page = run.PageAs<CBillingOptionsPage>(91);
    for (const char* reason : {"Four", "Five", "Six", "Seven"})
        page->List()->AddItem(QString::fromLatin1(reason));
    // Two reasons are left from the first run, Labour and Travel, and four are added. Six items
    // meet five slots, so Seven is dropped and Six takes the last slot, index 4.
    EXPECT_EQ(page->List()->Items().size(), 6);
    page->CheckDlgButton(CBillingOptionsPage::IDC_ZERO_BALANCE, BST_CHECKED);
    page->Item<QRadioButton>(CBillingOptionsPage::IDC_ADVANCED)->click();
    ui.ExpectMessage(QStringLiteral("Maximum number of items exceeded; excess dropped"), IDOK,
                     MB_ICONERROR);
    Ok(run);
    const SystemSettings& s = FromFile();
    EXPECT_STREQ(s.aszBillingReasons[4], "Six");
    EXPECT_EQ(s.cZeroBalances, '1');
    // The radio buttons map to two separate flags, so choosing Advanced has to set one and also
    // clear the other.
    EXPECT_EQ(s.bAdvancedBilling, 1);
    EXPECT_EQ(s.bSimpleBilling, 0);
}

TEST_F(ListPagesTest, PicturesOfListPages)
{
    Store([](SystemSettings& s) {
        ClearList(1);
        int i = 0;
        for (const char* name : {"Hardware", "Software", "Network", "Accounts"})
            SetEntry(1, i++, name);
        std::memset(s.aTicketStatuses, 0, sizeof s.aTicketStatuses);
        s.aTicketStatuses[0] = MakeStatus('O', "Open");
        s.aTicketStatuses[1] = MakeStatus('W', "Waiting for user");
        s.aTicketStatuses[2] = MakeStatus('C', "Closed");
    });
    COptionsRun run(nullptr, 10);
    run.Dialog().InitDialog();
    // The result is only checked for not being empty, which means that a picture was made; its
    // content is not compared.
    EXPECT_FALSE(qvtest::SaveScreenshot(&run.Dialog(), QStringLiteral("options-pick-list")).empty());
    ShowPage(run, 21);
    EXPECT_FALSE(
        qvtest::SaveScreenshot(&run.Dialog(), QStringLiteral("options-status-list")).empty());
    ShowPage(run, 91);
    EXPECT_FALSE(qvtest::SaveScreenshot(&run.Dialog(), QStringLiteral("options-billing")).empty());
    // Cancel ends the dialog without storing; the pictures need no saved state.
    run.Dialog().OnCancel();
    run.Finish();
}

// ---- quick tickets

TEST_F(ListPagesTest, QuickTicketsStoreTheirFieldsAndKeepWhatIsNotShown)
{
    Store([](SystemSettings& s) {
        // Page 70 + n edits quick ticket n, so record 4 belongs to page 74.
        QuickTicketRecord& q = s.QuickTicket(4);
        q = {};
        // This category is missing from the list seeded below, which holds only Hardware. The
        // combo box must still show it, and storing must not lose it.
        std::strcpy(q.szCategory, "Retired category");
        std::strcpy(q.aszUDF[2], "hidden value");
        // Recognizable bytes other than zero, so that a page that rebuilt the record from its
        // controls and cleared these areas would fail the memcmp checks at the end.
        std::memset(q.abReserved, 0x5A, sizeof q.abReserved);
        std::memset(q.abUnused, 0xA5, sizeof q.abUnused);
        q.bActive = 1;
        std::strcpy(s.udfTicket.aszText[0], "Asset");
        s.udfTicket.aszText[2][0] = 0; // the third field is not used
        std::memset(s.aszCategories, 0, sizeof s.aszCategories);
        std::strcpy(s.aszCategories[0], "Hardware");
    });
    // Returned by value on purpose: later reads overwrite the block, and a reference would then
    // compare the record with itself.
    const QuickTicketRecord before = [] {
        FromFile();
        return g_SystemSettings.QuickTicket(4);
    }();
    COptionsRun run(nullptr, 74);
    run.Dialog().InitDialog();
    auto* page = run.PageAs<CQuickTicketPage>(74);
    ASSERT_NE(page, nullptr);
    // The name was zeroed in the seed, so the page supplies a default from the ticket number, and
    // OK stores that default.
    EXPECT_EQ(page->GetDlgItemText(CQuickTicketPage::IDC_NAME), QStringLiteral("Quick Ticket 4"));
    EXPECT_EQ(page->Item<QComboBox>(CQuickTicketPage::IDC_CATEGORY)->currentText(),
              QStringLiteral("Retired category"));
    EXPECT_EQ(page->GetDlgItemText(CQuickTicketPage::IDC_FIRST_UDF_LABEL), QStringLiteral("Asset"));
    // The third user field has no label in the settings, so its control is hidden. Its stored
    // value must survive all the same.
    EXPECT_FALSE(page->GetDlgItem(CQuickTicketPage::IDC_FIRST_UDF + 2)->isVisibleTo(page));
    page->Item<QPlainTextEdit>(CQuickTicketPage::IDC_PROBLEM)
        ->setPlainText(QString(499, QLatin1Char('p')));
    page->SetDlgItemText(CQuickTicketPage::IDC_STATUS, QStringLiteral("O"));
    Ok(run);
    const QuickTicketRecord& q = FromFile().QuickTicket(4);
    EXPECT_STREQ(q.szName, "Quick Ticket 4");
    EXPECT_STREQ(q.szCategory, "Retired category");
    EXPECT_STREQ(q.aszUDF[2], "hidden value");
    // One character more than the 498 that are kept, so the last p is cut.
    EXPECT_EQ(std::string(q.szProblem), std::string(498, 'p'));
    EXPECT_STREQ(q.szStatus, "O");
    EXPECT_EQ(q.bActive, 1);
    EXPECT_EQ(std::memcmp(q.abReserved, before.abReserved, sizeof q.abReserved), 0);
    EXPECT_EQ(std::memcmp(q.abUnused, before.abUnused, sizeof q.abUnused), 0);
}

TEST_F(ListPagesTest, RenamingAQuickTicketRenamesItsTreeItem)
{
    COptionsRun run(nullptr, 72);
    run.Dialog().InitDialog();
    run.Page(72)->SetDlgItemText(CQuickTicketPage::IDC_NAME, QStringLiteral("Printer jam"));
    // Leaving page 72 is what stores the name and updates the tree caption; the dialog is not
    // closed for it.
    ShowPage(run, 73);
    QString caption;
    for (const auto& item : run.Dialog().Pages())
        if (item->nPageId == 72)
            caption = item->pTreeItem->text(0);
    EXPECT_EQ(caption, QStringLiteral("Printer jam"));
    // Read from the block and not through FromFile, because changing pages stores in memory and
    // this test cancels without saving.
    EXPECT_STREQ(g_SystemSettings.QuickTicket(2).szName, "Printer jam");
    // Only this ticket's record changed in the block.
    EXPECT_EQ(CurrentId(run), 73);
    run.Dialog().OnCancel();
    run.Finish();
}

// ---- security levels

TEST_F(ListPagesTest, SecurityRightsStoreTheirOptionBits)
{
    const struct
    {
        const char* name;
        int level;
        // The box that grants the right comes first and its options after it.
        std::vector<int> checked; // boxes ticked before OK
        int right;
        uint8_t stored;
    } cases[] = {
        {"classification without options is not granted", 5, {3221}, 20, 0},
        {"classification by the tree", 5, {3221, 3242}, 20, 1},
        {"classification by the list", 5, {3221, 3243}, 20, 2},
        {"conditions without one are not granted", 5, {3233}, 32, 0},
        {"update is bit 2", 5, {3233, 3245}, 32, 4},
        {"close is bit 1", 5, {3233, 3246}, 32, 2},
        {"add and review date", 5, {3233, 3244, 3247}, 32, 9},
        {"print and blast templates", 5, {3234, 3248, 3255}, 34, 129},
        {"templates of level 0 are all", 0, {}, 34, 255},
        {"level 0 chooses its conditions", 0, {3233, 3246}, 32, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store([&](SystemSettings& s) {
            // Rights start at zero so that the stored byte comes from this case alone and not from
            // the demo data.
            std::memset(s.aSecurityLevels[c.level].abRights, 0, 50);
        });
        COptionsRun run(nullptr, 101 + c.level);
        run.Dialog().InitDialog();
        auto* page = run.PageAs<CSecurityLevelPage>(101 + c.level);
        ASSERT_NE(page, nullptr);
        for (int id : c.checked)
            for (int t = 0; t < 4; ++t)
                if (auto* box = page->Tab(t)->Item<QCheckBox>(id)) {
                    // Tabs without this id return null and are passed over. A click toggles, so a
                    // box that was already ticked ends up off, and the check below then ticks it
                    // again.
                    box->click();
                    if (!box->isChecked()) // a disabled box does not take the click
                        box->setChecked(true);
                }
        Ok(run);
        EXPECT_EQ(FromFile().aSecurityLevels[c.level].abRights[c.right], c.stored);
    }
}

TEST_F(ListPagesTest, LevelZeroShowsEveryRightDisabledButTheEmailConditions)
{
    COptionsRun run(nullptr, 101);
    run.Dialog().InitDialog();
    auto* page = run.PageAs<CSecurityLevelPage>(101);
    int boxes = 0;
    // The table ends at the row whose control id is 0. Rows with a negative right stand for no
    // stored right and are skipped.
    for (const SecurityRight* row = SecurityRightTable; row->nControlId; ++row) {
        if (row->nRight < 0)
            continue;
        auto* box = page->Tab(row->nTab)->Item<QCheckBox>(row->nControlId);
        ASSERT_NE(box, nullptr) << row->szLabel;
        EXPECT_EQ(box->text(), QString::fromLatin1(row->szLabel));
        EXPECT_EQ(box->isEnabled(), row->nControlId == 3233) << row->szLabel;
        ++boxes;
    }
    // The fixed count guards the loop: a table that ended early or lost a row would otherwise pass
    // unnoticed. Adding a right means changing this number.
    EXPECT_EQ(boxes, 37);
    EXPECT_FALSE(page->Tab(3)->GetDlgItem(3248)->isVisibleTo(page->Tab(3)));
    EXPECT_FALSE(page->Tab(2)->GetDlgItem(CSecurity3::IDC_DEPARTMENT)->isEnabled());
    run.Dialog().OnCancel();
    run.Finish();
}

TEST_F(ListPagesTest, AnEmptyLevelNameBecomesItsNumber)
{
    COptionsRun run(nullptr, 105);
    run.Dialog().InitDialog();
    run.Page(105)->SetDlgItemText(CSecurityLevelPage::IDC_NAME, QString());
    // Level n is on page 101 + n, so page 105 is level 4. Moving to another page stores the empty
    // name, which is replaced by Level 4 in the block and in the tree.
    ShowPage(run, 106);
    EXPECT_STREQ(g_SystemSettings.aSecurityLevels[4].szName, "Level 4");
    for (const auto& item : run.Dialog().Pages()) {
        if (item->nPageId == 105) {
            EXPECT_EQ(item->pTreeItem->text(0), QStringLiteral("Level 4"));
        }
    }
    Ok(run);
    EXPECT_STREQ(FromFile().aSecurityLevels[4].szName, "Level 4");
}

TEST_F(ListPagesTest, TheSpecialDepartmentShowsWithItsRightAndIsClearedWithout)
{
    Store([](SystemSettings& s) {
        // With all rights off, box 3229 starts unticked, so the click further down turns it on.
        std::memset(s.aSecurityLevels[6].abRights, 0, 50);
        std::memset(s.aszDepartments, 0, sizeof s.aszDepartments);
        std::strcpy(s.aszDepartments[0], "Finance");
        std::strcpy(s.aszDepartments[1], "Sales");
    });
    {
        COptionsRun run(nullptr, 107);
        run.Dialog().InitDialog();
        auto* tab = run.PageAs<CSecurityLevelPage>(107)->Tab(2);
        EXPECT_TRUE(tab->GetDlgItem(3228)->isVisibleTo(tab));
        EXPECT_FALSE(tab->GetDlgItem(CSecurity3::IDC_DEPARTMENT)->isVisibleTo(tab));
        tab->Item<QCheckBox>(3229)->click();
        // Control 3228 and the department combo box take turns: ticking 3229 hides the first and
        // shows the second.
        EXPECT_FALSE(tab->GetDlgItem(3228)->isVisibleTo(tab));
        auto* combo = tab->Item<QComboBox>(CSecurity3::IDC_DEPARTMENT);
        EXPECT_TRUE(combo->isVisibleTo(tab));
        combo->setCurrentIndex(combo->findText(QStringLiteral("Sales")));
        Ok(run);
        const SystemSettings& s = FromFile();
        EXPECT_STREQ(s.aszSpecialDepartments[6], "Sales");
        // Box 3229 stands for right 28. The department is kept outside the level record, in an
        // array indexed by level.
        EXPECT_EQ(s.aSecurityLevels[6].abRights[28], 1);
    }
    COptionsRun run(nullptr, 107);
    run.Dialog().InitDialog();
    auto* tab = run.PageAs<CSecurityLevelPage>(107)->Tab(2);
    EXPECT_EQ(tab->Item<QComboBox>(CSecurity3::IDC_DEPARTMENT)->currentText(),
              QStringLiteral("Sales"));
    // The right was saved as granted, so this click removes it. Storing must then also empty the
    // department, or Sales would remain for a level without the right.
    tab->Item<QCheckBox>(3229)->click();
    Ok(run);
    EXPECT_STREQ(FromFile().aszSpecialDepartments[6], "");
}

TEST_F(ListPagesTest, TheTechnicianListTabShowsTheLevelsTechnicians)
{
    int rows = 0;
    // The list has to be built before the level can be picked from it. The ids are copied into
    // string lists below, so the comparison does not depend on the global list once the dialog is
    // open.
    qv::overseer::g_CBTech().BuildTechList(rows);
    ASSERT_NE(g_pTechList, nullptr);
    // The level of the demo's first technician, and who else shares it.
    const int level = g_pTechList->front().nSecurityLevel;
    // There are pages for levels 0 to 9 only; another value would open a page that is not a
    // security level.
    ASSERT_GE(level, 0);
    ASSERT_LE(level, 9);
    QStringList expected, others;
    for (const TechListRow& t : *g_pTechList)
        (t.nSecurityLevel == level ? expected : others) << QString::fromLatin1(t.szID);
    // Without technicians of other levels, a tab that showed everybody would pass too.
    ASSERT_FALSE(others.isEmpty()) << "the demo directory has technicians of other levels";

    COptionsRun run(nullptr, 101 + level);
    run.Dialog().InitDialog();
    auto* page = run.PageAs<CSecurityLevelPage>(101 + level);
    page->Sheet()->setCurrentIndex(4);
    auto* tab = dynamic_cast<CSecurity5*>(page->Tab(4));
    QStringList shown;
    for (int i = 0; i < tab->Techs()->topLevelItemCount(); ++i) {
        shown << tab->Techs()->topLevelItem(i)->text(0);
        EXPECT_EQ(tab->Techs()->topLevelItem(i)->text(8), QString::number(level));
    }
    // Compares order as well as content: the tab must keep the order of the technician list.
    EXPECT_EQ(shown, expected);
    run.Dialog().OnCancel();
    run.Finish();
}

TEST_F(ListPagesTest, ATechnicianChangesOnlyLevelsBelowHisOwn)
{
    // Right 7 is cleared for every level, so a 1 found later can only come from the change made in
    // the loop.
    Store([](SystemSettings& s) {
        for (auto& level : s.aSecurityLevels)
            level.abRights[7] = 0;
    });
    // A smaller number is the higher rank. A technician of level 3 sees levels 0 to 3 read-only,
    // his own included, and may change level 4.
    g_nCurSecurityLevel = 3;
    for (int level = 0; level <= 4; ++level) {
        SCOPED_TRACE(level);
        COptionsRun run(nullptr, 101 + level);
        run.Dialog().InitDialog();
        auto* page = run.PageAs<CSecurityLevelPage>(101 + level);
        const bool readOnly = level <= 3;
        EXPECT_EQ(page->ReadOnly(), readOnly);
        EXPECT_EQ(page->GetDlgItem(CSecurityLevelPage::IDC_NAME)->isEnabled(), !readOnly);
        // What a person cannot click, a scripted change still tries.
        page->Tab(1)->CheckDlgButton(3208, BST_CHECKED);
        page->SetDlgItemText(CSecurityLevelPage::IDC_NAME, QStringLiteral("Changed"));
        Ok(run);
        const SystemSettings& s = FromFile();
        // OK succeeds on a read-only page too, but the page's changes must not reach the settings:
        // right 7 stays 0 and the name is not taken over.
        EXPECT_EQ(s.aSecurityLevels[level].abRights[7], readOnly ? 0 : 1);
        EXPECT_EQ(std::string(s.aSecurityLevels[level].szName) == "Changed", !readOnly);
    }
}

TEST_F(ListPagesTest, PictureOfASecurityLevel)
{
    COptionsRun run(nullptr, 106);
    run.Dialog().InitDialog();
    EXPECT_FALSE(qvtest::SaveScreenshot(&run.Dialog(), QStringLiteral("options-security")).empty());
    // The same dialog is pictured a second time with its e-mail tab, index 3, in front.
    run.PageAs<CSecurityLevelPage>(106)->Sheet()->setCurrentIndex(3);
    EXPECT_FALSE(
        qvtest::SaveScreenshot(&run.Dialog(), QStringLiteral("options-security-email")).empty());
    run.Dialog().OnCancel();
    run.Finish();
}

} // namespace
