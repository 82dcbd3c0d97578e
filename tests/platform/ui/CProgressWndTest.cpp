/*
 * Steps a progress window and checks its caption, its bar and how it ends. Begin, or the
 * constructor given a parent, opens the window; stepping moves the bar and the percentage, and
 * PeekAndPump lets clicks and keys through during a loop. After a cancel or Close there is no
 * window any more and the main window is enabled again.
 */
#include "CProgressWnd.h"
#include "Screenshot.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Counts caption changes of a window.
struct TitleChanges : QObject
{
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The comparison adds 1 for a caption change and 0 for other events.
        count += e->type() == QEvent::WindowTitleChange;
        // Returning false passes the event on, so counting does not disturb the window.
        return false;
    }
};

} // namespace

TEST(CProgressWnd, TheCaptionShowsTheWholePercentage)
{
    QWidget main;
    main.show();
    CProgressWnd progress(&main, "Sending");
    progress.SetRange(0, 250, 1);
    TitleChanges changes;
    // Installed after SetRange, so the count covers the steps alone.
    progress.Window()->installEventFilter(&changes);
    for (int i = 0; i < 100; ++i)
        progress.StepIt();
    EXPECT_EQ(progress.Window()->windowTitle(), "Sending [40%]");
    // 100 steps of 250 make 40%. The caption is set only when the whole percentage changes, so 100
    // steps give 40 changes and not 100.
    EXPECT_EQ(changes.count, 40);
    // SetPos returns the new position, not the 100 it had before.
    EXPECT_EQ(progress.SetPos(250), 250);
    EXPECT_EQ(progress.Window()->windowTitle(), "Sending [100%]");
    EXPECT_EQ(progress.Window()->findChild<QProgressBar*>("id12")->value(), 250);
    progress.SetText(QStringLiteral("Message %1 of %2").arg(250).arg(250));
    EXPECT_EQ(progress.Window()->findChild<QLabel*>("id11")->text(), "Message 250 of 250");
    EXPECT_FALSE(qvtest::SaveScreenshot(progress.Window(), "ui-progress-window").empty());
}

TEST(CProgressWnd, CancelStopsTheLoopAndTheMainWindowComesBack)
{
    QWidget main;
    main.show();
    CProgressWnd progress;
    ASSERT_TRUE(progress.Begin("Sending", false, &main));
    EXPECT_FALSE(main.isEnabled());
    progress.SetRange(0, 10);
    int steps = 0;
    for (; steps < 10 && !progress.Cancelled(); ++steps) {
        progress.StepIt();
        // The click comes after the fourth step. The loop then counts that round and stops at its
        // test, so steps is 4.
        if (steps == 3)
            QTest::mouseClick(progress.Window()->findChild<QPushButton*>("id10"), Qt::LeftButton);
        progress.PeekAndPump();
    }
    EXPECT_EQ(steps, 4);
    EXPECT_TRUE(progress.Cancelled());
    // After the cancel the window is gone and the calls do nothing.
    EXPECT_EQ(progress.Window(), nullptr);
    // The position stays at the 4 reached before the cancel, although StepIt is called again.
    EXPECT_EQ(progress.StepIt(), 4);
    progress.Hide();
    progress.Close();
    EXPECT_TRUE(main.isEnabled());
}

TEST(CProgressWnd, EscapeCancelsOnlyWhenAskedTo)
{
    for (bool cancelOnEscape : {true, false}) {
        QWidget main;
        main.show();
        CProgressWnd progress;
        ASSERT_TRUE(progress.Begin("Sending", true, &main));
        // The same flag is given before and after the key press, so Escape meets one setting
        // throughout. With false it must leave the window running.
        progress.PeekAndPump(cancelOnEscape);
        QTest::keyClick(progress.Window(), Qt::Key_Escape);
        progress.PeekAndPump(cancelOnEscape);
        EXPECT_EQ(progress.Cancelled(), cancelOnEscape);
        // In the false round it is Close that removes the window and enables the main one. In the
        // true round it follows a cancel and must do no harm.
        progress.Close();
        EXPECT_TRUE(main.isEnabled());
        EXPECT_EQ(progress.Window(), nullptr);
    }
}
