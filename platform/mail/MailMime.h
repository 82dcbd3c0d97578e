// Messages in their MIME form, built for sending and parsed when received. Texts on this side
// are the stored Windows-1252 bytes; the MIME side is UTF-8.
#pragma once

#include "MailMessage.h"

#include <string>
#include <vector>

namespace qv::mail {

struct OutgoingMail
{
    std::string strAuthor;
    std::string strSender;
    std::vector<std::string> to, cc; // Bcc recipients travel in the envelope only
    std::string strSubject;
    std::string strBody;
    std::vector<std::string> attachments; // file paths
};

// The message text with CRLF line ends; 1, or -20 when an attachment cannot be read.
int BuildMimeMessage(const OutgoingMail& mail, std::string& text);

// Fills the sender, date, To, Cc, subject, body and attachment list of a received message.
void ParseMimeMessage(const std::string& text, MailMessage& msg);

// The decoded content of the attachment at `index` of a received message; false when there is
// none.
bool AttachmentContent(const std::string& text, int index, std::string& content);

// A file name from a received message as a plain name: no folders, no control characters,
// never "." or "..", never the list separator.
std::string PlainFileName(const std::string& name);

// A header text with line breaks turned into blanks, so that it cannot start a header of its own.
std::string SingleLine(std::string text);

} // namespace qv::mail
