// "Check for Updates": one synchronous request for the maker's build file. Nothing downloaded
// is run; a newer installer is only offered to the browser.
#include "UpdateCheck.h"

#include "CDeskApp.h"
#include "CMainFrame.h"
#include "DeskPaths.h"
#include "MessageBox.h"
#include "Paths.h"
#include "RegistryFile.h"
#include "Shell.h"

#include <QSettings>
#include <QUrl>

#include <curl/curl.h>

#include <fstream>

namespace {

// Caps both the downloaded build file and the local one, so an oversized answer cannot grow the
// string without bound.
constexpr size_t kMaxBuildFile = 2047;

// libcurl may call this several times for one body, so the text can already hold earlier pieces.
// Returning fewer bytes than were handed over makes curl end the transfer with CURLE_WRITE_ERROR,
// which FetchBuildFile turns back into success when the limit was the cause.
size_t Collect(char* data, size_t size, size_t count, void* user)
{
    auto* text = static_cast<std::string*>(user);
    const size_t bytes = size * count;
    // The inner min keeps the unsigned subtraction from wrapping. With 1500 bytes held and 1000
    // arriving, 2047 - 1500 = 547 are kept and the transfer ends.
    text->append(data, std::min(bytes, kMaxBuildFile - std::min(text->size(), kMaxBuildFile)));
    // Stops the transfer once the limit is reached; the bytes so far are the answer.
    return text->size() >= kMaxBuildFile ? 0 : bytes;
}

// The build file from the server; the curl error number when the request fails.
CURLcode FetchBuildFile(const std::string& url, std::string& text)
{
    CURL* curl = curl_easy_init();
    if (!curl)
        return CURLE_FAILED_INIT;
    curl_slist* headers = curl_slist_append(nullptr, "Accept: */*");
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Other schemes that curl supports, such as file or ftp, are refused even if the configured
    // server address names one.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // An HTTP status of 400 or above becomes an error result, so an error page is not searched for
    // build values.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The limit covers the whole transfer. The call blocks its caller, so this is also the longest
    // the check can hold up the window. curl reads the option as a long, hence the constant's
    // type.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kUpdateTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
    CURLcode result = curl_easy_perform(curl);
    // Only a write error at the full limit counts as success; one with less text stays a failure.
    if (result == CURLE_WRITE_ERROR && text.size() >= kMaxBuildFile)
        result = CURLE_OK;
    // curl does not copy the header list, so it is freed only after the transfer has run.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

void OfferDownload(const std::string& server, const char* which, const char* file)
{
    const QString question = QStringLiteral("There is a newer Quorvane 8 FS %1 install.\n\n"
                                            "Would you like to download this file?")
                                 .arg(QString::fromLatin1(which));
    // Any answer but Yes leaves the browser alone.
    if (AfxMessageBox(question, MB_YESNO) == IDYES)
        qv::os::CurrentShell().OpenUrl(QUrl(QString::fromStdString(server + "/Programs/" + file)));
}

} // namespace

std::string BuildValue(std::string_view text, std::string_view key)
{
    const size_t at = text.find(key);
    if (at == std::string_view::npos)
        return {};
    // The key was found inside the text, so this start is at most the text's length and substr
    // cannot throw. From "FS_SVR_BUILD:812^FS_QVM_BUILD:815" the server key gives "812" and the
    // client key, with no "^" after it, "815".
    const std::string_view rest = text.substr(at + key.size());
    return std::string(rest.substr(0, rest.find('^')));
}

std::string ReadInstalledServerBuild()
{
    std::string name = "currentbuild.txt";
    PrefixDataFolder(name);
    const auto found = qv::os::FindExisting(qv::os::HostPath(name));
    // A file that was not found gives an empty path; the open then fails and the function returns
    // an empty build.
    std::ifstream file(found ? found->string() : std::string(), std::ios::binary);
    if (!file)
        return {};
    std::string text(kMaxBuildFile, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the stream's fail state, yet gcount still tells how many
    // bytes arrived; the padding zeros are cut off here.
    text.resize(static_cast<size_t>(file.gcount()));
    return BuildValue(text, "FS_SVR_BUILD:");
}

std::string UpdateServer()
{
    QString server = qv::data::OpenUserStore()
                         ->value(QString::fromLatin1(kUpdateServerValue))
                         .toString()
                         .trimmed();
    while (server.endsWith('/'))
        server.chop(1);
    if (!server.isEmpty() && !server.contains(QStringLiteral("://")))
        server.prepend(QStringLiteral("https://"));
    return server.toStdString();
}

void CMainFrame::OnCheckForUpdates()
{
    const std::string server = UpdateServer();
    if (server.empty()) {
        AfxMessageBox(QStringLiteral("No update server is set, so Quorvane cannot check for "
                                     "updates.\n\nSet the value \"%1\" of the key %2 in %3 to "
                                     "the address of the update server.")
                          .arg(QString::fromLatin1(kUpdateServerValue),
                               QString::fromLatin1(qv::data::kProductKey),
                               qv::data::OpenUserStore()->fileName()),
                      MB_OK);
        return;
    }
    std::string text;
    const CURLcode result = FetchBuildFile(server + "/currentbuild.txt", text);
    if (result != CURLE_OK) {
        AfxMessageBox(QStringLiteral("OpenUrl failed: %1").arg(static_cast<int>(result)), MB_OK);
        return;
    }
    const std::string publishedServer = BuildValue(text, "FS_SVR_BUILD:");
    const std::string publishedClient = BuildValue(text, "FS_QVM_BUILD:");
    const std::string installedServer = ReadInstalledServerBuild();
    // Without a readable local build there is nothing to compare, so no server install is offered.
    // Builds compare as text, and a key missing from the published file gives an empty string,
    // which no build sorts below, so it offers nothing.
    const bool serverNewer = !installedServer.empty() && installedServer < publishedServer;
    const bool clientNewer = g_strBuildNumber < publishedClient;
    if (!serverNewer && !clientNewer) {
        AfxMessageBox(QStringLiteral("You have the latest version of Quorvane 8."), MB_OK);
        return;
    }
    // Both questions can appear, one after the other, and each is answered on its own.
    if (serverNewer)
        OfferDownload(server, "Server", "QV8FSS.exe");
    if (clientNewer)
        OfferDownload(server, "Client", "QV8FSC.exe");
}
