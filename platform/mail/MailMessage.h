// One message on its way to the SMTP server or read from the POP3 mailbox. Texts are the
// stored Windows-1252 bytes; an empty text means the field is absent.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct MailMessage
{
    std::string strKey; // the server's unique id of a received message
    std::string strSize; // "12 KB"
    int bQuiet = 0; // 1: sending it shows no message boxes
    std::string strSenderName;
    std::string strSenderAddress;
    std::string strDate;
    std::string strTo; // addresses separated by ";" (or "," when there is no ";")
    std::string strCc;
    std::string strBcc;
    std::string strSubject;
    std::string strBody;
    int nAttachments = 0;
    // To be sent: full file paths separated by "?". Received: "<index>:<file name>?" per
    // attachment, the index being its position among the message's attachments.
    std::string strAttachments;
};

// One entry of a received message's attachment list.
struct MailAttachmentEntry
{
    int nIndex = 0;
    std::string strName;
};

// A mailbox as read, in server order; the caller owns it.
using MailMessageList = std::vector<std::unique_ptr<MailMessage>>;
