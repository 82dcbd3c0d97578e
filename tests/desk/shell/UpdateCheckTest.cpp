// "Check for Updates" against a real HTTP server on 127.0.0.1: the latest-version answer, the
// offers of newer installs (compared as texts) and a failed request; the build values; no
// server set.
#include "UpdateCheck.h"
#include "DeskSession.h"
#include "MessageBox.h"
#include "RegistryFile.h"
#include "ShellRecorder.h"

#include <QProcess>
#include <QSettings>

#include <optional>

namespace {

// python3's http.server serving a temporary folder on a free port of 127.0.0.1.
class LocalHttpServer
{
public:
    // Blocks until the port number has been read from the server's output. If python3 cannot
    // start, exits or stays silent for 10 seconds, waitForReadyRead gives false and the port stays
    // 0, which the tests check before they use the address.
    LocalHttpServer()
    {
        // One merged stream means the readAll below finds the startup line whether Python writes
        // it to stdout or stderr.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // "-u" turns off Python's output buffering. Without it the startup line could sit in the
        // server's buffer, because a pipe is not flushed line by line.
        m_process.start(QStringLiteral("python3"),
                        {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory",
                         QString::fromStdString(folder.str())});
        // The server names its port once it listens.
        QByteArray output;
        while (m_port == 0 && m_process.waitForReadyRead(10000)) {
            output += m_process.readAll();
            const int at = output.indexOf(" port ");
            if (at >= 0 && output.indexOf(' ', at + 6) > 0)
                m_port = output.mid(at + 6, output.indexOf(' ', at + 6) - at - 6).toInt();
        }
    }
    // Waiting after the kill lets the server end before the folder it serves is destroyed along
    // with the other members.
    ~LocalHttpServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    int Port() const { return m_port; }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    // Declared before the process, so it exists when the constructor passes its path on and is
    // destroyed after the process.
    qvtest::TempDir folder;

private:
    QProcess m_process;
    int m_port = 0;
};

// The address in the settings; none removes the value.
void SetUpdateServer(const std::optional<QString>& address)
{
    const auto store = qv::data::OpenUserStore();
    if (address)
        store->setValue(QString::fromLatin1(kUpdateServerValue), *address);
    else
        store->remove(QString::fromLatin1(kUpdateServerValue));
}

const QString kLatest = "You have the latest version of Quorvane 8.";
const QString kServerQuestion
    = "There is a newer Quorvane 8 FS Server install.\n\nWould you like to download this file?";
const QString kClientQuestion
    = "There is a newer Quorvane 8 FS Client install.\n\nWould you like to download this file?";

// The server and the recorder are members, so a test gets a new server process, folder and list of
// opened addresses, all in place before SetUp logs in.
class UpdateCheckTest : public LoggedInTest
{
protected:
    LocalHttpServer server;
    qvtest::ShellRecorder shell;
};

TEST_F(UpdateCheckTest, ThePublishedBuildsAreComparedAsTextsWithTheRunningAndInstalledOnes)
{
    ASSERT_NE(server.Port(), 0) << "the local server did not start";
    // The setting ends in a slash here, yet the paths expected below start with a single one: the
    // slash must not be doubled when the address is put together.
    SetUpdateServer(server.Address() + "/");
    struct Case
    {
        const char* name;
        const char* published;
        const char* installed; // null: no local build file
        std::vector<std::pair<QString, int>> boxes;
        std::vector<QString> opened;
    };
    // Builds are compared character by character: "10000" sorts before "2573" because '1' is below
    // '2', so it is no newer build. The client offer does not depend on the local file: with no
    // build named there, 2574 is still offered, while 2573 in another case is not. The server
    // offer does need the local file.
    const Case cases[] = {
        {"a newer client build",
         "FS_SVR_BUILD:2573^ FS_QVM_BUILD:2600^",
         "FS_SVR_BUILD:2573^",
         {{kClientQuestion, IDYES}},
         {"/Programs/QV8FSC.exe"}},
        {"10000 is less than 2573 as text",
         "FS_QVM_BUILD:10000^",
         "FS_SVR_BUILD:2573^",
         {{kLatest, IDOK}},
         {}},
        {"equal server builds",
         "FS_SVR_BUILD:2573^FS_QVM_BUILD:2573^",
         "FS_SVR_BUILD:2573^",
         {{kLatest, IDOK}},
         {}},
        {"both newer, both declined",
         "FS_SVR_BUILD:2600^FS_QVM_BUILD:2600^",
         "x FS_SVR_BUILD:2573^",
         {{kServerQuestion, IDNO}, {kClientQuestion, IDNO}},
         {}},
        {"a newer server build taken",
         "FS_SVR_BUILD:2600^",
         "FS_SVR_BUILD:2573^",
         {{kServerQuestion, IDYES}},
         {"/Programs/QV8FSS.exe"}},
        {"no local build file: no server offer",
         "FS_SVR_BUILD:2600^",
         nullptr,
         {{kLatest, IDOK}},
         {}},
        {"a file without the keys", "nothing here", "FS_SVR_BUILD:2573^", {{kLatest, IDOK}}, {}},
        {"a value without ^ runs to the end",
         "FS_QVM_BUILD:2574",
         "",
         {{kClientQuestion, IDNO}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(server.folder / "currentbuild.txt", std::ios::trunc) << c.published;
        // The file of the case before must go, or the case with a null build would still find one.
        std::filesystem::remove(dataDir + "/currentbuild.txt");
        if (c.installed)
            std::ofstream(dataDir + "/currentbuild.txt") << c.installed;
        // The answers are queued before the command runs, because its boxes are answered while it
        // is running.
        for (const auto& [text, answer] : c.boxes)
            ui.ExpectMessage(text, answer);
        // The recorder lives through the whole loop, so the addresses of the case before are
        // dropped here.
        shell.opened.clear();
        frame->OnCheckForUpdates();
        EXPECT_TRUE(ui.Done());
        std::vector<QString> opened;
        // The port differs from run to run, so just the path is compared with the table; the port
        // is checked against the server's own.
        for (const QUrl& url : shell.opened)
            opened.push_back(url.path());
        EXPECT_EQ(opened, c.opened);
        for (const QUrl& url : shell.opened)
            EXPECT_EQ(url.port(), server.Port());
    }
}

TEST_F(UpdateCheckTest, AFailedRequestIsReportedWithTheErrorNumber)
{
    // With no server running, the first request would fail for another reason than the 404 meant
    // here.
    ASSERT_NE(server.Port(), 0);
    SetUpdateServer(server.Address() + "/missing");
    ui.ExpectMessage("OpenUrl failed: 22", IDOK, MB_OK); // the server answered 404
    frame->OnCheckForUpdates();

    SetUpdateServer("ftp://127.0.0.1");
    ui.ExpectMessage("OpenUrl failed: 1", IDOK, MB_OK); // only http and https are used
    frame->OnCheckForUpdates();
    EXPECT_TRUE(shell.opened.empty());
}

TEST_F(UpdateCheckTest, NoServerSetIsSaidInWordsNamingTheSetting)
{
    // The message tells the user which file to edit, so the expected text is built from this
    // test's own store folder.
    const std::filesystem::path file
        = store / "user" / "SRVL Sarvello Software Applications" / "Quorvane.reg";
    const QString text = "No update server is set, so Quorvane cannot check for updates.\n\n"
                         "Set the value \"UpdateServer\" of the key Software\\SRVL Sarvello "
                         "Software Applications\\Quorvane in "
        + QString::fromStdString(file.string()) + " to the address of the update server.";
    // A missing value and a text of mere blanks and a slash count as no server too, and lead to
    // the same message instead of a request.
    for (const std::optional<QString>& setting : {std::optional<QString>(), {""}, {"  / "}}) {
        SCOPED_TRACE(setting ? setting->toStdString() : "no value");
        SetUpdateServer(setting);
        ui.ExpectMessage(text, IDOK, MB_OK);
        frame->OnCheckForUpdates();
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_TRUE(shell.opened.empty());
}

// The key may stand anywhere in the text, and the value starts right behind it. A missing key and
// a key with nothing before its caret both give an empty text, so a caller cannot tell the two
// apart.
TEST(UpdateCheck, BuildValuesRunToTheCaretOrTheEnd)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"FS_SVR_BUILD:2573^", "FS_SVR_BUILD:", "2573"},
        {"a FS_QVM_BUILD:2600^FS_SVR_BUILD:1^", "FS_QVM_BUILD:", "2600"},
        {"FS_QVM_BUILD:2601", "FS_QVM_BUILD:", "2601"},
        {"FS_QVM_BUILD:^", "FS_QVM_BUILD:", ""},
        {"nothing", "FS_SVR_BUILD:", ""},
    };
    for (const auto& [text, key, value] : cases)
        EXPECT_EQ(BuildValue(text, key), value) << text;
}

} // namespace
