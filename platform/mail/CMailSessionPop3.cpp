// The POP3 side of the mail session: the mailbox is read into messages, changed by deleting
// messages by their unique id, and a received attachment is saved to a file.
#include "CMailConnection.h"
#include "CMailSession.h"
#include "MailMime.h"
#include "MessageBox.h"

#include <cstdio>
#include <filesystem>

using qv::mail::CMailConnection;
using qv::mail::MailEndpoint;

namespace {

std::string SizeText(long size)
{
    const unsigned long bytes = static_cast<unsigned long>(size);
    if (bytes >= 1048576)
        return std::to_string(bytes / 1048576) + " MB";
    if (bytes >= 1024)
        return std::to_string(bytes / 1024) + " KB";
    return std::to_string(bytes) + " B";
}

// The numbers (1-based) of the messages whose unique id is `uniqueId`.
std::vector<int> NumbersOf(CMailConnection& mailbox, const std::string& uniqueId)
{
    std::vector<std::string> ids;
    std::vector<int> numbers;
    if (mailbox.UniqueIds(ids) != 1)
        return numbers;
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == uniqueId)
            numbers.push_back(static_cast<int>(i) + 1);
    return numbers;
}

// Writes a new file, or replaces one when allowed; false when it exists and may not be replaced
// or cannot be written.
bool WriteAttachment(const std::string& path, const std::string& content, bool overwrite)
{
    std::FILE* file = std::fopen(path.c_str(), overwrite ? "wb" : "wbx");
    if (!file)
        return false;
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

Pop3Handle CMailSession::OpenPop3(int showErrors)
{
    // Sending needs no POP3 settings, so they are checked here, when they are used.
    const int missing = m_strPop3Server.empty() ? -2250
        : m_strPop3User.empty()                 ? -2253
        : m_strPop3Password.empty()             ? -2254
                                                : 0;
    if (missing) {
        Fail(missing);
        ShowIf(showErrors, GetErrorText(1));
        return nullptr;
    }
    MailEndpoint endpoint = Endpoint(true, m_strPop3Server, m_nPop3Port, m_nPop3Timeout);
    endpoint.user = m_strPop3User;
    endpoint.password = m_strPop3Password;
    Pop3Handle mailbox(new CMailConnection(endpoint));
    if (!mailbox->IsValid()) {
        ShowIf(showErrors,
               "Error -1, Unable to create POP3 Session with ServerAddress:" + m_strPop3Server
                   + " ServerPort:" + std::to_string(m_nPop3Port));
        Fail(-1);
        return nullptr;
    }
    // The first command connects and logs in; an empty mailbox is a mailbox with no messages.
    const int code = mailbox->List();
    if (code != 1) {
        const char* step = code == -8 ? ", Unable to login to POP3 Server."
            : code == -7              ? ", Unable to get messages to POP3 Server or account is "
                                        "emtpy.\nPlease wait a minute and try again."
                                      : ", Unable to make POP3 connection";
        ShowIf(showErrors, "Error " + std::to_string(code) + step);
        Fail(code);
        return nullptr;
    }
    m_nMessageCount = static_cast<int>(mailbox->Sizes().size());
    return mailbox;
}

int CMailSession::ClosePop3(Pop3Handle handle)
{
    handle.reset();
    return 1;
}

int CMailSession::TestPop3Connection()
{
    Pop3Handle mailbox = OpenPop3(1);
    const int opened = mailbox != nullptr;
    ClosePop3(std::move(mailbox));
    return opened;
}

int CMailSession::ReceiveMessages(MailMessageList& list)
{
    m_nMessageCount = 0;
    Pop3Handle mailbox = OpenPop3(0);
    if (!mailbox)
        return 1;
    const std::vector<long>& sizes = mailbox->Sizes();
    std::vector<std::string> ids;
    if (mailbox->UniqueIds(ids) != 1)
        return 1;
    for (size_t i = 0; i < sizes.size() && i < ids.size(); ++i) {
        // Messages the server cannot give are left out.
        std::string text;
        const int number = static_cast<int>(i) + 1;
        if (ids[i].empty() || mailbox->Retrieve(number, text) != 1)
            continue;
        std::unique_ptr<MailMessage> msg = NewMessage();
        msg->strKey = ids[i];
        msg->strSize = SizeText(sizes[i]);
        qv::mail::ParseMimeMessage(text, *msg);
        AddMessageToList(list, std::move(msg));
    }
    return 1;
}

int CMailSession::DeleteMessageById(const std::string& uniqueId, CMailConnection& handle)
{
    for (int number : NumbersOf(handle, uniqueId))
        handle.Delete(number);
    return 1;
}

int CMailSession::SaveAttachment(const std::string& uniqueId, int attachmentIndex,
                                 const std::string& path, int overwrite)
{
    Pop3Handle mailbox = OpenPop3(0);
    if (!mailbox)
        return 0;
    int result = 0;
    for (int number : NumbersOf(*mailbox, uniqueId)) {
        std::string text, content;
        if (mailbox->Retrieve(number, text) != 1
            || !qv::mail::AttachmentContent(text, attachmentIndex, content))
            continue;
        result = WriteAttachment(path, content, overwrite);
        if (!result && !overwrite && std::filesystem::exists(path)) {
            if (AfxMessageBox("File already exist, do you want to overwrite it?", MB_YESNO)
                != IDYES)
                return 0;
            result = WriteAttachment(path, content, true);
        }
    }
    return result;
}

void CMailSession::AddMessageToList(MailMessageList& list, std::unique_ptr<MailMessage> msg)
{
    list.push_back(std::move(msg));
}

void CMailSession::FreeMessageList(MailMessageList& list)
{
    list.clear();
}
