// The stamp appended to edit controls, and the list of technicians online.
#include "CDeskWindowHelpers.h"
#include "FakeClock.h"
#include "SyncTestUtil.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

using H = CDeskWindowHelpers;

// Fixes what a stamp is built from: the time, the settings block and the technician id in
// g_szCurTechID. The globals outlive a test, so they are reset on both sides of it.
class Stamps : public ::testing::Test
{
protected:
    // With 3 April, month-first 04/03 and day-first 03/04 differ, and 14:30 shows the change to
    // 02:30 PM.
    qvtest::FakeClock clock {2024, 4, 3, 14, 30};

    void SetUp() override
    {
        std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
        std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "%s", "AB");
    }
    void TearDown() override
    {
        std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
        g_szCurTechID[0] = '\0';
    }
};

TEST_F(Stamps, TheLogStampFollowsTheSwitchesOfTheSettingsBlock)
{
    struct Case
    {
        const char* name;
        uint8_t noLineBefore, noLineAfter, noTime, international;
        QString appended;
    };
    // The first two switches and bStampNoTime are negative, so a zeroed block gives the full
    // stamp. In the third row only the leading line break and the time go, and the date turns to
    // 03/04/2024.
    const Case cases[] = {
        {"every part on", 0, 0, 0, 0, " \nAB 04/03/2024 02:30 PM\n"},
        {"no new lines", 1, 1, 0, 0, " AB 04/03/2024 02:30 PM"},
        {"no time, day first", 1, 0, 1, 1, " AB 03/04/2024\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_SystemSettings.bStampNoLineBefore = c.noLineBefore;
        g_SystemSettings.bStampNoLineAfter = c.noLineAfter;
        g_SystemSettings.bStampNoTime = c.noTime;
        g_SystemSettings.bInternationalDates = c.international;
        QPlainTextEdit edit;
        edit.setPlainText("Printer jams.");
        // The caller's flags do not matter for the log stamp.
        H::AppendStampToEdit(&edit, 1, 0, 0, 0, 0, 0);
        EXPECT_EQ(edit.toPlainText(), "Printer jams." + c.appended);
        EXPECT_EQ(edit.textCursor().position(), edit.toPlainText().size());
    }
}

TEST_F(Stamps, OtherModesTakeTheCallersParts)
{
    // The edit sits in a shown, active window because a Qt widget has focus only inside the active
    // window.
    QWidget window;
    auto* edit = new QLineEdit("Called", &window);
    window.show();
    QApplication::setActiveWindow(&window);
    H::AppendStampToEdit(edit, 0, 1, 0, 1, 0, 0);
    EXPECT_EQ(edit->text(), "Called AB 02:30 PM");
    EXPECT_EQ(edit->cursorPosition(), edit->text().size());
    EXPECT_TRUE(edit->hasFocus());
}

TEST(OnlineTechnicians, TheListShowsWhoIsOnline)
{
    SyncEnvironment env;
    env.MakeDataDirectory();
    for (const char* id : {"CD", "AB", "EF"})
        ASSERT_EQ(g_CBSync().AddTechRecord(id), 1);
    QListWidget list;
    // The stale row must vanish even when nobody is online.
    list.addItem("stale");
    EXPECT_EQ(H::ListOnlineTechnicians(&list), 0);
    EXPECT_EQ(list.count(), 0);
    // CD is added and put online before AB, yet AB is listed first.
    g_CBSync().SetOnline("CD", 1);
    g_CBSync().SetOnline("AB", 1);
    EXPECT_EQ(H::ListOnlineTechnicians(&list), 2);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), "AB");
    EXPECT_EQ(list.item(1)->text(), "CD");
    // Without a list box the call still returns the number online.
    EXPECT_EQ(H::ListOnlineTechnicians(nullptr), 2);
}

} // namespace
