// The desk program's start-up and shutdown: a scripted login marks the technician online and
// the shutdown clears the mark; a second start of the real program finds the running one,
// brings it to the front and ends without touching a file.
#include "CDeskApp.h"
#include "CMainFrame.h"
#include "DeskFixture.h"
#include "DeskSession.h"
#include "MessageBox.h"
#include "ScriptedUi.h"
#include "SpellDictionaries.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

using DeskAppTest = DeskFixture;

// Most of these tests run CDeskApp inside the test process: a connection setting is added,
// AnswerLogin prepares the answer before InitInstance asks for it, and ExitInstance ends the run.
// What outlives the app object, namely the online marks and the settings file, shows what each run
// did. The second-start test needs separate processes, so desk_first holds the running desk while
// the real program is started beside it. The two sides then take turns through the files ready,
// raised and done.
TEST_F(DeskAppTest, AScriptedLoginMarksTheTechnicianOnlineAndShutdownClearsIt)
{
    PrivateSession session;
    AddSetting(1, "Main", dataDir, "", kSettingDefault);
    CDeskApp app;
    AnswerLogin("JD", "secret");
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.MainFrame(), nullptr);
    EXPECT_EQ(app.MainFrame()->objectName(), "MainFrame");
    EXPECT_TRUE(app.MainFrame()->isVisible());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == "SplashDlg" && w->isVisible()) << "the splash is gone";
    EXPECT_STREQ(g_szVersion, "8.01.2573.0008");
    EXPECT_EQ(OnlineList(), "JD");
    EXPECT_FALSE(app.UsesMapi());

    app.ExitInstance();
    EXPECT_EQ(OnlineList(), "");
    // JD is put back online by hand, so a second shutdown that cleared the mark again would show
    // in the list.
    g_CBSync().SetOnline("JD", 1);
    EXPECT_EQ(app.Shutdown(1), 0);
    EXPECT_EQ(OnlineList(), "JD") << "a second shutdown does nothing";
}

TEST_F(DeskAppTest, ACancelledLoginEndsTheStartUp)
{
    PrivateSession session;
    AddSetting(1, "Main", dataDir, "JD", kSettingDefault);
    CDeskApp app;
    AnswerLogin("JD", "secret", false);
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.MainFrame(), nullptr);
    // ExitInstance also has to cope with a start that stopped at the login and made no main
    // window.
    app.ExitInstance();
    EXPECT_EQ(OnlineList(), "");
}

TEST_F(DeskAppTest, OnlyUseMapiInLowerCaseSelectsMapi)
{
    PrivateSession session;
    AddSetting(1, "Main", dataDir, "", kSettingDefault);
    // The first seven letters decide: "usemapix" counts in spite of its extra letter, "UseMapi"
    // differs in case and "usemap" is one letter short.
    const std::pair<const char*, bool> cases[]
        = {{"usemapix", true}, {"UseMapi", false}, {"usemap", false}};
    for (const auto& [word, mapi] : cases) {
        SCOPED_TRACE(word);
        CDeskApp app;
        AnswerLogin("AL", "");
        char program[] = "qvdesk";
        std::string text = word;
        char* argv[] = {program, text.data(), nullptr};
        ASSERT_TRUE(app.InitInstance(2, argv));
        EXPECT_EQ(app.UsesMapi(), mapi);
        app.ExitInstance();
    }
}

TEST_F(DeskAppTest, TheDateShiftRunsOnceAndMarksTheSettingsBlock)
{
    PrivateSession session;
    AddSetting(1, "Main", dataDir, "", kSettingDefault);
    int shifts = 0;
    // DateShift gives a reference to a replaceable function. The real one is kept here and put
    // back after the runs, because the replacement refers to this test's local counter.
    const std::function<int()> dataLayerShift = CDeskApp::DateShift();
    CDeskApp::DateShift() = [&] {
        ++shifts;
        return 1;
    };
    // The first run calls the shift and marks the settings file; the second is a new app object
    // that finds the mark there, so the count stays at 1.
    for (int run = 0; run < 2; ++run) {
        CDeskApp app;
        AnswerLogin("JD", "secret");
        ASSERT_TRUE(app.InitInstance());
        app.ExitInstance();
    }
    CDeskApp::DateShift() = dataLayerShift;
    EXPECT_EQ(shifts, 1);
    const std::string block = qvtest::ReadFile(CSettingsFile::FilePath());
    ASSERT_GT(block.size(), 497u);
    EXPECT_EQ(block[497], 1);
}

TEST_F(DeskAppTest, MissingSpellFilesAreReportedOnceAndTheStartGoesOn)
{
    PrivateSession session;
    AddSetting(1, "Main", dataDir, "", kSettingDefault);
    std::string block = qvtest::ReadFile(CSettingsFile::FilePath());
    ASSERT_GT(block.size(), 535u);
    // Changed in the file before the app starts, since the start takes its settings from there.
    block[534] = 1;
    qvtest::WriteFile(CSettingsFile::FilePath(), block);
    qvtest::ScriptedUi ui;
    ui.ExpectMessage("Unable to load spellcheck files, spellcheck has been disabled; contact "
                     "tech support for more information.");
    CDeskApp app;
    AnswerLogin("JD", "secret");
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(g_pSpellChecker, nullptr);
    app.ExitInstance();
    EXPECT_TRUE(ui.Done());
    // Done covers the expected box; the count shows that no second one followed.
    EXPECT_EQ(ui.messages.size(), 1u);
}

// Every file under a folder with its size and modification time.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> Snapshot(const fs::path& dir)
{
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
    // Folders are entered with size 0, but their modification time still shows an entry made or
    // removed inside them.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        files[e.path().string()]
            = {e.is_regular_file() ? e.file_size() : 0, fs::last_write_time(e.path())};
    return files;
}

bool WaitForFile(const fs::path& file)
{
    // The steady clock keeps the minute's limit independent of changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(file)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace

// The first instance: logs in as JD, minimises its window and tells the test it is ready
// (file args[1]). Once something brings the window back it says so (args[2]) and ends when the
// test has looked at the files (args[3]); after a minute it gives up.
QV_TEST_CHILD(desk_first)
{
    // Each way to fail has its own exit code, which the parent test prints: 4 no data directory, 5
    // no start, 3 time ran out, 6 told to end before the window was raised.
    if (!RegisterDataDirectory(args.at(0)))
        return 4;
    CDeskApp app;
    AnswerLogin("JD", "secret");
    if (!app.InitInstance())
        return 5;
    CMainFrame* frame = app.MainFrame();
    frame->showMinimized();
    // Written only after the window is minimised; otherwise the second start could come first and
    // there would be nothing to bring back.
    qvtest::WriteFile(args.at(1), "ready");
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The check for the file makes this report once, although the timer fires every 10 ms. It
        // comes before the check for the end, so a window raised by then still counts.
        if (!(frame->windowState() & Qt::WindowMinimized) && !fs::exists(args.at(2)))
            qvtest::WriteFile(args.at(2), "raised");
        if (fs::exists(args.at(3)))
            QApplication::exit(fs::exists(args.at(2)) ? 0 : 6);
    });
    watch.start(10);
    QTimer::singleShot(60000, [] { QApplication::exit(3); });
    const int rc = QApplication::exec();
    app.ExitInstance();
    return rc;
}

TEST_F(DeskAppTest, ASecondStartRaisesTheFirstAndEndsWithoutTouchingAFile)
{
    PrivateSession session;
    // These files lie outside the data and config folders, so writing them does not disturb the
    // snapshots.
    const fs::path ready = session.home / "ready", raised = session.home / "raised",
                   done = session.home / "done";
    qvtest::ChildProcess first(qvtest::ChildCommand(
        "desk_first", {dataDir, ready.string(), raised.string(), done.string()}));
    ASSERT_TRUE(WaitForFile(ready));
    // Taken once the first instance is ready, when the writes of its own start-up are over.
    const auto data = Snapshot(dataDir);
    const auto config = Snapshot(session.home / "config");

    const std::string qvdesk = (qvtest::BuildDir() / "desk/shell/qvdesk").string();
    // `timeout` ends a second instance that hangs, and its exit code is then not 0.
    const auto second = qvtest::RunProcess({"timeout", "60", qvdesk});
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_TRUE(WaitForFile(raised));
    EXPECT_EQ(Snapshot(dataDir), data);
    EXPECT_EQ(Snapshot(session.home / "config"), config);

    // Only after both comparisons may the first instance end, because its shutdown clears JD's
    // online mark in the data directory.
    qvtest::WriteFile(done, "");
    const auto result = first.Wait();
    EXPECT_EQ(result.exitCode, 0) << result.output;
}
