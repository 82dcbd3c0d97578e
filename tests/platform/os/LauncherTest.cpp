/*
 * Covers the way from a Windows-style launch request to a started program or an opened document.
 * The LauncherFiles tests hold a ShellRecorder, which notes starts and opens and can be told to
 * refuse them, so they check what would be launched. The last test has no recorder and starts this
 * test binary through a link; its child routine record_launch writes down what it received. Stored
 * paths mix a host folder with backslashes and differing case, so path lookup is tested on the
 * way.
 */
#include "Launcher.h"
#include "ShellRecorder.h"
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace qv::os;

namespace {

QString Q(const fs::path& p)
{
    return QString::fromStdString(p.string());
}

// The execute right matters as much as the content: a file without it, such as readme below, is
// refused with SE_ERR_ACCESSDENIED.
void MakeProgram(const fs::path& path)
{
    qvtest::WriteFile(path, "#!/bin/sh\nexit 0\n");
    fs::permissions(path, fs::perms::owner_all);
}

} // namespace

TEST(Launcher, ParametersSplitLikeAWindowsCommandLine)
{
    struct Case
    {
        const char* parameters;
        QStringList arguments;
    };
    // Quotes group text without ending an argument, so pre"fix mid"post becomes the single
    // argument "prefix midpost", and an empty pair still counts as an argument. Shell characters
    // are ordinary text, split only at blanks.
    const Case cases[] = {
        {"", {}},
        {"/UDFT", {"/UDFT"}},
        {"\"\"", {""}},
        {"U 000123", {"U", "000123"}},
        {"\"C:\\Data\\REPORTS\\my template.tes\"", {"C:\\Data\\REPORTS\\my template.tes"}},
        {"  a   b\t c ", {"a", "b", "c"}},
        {"pre\"fix mid\"post x", {"prefix midpost", "x"}},
        {"a \"\" b", {"a", "", "b"}},
        {"$(rm -rf /) ; `x` | y", {"$(rm", "-rf", "/)", ";", "`x`", "|", "y"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitParameters(c.parameters), c.arguments) << c.parameters;
}

class LauncherFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(dir / "Prog");
        fs::create_directories(dir / "Data" / "Reports");
        MakeProgram(dir / "Prog" / "QVPathSettings");
        MakeProgram(dir / "Prog" / "qvcomposer");
        qvtest::WriteFile(dir / "Prog" / "readme", "not a program");
        qvtest::WriteFile(dir / "Data" / "Reports" / "Notes.TXT", "n");
    }
    QString Stored(const std::string& rest) const
    {
        return Q(dir.path()) + "\\" + QString::fromStdString(rest);
    }
    qvtest::TempDir dir;
    qvtest::ShellRecorder shell;
};

TEST_F(LauncherFiles, AnExeNameStartsTheProgramOfThatNameWithAnArgumentList)
{
    // As with the Windows ShellExecute call, results above 32 mean success and the SE_ERR codes
    // lie below. The program is found without its ".exe" and in any case, while the argument loses
    // its quotes but keeps its backslashes, since it is not treated as a path.
    EXPECT_GT(
        ShellOpen(Stored("Prog\\QVCOMPOSER.exe"), "\"C:\\x\\a b.tes\"", Stored("DATA\\REPORTS")),
        32);
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].program, Q(dir / "Prog" / "qvcomposer"));
    EXPECT_EQ(shell.started[0].arguments, QStringList {"C:\\x\\a b.tes"});
    EXPECT_EQ(shell.started[0].workingFolder, Q(dir / "Data" / "Reports"));
    EXPECT_TRUE(shell.opened.empty());
}

TEST_F(LauncherFiles, DocumentsAndUrlsGoToTheDesktop)
{
    EXPECT_GT(ShellOpen(Stored("data\\reports\\notes.txt")), 32);
    EXPECT_GT(ShellOpen("mailto:help@example.com"), 32);
    EXPECT_GT(ShellOpen("www.example.com/news"), 32);
    ASSERT_EQ(shell.opened.size(), 3u);
    // The document is opened under its name on disk, not the spelling in the request, which a
    // case-sensitive system would not find.
    EXPECT_EQ(shell.opened[0], QUrl::fromLocalFile(Q(dir / "Data" / "Reports" / "Notes.TXT")));
    EXPECT_EQ(shell.opened[1], QUrl("mailto:help@example.com"));
    EXPECT_EQ(shell.opened[2], QUrl("http://www.example.com/news"));
    EXPECT_TRUE(shell.started.empty());
}

TEST_F(LauncherFiles, FailuresGiveTheShellsCodes)
{
    struct Case
    {
        QString file;
        QString workingFolder;
        int code;
    };
    // SE_ERR_FNF means the folder exists but the file does not; SE_ERR_PNF means the folder itself
    // is missing. A missing working folder also gives SE_ERR_PNF, even though the program could be
    // started.
    const Case cases[] = {
        {Stored("Prog\\Missing.exe"), {}, SE_ERR_FNF},
        {Stored("NoFolder\\QVPathSettings.exe"), {}, SE_ERR_PNF},
        {Stored("Prog\\readme.exe"), {}, SE_ERR_ACCESSDENIED},
        {Stored("Prog\\QVPathSettings.exe"), Stored("NoFolder"), SE_ERR_PNF},
        {Stored("Data\\missing.doc"), {}, SE_ERR_FNF},
        {Stored("Nowhere\\missing.doc"), {}, SE_ERR_PNF},
        {"no-such-program-anywhere.exe", {}, SE_ERR_FNF},
        {"", {}, SE_ERR_FNF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShellOpen(c.file, {}, c.workingFolder), c.code) << c.file.toStdString();
    EXPECT_TRUE(shell.started.empty());
    EXPECT_TRUE(shell.opened.empty());

    // Both targets exist here, so the codes come from the refusal itself: a refused document gives
    // SE_ERR_NOASSOC, a refused program SE_ERR_BADFORMAT.
    shell.FailOpens(true);
    EXPECT_EQ(ShellOpen(Stored("Data\\Reports\\Notes.txt")), SE_ERR_NOASSOC);
    shell.FailStarts(true);
    EXPECT_EQ(ShellOpen(Stored("Prog\\QVPathSettings.exe")), SE_ERR_BADFORMAT);
}

TEST(Launcher, FailureTextsNameTheFileAndTheReason)
{
    // A stored path is named by its host path; a URL as it is.
    const struct
    {
        const char* file;
        const char* shown;
    } files[] = {
        {"C:\\Q\\x.exe", "C:/Q/x.exe"},
        {"/srv/qv\\REPORTS\\a b.TPT", "/srv/qv/REPORTS/a b.TPT"},
        {"https://example.com/a//b", "https://example.com/a//b"},
        {"notepad", "notepad"},
    };
    // Only paths have their separators changed; the double slash inside the URL must stay.
    for (const auto& f : files)
        EXPECT_EQ(LaunchFailureText(f.file, SE_ERR_FNF),
                  QString("Unable to Launch File - %1\n\nReason: The specified file was not found.")
                      .arg(f.shown));
    EXPECT_EQ(LaunchReason(SE_ERR_NOASSOC).left(58),
              "There is no application associated with the given file nam");
    EXPECT_EQ(LaunchReason(SE_ERR_BADFORMAT),
              QString::fromUtf8(
                  "The .exe file is invalid (non-Win32\u00ae .exe or error in .exe image)."));
    // Codes without a text of their own share this one, below and above 32 alike.
    EXPECT_EQ(LaunchReason(1), "Unknown Error Description");
    EXPECT_EQ(LaunchReason(99), "Unknown Error Description");
}

TEST_F(LauncherFiles, HelpOpensThePageAtItsContext)
{
    fs::create_directories(dir / "Data" / "Help");
    qvtest::WriteFile(dir / "Data" / "Help" / "Quorvane_Version_8.htm", "<html/>");
    EXPECT_GT(OpenHelpPage(Stored("DATA\\help\\Quorvane_Version_8.htm"), 5020), 32);
    // Context 0 stands for no context: the page opens without a fragment, where 5020 becomes
    // "#5020".
    EXPECT_GT(OpenHelpPage(Stored("DATA\\help\\Quorvane_Version_8.htm"), 0), 32);
    EXPECT_EQ(OpenHelpPage(Stored("DATA\\help\\missing.htm"), 1), SE_ERR_FNF);
    ASSERT_EQ(shell.opened.size(), 2u);
    EXPECT_EQ(shell.opened[0].fragment(), "5020");
    EXPECT_EQ(shell.opened[0].toLocalFile(), Q(dir / "Data" / "Help" / "Quorvane_Version_8.htm"));
    EXPECT_FALSE(shell.opened[1].hasFragment());
}

// Started by the real launcher: records its arguments and working folder.
QV_TEST_CHILD(record_launch)
{
    // The waiting test takes the file's existence as the sign that it is complete. Writing under
    // another name and renaming at the end keeps it from reading half a file.
    std::ofstream out(args.at(0) + ".part");
    out << QDir::currentPath().toStdString() << "\n";
    // Argument 0 is the output path, so recording starts at 1; the brackets make an empty argument
    // visible.
    for (size_t i = 1; i < args.size(); ++i)
        out << "[" << args[i] << "]\n";
    out.close();
    fs::rename(args.at(0) + ".part", args.at(0));
    return 0;
}

TEST(Launcher, ARealProgramGetsItsArgumentsUntouchedByAnyShell)
{
    qvtest::TempDir dir;
    fs::create_directories(dir / "Prog");
    fs::create_directories(dir / "Work");
    // The test program itself, under the name a stored text would use.
    fs::create_symlink(fs::read_symlink("/proc/self/exe"), dir / "Prog" / "Helper");
    fs::path out = dir / "args.txt";
    // "--qv-child record_launch" makes the started binary run the routine above instead of the
    // tests. The output path is quoted in case it holds blanks. A shell would expand $HOME, split
    // at the semicolon and run id; here each must arrive as typed.
    QString params = QStringLiteral("--qv-child record_launch \"%1\" \"a b\" \"\" $HOME;x `id`")
                         .arg(QString::fromStdString(out.string()));
    ASSERT_GT(ShellOpen(Q(dir.path()) + "\\prog\\HELPER.EXE", params, Q(dir.path()) + "\\work"),
              32);

    // ShellOpen does not wait for the program to finish, so its output is polled for at most ten
    // seconds.
    QDeadlineTimer deadline(10000);
    while (!fs::exists(out) && !deadline.hasExpired())
        QTest::qWait(10);
    ASSERT_TRUE(fs::exists(out));
    // The first line is the working folder, asked for as "work" and found as "Work".
    EXPECT_EQ(qvtest::ReadFile(out), (dir / "Work").string() + "\n[a b]\n[]\n[$HOME;x]\n[`id`]\n");
}
