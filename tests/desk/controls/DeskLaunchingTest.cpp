// Memo files, launching files and the system's programs, help pages, the clipboard and the
// delete question, with the desktop and the person scripted.
#include "CBTick.h"
#include "CBUser.h"
#include "CDeskWindowHelpers.h"
#include "DataTestUtil.h"
#include "DemoDirectory.h"
#include "Launcher.h"
#include "MemoFiles.h"
#include "MessageBox.h"
#include "ScriptedUi.h"
#include "ShellRecorder.h"
#include "TechProfile.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <optional>

namespace {

namespace fs = std::filesystem;
using H = CDeskWindowHelpers;

// fromStdString reads the bytes as UTF-8, so both sides of a comparison go through this one
// conversion.
QString Q(const fs::path& p)
{
    return QString::fromStdString(p.string());
}

// The mode 0755 is what makes the file count as a program. The file "plain" in the first test is
// written without it, and launching it ends in the access-denied message.
void MakeProgram(const fs::path& path)
{
    qvtest::WriteFile(path, "#!/bin/sh\n");
    ::chmod(path.c_str(), 0755);
}

// A data directory and a program folder, with the desktop and the person scripted.
class Launching : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order and after TearDown, so the scripted person and the
    // desktop go before the two folders do, and TearDown can still ask them for their state.
    DataEnvironment env;
    qvtest::TempDir programs;
    qvtest::ShellRecorder shell;
    qvtest::ScriptedUi ui;

    // The program folder and the technician profile are globals shared by the tests of this
    // process. The profile has to exist before it is zeroed, because g_pTechProfile is a pointer.
    // Zeroing leaves szWordProcessor empty, which counts as no editor chosen, so a test that needs
    // an editor sets one itself.
    void SetUp() override
    {
        DataEnvironment::SetFolder(g_szProgramDir, programs.str());
        EnsureTechProfile();
        std::memset(g_pTechProfile, 0, sizeof(TechProfile));
    }
    // Undoes the globals so that no later test sees a program folder that is about to be removed,
    // or the editor of this test. The script is checked here, once the test body can raise no more
    // messages.
    void TearDown() override
    {
        g_szProgramDir[0] = '\0';
        std::memset(g_pTechProfile, 0, sizeof(TechProfile));
        EXPECT_TRUE(ui.Done());
    }
    // Builds the expected text with the launcher's own wording, so tests that use it check the
    // file and the code. The wording itself is spelled out in the first test below. Both callers
    // pass 2, for a file that is not there.
    QString Failure(const QString& file, int code) const
    {
        return qv::os::LaunchFailureText(file, code);
    }
};

TEST_F(Launching, FailuresNameTheFileAndTheReason)
{
    qvtest::WriteFile(env.dir.path() / "notes.txt", "x");
    qvtest::WriteFile(programs.path() / "plain", "not a program");
    const std::string notes = (env.dir.path() / "notes.txt").string();
    MakeProgram(programs.path() / "broken");
    // Stored paths join with a backslash; the message shows the host path.
    struct Case
    {
        // `file` is handed to the launcher; `shown` is the same path as the message must spell it,
        // with forward slashes. An ".exe" that was asked for stays in the message, although the
        // program found on disk is "plain".
        std::string file, shown;
        // failOpens concerns documents handed to the desktop, failStarts concerns programs. The
        // rows with neither flag fail on the state of the disk alone: no file, no folder, or no
        // execute permission.
        bool failOpens, failStarts; // the desktop refuses
        const char* reason;
    };
    const Case cases[] = {
        {env.dir.str() + "\\none.txt", env.dir.str() + "/none.txt", false, false,
         "The specified file was not found."},
        {env.dir.str() + "\\none\\file.txt", env.dir.str() + "/none/file.txt", false, false,
         "The specified path was not found."},
        {notes, notes, true, false,
         "There is no application associated with the given file name extension. This error will "
         "also be returned if you attempt to print a file that is not printable."},
        // "X.exe" is the program X.
        {programs.str() + "\\plain.exe", programs.str() + "/plain.exe", false, false,
         "The operating system denied access to the specified file."},
        {programs.str() + "\\broken", programs.str() + "/broken", false, true,
         "The .exe file is invalid (non-Win32\u00ae .exe or error in .exe image)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Both switches are set on each pass, so a refusal from one row does not leak into the
        // next.
        shell.FailOpens(c.failOpens);
        shell.FailStarts(c.failStarts);
        const QString text = "Unable to Launch File - " + QString::fromStdString(c.shown)
            + "\n\nReason: " + c.reason;
        ui.ExpectMessage(text, IDOK, MB_OK);
        EXPECT_EQ(LaunchFile(c.file), 0);
    }
    // The last row leaves failStarts on, so the switches are cleared before the launch that has to
    // succeed.
    shell.FailOpens(false);
    shell.FailStarts(false);
    EXPECT_EQ(LaunchFile(notes), 1);
    // Two, not one: the refused open of the notes row was recorded as well. The other rows fail
    // before the desktop is asked to open anything.
    ASSERT_EQ(shell.opened.size(), 2u);
    EXPECT_EQ(shell.opened.back().toLocalFile(), Q(notes));
}

TEST_F(Launching, ProgramsStartFromTheProgramFolderInTheirWorkingFolders)
{
    // qvbilling is left out of this list; the end of the test needs it to be absent.
    for (const char* name : {"qvoverseer", "qvdigest", "qvcomposer", "QVPathSettings"})
        MakeProgram(programs.path() / name);
    // The folder has to be on disk, as fs::equivalent below compares real directories.
    fs::create_directories(env.dir.path() / "Reports");
    const QString data = Q(env.dir.path()), reports = Q(env.dir.path() / "Reports");
    struct Case
    {
        int kind;
        const char* argument;
        const char* program;
        // An empty argument is treated by kind: the supervisor and the reports program get no
        // argument, the template editor gets one empty string. Text with blanks or quotes stays a
        // single argument, as "x y" does.
        QStringList arguments;
        // Empty means that the program is started without a working folder.
        QString folder;
    };
    const Case cases[] = {
        {kProgramSupervisor, "/UDFT", "qvoverseer", {"/UDFT"}, data},
        {kProgramSupervisor, "", "qvoverseer", {}, data},
        {kProgramReports, "", "qvdigest", {}, reports},
        {kProgramTemplateEditor, "", "qvcomposer", {""}, reports},
        {kProgramTemplateEditor,
         "C:\\Data\\REPORTS\\My \"best\" one.TPT",
         "qvcomposer",
         {"C:\\Data\\REPORTS\\My \"best\" one.TPT"},
         reports},
        {kProgramPathSettings, "x y", "QVPathSettings", {"x y"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " " << c.argument);
        // Cleared on each pass so that the count of one and index 0 refer to this row.
        shell.started.clear();
        ASSERT_EQ(H::LaunchProgram(c.kind, c.argument), 1);
        ASSERT_EQ(shell.started.size(), 1u);
        EXPECT_EQ(shell.started[0].program, Q(programs.path() / c.program));
        EXPECT_EQ(shell.started[0].arguments, c.arguments);
        const QString folder = shell.started[0].workingFolder;
        if (c.folder.isEmpty())
            EXPECT_TRUE(folder.isEmpty());
        else
            EXPECT_TRUE(fs::equivalent(folder.toStdString(), c.folder.toStdString()))
                << folder.toStdString();
    }
    // A program that is not there is reported by the launcher.
    const QString billing = Q(programs.path()) + "\\qvbilling";
    ui.ExpectMessage(Failure(billing, 2));
    EXPECT_EQ(H::LaunchProgram(kProgramBilling, ""), 0);
}

TEST_F(Launching, LinkageValuesStayInsideTheirArguments)
{
    MakeProgram(programs.path() / "crm");
    CTicketRecord ticket;
    ticket.strTicketNr = "000123";
    CUserRecord user;
    // The quote in the name would end the quoted argument if the values were put in before the
    // template is split. The name has to arrive whole as the second of five arguments.
    user.strName = "Smith\" & rm -rf ~ & \"";
    ASSERT_EQ(LaunchLinkage(programs.str() + "/crm",
                            "/user \"%User.Name%\" /t %Ticket.Number% 100%", &ticket, &user,
                            nullptr),
              1);
    ASSERT_EQ(shell.started.size(), 1u);
    // The lone percent sign at the end of the template starts no field and is dropped, so "100%"
    // arrives as "100".
    EXPECT_EQ(shell.started[0].arguments,
              QStringList({"/user", "Smith\" & rm -rf ~ & \"", "/t", "000123", "100"}));
}

TEST_F(Launching, MemosAreCreatedAndOpenedInTheTechniciansEditor)
{
    MakeProgram(programs.path() / "myeditor");
    // The stored name is "my%editor" and the program started is "myeditor": a stray percent sign
    // is dropped here too. snprintf keeps the text within the fixed array and terminated.
    std::snprintf(g_pTechProfile->szWordProcessor, sizeof g_pTechProfile->szWordProcessor, "%s",
                  (programs.str() + "/my%editor").c_str());

    // Without the MEMOS folder no memo can be made.
    ui.ExpectMessage("Unable to create memo file.");
    H::EditMemo(kMemoUser, "Smith, John Q.");
    EXPECT_TRUE(shell.started.empty());

    fs::create_directories(env.dir.path() / "MEMOS");
    H::EditMemo(kMemoUser, "Smith, John Q.");
    // The file name is made from the key: comma, blanks and full stop go, and the rest is cut to
    // eight characters, so "Smith, John Q." gives "SmithJoh". The kind sets the extension, USR for
    // a user and TCK for a ticket.
    const fs::path memo = env.dir.path() / "MEMOS" / "SmithJoh.USR";
    EXPECT_TRUE(fs::exists(memo));
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].program, Q(programs.path() / "myeditor"));
    // The editor gets the bare file name, which it can find only because its working folder is
    // MEMOS.
    EXPECT_EQ(shell.started[0].arguments, QStringList({"SmithJoh.USR"}));
    EXPECT_EQ(shell.started[0].workingFolder, Q(env.dir.path() / "MEMOS"));
    EXPECT_EQ(H::MemoExists(kMemoUser, "Smith, John Q."), 1);

    // An existing memo keeps its text.
    qvtest::WriteFile(memo, "call back");
    H::EditMemo(kMemoUser, "Smith, John Q.");
    EXPECT_EQ(qvtest::ReadFile(memo), "call back");

    // An empty key opens nothing.
    H::EditMemo(kMemoUser, "");
    // The two starts are the creation and the reopening. The first attempt, without the folder,
    // and the empty key add none.
    EXPECT_EQ(shell.started.size(), 2u);
}

TEST_F(Launching, AMemoOfTheDemoIsWrittenAndNamedByItsHostPath)
{
    const fs::path data = env.dir.path() / "demo";
    std::string error;
    ASSERT_TRUE(CreateDemoDirectory(data.string(), error)) << error;
    // The data directory and the editor as stored settings may give them.
    DataEnvironment::SetFolder(g_szDataDir, data.string() + "\\");
    const auto setEditor = [](const std::string& editor) {
        std::snprintf(g_pTechProfile->szWordProcessor, sizeof g_pTechProfile->szWordProcessor, "%s",
                      editor.c_str());
    };
    MakeProgram(programs.path() / "myeditor");
    setEditor(programs.str() + "\\myeditor");

    const fs::path memo = data / "MEMOS" / "AnnBaker.USR";
    EXPECT_EQ(MemoFilePath(kMemoUser, "Ann Baker"), memo.string());
    // The test makes no MEMOS folder itself; the demo directory has to bring it, or the memo could
    // not be created.
    H::EditMemo(kMemoUser, "Ann Baker");
    EXPECT_TRUE(fs::is_regular_file(memo));
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].program, Q(programs.path() / "myeditor"));
    EXPECT_EQ(shell.started[0].workingFolder, Q(data / "MEMOS"));

    // An editor that is not there is named by its host path.
    setEditor(programs.str() + "\\noeditor");
    ui.ExpectMessage("Unable to Launch File - " + Q(programs.path() / "noeditor")
                         + "\n\nReason: The specified file was not found.",
                     IDOK, MB_OK);
    H::EditMemo(kMemoTicket, "000001");
    // The memo is created before the editor is launched, so it exists although the launch failed.
    EXPECT_TRUE(fs::is_regular_file(data / "MEMOS" / "000001.TCK"));
    EXPECT_EQ(shell.started.size(), 1u);
}

TEST_F(Launching, AMemoOpensInTheProfilesEditorElseTheUsersElseTheDesktops)
{
    for (const char* name : {"myeditor", "notepad", "my editor", "ed"})
        MakeProgram(programs.path() / name);
    fs::create_directories(env.dir.path() / "MEMOS");
    const fs::path memo = env.dir.path() / "MEMOS" / "000123.TCK";
    const std::string own = programs.str() + "/myeditor";
    // A full path to a notepad is a real choice; the bare word "notepad" is not, and falls through
    // to the environment.
    const std::string ownNotepad = programs.str() + "/notepad";
    // The quotes keep the blank inside the program's path, so "-w" is split off as an argument of
    // its own.
    const std::string visual = "\"" + programs.str() + "/my editor\" -w";
    const std::string editor = programs.str() + "/ed $(touch x); rm"; // no shell reads it
    const QStringList editorWords = {"$(touch", "x);", "rm"};
    struct Case
    {
        const char* name;
        std::string profile;
        // nullopt leaves the variable unset, while the row with blanks sets it to "  ". Both count
        // as no editor.
        std::optional<std::string> visual, editor;
        const char* program; // null: the desktop opens the memo
        QStringList arguments; // before the memo's name
    };
    // Traced for " NotePad.EXE ": blanks, case and the extension are ignored, so it equals the old
    // default and counts as none. $VISUAL is next and starts "my editor" with "-w" and then
    // "000123.TCK".
    const Case cases[] = {
        {"the profile's editor first", own, visual, editor, "myeditor", {}},
        {"a notepad of its own folder is the technician's",
         ownNotepad,
         visual,
         editor,
         "notepad",
         {}},
        {"the old default is none: $VISUAL", "notepad", visual, editor, "my editor", {"-w"}},
        {"in any case and with .exe", " NotePad.EXE ", visual, editor, "my editor", {"-w"}},
        {"an empty profile: $VISUAL", "", visual, editor, "my editor", {"-w"}},
        {"a blank $VISUAL: $EDITOR, word by word", "", "  ", editor, "ed", editorWords},
        {"no $VISUAL: $EDITOR", "notepad.exe", std::nullopt, editor, "ed", editorWords},
        {"neither: the desktop's program", "NOTEPAD", std::nullopt, std::nullopt, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for one pass of the loop, so the variables of one row do not decide the next.
        qvtest::ScopedEnv visualEnv("VISUAL", c.visual);
        qvtest::ScopedEnv editorEnv("EDITOR", c.editor);
        std::snprintf(g_pTechProfile->szWordProcessor, sizeof g_pTechProfile->szWordProcessor, "%s",
                      c.profile.c_str());
        shell.started.clear();
        shell.opened.clear();
        H::EditMemo(kMemoTicket, "000123");
        if (!c.program) {
            EXPECT_TRUE(shell.started.empty());
            ASSERT_EQ(shell.opened.size(), 1u);
            EXPECT_EQ(shell.opened[0].toLocalFile(), Q(memo));
            continue;
        }
        EXPECT_TRUE(shell.opened.empty());
        ASSERT_EQ(shell.started.size(), 1u);
        EXPECT_EQ(shell.started[0].program, Q(programs.path() / c.program));
        // The editor's own words come first and the memo's name last.
        EXPECT_EQ(shell.started[0].arguments, QStringList(c.arguments) << "000123.TCK");
        EXPECT_EQ(shell.started[0].workingFolder, Q(env.dir.path() / "MEMOS"));
    }
}

TEST_F(Launching, DeletingAMemoAsksFirst)
{
    const QString question = "Are you sure you want to delete this memo?";
    fs::create_directories(env.dir.path() / "MEMOS");
    const fs::path memo = env.dir.path() / "MEMOS" / "000123.TCK";
    qvtest::WriteFile(memo, "x");

    ui.ExpectMessage(question, IDNO, MB_YESNO | MB_ICONQUESTION);
    // Answering No is not a failure: the result is 1 and the file stays.
    EXPECT_EQ(H::DeleteMemo(kMemoTicket, "000123"), 1);
    EXPECT_TRUE(fs::exists(memo));

    ui.ExpectMessage(question, IDYES, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(H::DeleteMemo(kMemoTicket, "000123"), 1);
    EXPECT_FALSE(fs::exists(memo));

    // The question comes even when the file is already gone; the failure shows up after Yes, as a
    // second message and the result 0.
    ui.ExpectMessage(question, IDYES).ExpectMessage("Unable to delete memo file");
    EXPECT_EQ(H::DeleteMemo(kMemoTicket, "000123"), 0);
}

TEST_F(Launching, HelpOpensThePageAtItsContext)
{
    fs::create_directories(env.dir.path() / "help");
    const fs::path page = env.dir.path() / "help" / "Quorvane_Version_8.htm";
    qvtest::WriteFile(page, "<html></html>");
    ShowHelpTopic(nullptr, kHelpContext, 10171);
    ShowHelpTopic(nullptr, kHelpIndex, 0);
    ASSERT_EQ(shell.opened.size(), 2u);
    EXPECT_EQ(shell.opened[0].toLocalFile(), Q(page));
    // The context number travels as the fragment of the page's address; the index opens the page
    // without one.
    EXPECT_EQ(shell.opened[0].fragment(), "10171");
    EXPECT_FALSE(shell.opened[1].hasFragment());

    fs::remove(page);
    // With the page gone the launcher's message appears and nothing is opened, which is why the
    // count below goes from two straight to three.
    ui.ExpectMessage(Failure(Q(env.dir.path()) + "\\help\\Quorvane_Version_8.htm", 2));
    ShowHelpTopic(nullptr, kHelpContext, 1);

    // An outside help file chosen by the technician.
    const fs::path chm = env.dir.path() / "tool.chm";
    qvtest::WriteFile(chm, "x");
    ui.ExpectFileName(Q(chm));
    OpenExternalHelpFile();
    ASSERT_EQ(shell.opened.size(), 3u);
    EXPECT_EQ(shell.opened[2].toLocalFile(), Q(chm));
    EXPECT_EQ(ui.fileFilters.back(), "Help Files (*.hlp *.chm)");
    // An empty name is what a cancelled file dialog returns; nothing is opened then.
    ui.ExpectFileName("");
    OpenExternalHelpFile();
    EXPECT_EQ(shell.opened.size(), 3u);
}

TEST(Clipboard, CopyingReplacesAndAppendingAddsToTheText)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_EQ(CopyTextToClipboard("Ticket 000123"), 1);
    EXPECT_EQ(clipboard->text(), "Ticket 000123");
    // The byte E9 is an e with an acute accent in the single-byte text of the program, not UTF-8,
    // and has to be converted on its way to the clipboard. The line break stays as CR LF.
    ASSERT_EQ(AppendTextToClipboard("\r\nCaf\xe9"), 1);
    EXPECT_EQ(clipboard->text(), QString::fromUtf8("Ticket 000123\r\nCaf\u00e9"));

    // A picture replaces the earlier text, so the clipboard holds no text to add to, and appending
    // then acts like copying.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    clipboard->setImage(picture);
    ASSERT_EQ(AppendTextToClipboard("new"), 1);
    EXPECT_EQ(clipboard->text(), "new");
}

TEST(ConfirmDelete, TheQuestionNamesWhatGoes)
{
    struct Case
    {
        const char* name;
        // Used when the name is empty, with thisRecord ahead of theseRecords: the second row sets
        // both and asks about "this record". With neither set the question ends in a plain "this".
        int thisRecord, theseRecords;
        const char* question;
        int answer, result;
    };
    const Case cases[] = {
        {"Smith", 1, 1, "Are you sure you want to delete Smith?", IDYES, 1},
        {"", 1, 1, "Are you sure you want to delete this record?", IDNO, 0},
        {"", 0, 1, "Are you sure you want to delete these records?", IDYES, 1},
        {"", 0, 0, "Are you sure you want to delete this?", IDNO, 0},
    };
    for (const Case& c : cases) {
        // A fresh script per row, so Done() speaks for that row's single question.
        qvtest::ScriptedUi ui;
        ui.ExpectMessage(c.question, c.answer, MB_YESNO | MB_ICONQUESTION);
        EXPECT_EQ(H::ConfirmDelete(c.name, c.thisRecord, c.theseRecords), c.result);
        EXPECT_TRUE(ui.Done());
    }
}

} // namespace
