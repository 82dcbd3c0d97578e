// The news board: shown when NEWS.RTF is newer than the time the profile keeps, once per change,
// at the poll and on demand; at most 64,000 bytes of the file are read.
#include "CDeskApp.h"
#include "CMainFrame.h"
#include "CNewsBoardDlg.h"
#include "CRtfEditCtrl.h"
#include "DeskFixture.h"
#include "DeskSession.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "TechProfile.h"

#include <QDateTime>
#include <QFile>

#include <fstream>

namespace {

// Closes every news board as soon as it is shown and counts them.
class BoardCloser : public QObject
{
public:
    // Filtering on the application sees events before their widgets do, so a board opened by
    // PollNotifications() is caught without a pointer to it.
    BoardCloser() { qApp->installEventFilter(this); }
    ~BoardCloser() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The name test must come first, because the static_cast below relies on it.
        if (event->type() == QEvent::Show && watched->objectName() == "NewsBoardDlg") {
            ++shown;
            auto* board = static_cast<CNewsBoardDlg*>(watched);
            // accept() is left to the event loop so that the board is not closed inside its own
            // Show event. With board as context, the call is dropped if the board is destroyed
            // first.
            QTimer::singleShot(0, board, [board] { board->accept(); });
        }
        return false;
    }
};

class NewsBoardTest : public LoggedInTest
{
protected:
    std::string news = dataDir + "/NEWS.RTF";

    void WriteNews(const std::string& text, int minutes) { WriteFileAt(news, text, minutes); }
};

TEST_F(NewsBoardTest, TouchingTheFileShowsTheBoardAtTheNextPollOnce)
{
    BoardCloser closer;
    frame->PollNotifications(0);
    EXPECT_EQ(closer.shown, 0) << "no NEWS.RTF";

    struct Step
    {
        const char* name;
        int minutes; // the file's new time; 0 leaves it
        int silent;
        int shownAfter;
    };
    // The steps build on one another and shownAfter is a running total. The silent poll at -20
    // leaves it at 1 and the next poll raises it to 2, so a silent poll must not mark the file as
    // seen. A file at -60 is older than the kept -20, so the total stays at 2.
    const Step steps[] = {
        {"a new technician sees the first file", -30, 0, 1},
        {"the same file again", 0, 0, 1},
        {"touched, but the poll is silent", -20, 1, 1},
        {"the next poll with notices shows it", 0, 0, 2},
        {"only once", 0, 0, 2},
        {"an older copy is not news", -60, 0, 2},
        {"touched again", -10, 0, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.minutes != 0)
            WriteNews("{\\rtf1 News}", s.minutes);
        frame->PollNotifications(s.silent);
        EXPECT_EQ(closer.shown, s.shownAfter);
    }
}

TEST_F(NewsBoardTest, TheBoardKeepsTheTimeAndReadsAtMost64000Bytes)
{
    std::string text = "{\\rtf1 ";
    // Makes exactly 70000 bytes: 7 for the opening, 69992 x's and the brace. The first 64000 hold
    // the opening and 63993 x's, so the board must show text whose closing brace is cut off.
    text += std::string(70000 - text.size() - 1, 'x') + "}";
    WriteNews(text, -5);
    const uint64_t fileTime = *CNewsBoardDlg::FileTime(news);

    CNewsBoardDlg board(frame);
    ASSERT_TRUE(board.InitDialog());
    EXPECT_FALSE(board.IsEnded());
    EXPECT_EQ(board.windowTitle(), "Quorvane NewsBoard");
    EXPECT_EQ(board.Item<CRtfEditCtrl>(CNewsBoardDlg::IDC_NEWS_TEXT)->toPlainText().size(),
              64000 - 7);
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    EXPECT_EQ(uint64_t(g_pTechProfile->dwNewsTimeHigh) << 32 | g_pTechProfile->dwNewsTimeLow,
              fileTime)
        << "shown on demand, the file counts as seen";
    EXPECT_EQ(board.HasNewNews(), 0);

    WriteNews("{\\rtf1 Server maintenance on {\\b Friday}.}", 5);
    CNewsBoardDlg shown(frame);
    shown.InitDialog();
    shown.resize(520, 420);
    qvtest::SaveScreenshot(&shown, "news-board");
}

TEST_F(NewsBoardTest, WithoutTheFileTheBoardOnDemandClosesAtOnce)
{
    CNewsBoardDlg board(frame);
    // With no news file written in this test, InitDialog() itself has to end the dialog.
    board.InitDialog();
    EXPECT_TRUE(board.IsEnded());
    EXPECT_EQ(board.ModalResult(), IDCANCEL);
    EXPECT_EQ(board.HasNewNews(), 0);
}

} // namespace
