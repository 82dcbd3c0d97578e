// How-Do-I help: reading HDILIST8.HDI, the menus of the record dialogs and of the main view's
// caption bar, and what a chosen question opens.
#include "CBalloonPopup.h"
#include "CHowDoICaption.h"
#include "CHowDoIList.h"
#include "CThemedButton.h"
#include "DataTestUtil.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "ShellRecorder.h"
#include "TechProfile.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstring>

namespace fs = std::filesystem;

namespace {

// What one parsed topic should hold. For a separator the two texts are not compared, so the tables
// leave them empty.
struct Expected
{
    int owner, ownerTemplate, separator, command, kind, context;
    const char* caption;
    const char* balloon;
};

void ExpectTopics(const std::vector<HowDoITopic>& got, const std::vector<Expected>& want,
                  const char* what)
{
    // Ends this helper before the loop could index past a shorter list. ASSERT_EQ returns from the
    // helper alone, so the calling test goes on with its next case.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        const HowDoITopic& t = got[i];
        const Expected& e = want[i];
        EXPECT_EQ(t.nOwnerCode, e.owner) << what << " #" << i;
        EXPECT_EQ(t.nOwnerTemplate, e.ownerTemplate) << what << " #" << i;
        EXPECT_EQ(t.bSeparator, e.separator) << what << " #" << i;
        EXPECT_EQ(t.nCommandId, e.command) << what << " #" << i;
        EXPECT_EQ(t.nKind, e.kind) << what << " #" << i;
        EXPECT_EQ(t.nHelpContext, e.context) << what << " #" << i;
        if (!e.separator) {
            EXPECT_EQ(t.strCaption, QString::fromLatin1(e.caption)) << what << " #" << i;
            EXPECT_EQ(t.strBalloon, QString::fromLatin1(e.balloon)) << what << " #" << i;
        }
    }
}

TEST(HowDoIParse, ReadsItemsSeparatorsAndHelpTopics)
{
    // An item reads owner;context;caption~~balloon@@, and ^^ on its own ends the list. Command ids
    // count up from 1300 over the whole file, separators included: after a separator with 1300 the
    // next item has 1301. Line ends inside a text become a single newline. In the last case the
    // missing @@ lets the item run on over the end mark, which then becomes part of its balloon
    // text.
    const struct
    {
        const char* what;
        std::string file;
        std::vector<Expected> topics;
    } cases[] = {
        {"comments and empty lines",
         "; a comment\r\n\r\n;another\r\n300;12;Add a ticket~~Press New.@@\r\n^^\r\n",
         {{300, 101, 0, 1300, 0, 12, "Add a ticket", "Press New."}}},
        {"a separator takes an id",
         "300;SEP;@@\r\n300;5;Next~~Answer@@\r\n^^\r\n",
         {{300, 101, 1, 1300, 0, 0, "", ""}, {300, 101, 0, 1301, 0, 5, "Next", "Answer"}}},
        {"& opens the help page",
         "301;&1234;Find a user~~unused@@\r\n^^\r\n",
         {{301, 169, 0, 1300, 1, 1234, "Find a user", "unused"}}},
        {"empty texts become a blank",
         "200;7;~~@@\r\n^^\r\n",
         {{200, 200, 0, 1300, 0, 7, " ", " "}}},
        {"multi-line items",
         "200;1;Two\r\nlines~~First\r\nSecond\r\n@@\r\n^^",
         {{200, 200, 0, 1300, 0, 1, "Two\nlines", "First\nSecond\n"}}},
        {"owners map to their templates",
         "302;1;a~~a@@\r\n307;1;b~~b@@\r\n304;1;c~~c@@\r\n999;1;d~~d@@\r\n^^\r\n",
         {{302, 183, 0, 1300, 0, 1, "a", "a"},
          {307, 192, 0, 1301, 0, 1, "b", "b"},
          {304, 32014, 0, 1302, 0, 1, "c", "c"},
          {999, 0, 0, 1303, 0, 1, "d", "d"}}},
        {"nothing after the end mark",
         "200;1;a~~a@@\r\n^^\r\n200;2;b~~b@@\r\n",
         {{200, 200, 0, 1300, 0, 1, "a", "a"}}},
        {"a missing end mark ends at the end of the file",
         "200;1;a~~a@@\r\n200;2;b~~b",
         {{200, 200, 0, 1300, 0, 1, "a", "a"}, {200, 200, 0, 1301, 0, 2, "b", "b"}}},
        {"an item without @@ ends the list",
         "200;1;a~~a\r\n^^\r\n",
         {{200, 200, 0, 1300, 0, 1, "a", "a\n^^\n"}}},
    };
    for (const auto& c : cases)
        ExpectTopics(ParseHowDoIList(c.file), c.topics, c.what);
}

TEST(HowDoIParse, CutsLongItemsAndBalloonTexts)
{
    const std::string longBalloon(1500, 'b');
    auto topics = ParseHowDoIList("200;1;cap~~" + longBalloon + "@@\r\n^^\r\n");
    ASSERT_EQ(topics.size(), 1u);
    EXPECT_EQ(topics[0].strBalloon.size(), 1000);

    // The limit applies to the whole item, and the six characters of "200;1;" count towards it,
    // which leaves 1994 for the caption.
    const std::string longCaption(2500, 'c');
    topics = ParseHowDoIList("200;1;" + longCaption + "~~x@@\r\n200;2;n~~m@@\r\n^^\r\n");
    // Reading goes on behind the long item's @@, so cutting it neither loses the next item nor
    // turns the cut-off rest into one.
    ASSERT_EQ(topics.size(), 2u);
    EXPECT_EQ(topics[0].strCaption.size(), 2000 - 6) << "the item is cut at 2,000 characters";
    EXPECT_EQ(topics[1].strCaption, "n");
}

// A data directory with a topic list and a help page, and the technician's profile.
class HowDoIFixture : public ::testing::Test
{
protected:
    // Must stay declared before page, whose initializer uses env.dir: members are initialized in
    // the order of their declaration.
    DataEnvironment env;
    qvtest::ShellRecorder shell;
    qvtest::ScriptedUi ui;
    fs::path page = env.dir.path() / "help" / "Quorvane_Version_8.htm";

    void SetUp() override
    {
        EnsureTechProfile();
        std::memset(g_pTechProfile, 0, sizeof(TechProfile));
        fs::create_directories(page.parent_path());
        qvtest::WriteFile(page, "<html></html>");
        // Counted through the file, the items get the command ids 1300 to 1306, with separators at
        // 1301 and 1304. The tests use these numbers, so an item inserted here moves the ones
        // after it. Owner 200 is the main window, 300 belongs to template 101 and 301 to template
        // 169.
        qvtest::WriteFile(env.dir.path() / "HDILIST8.HDI",
                          "; topics\r\n"
                          "200;10;Open a ticket~~Double-click its row.@@\r\n"
                          "200;SEP;@@\r\n"
                          "200;&77;Read the manual~~x@@\r\n"
                          "300;11;Close a ticket~~Press Close Ticket.@@\r\n"
                          "300;SEP;@@\r\n"
                          "301;&1234;Find a user~~x@@\r\n"
                          "301;12;Add a user~~Press New.@@\r\n"
                          "^^\r\n");
        // Drops topics kept from an earlier test, so that the next request reads the file just
        // written.
        CHowDoIList::FreeAll();
    }
    void TearDown() override
    {
        CHowDoIList::FreeAll();
        // Balloons are top-level windows and could outlast the widget that opened them.
        // topLevelWidgets returns its own list, so closing windows inside the loop does not
        // disturb it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<CBalloonPopup*>(w))
                b->Close();
        std::memset(g_pTechProfile, 0, sizeof(TechProfile));
        EXPECT_TRUE(ui.Done());
    }
};

// Writes a menu as strings of caption, equals sign and command id, with a dash for a separator, so
// a whole menu can be compared at once.
QStringList Captions(const QMenu& menu)
{
    QStringList out;
    for (const QAction* a : menu.actions())
        out << (a->isSeparator() ? QStringLiteral("-")
                                 : a->text() + QLatin1Char('=') + a->data().toString());
    return out;
}

TEST_F(HowDoIFixture, EachDialogListsItsOwnTemplatesTopics)
{
    // The ids are those of the whole file, not counted per dialog: the first entry for template
    // 101 is 1303 because three items come before it. A template without topics gets an empty
    // menu, not a null one.
    const struct
    {
        int templateId;
        QStringList menu;
    } cases[] = {
        {101, {"Close a ticket=1303", "-"}},
        {169, {"Find a user=1305", "Add a user=1306"}},
        {183, {}},
    };
    for (const auto& c : cases) {
        CHDIDialog dialog(c.templateId, nullptr);
        dialog.resize(300, 200);
        auto menu = dialog.BuildHowDoIMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Captions(*menu), c.menu) << c.templateId;
    }
}

TEST_F(HowDoIFixture, ADialogUnder100PixelsShowsNoMenu)
{
    CHDIDialog dialog(101, nullptr);
    dialog.resize(300, 99);
    EXPECT_EQ(dialog.BuildHowDoIMenu(), nullptr);
    // The height is tested before the list is loaded. The pointer is null because SetUp freed the
    // topics and nothing has read them since.
    EXPECT_EQ(g_pHowDoITopics, nullptr) << "not even read";
    dialog.resize(300, 100);
    EXPECT_NE(dialog.BuildHowDoIMenu(), nullptr);
}

TEST_F(HowDoIFixture, AMissingListIsReportedAtEveryRequest)
{
    fs::remove(env.dir.path() / "HDILIST8.HDI");
    const QString missing
        = QString::fromStdString((env.dir.path() / "HDILIST8.HDI").string()) + " was not found.";
    // Two messages are expected because a failed read is not remembered: the second menu request
    // tries the file again. Both requests still return a menu, an empty one.
    ui.ExpectMessage(missing).ExpectMessage(missing);
    CHDIDialog dialog(101, nullptr);
    dialog.resize(300, 200);
    EXPECT_TRUE(Captions(*dialog.BuildHowDoIMenu()).isEmpty());
    EXPECT_TRUE(Captions(*dialog.BuildHowDoIMenu()).isEmpty());
}

TEST_F(HowDoIFixture, AHelpTopicOpensTheHelpPageAndNoBalloon)
{
    CHDIDialog dialog(169, nullptr);
    dialog.resize(300, 200);
    dialog.BuildHowDoIMenu();
    // The & before 1234 in the list makes this a help page topic, and the number becomes the
    // fragment of the opened address. Topic 1306 has no such mark and gets a balloon instead.
    dialog.OnHowDoITopic(1305);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].fragment(), "1234");
    EXPECT_EQ(dialog.Balloon(), nullptr);
    EXPECT_EQ(g_pCurrentBalloon, nullptr);

    dialog.OnHowDoITopic(1306);
    ASSERT_NE(dialog.Balloon(), nullptr);
    EXPECT_EQ(dialog.Balloon()->Text(), "Press New.");
    EXPECT_EQ(g_pCurrentBalloon, dialog.Balloon());
    // Another dialog's id, an unknown id: nothing.
    CBalloonPopup* shown = dialog.Balloon();
    // Topic 1303 exists but belongs to template 101; 1600 is not in the list. Neither may touch
    // the balloon already shown.
    dialog.OnHowDoITopic(1303);
    dialog.OnHowDoITopic(1600);
    EXPECT_EQ(dialog.Balloon(), shown);
    EXPECT_EQ(shell.opened.size(), 1u);
}

TEST_F(HowDoIFixture, ABalloonSitsAtTheScreensBottomRight)
{
    CHDIDialog dialog(101, nullptr);
    dialog.resize(300, 200);
    dialog.BuildHowDoIMenu();
    dialog.OnHowDoITopic(1303);
    CBalloonPopup* balloon = dialog.Balloon();
    ASSERT_NE(balloon, nullptr);
    // QRect::right and bottom give the last pixel inside, hence the + 1. The balloon keeps 10 from
    // the right edge and 50 from the bottom: on a 1920 x 1080 screen it would stand at 1920 - 250
    // - 10 = 1660 and 1080 - 400 - 50 = 630.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(balloon->size(), QSize(250, 400));
    EXPECT_EQ(balloon->x(), screen.right() + 1 - 250 - 10);
    EXPECT_EQ(balloon->y(), screen.bottom() + 1 - 400 - 50);
    EXPECT_TRUE(balloon->isVisible());
    // A second topic replaces the balloon.
    dialog.OnHowDoITopic(1303);
    EXPECT_NE(dialog.Balloon(), nullptr);
    EXPECT_EQ(g_pCurrentBalloon, dialog.Balloon());
}

TEST_F(HowDoIFixture, TheHideSwitchTurnsTopicsOff)
{
    // Set before the caption bar is created, since Create decides whether there is a button.
    g_pTechProfile->bHideHowDoI = 1;
    CHDIDialog dialog(169, nullptr);
    dialog.resize(300, 200);
    EXPECT_EQ(dialog.ShowsHowDoI(), 0);
    dialog.BuildHowDoIMenu();
    // One topic of each sort, help page and balloon: the switch has to stop both, even when the
    // handler is called directly.
    dialog.OnHowDoITopic(1305);
    dialog.OnHowDoITopic(1306);
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_EQ(dialog.Balloon(), nullptr);

    CHowDoICaption bar;
    EXPECT_EQ(bar.Create(QStringLiteral("Open Tickets")), 1);
    EXPECT_EQ(bar.Button(), nullptr) << "no button with the switch on";
    bar.OnTopic(1300);
    EXPECT_EQ(bar.Balloon(), nullptr);
}

TEST_F(HowDoIFixture, TheCaptionBarOffersTheMainWindowsTopics)
{
    CHowDoICaption bar;
    bar.resize(700, 30);
    ASSERT_EQ(bar.Create(QStringLiteral("Open Tickets")), 1);
    ASSERT_NE(bar.Button(), nullptr);
    EXPECT_EQ(bar.Button()->text(), "How Do I...");
    EXPECT_EQ(bar.Button()->GetColor(COwnerDrawButton::BTNST_COLOR_BK_OUT), QColor(255, 255, 196));
    EXPECT_FALSE(bar.Button()->IsFlatButton());
    auto menu = bar.BuildHowDoIMenu();
    // Only the items of owner 200 appear. The separator uses up 1301, so the manual has 1302.
    EXPECT_EQ(Captions(*menu), (QStringList {"Open a ticket=1300", "-", "Read the manual=1302"}));

    bar.OnTopic(1302);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].fragment(), "77");
    EXPECT_EQ(bar.Balloon(), nullptr);
    bar.OnTopic(1303); // the Ticket dialog's topic
    EXPECT_EQ(bar.Balloon(), nullptr);
    bar.OnTopic(1300);
    ASSERT_NE(bar.Balloon(), nullptr);
    EXPECT_EQ(bar.Balloon()->Text(), "Double-click its row.");
    EXPECT_FALSE(qvtest::SaveScreenshot(&bar, QStringLiteral("howdoi_caption")).empty());
    EXPECT_FALSE(qvtest::SaveScreenshot(bar.Balloon(), QStringLiteral("howdoi_balloon")).empty());
}

TEST_F(HowDoIFixture, OneBalloonAcrossOwners)
{
    CHowDoICaption bar;
    bar.Create(QStringLiteral("View"));
    CHDIDialog users(169, nullptr);
    users.resize(300, 200);
    CHDIDialog tickets(101, nullptr);
    tickets.resize(300, 200);

    // The caption bar and the two dialogs each keep their own balloon, but g_pCurrentBalloon is
    // shared by them. Through it a new balloon finds and closes the one that another owner opened.
    bar.OnTopic(1300);
    CBalloonPopup* first = bar.Balloon();
    ASSERT_NE(first, nullptr);
    users.BuildHowDoIMenu();
    users.OnHowDoITopic(1306);
    CBalloonPopup* second = users.Balloon();
    // The closed balloon is still asked for its state, so closing has to hide the object without
    // deleting it at once.
    EXPECT_FALSE(first->isVisible()) << "the main view's balloon closes";
    EXPECT_TRUE(second->isVisible());
    // Closing the old balloon must not leave the shared pointer null after the new one has been
    // opened, or the third topic would find nothing to close.
    EXPECT_EQ(g_pCurrentBalloon, second) << "the new one stays current";
    tickets.OnHowDoITopic(1303);
    EXPECT_FALSE(second->isVisible()) << "a third topic elsewhere closes it in turn";
    EXPECT_EQ(g_pCurrentBalloon, tickets.Balloon());
}

TEST(ThemedButton, DrawsLikeTheOwnerDrawnButtonWithoutATheme)
{
    CThemedButton themed(QStringLiteral("How Do I..."), nullptr);
    COwnerDrawButton plain(QStringLiteral("How Do I..."), nullptr);
    // The cast gives both list elements the same pointer type, which the loop over a braced list
    // needs.
    for (COwnerDrawButton* b : {static_cast<COwnerDrawButton*>(&themed), &plain}) {
        b->resize(90, 24);
        b->SetColor(COwnerDrawButton::BTNST_COLOR_BK_OUT, QColor(255, 255, 196));
        b->SetFlat(false);
    }
    // Compares the rendered pixels. The check after SetThemed(true) shows that the theme does
    // change the drawing, so this match is not just two buttons that always look alike.
    EXPECT_EQ(themed.grab().toImage(), plain.grab().toImage());
    themed.SetThemed(true);
    EXPECT_NE(themed.grab().toImage(), plain.grab().toImage());
}

} // namespace
