// The filter list picker and the Solution Tree Filter dialog over real settings, technician and
// tree files: what they list, preselect and write back into g_pEditViewDef.
#include "CFilterListDlg.h"
#include "CSolutionTreeFilterDlg.h"
#include "CTicketFilter.h"
#include "Screenshot.h"
#include "ViewDialogsFixture.h"

#include <QListWidget>
#include <QTreeWidget>

namespace {

QStringList Entries(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList SelectedEntries(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            out << list->item(i)->text();
    return out;
}

void Select(QListWidget* list, const QStringList& texts)
{
    for (const QString& text : texts) {
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        found.front()->setSelected(true);
    }
}

} // namespace

TEST_F(ViewDialogs, UnassignedAndOneTechnicianStoreTwoItemsThatTheFilterPasses)
{
    ASSERT_EQ(CreateCBTECH((env.dir / "CBTECH").c_str()), 1);
    AddTechnician("MS", "Mary Stone");
    AddTechnician("JD", "John Doe");
    CFilterListDlg picker;
    picker.m_nButton = 7024;
    picker.m_strTitle = QStringLiteral("Technicians");
    picker.InitDialog();
    EXPECT_EQ(Entries(picker.List()),
              QStringList({"*Unassigned*    ", "JD    John Doe", "MS    Mary Stone"}));
    Select(picker.List(), {"*Unassigned*    ", "JD    John Doe"});
    picker.OnOK();
    EXPECT_EQ(picker.m_bSelection, 1);
    const ViewListSlot* list = &view->filter.aListSlots[kListAssigned];
    EXPECT_EQ(TextList(kListAssigned),
              std::vector<std::string>({"*Unassigned*    ", "JD    John Doe"}));
    EXPECT_EQ(view->filter.use.abLists[kListAssigned], 1);
    EXPECT_EQ(CViewFilter::ListHasId("", list), 1) << "unassigned tickets pass";
    EXPECT_EQ(CViewFilter::ListHasId("JD", list), 1);
    EXPECT_EQ(CViewFilter::ListHasId("MS", list), 0);
}

TEST_F(ViewDialogs, TheTechnicianPickersListNothingFromAnEmptyTable)
{
    ASSERT_EQ(CreateCBTECH((env.dir / "CBTECH").c_str()), 1);
    for (int button : {7014, 7019, 7024}) {
        CFilterListDlg picker;
        picker.m_nButton = button;
        picker.InitDialog();
        EXPECT_EQ(picker.List()->count(), 0) << button;
    }
}

TEST_F(ViewDialogs, PrioritiesGoInLastSelectedFirstAndStatusesInListOrder)
{
    const struct
    {
        int button;
        QStringList chosen;
        const char* slots;
    } cases[] = {
        {7007, {"1  ", "3  "}, "31"},
        {7006, {"C  ", "O  "}, "CO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slots);
        CFilterListDlg picker;
        picker.m_nButton = c.button;
        picker.InitDialog();
        // Entries are code, two blanks and text: choose them by their start.
        for (const QString& start : c.chosen)
            for (int i = 0; i < picker.List()->count(); ++i)
                if (picker.List()->item(i)->text().startsWith(start))
                    picker.List()->item(i)->setSelected(true);
        picker.OnOK();
        EXPECT_EQ(picker.m_bSelection, 1);
        const ViewFilterBlock& f = view->filter;
        if (c.button == 7007) {
            EXPECT_EQ(std::string(f.szPriorities, 5), std::string(c.slots) + std::string(3, '\0'));
            EXPECT_EQ(f.use.bUsePriorities, 1);
        } else {
            EXPECT_EQ(std::string(f.szStatuses, 2), c.slots);
            EXPECT_EQ(f.szStatuses[2], '\0');
            EXPECT_EQ(f.use.bUseStatuses, 1);
        }
        // Opened again, the stored codes are selected.
        CFilterListDlg again;
        again.m_nButton = c.button;
        again.InitDialog();
        EXPECT_EQ(SelectedEntries(again.List()).size(), c.chosen.size());
    }
}

TEST_F(ViewDialogs, ThePickerSortsWithoutCaseAndDropsVanishedEntries)
{
    std::strcpy(g_SystemSettings.aszCategories[0], "software");
    std::strcpy(g_SystemSettings.aszCategories[1], "Hardware");
    std::strcpy(g_SystemSettings.aszCategories[5], "Network");
    ViewFilterBlock& f = view->filter;
    for (const char* text : {"Network", "Gone"})
        std::strcpy(CViewFilter::AddTextItem(&f.aListSlots[kListCategories]), text);
    f.use.abLists[kListCategories] = 0;
    CFilterListDlg picker;
    picker.m_nButton = 7008;
    picker.InitDialog();
    EXPECT_EQ(Entries(picker.List()), QStringList({"Hardware", "Network", "software"}));
    EXPECT_EQ(SelectedEntries(picker.List()), QStringList({"Network"}));
    EXPECT_EQ(f.use.abLists[kListCategories], 1) << "the flag follows the list";
    EXPECT_EQ(picker.List()->item(1)->data(Qt::UserRole).toInt(), 5) << "the source index";
    picker.OnOK();
    EXPECT_EQ(TextList(kListCategories), std::vector<std::string>({"Network"}));
}

TEST_F(ViewDialogs, CancelLeavesTheCriterionAsItWasAndReportsNoSelection)
{
    ViewFilterBlock& f = view->filter;
    f.szPriorities[0] = '2';
    f.use.bUsePriorities = 1;
    CFilterListDlg picker;
    picker.m_nButton = 7007;
    picker.InitDialog();
    picker.OnClear();
    picker.OnCancel();
    EXPECT_EQ(picker.m_bSelection, 0);
    EXPECT_EQ(f.szPriorities[0], '2');
    EXPECT_EQ(f.use.bUsePriorities, 1);
}

// The Solution Tree Filter dialog

class TreeFilter : public ViewDialogs
{
protected:
    void SetUp() override
    {
        ViewDialogs::SetUp();
        WriteTree({{{"Hardware"}, 0},
                   {{"Hardware", "Printer"}, 1, 4},
                   {{"Hardware", "Printer", "Jams"}, 2},
                   {{"Hardware", "Printer", "Jams", "Cleaned"}, 3},
                   {{"Software"}, 0}});
    }
    static QTreeWidgetItem* Row(CSolutionTreeFilterDlg& dlg, const QString& text)
    {
        const auto found = dlg.Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.size() == 1 ? found.front() : nullptr;
    }
    void StoreTreeItem(const char* category, const char* product, int level)
    {
        ViewTreeItem* item = CViewFilter::AddTreeItem(&view->filter.aListSlots[kListTree]);
        std::strcpy(item->szCategory, category);
        std::strcpy(item->szProduct, product);
        item->cLevel = static_cast<uint8_t>(level);
        view->filter.use.abLists[kListTree] = 1;
    }
};

TEST_F(TreeFilter, ANodeAddedTwiceIsKeptOnce)
{
    CSolutionTreeFilterDlg dlg;
    dlg.InitDialog();
    EXPECT_EQ(dlg.Tree()->currentItem()->text(0), "Hardware") << "the first category is current";
    dlg.Tree()->setCurrentItem(Row(dlg, "Jams"));
    dlg.OnAdd();
    dlg.OnAdd();
    EXPECT_EQ(Entries(dlg.Selected()), QStringList({"Hardware/Printer/Jams"}));
    EXPECT_EQ(dlg.GetDlgItemText(CSolutionTreeFilterDlg::IDC_SEL_SYMPTOM), "Jams");
    EXPECT_TRUE(dlg.GetDlgItem(2463)->isHidden()) << "a symptom shows three labels";
    dlg.OnOK();
    EXPECT_EQ(dlg.m_nItems, 1);
}

TEST_F(TreeFilter, ALevelOneNodeIsStoredAtLevelOneAndTheFilterTakesItsWholeBranch)
{
    CSolutionTreeFilterDlg dlg;
    dlg.InitDialog();
    dlg.Tree()->setCurrentItem(Row(dlg, "Printer"));
    dlg.OnAdd();
    dlg.OnOK();
    ASSERT_EQ(dlg.m_nItems, 1);
    const auto& items = CViewFilter::TreeItems(&view->filter.aListSlots[kListTree]);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_STREQ(items[0]->szCategory, "Hardware");
    EXPECT_STREQ(items[0]->szProduct, "Printer");
    EXPECT_STREQ(items[0]->szSymptom, "");
    EXPECT_EQ(items[0]->cLevel, 1);
    EXPECT_EQ(view->filter.use.abLists[kListTree], 1);
}

TEST_F(TreeFilter, StoredItemsOfVanishedNodesAreDroppedAndAnEmptyListRemovesTheCriterion)
{
    StoreTreeItem("Hardware", "Printer", 1);
    StoreTreeItem("Gone", "", 0);
    {
        CSolutionTreeFilterDlg dlg;
        dlg.InitDialog();
        EXPECT_EQ(Entries(dlg.Selected()), QStringList({"Hardware/Printer"}));
        dlg.OnOK();
        EXPECT_EQ(dlg.m_nItems, 1);
        EXPECT_EQ(CViewFilter::TreeItems(&view->filter.aListSlots[kListTree]).size(), 1u);
    }
    CSolutionTreeFilterDlg dlg;
    dlg.InitDialog();
    dlg.Selected()->setCurrentRow(0);
    dlg.OnRemove();
    dlg.OnOK();
    EXPECT_EQ(dlg.m_nItems, 0);
    EXPECT_FALSE(CViewFilter::HasList(&view->filter.aListSlots[kListTree]));
    EXPECT_EQ(view->filter.use.abLists[kListTree], 0);
}

TEST_F(TreeFilter, AMissingTreeFileIsNamedAndNothingChanges)
{
    StoreTreeItem("Hardware", "Printer", 1);
    std::filesystem::remove(env.dir / "TREEFILE.KBT");
    ui.ExpectMessage(QStringLiteral("Unable to open treefile.kbt"));
    CSolutionTreeFilterDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nItems, 0);
    EXPECT_EQ(CViewFilter::TreeItems(&view->filter.aListSlots[kListTree]).size(), 1u);
}

TEST_F(TreeFilter, TheTreeFilterIsRendered)
{
    StoreTreeItem("Hardware", "Printer", 1);
    CSolutionTreeFilterDlg dlg;
    dlg.InitDialog();
    dlg.Tree()->expandAll();
    EXPECT_FALSE(qvtest::SaveScreenshot(&dlg, QStringLiteral("SolutionTreeFilterDlg")).empty());
}
