// The Modify View dialog on g_pEditViewDef: the older combined assigned-to flag, the department
// box, a filtered view without filters, leaving Filtered, Reset of the standard views, and the
// copy that Cancel discards.
#include "CModifyViewDlg.h"
#include "CViewDefFile.h"
#include "Screenshot.h"
#include "ViewDialogsFixture.h"

#include <QRadioButton>

#include <filesystem>

namespace {

using Dlg = CModifyViewDlg;

class ModifyView : public ViewDialogs
{
protected:
    void SetUp() override
    {
        ViewDialogs::SetUp();
        std::filesystem::create_directories(env.dir / "VIEWS");
        std::strcpy(g_szCurTechID, "AB");
        g_szCurDept[0] = '\0';
        CViewDefFile().BuildStandardView(view.get(), 900);
        std::strcpy(view->szName, "Printers");
        std::strcpy(view->szFileName, "AB005.VEW");
        view->nViewNumber = 5;
    }
    void TearDown() override
    {
        g_szCurTechID[0] = g_szCurDept[0] = '\0';
        DiscardEditViewDef();
        ViewDialogs::TearDown();
    }
    static bool Shown(const Dlg& dlg, int id) { return !dlg.GetDlgItem(id)->isHidden(); }
};

TEST_F(ModifyView, TheOlderCombinedFlagOpensAsSomeAndIsSavedSplit)
{
    view->bAssignedAll = 0;
    view->bMineOrUnassigned = 1;
    Dlg dlg;
    dlg.InitDialog();
    EXPECT_EQ(dlg.IsDlgButtonChecked(Dlg::IDC_ASSIGNED_SOME), BST_CHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(Dlg::IDC_ASSIGNED_MINE), BST_CHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(Dlg::IDC_ASSIGNED_NONE), BST_CHECKED);
    EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_ASSIGNED_MINE), "AB");
    dlg.OnOK();
    ASSERT_EQ(dlg.ModalResult(), IDOK);
    EXPECT_EQ(view->bMineOrUnassigned, 0);
    EXPECT_EQ(view->bAssignedMine, 1);
    EXPECT_EQ(view->bAssignedNone, 1);
    EXPECT_EQ(view->bAssignedAll, 0);
}

TEST_F(ModifyView, TheDepartmentBoxNeedsADepartment)
{
    struct Case
    {
        const char* dept;
        bool shown;
        const char* caption;
    };
    const Case cases[] = {{"", false, "Department"}, {"IT", true, "IT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dept);
        std::strcpy(g_szCurDept, c.dept);
        Dlg dlg;
        dlg.InitDialog();
        EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_ASSIGNED_DEPT), c.caption);
        dlg.Item<QRadioButton>(Dlg::IDC_ASSIGNED_SOME)->click();
        EXPECT_EQ(dlg.IsDlgButtonChecked(Dlg::IDC_ASSIGNED_ALL), BST_UNCHECKED);
        EXPECT_TRUE(Shown(dlg, Dlg::IDC_ASSIGNED_MINE));
        EXPECT_EQ(Shown(dlg, Dlg::IDC_ASSIGNED_DEPT), c.shown);
        dlg.Item<QRadioButton>(Dlg::IDC_ASSIGNED_ALL)->click();
        EXPECT_FALSE(Shown(dlg, Dlg::IDC_ASSIGNED_MINE));
        EXPECT_FALSE(Shown(dlg, Dlg::IDC_ASSIGNED_DEPT));
    }
}

TEST_F(ModifyView, AFilteredViewNeedsFiltersAndLeavingFilteredDropsThem)
{
    view->bSearchAll = 0;
    view->bFiltered = 1;
    view->bStatusOpen = 1;
    view->bStatusAll = 0;
    view->filter.bFilterSet = 0;
    {
        Dlg dlg;
        dlg.InitDialog();
        EXPECT_TRUE(Shown(dlg, Dlg::IDC_CHANGE_FILTER));
        EXPECT_FALSE(dlg.GetDlgItem(Dlg::IDC_STATUS_OPEN)->isEnabled());
        EXPECT_EQ(dlg.IsDlgButtonChecked(Dlg::IDC_STATUS_ALL), BST_CHECKED);
        EXPECT_FALSE(Shown(dlg, Dlg::IDC_FILTERS_SET));
        ui.ExpectMessage(QStringLiteral("No filters are set for filtered view"));
        dlg.OnOK();
        EXPECT_FALSE(dlg.IsEnded());
    }
    std::strcpy(CViewFilter::AddTextItem(&view->filter.aListSlots[kListUsers]), "Ann Smith");
    view->filter.use.abLists[kListUsers] = 1;
    view->filter.bFilterSet = 1;
    Dlg dlg;
    dlg.InitDialog();
    EXPECT_TRUE(Shown(dlg, Dlg::IDC_FILTERS_SET));
    dlg.Item<QRadioButton>(Dlg::IDC_HIGH_PRIORITY)->click();
    EXPECT_EQ(dlg.IsDlgButtonChecked(Dlg::IDC_FILTERED), BST_UNCHECKED);
    EXPECT_FALSE(Shown(dlg, Dlg::IDC_CHANGE_FILTER));
    EXPECT_TRUE(dlg.GetDlgItem(Dlg::IDC_STATUS_OPEN)->isEnabled());
    dlg.OnOK();
    ASSERT_EQ(dlg.ModalResult(), IDOK);
    EXPECT_EQ(view->bHighPriority, 1);
    EXPECT_EQ(view->bFiltered, 0);
    EXPECT_EQ(view->filter.bFilterSet, 0);
    EXPECT_FALSE(CViewFilter::HasList(&view->filter.aListSlots[kListUsers]));
}

TEST_F(ModifyView, AnEmptyNameStaysAndAnEmptyDescriptionTakesTheName)
{
    Dlg dlg;
    dlg.InitDialog();
    dlg.SetDlgItemText(Dlg::IDC_NAME, QString());
    dlg.OnOK();
    EXPECT_FALSE(dlg.IsEnded());
    dlg.SetDlgItemText(Dlg::IDC_NAME, QStringLiteral("Network"));
    dlg.SetDlgItemText(Dlg::IDC_DESCRIPTION, QString());
    dlg.OnOK();
    EXPECT_EQ(dlg.ModalResult(), IDOK);
    EXPECT_STREQ(view->szDescription, "Network");
}

TEST_F(ModifyView, ResetIsOfferedOnlyForStandardViewsOutsideNewViewMode)
{
    struct Case
    {
        int number;
        int newView;
        bool shown;
    };
    const Case cases[] = {{900, 0, true}, {906, 0, true}, {899, 0, false},
                          {907, 0, false}, {950, 0, false}, {900, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number * 10 + c.newView);
        view->nViewNumber = c.number;
        Dlg dlg;
        dlg.m_bNewView = c.newView;
        dlg.InitDialog();
        EXPECT_EQ(Shown(dlg, Dlg::IDC_RESET), c.shown);
        EXPECT_EQ(Shown(dlg, Dlg::IDC_NAME), c.newView == 0);
    }
}

TEST_F(ModifyView, ResetClosesWithTheFactoryDefinition)
{
    ViewDefPtr factory = CViewFilter::NewViewDef();
    CViewDefFile().BuildStandardView(factory.get(), 901);
    CViewDefFile().BuildStandardView(view.get(), 901);
    std::strcpy(view->szFileName, "AB901.VEW");
    std::strcpy(view->szName, "Renamed");
    view->bAutoRefresh = !factory->bAutoRefresh;
    std::strcpy(CViewFilter::AddTextItem(&view->filter.aListSlots[kListUsers]), "Ann Smith");
    view->filter.use.abLists[kListUsers] = 1;
    view->filter.bFilterSet = 1;
    ASSERT_EQ(CViewDefFile().WriteViewFile(view.get()), 1);
    Dlg dlg;
    dlg.InitDialog();
    dlg.OnReset();
    EXPECT_EQ(dlg.ModalResult(), IDOK);
    EXPECT_STREQ(view->szName, factory->szName);
    EXPECT_EQ(view->bAutoRefresh, factory->bAutoRefresh);
    EXPECT_EQ(view->filter.bFilterSet, factory->filter.bFilterSet);
    EXPECT_FALSE(CViewFilter::HasList(&view->filter.aListSlots[kListUsers]));
}

TEST_F(ModifyView, CancelDiscardsTheCopyOnceWhoeverDiscardsItNext)
{
    ViewDefPtr copy = CViewFilter::NewViewDef();
    CViewFilter::CloneViewDef(view.get(), copy.get());
    std::strcpy(CViewFilter::AddTextItem(&copy->filter.aListSlots[kListUsers]), "Ann Smith");
    InstallEditViewDef(std::move(copy));
    Dlg dlg;
    dlg.InitDialog();
    qvtest::SaveScreenshot(&dlg, QStringLiteral("ModifyViewDlg"));
    dlg.OnCancel();
    EXPECT_EQ(dlg.ModalResult(), IDCANCEL);
    EXPECT_EQ(g_pEditViewDef, nullptr);
    // The caller's own discard after the dialog's.
    DiscardEditViewDef();
    EXPECT_EQ(TakeEditViewDef(), nullptr);
    // A record owned elsewhere is only let go, never freed.
    g_pEditViewDef = view.get();
    DiscardEditViewDef();
    EXPECT_EQ(g_pEditViewDef, nullptr);
    EXPECT_STREQ(view->szName, "Printers");
}

} // namespace
