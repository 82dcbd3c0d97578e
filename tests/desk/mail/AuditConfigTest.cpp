// The audit configuration dialog and the viewer's start: QVAUDIT.INI written key by key into a
// copy of the default, the collector copied beside it, the overwrite questions, and what the
// viewer is started with.
#include "AuditLaunch.h"
#include "CAuditConfigDlg.h"
#include "CAuditFileReader.h"
#include "DataTestUtil.h"
#include "DemoDirectory.h"
#include "DeskPaths.h"
#include "IniFile.h"
#include "Launcher.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "ShellRecorder.h"

#include <QLineEdit>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Runs the audit configuration dialog and the viewer's start against real files under `env.dir`.
// SetUp lays down a collector and a default configuration in QVAUDIT and an empty target folder;
// Open() then builds a dialog on them, and WriteConfiguration() or OnOK() fills the target, which
// the tests read back from disk. Expected message boxes have to be queued in `ui` before the call
// that shows them. Starts of the viewer land in `starts` instead of launching a process, unless a
// test takes that recorder away. The closing test leaves the fixture aside and checks the
// generated demo directory.
const char kSection[] = "Quorvane Audit Settings";
// The explicit length carries the string past the embedded NUL. Built from the literal alone it
// would end after three bytes, and a copy that stopped at a NUL would still compare equal.
const std::string kCollector = std::string("MZ\x90\0collector", 12);

// The members are public because the case tables of RefusalsKeepTheDialogOpen reach them through
// an AuditConfig reference, which protected access would not allow from a derived test class.
class AuditConfig : public testing::Test
{
public:
    DataEnvironment env;
    qvtest::ScriptedUi ui;
    qvtest::ShellRecorder shell;
    // Filled in call order by the starter that SetUp installs. A test that loops over cases must
    // clear it, or its indexes point at the starts of an earlier case.
    std::vector<AuditViewerStart> starts;
    // What the recording starter reports back. 42 counts as a successful start, so ViewUserAudit
    // returns 1; a test sets an error code here to get the failure message and a result of 0.
    int startCode = 42;

    fs::path Audits() const { return env.dir / "QVAUDIT"; }
    fs::path Target() const { return env.dir / "target"; }

    void SetUp() override
    {
        // The program folder is a global that several tests overwrite, so the whole buffer is kept
        // here and put back in TearDown. `m_savedProgramDir` must be at least as large as
        // `g_szProgramDir`.
        std::memcpy(m_savedProgramDir, g_szProgramDir, sizeof g_szProgramDir);
        fs::create_directories(Audits());
        fs::create_directories(Target());
        qvtest::WriteFile(Audits() / "QVUAUDIT.EXE", kCollector);
        // GetMemory is in lower case so that a rewritten value, TRUE, can be told from one merely
        // copied. CollectorVersion and the Schedule section are not the dialog's own, and show
        // that the rest of the default survives.
        WriteDefault("[Quorvane Audit Settings]\r\nCollectorVersion=3\r\nGetMemory=true\r\n"
                     "ReturnInfoTo=\\\\server\\audits\r\n[Schedule]\r\nHour=9\r\n");
        // The lambda holds `this`, so it must not outlive the fixture; TearDown replaces it with
        // an empty function.
        SetAuditViewerStarter([this](const AuditViewerStart& start) {
            starts.push_back(start);
            return startCode;
        });
        SetFolderBrowser({});
    }
    // Puts the process-wide state back so that no test sees another's program folder, starter or
    // folder chooser. The last check fails any test that scripted a message box which never
    // appeared, so single tests need not repeat it.
    void TearDown() override
    {
        std::memcpy(g_szProgramDir, m_savedProgramDir, sizeof g_szProgramDir);
        SetAuditViewerStarter({});
        SetFolderBrowser({});
        EXPECT_TRUE(ui.Done()) << "a scripted box was not shown";
    }
    void WriteDefault(const std::string& text)
    {
        qvtest::WriteFile(Audits() / "QVAUDIT.INI", text);
    }

    // InitDialog reads the default configuration, so a test that wants another one must write it
    // before calling this. The target folder is entered afterwards, which gives each test a valid
    // place to save unless it changes the field. The caller owns the dialog.
    std::unique_ptr<CAuditConfigDlg> Open(const std::string& number = "42")
    {
        auto dlg = std::make_unique<CAuditConfigDlg>();
        dlg->SetUserName("Jane Doe");
        dlg->SetUserNumber(number);
        dlg->InitDialog();
        dlg->SetDlgItemText(CAuditConfigDlg::IDC_SAVE_TO,
                            QString::fromStdString(Target().string()));
        return dlg;
    }
    char m_savedProgramDir[260] = {};

    // Reads from the target, not from the default. The fallback "missing" separates an absent key
    // from one written with an empty value, which comes back as "".
    std::string Value(const char* key) const
    {
        return qv::os::GetPrivateProfileString(kSection, key, "missing", Target() / "QVAUDIT.INI");
    }
};

TEST_F(AuditConfig, WritesTheUsersKeysInOrderIntoACopyOfTheDefault)
{
    // The default already ticks the memory box, so with the three ticks below four switches should
    // be written as TRUE and the others as FALSE.
    auto dlg = Open("42");
    dlg->CheckDlgButton(CAuditConfigDlg::IDC_SYSTEM, BST_CHECKED);
    dlg->CheckDlgButton(CAuditConfigDlg::IDC_FRIDAY, BST_CHECKED);
    dlg->CheckDlgButton(CAuditConfigDlg::IDC_AUTO_EXIT, BST_CHECKED);
    // An assertion rather than an expectation, since everything below reads the files this call
    // writes.
    ASSERT_EQ(dlg->WriteConfiguration(), 1);

    EXPECT_EQ(qvtest::ReadFile(Target() / "QVUAUDIT.EXE"), kCollector);
    qv::os::IniFile ini;
    ASSERT_TRUE(ini.Load(Target() / "QVAUDIT.INI"));
    // Keys of the default stay where they were; the others follow in the order written.
    const std::vector<std::string> keys
        = {"CollectorVersion", "GetMemory",    "ReturnInfoTo", "UserName",    "UserNumber",
           "GetSystem",        "GetHarddrive", "GetNetwork",   "GetSoftware", "RunMonday",
           "RunTuesday",       "RunWednesday", "RunThursday",  "RunFriday",   "RunSaturday",
           "RunSunday",        "StackTabs",    "GatherInfo",   "AutoExit",    "Run1TimeADay"};
    EXPECT_EQ(ini.Keys(kSection), keys);
    // Checked in the raw bytes because reading through IniFile would hide the line ending and any
    // spaces around the equals sign.
    EXPECT_NE(qvtest::ReadFile(Target() / "QVAUDIT.INI").find("UserNumber=000042\r\n"),
              std::string::npos);
    // GetMemory was "true" in the default and is now "TRUE": an existing key keeps its position
    // but gets a new value. ReturnInfoTo passes unchanged from the default through the dialog's
    // field.
    const struct
    {
        const char *key, *value;
    } values[] = {
        {"CollectorVersion", "3"}, {"UserName", "Jane Doe"}, {"ReturnInfoTo", "\\\\server\\audits"},
        {"GetMemory", "TRUE"},     {"GetSystem", "TRUE"},    {"GetHarddrive", "FALSE"},
        {"RunFriday", "TRUE"},     {"RunMonday", "FALSE"},   {"AutoExit", "TRUE"},
        {"Run1TimeADay", "FALSE"}};
    for (const auto& v : values)
        EXPECT_EQ(Value(v.key), v.value) << v.key;
    EXPECT_EQ(ini.Get("Schedule", "Hour"), "9") << "another section of the default is kept";
    EXPECT_TRUE(dlg->ModalResult() == 0) << "WriteConfiguration alone does not close";
}

TEST_F(AuditConfig, AFreshDefaultGetsTheKeysExactlyInTheWrittenOrder)
{
    // With only the section header present, no key has an earlier position to keep. ReturnInfoTo
    // therefore comes third here, while in the test above it stood before UserName.
    WriteDefault("[Quorvane Audit Settings]\r\n");
    auto dlg = Open("123456");
    ASSERT_EQ(dlg->WriteConfiguration(), 1);
    qv::os::IniFile ini;
    ASSERT_TRUE(ini.Load(Target() / "QVAUDIT.INI"));
    std::vector<std::string> keys = {"UserName", "UserNumber", "ReturnInfoTo"};
    // The expected order comes from the same table the dialog's switches are listed in, so a new
    // switch is followed here by itself. The literal list in the test above is what pins the
    // actual names and their order.
    for (const AuditSwitchKey& entry : kAuditSwitchKeys)
        keys.push_back(entry.key);
    EXPECT_EQ(ini.Keys(kSection), keys);
    EXPECT_EQ(Value("UserNumber"), "123456");
    // An empty string, not "missing": the key is written even when no results folder is given.
    EXPECT_EQ(Value("ReturnInfoTo"), "");
}

TEST_F(AuditConfig, UserNumbersAreZeroPaddedToSixCharacters)
{
    const struct
    {
        // Padding works on characters, not on a numeric value: "A1" gets four zeros, and the empty
        // number becomes six. Seven characters are already too long to pad and come back whole
        // rather than cut.
        const char *number, *padded;
    } cases[] = {{"42", "000042"},     {"7", "000007"},        {"", "000000"},
                 {"123456", "123456"}, {"1234567", "1234567"}, {"A1", "0000A1"}};
    for (const auto& c : cases)
        EXPECT_EQ(PadAuditUserNumber(c.number), c.padded) << c.number;
}

TEST_F(AuditConfig, TheDefaultsTickTheirBoxesAndFillTheResultsFolder)
{
    const struct
    {
        const char* name;
        std::string ini; // empty: no default file
        std::vector<int> ticked;
        const char* returnTo;
    } cases[] = {
        {"switches in any case",
         "[Quorvane Audit Settings]\r\nGetSystem=TRUE\r\nRunSunday=true\r\nAutoExit=True\r\n"
         "GetMemory=yes\r\nStackTabs=FALSE\r\nReturnInfoTo=C:\\Audits\r\n",
         {CAuditConfigDlg::IDC_SYSTEM, CAuditConfigDlg::IDC_SUNDAY, CAuditConfigDlg::IDC_AUTO_EXIT},
         "C:\\Audits"},
        {"NOSURE as results folder",
         "[Quorvane Audit Settings]\r\nReturnInfoTo=NOSURE\r\n",
         {},
         ""},
        {"no results folder",
         "[Quorvane Audit Settings]\r\nGetNetwork=TRUE\r\n",
         {CAuditConfigDlg::IDC_NETWORK},
         ""},
        {"no default file", "", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp's default, or the one of the case before, would otherwise still be there when the
        // last case expects no file.
        fs::remove(Audits() / "QVAUDIT.INI");
        if (!c.ini.empty())
            WriteDefault(c.ini);
        auto dlg = Open();
        // Going through the whole switch table, not just the expected ids, also catches a box that
        // was ticked by mistake.
        for (const AuditSwitchKey& entry : kAuditSwitchKeys) {
            const bool expected
                = std::find(c.ticked.begin(), c.ticked.end(), entry.id) != c.ticked.end();
            EXPECT_EQ(dlg->IsDlgButtonChecked(entry.id), expected ? BST_CHECKED : BST_UNCHECKED)
                << entry.key;
        }
        EXPECT_EQ(dlg->GetDlgItemText(CAuditConfigDlg::IDC_RETURN_TO), c.returnTo);
    }
}

TEST_F(AuditConfig, TheOverwriteQuestionsGuardTheTargetsFiles)
{
    const struct
    {
        const char* name;
        // The length of the list matters as well: a single IDNO says that the second question must
        // not be asked once the collector was refused.
        std::vector<int> answers; // to the collector's question, then the configuration's
        int result;
        bool collectorReplaced, iniWritten;
    } cases[] = {
        {"No for the collector", {IDNO}, 0, false, false},
        {"Yes, then No for the configuration", {IDYES, IDNO}, 0, true, false},
        {"Yes to both", {IDYES, IDYES}, 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written anew for each case, because an earlier case may have replaced
        // them and the questions appear only when the targets exist.
        qvtest::WriteFile(Target() / "QVUAUDIT.EXE", "old collector");
        qvtest::WriteFile(Target() / "QVAUDIT.INI", "old configuration");
        const QString questions[] = {"QVUAUDIT.EXE already exist, do you want to over write",
                                     "QVAUDIT.INI already exist, do you want to over write"};
        // Queued in the order they are asked, collector first. Only as many as there are answers
        // are scripted.
        for (size_t i = 0; i < c.answers.size(); ++i)
            ui.ExpectMessage(questions[i], c.answers[i]);
        auto dlg = Open();
        EXPECT_EQ(dlg->WriteConfiguration(), c.result);
        // After Yes and then No the new collector stays beside the old configuration. The first
        // copy is not undone when the second is refused.
        EXPECT_EQ(qvtest::ReadFile(Target() / "QVUAUDIT.EXE"),
                  c.collectorReplaced ? kCollector : "old collector");
        if (c.iniWritten)
            EXPECT_EQ(Value("UserNumber"), "000042");
        else
            EXPECT_EQ(qvtest::ReadFile(Target() / "QVAUDIT.INI"), "old configuration");
        // Checked within the loop so that an unasked question is reported under its own case and
        // does not carry over into the next.
        EXPECT_TRUE(ui.Done());
    }
}

TEST_F(AuditConfig, RefusalsKeepTheDialogOpen)
{
    const struct
    {
        const char* name;
        // Runs after Open(), so the dialog starts from a complete folder and the fault appears
        // only between opening and saving. The message is a function too, since its paths depend
        // on the fixture's folder.
        std::function<void(AuditConfig&, CAuditConfigDlg&)> arrange;
        std::function<QString(AuditConfig&)> message;
    } cases[] = {
        {"no target folder",
         [](AuditConfig&, CAuditConfigDlg& dlg) {
             dlg.SetDlgItemText(CAuditConfigDlg::IDC_SAVE_TO, {});
         },
         [](AuditConfig&) {
             return QStringLiteral("You have not selected a directory to save this configuration.");
         }},
        {"no collector in the audit folder",
         [](AuditConfig& t, CAuditConfigDlg&) { fs::remove(t.Audits() / "QVUAUDIT.EXE"); },
         [](AuditConfig& t) {
             // The message names the file that is at fault. A missing source is given by its path
             // in the audit folder, while the case below, where the source exists, names the
             // destination that could not be written.
             return QStringLiteral("Can not copy or find file: ")
                 + QString::fromStdString((t.Audits() / "QVUAUDIT.EXE").string());
         }},
        {"a target folder that does not exist",
         [](AuditConfig& t, CAuditConfigDlg& dlg) {
             dlg.SetDlgItemText(CAuditConfigDlg::IDC_SAVE_TO,
                                QString::fromStdString((t.env.dir / "none").string()));
         },
         [](AuditConfig& t) {
             return QStringLiteral("Can not copy or find file: ")
                 + QString::fromStdString((t.env.dir / "none" / "QVUAUDIT.EXE").string());
         }},
        {"no default configuration",
         [](AuditConfig& t, CAuditConfigDlg&) { fs::remove(t.Audits() / "QVAUDIT.INI"); },
         [](AuditConfig& t) {
             return QStringLiteral("Can not copy or find file: ")
                 + QString::fromStdString((t.Audits() / "QVAUDIT.INI").string());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the collector that the second case deletes. The default configuration is not
        // restored, which works because the case that deletes it is the last one; a case added
        // after it would have to write it again.
        qvtest::WriteFile(Audits() / "QVUAUDIT.EXE", kCollector);
        auto dlg = Open();
        c.arrange(*this, *dlg);
        ui.ExpectMessage(c.message(*this));
        // OnOK is used instead of WriteConfiguration because staying open after a refusal is part
        // of what is tested.
        dlg->OnOK();
        EXPECT_FALSE(dlg->IsEnded());
        EXPECT_FALSE(fs::exists(Target() / "QVAUDIT.INI"));
    }
}

TEST_F(AuditConfig, TemplatesAreFoundWhateverTheCaseOfTheirNames)
{
    // On a file system that tells cases apart, the usual names no longer exist after these
    // renames, so a plain open would fail. The copies in the target are still expected under the
    // upper-case names.
    fs::rename(Audits() / "QVUAUDIT.EXE", Audits() / "qvuaudit.exe");
    fs::rename(Audits() / "QVAUDIT.INI", Audits() / "QvAudit.ini");
    auto dlg = Open();
    // GetMemory=true can only have come from the renamed configuration, so a ticked box proves it
    // was found when the dialog opened.
    EXPECT_EQ(dlg->IsDlgButtonChecked(CAuditConfigDlg::IDC_MEMORY), BST_CHECKED);
    ASSERT_EQ(dlg->WriteConfiguration(), 1);
    EXPECT_EQ(qvtest::ReadFile(Target() / "QVUAUDIT.EXE"), kCollector);
    EXPECT_EQ(Value("CollectorVersion"), "3");
}

TEST_F(AuditConfig, OkClosesOnceTheConfigurationIsWritten)
{
    auto dlg = Open();
    dlg->OnOK();
    EXPECT_TRUE(dlg->IsEnded());
    EXPECT_EQ(dlg->ModalResult(), IDOK);
    EXPECT_EQ(Value("UserName"), "Jane Doe");
}

TEST_F(AuditConfig, SelectAllButtonsTickTheirGroupAndNeverUntick)
{
    // SetUp's default would tick the memory box in advance and spoil the cases that expect it
    // clear.
    WriteDefault("[Quorvane Audit Settings]\r\n");
    const struct
    {
        int button;
        std::vector<int> ticked;
    } cases[] = {
        {CAuditConfigDlg::IDC_SELECT_INFO, {9331, 1097, 1107, 1118, 9332}},
        {CAuditConfigDlg::IDC_SELECT_DAYS, {9333, 1100, 1111, 1119, 9334, 1121, 9335}},
        {CAuditConfigDlg::IDC_SELECT_OPTIONS, {9336, 1102, 1113, 1122}},
        {CAuditConfigDlg::IDC_SELECT_ALL,
         {9331, 1097, 1107, 1118, 9332, 9333, 1100, 1111, 1119, 9334, 1121, 9335, 9336, 1102, 1113,
          1122}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // A new dialog for each button, since ticks left by the previous group would look like
        // ticks of this one.
        auto dlg = Open();
        dlg->OnCommand(c.button);
        dlg->OnCommand(c.button); // a second press leaves them ticked
        for (const AuditSwitchKey& entry : kAuditSwitchKeys) {
            const bool expected
                = std::find(c.ticked.begin(), c.ticked.end(), entry.id) != c.ticked.end();
            EXPECT_EQ(dlg->IsDlgButtonChecked(entry.id), expected ? 1 : 0) << entry.key;
        }
    }
}

TEST_F(AuditConfig, TheFolderButtonsPutTheChosenFolderEvenWhenCancelled)
{
    std::vector<QString> titles;
    // Used up from the front, one answer for each press. The empty second answer stands for a
    // cancelled chooser.
    std::vector<QString> answers = {"/srv/audits", ""};
    // The lambda refers to this test's local variables and may be called only until the test
    // returns; TearDown then removes it.
    SetFolderBrowser([&](QWidget*, const QString& title) {
        titles.push_back(title);
        const QString answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    auto dlg = Open();
    dlg->OnCommand(CAuditConfigDlg::IDC_BROWSE_RETURN);
    EXPECT_EQ(dlg->GetDlgItemText(CAuditConfigDlg::IDC_RETURN_TO), "/srv/audits");
    dlg->OnCommand(CAuditConfigDlg::IDC_BROWSE_SAVE);
    // Open() had put the target folder into this field, so an empty text shows that cancelling
    // clears the earlier entry rather than keeping it.
    EXPECT_EQ(dlg->GetDlgItemText(CAuditConfigDlg::IDC_SAVE_TO), "");
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0], "Choose the directory where you want the audit information to be saved.");
    EXPECT_EQ(titles[1], "Choose the directory where you want to save this audit configuration.");
}

TEST_F(AuditConfig, HelpOpensItsTopic)
{
    fs::create_directories(env.dir / "help");
    qvtest::WriteFile(env.dir / "help" / "Quorvane_Version_8.htm", "<html></html>");
    auto dlg = Open();
    dlg->OnCommand(CAuditConfigDlg::IDC_HELP);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].fileName(), "Quorvane_Version_8.htm");
    // The topic number travels as the fragment of the address, apart from the file name checked
    // above.
    EXPECT_EQ(shell.opened[0].fragment(), "2001");
}

TEST_F(AuditConfig, RendersTheDialog)
{
    auto dlg = Open();
    dlg->OnCommand(CAuditConfigDlg::IDC_SELECT_INFO);
    dlg->show();
    EXPECT_FALSE(qvtest::SaveScreenshot(dlg.get(), "AuditConfigDlg").empty());
}

// The viewer: the installed program, the user on its command line, its working folder and its
// audit folder in the environment.
TEST_F(AuditConfig, TheViewerStartsWithTheUserTheWorkingFolderAndTheAuditFolder)
{
    // The folder need not exist here: the recorder starts nothing, and only the composed program
    // path is compared.
    DataEnvironment::SetFolder(g_szProgramDir, (env.dir / "bin").string());
    // Created in lower case while the configuration says RESULTS. The expected working folder is
    // the name as it stands on disk, so the lookup must ignore case and return the real spelling.
    fs::create_directories(env.dir / "results");
    const QString audits = QString::fromStdString(Audits().string());
    const struct
    {
        const char* name;
        std::string ini;
        // There are three outcomes: a folder found here is used as it is, a path that cannot be
        // found here falls back to the audit folder, and NOSURE or no entry gives an empty working
        // folder.
        QString workingFolder;
    } cases[] = {
        {"a results folder here",
         "[Quorvane Audit Settings]\r\nReturnInfoTo=" + (env.dir / "RESULTS").string() + "\r\n",
         QString::fromStdString((env.dir / "results").string())},
        {"a results folder of the users' PCs",
         "[Quorvane Audit Settings]\r\nReturnInfoTo=\\\\pc\\x\r\n", audits},
        {"NOSURE", "[Quorvane Audit Settings]\r\nReturnInfoTo=NOSURE\r\n", ""},
        {"no results folder", "[Quorvane Audit Settings]\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteDefault(c.ini);
        starts.clear();
        // The order of these two calls fixes the indexes below: starts[0] is the user's audit,
        // starts[1] the search.
        EXPECT_EQ(ViewUserAudit("42"), 1);
        EXPECT_EQ(SearchAudits(), 1);
        ASSERT_EQ(starts.size(), 2u);
        EXPECT_EQ(starts[0].program,
                  QString::fromStdString((env.dir / "bin" / "qvinventory").string()));
        // The number is padded to six characters before the letter is put in front, so "42"
        // becomes U000042. The search passes no argument at all.
        EXPECT_EQ(starts[0].arguments, QStringList {"U000042"});
        EXPECT_EQ(starts[1].arguments, QStringList {});
        for (const AuditViewerStart& start : starts) {
            EXPECT_EQ(start.workingFolder, c.workingFolder);
            EXPECT_EQ(start.auditFolder, audits);
        }
    }
}

TEST_F(AuditConfig, TheRealStartGivesTheViewerItsArgumentsFolderAndEnvironment)
{
    // A stand-in viewer that writes what it was given into a pipe the test reads.
    SetAuditViewerStarter({});
    const fs::path bin = env.dir / "bin";
    fs::create_directories(bin);
    fs::create_directories(env.dir / "results");
    // The argument count is printed first, so an extra or a split argument would show. The working
    // folder and QVAUDIT_DIR are reported as the started process sees them.
    qvtest::WriteFile(bin / "qvinventory",
                      "#!/bin/sh\nprintf '%s|%s|%s|%s' \"$#\" \"$1\" \"$(pwd)\" "
                      "\"$QVAUDIT_DIR\" > \"$QV_AUDIT_PIPE\"\n");
    // Without the execute permission the script could not be started as a program.
    fs::permissions(bin / "qvinventory", fs::perms::owner_all);
    const fs::path pipe = env.dir / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    qvtest::ScopedEnv variable("QV_AUDIT_PIPE", pipe.string());
    DataEnvironment::SetFolder(g_szProgramDir, bin.string());
    WriteDefault("[Quorvane Audit Settings]\r\nReturnInfoTo=" + (env.dir / "results").string()
                 + "\r\n");
    // The reading end is opened before the viewer starts, as the script's redirection would
    // otherwise wait for a reader. O_NONBLOCK lets this open return although nobody is writing
    // yet.
    const int fd = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);

    ASSERT_EQ(ViewUserAudit("42"), 1);

    std::string seen;
    // Waiting in poll comes first, because a read before any writer has opened the pipe returns 0
    // and would look like the end. Once the script has written and closed its end, read returns 0
    // and the loop stops with the collected text.
    for (;;) {
        pollfd wait {fd, POLLIN, 0};
        if (poll(&wait, 1, 60000) <= 0) // a bound for a viewer that never writes, not a pause
            break;
        char buffer[512];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        seen.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    // Taken apart: one argument, the user, the results folder as working folder and the audit
    // folder from the environment.
    EXPECT_EQ(seen, "1|U000042|" + (env.dir / "results").string() + "|" + Audits().string());
}

TEST_F(AuditConfig, AViewerThatCannotStartIsReported)
{
    DataEnvironment::SetFolder(g_szProgramDir, (env.dir / "bin").string());
    const QString program = QString::fromStdString((env.dir / "bin" / "qvinventory").string());
    // The recorder now reports a refusal, which must turn into the matching reason in the message
    // and a result of 0.
    startCode = qv::os::SE_ERR_ACCESSDENIED;
    ui.ExpectMessage("Unable to Launch File - " + program
                     + "\n\nReason: The operating system denied access to the specified file.");
    EXPECT_EQ(ViewUserAudit("42"), 0);
    // The desktop's own start: no viewer installed in the program folder.
    SetAuditViewerStarter({});
    ui.ExpectMessage("Unable to Launch File - " + program
                     + "\n\nReason: The specified file was not found.");
    EXPECT_EQ(SearchAudits(), 0);
}

} // namespace

namespace {

// The demo directory that `make run` opens: its default configuration fills the dialog, and its
// audit files read back whole.
TEST(AuditDemo, TheDemoDirectoryHoldsADefaultConfigurationAndAudits)
{
    DataEnvironment env;
    const fs::path demo = env.dir / "demo";
    std::string error;
    ASSERT_TRUE(CreateDemoDirectory(demo.string(), error)) << error;

    // No path is handed to the dialog. It finds the demo's default configuration by itself, so the
    // demo directory must be created before InitDialog runs.
    CAuditConfigDlg dlg;
    dlg.SetUserName("Ann Baker");
    dlg.SetUserNumber("1");
    dlg.InitDialog();
    for (int id : {CAuditConfigDlg::IDC_SYSTEM, CAuditConfigDlg::IDC_SOFTWARE,
                   CAuditConfigDlg::IDC_MONDAY, CAuditConfigDlg::IDC_RUN_ONCE})
        EXPECT_EQ(dlg.IsDlgButtonChecked(id), BST_CHECKED) << id;
    EXPECT_EQ(dlg.IsDlgButtonChecked(CAuditConfigDlg::IDC_SUNDAY), BST_UNCHECKED);
    EXPECT_EQ(dlg.GetDlgItemText(CAuditConfigDlg::IDC_RETURN_TO),
              QString::fromStdString(fs::absolute(demo / "QVAUDIT").string()));
    dlg.show();
    qvtest::SaveScreenshot(&dlg, "AuditConfigDlg-demo");

    for (const char* file : {"000001.aci", "000002.aci"}) {
        SCOPED_TRACE(file);
        CAuditFileReader reader;
        ASSERT_TRUE(reader.Open(demo / "QVAUDIT" / file));
        AuditData audit;
        reader.ReadAll(audit);
        // The first six characters of the file name are the padded user number, so "000001.aci"
        // must hold the audit of user 000001.
        EXPECT_EQ(audit.strUserNumber, std::string(file, 6));
        EXPECT_EQ(audit.bSystem + audit.bMemory + audit.bNetwork, 3);
        // Asserted because the next check reads the second drive.
        ASSERT_EQ(audit.nDrives, 4);
        EXPECT_EQ(audit.drives[1].strUsedPercent, "67.26%");
        EXPECT_EQ(audit.executables.size(), 3u);
        EXPECT_EQ(audit.dlls.size(), 2u);
    }
}

} // namespace
