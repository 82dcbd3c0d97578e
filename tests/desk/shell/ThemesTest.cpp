// Frame themes chosen by the profile's index and by the theme commands, and skins read as style
// sheets from the Styles folder beside the program.
#include "DeskSession.h"
#include "TechProfile.h"

#include <QAction>

namespace {

using ThemesTest = LoggedInTest;

// The Styles folder beside the test program, written by one test only, as test programs may
// run side by side.
class SkinsTest : public LoggedInTest
{
protected:
    std::filesystem::path styles = GetStylesFolder();

    void SetUp() override
    {
        LoggedInTest::SetUp();
        std::filesystem::create_directories(styles / "iTunes");
        std::ofstream(styles / "Office2007.qss") << "QMenuBar { color: navy; }";
        std::ofstream(styles / "WinXP.Luna.qss") << "QMenuBar { color: blue; }";
        std::ofstream(styles / "iTunes" / "iTunes.qss") << "QToolBar { color: gray; }";
    }
    void TearDown() override
    {
        frame->LoadSkin(3);
        std::filesystem::remove_all(styles);
        LoggedInTest::TearDown();
    }
};

TEST_F(ThemesTest, TheProfilesThemeIndexSelectsAFrameTheme)
{
    struct Case
    {
        int profile;
        int theme;
        int luna; // 0: not checked
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0},
                          {5, 2, 1}, {6, 2, 2}, {7, 2, 3}, {8, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        g_pTechProfile->nTheme = c.profile;
        frame->ApplyProfileTheme();
        EXPECT_EQ(frame->ThemeIndex(), c.theme);
        if (c.luna) {
            EXPECT_EQ(frame->LunaColour(), c.luna);
        }
    }
    for (int outside : {9, -1}) {
        g_pTechProfile->nTheme = outside;
        frame->ApplyProfileTheme();
        EXPECT_EQ(frame->ThemeIndex(), 5) << "an index outside 0-8 changes nothing";
    }
}

TEST_F(ThemesTest, TheThemeCommandsSetTheirThemeAtOnce)
{
    const std::pair<int, int> commands[]
        = {{32902, 0}, {32903, 1}, {32904, 2}, {32906, 3}, {10352, 4}, {10373, 5}};
    const QString before = frame->styleSheet();
    for (const auto& [id, theme] : commands) {
        SCOPED_TRACE(id);
        frame->Bars().Action(id)->trigger();
        EXPECT_EQ(frame->ThemeIndex(), theme);
    }
    EXPECT_NE(frame->styleSheet(), before);
}

TEST_F(SkinsTest, SkinsAreStyleSheetsOfTheStylesFolderAndOffice2007PaintsTheme5)
{
    struct Case
    {
        int skin;
        const char* file; // null: no skin
        const char* sheet;
        int paintTheme; // under frame theme 2
    };
    const Case cases[] = {
        {0, "Office2007.qss", "QMenuBar { color: navy; }", 5},
        {1, "WinXP.Luna.qss", "QMenuBar { color: blue; }", 2},
        {4, "iTunes/iTunes.qss", "QToolBar { color: gray; }", 2},
        {2, nullptr, "", 2}, // its file is missing
        {3, nullptr, "", 2},
        {6, nullptr, "", 2},
        {-1, nullptr, "", 2},
    };
    frame->SetTheme(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        frame->LoadSkin(c.skin);
        EXPECT_EQ(frame->SkinFile(), c.file ? (styles / c.file).string() : std::string());
        EXPECT_EQ(qApp->styleSheet().toStdString(), c.sheet);
        EXPECT_EQ(frame->PaintTheme(), c.paintTheme);
    }
}

} // namespace
