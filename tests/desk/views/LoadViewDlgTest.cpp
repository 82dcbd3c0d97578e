// The Load View dialog and the view naming dialogs over a VIEWS folder: what is listed, what OK
// hands back, the proposed numbers of each scope, and the names each dialog refuses.
#include "CLoadViewDlg.h"
#include "CNewViewNameDlg.h"
#include "CViewDefFile.h"
#include "Screenshot.h"
#include "ViewDialogsFixture.h"
#include "ViewFiles.h"
#include "ViewNaming.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class ViewNamingDialogs : public ViewDialogs
{
protected:
    fs::path views;

    void SetUp() override
    {
        ViewDialogs::SetUp();
        views = env.dir / "VIEWS";
        fs::create_directories(views);
        std::strcpy(g_szCurTechID, "AB");
        InstallViewFileServices();
        EnsureTechProfile();
        std::memset(g_pTechProfile, 0, sizeof *g_pTechProfile);
    }
    void TearDown() override
    {
        g_pViewList.reset();
        g_szCurTechID[0] = '\0';
        ViewDialogs::TearDown();
    }

    void WriteView(const char* fileName, const char* name, int number, bool global,
                   const char* description = "")
    {
        ViewDefPtr v = CViewFilter::NewViewDef();
        CViewDefFile().BuildStandardView(v.get(), 900);
        std::strcpy(v->szFileName, fileName);
        std::strcpy(v->szName, name);
        std::strcpy(v->szDescription, description);
        v->nViewNumber = number;
        v->bGlobal = global;
        ASSERT_EQ(CViewDefFile().WriteViewFile(v.get()), 1);
    }
    // The technician's standard views 900 to 906.
    static void WriteStandardViews()
    {
        CViewDefFile store;
        std::strcpy(store.m_szTechPrefix, "AB");
        ASSERT_EQ(store.RebuildStandardViews(), 1);
    }
    static ViewTreeEntry* AddTreeView(const char* name, int number, char scope = 'P')
    {
        if (!g_pViewList)
            g_pViewList = std::make_unique<ViewTreeList>();
        auto entry = std::make_unique<ViewTreeEntry>();
        entry->cKind = 'V';
        entry->cScope = scope;
        entry->nNumber = number;
        std::strcpy(entry->szName, name);
        g_pViewList->push_back(std::move(entry));
        return g_pViewList->back().get();
    }
    static void AddTreeFolder(const char* name)
    {
        if (!g_pViewList)
            g_pViewList = std::make_unique<ViewTreeList>();
        auto entry = std::make_unique<ViewTreeEntry>();
        entry->cKind = 'F';
        std::strcpy(entry->szName, name);
        g_pViewList->push_back(std::move(entry));
    }
    static std::vector<std::string> Lines(const QListWidget* list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->count(); ++i)
            out.push_back(list->item(i)->text().toStdString());
        return out;
    }
};

// An old-format view file: the 1,904-byte record and the end marks.
std::string OldViewFile(const char* name, int16_t number)
{
    std::string old(kOldViewDefSize, '\0');
    old[0] = 1;
    old[1] = 7;
    std::memcpy(old.data() + 3, name, std::strlen(name));
    std::memcpy(old.data() + 105, &number, 2);
    return old + "\xFF\xFF\xFF\xFF";
}

TEST_F(ViewNamingDialogs, LoadViewListsOwnViewsBelow904GlobalViewsAndConvertedOnes)
{
    WriteStandardViews();
    WriteView("AB005.VEW", "Printers", 5, false, "Printer calls");
    WriteView("AB1000.VEW", "Four digits", 100, false);
    WriteView("~~~950.VEW", "Printers", 950, true, "Everybody's printers");
    WriteView("ABC001.VEW", "Other technician", 1, false);
    qvtest::WriteFile(views / "AB007.VEW", OldViewFile("Old view", 7));

    CLoadViewDlg dlg;
    dlg.InitDialog();
    QTreeWidget* list = dlg.List();
    std::vector<std::string> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        rows.push_back((row->text(0) + "|" + row->text(1) + "|" + row->text(2)).toStdString());
    }
    std::vector<std::string> expected;
    expected.push_back("Printers|Printer calls|Personal");
    expected.push_back("Old view||Personal");
    for (int n = 900; n <= 903; ++n) {
        char name[31] = {}, description[71] = {};
        int number = 0;
        ReadViewHeader("AB" + std::to_string(n) + ".VEW", name, description, number);
        expected.push_back(std::string(name) + "|" + description + "|Personal");
    }
    expected.push_back("Printers|Everybody's printers|Global");
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(list->columnCount(), 3);
    EXPECT_EQ(list->headerItem()->text(2), "Type");
    EXPECT_EQ(dlg.windowTitle(), "Load View");
    qvtest::SaveScreenshot(&dlg, QStringLiteral("LoadViewDlg"));

    ui.ExpectMessage(QStringLiteral("Please pick a view from the list."));
    dlg.OnOK();
    EXPECT_FALSE(dlg.IsEnded());

    list->setCurrentItem(list->topLevelItem(0));
    dlg.OnOK();
    EXPECT_EQ(dlg.ModalResult(), IDOK);
    EXPECT_EQ(dlg.m_strFileName, "AB005");
    EXPECT_EQ(dlg.m_strViewName, "Printers");
}

TEST_F(ViewNamingDialogs, LoadViewOverAnEmptyFolderListsNothingAndTakesItsTitle)
{
    CLoadViewDlg dlg;
    dlg.SetTitle(QStringLiteral("Select a view for the new tab."));
    dlg.InitDialog();
    EXPECT_EQ(dlg.List()->topLevelItemCount(), 0);
    EXPECT_EQ(dlg.windowTitle(), "Select a view for the new tab.");
}

TEST_F(ViewNamingDialogs, NewViewNameProposesTheScopesFirstFreeNumber)
{
    struct Case
    {
        const char* what;
        std::vector<int> personal, global;
        const char* personalId;
        const char* globalId;
    };
    const Case cases[] = {
        {"nothing on file", {}, {}, "001", "001"},
        {"a gap in the personal views", {1, 2, 4}, {}, "003", "001"},
        {"standard views lie above", {900, 901, 904}, {1}, "001", "002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(views);
        fs::create_directories(views);
        for (int n : c.personal)
            WriteView(ViewFileNameFor('P', n).c_str(), ("P" + std::to_string(n)).c_str(), n, false);
        for (int n : c.global)
            WriteView(ViewFileNameFor('G', n).c_str(), ("G" + std::to_string(n)).c_str(), n, true);
        CNewViewNameDlg dlg;
        dlg.InitDialog();
        EXPECT_EQ(dlg.IsDlgButtonChecked(CNewViewNameDlg::IDC_PERSONAL), BST_CHECKED);
        EXPECT_EQ(dlg.GetDlgItemText(CNewViewNameDlg::IDC_VIEW_ID), c.personalId);
        dlg.CheckDlgButton(CNewViewNameDlg::IDC_PERSONAL, BST_UNCHECKED);
        dlg.CheckDlgButton(CNewViewNameDlg::IDC_GLOBAL, BST_CHECKED);
        dlg.OnScope();
        EXPECT_EQ(dlg.GetDlgItemText(CNewViewNameDlg::IDC_VIEW_ID), c.globalId);
        EXPECT_EQ(dlg.NumberList()->count(), static_cast<int>(c.global.size()));
        dlg.SetDlgItemText(CNewViewNameDlg::IDC_NAME, QStringLiteral("Network"));
        dlg.OnOK();
        ASSERT_EQ(dlg.ModalResult(), IDOK);
        EXPECT_EQ(dlg.m_Entry.cScope, 'G');
        EXPECT_EQ(dlg.m_Entry.cKind, 'V');
        EXPECT_EQ(std::string(dlg.m_Entry.szFileName), std::string("~~~") + c.globalId + ".VEW");
        EXPECT_STREQ(dlg.m_Entry.szName, "Network");
    }
}

TEST_F(ViewNamingDialogs, ThePersonalListShowsStandardViewsUpTo903InNumberOrder)
{
    WriteStandardViews();
    WriteView("AB012.VEW", "Twelve", 12, false, "Dozen");
    WriteView("AB003.VEW", "Three", 3, false, "Few");
    CNewViewNameDlg dlg;
    dlg.InitDialog();
    const std::vector<std::string> lines = Lines(dlg.NumberList());
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "003\tThree\tFew");
    EXPECT_EQ(lines[1], "012\tTwelve\tDozen");
    EXPECT_EQ(lines[5].substr(0, 4), "903\t");
    EXPECT_EQ(dlg.GetDlgItemText(CNewViewNameDlg::IDC_VIEW_ID), "001");
    qvtest::SaveScreenshot(&dlg, QStringLiteral("NewViewNameDlg"));
}

TEST_F(ViewNamingDialogs, NewViewNameRefusesABlankNameAndAFullScope)
{
    CNewViewNameDlg blank;
    blank.InitDialog();
    ui.ExpectMessage(QStringLiteral("View Name can not be blank."));
    blank.OnOK();
    EXPECT_FALSE(blank.IsEnded());

    ViewDefPtr v = CViewFilter::NewViewDef();
    CViewDefFile().BuildStandardView(v.get(), 900);
    std::strcpy(v->szName, "Taken");
    const std::string bytes = ViewFileImage(*v);
    for (int32_t n = 1; n <= 899; ++n) {
        std::string file = bytes;
        std::memcpy(file.data() + offsetof(CViewDef, nViewNumber), &n, sizeof n);
        qvtest::WriteFile(views / ViewFileNameFor('P', n), file);
    }
    CNewViewNameDlg full;
    full.InitDialog();
    EXPECT_EQ(full.GetDlgItemText(CNewViewNameDlg::IDC_VIEW_ID), "");
    full.SetDlgItemText(CNewViewNameDlg::IDC_NAME, QStringLiteral("One more"));
    ui.ExpectMessage(QString::fromLatin1(kAllViewNumbersInUse));
    full.OnOK();
    EXPECT_FALSE(full.IsEnded());
}

TEST_F(ViewNamingDialogs, SaveViewRefusesANameTheTreeHasExactly)
{
    AddTreeFolder("Personal Views");
    AddTreeView("Printers", 5);
    AddTreeView("Shared", 950, 'G');
    view->nViewNumber = 5;
    std::strcpy(view->szName, "Printers");

    CSaveViewDlg same;
    same.m_pViewDef = view.get();
    same.InitDialog();
    EXPECT_TRUE(same.GetDlgItem(CSaveViewDlg::IDC_NAME)->isHidden());
    same.OnOK();
    EXPECT_EQ(same.ModalResult(), IDOK);
    EXPECT_EQ(same.m_nSaveMode, 1);

    struct Case
    {
        const char* name;
        const char* message; // nullptr: accepted, "": refused without a message
    };
    const Case cases[] = {
        {"", ""},
        {"Printers", "View name already exists"},
        {"Shared", "View name already exists"},
        {"printers", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSaveViewDlg dlg;
        dlg.m_pViewDef = view.get();
        dlg.InitDialog();
        dlg.CheckDlgButton(CSaveViewDlg::IDC_SAME_NAME, BST_UNCHECKED);
        dlg.CheckDlgButton(CSaveViewDlg::IDC_NEW_NAME, BST_CHECKED);
        dlg.OnSaveMode();
        EXPECT_FALSE(dlg.GetDlgItem(CSaveViewDlg::IDC_NAME)->isHidden());
        dlg.SetDlgItemText(CSaveViewDlg::IDC_NAME, QString::fromLatin1(c.name));
        if (c.message && *c.message)
            ui.ExpectMessage(QString::fromLatin1(c.message));
        dlg.OnOK();
        EXPECT_EQ(dlg.m_nSaveMode, 0);
        EXPECT_EQ(dlg.IsEnded(), c.message == nullptr);
        EXPECT_TRUE(ui.Done());
        if (!c.message) {
            EXPECT_STREQ(dlg.m_Entry.szFileName, "AB001.VEW");
            EXPECT_EQ(dlg.m_Entry.cScope, 'P');
        }
    }
}

TEST_F(ViewNamingDialogs, NewViewModelRemembersTheModelInTheProfile)
{
    AddTreeFolder("Standard Views");
    AddTreeView("All tickets", 900);
    AddTreeView("My open tickets", 901);
    AddTreeFolder("Personal Views");
    ViewTreeEntry* printers = AddTreeView("Printers", 5);

    {
        CNewViewModelDlg fresh;
        fresh.InitDialog();
        EXPECT_STREQ(g_pTechProfile->szStartView, "All tickets");
        EXPECT_EQ(g_pTechProfile->nStartView, 900);
        auto* combo = fresh.Item<QComboBox>(CNewViewModelDlg::IDC_MODEL);
        ASSERT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->currentText(), "All tickets");
        combo->setCurrentIndex(2);
        fresh.OnOK();
        EXPECT_EQ(fresh.m_pModel, printers);
        EXPECT_STREQ(g_pTechProfile->szStartView, "Printers");
        EXPECT_EQ(g_pTechProfile->nStartView, 5);
    }
    {
        CNewViewModelDlg again;
        again.InitDialog();
        EXPECT_EQ(again.Item<QComboBox>(CNewViewModelDlg::IDC_MODEL)->currentText(), "Printers");
    }
    // A remembered view that is gone: nothing is selected and OK takes view 900.
    g_pTechProfile->nStartView = 77;
    CNewViewModelDlg gone;
    gone.InitDialog();
    EXPECT_EQ(gone.Item<QComboBox>(CNewViewModelDlg::IDC_MODEL)->currentIndex(), -1);
    gone.OnOK();
    ASSERT_NE(gone.m_pModel, nullptr);
    EXPECT_EQ(gone.m_pModel->nNumber, 900);
    EXPECT_STREQ(gone.m_pModel->szName, "All tickets");
    EXPECT_EQ(g_pTechProfile->nStartView, 900);
}

} // namespace
