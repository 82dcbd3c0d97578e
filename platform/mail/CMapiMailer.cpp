/*
 * Turns a message into one percent-encoded mailto: URL and starts xdg-email with it.
 * SendMailThroughMapi fills a mailer with recipients, subject and text, then Send builds the URL
 * from them and, when the start fails, keeps an error state and tells the user.
 * ApplyMapiCommandLine sets the flags for this route from the command line.
 */
#include "CMapiMailer.h"

#include "Cp1252.h"
#include "MessageBox.h"
#include "Shell.h"

#include <algorithm>

namespace {

// The text becomes UTF-8 before it is encoded; `keep` lists characters left as they are, such as
// the "@" of an address.
QByteArray Encoded(const std::string& cp1252, const QByteArray& keep = {})
{
    return QUrl::toPercentEncoding(qv::os::FromCp1252(cp1252), keep);
}

} // namespace

int CMapiMailer::TakeError()
{
    const int error = m_nError;
    m_nError = kNoError;
    return error;
}

void CMapiMailer::AddRecipients(const std::string& list)
{
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(';', start), list.size());
        // Blanks around an address are no part of it.
        const size_t first = list.find_first_not_of(" \t", start);
        // For "a@x; ;b@y" the middle piece has first 5 and end 5, so it is skipped. When only
        // blanks remain, first is npos and fails the same test.
        if (first < end) {
            const size_t last = list.find_last_not_of(" \t", end - 1);
            m_recipients.push_back(list.substr(first, last - first + 1));
        }
        start = end + 1;
    }
}

QUrl CMapiMailer::MailtoUrl() const
{
    QByteArray url = "mailto:";
    for (size_t i = 0; i < m_recipients.size(); ++i)
        url += (i ? "," : "") + Encoded(m_recipients[i], "@");
    QByteArrayList fields;
    if (!m_strSubject.empty())
        fields << "subject=" + Encoded(m_strSubject);
    if (!m_strNoteText.empty()) {
        // Line breaks travel as CR LF in a mailto: body.
        std::string body;
        for (size_t i = 0; i < m_strNoteText.size(); ++i) {
            const char c = m_strNoteText[i];
            // A line feed already preceded by CR gets no second one: "a\nb" and "a\r\nb" both end
            // as "a%0D%0Ab".
            if (c == '\n' && (i == 0 || m_strNoteText[i - 1] != '\r'))
                body += '\r';
            body += c;
        }
        fields << "body=" + Encoded(body);
    }
    if (!fields.isEmpty())
        url += "?" + fields.join('&');
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}

int CMapiMailer::Send()
{
    const QString url = QString::fromLatin1(MailtoUrl().toEncoded());
    if (qv::os::CurrentShell().StartProgram("xdg-email", {url}, {}))
        return 1;
    m_nError = kNoMailClient;
    AfxMessageBox("The desktop's mail program could not be started to send this message.",
                  MB_OK | MB_ICONERROR);
    return 0;
}

int SendMailThroughMapi(const MailMessage* message, const std::string& address)
{
    CMapiMailer mailer;
    if (message) {
        mailer.AddRecipients(message->strTo);
        mailer.SetSubject(message->strSubject);
        mailer.SetNoteText(message->strBody);
    } else {
        mailer.AddRecipients(address);
    }
    mailer.Send();
    return 1;
}

void ApplyMapiCommandLine(TechMailSettings& settings, const QStringList& arguments)
{
    // The flag is written either way, so an earlier value does not survive; bEnabled is only ever
    // raised here.
    settings.bUseMapi = !arguments.isEmpty() && arguments.first() == QLatin1String("usemapi");
    if (settings.bUseMapi)
        settings.bEnabled = 1;
}
