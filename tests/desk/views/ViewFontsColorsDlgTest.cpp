// The View Fonts And Colors dialog on g_pEditViewDef: default priority colours, the named
// schemes and the presets, the choosers, the options that only hide controls, and Reset.
#include "CViewDefFile.h"
#include "CViewFontsColorsDlg.h"
#include "GdiTypes.h"
#include "Screenshot.h"
#include "ViewColourSchemes.h"
#include "ViewDialogsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

using Dlg = CViewFontsColorsDlg;

// Drives the dialog through its own controls and compares the colours, fonts and option flags of
// the view record behind it. SetUp first lets the base fixture make its view, then fills that view
// as standard view 900, so the tests change a complete record. A test sets the fields it needs,
// then creates the dialog and calls InitDialog, because opening reads and may also change the
// view. Clicks and selections reach the view at once, without an OK, so the checks read the record
// directly; the two colour helpers read the sample labels instead.
class FontsColors : public ViewDialogs
{
protected:
    void SetUp() override
    {
        ViewDialogs::SetUp();
        CViewDefFile().BuildStandardView(view.get(), 900);
    }
    // Reads the colour from the label's palette, so a check on it fails when the record is right
    // but the sample was not repainted.
    static QColor Back(const Dlg& dlg, int id)
    {
        return dlg.Item<QLabel>(id)->palette().color(QPalette::Window);
    }
    static QColor Text(const Dlg& dlg, int id)
    {
        return dlg.Item<QLabel>(id)->palette().color(QPalette::WindowText);
    }
};

TEST_F(FontsColors, AllBlackPrioritiesTakeTheDefaultsOthersStay)
{
    struct Case
    {
        const char* what;
        uint32_t before[5];
        uint32_t after[5];
    };
    // Black in all five entries counts as "not set". One non-zero entry, the 7, is enough to keep
    // the other four at 0, so a user may choose black for some of the priorities.
    const Case cases[] = {
        {"all black",
         {0, 0, 0, 0, 0},
         {RGB(255, 0, 0), RGB(255, 255, 0), RGB(128, 128, 0), RGB(0, 128, 0), RGB(0, 0, 128)}},
        {"one set", {0, 0, 7, 0, 0}, {0, 0, 7, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::copy(std::begin(c.before), std::end(c.before), view->colours.acrPriorityText);
        view->bBandedRows = 0;
        Dlg dlg;
        dlg.InitDialog();
        EXPECT_EQ(std::vector<uint32_t>(view->colours.acrPriorityText,
                                        view->colours.acrPriorityText + 5),
                  std::vector<uint32_t>(std::begin(c.after), std::end(c.after)));
        // The flag was cleared above and is 1 in both cases, so opening the dialog turns banded
        // rows on whatever the priority colours hold.
        EXPECT_EQ(view->bBandedRows, 1);
    }
}

TEST_F(FontsColors, ASchemeSetsItsColoursAndKeepsGridAndReservedTheBlankEntryNothing)
{
    // Odd values that a scheme would hardly hold, so that an overwrite of these two fields shows
    // in the checks below.
    view->colours.crGridLines = 0x123456;
    view->colours.crReserved28 = 0x654321;
    Dlg dlg;
    dlg.InitDialog();
    auto* schemes = dlg.Item<QComboBox>(Dlg::IDC_SCHEMES);
    // Six named schemes and the blank entry in front of them.
    ASSERT_EQ(schemes->count(), 7);
    EXPECT_EQ(schemes->itemText(0), "    ");
    EXPECT_EQ(schemes->itemText(4), "Professional");

    schemes->setCurrentIndex(4);
    // A reference, not a copy: the checks after the later selections read the new colours through
    // it.
    const ViewColours& c = view->colours;
    EXPECT_EQ(c.crHeaderBack, RGB(93, 120, 157));
    EXPECT_EQ(c.crHeaderText, RGB(255, 255, 255));
    EXPECT_EQ(c.crListBack, RGB(247, 246, 243));
    EXPECT_EQ(c.crListText, RGB(51, 51, 51));
    EXPECT_EQ(c.crProblemText, RGB(51, 51, 51));
    EXPECT_EQ(c.crBandBack, RGB(255, 255, 255));
    EXPECT_EQ(c.crSelectedBack, RGB(226, 222, 214));
    EXPECT_EQ(c.crSelectedText, RGB(51, 51, 51));
    EXPECT_EQ(c.crSelectedProblemText, RGB(51, 51, 51));
    EXPECT_EQ(c.crGridLines, 0x123456u);
    EXPECT_EQ(c.crReserved28, 0x654321u);
    EXPECT_EQ(Back(dlg, Dlg::IDC_HEADER_SAMPLE), QColor(93, 120, 157));
    EXPECT_EQ(Text(dlg, Dlg::IDC_SELECTED_SAMPLE), QColor(51, 51, 51));

    // A copy this time, to prove byte for byte that choosing the blank entry changes no colour.
    const ViewColours before = view->colours;
    schemes->setCurrentIndex(0);
    EXPECT_EQ(std::memcmp(&before, &view->colours, sizeof before), 0);

    schemes->setCurrentIndex(2);
    EXPECT_EQ(c.crHeaderBack, RGB(80, 124, 209));
    EXPECT_EQ(c.crSelectedBack, RGB(209, 221, 241));
    qvtest::SaveScreenshot(&dlg, QStringLiteral("ViewFontsColorsDlg"));
}

TEST_F(FontsColors, EverySchemeOfTheTableIsOffered)
{
    std::vector<std::string> names;
    // Entries with an empty name are left out, since they are not schemes a user can pick by name.
    for (const ViewColourScheme& s : kViewColourSchemes)
        if (s.szName[0])
            names.emplace_back(s.szName);
    EXPECT_EQ(names, (std::vector<std::string> {"Colorful", "Classic", "Simple", "Professional",
                                                "Slate", "Mocha"}));
    // Table elements are not combo box positions: position 4 gave list text 51, 51, 51 in the test
    // above, while element 4 of the table holds 74, 60, 140.
    EXPECT_EQ(kViewColourSchemes[5].acrColours[kSchemeSelectedBack], RGB(206, 93, 90));
    EXPECT_EQ(kViewColourSchemes[4].acrColours[kSchemeListText], RGB(74, 60, 140));
}

TEST_F(FontsColors, EachPresetWritesWhatThePresetTableHoldsByteForByte)
{
    // Presets count from 1 and this array from 0, hence the preset - 1 at the click.
    const int buttons[5] = {Dlg::IDC_PRESET1, Dlg::IDC_PRESET2, Dlg::IDC_PRESET3,
                            Dlg::IDC_PRESET4, Dlg::IDC_PRESET5};
    for (int preset = 1; preset <= 5; ++preset) {
        SCOPED_TRACE(preset);
        // A fill pattern in every byte makes the fields that a preset leaves alone recognisable,
        // and the whole struct can be compared with memcmp.
        std::memset(&view->colours, 0xA5, sizeof view->colours);
        Dlg dlg;
        dlg.InitDialog();
        // Copied after InitDialog, so that anything opening the dialog changes is in both sides
        // and the click is the one difference left.
        ViewColours expected = view->colours;
        ApplyColourPreset(&expected, preset);
        dlg.Item<QPushButton>(buttons[preset - 1])->click();
        EXPECT_EQ(std::memcmp(&expected, &view->colours, sizeof expected), 0);
        // Without this check the test would also pass if ApplyColourPreset and the button both did
        // nothing.
        EXPECT_NE(std::memcmp(&expected.crListText, "\xA5\xA5\xA5\xA5", 4), 0);
        EXPECT_EQ(Back(dlg, Dlg::IDC_LIST_SAMPLE), qv::ui::ColorFromColorRef(expected.crListBack));
    }
}

TEST_F(FontsColors, TheChoosersStoreWhatIsChosenAndACancelNothing)
{
    view->bGridLines = 1;
    Dlg dlg;
    dlg.InitDialog();
    // The answer has to be queued before the click, because the chooser is asked for while click()
    // runs.
    ui.ExpectColor(QColor(1, 2, 3));
    dlg.Item<QPushButton>(Dlg::IDC_LIST_BACK)->click();
    EXPECT_EQ(view->colours.crListBack, RGB(1, 2, 3));
    EXPECT_EQ(Back(dlg, Dlg::IDC_LIST_SAMPLE), QColor(1, 2, 3));
    // The problem line has no background of its own here: its sample follows the list background.
    EXPECT_EQ(Back(dlg, Dlg::IDC_PROBLEM_SAMPLE), QColor(1, 2, 3));

    const uint32_t grid = view->colours.crGridLines;
    // An empty answer stands for a cancelled chooser.
    ui.ExpectColor(std::nullopt);
    dlg.Item<QPushButton>(Dlg::IDC_GRID_COLOUR)->click();
    EXPECT_EQ(view->colours.crGridLines, grid);

    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSize(12);
    chosen.setBold(true);
    ui.ExpectFont(chosen);
    dlg.Item<QPushButton>(Dlg::IDC_HEADER_FONT)->click();
    EXPECT_STREQ(view->fonts[6].lfFaceName, "DejaVu Sans");
    // Bold in the QFont arrives as weight 700 in the record.
    EXPECT_EQ(view->fonts[6].lfWeight, 700);
    EXPECT_EQ(dlg.Item<QLabel>(Dlg::IDC_HEADER_SAMPLE)->font().family(), "DejaVu Sans");
    EXPECT_NE(dlg.Item<QLabel>(Dlg::IDC_LIST_SAMPLE)->font().family(), "DejaVu Sans");
}

TEST_F(FontsColors, OptionsHideControlsAndResetRestoresOnlyTheFonts)
{
    view->bProblemLine = 1;
    view->bGridLines = 1;
    view->bPriorityColours = 1;
    // Spoils two fonts, one by face and one by weight, so that Reset has something to restore.
    std::strcpy(view->fonts[4].lfFaceName, "Courier");
    view->fonts[5].lfWeight = 700;
    Dlg dlg;
    dlg.InitDialog();
    // Taken after InitDialog, which may itself fill in the priority colours; taken earlier, the
    // comparison below could fail for that reason.
    const ViewColours colours = view->colours;
    struct Case
    {
        int option;
        int hidden;
    };
    const Case cases[] = {{Dlg::IDC_PROBLEM_LINE, Dlg::IDC_PROBLEM_SAMPLE},
                          {Dlg::IDC_GRID_LINES, Dlg::IDC_GRID_COLOUR},
                          {Dlg::IDC_PRIORITY_COLOURS, Dlg::IDC_PRIORITY3}};
    for (const Case& c : cases) {
        // isHidden reads the control's own flag, so it works although the dialog is not shown;
        // isVisible would be false for all of them.
        EXPECT_FALSE(dlg.GetDlgItem(c.hidden)->isHidden()) << c.option;
        dlg.Item<QCheckBox>(c.option)->click();
        EXPECT_TRUE(dlg.GetDlgItem(c.hidden)->isHidden()) << c.option;
    }
    EXPECT_EQ(view->bProblemLine, 0);
    EXPECT_EQ(view->bGridLines, 0);
    EXPECT_EQ(view->bPriorityColours, 0);
    EXPECT_EQ(std::memcmp(&colours, &view->colours, sizeof colours), 0);

    ViewDefPtr expected = CViewFilter::NewViewDef();
    // Starts from the view's present fonts, so that bytes SetStandardFonts does not touch are
    // equal on both sides of the memcmp.
    std::memcpy(expected->fonts, view->fonts, sizeof view->fonts);
    CViewDefFile().SetStandardFonts(expected.get());
    dlg.Item<QPushButton>(Dlg::IDC_RESET)->click();
    EXPECT_EQ(std::memcmp(expected->fonts, view->fonts, sizeof view->fonts), 0);
    EXPECT_STREQ(view->fonts[4].lfFaceName, "Tahoma");
    EXPECT_EQ(std::memcmp(&colours, &view->colours, sizeof colours), 0);
    EXPECT_EQ(view->bGridLines, 0);
    EXPECT_TRUE(dlg.GetDlgItem(Dlg::IDC_GRID_COLOUR)->isHidden());
}

} // namespace
