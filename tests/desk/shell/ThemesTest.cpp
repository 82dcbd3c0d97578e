// Frame themes chosen by the profile's index and by the theme commands, and skins read as style
// sheets from the Styles folder beside the program.
#include "DeskSession.h"
#include "Screenshot.h"
#include "TechProfile.h"

#include <QAction>
#include <QImage>
#include <QRegularExpression>

namespace {

using ThemesTest = LoggedInTest;

// The skins the build copies into the Styles folder beside the test program, on a frame of a
// fixed size with its panels shown.
class SkinsTest : public LoggedInTest
{
protected:
    // Ends in a separator, because the tests append names such as "iTunes/iTunes.qss" to it
    // directly.
    std::string styles = GetStylesFolder();

    void SetUp() override
    {
        // The base set-up has to run first, since the lines below already use the frame.
        LoggedInTest::SetUp();
        frame->Bars().Action(10076)->trigger(); // Show Panels
        frame->showNormal();
        frame->resize(1100, 700);
    }
    void TearDown() override
    {
        // The skin's sheet is set on the application object, not just on this frame, so it is
        // taken off here to keep it out of later tests.
        frame->LoadSkin(3);
        LoggedInTest::TearDown();
    }
    // The frame rendered under a skin (and saved for reviewers when named); a warning from Qt,
    // as for a sheet it cannot parse, fails the test.
    QImage Render(int skin, const QString& screenshot = {})
    {
        // Static because the handler is a lambda without captures, which is what converts to Qt's
        // plain function pointer. It keeps its contents between calls and so is cleared each time.
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type != QtDebugMsg && !text.contains("propagateSizeHints"))
                    warnings << text;
            });
        // The handler is in place before the sheet is loaded, so parse warnings are caught, and
        // the old one is back before the screenshot is saved, so messages from saving do not
        // count.
        frame->LoadSkin(skin);
        QApplication::processEvents();
        const QImage look = frame->grab().toImage();
        qInstallMessageHandler(previous);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        if (!screenshot.isEmpty()) {
            EXPECT_FALSE(qvtest::SaveScreenshot(frame, screenshot).empty());
        }
        return look;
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
    // Nine profile values share six themes: 5, 6 and 7 all give theme 2 and differ in the Luna
    // colour, 1 to 3, while 8 gives theme 5.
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
    // The loop above ended with profile value 8, so theme 5 is what must still be set after both 9
    // and -1.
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
    // Compared once, after the last command, so this sets theme 5's sheet against the one the
    // frame had after login.
    EXPECT_NE(frame->styleSheet(), before);
}

TEST_F(SkinsTest, EachSkinLoadsItsStyleSheetAndLooksItsOwnWay)
{
    struct Case
    {
        int skin;
        const char* file;
        const char* screenshot;
    };
    // Index 3 is left out because it stands for no skin; it supplies the plain look below.
    const Case cases[] = {
        {0, "Office2007.qss", "skin-0-office2007"}, {1, "WinXP.Luna.qss", "skin-1-luna"},
        {2, "WinXP.Royale.qss", "skin-2-royale"},   {4, "iTunes/iTunes.qss", "skin-4-itunes"},
        {5, "Le5/Le5.qss", "skin-5-le5"},
    };
    // Each new look is compared with the ones gathered so far, so every pair is covered: skin 4 is
    // checked against the plain frame and skins 0, 1 and 2.
    std::vector<QImage> looks = {Render(3, "skin-off")};
    ASSERT_FALSE(looks[0].isNull());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QImage look = Render(c.skin, c.screenshot);
        EXPECT_EQ(frame->SkinFile(), styles + c.file);
        // The application must hold the file's text unchanged, including its "skin:" image
        // addresses.
        EXPECT_EQ(qApp->styleSheet().toStdString(), qvtest::ReadFile(styles + c.file));
        ASSERT_FALSE(look.isNull());
        for (const QImage& other : looks)
            EXPECT_NE(look, other) << "the frame looks like it does under another skin or none";
        looks.push_back(look);
        // A dialog shows the skin's edit boxes, combo box and buttons to reviewers.
        CLoginDlg login;
        login.InitDialog();
        EXPECT_FALSE(qvtest::SaveScreenshot(&login, QString(c.screenshot) + "-login").empty());
    }
}

TEST_F(SkinsTest, OtherIndexesSwitchSkinningOff)
{
    const QImage plain = Render(3);
    for (int skin : {6, -1, 3}) {
        SCOPED_TRACE(skin);
        // A skin is loaded before each index, so that there is something to switch off; otherwise
        // an index that did nothing would pass too.
        frame->LoadSkin(0);
        ASSERT_FALSE(frame->SkinFile().empty());
        EXPECT_EQ(Render(skin), plain);
        EXPECT_TRUE(frame->SkinFile().empty());
        EXPECT_TRUE(qApp->styleSheet().isEmpty());
    }
}

TEST_F(SkinsTest, UnderTheOffice2003ThemeTheOffice2007SkinPaintsTheme5)
{
    // Both reference sheets are taken without a skin, so they show what the themes alone produce.
    frame->LoadSkin(3);
    frame->SetTheme(5);
    const QString office2007Bars = frame->styleSheet();
    frame->SetTheme(2);
    const QString office2003Bars = frame->styleSheet();
    ASSERT_NE(office2007Bars, office2003Bars);
    // Only skin 0 changes the painting, from theme 2 to 5. Coming right after it, skin 1 also
    // shows that the bars go back to theme 2. The list takes its type from the first pair, and the
    // other braces convert to it.
    for (const auto& [skin, paintTheme] : {std::pair {0, 5}, {1, 2}, {4, 2}, {3, 2}}) {
        SCOPED_TRACE(skin);
        frame->LoadSkin(skin);
        EXPECT_EQ(frame->PaintTheme(), paintTheme);
        EXPECT_EQ(frame->styleSheet(), paintTheme == 5 ? office2007Bars : office2003Bars);
    }
}

TEST_F(SkinsTest, EveryImageASheetNamesIsInItsSkinsFolder)
{
    const QRegularExpression image(QStringLiteral("url\\(skin:([^)]+)\\)"));
    for (int skin : {0, 1, 2, 4, 5}) {
        const SkinSheet sheet = ReadSkinSheet(styles, skin);
        // Image names are relative to the sheet's own folder, so those in iTunes/iTunes.qss are
        // looked up in the iTunes folder under Styles.
        const std::filesystem::path folder = std::filesystem::path(sheet.file).parent_path();
        int images = 0;
        for (const auto& match : image.globalMatch(sheet.text)) {
            ++images;
            EXPECT_TRUE(std::filesystem::is_regular_file(folder / match.captured(1).toStdString()))
                << sheet.file << ": " << match.captured(1).toStdString();
        }
        // Without this, a sheet in which the pattern matched nothing would pass unchecked.
        EXPECT_GT(images, 0) << sheet.file;
    }
}

TEST(SkinSheets, AMissingStyleFileOrAnIndexWithoutASkinGivesNone)
{
    qvtest::TempDir styles;
    qvtest::WriteFile(styles / "Office2007.qss", "QMenuBar { color: navy; }");
    const std::string folder = styles.str() + "/";
    const SkinSheet office = ReadSkinSheet(folder, 0);
    EXPECT_EQ(office.file, folder + "Office2007.qss");
    EXPECT_EQ(office.text, "QMenuBar { color: navy; }");
    // Indexes 1, 2, 4 and 5 have a skin whose file is absent from this folder, while 3, 6 and -1
    // have no skin; both kinds give the same empty result.
    for (int skin : {1, 2, 3, 4, 5, 6, -1}) {
        const SkinSheet none = ReadSkinSheet(folder, skin);
        EXPECT_TRUE(none.file.empty()) << skin;
        EXPECT_TRUE(none.text.isEmpty()) << skin;
    }
}

} // namespace
