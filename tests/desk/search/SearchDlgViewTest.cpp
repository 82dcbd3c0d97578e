// What the Search dialog draws: the work-load bars and the cell colours, pictures of a technician
// search and of an equipment search with its components, and a phonetic user search on the demo
// directory after a real login.
#include "SearchDlgFixture.h"

#include "CDeskApp.h"
#include "DemoDirectory.h"
#include "DeskSession.h"
#include "Screenshot.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPalette>

#include <array>
#include <map>
#include <tuple>

namespace {

// Adds pixel probes to the fixture. Cells are read back from a grab of the list's viewport, so the
// checks cover what the delegate and palette really paint, not only what the model holds.
class SearchDlgViewTest : public SearchDlgFixture
{
protected:
    // Creates the technician's record only when the seek misses, then overwrites all five counts,
    // so it can be called again for the same id. A failed ASSERT here leaves this helper only; the
    // calling test carries on.
    static void SetLoad(const char* id, std::array<int, 5> counts)
    {
        if (g_CBSync().SeekAssignRecord(kSyncTypeTech, id) != 1) {
            ASSERT_EQ(g_CBSync().AddAssignRecord(kSyncTypeTech, id), 1);
        }
        ASSERT_EQ(g_CBSync().SetPrioCounts(kSyncTypeTech, id, counts.data()), 0);
    }

    // A name that is not listed yields the row count, one past the last row, not -1.
    static int RowOf(const CSearchDlg& dlg, const std::string& first)
    {
        const auto rows = Column0(dlg);
        return static_cast<int>(std::find(rows.begin(), rows.end(), first) - rows.begin());
    }

    // The colours met along the middle line of a cell, with how many pixels each.
    static std::map<QRgb, int> ColoursAcross(CSearchDlg& dlg, int row, int column)
    {
        // visualRect() answers in viewport coordinates, hence the grab of the viewport and not of
        // the dialog. Using them directly as image pixels relies on a device pixel ratio of 1.
        const QRect cell = dlg.List()->visualRect(dlg.ListModel()->index(row, column));
        const QImage image = dlg.List()->viewport()->grab().toImage();
        std::map<QRgb, int> colours;
        for (int x = cell.left(); x <= cell.right(); ++x)
            ++colours[image.pixel(x, cell.center().y()) & 0xFFFFFF];
        return colours;
    }

    // Samples one pixel, three in from the right edge at mid height, so the text must be short
    // enough not to reach it.
    static QRgb PixelNearRightEdge(CSearchDlg& dlg, int row, int column)
    {
        const QRect cell = dlg.List()->visualRect(dlg.ListModel()->index(row, column));
        return dlg.List()->viewport()->grab().toImage().pixel(cell.right() - 3, cell.center().y())
            & 0xFFFFFF;
    }
};

TEST_F(SearchDlgViewTest, WorkLoadBarsAreScaledToTheLargestLoad)
{
    // The size 11 leaves room for ten characters and the terminator.
    std::snprintf(g_SystemSettings.aszDepartments[0], 11, "IT");
    ASSERT_EQ(g_SettingsFile().Write(), 1);
    AddTechnician("AL", 5, "", "IT");
    AddTechnician("BO", 5);
    AddTechnician("CY", 5);
    SetLoad("AL", {1, 1, 1, 0, 0}); // red 2, yellow 1
    SetLoad("BO", {0, 0, 0, 2, 3}); // the largest total: 5
    SetLoad("CY", {0, 0, 0, 0, 0});
    auto dlg = Open(kSearchTechnicians);
    // The expected bar lengths hold only for a width of 120 in column 7, the work-load column.
    for (int column = 0; column < dlg->ListModel()->columnCount(); ++column)
        dlg->List()->setColumnWidth(column, column == 7 ? 120 : 74);
    dlg->show();

    const QRgb red = qRgb(255, 0, 0) & 0xFFFFFF, yellow = qRgb(255, 255, 0) & 0xFFFFFF,
               green = qRgb(0, 255, 0) & 0xFFFFFF;
    struct
    {
        const char* id;
        // Expected pixels per colour. The largest total, 5, fills 115 pixels, so one unit is 115 /
        // 5 = 23: AL gets 2 * 23 = 46 red and 23 yellow, BO 5 * 23 = 115 green.
        int red, yellow, green;
    } cases[] = {{"AL", 46, 23, 0}, {"BO", 0, 0, 115}, {"CY", 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto colours = ColoursAcross(*dlg, RowOf(*dlg, c.id), 7);
        // A colour that was never met is inserted by operator[] with count 0, which is what the
        // zero expectations compare against.
        EXPECT_EQ(colours[red], c.red);
        EXPECT_EQ(colours[yellow], c.yellow);
        EXPECT_EQ(colours[green], c.green);
    }
    EXPECT_FALSE(
        qvtest::SaveScreenshot(dlg.get(), QStringLiteral("SearchTechnicianWorkLoad")).empty());
}

TEST_F(SearchDlgViewTest, TheSearchByColumnIsShadedAndASelectionWithoutFocusTakesButtonColours)
{
    for (const char* name : {"Ann", "Bob"})
        Append("CBUSER", {{"NAME", name}, {"PHONE", "555"}});
    auto dlg = Open(kSearchUsers);
    dlg->show();
    // With focus the selected row could be painted in other colours than the button ones expected
    // below.
    dlg->List()->clearFocus();
    const QPalette& palette = dlg->List()->palette();
    const int selected = RowOf(*dlg, "Bob"); // the first row, selected by the fill
    const int unselected = RowOf(*dlg, "Ann");
    ASSERT_EQ(selected, 0);
    EXPECT_EQ(PixelNearRightEdge(*dlg, unselected, 0), qRgb(247, 247, 247) & 0xFFFFFF);
    EXPECT_EQ(PixelNearRightEdge(*dlg, unselected, 2),
              palette.color(QPalette::Base).rgb() & 0xFFFFFF);
    // The selection wins over the shade: the search-by column and a plain column look the same in
    // the selected row.
    EXPECT_EQ(PixelNearRightEdge(*dlg, selected, 0),
              palette.color(QPalette::Button).rgb() & 0xFFFFFF);
    EXPECT_EQ(PixelNearRightEdge(*dlg, selected, 2),
              palette.color(QPalette::Button).rgb() & 0xFFFFFF);

    // Choosing another search-by column moves the shade with it, to the first place.
    auto* searchBy = dlg->findChild<QComboBox*>(QStringLiteral("id9110"));
    // The item data is the logical column number, which need not equal the item's position in the
    // combo box.
    const int phone = searchBy->findData(2);
    searchBy->setCurrentIndex(phone);
    // Qt emits activated() only for a user's choice, not for setCurrentIndex(), so the test emits
    // it itself.
    Q_EMIT searchBy->activated(phone);
    // Only the visual order changes. Column 2 keeps its logical number, so the cell lookups below
    // still pass 2 and 0.
    EXPECT_EQ(dlg->List()->horizontalHeader()->logicalIndex(0), 2);
    EXPECT_EQ(PixelNearRightEdge(*dlg, RowOf(*dlg, "Ann"), 2), qRgb(247, 247, 247) & 0xFFFFFF);
    EXPECT_EQ(PixelNearRightEdge(*dlg, RowOf(*dlg, "Ann"), 0),
              palette.color(QPalette::Base).rgb() & 0xFFFFFF);
}

TEST_F(SearchDlgViewTest, PictureOfAnEquipmentSearchWithItsComponents)
{
    Append("CBEQUP",
           {{"EQUIPID", "PC-1"},
            {"USER", "Ann Baker"},
            {"TYPE", "Desktop"},
            {"MODEL", "OptiPlex 7010"},
            {"SERNR", "SN-1001"}});
    Append("CBEQUP",
           {{"EQUIPID", "PR-9"}, {"USER", "@HQ"}, {"TYPE", "Printer"}, {"MODEL", "LaserJet 4250"}});
    Append("CBEQUP", {{"EQUIPID", "SPARE-3"}, {"TYPE", "Monitor"}});
    // The components name their owner as "pc-1" while the equipment is "PC-1"; the three rows
    // expected below therefore also need a match that ignores case.
    for (const auto& [cid, type, desc] : {std::tuple {"RAM-1", "Memory", "8 GB module"},
                                          std::tuple {"HDD-1", "Disk", "System disk"},
                                          std::tuple {"NIC-1", "Network", "Gigabit adapter"}})
        Append("CBCMPNT",
               {{"EQUIPID", "pc-1"},
                {"CID", cid},
                {"CTYPE", type},
                {"CMPNTDESC", desc},
                {"CSERNO", std::string("S-") + cid}});
    // Built by hand because the filters have to be set before InitDialog() runs.
    auto dlg = std::make_unique<CSearchDlg>(kSearchEquipmentWithComponents);
    dlg->m_strFilterUser = "Ann Baker";
    dlg->m_strFilterLocation = "HQ";
    dlg->InitDialog();
    Select(*dlg, {"PC-1"});
    EXPECT_EQ(dlg->ComponentModel()->rowCount(), 3);
    // isHidden() reports an explicit hide, so it is meaningful although the dialog was never
    // shown; isVisible() would be false here.
    EXPECT_FALSE(dlg->BarHost()->isHidden()) << "the command bars show above the controls";
    EXPECT_FALSE(
        qvtest::SaveScreenshot(dlg.get(), QStringLiteral("SearchEquipmentComponents")).empty());
}

// The demo directory after JD's scripted login: a surname spelled by ear finds its user.
class SearchDemoTest : public ::testing::Test
{
protected:
    // Must stay ahead of dataDir, whose initializer reads env.dir; members are initialized in
    // declaration order.
    DataEnvironment env;
    PrivateSession session;
    std::string dataDir = (env.dir / "demo").string();

    // The login lives in globals that outlast the test, so the technician, department and security
    // level are reset for whichever test runs next.
    void TearDown() override
    {
        g_CBSync().Close();
        g_szCurTechID[0] = g_szCurDept[0] = '\0';
        g_nCurSecurityLevel = -1;
    }
};

TEST_F(SearchDemoTest, APhoneticSearchForSmythListsTheDemosSmith)
{
    std::string error;
    ASSERT_TRUE(CreateDemoDirectory(dataDir, error)) << error;
    ASSERT_TRUE(RegisterDataDirectory(dataDir));
    qvtest::ScriptedUi ui; // no box is expected
    CDeskApp app;
    // The answer has to be queued before InitInstance(), which runs the login.
    AnswerLogin("JD", kDemoPassword);
    ASSERT_TRUE(app.InitInstance());
    {
        // The inner scope destroys the dialog before ExitInstance(), as its parent is the
        // application's main frame.
        CSearchDlg dlg(kSearchUsers, 1, 0, app.MainFrame());
        dlg.InitDialog();
        EXPECT_EQ(dlg.ListModel()->rowCount(), 3);
        dlg.findChild<QAbstractButton*>(QStringLiteral("id10307"))->click(); // CONTAINING
        dlg.findChild<QAbstractButton*>(QStringLiteral("id10308"))->click(); // Phonetic Search
        // Both options are on before the text changes. The rows are read straight afterwards with
        // no event loop in between, so the search must finish within setText().
        dlg.findChild<QLineEdit*>(QStringLiteral("id9109"))->setText(QStringLiteral("Smyth"));
        std::vector<std::string> names;
        for (const SearchRow& row : dlg.ListModel()->Rows())
            names.push_back(dlg.CellText(row, 0));
        // "Smyth" is not a substring of "Carl Smith", so a plain containing search would list
        // nothing; one row out of three shows the match by sound.
        EXPECT_EQ(names, std::vector<std::string> {"Carl Smith"});
        dlg.OnCancel();
    }
    app.ExitInstance();
    // The streamed text is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();
    EXPECT_TRUE(env.boxes.empty()) << env.boxes.front().text;
}

} // namespace
